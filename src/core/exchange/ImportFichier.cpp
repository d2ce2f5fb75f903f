/*
 * Carries a bank statement file through import. It reads an OFX or QIF file into in-memory import
 * tables, can match each row against existing operations of the destination account, and then
 * creates the rows still to import as operations and ticks the matched ones. ImportFichier keeps
 * the OFX reader and the tables between calls. For OFX, LitReleves must run before LitLignes, and
 * Importe works from the rows that LitLignes and PrepareLignes left in the tables. The message
 * builders give each refusal its dialog text, and a cancel through the progress callback returns
 * before the current transaction commits.
 */
#include "exchange/ImportFichier.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Global.h"
#include "dossier/Dossier.h"
#include "exchange/ImportQIF.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "lists/LibTiers.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

namespace {

ContenuMessage Message(const QString& titre, const QString& instruction, const QString& texte) {
    ContenuMessage message;
    message.titre = titre;
    message.instruction = instruction;
    message.texte = texte;
    return message;
}

QString TitreImport() {
    return QStringLiteral("Importer un fichier");
}

QString TitreErreurImportation() {
    return QStringLiteral("Erreur pendant l'importation");
}

// Amounts in messages always use the French locale with two decimals, whatever the system locale:
// -12.5 is shown as -12,50.
QString MontantTexte(double montant) {
    return QLocale(QLocale::French, QLocale::France).toString(montant, 'f', 2);
}

// rang is shown exactly as given: RemplitLignesOFX passes i + 1, while Importe passes the row's
// numeroLigne.
ContenuMessage MessageOperationSansDate(int rang, double montant, const QString& libelle) {
    return Message(
        TitreErreurImportation(), QStringLiteral("Une opération du fichier n'a pas de date valide"),
        QStringLiteral("L'opération n°%1 du relevé (montant %2, libellé '%3') n'a pas de date "
                       "d'opération valide. Aucune opération n'a été importée : corrigez le fichier ou "
                       "demandez-en un nouvel exemplaire à votre banque.")
            .arg(QString::number(rang), MontantTexte(montant), libelle));
}

ContenuMessage MessageMontantInvalide(int rang, const QString& libelle) {
    return Message(
        TitreErreurImportation(),
        QStringLiteral("Un montant contenu dans le fichier n'est pas un nombre valide"),
        QStringLiteral("Le montant de l'opération n°%1 du relevé (libellé '%2') n'est pas un nombre "
                       "valide. Aucune opération n'a été importée.")
            .arg(QString::number(rang), libelle));
}

ContenuMessage MessageDeviseAbsente() {
    return Message(
        TitreImport(), QStringLiteral("Choisissez la devise à utiliser pour l'importation des opérations"),
        QStringLiteral("Le fichier ne précise pas la devise de ses opérations. Indiquez la devise dans "
                       "laquelle elles sont exprimées."));
}

ContenuMessage MessageDeviseInconnue(const QString& devise) {
    return Message(
        TitreImport(), QStringLiteral("Devise des opérations inconnue"),
        QStringLiteral("La devise '%1' des opérations à importer n'existe pas dans la liste des devises "
                       "du dossier. Créez-la avec son taux de change, ou choisissez la devise à utiliser "
                       "pour l'importation.")
            .arg(devise));
}

ContenuMessage MessageDeviseIncompatible(const QString& devise, const QString& compte,
                                         const QString& deviseCompte) {
    return Message(
        TitreImport(), QStringLiteral("La devise des opérations diffère de celle du compte"),
        QStringLiteral("Les opérations à importer sont en %1 alors que le compte '%2' est tenu en %3, et "
                       "aucun taux de change ne permet de convertir l'une dans l'autre. Saisissez le taux "
                       "de change de la devise %1, ou choisissez un compte tenu en %1.")
            .arg(devise, compte, deviseCompte));
}

ContenuMessage MessageCompteDestination() {
    return Message(
        TitreImport(), QStringLiteral("Sélectionnez un compte dans lequel importer les opérations"),
        QStringLiteral("Choisissez le compte dans lequel importer les opérations bancaires contenues dans "
                       "ce fichier."));
}

// Looks up only the stored direction, because a rate from de to vers does not imply one from vers
// to de.
bool TauxEnregistre(Database& db, const QString& de, const QString& vers) {
    Statement st = db.prepare("SELECT 1 FROM Change WHERE CodeDevise1 = :De AND CodeDevise2 = :Vers LIMIT 1");
    st.bind(":De", de).bind(":Vers", vers);
    return st.next();
}

// True when a stored rate converts `de` into `vers`, directly or through the euro as the currency
// module does; without one the conversion would silently take a rate of 1.
bool ConversionConnue(Database& db, const QString& de, const QString& vers) {
    if (de == vers)
        return true;
    // Between A and B, neither of them the euro, two stored rates are needed: A to euro and euro
    // to B. When either side is the euro, one direct rate is enough.
    const QString euro = TdmDossier::DonneDeviseEuro();
    if (de != euro && vers != euro)
        return TauxEnregistre(db, de, euro) && TauxEnregistre(db, euro, vers);
    return TauxEnregistre(db, de, vers);
}

// False once the caller has cancelled through its progress callback.
bool Poursuit(const ProgressionImport& progression, int fait, int total) {
    // An empty callback never cancels, and a callback returning false stops the caller at its next
    // check.
    return !progression || progression(fait, total);
}

qint64 Centimes(double montant) {
    // Amounts are compared in whole cents, so 12.3 and 12.30000001 both give 1230 and match.
    // llround rounds halves away from zero.
    return std::llround(montant * 100.0);
}

// An operation of the account that may match a row.
struct Candidat {
    int devise = 0; // index in the currencies of the rows
    int sens = 0;
    qint64 centimes = 0;
    qint64 jour = 0; // Julian day
    int code = 0;

    // Ordering by currency, direction, cents, day and then code puts every candidate of one key
    // side by side in day order. A lower_bound on a key whose day is lowered by the tolerance then
    // finds the earliest usable one.
    auto cle() const { return std::tie(devise, sens, centimes, jour, code); }
    bool operator<(const Candidat& autre) const { return cle() < autre.cle(); }
};

// The next candidate not yet matched at or after an index (path-halving union-find over the sorted
// candidates), so that a run of identical amounts is not walked again for every row.
class ProchainLibre final {
public:
    // Holds one slot more than there are candidates. The slot at index taille is a sentinel that
    // trouve returns once every later candidate is taken.
    explicit ProchainLibre(std::size_t taille) : m_suivant(taille + 1) {
        for (std::size_t i = 0; i <= taille; ++i)
            m_suivant[i] = i;
    }

    // Follows links to the first free index and halves the path on the way. For example, after 2
    // and 3 are taken, trouve(2) sets slot 2 to 4 and returns 4.
    std::size_t trouve(std::size_t i) {
        while (m_suivant[i] != i) {
            m_suivant[i] = m_suivant[m_suivant[i]];
            i = m_suivant[i];
        }
        return i;
    }

    // Marks i as taken by linking it to the next index. It is called only with i below taille, so
    // the link stays inside the vector.
    void prend(std::size_t i) { m_suivant[i] = i + 1; }

private:
    std::vector<std::size_t> m_suivant;
};

// Every statement kind the import reads, in the order the file dialog lists them.
struct GenreReleve {
    const char* extension;
    TypeFichierImport type;
    const char* libelle;
};
// This order gives both the order of the file dialog's filters and the first match that
// TypeFichierParExtension takes.
constexpr GenreReleve kGenresReleve[] = {
    {"ofx", TypeFichierImport::OFX, "Fichiers OFX"},
    {"qif", TypeFichierImport::QIF, "Fichiers QIF"},
};

} // namespace

std::optional<TypeFichierImport> TypeFichierParExtension(const QString& chemin) {
    // The suffix is compared in lower case, so a .OFX file is read as OFX. A name without a listed
    // suffix gives nullopt.
    const QString extension = QFileInfo(chemin).suffix().toLower();
    for (const GenreReleve& g : kGenresReleve)
        if (extension == QLatin1String(g.extension))
            return g.type;
    return std::nullopt;
}

QString FiltreFichiersImport() {
    QStringList motifs;
    QStringList filtres;
    for (const GenreReleve& g : kGenresReleve) {
        const QString motif = QStringLiteral("*.") + QLatin1String(g.extension);
        motifs << motif;
        filtres << QStringLiteral("%1 (%2)").arg(QLatin1String(g.libelle), motif);
    }
    // With the two kinds listed, the result is "Relevés (*.ofx *.qif);;Fichiers OFX
    // (*.ofx);;Fichiers QIF (*.qif)", with the combined filter first.
    filtres.prepend(QStringLiteral("Relevés (%1)").arg(motifs.join(u' ')));
    return filtres.join(QStringLiteral(";;"));
}

ContenuMessage MessageOFXIlisible(const OFXError& erreur) {
    ContenuMessage message =
        Message(TitreImport(), QStringLiteral("Le fichier OFX n'a pas pu être lu"), erreur.message());
    // Only a bad amount adds the footer that names the largest amount held to the cent.
    if (erreur.code() == ofxBadAmount) {
        message.pied = QStringLiteral("Un montant du fichier n'est pas un nombre, ou dépasse %1 : le plus "
                                      "grand montant que le programme tient au centime près.")
                           .arg(TEXTE_MONTANT_MAXIMUM);
        message.iconePied = IconePied::Information;
    }
    return message;
}

ContenuMessage MessageFormatNonReconnu() {
    return Message(
        TitreImport(), QStringLiteral("Format de fichier à importer non reconnu"),
        QStringLiteral("Choisissez un fichier au format QIF ou OFX. Le format QIF permet également "
                       "d'importer les catégories de recettes et de dépenses associées aux opérations"));
}

ContenuMessage MessageImportTermine(const ResultatImport& resultat) {
    QString texte = QStringLiteral("Opérations créées : %1\nOpérations rapprochées : %2")
                        .arg(resultat.nombreCreees)
                        .arg(resultat.nombrePointees + resultat.nombreDejaPointees);
    // The line about vanished operations appears only when there is at least one.
    if (resultat.nombreIntrouvables > 0)
        texte += QStringLiteral("\nOpérations rapprochées qui n'existaient plus dans le compte : %1")
                     .arg(resultat.nombreIntrouvables);
    return Message(TitreImport(), QStringLiteral("Importation terminée"), texte);
}

QString TexteNombreOperations(int nombre) {
    if (nombre <= 0)
        return QStringLiteral("Aucune opération");
    if (nombre == 1)
        return QStringLiteral("1 opération");
    return QStringLiteral("%1 opérations").arg(nombre);
}

QString LibelleReleveOFX(const TOFXAccount& releve) {
    // Branch and account identifiers are shown only when both are set; otherwise only the bank
    // identifier and the count are shown.
    if (!releve.BranchId.isEmpty() && !releve.AcctId.isEmpty())
        return QStringLiteral("%1 - %2 - %3 (%4 opérations)")
            .arg(releve.BankId, releve.BranchId, releve.AcctId, QString::number(releve.TransactionCount()));
    return QStringLiteral("%1 (%2 opérations)")
        .arg(releve.BankId, QString::number(releve.TransactionCount()));
}

QList<ReleveOFX> ListeRelevesOFX(const TOFXReader& lecteur) {
    QList<ReleveOFX> releves;
    for (int i = 0; i < lecteur.AccountCount(); ++i)
        releves.append({i, LibelleReleveOFX(*lecteur.Accounts(i))});
    // stable_sort keeps file order among equal labels. Each entry keeps its reader index, so a
    // choice in the sorted list still names the right account.
    std::stable_sort(releves.begin(), releves.end(),
                     [](const ReleveOFX& a, const ReleveOFX& b) { return a.libelle < b.libelle; });
    return releves;
}

// Keeps a running summary. A date outside the current range widens it, an invalid date only counts
// as undated, and each currency code is recorded once in first-seen order, including an empty one.
void CumulReleve::ajoute(double montant, const QDate& date, const QString& devise) {
    ++m_resume.nombreOperations;
    m_resume.total += montant;
    if (!date.isValid()) {
        ++m_resume.nombreSansDate;
    } else {
        if (!m_resume.premiereDate.isValid() || date < m_resume.premiereDate)
            m_resume.premiereDate = date;
        if (!m_resume.derniereDate.isValid() || date > m_resume.derniereDate)
            m_resume.derniereDate = date;
    }
    if (!m_resume.devises.contains(devise))
        m_resume.devises.append(devise);
}

// Empty codes are replaced by the default only here, and duplicates then merge. For example, ["",
// "EUR"] with the default EUR gives ["EUR"]. With no operation at all, the list still holds the
// default.
ResumeReleve CumulReleve::resume(const QString& deviseParDefaut) const {
    ResumeReleve resume = m_resume;
    resume.devises.clear();
    for (const QString& devise : m_resume.devises) {
        const QString retenue = devise.isEmpty() ? deviseParDefaut : devise;
        if (!resume.devises.contains(retenue))
            resume.devises.append(retenue);
    }
    if (resume.devises.isEmpty())
        resume.devises.append(deviseParDefaut);
    return resume;
}

// Gives the same summary as CumulReleve, but computed in SQL over the import table. Debits count
// as negative in the total, and currencies come in the order of their first row.
ResumeReleve ResumeLignesImport(TablesImport& tables) {
    ResumeReleve resume;
    Statement st = tables.db().prepare(
        "SELECT COUNT(*), SUM(CASE WHEN Sens = :Debit THEN -Montant ELSE Montant END), MIN(Date), MAX(Date), "
        "SUM(CASE WHEN Date IS NULL THEN 1 ELSE 0 END) FROM MEMORY.Import");
    st.bind(":Debit", SENS_DEBIT);
    if (st.next()) {
        resume.nombreOperations = st.getInt(0);
        resume.total = st.getDouble(1);
        resume.premiereDate = st.getDateTime(2).date();
        resume.derniereDate = st.getDateTime(3).date();
        resume.nombreSansDate = st.getInt(4);
    }
    Statement devises = tables.db().prepare(
        "SELECT CodeDevise FROM MEMORY.Import GROUP BY CodeDevise ORDER BY MIN(NumeroLigne)");
    while (devises.next())
        resume.devises.append(devises.getText(0));
    return resume;
}

ResultatLecture RemplitLignesOFX(TablesImport& tables, const TOFXAccount& releve,
                                 const QString& deviseParDefaut, const ProgressionImport& progression) {
    ResultatLecture resultat;
    // Every transaction is checked before anything is written. A bad date or amount refuses the
    // whole statement, and the tables are dropped so that no rows remain.
    for (int i = 0; i < releve.TransactionCount(); ++i) {
        const TOFXTransaction& t = *releve.Transactions(i);
        const QString libelle = t.Name.isEmpty() ? t.Memo : t.Name;
        if (!t.DatePosted.isValid()) {
            resultat.refus = Refus{MessageOperationSansDate(i + 1, t.TrnAmt, libelle)};
            tables.Supprime();
            return resultat;
        }
        if (!MontantAdmis(t.TrnAmt)) {
            resultat.refus = Refus{MessageMontantInvalide(i + 1, libelle)};
            tables.Supprime();
            return resultat;
        }
    }

    tables.Vide();
    const int total = releve.TransactionCount();
    bool annule = false;
    {
        Transaction transaction(tables.db());
        EcritureImport ecriture(tables);
        for (int i = 0; i < total && !annule; ++i) {
            const TOFXTransaction& t = *releve.Transactions(i);
            LigneImport ligne;
            ligne.numeroLigne = i;
            ligne.date = QDateTime(t.DatePosted, QTime(0, 0));
            ligne.paiement = QStringLiteral("");
            // The memo becomes the payee and the name becomes the comments.
            ligne.tiers = t.Memo;
            ligne.commentaires = t.Name;
            // Zero counts as a credit. The amount is stored without its sign and the direction
            // carries it, so -42.10 becomes a debit of 42.10.
            ligne.sens = t.TrnAmt >= 0 ? LigneImport::SensCredit : LigneImport::SensDebit;
            ligne.montant = std::fabs(t.TrnAmt);
            // A transaction without its own currency takes the caller's default.
            ligne.codeDevise = t.Currency.isEmpty() ? deviseParDefaut : t.Currency;
            ligne.codeVentilation = -1;
            ligne.nbreLignesVentilation = 0;
            ecriture.ajoute(ligne);
            // A cancel stops the loop after the current row has been added.
            annule = !Poursuit(progression, i + 1, total);
        }
        // Without a commit, the transaction is dropped when the block ends, which rolls back every
        // row written.
        if (!annule)
            transaction.commit();
    }
    // Dropped once the writing is rolled back, which would otherwise bring the tables back.
    if (annule) {
        tables.Supprime();
        resultat.annule = true;
        return resultat;
    }
    resultat.nombreLignes = total;
    return resultat;
}

ResultatRapprochement RapprocheLignes(TablesImport& tables, int codeCompte, int toleranceJours,
                                      const ProgressionImport& progression) {
    Database& db = tables.db();
    // A negative tolerance counts as zero days.
    const qint64 tolerance = std::max(0, toleranceJours);
    ResultatRapprochement resultat;
    ResultatRapprochement annulation;
    annulation.annule = true;
    const int total = tables.NombreLignes();
    // While the rows and the candidates are read nothing is matched yet, but the window still repaints.
    const auto attente = [&] { return Poursuit(progression, 0, total); };
    Transaction transaction(db);
    // Clears every earlier match first, so a second run starts with no row matched. This reset is
    // part of the same transaction as the marks below.
    db.prepare(
          "UPDATE MEMORY.Import SET OperationARapprocher = 0, CodeOperation = 0, DateOperation = NULL, "
          "PaiementOperation = NULL, TiersOperation = NULL, DebitOperation = NULL, CreditOperation = NULL, "
          "CommentairesOperation = NULL")
        .exec();
    tables.VideRapprochements();

    struct Ligne {
        int numero;
        Candidat cherche; // key of the row, its date in jour
    };
    std::vector<Ligne> lignes;
    QHash<QString, int> devises;
    qint64 premier = std::numeric_limits<qint64>::max();
    qint64 dernier = std::numeric_limits<qint64>::min();
    {
        Statement st = db.prepare(
            "SELECT NumeroLigne, Date, Sens, Montant, CodeDevise FROM MEMORY.Import ORDER BY NumeroLigne");
        while (st.next()) {
            if (!attente())
                return annulation;
            const QDate date = st.getDateTime(1).date();
            // An undated row cannot be matched and is left out of the search.
            if (!date.isValid())
                continue;
            Candidat cle;
            const QString devise = st.getText(4);
            auto connue = devises.constFind(devise);
            // Each currency code gets a small index in order of appearance, so keys compare
            // integers rather than strings.
            if (connue == devises.constEnd())
                connue = devises.insert(devise, int(devises.size()));
            cle.devise = connue.value();
            cle.sens = st.getInt(2);
            cle.centimes = Centimes(st.getDouble(3));
            cle.jour = date.toJulianDay();
            premier = std::min(premier, cle.jour);
            dernier = std::max(dernier, cle.jour);
            lignes.push_back({st.getInt(0), cle});
        }
    }
    // When there is no dated row or no valid account, only the reset is committed and nothing is
    // matched.
    if (lignes.empty() || codeCompte <= 0) {
        transaction.commit();
        return resultat;
    }

    // One query for the whole date range; only the amounts, directions and currencies of the rows.
    std::vector<Candidat> candidats;
    {
        // Only a prefilter: the date window is widened by the tolerance at both ends, and only
        // operations whose currency, direction and cents occur among the rows are read. The exact
        // match happens below. Adding 0.5 to julianday and truncating gives the same whole day as
        // QDate::toJulianDay for any time within that day.
        Statement st =
            db.prepare("SELECT CodeOperation, CAST(julianday(DateOperation) + 0.5 AS INTEGER), CodeDevise, "
                       "SensOperation, "
                       "MontantDeviseOperation "
                       "FROM main.Operations WHERE CodeCompte = :CodeCompte "
                       "AND DateOperation >= :DateOperationMini AND DateOperation <= :DateOperationMaxi "
                       "AND CodeDevise IN (SELECT CodeDevise FROM MEMORY.Import) "
                       "AND SensOperation IN (SELECT Sens FROM MEMORY.Import) "
                       "AND CAST(ROUND(MontantDeviseOperation * 100) AS INTEGER) IN "
                       "(SELECT CAST(ROUND(Montant * 100) AS INTEGER) FROM MEMORY.Import)");
        st.bind(":CodeCompte", codeCompte)
            .bind(":DateOperationMini", QDate::fromJulianDay(premier - tolerance))
            .bind(":DateOperationMaxi", QDate::fromJulianDay(dernier + tolerance));
        while (st.next()) {
            if (!attente())
                return annulation;
            const auto devise = devises.constFind(st.getText(2));
            // A candidate whose currency is not among the rows' currencies, or whose day is NULL,
            // is skipped.
            if (devise == devises.constEnd() || st.isNull(1))
                continue;
            candidats.push_back(
                {devise.value(), st.getInt(3), Centimes(st.getDouble(4)), st.getInt64(1), st.getInt(0)});
        }
    }
    // Sorting is needed both for lower_bound and for ProchainLibre's idea of the next candidate.
    std::sort(candidats.begin(), candidats.end());

    // Ensures each candidate is taken by at most one row, and rows are served in line order.
    ProchainLibre libres(candidats.size());
    // Each match takes what the grid shows of its operation, so that no statement runs over every row.
    Statement marque = db.prepare(
        "UPDATE MEMORY.Import SET OperationARapprocher = 1, CodeOperation = :CodeOperation, "
        "DateOperation = (SELECT O.DateOperation FROM main.Operations O WHERE O.CodeOperation = "
        ":CodeOperation), "
        "PaiementOperation = (SELECT substr(O.ModePaiement, 1, 30) FROM main.Operations O WHERE "
        "O.CodeOperation = :CodeOperation), "
        "TiersOperation = (SELECT substr(O.LibelleTiers, 1, 30) FROM main.Operations O WHERE "
        "O.CodeOperation = :CodeOperation), "
        "DebitOperation = (SELECT CASE WHEN O.SensOperation = :Debit THEN O.MontantDeviseOperation END "
        "FROM main.Operations O WHERE O.CodeOperation = :CodeOperation), "
        "CreditOperation = (SELECT CASE WHEN O.SensOperation = :Debit THEN NULL ELSE "
        "O.MontantDeviseOperation END FROM main.Operations O WHERE O.CodeOperation = :CodeOperation), "
        "CommentairesOperation = (SELECT O.Commentaires FROM main.Operations O WHERE O.CodeOperation = "
        ":CodeOperation) "
        "WHERE NumeroLigne = :NumeroLigne");
    Statement retient =
        db.prepare("INSERT OR IGNORE INTO MEMORY.Rapprochements (CodeOperation) VALUES (:CodeOperation)");
    const int nombre = int(lignes.size());
    for (int n = 0; n < nombre; ++n) {
        const Ligne& ligne = lignes[std::size_t(n)];
        Candidat debut = ligne.cherche;
        debut.jour -= tolerance;
        // The minimum code puts the search key before every candidate with the same currency,
        // direction, cents and day, so lower_bound lands on the first of them.
        debut.code = std::numeric_limits<int>::min();
        const auto it = std::lower_bound(candidats.begin(), candidats.end(), debut);
        // Skips candidates already taken. For example, with tolerance 2, a row on day 100 and
        // three same-key candidates on days 97, 99 and 101: the search starts at day 98, the first
        // row takes 99, an identical second row takes 101, and a third finds nothing within day
        // 102.
        const std::size_t i = libres.trouve(std::size_t(it - candidats.begin()));
        if (i < candidats.size()) {
            const Candidat& c = candidats[i];
            // The free candidate found may belong to another key or lie after day plus tolerance;
            // then the row stays unmatched.
            if (c.devise == debut.devise && c.sens == debut.sens && c.centimes == debut.centimes &&
                c.jour <= ligne.cherche.jour + tolerance) {
                libres.prend(i);
                marque.bind(":CodeOperation", c.code)
                    .bind(":Debit", SENS_DEBIT)
                    .bind(":NumeroLigne", ligne.numero)
                    .exec();
                // INSERT OR IGNORE keeps each operation code recorded only once.
                retient.bind(":CodeOperation", c.code).exec();
                ++resultat.nombreRapprochees;
            }
        }
        if (!Poursuit(progression, n + 1, nombre))
            return annulation;
    }
    transaction.commit();
    return resultat;
}

// --- ImportFichier --------------------------------------------------------------------------------

ImportFichier::ImportFichier(TdmDossier& dossier) : m_dossier(dossier), m_tables(dossier.db()) {}

ResultatLecture ImportFichier::LitReleves(const QString& chemin, QList<ReleveOFX>* releves) {
    ResultatLecture resultat;
    // Cleared before reading, so a failed read never leaves an earlier file counted as read.
    m_ofxLu = false;
    m_ofx.setFileName(chemin);
    try {
        m_ofx.Read();
    } catch (const OFXError& erreur) {
        resultat.refus = Refus{MessageOFXIlisible(erreur)};
        return resultat;
    }
    m_ofxLu = true;
    if (releves)
        *releves = ListeRelevesOFX(m_ofx);
    // nombreLignes counts the transactions of every account in the file, not just one.
    for (int i = 0; i < m_ofx.AccountCount(); ++i)
        resultat.nombreLignes += m_ofx.Accounts(i)->TransactionCount();
    return resultat;
}

Verdict<ChampImport> ImportFichier::ControleParametres(const ParametresImportFichier& p) {
    const bool ofx = p.type == TypeFichierImport::OFX;
    if (p.chemin.isEmpty() || !QFileInfo(p.chemin).isFile())
        return Verdict<ChampImport>::rejet(
            ChampImport::Fichier,
            Message(TitreImport(), QStringLiteral("Sélectionnez un nom de fichier à importer"),
                    QStringLiteral("Sélectionnez le fichier QIF ou OFX à importer en cliquant sur le bouton "
                                   "'Parcourir'.")));
    // For OFX, the file must have been read and the chosen account index must exist in it.
    if (ofx && (!m_ofxLu || !m_ofx.Accounts(p.indexReleve)))
        return Verdict<ChampImport>::rejet(
            ChampImport::CompteSource,
            Message(TitreImport(),
                    QStringLiteral("Sélectionner le compte du fichier dont il faut importer les opérations"),
                    QStringLiteral("Un fichier OFX peut contenir les transactions de plusieurs comptes. "
                                   "Sélectionner le compte source du fichier OFX à importer.")));
    if (p.codeCompte <= 0 || !m_dossier.dmComptes().RechercheCompte(p.codeCompte))
        return Verdict<ChampImport>::rejet(ChampImport::CompteDestination, MessageCompteDestination());
    if (!ofx && (p.codeDevise.isEmpty() || !m_dossier.dmDevises().RechercheDevise(p.codeDevise)))
        return Verdict<ChampImport>::rejet(
            ChampImport::Devise,
            Message(TitreImport(),
                    QStringLiteral("Choisissez la devise à utiliser pour l'importation des opérations"),
                    QStringLiteral(
                        "Sélectionnez la devise à utiliser pour importer les opérations du fichier QIF.")));
    // A missing thousands separator counts as a blank, so a blank decimal separator is refused
    // even when no thousands separator is given.
    const QChar milliers = p.separateurMilliers.isNull() ? QChar(u' ') : p.separateurMilliers;
    if (!ofx && p.separateurDecimal == milliers)
        return Verdict<ChampImport>::rejet(
            ChampImport::Separateurs,
            Message(TitreImport(), QStringLiteral("Séparateurs décimal et des milliers incohérents"),
                    QStringLiteral(
                        "Le séparateur décimal et le séparateur des milliers doivent être différents afin "
                        "de permettre une lecture correcte des montants du fichier à importer.")));
    if (!ofx && p.formatDate.trimmed().isEmpty())
        return Verdict<ChampImport>::rejet(
            ChampImport::FormatDate,
            Message(TitreImport(), QStringLiteral("Le format de date saisi est invalide"),
                    QStringLiteral(
                        "Saisissez un format de date valide correspondant aux dates utilisées dans le "
                        "fichier. Vous pouvez vous aider de l'aperçu du fichier à importer dans la partie "
                        "inférieure de l'écran.")));
    return Verdict<ChampImport>::accord();
}

ResultatLecture ImportFichier::LitLignes(const ParametresImportFichier& p,
                                         const ProgressionImport& progression) {
    if (p.type == TypeFichierImport::OFX) {
        // Without a read file or a valid account, the refusal is the first one ControleParametres
        // gives for these parameters. value_or covers the case where that check finds nothing to
        // refuse.
        const TOFXAccount* releve = m_ofxLu ? m_ofx.Accounts(p.indexReleve) : nullptr;
        if (!releve) {
            m_tables.Supprime();
            ResultatLecture resultat;
            resultat.refus = Refus{ControleParametres(p).refus.value_or(ContenuMessage{})};
            return resultat;
        }
        return RemplitLignesOFX(m_tables, *releve, p.codeDevise, progression);
    }
    ParametresImportQIF qif;
    qif.formatDate = p.formatDate;
    qif.separateurDecimal = p.separateurDecimal;
    qif.separateurMilliers = p.separateurMilliers;
    qif.codeDevise = p.codeDevise;
    qif.importerCategories = p.importerCategories;
    qif.controleStrict = p.controleStrict;
    qif.inverserTiersPaiement = p.inverserTiersPaiement;
    ProgressionImportQIF suivi;
    if (progression)
        suivi = [&progression](qint64 position, qint64 taille) {
            // Progress is scaled to thousandths of the file size: 250 bytes read of 1000 reports
            // 250 of 1000, and an empty file reports 0.
            return progression(taille > 0 ? int(position * 1000 / taille) : 0, 1000);
        };
    const ResultatImportQIF lu = LitFichierQIF(m_dossier, m_tables, p.chemin, qif, suivi);
    ResultatLecture resultat;
    resultat.refus = lu.refus;
    resultat.annule = lu.annule;
    resultat.nombreLignes = lu.nombreLignes;
    resultat.nombreVentilationsEquilibrees = lu.nombreVentilationsEquilibrees;
    return resultat;
}

ResultatRapprochement ImportFichier::PrepareLignes(const ParametresImportFichier& p,
                                                   const ProgressionImport& progression) {
    // One transaction, so that a cancelled matching leaves the ticks as they were too.
    Transaction transaction(m_tables.db());
    // The earlier ticks are reset in every mode. Only Rapprocher mode then matches, and any other
    // mode just commits the reset.
    m_tables.ReinitialiseRapprochements();
    ResultatRapprochement resultat;
    if (p.mode == ModeImport::Rapprocher)
        resultat = RapprocheLignes(m_tables, p.codeCompte, p.toleranceJours, progression);
    if (!resultat.annule)
        transaction.commit();
    return resultat;
}

ResultatImport ImportFichier::Importe(const ParametresImportFichier& p,
                                      const ProgressionImport& progression) {
    ResultatImport resultat;
    ResultatImport annulation;
    annulation.annule = true;
    // Missing or empty tables mean there is nothing to import: the result has no refusal and no
    // counts.
    const int total = m_tables.existent() ? m_tables.NombreLignes() : 0;
    if (total == 0)
        return resultat;
    const std::optional<Compte> compte = m_dossier.dmComptes().RechercheCompte(p.codeCompte);
    if (!compte) {
        resultat.refus = Refus{MessageCompteDestination()};
        return resultat;
    }
    Database& db = m_dossier.db();
    // While the rows are read nothing is written yet, but the window still repaints.
    const auto attente = [&] { return Poursuit(progression, 0, total); };
    const std::optional<std::vector<LigneImport>> lues = m_tables.LitLignes(attente);
    if (!lues)
        return annulation;
    const std::vector<LigneImport>& lignes = *lues;

    // Refusals come before anything is written.
    QStringList devisesVerifiees;
    for (const LigneImport& ligne : lignes) {
        // Skips rows not to import, as well as matched rows, which are only ticked and need
        // neither a date nor a currency.
        if (!ligne.operationAImporter || (ligne.operationARapprocher && ligne.codeOperation > 0))
            continue;
        if (!ligne.date.date().isValid()) {
            resultat.refus = Refus{MessageOperationSansDate(ligne.numeroLigne, ligne.montant, ligne.tiers)};
            return resultat;
        }
        // Each currency is checked once, in this order: missing code, code unknown to the dossier,
        // then no known conversion into the account's currency.
        if (devisesVerifiees.contains(ligne.codeDevise))
            continue;
        if (ligne.codeDevise.isEmpty())
            resultat.refus = Refus{MessageDeviseAbsente()};
        else if (!m_dossier.dmDevises().RechercheDevise(ligne.codeDevise))
            resultat.refus = Refus{MessageDeviseInconnue(ligne.codeDevise)};
        else if (!ConversionConnue(db, ligne.codeDevise, compte->codeDevise))
            resultat.refus =
                Refus{MessageDeviseIncompatible(ligne.codeDevise, compte->libelleCompte, compte->codeDevise)};
        if (resultat.refus)
            return resultat;
        devisesVerifiees.append(ligne.codeDevise);
    }

    std::optional<std::vector<LigneImportVentilation>> lignesVentilees = m_tables.LitVentilations(attente);
    if (!lignesVentilees)
        return annulation;
    // Split lines are grouped under their split code so each operation finds its own in one
    // lookup.
    std::map<int, std::vector<LigneImportVentilation>> ventilations;
    for (LigneImportVentilation& ligne : *lignesVentilees)
        ventilations[ligne.codeVentilation].push_back(std::move(ligne));

    Transaction transaction(db);
    // The state of every matched operation still in the account, in one query.
    QHash<int, std::optional<int>> etats;
    {
        Statement st = db.prepare(
            "SELECT CodeOperation, EtatOperation FROM main.Operations WHERE CodeCompte = :CodeCompte AND "
            "CodeOperation IN (SELECT CodeOperation FROM MEMORY.Import WHERE OperationAImporter = 1 AND "
            "OperationARapprocher <> 0 AND CodeOperation > 0)");
        st.bind(":CodeCompte", compte->codeCompte);
        while (st.next()) {
            etats.insert(st.getInt(0), st.getOptionalInt(1));
            if (!attente())
                return annulation;
        }
    }
    // Counts taken before and after give the number of payees and categories the import created.
    const qint64 tiersAvant = db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers"));
    const qint64 categoriesAvant = db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories"));

    TdmOperations& operations = m_dossier.dmOperations();
    TdmCategories& categories = m_dossier.dmCategories();
    TdmTiers& tiers = m_dossier.dmTiers();
    QHash<std::pair<QString, int>, int> cheminsConnus;
    // In matching mode, every operation created is also ticked.
    const bool pointee = p.mode == ModeImport::Rapprocher || p.pointer;
    const int nombre = int(lignes.size());
    for (int n = 0; n < nombre; ++n) {
        const LigneImport& ligne = lignes[std::size_t(n)];
        // Cancel is checked before each row, and the progress reported is the number of rows
        // already handled.
        if (!Poursuit(progression, n, nombre))
            return annulation;
        if (!ligne.operationAImporter)
            continue;
        if (ligne.operationARapprocher && ligne.codeOperation > 0) {
            const auto etat = etats.constFind(ligne.codeOperation);
            if (etat == etats.constEnd())
                ++resultat.nombreIntrouvables;
            else if (etat.value() == ETAT_POINTEE)
                ++resultat.nombreDejaPointees;
            else if (etat.value()) {
                operations.PointeOperation(ligne.codeOperation);
                ++resultat.nombrePointees;
            }
            continue;
        }

        SaisieOperation saisie;
        // A payee is looked up or created only for a non-blank label, and p.importerTiers is
        // passed on to that lookup.
        if (!ligne.tiers.trimmed().isEmpty())
            saisie.codeTiers = tiers.CodeTiersParLibelleOuCree(ligne.tiers, p.importerTiers);
        saisie.mode = ModeSaisie::Nouveau;
        saisie.codeCompte = compte->codeCompte;
        saisie.dateOperation = ligne.date.date();
        saisie.dateDebit = saisie.dateOperation;
        saisie.libelleTiers = ligne.tiers;
        saisie.modePaiement = ligne.paiement;
        saisie.numeroCheque = QStringLiteral("");
        saisie.codeDevise = ligne.codeDevise;
        if (ligne.sens == LigneImport::SensDebit)
            saisie.debit = ligne.montant;
        else
            saisie.credit = ligne.montant;
        saisie.pointee = pointee || ligne.pointee;
        saisie.commentaires = ligne.commentaires;
        saisie.remplacerBalises = false;
        const auto lignesVentilation = ventilations.find(ligne.codeVentilation);
        if (ligne.codeVentilation > 0 && lignesVentilation != ventilations.end()) {
            for (const LigneImportVentilation& v : lignesVentilation->second) {
                // The sign picks the category type: a non-negative amount is income and a credit,
                // while a negative amount is an expense, written as a positive debit.
                const int type = v.montant >= 0 ? CATEGORIE_RECETTE : CATEGORIE_DEPENSE;
                // The cache key is the trimmed, upper-cased label with its type. Labels that
                // differ only in case or outer blanks reuse the first code created, while one
                // label used for both types gives two codes.
                const std::pair<QString, int> cle(v.libelleCategorie.trimmed().toUpper(), type);
                auto code = cheminsConnus.constFind(cle);
                if (code == cheminsConnus.constEnd())
                    code =
                        cheminsConnus.insert(cle, categories.CreeCategorieChemin(v.libelleCategorie, type));
                SaisieLigneVentilation saisieLigne;
                saisieLigne.codeCategorie = code.value();
                if (v.montant < 0)
                    saisieLigne.debit = std::fabs(v.montant);
                else
                    saisieLigne.credit = v.montant;
                saisieLigne.libelle = v.commentaires;
                saisie.ventilation.append(saisieLigne);
            }
        }
        const Verdict<ChampOperation> verdict = operations.EnregistreOperation(saisie);
        // A refused operation clears the counts and returns before the commit, so no operation of
        // this import is kept.
        if (!verdict.accepte()) {
            resultat = ResultatImport();
            resultat.refus = Refus{*verdict.refus};
            return resultat;
        }
        ++resultat.nombreCreees;
    }
    // These counts include payees and categories created by any operation of the import, not just
    // those of split lines.
    resultat.nombreTiersCrees = int(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers")) - tiersAvant);
    resultat.nombreCategoriesCreees =
        int(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories")) - categoriesAvant);
    // Past this point the import can no longer be cancelled, but the window still repaints while the
    // commit writes and syncs the journal.
    if (progression) {
        // The same callback is given to commit and then called once more to report completion.
        transaction.commit([&] { progression(nombre, nombre); });
        progression(nombre, nombre);
    } else {
        transaction.commit();
    }
    return resultat;
}
