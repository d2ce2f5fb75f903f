/*
 * Formats amounts with a number mask and manages currencies and their exchange rates against the
 * euro pivot. Rates are stored per date in both directions (currency→pivot and pivot→currency).
 * Conversion looks up the rate in force at a date; a pair with neither currency being the euro is
 * crossed through it. TdmDevises keeps an in-memory copy of every dated rate. Each write discards
 * that copy and marks it uncertain, and it is reloaded only once no transaction is open; until
 * then, look-ups query the table directly. Saves and deletions first run a Controle… check
 * returning a Verdict that names the field to focus.
 */
#include "lists/LibDevises.h"

#include "app/Global.h"
#include "app/Horloge.h"
#include "app/Refus.h"
#include "store/Database.h"
#include "store/TableDossier.h"

#include <algorithm>
#include <cmath>

namespace {

// The titles and footers are shared by the checks, so every refusal in one dialog shows the same
// heading and footer.
const QString kTitreSaisieDevise = QStringLiteral("Saisie d'une devise");
const QString kTitreSupprimerDevise = QStringLiteral("Supprimer une devise");
const QString kPiedCode =
    QStringLiteral("Le code d'une devise ne peut plus être modifié une fois la saisie validée");
const QString kPiedLibelle = QStringLiteral("Vous pourrez modifier le libellé par la suite");

// Rows without a date or a rate take part in no conversion.
const char* const kTauxAuPlusTard =
    "SELECT TauxChange FROM Change WHERE CodeDevise1 = :De AND CodeDevise2 = :Vers "
    "AND DateTaux <= :Date AND TauxChange IS NOT NULL "
    "ORDER BY DateTaux DESC LIMIT 1";
// The fallback when no rate is dated on or before the requested date: the most recent usable rate,
// whatever its date.
const char* const kDernierTaux =
    "SELECT TauxChange FROM Change WHERE CodeDevise1 = :De AND CodeDevise2 = :Vers "
    "AND DateTaux IS NOT NULL AND TauxChange IS NOT NULL "
    "ORDER BY DateTaux DESC LIMIT 1";

// The column indices follow kColonnesDevise. ZoneEuro counts as true only when it is 1.
Devise litDevise(const Statement& st) {
    Devise d;
    d.codeDevise = st.getText(0);
    d.libelleDevise = st.getText(1);
    d.zoneEuro = st.getInt(2) == 1;
    d.symboleDevise = st.getText(3);
    d.positionSymbole = st.getInt(4);
    d.nombreDecimales = st.getInt(5);
    return d;
}

// The trailing space lets callers append "WHERE …" or "ORDER BY …" directly.
const char* const kColonnesDevise = "SELECT CodeDevise, LibelleDevise, ZoneEuro, SymboleDevise, "
                                    "PositionSymbole, NombreDecimales FROM Devises ";

// Groups the digits of a whole number by three from the right.
QString groupeMilliers(const QString& chiffres) {
    QString resultat;
    const qsizetype n = chiffres.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each position whose count of remaining digits is a multiple of
        // three. For "1234567" (n = 7), separators land before i = 1 and i = 4, giving 1,234,567
        // with the locale separator.
        if (i > 0 && (n - i) % 3 == 0)
            resultat += SEPARATEUR_MILLIERS;
        resultat += chiffres[i];
    }
    return resultat;
}

bool estSymboleNombre(QChar c) {
    // These four characters form the numeric part of a mask. Anything else before or after them is
    // copied as literal text.
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

} // namespace

QString FormateMontant(double montant, const QString& masque) {
    // Infinite or NaN amounts give empty text rather than a garbled number.
    if (!std::isfinite(montant))
        return {};
    // debut is the first numeric symbol and fin is the end of that run. For "#,##0.00 €", the
    // prefix is empty, the number part is "#,##0.00" and the suffix is " €".
    qsizetype debut = 0;
    while (debut < masque.size() && !estSymboleNombre(masque[debut]))
        ++debut;
    qsizetype fin = debut;
    while (fin < masque.size() && estSymboleNombre(masque[fin]))
        ++fin;
    const QString nombre = masque.mid(debut, fin - debut);
    const qsizetype point = nombre.indexOf(u'.');
    const QString partieEntiere = point < 0 ? nombre : nombre.left(point);
    const QString partieDecimale = point < 0 ? QString() : nombre.mid(point + 1);

    // Beyond 22 decimals a double carries nothing more worth showing.
    const int decimales =
        int(std::min<qsizetype>(partieDecimale.count(u'0') + partieDecimale.count(u'#'), 22));
    // In the decimal part, '0' marks a required digit and '#' an optional one. "0.0#" gives 2
    // decimals, of which 1 is required.
    const int decimalesRequises = int(std::min<qsizetype>(partieDecimale.count(u'0'), decimales));
    // Only '0' in the integer part forces digits. "#,##0" asks for at least one digit, "#.00" asks
    // for none.
    const int chiffresEntiers = int(partieEntiere.count(u'0'));

    const double arrondi = ArrondiDecimales(decimales, std::fabs(montant));
    const QString texte = QString::number(arrondi, 'f', decimales);
    const qsizetype virgule = texte.indexOf(u'.');
    QString entier = virgule < 0 ? texte : texte.left(virgule);
    QString fraction = virgule < 0 ? QString() : texte.mid(virgule + 1);
    // Optional trailing zeros are dropped. With mask "0.##", 2.50 becomes "2" plus the decimal
    // separator plus "5", and 2.00 becomes "2".
    while (fraction.size() > decimalesRequises && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With no required integer digit, a zero integer part disappears: mask "#.00" turns 0.5 into
    // the decimal separator followed by "50".
    if (entier == QLatin1String("0") && chiffresEntiers == 0)
        entier.clear();
    if (entier.size() < chiffresEntiers)
        entier = QString(chiffresEntiers - entier.size(), u'0') + entier;
    // Grouping applies only when the integer part of the mask contains a comma. The comma is a
    // marker only; the output uses SEPARATEUR_MILLIERS.
    if (partieEntiere.contains(u','))
        entier = groupeMilliers(entier);

    QString resultat = masque.left(debut) + entier;
    if (!fraction.isEmpty())
        resultat += SEPARATEUR_DECIMAL + fraction;
    resultat += masque.mid(fin);
    // The sign is taken from the original amount but shown only when the rounded value is not
    // zero, so a tiny negative amount that rounds to zero prints unsigned. The minus goes in front
    // of any literal prefix.
    if (montant < 0 && arrondi != 0.0)
        resultat.prepend(u'-');
    return resultat;
}

double TauxInverse(double taux) {
    // A zero rate has no inverse and stays 0, so the caller's "empty" value survives instead of
    // dividing by zero.
    return taux == 0.0 ? 0.0 : 1.0 / taux;
}

double CompleteTauxInverse(double champ, double autre) {
    // Fills an empty field from the other one. For example, (0, 4) gives 0.25, while (1.1, 4)
    // keeps 1.1 because that field is already set.
    return champ == 0.0 && autre != 0.0 ? TauxInverse(autre) : champ;
}

int LigneTauxReference(const QList<TauxDevise>& historique, const QDate& reference) {
    if (historique.isEmpty())
        return -1;
    // Scanning from the end returns the last row dated on or before reference; in a list that
    // ascends by date, this is the rate in force. When every row is later than reference, the
    // first row (index 0) is returned. An empty list gives −1.
    for (qsizetype i = historique.size() - 1; i >= 0; --i)
        if (historique[i].date <= reference)
            return int(i);
    return 0;
}

TdmDevises::TdmDevises(Database& db, const Horloge& horloge, TTableDossier& tDossier)
    : m_db(db), m_horloge(horloge), m_tDossier(tDossier) {}

// --- Rates ---

const std::map<TdmDevises::Paire, TdmDevises::Historique>* TdmDevises::tauxEnMemoire() {
    // After a write, the cache is not reloaded while a transaction is open, so rows that are still
    // uncommitted are not copied into it. Returning nullptr sends tauxPaire to the SQL queries
    // instead.
    if (m_tauxIncertains) {
        if (m_db.inTransaction())
            return nullptr;
        m_tauxIncertains = false;
        m_tauxCharges = false;
    }
    if (!m_tauxCharges) {
        m_taux.clear();
        Statement st = m_db.prepare("SELECT CodeDevise1, CodeDevise2, DateTaux, TauxChange FROM Change "
                                    "WHERE DateTaux IS NOT NULL AND TauxChange IS NOT NULL "
                                    "ORDER BY CodeDevise1, CodeDevise2, DateTaux");
        // The ORDER BY leaves each pair's vector ascending by date, which the upper_bound in
        // tauxPaire relies on.
        while (st.next())
            m_taux[{st.getText(0), st.getText(1)}].emplace_back(st.getDate(2), st.getDouble(3));
        m_tauxCharges = true;
    }
    return &m_taux;
}

void TdmDevises::oublieTaux() {
    // Clears the rates and marks them uncertain. The next tauxEnMemoire call reloads them only
    // when no transaction is open.
    m_taux.clear();
    m_tauxCharges = false;
    m_tauxIncertains = true;
}

double TdmDevises::tauxPaire(const QString& de, const QString& vers, const QDate& date) {
    if (const auto* taux = tauxEnMemoire()) {
        const auto it = taux->find({de, vers});
        // An unknown pair converts at 1.0, leaving amounts unchanged.
        if (it == taux->end() || it->second.empty())
            return 1.0;
        const Historique& h = it->second;
        if (!date.isValid())
            return h.back().second;
        // upper_bound finds the first entry dated after the requested date, and the entry just
        // before it is the rate in force. With entries for 1 Jan 2020 (1.1) and 1 Jan 2021 (1.2),
        // a date of 30 Jun 2020 gives 1.1. A date before 2020 hits begin() and gets the latest
        // rate, 1.2, just as kDernierTaux does in the SQL path.
        const auto apres =
            std::upper_bound(h.begin(), h.end(), date,
                             [](const QDate& d, const std::pair<QDate, double>& e) { return d < e.first; });
        return apres == h.begin() ? h.back().second : std::prev(apres)->second;
    }
    {
        // This path is used while the cache is unavailable and follows the same rules: the latest
        // rate on or before the date, then the latest rate overall, then 1.0.
        Statement st = m_db.prepare(kTauxAuPlusTard);
        st.bind(":De", de).bind(":Vers", vers).bind(":Date", date);
        if (st.next())
            return st.getDouble(0);
    }
    Statement st = m_db.prepare(kDernierTaux);
    st.bind(":De", de).bind(":Vers", vers);
    return st.next() ? st.getDouble(0) : 1.0;
}

double TdmDevises::TauxChange(const QString& de, const QString& vers, const QDate& date) {
    if (de == vers)
        return 1.0;
    const QString euro = TTableDossier::DonneDeviseEuro();
    // Neither side is the euro, so the rate is crossed through it: for USD to GBP, the code
    // multiplies the USD→EUR rate by the EUR→GBP rate, each taken at the same date.
    if (de != euro && vers != euro)
        return tauxPaire(de, euro, date) * tauxPaire(euro, vers, date);
    return tauxPaire(de, vers, date);
}

double TdmDevises::ConvertitMontant(const QString& de, const QString& vers, const QDate& date,
                                    double montant) {
    return montant * TauxChange(de, vers, date);
}

Verdict<ChampTaux> TdmDevises::FixeTauxChange(const QString& devise, const QString& pivot,
                                              double tauxPivotDevise, double tauxDevisePivot,
                                              const QDate& date) {
    // An invalid date is refused before the cache is touched or a transaction opened.
    if (!date.isValid())
        return Verdict<ChampTaux>::rejet(ChampTaux::Aucun,
                                         {QStringLiteral("Saisie du taux de change"),
                                          QStringLiteral("La date du taux de change n'est pas valide"),
                                          QStringLiteral("Saisissez la date à partir de laquelle ce taux de "
                                                         "change s'applique."),
                                          {},
                                          IconePied::Aucune,
                                          {}});
    // The cache is dropped before the transaction opens. Look-ups made before the commit therefore
    // read the table rather than stale memory.
    oublieTaux();
    Transaction transaction(m_db);
    Statement supprime =
        m_db.prepare("DELETE FROM Change WHERE CodeDevise1 = :Devise1 AND CodeDevise2 = :Devise2 "
                     "AND DateTaux = :DateTaux");
    // Rows for this date in either direction are removed first, so saving the same date again
    // replaces both rates instead of adding rows. One prepared statement is reused by rebinding.
    supprime.bind(":Devise1", devise).bind(":Devise2", pivot).bind(":DateTaux", date).exec();
    supprime.bind(":Devise1", pivot).bind(":Devise2", devise).bind(":DateTaux", date).exec();
    Statement insere = m_db.prepare("INSERT INTO Change (CodeDevise1, CodeDevise2, DateTaux, TauxChange) "
                                    "VALUES (:Devise1, :Devise2, :DateTaux, :TauxChange)");
    // tauxPivotDevise is stored under pivot→currency and tauxDevisePivot under currency→pivot.
    insere.bind(":Devise1", pivot).bind(":Devise2", devise).bind(":DateTaux", date);
    insere.bind(":TauxChange", tauxPivotDevise).exec();
    insere.bind(":Devise1", devise).bind(":Devise2", pivot).bind(":DateTaux", date);
    insere.bind(":TauxChange", tauxDevisePivot).exec();
    transaction.commit();
    return Verdict<ChampTaux>::accord();
}

int TdmDevises::SupprimeTauxChange(const QString& devise, const QString& pivot, const QDate& date) {
    oublieTaux();
    Transaction transaction(m_db);
    // Deletes both directions for the date and returns the number of rows removed across both of
    // them.
    const int supprimes = m_db.prepare("DELETE FROM Change WHERE DateTaux = :DateTaux AND ((CodeDevise1 = "
                                       ":Devise AND CodeDevise2 = :Pivot) "
                                       "OR (CodeDevise1 = :Pivot AND CodeDevise2 = :Devise))")
                              .bind(":DateTaux", date)
                              .bind(":Devise", devise)
                              .bind(":Pivot", pivot)
                              .exec();
    transaction.commit();
    return supprimes;
}

void TdmDevises::SupprimeTousTauxDevise(const QString& code) {
    oublieTaux();
    // Opens no transaction of its own; SupprimeDevise calls it inside its transaction.
    m_db.prepare("DELETE FROM Change WHERE CodeDevise1 = :CodeDevise OR CodeDevise2 = :CodeDevise")
        .bind(":CodeDevise", code)
        .exec();
}

// --- Currencies ---

QString TdmDevises::CodeDeviseParLibelle(const QString& libelle) {
    // The match ignores case on both sides. As with the categories, a label shared by two
    // currencies gives an empty code.
    Statement st =
        m_db.prepare("SELECT CodeDevise FROM Devises WHERE Upper(LibelleDevise) = Upper(:LibelleDevise)");
    st.bind(":LibelleDevise", libelle);
    if (!st.next())
        return {};
    const QString code = st.getText(0);
    return st.next() ? QString() : code;
}

QString TdmDevises::LibelleDeviseParCode(const QString& code) {
    Statement st = m_db.prepare("SELECT LibelleDevise FROM Devises WHERE CodeDevise = :CodeDevise");
    st.bind(":CodeDevise", code);
    return st.next() ? st.getText(0) : QString();
}

std::optional<Devise> TdmDevises::RechercheDevise(const QString& code) {
    Statement st =
        m_db.prepare(QString::fromUtf8(kColonnesDevise) + QStringLiteral("WHERE CodeDevise = :CodeDevise"));
    st.bind(":CodeDevise", code);
    if (!st.next())
        return std::nullopt;
    return litDevise(st);
}

QList<Devise> TdmDevises::ListeDevises() {
    QList<Devise> liste;
    Statement st =
        m_db.prepare(QString::fromUtf8(kColonnesDevise) + QStringLiteral("ORDER BY LibelleDevise"));
    while (st.next())
        liste.append(litDevise(st));
    return liste;
}

bool TdmDevises::DeviseUtilisee(const QString& code) {
    // The dossier's own currency, the euro and the counter-value currency always count as used,
    // before any table is queried.
    if (code == m_tDossier.DonneDeviseDossier() || code == TTableDossier::DonneDeviseEuro() ||
        code == m_tDossier.DonneDeviseContrevaleur())
        return true;
    // Loans and budgets also name a currency: deleting it would leave them without mask or rate.
    static const char* const kUsages[] = {
        "SELECT EXISTS (SELECT 1 FROM Comptes WHERE CodeDevise = :CodeDevise)",
        "SELECT EXISTS (SELECT 1 FROM Operations WHERE CodeDevise = :CodeDevise)",
        "SELECT EXISTS (SELECT 1 FROM Echeances WHERE CodeDevise = :CodeDevise)",
        "SELECT EXISTS (SELECT 1 FROM Emprunts WHERE CodeDevise = :CodeDevise)",
        "SELECT EXISTS (SELECT 1 FROM Budgets WHERE CodeDevise = :CodeDevise)",
    };
    // EXISTS always returns one row holding 0 or 1, hence the getInt test. The loop stops at the
    // first table that reports a use.
    for (const char* sql : kUsages) {
        Statement st = m_db.prepare(sql);
        st.bind(":CodeDevise", code);
        if (st.next() && st.getInt(0) > 0)
            return true;
    }
    return false;
}

QString MasqueMontant() {
    // The default mask, also used when a currency code is not found.
    return QStringLiteral("#,##0.00");
}

QString TdmDevises::FormatMontantDevise(const QString& code, bool avecSymbole) {
    const std::optional<Devise> devise = RechercheDevise(code);
    if (!devise)
        return MasqueMontant();
    // The mask gets one '0' per decimal of the currency. With 0 decimals, the trailing point
    // leaves an empty decimal part, and FormateMontant shows no fraction.
    QString masque = QStringLiteral("#,##0.") + RepeteCaractere(u'0', devise->nombreDecimales);
    if (avecSymbole)
        masque += QLatin1Char(' ') + devise->symboleDevise;
    return masque;
}

QString TdmDevises::MontantDeviseEnTexte(double montant, const QString& code, bool avecSymbole) {
    // For an unknown code, the amount is formatted with MasqueMontant and no symbol.
    return FormateMontant(montant, FormatMontantDevise(code, avecSymbole));
}

Verdict<ChampDevise> TdmDevises::ControleDevise(const Devise& saisie, const QString& libelleInitial,
                                                bool nouvelle) {
    // The code is trimmed and uppercased before any check, and EnregistreDevise repeats the same
    // normalisation, so " usd" and "USD" name the same row.
    const QString code = saisie.codeDevise.trimmed().toUpper();
    if (code.isEmpty())
        return Verdict<ChampDevise>::rejet(
            ChampDevise::CodeDevise,
            {kTitreSaisieDevise,
             QStringLiteral("Saisissez un code unique pour cette devise"),
             QStringLiteral(
                 "Chaque devise est identifiée par un code unique. Utilisez de préférence le code ISO "
                 "international de la devise sur 3 caractères"),
             kPiedCode,
             IconePied::Avertissement,
             {}});
    const QString libelle = saisie.libelleDevise.trimmed();
    if (libelle.isEmpty())
        return Verdict<ChampDevise>::rejet(
            ChampDevise::LibelleDevise,
            {kTitreSaisieDevise,
             QStringLiteral("Saisissez un libellé pour cette devise"),
             QStringLiteral(
                 "Le libellé de la devise doit être unique, court mais suffisamment explicite pour "
                 "faciliter la lecture"),
             kPiedLibelle,
             IconePied::Information,
             {}});
    // Label uniqueness is checked only for a new currency or a changed label. It ignores case and
    // excludes the currency's own code.
    if (nouvelle || libelle != libelleInitial) {
        Statement st = m_db.prepare("SELECT EXISTS (SELECT 1 FROM Devises WHERE Upper(LibelleDevise) = "
                                    "Upper(:LibelleDevise) AND CodeDevise <> :CodeDevise)");
        st.bind(":LibelleDevise", libelle).bind(":CodeDevise", code);
        if (st.next() && st.getInt(0) > 0)
            return Verdict<ChampDevise>::rejet(
                ChampDevise::LibelleDevise,
                {kTitreSaisieDevise,
                 QStringLiteral("Ce libellé de devise a déjà été utilisé"),
                 QStringLiteral(
                     "Le libellé que vous avez saisi a déjà été utilisé pour une autre devise. Les "
                     "libellés de devises doivent être uniques"),
                 kPiedLibelle,
                 IconePied::Information,
                 {}});
    }
    // A duplicate code matters only on creation, because an edit never changes the code.
    if (nouvelle && RechercheDevise(code))
        return Verdict<ChampDevise>::rejet(
            ChampDevise::CodeDevise,
            {kTitreSaisieDevise,
             QStringLiteral("Ce code de devise a déjà été utilisé"),
             QStringLiteral(
                 "Le code que vous avez saisi est déjà celui d'une autre devise. Chaque devise est "
                 "identifiée par un code unique."),
             kPiedCode,
             IconePied::Avertissement,
             {}});
    return Verdict<ChampDevise>::accord();
}

Verdict<ChampDevise> TdmDevises::EnregistreDevise(const Devise& saisie, const QString& libelleInitial,
                                                  bool nouvelle) {
    Verdict<ChampDevise> verdict = ControleDevise(saisie, libelleInitial, nouvelle);
    if (!verdict.accepte())
        return verdict;
    const QString code = saisie.codeDevise.trimmed().toUpper();
    // A record deleted while its dialog was open is reported as gone instead of running an UPDATE
    // that would match nothing.
    if (!nouvelle && !RechercheDevise(code))
        return Verdict<ChampDevise>::rejet(
            ChampDevise::Aucun,
            RefusDisparu(kTitreSaisieDevise, QStringLiteral("Cette devise n'existe plus")));
    // A new currency always gets PositionSymbole 0, and the UPDATE never changes that column.
    Statement st = m_db.prepare(
        nouvelle
            ? "INSERT INTO Devises (CodeDevise, LibelleDevise, ZoneEuro, SymboleDevise, PositionSymbole, "
              "NombreDecimales) VALUES (:CodeDevise, :LibelleDevise, :ZoneEuro, :SymboleDevise, 0, "
              ":NombreDecimales)"
            : "UPDATE Devises SET LibelleDevise = :LibelleDevise, ZoneEuro = :ZoneEuro, SymboleDevise = "
              ":SymboleDevise, NombreDecimales = :NombreDecimales WHERE CodeDevise = :CodeDevise");
    st.bind(":CodeDevise", code)
        .bind(":LibelleDevise", saisie.libelleDevise.trimmed())
        .bind(":ZoneEuro", saisie.zoneEuro ? 1 : 0)
        .bind(":SymboleDevise", saisie.symboleDevise)
        .bind(":NombreDecimales", saisie.nombreDecimales)
        .exec();
    return verdict;
}

Verdict<ChampDevise> TdmDevises::ControleSuppressionDevise(const QString& code) {
    // The answer follows DeviseUtilisee only; SupprimeDevise repeats the test itself.
    if (!DeviseUtilisee(code))
        return Verdict<ChampDevise>::accord();
    return Verdict<ChampDevise>::rejet(
        ChampDevise::Aucun,
        {kTitreSupprimerDevise,
         QStringLiteral("Vous ne pouvez pas supprimer cette devise"),
         QStringLiteral(
             "Cette devise ne peut pas être supprimée car a déjà été utilisée dans des opérations "
             "bancaires, des échéances, des comptes bancaires, comme devise principale ou comme devise "
             "de contrevaleur."),
         {},
         IconePied::Aucune,
         {}});
}

bool TdmDevises::SupprimeDevise(const QString& code) {
    Transaction transaction(m_db);
    // The test is repeated inside the transaction. A currency that is in use or no longer exists
    // returns false without deleting anything.
    if (DeviseUtilisee(code) || !RechercheDevise(code))
        return false;
    // The currency's rates, in both directions, are deleted before the currency itself and inside
    // the same transaction.
    SupprimeTousTauxDevise(code);
    m_db.prepare("DELETE FROM Devises WHERE CodeDevise = :CodeDevise").bind(":CodeDevise", code).exec();
    transaction.commit();
    return true;
}

ContenuMessage TdmDevises::QuestionSuppressionDevise() {
    return {kTitreSupprimerDevise,
            QStringLiteral("Confirmez-vous la suppression de cette devise ?"),
            QStringLiteral("Seules les devises inutilisées peuvent être supprimées"),
            {},
            IconePied::Aucune,
            {}};
}

ContenuMessage TdmDevises::QuestionEnregistrementDevise(bool nouvelle) {
    return {
        kTitreSaisieDevise,
        nouvelle ? QStringLiteral("Voulez-vous enregistrer cette nouvelle devise ?")
                 : QStringLiteral("Voulez-vous enregistrer les modifications apportées à cette devise ?"),
        QStringLiteral("Appuyez sur le bouton 'Annuler' pour annuler votre dernière action et poursuivre la "
                       "saisie de cette devise."),
        {},
        IconePied::Aucune,
        {}};
}

std::pair<QString, QString> TdmDevises::LibellesTaux(const QString& code) {
    const std::optional<Devise> devise = RechercheDevise(code);
    const std::optional<Devise> euro = RechercheDevise(TTableDossier::DonneDeviseEuro());
    const QString symbole = devise ? devise->symboleDevise : QString();
    const QString symboleEuro = euro ? euro->symboleDevise : QString();
    // Gives the two field captions, currency→euro then euro→currency. A missing currency leaves
    // its symbol empty.
    return {QStringLiteral("1 %1 en %2").arg(symbole, symboleEuro),
            QStringLiteral("1 %1 en %2").arg(symboleEuro, symbole)};
}

TauxDevise TdmDevises::TauxApplicable(const QString& code, const QDate& date) {
    const QString euro = TTableDossier::DonneDeviseEuro();
    // Only currency→euro rows count here. The latest one dated on or before the date gives the
    // date and the currency-to-pivot rate, and no such row gives an empty TauxDevise.
    Statement st = m_db.prepare("SELECT DateTaux, TauxChange FROM Change WHERE CodeDevise1 = :CodeDevise "
                                "AND CodeDevise2 = :Euro AND DateTaux <= :Date "
                                "ORDER BY DateTaux DESC LIMIT 1");
    st.bind(":CodeDevise", code).bind(":Euro", euro).bind(":Date", date);
    if (!st.next())
        return {};
    const QDate dateTaux = st.getDate(0);
    const double deviseEnPivot = st.getDouble(1);
    // The reverse rate is fetched at the row's own date through TauxChange, so it follows the same
    // look-up rules as any conversion.
    return {dateTaux, deviseEnPivot, TauxChange(euro, code, dateTaux)};
}

// --- Rate history ---

QList<TauxDevise> TdmDevises::HistoriqueTaux(const QString& code) {
    QList<TauxDevise> historique;
    {
        // Every row where the currency is listed first, whatever the counterpart, is returned in
        // date order per counterpart.
        Statement st = m_db.prepare("SELECT DateTaux, TauxChange FROM Change WHERE CodeDevise1 = :CodeDevise "
                                    "ORDER BY CodeDevise2, DateTaux");
        st.bind(":CodeDevise", code);
        while (st.next())
            historique.append({st.getDate(0), st.getDouble(1), 0.0});
    }
    const QString euro = TTableDossier::DonneDeviseEuro();
    // Each pivot-to-currency rate is computed by TauxChange at that row's date, rather than read
    // from the same row.
    for (TauxDevise& taux : historique)
        taux.pivotEnDevise = TauxChange(euro, code, taux.date);
    return historique;
}

void TdmDevises::CompleteSaisieTaux(SaisieTaux& saisie) {
    // An input without a date defaults to today's date on the injected clock.
    if (!saisie.date.isValid())
        saisie.date = m_horloge.aujourdhui();
    // The order lets either field fill the other. With deviseEnPivot 0 and pivotEnDevise 0.8, the
    // first line sets deviseEnPivot to 1.25 and the second keeps 0.8. If both are 0, both stay 0
    // and are refused below.
    saisie.deviseEnPivot = CompleteTauxInverse(saisie.deviseEnPivot, saisie.pivotEnDevise);
    saisie.pivotEnDevise = CompleteTauxInverse(saisie.pivotEnDevise, saisie.deviseEnPivot);
}

Verdict<ChampTaux> TdmDevises::EnregistreTaux(const QString& code, SaisieTaux& saisie) {
    CompleteSaisieTaux(saisie);
    const ContenuMessage manquant{
        QStringLiteral("Saisie du taux de change"),
        QStringLiteral("Le taux de change de la devise doit être renseigné"),
        QStringLiteral("Saisissez un taux de change entre les deux devises pour la date considérée. Trevalis "
                       "utilisera ce taux, en fonction de sa date de début d'application, pour convertir les "
                       "montants d'une devise à l'autre."),
        {},
        IconePied::Aucune,
        {}};
    // A negative or overflowing rate would turn every converted amount into nonsense.
    const auto valide = [](double taux) { return std::isfinite(taux) && taux > 0.0; };
    // Each rate must be finite and positive, and the check returns the first bad field for focus.
    if (!valide(saisie.deviseEnPivot))
        return Verdict<ChampTaux>::rejet(ChampTaux::DeviseEnPivot, manquant);
    if (!valide(saisie.pivotEnDevise))
        return Verdict<ChampTaux>::rejet(ChampTaux::PivotEnDevise, manquant);
    // The completed input is saved against the euro pivot, with pivotEnDevise as the
    // pivot→currency rate.
    return FixeTauxChange(code, TTableDossier::DonneDeviseEuro(), saisie.pivotEnDevise, saisie.deviseEnPivot,
                          saisie.date);
}

int TdmDevises::nombreTaux(const QString& code) {
    // Counts only the rows where the currency is listed first, meaning the currency→counterpart
    // direction.
    Statement st = m_db.prepare("SELECT COUNT(*) FROM Change WHERE CodeDevise1 = :CodeDevise");
    st.bind(":CodeDevise", code);
    return st.next() ? st.getInt(0) : 0;
}

Verdict<ChampTaux> TdmDevises::ControleSuppressionTaux(const QString& code) {
    // Deletion is allowed only while at least two rates remain, so the last one can never go.
    if (nombreTaux(code) > 1)
        return Verdict<ChampTaux>::accord();
    return Verdict<ChampTaux>::rejet(
        ChampTaux::Aucun,
        {QStringLiteral("Suppression d'un taux de change"),
         QStringLiteral("Ce taux de change ne peut pas être supprimé"),
         QStringLiteral(
             "Au minimum, un taux de change doit être obligatoirement renseigné pour chaque devise. La "
             "suppression n'est pas possible quand il ne reste qu'un seul taux de change dans "
             "l'historique des taux d'une devise donnée."),
         {},
         IconePied::Aucune,
         {}});
}

bool TdmDevises::SupprimeTaux(const QString& code, const QDate& date) {
    Transaction transaction(m_db);
    // The count is repeated inside the transaction, and the result is true only when at least one
    // row was actually deleted.
    if (nombreTaux(code) <= 1)
        return false;
    const bool supprime = SupprimeTauxChange(code, TTableDossier::DonneDeviseEuro(), date) > 0;
    transaction.commit();
    return supprime;
}

ContenuMessage TdmDevises::QuestionSuppressionTaux() {
    // A static text only; confirming the deletion does not change any operation already recorded.
    return {
        QStringLiteral("Supprimer un taux de change"),
        QStringLiteral("Confirmez-vous la suppression de ce taux de change ?"),
        QStringLiteral("Les opérations passées avec ce taux ne seront pas modifiées automatiquement. Si vous "
                       "souhaitez mettre à jour les opérations en conséquence, utilisez la fonction "
                       "d'actualisation des opérations bancaires du menu général."),
        {},
        IconePied::Aucune,
        {}};
}
