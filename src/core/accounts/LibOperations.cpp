/*
 * Books ordinary operations and transfers into the Operations table and keeps each account's
 * stored balances in step by sending TdmComptes the change in what every written, re-stated or
 * deleted row adds to them. A booking runs in one transaction: resolve the account and currency,
 * check the amounts, load the old row when modifying, derive the new row, write it and its split
 * lines, move the balances, then record the cheque number. A transfer is two rows, a debit half
 * and a credit half, linked by one row of Virements. The commands that point, cancel, validate or
 * delete a row reuse the same contribution rule. The refresh of converted amounts walks the
 * operations in slices of codes and recomputes them through an SQL function backed by the currency
 * module.
 */
#include "accounts/LibOperations.h"

#include "accounts/LibComptes.h"
#include "accounts/LibVentilation.h"
#include "app/Dates.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "app/Refus.h"
#include "lists/LibDevises.h"
#include "lists/LibTiers.h"
#include "store/Database.h"
#include "store/TableDossier.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

// The rate function the refresh runs inside its UPDATE statements: TauxChange of the currency
// module, remembered per (from, to, date) for the run, so that a slice of operations is converted
// by one statement without one query per operation.
class FonctionTauxOperation final {
public:
    // Keeps only a reference, so the currency module must outlive this object and the SQL function
    // registered around it.
    explicit FonctionTauxOperation(TdmDevises& devises) : m_devises(devises) {}

    // Drops every remembered rate, so that rates changed since an earlier refresh are read again
    // from the currency module.
    void oublie() { m_taux.clear(); }

    // Builds the cache key from the three arguments, each followed by the unit separator 0x1f, so
    // that ("AB","C") and ("A","BC") give different keys. The first two arguments are the source
    // and target currency codes and the third is the operation date. The function is registered
    // with exactly three arguments, so indexing up to 2 is within range.
    double taux(std::span<const std::string_view> arguments) {
        std::string cle;
        for (const std::string_view argument : arguments) {
            cle.append(argument);
            cle.push_back('\x1f');
        }
        // A rate already asked for in this run is returned without calling the currency module
        // again, which is what keeps one UPDATE over a slice cheap.
        const auto trouve = m_taux.find(cle);
        if (trouve != m_taux.end())
            return trouve->second;
        // Only the first ten characters of the date text are parsed, so anything stored after the
        // day part is ignored.
        const double taux = m_devises.TauxChange(
            texteArgument(arguments[0]), texteArgument(arguments[1]),
            QDate::fromString(texteArgument(arguments[2]).left(10), FORMAT_DATE_STOCKEE));
        m_taux.emplace(std::move(cle), taux);
        return taux;
    }

private:
    // Converts with the explicit length because a string_view from the engine is not guaranteed to
    // end with a null character.
    static QString texteArgument(std::string_view texte) {
        return QString::fromUtf8(texte.data(), qsizetype(texte.size()));
    }

    TdmDevises& m_devises;
    // One rate per (from, to, date) key, emptied by oublie at the start of each refresh run.
    std::unordered_map<std::string, double> m_taux;
};

namespace {

// Registered with three arguments by ActualiseOperations and unregistered under the same name and
// count by the destructor; the SQL of the refresh calls it by this name.
const char* const kNomFonctionTaux = "TauxOperation";

// The column order here is the one litOperation reads by index, and the text ends with a space so
// that a WHERE clause can be appended directly.
const char* const kSelectionOperation =
    "SELECT CodeOperation, TypeOperation, CodeCompte, DateOperation, CodeTiers, LibelleTiers, ModePaiement, "
    "NumeroCheque, NombreLignesVentilation, CodeVentilation, CodeDevise, SensOperation, "
    "MontantDeviseOperation, "
    "MontantDeviseCompte, MontantDeviseDossier, EtatOperation, Commentaires, DateDebit FROM Operations ";

// Reads by position in the order of kSelectionOperation. A NULL CodeTiers becomes 0, and
// EtatOperation stays empty when NULL, which contribution then treats as adding nothing to any
// balance.
Operation litOperation(const Statement& st) {
    Operation o;
    o.codeOperation = st.getInt(0);
    o.typeOperation = st.getInt(1);
    o.codeCompte = st.getInt(2);
    o.dateOperation = st.getDate(3);
    o.codeTiers = st.isNull(4) ? 0 : st.getInt(4);
    o.libelleTiers = st.getText(5);
    o.modePaiement = st.getText(6);
    o.numeroCheque = st.getText(7);
    o.nombreLignesVentilation = st.getInt(8);
    o.codeVentilation = st.getInt(9);
    o.codeDevise = st.getText(10);
    o.sensOperation = st.getInt(11);
    o.montantDeviseOperation = st.getDouble(12);
    o.montantDeviseCompte = st.getDouble(13);
    o.montantDeviseDossier = st.getDouble(14);
    o.etatOperation = st.getOptionalInt(15);
    o.commentaires = st.getText(16);
    o.dateDebit = st.getDate(17);
    return o;
}

// The three balance increments of an operation.
struct Soldes {
    double enCours = 0.0;
    double pointe = 0.0;
    double aVenir = 0.0;
};

// What an operation in that state with signed amount m adds to its account's balances.
Soldes contribution(const std::optional<int>& etat, double m) {
    // A row without a state adds nothing to any balance.
    if (!etat)
        return {};
    // Non-pointed rows count in the current and future balances, pointed rows in all three,
    // deferred rows only in the future one; cancelled and unknown states count nowhere. Example: a
    // non-pointed row with signed amount -50 gives {-50, 0, -50}.
    switch (*etat) {
    case ETAT_NON_POINTEE:
        return {m, 0.0, m};
    case ETAT_POINTEE:
        return {m, m, m};
    case ETAT_DIFFEREE:
        return {0.0, 0.0, m};
    default:
        return {};
    }
}

Soldes contribution(const Operation& o) {
    return contribution(o.etatOperation, o.montantSigne());
}

// True while the value date is after both the operation date and today.
bool differee(const QDate& dateOperation, const QDate& dateDebit, const QDate& aujourdhui) {
    // Example: operation on day 1, debit on day 10, today day 5 gives true; on day 10 itself it
    // gives false because today is no longer strictly before the debit date. An invalid debit date
    // is never deferred.
    return dateDebit.isValid() && dateOperation < dateDebit && aujourdhui < dateDebit;
}

// Passes the count and the three deltas in the order MiseAJourSoldeCompte takes them: count,
// current, pointed, future.
void envoieSoldes(TdmComptes& comptes, int codeCompte, int deltaNombre, const Soldes& s) {
    comptes.MiseAJourSoldeCompte(codeCompte, deltaNombre, s.enCours, s.pointe, s.aVenir);
}

// Moves the balances from an operation's old row to its new one: one statement when it stays in
// its account, a removal and an addition when it moves.
void reporteSoldes(TdmComptes& comptes, const std::optional<Operation>& ancienne, const Operation& nouvelle) {
    // With no old row the operation is new, so its account gains one operation and its full
    // contribution.
    const Soldes ajout = contribution(nouvelle);
    if (!ancienne) {
        envoieSoldes(comptes, nouvelle.codeCompte, 1, ajout);
        return;
    }
    const Soldes retrait = contribution(*ancienne);
    // Example: an old non-pointed row of -30 removes {-30, 0, -30}; a new pointed row of -30 adds
    // {-30, -30, -30}; the account receives {0, -30, 0} with the count unchanged.
    if (ancienne->codeCompte == nouvelle.codeCompte) {
        envoieSoldes(
            comptes, nouvelle.codeCompte, 0,
            {ajout.enCours - retrait.enCours, ajout.pointe - retrait.pointe, ajout.aVenir - retrait.aVenir});
        return;
    }
    // Moving to another account: the old account loses one operation and the old contribution, the
    // new one gains one operation and the new contribution.
    envoieSoldes(comptes, ancienne->codeCompte, -1, {-retrait.enCours, -retrait.pointe, -retrait.aVenir});
    envoieSoldes(comptes, nouvelle.codeCompte, 1, ajout);
}

// The resolved account of an entry: its code and the currency its amounts are converted into.
struct CompteCible {
    int code = -1;
    QString devise;
};

std::optional<CompteCible> resoutCompte(TdmComptes& comptes, int codeCompte, const QString& libelleCompte) {
    // A positive code is taken as given; otherwise the trimmed label is looked up, and
    // CodeCompteParLibelle gives -1 both for no match and for several, so an ambiguous label is
    // refused too.
    const int code = codeCompte > 0 ? codeCompte : comptes.CodeCompteParLibelle(libelleCompte.trimmed());
    if (code <= 0)
        return std::nullopt;
    // Even a code given directly must still name an existing account.
    const std::optional<Compte> compte = comptes.RechercheCompte(code);
    if (!compte)
        return std::nullopt;
    return CompteCible{code, compte->codeDevise};
}

// A given code must name a known currency, else the result is empty; without a code the trimmed
// label is looked up. Callers refuse the entry on an empty result.
QString resoutDevise(TdmDevises& devises, const QString& codeDevise, const QString& libelleDevise) {
    if (!codeDevise.isEmpty())
        return devises.RechercheDevise(codeDevise) ? codeDevise : QString();
    return devises.CodeDeviseParLibelle(libelleDevise.trimmed());
}

// The fields every booked row shares, ordinary operation or transfer half.
struct ValeursCommunes {
    QDate dateOperation;
    QString libelleTiers;
    QString modePaiement;
    QString numeroCheque;
    QString devise;
    QString commentaires;
    bool remplacerBalises = true;
    std::optional<int> codeTiers;
};

// What deriving a row reads besides the entry.
struct Derivation {
    // Holds references only; it is built for one booking call and must not outlive the modules it
    // points to.
    QDate aujourdhui;
    QString deviseDossier;
    TdmDevises& devises;
    TdmTiers& tiers;
};

// A row as booking derives it: amounts converted at the operation date and rounded to 2
// decimals, the state, the comment's tags replaced.
Operation deriveOperation(const Derivation& d, const ValeursCommunes& v, int type, const CompteCible& compte,
                          int sens, double montant, const QDate& dateDebit, bool pointee) {
    const QDate aujourdhui = d.aujourdhui;
    TdmDevises& devises = d.devises;
    Operation o;
    o.typeOperation = type;
    o.codeCompte = compte.code;
    // An entry without a valid date is booked today.
    o.dateOperation = v.dateOperation.isValid() ? v.dateOperation : aujourdhui;
    // An explicit third-party code wins over the look-up by label.
    o.codeTiers = v.codeTiers ? *v.codeTiers : d.tiers.CodeTiersParLibelle(v.libelleTiers);
    o.libelleTiers = v.libelleTiers;
    o.modePaiement = v.modePaiement;
    o.numeroCheque = v.numeroCheque;
    o.codeDevise = v.devise;
    o.sensOperation = sens;
    o.montantDeviseOperation = montant;
    // The amount in the operation's currency is stored as entered; the account and dossier amounts
    // are converted at the operation date and rounded, so a conversion of 12.3456 is stored as
    // 12.35.
    o.montantDeviseCompte =
        ArrondiDecimales(2, devises.ConvertitMontant(v.devise, compte.devise, o.dateOperation, montant));
    o.montantDeviseDossier =
        ArrondiDecimales(2, devises.ConvertitMontant(v.devise, d.deviseDossier, o.dateOperation, montant));
    // Without a debit date the operation date is used, which makes differee false because the
    // operation date is then not before it.
    o.dateDebit = dateDebit.isValid() ? dateDebit : o.dateOperation;
    o.etatOperation = EtatOperationSaisie(o.dateOperation, o.dateDebit, aujourdhui, pointee);
    // Tags are replaced from the third-party label, the booked date and today, unless the entry
    // asked to keep the comment as typed.
    o.commentaires = v.remplacerBalises
                         ? RemplaceBalises(v.commentaires, o.libelleTiers, o.dateOperation, aujourdhui)
                         : v.commentaires;
    return o;
}

// A cancelled operation stays cancelled when it is changed: only the ledger's cancel command
// brings it back.
void gardeAnnulation(const std::optional<Operation>& ancienne, Operation& o) {
    // Called after deriving and before writing, so that reporteSoldes sees the cancelled state on
    // both sides and moves no balance.
    if (ancienne && ancienne->etatOperation == ETAT_ANNULEE)
        o.etatOperation = ETAT_ANNULEE;
}

// Inserts the row (codeExistant -1) or rewrites the existing one; gives its code.
int ecritOperation(Database& db, int codeExistant, const Operation& o) {
    // A positive code rewrites that row with an UPDATE, anything else inserts; both statements
    // take the same named parameters, and :CodeOperation is bound only for the UPDATE.
    Statement st =
        codeExistant > 0
            ? db.prepare(
                  "UPDATE Operations SET TypeOperation = :TypeOperation, CodeCompte = :CodeCompte, "
                  "DateOperation = :DateOperation, CodeTiers = :CodeTiers, LibelleTiers = :LibelleTiers, "
                  "ModePaiement = :ModePaiement, NumeroCheque = :NumeroCheque, "
                  "NombreLignesVentilation = :NombreLignesVentilation, CodeVentilation = :CodeVentilation, "
                  "CodeDevise = :CodeDevise, SensOperation = :SensOperation, "
                  "MontantDeviseOperation = :MontantDeviseOperation, MontantDeviseCompte = "
                  ":MontantDeviseCompte, MontantDeviseDossier = :MontantDeviseDossier, EtatOperation = "
                  ":EtatOperation, Commentaires = :Commentaires, DateDebit = :DateDebit "
                  "WHERE CodeOperation = :CodeOperation")
            : db.prepare(
                  "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, CodeTiers, "
                  "LibelleTiers, "
                  "ModePaiement, NumeroCheque, NombreLignesVentilation, CodeVentilation, CodeDevise, "
                  "SensOperation, MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, "
                  "EtatOperation, Commentaires, DateDebit) VALUES (:TypeOperation, :CodeCompte, "
                  ":DateOperation, :CodeTiers, :LibelleTiers, :ModePaiement, :NumeroCheque, "
                  ":NombreLignesVentilation, :CodeVentilation, :CodeDevise, :SensOperation, "
                  ":MontantDeviseOperation, :MontantDeviseCompte, :MontantDeviseDossier, :EtatOperation, "
                  ":Commentaires, :DateDebit)");
    st.bind(":TypeOperation", o.typeOperation)
        .bind(":CodeCompte", o.codeCompte)
        .bind(":DateOperation", o.dateOperation)
        .bind(":CodeTiers", o.codeTiers)
        .bind(":LibelleTiers", o.libelleTiers)
        .bind(":ModePaiement", o.modePaiement)
        .bind(":NumeroCheque", o.numeroCheque)
        .bind(":NombreLignesVentilation", o.nombreLignesVentilation)
        .bind(":CodeVentilation", o.codeVentilation)
        .bind(":CodeDevise", o.codeDevise)
        .bind(":SensOperation", o.sensOperation)
        .bind(":MontantDeviseOperation", o.montantDeviseOperation)
        .bind(":MontantDeviseCompte", o.montantDeviseCompte)
        .bind(":MontantDeviseDossier", o.montantDeviseDossier)
        .bind(":EtatOperation", o.etatOperation)
        .bind(":Commentaires", o.commentaires)
        .bind(":DateDebit", o.dateDebit);
    if (codeExistant > 0) {
        st.bind(":CodeOperation", codeExistant).exec();
        return codeExistant;
    }
    st.exec();
    // For an insert the new row's code is the connection's last inserted row id.
    return int(db.lastInsertId());
}

// A cheque number proposed by a cheque book becomes that book's last number.
void fixeNumeroCheque(TdmComptes& comptes, int codeCompte, int carnet, const QString& numeroCheque) {
    // Only books 1 to 3 are tracked; a number that is not an integer, or is zero, leaves the
    // book's last number unchanged. Example: " 0001234 " is trimmed and read as 1234, which
    // becomes book 1's last number when carnet is 1.
    if (carnet < 1 || carnet > 3)
        return;
    bool entier = false;
    const int numero = numeroCheque.trimmed().toInt(&entier);
    if (entier && numero != 0)
        comptes.FixeDernierNumeroCheque(codeCompte, carnet, numero);
}

// Writes the new state of one row and sends the change of its contribution (count unchanged).
void changeEtat(Database& db, TdmComptes& comptes, const Operation& o, int nouvelEtat) {
    // An unchanged state writes nothing and moves no balance.
    if (o.etatOperation == nouvelEtat)
        return;
    db.prepare("UPDATE Operations SET EtatOperation = :EtatOperation WHERE CodeOperation = :CodeOperation")
        .bind(":EtatOperation", nouvelEtat)
        .bind(":CodeOperation", o.codeOperation)
        .exec();
    // The contribution before and after use the same signed amount, so only the state differs.
    // Example: pointing a non-pointed row of -20 sends {0, -20, 0} with the count unchanged.
    const Soldes avant = contribution(o);
    const Soldes apres = contribution(nouvelEtat, o.montantSigne());
    envoieSoldes(comptes, o.codeCompte, 0,
                 {apres.enCours - avant.enCours, apres.pointe - avant.pointe, apres.aVenir - avant.aVenir});
}

// Removes one row with its split lines and its contribution.
void supprimeLigne(Database& db, TdmComptes& comptes, TdmVentilation& ventilation, const Operation& o) {
    // The balances, the split lines and the row all go within the caller's transaction; the
    // account loses one operation.
    const Soldes retrait = contribution(o);
    envoieSoldes(comptes, o.codeCompte, -1, {-retrait.enCours, -retrait.pointe, -retrait.aVenir});
    if (o.codeVentilation > 0)
        ventilation.SupprimeVentilation(o.codeVentilation);
    db.prepare("DELETE FROM Operations WHERE CodeOperation = :CodeOperation")
        .bind(":CodeOperation", o.codeOperation)
        .exec();
}

// The caller chooses which account field takes the focus, the debit one or the credit one.
Verdict<ChampOperation> refusCompte(const QString& titre, ChampOperation champ) {
    return Verdict<ChampOperation>::rejet(champ, RefusCompteOperation(titre));
}

Verdict<ChampOperation> refusDevise(const QString& titre, const QString& pied) {
    return Verdict<ChampOperation>::rejet(ChampOperation::Devise, RefusDeviseOperation(titre, pied));
}

Verdict<ChampOperation> refusDisparue(const QString& titre) {
    return Verdict<ChampOperation>::rejet(
        ChampOperation::Aucun, RefusDisparu(titre, QStringLiteral("Cette opération n'existe plus")));
}

// Used when a transfer's other half is missing, is not a transfer, or the Virements link does not
// pair the two halves.
Verdict<ChampOperation> refusIncomplet(const QString& titre) {
    return Verdict<ChampOperation>::rejet(
        ChampOperation::Aucun,
        {titre,
         QStringLiteral("Ce virement est incomplet"),
         QStringLiteral(
             "L'autre opération de ce virement, ou le lien entre ses deux opérations, n'existe plus "
             "dans le fichier. Le virement ne peut être ni modifié ni copié : supprimez-le depuis "
             "le livre de comptes, puis saisissez-le à nouveau."),
         {},
         IconePied::Aucune,
         {}});
}

// The amounts of the operation, then of its split lines; nothing when every one is taken.
std::optional<Verdict<ChampOperation>> refusMontants(const QString& titre, double debit, double credit,
                                                     const QList<SaisieLigneVentilation>& lignes = {}) {
    // The operation's own amounts are checked first, then each split line in order; the first
    // refused line gives its message with the focus on the split amount field. An absent debit or
    // credit in a line counts as 0.
    if (std::optional<ContenuMessage> m = RefusMontants(debit, credit, titre))
        return Verdict<ChampOperation>::rejet(ChampOperation::Montant, std::move(*m));
    for (const SaisieLigneVentilation& ligne : lignes)
        if (std::optional<ContenuMessage> m =
                RefusMontants(ligne.debit.value_or(0.0), ligne.credit.value_or(0.0), titre))
            return Verdict<ChampOperation>::rejet(ChampOperation::VentilationMontant, std::move(*m));
    return std::nullopt;
}

// virementAttendu is true when the caller expected a transfer and found an ordinary row, false the
// other way round.
Verdict<ChampOperation> refusGenre(const QString& titre, bool virementAttendu) {
    return Verdict<ChampOperation>::rejet(
        ChampOperation::Aucun,
        virementAttendu
            ? ContenuMessage{titre,
                             QStringLiteral("Cette opération n'est pas un virement"),
                             QStringLiteral(
                                 "Une opération bancaire ordinaire se modifie dans la fenêtre de saisie "
                                 "des opérations bancaires."),
                             {},
                             IconePied::Aucune,
                             {}}
            : ContenuMessage{
                  titre,
                  QStringLiteral("Cette opération est un virement"),
                  QStringLiteral("Un virement entre deux comptes se modifie dans la fenêtre de saisie des "
                                 "virements."),
                  {},
                  IconePied::Aucune,
                  {}});
}

} // namespace

// Nouveau, and any value outside the listed ones, falls through to the title for new entries.
QString TitreSaisieOperation(ModeSaisie mode) {
    switch (mode) {
    case ModeSaisie::Modification:
        return QStringLiteral("Modifier l'opération bancaire");
    case ModeSaisie::Copie:
        return QStringLiteral("Copier l'opération bancaire");
    case ModeSaisie::Echeance:
        return QStringLiteral("Saisie de l'opération planifiée dans le livre de comptes");
    case ModeSaisie::Nouveau:
        break;
    }
    return QStringLiteral("Nouvelles opérations bancaires");
}

QString TitreSaisieVirement(ModeSaisie mode) {
    switch (mode) {
    case ModeSaisie::Modification:
        return QStringLiteral("Modifier le virement");
    case ModeSaisie::Copie:
        return QStringLiteral("Copier le virement");
    case ModeSaisie::Echeance:
        return QStringLiteral("Saisie de l'opération planifiée dans le livre de comptes");
    case ModeSaisie::Nouveau:
        break;
    }
    return QStringLiteral("Nouveaux virements");
}

// The deferred case takes precedence: a row ticked as pointed whose debit date is after both the
// operation date and today is still booked as deferred.
int EtatOperationSaisie(const QDate& dateOperation, const QDate& dateDebit, const QDate& aujourdhui,
                        bool pointee) {
    if (differee(dateOperation, dateDebit, aujourdhui))
        return ETAT_DIFFEREE;
    return pointee ? ETAT_POINTEE : ETAT_NON_POINTEE;
}

TdmOperations::TdmOperations(Database& db, const Horloge& horloge, TTableDossier& tDossier,
                             TdmDevises& devises, TdmTiers& tiers, TdmComptes& comptes,
                             TdmVentilation& ventilation)
    : m_db(db), m_horloge(horloge), m_tDossier(tDossier), m_devises(devises), m_tiers(tiers),
      m_comptes(comptes), m_ventilation(ventilation) {}

// Only a refresh creates m_fonctionTaux, so the function is unregistered only when a refresh has
// run and the connection is still open.
TdmOperations::~TdmOperations() {
    // The function must not outlive the object it calls; the dossier may already have closed or
    // replaced its connection.
    if (!m_fonctionTaux || !m_db.isOpen())
        return;
    try {
        m_db.unregisterFunction(kNomFonctionTaux, 3);
    } catch (const DbError&) {
        // The connection is closing anyway; the function goes with it.
    }
}

// --- Booking ---

Verdict<ChampOperation> TdmOperations::EnregistreOperation(SaisieOperation& saisie) {
    // Every refusal below returns before the first write, so a refused entry leaves the database
    // untouched; the transaction is committed only at the end.
    const QString titre = TitreSaisieOperation(saisie.mode);
    Transaction transaction(m_db);
    const std::optional<CompteCible> compte =
        resoutCompte(m_comptes, saisie.codeCompte, saisie.libelleCompte);
    if (!compte)
        return refusCompte(titre, ChampOperation::Compte);
    const QString devise = resoutDevise(m_devises, saisie.codeDevise, saisie.libelleDevise);
    if (devise.isEmpty())
        return refusDevise(titre, QStringLiteral("Sélectionner la devise de l'opération"));
    if (auto refus = refusMontants(titre, saisie.debit, saisie.credit, saisie.ventilation))
        return *refus;
    std::optional<Operation> ancienne;
    // A modification needs its row to still exist and to be an ordinary operation; transfers are
    // changed through EnregistreVirement.
    if (saisie.mode == ModeSaisie::Modification) {
        ancienne = DonneOperation(saisie.codeOperation);
        if (!ancienne)
            return refusDisparue(titre);
        if (ancienne->typeOperation == TYPE_VIREMENT)
            return refusGenre(titre, false);
    }

    // A modified row with split lines keeps its split code after its old lines are deleted, so the
    // new lines take the same code; otherwise a fresh code is drawn.
    int codeVentilation = 0;
    if (ancienne && ancienne->codeVentilation >= 1) {
        codeVentilation = ancienne->codeVentilation;
        m_ventilation.SupprimeVentilation(codeVentilation);
    } else {
        codeVentilation = m_ventilation.CalculeCodeVentilation();
    }

    // Any non-zero debit makes the row a debit of that amount; only a zero debit makes it a credit
    // of the credit amount.
    const bool debit = saisie.debit != 0.0;
    Operation o =
        deriveOperation({m_horloge.aujourdhui(), m_tDossier.DonneDeviseDossier(), m_devises, m_tiers},
                        {saisie.dateOperation, saisie.libelleTiers, saisie.modePaiement, saisie.numeroCheque,
                         devise, saisie.commentaires, saisie.remplacerBalises, saisie.codeTiers},
                        TYPE_ORDINAIRE, *compte, debit ? SENS_DEBIT : SENS_CREDIT,
                        debit ? saisie.debit : saisie.credit, saisie.dateDebit, saisie.pointee);
    // The split lines use the derived date, which is today when the entry had none, and the count
    // they return decides whether the row keeps a split code: with no line it gets 0.
    const int lignes =
        m_ventilation.EnregistreLignesVentilation(codeVentilation, saisie.ventilation, devise, compte->devise,
                                                  m_tDossier.DonneDeviseDossier(), o.dateOperation);
    o.nombreLignesVentilation = lignes;
    o.codeVentilation = lignes > 0 ? codeVentilation : 0;
    // Order matters: the cancelled state must be restored before the row is written and before the
    // balances are moved.
    gardeAnnulation(ancienne, o);
    o.codeOperation = ecritOperation(m_db, ancienne ? ancienne->codeOperation : -1, o);
    reporteSoldes(m_comptes, ancienne, o);
    // The cheque number is recorded from the row as written, after its account is known.
    fixeNumeroCheque(m_comptes, o.codeCompte, saisie.carnetCheque, o.numeroCheque);
    transaction.commit();
    // The entry gets its code only once the commit has succeeded.
    saisie.codeOperation = o.codeOperation;
    return Verdict<ChampOperation>::accord();
}

// A transfer books two rows of the same amount, each converted into its own account's currency:
// the debit half first, then the credit half, then the link.
Verdict<ChampOperation> TdmOperations::EnregistreVirement(SaisieVirement& saisie) {
    const QString titre = TitreSaisieVirement(saisie.mode);
    Transaction transaction(m_db);
    const std::optional<CompteCible> compteDebit =
        resoutCompte(m_comptes, saisie.codeCompteDebit, saisie.libelleCompteDebit);
    if (!compteDebit)
        return refusCompte(titre, ChampOperation::Compte);
    const std::optional<CompteCible> compteCredit =
        resoutCompte(m_comptes, saisie.codeCompteCredit, saisie.libelleCompteCredit);
    if (!compteCredit)
        return refusCompte(titre, ChampOperation::CompteCredit);
    const QString devise = resoutDevise(m_devises, saisie.codeDevise, saisie.libelleDevise);
    if (devise.isEmpty())
        return refusDevise(
            titre, QStringLiteral("La devise du compte est proposée par défaut dès la sélection du compte"));
    // A transfer has one amount, checked as a debit with no credit.
    if (auto refus = refusMontants(titre, saisie.montant, 0.0))
        return *refus;
    std::optional<Operation> ancienDebit;
    std::optional<Operation> ancienCredit;
    // A modification needs both halves to exist, both to be transfers, and the Virements row of
    // the debit half to point at this credit half.
    if (saisie.mode == ModeSaisie::Modification) {
        ancienDebit = DonneOperation(saisie.codeOperationDebit);
        ancienCredit = DonneOperation(saisie.codeOperationCredit);
        if (!ancienDebit || !ancienCredit)
            return refusDisparue(titre);
        if (ancienDebit->typeOperation != TYPE_VIREMENT || ancienCredit->typeOperation != TYPE_VIREMENT)
            return refusGenre(titre, true);
        if (DonneCreditVirement(ancienDebit->codeOperation) != ancienCredit->codeOperation)
            return refusIncomplet(titre);
    }

    const Derivation contexte{m_horloge.aujourdhui(), m_tDossier.DonneDeviseDossier(), m_devises, m_tiers};
    // Built without its last two fields, so comment tags are always replaced and the third party
    // is always looked up by label for transfers.
    const ValeursCommunes communes{
        saisie.dateOperation, saisie.libelleTiers, saisie.modePaiement, saisie.numeroCheque, devise,
        saisie.commentaires};
    Operation debit = deriveOperation(contexte, communes, TYPE_VIREMENT, *compteDebit, SENS_DEBIT,
                                      saisie.montant, saisie.dateDebitDebit, saisie.debitPointe);
    gardeAnnulation(ancienDebit, debit);
    debit.codeOperation = ecritOperation(m_db, ancienDebit ? ancienDebit->codeOperation : -1, debit);
    reporteSoldes(m_comptes, ancienDebit, debit);
    // Only the debit half records the cheque number in the debit account's book.
    fixeNumeroCheque(m_comptes, debit.codeCompte, saisie.carnetCheque, debit.numeroCheque);

    Operation credit = deriveOperation(contexte, communes, TYPE_VIREMENT, *compteCredit, SENS_CREDIT,
                                       saisie.montant, saisie.dateDebitCredit, saisie.creditPointe);
    gardeAnnulation(ancienCredit, credit);
    credit.codeOperation = ecritOperation(m_db, ancienCredit ? ancienCredit->codeOperation : -1, credit);
    reporteSoldes(m_comptes, ancienCredit, credit);

    // New, copied and scheduled transfers get a new link; a modification keeps the link it checked
    // above.
    if (saisie.mode != ModeSaisie::Modification)
        m_db.prepare("INSERT INTO Virements (CodeOperationDebit, CodeOperationCredit) VALUES "
                     "(:CodeOperationDebit, "
                     ":CodeOperationCredit)")
            .bind(":CodeOperationDebit", debit.codeOperation)
            .bind(":CodeOperationCredit", credit.codeOperation)
            .exec();
    transaction.commit();
    saisie.codeOperationDebit = debit.codeOperation;
    saisie.codeOperationCredit = credit.codeOperation;
    return Verdict<ChampOperation>::accord();
}

// --- Look-ups ---

Verdict<ChampOperation> TdmOperations::ChargeVirement(int codeOperation, ModeSaisie mode,
                                                      MoitiesVirement& moities) {
    // Starting from either half, finds the other through Virements. A missing link gives -1, and a
    // link to itself is treated as missing; both end as an incomplete transfer.
    const QString titre = TitreSaisieVirement(mode);
    const std::optional<Operation> o = DonneOperation(codeOperation);
    if (!o)
        return refusDisparue(titre);
    if (o->typeOperation != TYPE_VIREMENT)
        return refusGenre(titre, true);
    const bool debit = o->sensOperation == SENS_DEBIT;
    const int autre = debit ? DonneCreditVirement(codeOperation) : DonneDebitVirement(codeOperation);
    const std::optional<Operation> moitie =
        autre > 0 && autre != codeOperation ? DonneOperation(autre) : std::nullopt;
    if (!moitie || moitie->typeOperation != TYPE_VIREMENT)
        return refusIncomplet(titre);
    moities.debit = debit ? *o : *moitie;
    moities.credit = debit ? *moitie : *o;
    return Verdict<ChampOperation>::accord();
}

// -1 when the operation is not the debit half of any Virements row.
int TdmOperations::DonneCreditVirement(int codeOperationDebit) {
    Statement st = m_db.prepare(
        "SELECT CodeOperationCredit FROM Virements WHERE CodeOperationDebit = :CodeOperationDebit");
    st.bind(":CodeOperationDebit", codeOperationDebit);
    return st.next() ? st.getInt(0) : -1;
}

// -1 when the operation is not the credit half of any Virements row.
int TdmOperations::DonneDebitVirement(int codeOperationCredit) {
    Statement st = m_db.prepare(
        "SELECT CodeOperationDebit FROM Virements WHERE CodeOperationCredit = :CodeOperationCredit");
    st.bind(":CodeOperationCredit", codeOperationCredit);
    return st.next() ? st.getInt(0) : -1;
}

// -1 for an unknown operation.
int TdmOperations::DonneCompteOperation(int codeOperation) {
    Statement st = m_db.prepare("SELECT CodeCompte FROM Operations WHERE CodeOperation = :CodeOperation");
    st.bind(":CodeOperation", codeOperation);
    return st.next() ? st.getInt(0) : -1;
}

std::optional<Operation> TdmOperations::DonneOperation(int codeOperation) {
    Statement st = m_db.prepare(QString::fromUtf8(kSelectionOperation) +
                                QStringLiteral("WHERE CodeOperation = :CodeOperation"));
    st.bind(":CodeOperation", codeOperation);
    if (!st.next())
        return std::nullopt;
    return litOperation(st);
}

std::optional<Operation> TdmOperations::RechercheDerniereOperationParTiers(int codeCompte,
                                                                           const QString& libelleTiers) {
    // The latest row by date, ties broken by the highest code.
    Statement st = m_db.prepare(
        QString::fromUtf8(kSelectionOperation) +
        // The type is written into the text, not bound: only then does the engine use the partial
        // index "Operations.I_CompteTiersDate" (same below for the transfers and deferred rows).
        QStringLiteral(
            "WHERE CodeCompte = :CodeCompte AND TypeOperation = %1 AND LibelleTiers = :LibelleTiers "
            "ORDER BY DateOperation DESC, CodeOperation DESC LIMIT 1")
            .arg(TYPE_ORDINAIRE));
    st.bind(":CodeCompte", codeCompte).bind(":LibelleTiers", libelleTiers);
    if (!st.next())
        return std::nullopt;
    return litOperation(st);
}

std::optional<Operation> TdmOperations::RechercheDernierVirementParTiers(const QString& libelleTiers) {
    Statement st = m_db.prepare(QString::fromUtf8(kSelectionOperation) +
                                QStringLiteral("WHERE TypeOperation = %1 AND LibelleTiers = :LibelleTiers "
                                               "ORDER BY DateOperation DESC, CodeOperation DESC LIMIT 1")
                                    .arg(TYPE_VIREMENT));
    st.bind(":LibelleTiers", libelleTiers);
    if (!st.next())
        return std::nullopt;
    return litOperation(st);
}

// The row being edited is excluded by its code, so its own number never counts as a duplicate; a
// new entry can pass a code no row carries.
bool TdmOperations::NumeroChequeUtilise(int codeCompte, const QString& numeroCheque, int codeOperation) {
    // An empty number is never a duplicate; saying so lets the engine use the index of cheques.
    Statement st = m_db.prepare("SELECT 1 FROM Operations WHERE CodeCompte = :CodeCompte AND NumeroCheque "
                                "= :NumeroCheque AND NumeroCheque <> '' AND CodeOperation <> :CodeOperation "
                                "LIMIT 1");
    st.bind(":CodeCompte", codeCompte)
        .bind(":NumeroCheque", numeroCheque)
        .bind(":CodeOperation", codeOperation);
    return st.next();
}

// --- Commands on one operation ---

std::pair<int, int> TdmOperations::moitiesVirement(int codeOperation) {
    // First tries the code as a debit half. Example: a link (7, 8) gives (7, 8) from code 7, and
    // from code 8, which has no credit link, the debit look-up gives (7, 8) too. A half linked to
    // itself, or a credit with no link, becomes -1.
    const int credit = DonneCreditVirement(codeOperation);
    if (credit >= 0)
        return {codeOperation, credit == codeOperation ? -1 : credit};
    const int debit = DonneDebitVirement(codeOperation);
    return {debit == codeOperation ? -1 : debit, codeOperation};
}

// Toggles pointing: a pointed row goes back to deferred or non-pointed depending on its dates
// today; a non-pointed, deferred or cancelled row becomes pointed. A row without a state, or with
// another state, is left alone.
void TdmOperations::PointeOperation(int codeOperation) {
    const std::optional<Operation> o = DonneOperation(codeOperation);
    if (!o || !o->etatOperation)
        return;
    int etat = *o->etatOperation;
    switch (etat) {
    case ETAT_POINTEE:
        etat = differee(o->dateOperation, o->dateDebit, m_horloge.aujourdhui()) ? ETAT_DIFFEREE
                                                                                : ETAT_NON_POINTEE;
        break;
    case ETAT_NON_POINTEE:
    case ETAT_DIFFEREE:
    case ETAT_ANNULEE:
        etat = ETAT_POINTEE;
        break;
    default:
        return;
    }
    Transaction transaction(m_db);
    changeEtat(m_db, m_comptes, *o, etat);
    transaction.commit();
}

// Only a deferred row whose debit date has been reached, or that has no valid debit date, becomes
// non-pointed.
void TdmOperations::ValideOperationDifferee(int codeOperation) {
    const std::optional<Operation> o = DonneOperation(codeOperation);
    if (!o || o->etatOperation != ETAT_DIFFEREE)
        return;
    if (o->dateDebit.isValid() && m_horloge.aujourdhui() < o->dateDebit)
        return;
    Transaction transaction(m_db);
    changeEtat(m_db, m_comptes, *o, ETAT_NON_POINTEE);
    transaction.commit();
}

// Toggles cancellation: a cancelled row goes back to deferred or non-pointed by its dates, any
// other known state becomes cancelled. For a transfer each half found is switched according to its
// own state, in one transaction.
void TdmOperations::AnnuleOperation(int codeOperation) {
    const std::optional<Operation> o = DonneOperation(codeOperation);
    if (!o)
        return;
    const QDate aujourdhui = m_horloge.aujourdhui();
    const auto bascule = [&](const Operation& operation) {
        if (!operation.etatOperation)
            return;
        switch (*operation.etatOperation) {
        case ETAT_ANNULEE:
            changeEtat(m_db, m_comptes, operation,
                       differee(operation.dateOperation, operation.dateDebit, aujourdhui) ? ETAT_DIFFEREE
                                                                                          : ETAT_NON_POINTEE);
            break;
        case ETAT_NON_POINTEE:
        case ETAT_POINTEE:
        case ETAT_DIFFEREE:
            changeEtat(m_db, m_comptes, operation, ETAT_ANNULEE);
            break;
        default:
            break;
        }
    };
    Transaction transaction(m_db);
    if (o->typeOperation == TYPE_VIREMENT) {
        const auto [debit, credit] = moitiesVirement(codeOperation);
        // The row already loaded is reused for its own half; the other half is read fresh, and a
        // half that cannot be read is skipped.
        for (const int code : {debit, credit})
            if (const std::optional<Operation> moitie = code == codeOperation ? o : DonneOperation(code))
                bascule(*moitie);
    } else {
        bascule(*o);
    }
    transaction.commit();
}

// Deletes the row with its split lines and its balance contribution; for a transfer both halves
// found go, then every Virements row naming either half.
void TdmOperations::SupprimeOperation(int codeOperation) {
    const std::optional<Operation> o = DonneOperation(codeOperation);
    if (!o)
        return;
    Transaction transaction(m_db);
    if (o->typeOperation == TYPE_VIREMENT) {
        const auto [debit, credit] = moitiesVirement(codeOperation);
        for (const int code : {debit, credit})
            if (const std::optional<Operation> moitie = code == codeOperation ? o : DonneOperation(code))
                supprimeLigne(m_db, m_comptes, m_ventilation, *moitie);
        m_db.prepare("DELETE FROM Virements WHERE CodeOperationDebit = :CodeOperationDebit OR "
                     "CodeOperationCredit = "
                     ":CodeOperationCredit")
            .bind(":CodeOperationDebit", debit)
            .bind(":CodeOperationCredit", credit)
            .exec();
    } else {
        supprimeLigne(m_db, m_comptes, m_ventilation, *o);
    }
    transaction.commit();
}

// --- Deferred operations come due ---

QList<OperationDifferee> TdmOperations::OperationsDiffereesAEcheance() {
    // Sorted here: an ORDER BY would lead the engine away from the small index of deferred rows.
    Statement st = m_db.prepare(
        QStringLiteral(
            "SELECT CodeCompte, CodeOperation FROM Operations WHERE EtatOperation = %1 AND DateDebit <= "
            ":Aujourdhui")
            .arg(ETAT_DIFFEREE));
    st.bind(":Aujourdhui", m_horloge.aujourdhui());
    QList<OperationDifferee> liste;
    while (st.next())
        liste.append({st.getInt(0), st.getInt(1)});
    std::sort(liste.begin(), liste.end(), [](const OperationDifferee& a, const OperationDifferee& b) {
        return std::pair(a.codeCompte, a.codeOperation) < std::pair(b.codeCompte, b.codeOperation);
    });
    return liste;
}

// Returns the number of rows listed as due; each is checked again by ValideOperationDifferee, all
// inside one transaction.
int TdmOperations::IntegreOperationsDiffereesEchues() {
    const QList<OperationDifferee> echues = OperationsDiffereesAEcheance();
    if (echues.isEmpty())
        return 0;
    Transaction transaction(m_db);
    for (const OperationDifferee& d : echues)
        ValideOperationDifferee(d.codeOperation);
    transaction.commit();
    return int(echues.size());
}

// --- Refresh of converted amounts ---

bool TdmOperations::ActualiseOperations(const ProgressionActualisation& progression, int tailleTranche) {
    if (!m_fonctionTaux)
        m_fonctionTaux = std::make_unique<FonctionTauxOperation>(m_devises);
    // Installed at each run: the connection may have been reopened since (password, repair).
    FonctionTauxOperation* fonction = m_fonctionTaux.get();
    // The lambda captures a raw pointer to the object held by m_fonctionTaux, which lives until
    // the destructor unregisters the function.
    m_db.registerFunction(kNomFonctionTaux, 3, [fonction](std::span<const std::string_view> arguments) {
        return fonction->taux(arguments);
    });
    // Rates may have changed since the last run.
    m_fonctionTaux->oublie();
    // A size of zero or less would never advance, so it is raised to 1.
    tailleTranche = std::max(1, tailleTranche);
    // The total is counted once, before any slice, and reported with 0 done so the caller can stop
    // before any work.
    const int total = int(m_db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Operations")));
    if (progression && !progression(0, total))
        return false;
    const QString deviseDossier = m_tDossier.DonneDeviseDossier();

    // One row per split code in the current slice, holding the rates into the account currency and
    // into the dossier currency.
    m_db.execute(
        "CREATE TEMP TABLE IF NOT EXISTS ActualisationVentilation (CodeVentilation INTEGER PRIMARY KEY, "
        "TauxCompte REAL, TauxDossier REAL)");
    // Drops the temporary table on every exit from the function, whether by return or by an
    // exception.
    struct Nettoyage {
        Database& db;
        ~Nettoyage() {
            try {
                db.execute("DROP TABLE IF EXISTS temp.ActualisationVentilation");
            } catch (const DbError&) {
                // A temporary table left behind disappears with the connection.
            }
        }
    } nettoyage{m_db};

    // Starting below every code makes the first slice begin at the lowest code.
    qint64 dernier = std::numeric_limits<qint64>::min();
    int faites = 0;
    for (;;) {
        qint64 fin = 0;
        int nombre = 0;
        {
            // Finds the highest code among the next tailleTranche codes above the last one done,
            // and how many there are. Example: codes 1 to 250 in slices of 100 give the ranges up
            // to 100, 200 and 250; the fourth query counts 0 and the run ends with true.
            Statement tranche = m_db.prepare("SELECT MAX(CodeOperation), COUNT(*) FROM (SELECT CodeOperation "
                                             "FROM Operations WHERE CodeOperation "
                                             "> :Dernier ORDER BY CodeOperation LIMIT :Taille)");
            tranche.bind(":Dernier", dernier).bind(":Taille", tailleTranche);
            tranche.next();
            fin = tranche.getInt64(0);
            nombre = tranche.getInt(1);
        }
        if (nombre == 0)
            return true;

        Transaction transaction(m_db);
        // The LEFT OUTER JOIN keeps an operation whose account row is absent; INSERT OR REPLACE
        // keeps one rate pair per split code.
        m_db.prepare(
                "INSERT OR REPLACE INTO temp.ActualisationVentilation (CodeVentilation, TauxCompte, "
                "TauxDossier) "
                "SELECT O.CodeVentilation, TauxOperation(O.CodeDevise, C.CodeDevise, O.DateOperation), "
                "TauxOperation(O.CodeDevise, :DeviseDossier, O.DateOperation) FROM Operations O LEFT OUTER "
                "JOIN "
                "Comptes C ON C.CodeCompte = O.CodeCompte WHERE O.CodeOperation > :Dernier AND "
                "O.CodeOperation "
                "<= :Fin AND O.CodeVentilation > 0")
            .bind(":DeviseDossier", deviseDossier)
            .bind(":Dernier", dernier)
            .bind(":Fin", fin)
            .exec();
        // Rows whose amounts would not change are not rewritten: on a second run, or in a dossier
        // with one currency, the refresh then writes almost nothing.
        m_db.prepare(
                "UPDATE Ventilation SET MontantDeviseCompte = MontantDeviseOperation * (SELECT T.TauxCompte "
                "FROM "
                "temp.ActualisationVentilation T WHERE T.CodeVentilation = Ventilation.CodeVentilation), "
                "MontantDeviseDossier = MontantDeviseOperation * (SELECT T.TauxDossier FROM "
                "temp.ActualisationVentilation T WHERE T.CodeVentilation = Ventilation.CodeVentilation) "
                "WHERE CodeVentilation IN (SELECT CodeVentilation FROM temp.ActualisationVentilation) AND "
                "(MontantDeviseCompte IS NOT MontantDeviseOperation * (SELECT T.TauxCompte FROM "
                "temp.ActualisationVentilation T WHERE T.CodeVentilation = Ventilation.CodeVentilation) OR "
                "MontantDeviseDossier IS NOT MontantDeviseOperation * (SELECT T.TauxDossier FROM "
                "temp.ActualisationVentilation T WHERE T.CodeVentilation = Ventilation.CodeVentilation))")
            .exec();
        // The account currency is read per row by a subquery, and the same rate expressions appear
        // in the WHERE clause so that unchanged rows are skipped; repeated calls hit the rate
        // cache.
        m_db.prepare(
                "UPDATE Operations SET MontantDeviseCompte = MontantDeviseOperation * "
                "TauxOperation(CodeDevise, "
                "(SELECT C.CodeDevise FROM Comptes C WHERE C.CodeCompte = Operations.CodeCompte), "
                "DateOperation), "
                "MontantDeviseDossier = MontantDeviseOperation * TauxOperation(CodeDevise, :DeviseDossier, "
                "DateOperation) WHERE CodeOperation > :Dernier AND CodeOperation <= :Fin AND ("
                "MontantDeviseCompte IS NOT MontantDeviseOperation * TauxOperation(CodeDevise, (SELECT "
                "C.CodeDevise "
                "FROM Comptes C WHERE C.CodeCompte = Operations.CodeCompte), DateOperation) OR "
                "MontantDeviseDossier IS NOT MontantDeviseOperation * TauxOperation(CodeDevise, "
                ":DeviseDossier, "
                "DateOperation))")
            .bind(":DeviseDossier", deviseDossier)
            .bind(":Dernier", dernier)
            .bind(":Fin", fin)
            .exec();
        // Emptied before the commit so the next slice's rates start from an empty table.
        m_db.execute("DELETE FROM temp.ActualisationVentilation");
        transaction.commit();

        // Progress is reported only after the slice is committed, so a stop never loses a finished
        // slice.
        faites += nombre;
        dernier = fin;
        if (progression && !progression(faites, total))
            return false;
    }
}
