/*
 * Provides the calendar helpers declared in Dates.h: translated French month and day names, date
 * shifting, the columns of evolution reports, and tag substitution in comment templates. Names
 * come from fixed tables and are translated only when asked for, through traduit. decaleMois
 * relies on floor division to move across years, and both DecaleDate and PeriodeColonne use it.
 * RemplaceBalises cuts the template into "<...>" pieces and hands each to remplaceBalise, which
 * checks the payee tags, then looks the piece up in the date-tag table and formats the matching
 * field through valeurBalise.
 */
#include "app/Dates.h"

#include <QCoreApplication>
#include <QHash>
#include <array>

namespace {

// Entries are indexed by month minus one. QT_TRANSLATE_NOOP only marks them for extraction, and
// traduit translates them at lookup.
const std::array<const char*, 12> NOMS_MOIS = {
    QT_TRANSLATE_NOOP("Dates", "Janvier"),   QT_TRANSLATE_NOOP("Dates", "Février"),
    QT_TRANSLATE_NOOP("Dates", "Mars"),      QT_TRANSLATE_NOOP("Dates", "Avril"),
    QT_TRANSLATE_NOOP("Dates", "Mai"),       QT_TRANSLATE_NOOP("Dates", "Juin"),
    QT_TRANSLATE_NOOP("Dates", "Juillet"),   QT_TRANSLATE_NOOP("Dates", "Août"),
    QT_TRANSLATE_NOOP("Dates", "Septembre"), QT_TRANSLATE_NOOP("Dates", "Octobre"),
    QT_TRANSLATE_NOOP("Dates", "Novembre"),  QT_TRANSLATE_NOOP("Dates", "Décembre"),
};

// Same indexing as NOMS_MOIS. Short months such as "Mars" or "Août" keep their full form.
const std::array<const char*, 12> NOMS_MOIS_COURTS = {
    QT_TRANSLATE_NOOP("Dates", "Janv"), QT_TRANSLATE_NOOP("Dates", "Fév"),
    QT_TRANSLATE_NOOP("Dates", "Mars"), QT_TRANSLATE_NOOP("Dates", "Avril"),
    QT_TRANSLATE_NOOP("Dates", "Mai"),  QT_TRANSLATE_NOOP("Dates", "Juin"),
    QT_TRANSLATE_NOOP("Dates", "Juil"), QT_TRANSLATE_NOOP("Dates", "Août"),
    QT_TRANSLATE_NOOP("Dates", "Sept"), QT_TRANSLATE_NOOP("Dates", "Oct"),
    QT_TRANSLATE_NOOP("Dates", "Nov"),  QT_TRANSLATE_NOOP("Dates", "Déc"),
};

// Indexed by Qt's day of week modulo 7, so Sunday (7) comes first.
const std::array<const char*, 7> NOMS_JOURS = {
    QT_TRANSLATE_NOOP("Dates", "Dimanche"), QT_TRANSLATE_NOOP("Dates", "Lundi"),
    QT_TRANSLATE_NOOP("Dates", "Mardi"),    QT_TRANSLATE_NOOP("Dates", "Mercredi"),
    QT_TRANSLATE_NOOP("Dates", "Jeudi"),    QT_TRANSLATE_NOOP("Dates", "Vendredi"),
    QT_TRANSLATE_NOOP("Dates", "Samedi"),
};

// The translation happens at call time, so the language currently installed is used. The context
// must stay "Dates" to match the QT_TRANSLATE_NOOP marks.
QString traduit(const char* texte) {
    return QCoreApplication::translate("Dates", texte);
}

// Floor division, so that negative month counts cross year boundaries downwards.
int divisionEntiere(int a, int b) {
    // For example, divisionEntiere(-1, 12): -1 / 12 truncates to 0, the remainder is -1 and the
    // signs differ, so the result is -1. divisionEntiere(13, 12) gives 1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

struct AnneeMoisDecale {
    int annee;
    int mois;
};

// Works on a zero-based month index. For January 2024 with n = -1, indice is -1 and annees is -1,
// which gives {2023, 12}. The day is left for the caller to clamp.
AnneeMoisDecale decaleMois(const QDate& date, int n) {
    const int indice = date.month() - 1 + n;
    const int annees = divisionEntiere(indice, 12);
    return {date.year() + annees, indice - annees * 12 + 1};
}

QString deuxChiffres(int valeur) {
    // The width is a minimum: 5 gives "05", while 123 stays "123".
    return QStringLiteral("%1").arg(valeur, 2, 10, QLatin1Char('0'));
}

// The Minuscule and Majuscule variants are the translated name passed through toLower or toUpper.
enum class Champ {
    Date,
    Jour2,
    Jour,
    NomJourMinuscule,
    NomJour,
    NomJourMajuscule,
    Mois2,
    Mois,
    NomMoisMinuscule,
    NomMois,
    NomMoisMajuscule,
    MoisCourtMinuscule,
    MoisCourt,
    MoisCourtMajuscule,
    Annee4,
    Annee2,
};

struct BaliseDate {
    Champ champ;
    // When true, the tag reads the today date rather than the operation date.
    bool aujourdhui;
};

// Each tag of the operation date has its twin for today, with "c"/"C" in place of its "o"/"O".
const QHash<QString, BaliseDate>& balisesDate() {
    // Built once, on the first call. A function-local static is initialised only once even when
    // threads race for it.
    static const QHash<QString, BaliseDate> balises = [] {
        const std::array<std::pair<const char16_t*, Champ>, 16> base = {{
            {u"<do>", Champ::Date},
            {u"<jo>", Champ::Jour2},
            {u"<jo->", Champ::Jour},
            {u"<njo>", Champ::NomJourMinuscule},
            {u"<Njo>", Champ::NomJour},
            {u"<NJO>", Champ::NomJourMajuscule},
            {u"<mo>", Champ::Mois2},
            {u"<mo->", Champ::Mois},
            {u"<nmo>", Champ::NomMoisMinuscule},
            {u"<Nmo>", Champ::NomMois},
            {u"<NMO>", Champ::NomMoisMajuscule},
            {u"<nmo->", Champ::MoisCourtMinuscule},
            {u"<Nmo->", Champ::MoisCourt},
            {u"<NMO->", Champ::MoisCourtMajuscule},
            {u"<ao>", Champ::Annee4},
            {u"<ao->", Champ::Annee2},
        }};
        QHash<QString, BaliseDate> table;
        for (const auto& [balise, champ] : base) {
            const QString operation = QString::fromUtf16(balise);
            QString jour = operation;
            // Both letters are replaced, since the upper-case tags use "O". For example, "<Nmo->"
            // becomes "<Nmc->" and "<NMO>" becomes "<NMC>".
            jour.replace(QLatin1Char('o'), QLatin1Char('c')).replace(QLatin1Char('O'), QLatin1Char('C'));
            table.insert(operation, {champ, false});
            table.insert(jour, {champ, true});
        }
        return table;
    }();
    return balises;
}

QString valeurBalise(Champ champ, const QDate& date) {
    switch (champ) {
    case Champ::Date:
        return DateEnTexte(date);
    case Champ::Jour2:
        return deuxChiffres(date.day());
    case Champ::Jour:
        return QString::number(date.day());
    case Champ::NomJourMinuscule:
        return NomJour(date).toLower();
    case Champ::NomJour:
        return NomJour(date);
    case Champ::NomJourMajuscule:
        return NomJour(date).toUpper();
    case Champ::Mois2:
        return deuxChiffres(date.month());
    case Champ::Mois:
        return QString::number(date.month());
    case Champ::NomMoisMinuscule:
        return NomMois(date.month(), false).toLower();
    case Champ::NomMois:
        return NomMois(date.month(), false);
    case Champ::NomMoisMajuscule:
        return NomMois(date.month(), false).toUpper();
    case Champ::MoisCourtMinuscule:
        return NomMois(date.month(), true).toLower();
    case Champ::MoisCourt:
        return NomMois(date.month(), true);
    case Champ::MoisCourtMajuscule:
        return NomMois(date.month(), true).toUpper();
    case Champ::Annee4:
        return QString::number(date.year());
    case Champ::Annee2:
        // For example, 2024 gives "24" and 2005 gives "05".
        return deuxChiffres(date.year() % 100);
    }
    // Reached only by a value outside the enumerators, which the switch covers one by one.
    return {};
}

// The comparison is exact and case-sensitive on the whole piece, brackets included.
QString remplaceBalise(const QString& balise, const QString& libelleTiers, const QDate& dateOperation,
                       const QDate& aujourdhui) {
    if (balise == u"<tie>")
        return libelleTiers;
    if (balise == u"<TIE>")
        return libelleTiers.toUpper();
    const auto trouvee = balisesDate().constFind(balise);
    if (trouvee == balisesDate().cend())
        return balise;
    const QDate& date = trouvee->aujourdhui ? aujourdhui : dateOperation;
    return date.isValid() ? valeurBalise(trouvee->champ, date) : balise;
}

} // namespace

QString NomMois(int mois, bool court) {
    // The range check comes before indexing the 12-entry arrays.
    if (mois < 1 || mois > 12)
        return {};
    const auto& noms = court ? NOMS_MOIS_COURTS : NOMS_MOIS;
    return traduit(noms[static_cast<std::size_t>(mois - 1)]);
}

QString NomJour(const QDate& date) {
    // QDate::dayOfWeek gives 0 for an invalid date, and 0 % 7 would select "Dimanche".
    if (!date.isValid())
        return {};
    return traduit(NOMS_JOURS[static_cast<std::size_t>(date.dayOfWeek() % 7)]);
}

int NombreJoursMois(int annee, int mois) {
    const QDate premier(annee, mois, 1);
    // A month outside 1-12 makes premier invalid, which gives 0.
    return premier.isValid() ? premier.daysInMonth() : 0;
}

QDate DecaleDate(int n, int unite, const QDate& date) {
    if (!date.isValid())
        return {};
    switch (unite) {
    case DECALAGE_JOURS:
        return date.addDays(n);
    case DECALAGE_MOIS: {
        const auto [annee, mois] = decaleMois(date, n);
        // For example, 31 January 2024 plus one month becomes 29 February 2024, since February
        // 2024 has 29 days.
        return QDate(annee, mois, qMin(date.day(), NombreJoursMois(annee, mois)));
    }
    case DECALAGE_FIN_DE_MOIS: {
        const auto [annee, mois] = decaleMois(date, n);
        // For example, 10 March 2024 with n = -1 becomes 29 February 2024.
        return QDate(annee, mois, NombreJoursMois(annee, mois));
    }
    case DECALAGE_ANNEES: {
        const int annee = date.year() + n;
        // For example, 29 February 2024 plus one year becomes 28 February 2025.
        return QDate(annee, date.month(), qMin(date.day(), NombreJoursMois(annee, date.month())));
    }
    default:
        return {};
    }
}

QDateTime DecaleDate(int n, int unite, const QDateTime& date) {
    if (!date.isValid())
        return {};
    if (unite == DECALAGE_JOURS)
        return date.addDays(n);
    const QDate jour = DecaleDate(n, unite, date.date());
    // An unknown unit makes the QDate overload return an invalid date, which is passed on.
    if (!jour.isValid())
        return {};
    // The result starts from a copy, so the time spec of the input is kept and only the date and
    // time change.
    QDateTime resultat = date;
    resultat.setDate(jour);
    resultat.setTime(QTime(0, 0));
    return resultat;
}

int NombreColonnesPeriode(int regroupement, const QDate& debut, const QDate& fin) {
    if (regroupement == REGROUPEMENT_AUCUN)
        return 1;
    if (!debut.isValid() || !fin.isValid())
        return 0;
    int colonnes = 0;
    // For example, from 15 November 2023 to 2 February 2024 with months: 1 * 12 + 2 - 11 + 1 = 4
    // columns. An unknown grouping leaves 0, and qMax turns an end before the start into 0.
    if (regroupement == REGROUPEMENT_ANNEE)
        colonnes = fin.year() - debut.year() + 1;
    else if (regroupement == REGROUPEMENT_MOIS)
        colonnes = (fin.year() - debut.year()) * 12 + fin.month() - debut.month() + 1;
    return qMax(colonnes, 0);
}

PeriodeAnneeMois PeriodeColonne(int rang, int regroupement, const QDate& debut) {
    if (!debut.isValid())
        return {};
    if (regroupement == REGROUPEMENT_ANNEE)
        return {debut.year() + rang, 0};
    if (regroupement == REGROUPEMENT_MOIS) {
        // Only debut's year and month count. Rang 2 from November 2023 gives January 2024.
        const auto [annee, mois] = decaleMois(debut, rang);
        return {annee, mois};
    }
    return {};
}

QString TitreColonnePeriode(int rang, int regroupement, const QDate& debut) {
    if (regroupement == REGROUPEMENT_AUCUN)
        return traduit(QT_TRANSLATE_NOOP("Dates", "Cumul"));
    if (!debut.isValid())
        return {};
    const PeriodeAnneeMois periode = PeriodeColonne(rang, regroupement, debut);
    if (regroupement == REGROUPEMENT_ANNEE)
        return QString::number(periode.annee);
    if (regroupement == REGROUPEMENT_MOIS)
        return NomMois(periode.mois, true) + QLatin1Char(' ') + QString::number(periode.annee);
    return {};
}

int AnneeSurQuatreChiffres(int annee) {
    if (annee < 0 || annee > 99)
        return annee;
    // For example, 49 becomes 2049 and 50 becomes 1950.
    return annee + (annee >= 50 ? 1900 : 2000);
}

QString DateEnTexte(const QDate& date) {
    return date.isValid() ? date.toString(FORMAT_DATE) : QString();
}

QString MajusculeInitiale(const QString& texte) {
    // Only ASCII a-z is raised, so an initial "é" stays as it is.
    if (texte.isEmpty() || texte[0] < QLatin1Char('a') || texte[0] > QLatin1Char('z'))
        return texte;
    QString resultat = texte;
    resultat[0] = resultat[0].toUpper();
    return resultat;
}

QString RemplaceBalises(const QString& modele, const QString& libelleTiers, const QDate& dateOperation,
                        const QDate& aujourdhui) {
    QString resultat;
    resultat.reserve(modele.size());
    qsizetype i = 0;
    while (i < modele.size()) {
        // The text before the next "<" is copied verbatim.
        const qsizetype ouvrante = modele.indexOf(QLatin1Char('<'), i);
        if (ouvrante < 0) {
            resultat += QStringView(modele).mid(i);
            break;
        }
        resultat += QStringView(modele).mid(i, ouvrante - i);
        const qsizetype fermante = modele.indexOf(QLatin1Char('>'), ouvrante);
        if (fermante < 0) {
            resultat += QStringView(modele).mid(ouvrante);
            break;
        }
        // For example, "le <do>" with an operation date of 5 March 2024 gives "le 05/03/2024".
        resultat += remplaceBalise(modele.mid(ouvrante, fermante - ouvrante + 1), libelleTiers, dateOperation,
                                   aujourdhui);
        // Scanning resumes in the template, so a replacement text that holds a tag is never
        // expanded again.
        i = fermante + 1;
    }
    return resultat;
}
