/*
 * Reads and writes the Comptes table for TdmComptes and keeps each account's stored balances in
 * step with its operations. The balances are sums built in SQL by sommeSolde and selectionSoldes.
 * CalculeSoldesComptes writes them back, EcartsSoldes compares them with the stored figures, and
 * SoldesCompteDate and ComptesADate compute them up to a date without writing.
 * MiseAJourSoldeCompte moves the stored figures by deltas instead of recomputing them.
 * ControleCompte checks an account's properties, and EnregistreCompte runs it inside a transaction
 * before inserting or updating the row.
 */
#include "accounts/LibComptes.h"

#include "accounts/LibOperations.h"
#include "app/Global.h"
#include "app/OrdreFrancais.h"
#include "app/Refus.h"
#include "lists/LibDevises.h"
#include "store/Database.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace {

// The column order here is the one litCompte reads by index, so adding or moving a column shifts
// every index after it. The trailing space lets callers append WHERE or ORDER BY directly.
const char* const kSelectionCompte =
    "SELECT CodeCompte, LibelleCompte, CodeDevise, ModePaiementDefaut, SoldeInitial, SoldeEnCours, "
    "SoldePointe, "
    "SoldeAVenir, NombreOperations, EtatCompte, SoldeMinimal, SoldeMaximal, DernierNumeroCheque1, "
    "DernierNumeroCheque2, DernierNumeroCheque3, IntituleCompte, AdresseDomiciliation1, "
    "AdresseDomiciliation2, "
    "AdresseDomiciliation3, CodePostalDomiciliation, VilleDomiciliation, LibelleBanque, CodeBanque, "
    "CodeGuichet, "
    "NumeroCompte, CleRIB, CodeIBAN, CodeSWIFT, LogoBanque, AdresseServiceEnLigne, "
    "IdentifiantServiceEnLigne, "
    "Commentaire FROM Comptes ";

Compte litCompte(const Statement& st) {
    Compte c;
    c.codeCompte = st.getInt(0);
    c.libelleCompte = st.getText(1);
    c.codeDevise = st.getText(2);
    c.modePaiementDefaut = st.getText(3);
    c.soldeInitial = st.getDouble(4);
    c.soldeEnCours = st.getDouble(5);
    c.soldePointe = st.getDouble(6);
    c.soldeAVenir = st.getDouble(7);
    c.nombreOperations = st.getInt(8);
    c.etatCompte = st.getInt(9);
    // The bounds are read as optional values, and SoldeEnAlerte treats an empty one as no bound on
    // that side.
    c.soldeMinimal = st.getOptionalDouble(10);
    c.soldeMaximal = st.getOptionalDouble(11);
    c.dernierNumeroCheque1 = st.getInt(12);
    c.dernierNumeroCheque2 = st.getInt(13);
    c.dernierNumeroCheque3 = st.getInt(14);
    c.intituleCompte = st.getText(15);
    c.adresseDomiciliation1 = st.getText(16);
    c.adresseDomiciliation2 = st.getText(17);
    c.adresseDomiciliation3 = st.getText(18);
    c.codePostalDomiciliation = st.getText(19);
    c.villeDomiciliation = st.getText(20);
    c.libelleBanque = st.getText(21);
    c.codeBanque = st.getText(22);
    c.codeGuichet = st.getText(23);
    c.numeroCompte = st.getText(24);
    c.cleRIB = st.getText(25);
    c.codeIBAN = st.getText(26);
    c.codeSWIFT = st.getText(27);
    c.logoBanque = st.getText(28);
    c.adresseServiceEnLigne = st.getText(29);
    c.identifiantServiceEnLigne = st.getText(30);
    c.commentaire = st.getText(31);
    return c;
}

// The columns the properties dialog edits, bound by name for both the insert and the update.
void lieProprietes(Statement& st, const Compte& c) {
    // Only the label is trimmed. CodeDevise is not bound here because the insert and the update
    // treat it differently and each binds it itself.
    st.bind(":LibelleCompte", c.libelleCompte.trimmed())
        .bind(":ModePaiementDefaut", c.modePaiementDefaut)
        .bind(":SoldeInitial", c.soldeInitial)
        .bind(":EtatCompte", c.etatCompte)
        .bind(":SoldeMinimal", c.soldeMinimal)
        .bind(":SoldeMaximal", c.soldeMaximal)
        .bind(":DernierNumeroCheque1", c.dernierNumeroCheque1)
        .bind(":DernierNumeroCheque2", c.dernierNumeroCheque2)
        .bind(":DernierNumeroCheque3", c.dernierNumeroCheque3)
        .bind(":IntituleCompte", c.intituleCompte)
        .bind(":AdresseDomiciliation1", c.adresseDomiciliation1)
        .bind(":AdresseDomiciliation2", c.adresseDomiciliation2)
        .bind(":AdresseDomiciliation3", c.adresseDomiciliation3)
        .bind(":CodePostalDomiciliation", c.codePostalDomiciliation)
        .bind(":VilleDomiciliation", c.villeDomiciliation)
        .bind(":LibelleBanque", c.libelleBanque)
        .bind(":CodeBanque", c.codeBanque)
        .bind(":CodeGuichet", c.codeGuichet)
        .bind(":NumeroCompte", c.numeroCompte)
        .bind(":CleRIB", c.cleRIB)
        .bind(":CodeIBAN", c.codeIBAN)
        .bind(":CodeSWIFT", c.codeSWIFT)
        .bind(":LogoBanque", c.logoBanque)
        .bind(":AdresseServiceEnLigne", c.adresseServiceEnLigne)
        .bind(":IdentifiantServiceEnLigne", c.identifiantServiceEnLigne)
        .bind(":Commentaire", c.commentaire);
}

// One balance: the opening balance plus the signed amounts of the operations in the given states
// (named parameters, bound by lieCodesSoldes).
QString sommeSolde(const char* etats) {
    // A NULL state (the operation-less row of the left join) adds 0, a debit counts negative and a
    // credit positive, and the opening balance is added once per group. Example: opening 100, a
    // cleared debit of 30 and an uncleared credit of 50 give a current balance of 120, a cleared
    // balance of 70 and a future balance of 120.
    return QStringLiteral(
               "IFNULL(SUM(CASE WHEN O.EtatOperation IS NULL THEN 0 WHEN O.EtatOperation %1 THEN CASE "
               "WHEN O.SensOperation = :Debit THEN -O.MontantDeviseCompte ELSE O.MontantDeviseCompte END "
               "ELSE 0 END), 0) + IFNULL(C.SoldeInitial, 0)")
        .arg(QLatin1String(etats));
}

// Every statement built from selectionSoldes needs these four bindings before it is stepped.
Statement& lieCodesSoldes(Statement& st) {
    return st.bind(":NonPointee", ETAT_NON_POINTEE)
        .bind(":Pointee", ETAT_POINTEE)
        .bind(":Differee", ETAT_DIFFEREE)
        .bind(":Debit", SENS_DEBIT);
}

// The select list shared by the full recomputation and the balances at a date; both read the
// operations through the covering index "Operations.I_CompteDateSoldes".
QString selectionSoldes() {
    // Columns: 0 the account code, 1 the current balance (uncleared and cleared), 2 the cleared
    // balance, 3 the future balance (which adds deferred operations), and 4 the count of joined
    // operations, which is 0 for an account without any.
    return QStringLiteral("SELECT C.CodeCompte, %1, %2, %3, COUNT(O.CodeOperation) ")
        .arg(sommeSolde("IN (:NonPointee, :Pointee)"), sommeSolde("= :Pointee"),
             sommeSolde("IN (:NonPointee, :Pointee, :Differee)"));
}

// Reads columns 1 to 4; each caller takes column 0 as the key.
SoldesCompte litSoldes(const Statement& st) {
    return {st.getDouble(1), st.getDouble(2), st.getDouble(3), st.getInt(4)};
}

// Rounded to the ten-thousandth: below any currency's smallest unit, above the drift of sums.
double aComparer(double montant) {
    return ArrondiDecimales(4, montant);
}

} // namespace

bool SoldeEnAlerte(double solde, const std::optional<double>& minimal, const std::optional<double>& maximal) {
    // Both sides are rounded before a strict comparison, so a balance equal to its bound is not in
    // alert, and an empty bound never raises one. Example: a minimum of 0 and a balance of -0.01
    // alerts.
    const double s = aComparer(solde);
    return (minimal && s < aComparer(*minimal)) || (maximal && s > aComparer(*maximal));
}

// The same bounds are tested against the current, cleared and future balances, in that order.
AlertesSoldes AlertesCompte(const Compte& compte) {
    return {SoldeEnAlerte(compte.soldeEnCours, compte.soldeMinimal, compte.soldeMaximal),
            SoldeEnAlerte(compte.soldePointe, compte.soldeMinimal, compte.soldeMaximal),
            SoldeEnAlerte(compte.soldeAVenir, compte.soldeMinimal, compte.soldeMaximal)};
}

TdmComptes::TdmComptes(Database& db, TdmDevises& devises) : m_db(db), m_devises(devises) {}

void TdmComptes::CalculeSoldesComptes() {
    // The sums are collected first, and the block's end closes the select before any UPDATE on
    // Comptes runs.
    std::vector<std::pair<int, SoldesCompte>> soldes;
    {
        // C.SoldeInitial is in the GROUP BY because each balance adds it outside the SUM.
        Statement st =
            m_db.prepare(selectionSoldes() +
                         QStringLiteral("FROM Comptes C LEFT OUTER JOIN Operations O ON (C.CodeCompte = "
                                        "O.CodeCompte) GROUP BY C.CodeCompte, C.SoldeInitial"));
        lieCodesSoldes(st);
        while (st.next())
            soldes.emplace_back(st.getInt(0), litSoldes(st));
    }
    // One transaction covers every account's update, so all the rewrites are committed together.
    Transaction transaction(m_db);
    for (const auto& [code, s] : soldes)
        InitialiseSoldesCompte(code, s.soldeEnCours, s.soldePointe, s.soldeAVenir, s.nombreOperations);
    transaction.commit();
}

std::vector<EcartSoldes> TdmComptes::EcartsSoldes() {
    // A difference below the cent is the order in which the sums were made; an infinite or
    // missing stored figure never compares equal.
    const auto differe = [](double stocke, double recalcule) {
        // Example: a stored 120.004 against a recomputed 120 differs by 0.004 and passes, while
        // 120.006 is reported. A NaN makes the comparison false, so the negation reports it.
        return !std::isfinite(stocke) || !(std::fabs(stocke - recalcule) < 0.005);
    };
    Statement st = m_db.prepare(
        selectionSoldes() +
        QStringLiteral(", C.LibelleCompte, C.SoldeEnCours, C.SoldePointe, C.SoldeAVenir, C.NombreOperations "
                       "FROM Comptes C LEFT OUTER JOIN Operations O ON (C.CodeCompte = O.CodeCompte) "
                       "GROUP BY C.CodeCompte ORDER BY C.CodeCompte"));
    lieCodesSoldes(st);
    std::vector<EcartSoldes> ecarts;
    while (st.next()) {
        const SoldesCompte recalcules = litSoldes(st);
        // A NULL stored balance becomes NaN so that differe reports it. The stored columns 6 to 9
        // follow the label at 5.
        const SoldesCompte stockes{st.isNull(6) ? qQNaN() : st.getDouble(6),
                                   st.isNull(7) ? qQNaN() : st.getDouble(7),
                                   st.isNull(8) ? qQNaN() : st.getDouble(8), st.getInt(9)};
        // The count's NULL is tested with isNull(9), since stockes holds it as a plain int.
        if (differe(stockes.soldeEnCours, recalcules.soldeEnCours) ||
            differe(stockes.soldePointe, recalcules.soldePointe) ||
            differe(stockes.soldeAVenir, recalcules.soldeAVenir) || st.isNull(9) ||
            stockes.nombreOperations != recalcules.nombreOperations)
            ecarts.push_back({st.getInt(0), st.getText(5), stockes, recalcules});
    }
    return ecarts;
}

QString TdmComptes::ProchainNumeroCheque(const QString& libelleCompte, int carnet) {
    // The label is trimmed and resolved case-insensitively; an unknown or shared label gives an
    // empty string.
    const int code = CodeCompteParLibelle(libelleCompte.trimmed());
    const std::optional<Compte> compte = code > 0 ? RechercheCompte(code) : std::nullopt;
    if (!compte)
        return {};
    // Any booklet number other than 1 or 2 reads the third booklet.
    const int dernier = carnet == 1   ? compte->dernierNumeroCheque1
                        : carnet == 2 ? compte->dernierNumeroCheque2
                                      : compte->dernierNumeroCheque3;
    // The next number is zero-padded to seven digits: a last number of 41 gives "0000042".
    return QString::asprintf("%.7d", dernier + 1);
}

std::array<double, 3> TdmComptes::SoldesConvertis(const Compte& c, const QString& devise, const QDate& date) {
    // One rate from TauxChange converts all three balances.
    const double taux = m_devises.TauxChange(c.codeDevise, devise, date);
    return {c.soldeEnCours * taux, c.soldePointe * taux, c.soldeAVenir * taux};
}

void TdmComptes::InitialiseSoldesCompte(int codeCompte, double soldeEnCours, double soldePointe,
                                        double soldeAVenir, int nombreOperations) {
    // Overwrites the four figures, unlike MiseAJourSoldeCompte, which adds to them.
    m_db.prepare("UPDATE Comptes SET SoldeEnCours = :SoldeEnCours, SoldePointe = :SoldePointe, SoldeAVenir = "
                 ":SoldeAVenir, NombreOperations = :NombreOperations WHERE CodeCompte = :CodeCompte")
        .bind(":SoldeEnCours", soldeEnCours)
        .bind(":SoldePointe", soldePointe)
        .bind(":SoldeAVenir", soldeAVenir)
        .bind(":NombreOperations", nombreOperations)
        .bind(":CodeCompte", codeCompte)
        .exec();
}

// Callers pass the change, not the new value: each stored figure moves by the given amount.
void TdmComptes::MiseAJourSoldeCompte(int codeCompte, int deltaNombreOperations, double deltaSoldeEnCours,
                                      double deltaSoldePointe, double deltaSoldeAVenir) {
    // A NULL balance (a row written by hand or by an old version) would swallow every increment.
    m_db.prepare("UPDATE Comptes SET SoldeEnCours = IFNULL(SoldeEnCours, 0) + :DeltaSoldeEnCours, "
                 "SoldePointe = IFNULL(SoldePointe, 0) + :DeltaSoldePointe, "
                 "SoldeAVenir = IFNULL(SoldeAVenir, 0) + :DeltaSoldeAVenir, "
                 "NombreOperations = IFNULL(NombreOperations, 0) + :DeltaNombreOperations "
                 "WHERE CodeCompte = :CodeCompte")
        .bind(":DeltaSoldeEnCours", deltaSoldeEnCours)
        .bind(":DeltaSoldePointe", deltaSoldePointe)
        .bind(":DeltaSoldeAVenir", deltaSoldeAVenir)
        .bind(":DeltaNombreOperations", deltaNombreOperations)
        .bind(":CodeCompte", codeCompte)
        .exec();
}

SoldesCompte TdmComptes::SoldesCompteDate(int codeCompte, const QDate& dateArrete) {
    // The date belongs to the join: an account without operations up to it keeps its row.
    Statement st = m_db.prepare(
        selectionSoldes() +
        QStringLiteral("FROM Comptes C LEFT OUTER JOIN Operations O ON (C.CodeCompte = O.CodeCompte AND "
                       "O.DateOperation <= :DateArrete) WHERE C.CodeCompte = :CodeCompte "
                       "GROUP BY C.CodeCompte, C.LibelleCompte, C.SoldeInitial"));
    lieCodesSoldes(st).bind(":DateArrete", dateArrete).bind(":CodeCompte", codeCompte);
    if (!st.next())
        return {};
    const SoldesCompte soldes = litSoldes(st);
    // No row, or an unexpected second one, gives a default SoldesCompte.
    return st.next() ? SoldesCompte{} : soldes;
}

QList<Compte> TdmComptes::ComptesADate(const QDate& dateArrete) {
    Statement st = m_db.prepare(
        selectionSoldes() +
        QStringLiteral("FROM Comptes C LEFT OUTER JOIN Operations O ON (C.CodeCompte = O.CodeCompte AND "
                       "O.DateOperation <= :DateArrete) GROUP BY C.CodeCompte, C.SoldeInitial"));
    lieCodesSoldes(st).bind(":DateArrete", dateArrete);
    QHash<int, SoldesCompte> soldes;
    while (st.next())
        soldes.insert(st.getInt(0), litSoldes(st));
    // Only the balances and the count are replaced. Every other field comes from the stored row,
    // and the list keeps ListeComptes' order by label.
    QList<Compte> comptes = ListeComptes();
    for (Compte& c : comptes) {
        // QHash::value returns a default SoldesCompte for an account with no row in the hash.
        const SoldesCompte s = soldes.value(c.codeCompte);
        c.soldeEnCours = s.soldeEnCours;
        c.soldePointe = s.soldePointe;
        c.soldeAVenir = s.soldeAVenir;
        c.nombreOperations = s.nombreOperations;
    }
    return comptes;
}

int TdmComptes::CodeCompteParLibelle(const QString& libelleCompte) {
    // The match is case-insensitive through Upper on both sides.
    Statement st =
        m_db.prepare("SELECT CodeCompte FROM Comptes WHERE Upper(LibelleCompte) = Upper(:LibelleCompte)");
    st.bind(":LibelleCompte", libelleCompte);
    if (!st.next())
        return -1;
    const int code = st.getInt(0);
    // A label shared by several accounts is ambiguous and gives -1, as does a label with no match.
    return st.next() ? -1 : code;
}

QString TdmComptes::DonneDeviseCompte(int codeCompte) {
    Statement st = m_db.prepare("SELECT CodeDevise FROM Comptes WHERE CodeCompte = :CodeCompte");
    st.bind(":CodeCompte", codeCompte);
    // An unknown code gives an empty string, as in DonneLibelleCompte.
    return st.next() ? st.getText(0) : QString();
}

QString TdmComptes::DonneLibelleCompte(int codeCompte) {
    Statement st = m_db.prepare("SELECT LibelleCompte FROM Comptes WHERE CodeCompte = :CodeCompte");
    st.bind(":CodeCompte", codeCompte);
    return st.next() ? st.getText(0) : QString();
}

// Selects by code with the full column list; an unknown code gives nullopt.
std::optional<Compte> TdmComptes::RechercheCompte(int codeCompte) {
    Statement st =
        m_db.prepare(QString::fromUtf8(kSelectionCompte) + QStringLiteral("WHERE CodeCompte = :CodeCompte"));
    st.bind(":CodeCompte", codeCompte);
    if (!st.next())
        return std::nullopt;
    return litCompte(st);
}

QList<Compte> TdmComptes::ListeComptes() {
    QList<Compte> comptes;
    // The SQL order by code is replaced by TrieParLibelle sorting on the label.
    Statement st = m_db.prepare(QString::fromUtf8(kSelectionCompte) + QStringLiteral("ORDER BY CodeCompte"));
    while (st.next())
        comptes.append(litCompte(st));
    TrieParLibelle(comptes, [](const Compte& c) { return c.libelleCompte; });
    return comptes;
}

void TdmComptes::FixeDernierNumeroCheque(int codeCompte, int carnet, int numeroCheque) {
    // The column is chosen from a fixed list, never built from the argument.
    static const char* const kRequetes[] = {
        "UPDATE Comptes SET DernierNumeroCheque1 = :Numero WHERE CodeCompte = :CodeCompte",
        "UPDATE Comptes SET DernierNumeroCheque2 = :Numero WHERE CodeCompte = :CodeCompte",
        "UPDATE Comptes SET DernierNumeroCheque3 = :Numero WHERE CodeCompte = :CodeCompte",
    };
    // A booklet outside 1 to 3 is ignored without writing anything.
    if (carnet < 1 || carnet > 3)
        return;
    m_db.prepare(kRequetes[carnet - 1]).bind(":Numero", numeroCheque).bind(":CodeCompte", codeCompte).exec();
}

void TdmComptes::BasculeEtatCompte(int codeCompte) {
    // Any state other than COMPTE_OUVERT, including COMPTE_SOLDE, becomes COMPTE_OUVERT.
    m_db.prepare(
            "UPDATE Comptes SET EtatCompte = CASE WHEN EtatCompte = :Ouvert THEN :Solde ELSE :Ouvert END "
            "WHERE CodeCompte = :CodeCompte")
        .bind(":CodeCompte", codeCompte)
        .bind(":Ouvert", COMPTE_OUVERT)
        .bind(":Solde", COMPTE_SOLDE)
        .exec();
}

bool TdmComptes::CompteUtilise(int codeCompte) {
    {
        // A schedule uses the account on either side, as the debited or the credited account.
        Statement st =
            m_db.prepare("SELECT COUNT(*) NombreUtilisation FROM Echeances WHERE CodeCompte = :CodeCompte "
                         "OR CodeCompteCredit = :CodeCompte");
        st.bind(":CodeCompte", codeCompte);
        if (st.next() && st.getInt(0) > 0)
            return true;
    }
    // One operation is enough: no need to count a million.
    Statement st = m_db.prepare("SELECT EXISTS (SELECT 1 FROM Operations WHERE CodeCompte = :CodeCompte)");
    st.bind(":CodeCompte", codeCompte);
    return st.next() && st.getInt(0) > 0;
}

bool TdmComptes::SupprimeCompte(int codeCompte) {
    // A used account returns false before any delete. Otherwise the result is true only if a row
    // was actually removed.
    Transaction transaction(m_db);
    if (CompteUtilise(codeCompte))
        return false;
    const int supprimes = m_db.prepare("DELETE FROM Comptes WHERE CodeCompte = :CodeCompte")
                              .bind(":CodeCompte", codeCompte)
                              .exec();
    transaction.commit();
    return supprimes > 0;
}

Verdict<ChampCompte> TdmComptes::ControleSuppressionCompte(int codeCompte) {
    // Uses the same test as SupprimeCompte, so the dialog explains the same refusal that
    // SupprimeCompte would make.
    if (!CompteUtilise(codeCompte))
        return Verdict<ChampCompte>::accord();
    return Verdict<ChampCompte>::rejet(
        ChampCompte::Aucun,
        {QStringLiteral("Supprimer un compte"),
         QStringLiteral("Vous ne pouvez pas supprimer ce compte"),
         QStringLiteral(
             "Ce compte a déjà été utilisé dans au moins une opération bancaire ou une échéance. Il ne "
             "peut pas être supprimé. Seuls les comptes inutilisés peuvent être supprimés."),
         {},
         IconePied::Aucune,
         {}});
}

std::optional<ServiceEnLigne> TdmComptes::AccedeServiceEnLigne(int codeCompte) {
    Statement st = m_db.prepare("SELECT AdresseServiceEnLigne, IdentifiantServiceEnLigne FROM Comptes "
                                "WHERE CodeCompte = :CodeCompte");
    st.bind(":CodeCompte", codeCompte);
    if (!st.next())
        return std::nullopt;
    // Only the address is trimmed; a blank one means there is no service.
    QString adresse = st.getText(0).trimmed();
    if (adresse.isEmpty())
        return std::nullopt;
    // Only a web page is opened: a stored "file:" or program path must never be run by the shell.
    if (!adresse.contains(QLatin1String("://")))
        adresse.prepend(QLatin1String("https://"));
    const QUrl url(adresse, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return std::nullopt;
    // The identifier is returned as stored, untrimmed.
    return ServiceEnLigne{st.getText(1), url};
}

Verdict<ChampCompte> TdmComptes::ControleCompte(const Compte& saisie) {
    // A code of 0 or less marks a new account, and the title of every box follows from it.
    const bool nouveau = saisie.codeCompte <= 0;
    const QString titre = nouveau ? QStringLiteral("Nouveau compte") : QStringLiteral("Propriétés du compte");
    const QString libelle = saisie.libelleCompte.trimmed();
    if (libelle.isEmpty())
        return Verdict<ChampCompte>::rejet(
            ChampCompte::LibelleCompte,
            {titre,
             QStringLiteral("Entrez un libellé pour ce compte"),
             QStringLiteral(
                 "Chaque compte est caractérisé par un libellé unique. Choisissez un libellé court et "
                 "explicite, de façon à pouvoir facilement sélectionner ce compte dans les listes."),
             QStringLiteral(
                 "Vous pouvez préfixer vos libellé de compte par les initiales de la banque dans laquelle "
                 "celui ci est ouvert de façon à les regrouper par banque dans les listes"),
             IconePied::Information,
             {}});

    // The uniqueness query runs for a new account, or when the label changes other than by case.
    // Renaming an account only by case skips it.
    if (nouveau || DonneLibelleCompte(saisie.codeCompte).toUpper() != libelle.toUpper()) {
        // Any other account carrying the label refuses it, even when several already do.
        Statement st = m_db.prepare("SELECT EXISTS (SELECT 1 FROM Comptes WHERE Upper(LibelleCompte) = "
                                    "Upper(:LibelleCompte) AND CodeCompte <> :CodeCompte)");
        st.bind(":LibelleCompte", libelle).bind(":CodeCompte", saisie.codeCompte);
        if (st.next() && st.getInt(0) > 0)
            return Verdict<ChampCompte>::rejet(
                ChampCompte::LibelleCompte,
                {titre,
                 QStringLiteral("Le libellé de ce compte a déjà été utilisé"),
                 QStringLiteral("Ce libellé a déjà été utilisé pour un autre compte. Les libellés de comptes "
                                "doivent être uniques. Choisissez un autre libellé pour ce compte."),
                 {},
                 IconePied::Aucune,
                 {}});
    }

    // An existing account keeps its currency; only a new one (or one stored without) chooses it.
    QString devise = nouveau ? QString() : DonneDeviseCompte(saisie.codeCompte);
    // Example: an existing account stored with EUR keeps EUR even if the dialog sent another code.
    // The dialog's code only counts when the stored one is empty.
    if (devise.isEmpty())
        devise = saisie.codeDevise;
    if (devise.isEmpty() || !m_devises.RechercheDevise(devise))
        return Verdict<ChampCompte>::rejet(
            ChampCompte::CodeDevise,
            {titre, QStringLiteral("Sélectionner la devise de gestion de ce compte"),
             QStringLiteral(
                 "Chaque compte doit disposer d'une devise de gestion, qui devrait correspondre à la "
                 "devise de tenue de votre compte par votre banque. Sélectionnez la devise dans la "
                 "liste."),
             QStringLiteral("Il n'est pas possible de modifier la devise du compte une fois celui-ci créé."),
             IconePied::Avertissement,
             QStringLiteral(
                 "La devise de gestion du compte sera automatiquement proposée lors de la saisie d'une "
                 "opération bancaire.")});
    // Checked last, so a bad label or currency is reported before the opening balance.
    if (!MontantAdmis(saisie.soldeInitial))
        return Verdict<ChampCompte>::rejet(
            ChampCompte::SoldeInitial,
            RefusMontantTropEleve(titre, QStringLiteral("Le solde de départ est trop élevé")));
    return Verdict<ChampCompte>::accord();
}

Verdict<ChampCompte> TdmComptes::EnregistreCompte(Compte& compte) {
    // The existence test, the checks and the write share one transaction, and refusals return
    // before the commit.
    Transaction transaction(m_db);
    // An edited account that has been deleted in the meantime is refused before ControleCompte
    // runs.
    if (compte.codeCompte > 0 && !RechercheCompte(compte.codeCompte))
        return Verdict<ChampCompte>::rejet(
            ChampCompte::Aucun,
            RefusDisparu(QStringLiteral("Propriétés du compte"), QStringLiteral("Ce compte n'existe plus")));
    Verdict<ChampCompte> verdict = ControleCompte(compte);
    if (!verdict.accepte())
        return verdict;

    if (compte.codeCompte <= 0) {
        Statement st = m_db.prepare(
            "INSERT INTO Comptes (LibelleCompte, CodeDevise, ModePaiementDefaut, SoldeInitial, SoldeEnCours, "
            "SoldePointe, SoldeAVenir, NombreOperations, EtatCompte, SoldeMinimal, SoldeMaximal, "
            "DernierNumeroCheque1, DernierNumeroCheque2, DernierNumeroCheque3, IntituleCompte, "
            "AdresseDomiciliation1, AdresseDomiciliation2, AdresseDomiciliation3, CodePostalDomiciliation, "
            "VilleDomiciliation, LibelleBanque, CodeBanque, CodeGuichet, NumeroCompte, CleRIB, CodeIBAN, "
            "CodeSWIFT, "
            "LogoBanque, AdresseServiceEnLigne, IdentifiantServiceEnLigne, Commentaire) VALUES "
            "(:LibelleCompte, "
            ":CodeDevise, :ModePaiementDefaut, :SoldeInitial, :SoldeInitial, :SoldeInitial, :SoldeInitial, "
            "0, "
            ":EtatCompte, :SoldeMinimal, :SoldeMaximal, :DernierNumeroCheque1, :DernierNumeroCheque2, "
            ":DernierNumeroCheque3, :IntituleCompte, :AdresseDomiciliation1, :AdresseDomiciliation2, "
            ":AdresseDomiciliation3, :CodePostalDomiciliation, :VilleDomiciliation, :LibelleBanque, "
            ":CodeBanque, "
            ":CodeGuichet, :NumeroCompte, :CleRIB, :CodeIBAN, :CodeSWIFT, :LogoBanque, "
            ":AdresseServiceEnLigne, "
            ":IdentifiantServiceEnLigne, :Commentaire)");
        lieProprietes(st, compte);
        // The new account takes the dialog's currency. The three balances start at the opening
        // balance and the count at 0, as in the VALUES list.
        st.bind(":CodeDevise", compte.codeDevise).exec();
        // The new code is read back after the insert and stored into `compte` for the caller.
        const int code = int(m_db.lastInsertId());
        transaction.commit();
        compte.codeCompte = code;
        return verdict;
    }

    // Every right-hand side reads the row as it was: the balances move by new minus old opening balance.
    Statement st = m_db.prepare(
        "UPDATE Comptes SET LibelleCompte = :LibelleCompte, "
        "CodeDevise = CASE WHEN CodeDevise IS NULL OR CodeDevise = '' THEN :CodeDevise ELSE CodeDevise END, "
        "ModePaiementDefaut = :ModePaiementDefaut, "
        "SoldeEnCours = IFNULL(SoldeEnCours, 0) + :SoldeInitial - IFNULL(SoldeInitial, 0), "
        "SoldePointe = IFNULL(SoldePointe, 0) + :SoldeInitial - IFNULL(SoldeInitial, 0), "
        "SoldeAVenir = IFNULL(SoldeAVenir, 0) + :SoldeInitial - IFNULL(SoldeInitial, 0), "
        "SoldeInitial = :SoldeInitial, EtatCompte = :EtatCompte, SoldeMinimal = :SoldeMinimal, "
        "SoldeMaximal = :SoldeMaximal, DernierNumeroCheque1 = :DernierNumeroCheque1, "
        "DernierNumeroCheque2 = :DernierNumeroCheque2, DernierNumeroCheque3 = :DernierNumeroCheque3, "
        "IntituleCompte = :IntituleCompte, AdresseDomiciliation1 = :AdresseDomiciliation1, "
        "AdresseDomiciliation2 = :AdresseDomiciliation2, AdresseDomiciliation3 = :AdresseDomiciliation3, "
        "CodePostalDomiciliation = :CodePostalDomiciliation, VilleDomiciliation = :VilleDomiciliation, "
        "LibelleBanque = :LibelleBanque, CodeBanque = :CodeBanque, CodeGuichet = :CodeGuichet, "
        "NumeroCompte = :NumeroCompte, CleRIB = :CleRIB, CodeIBAN = :CodeIBAN, CodeSWIFT = :CodeSWIFT, "
        "LogoBanque = :LogoBanque, AdresseServiceEnLigne = :AdresseServiceEnLigne, "
        "IdentifiantServiceEnLigne = :IdentifiantServiceEnLigne, Commentaire = :Commentaire "
        "WHERE CodeCompte = :CodeCompte");
    lieProprietes(st, compte);
    // The update binds the currency and the code that lieProprietes leaves out.
    st.bind(":CodeDevise", compte.codeDevise).bind(":CodeCompte", compte.codeCompte).exec();
    transaction.commit();
    return verdict;
}
