#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Calendar helpers shared by every subsystem: French month and day names, date shifting, the
// columns of the evolution reports and the date and payee tags of comment templates.
// None of them fails: an invalid date or an out-of-range number gives 0, an empty text or an
// invalid date, as documented on each function.

// A date as the program shows and reads it, and as the dossier stores it (TEXT columns).
inline const QString FORMAT_DATE = QStringLiteral("dd/MM/yyyy");
inline const QString FORMAT_DATE_STOCKEE = QStringLiteral("yyyy-MM-dd");
// The last date both forms can write: their year has four digits.
inline const QDate DERNIERE_DATE = QDate(9999, 12, 31);

// Units of DecaleDate.
inline constexpr int DECALAGE_JOURS = 0;
inline constexpr int DECALAGE_MOIS = 1;
inline constexpr int DECALAGE_FIN_DE_MOIS = 2;
inline constexpr int DECALAGE_ANNEES = 3;

// Groupings of the evolution-report columns.
inline constexpr int REGROUPEMENT_AUCUN = 0;
inline constexpr int REGROUPEMENT_ANNEE = 1;
inline constexpr int REGROUPEMENT_MOIS = 2;

// The full year of a year typed with two digits, as both date boxes read it: 50 to 99 in the
// 1900s, 0 to 49 in the 2000s, so that loans and schedules a few decades ahead stay in the future.
// Any other number is returned as it is.
int AnneeSurQuatreChiffres(int annee);

// "Janvier".."Décembre", or "Janv".."Déc" when court; empty text for a month outside 1-12.
QString NomMois(int mois, bool court);
// "Lundi".."Dimanche"; empty text for an invalid date.
QString NomJour(const QDate& date);
// Days of that month, leap years counted; 0 for a month outside 1-12 or a year Qt cannot hold.
int NombreJoursMois(int annee, int mois);

// Shifts by n units (n may be negative): days; months keeping the day, falling back to the
// target month's last day; months to the target month's last day; years, 29 February becoming
// 28 February in a common year. An invalid date or an unknown unit gives an invalid date.
QDate DecaleDate(int n, int unite, const QDate& date);
// Same; days keep the time of day, the other units give midnight of the shifted day.
QDateTime DecaleDate(int n, int unite, const QDateTime& date);

// Year and month of a column of an evolution report; month 0 when grouped by year, {0, 0} for
// no grouping, an unknown grouping or an invalid start.
struct PeriodeAnneeMois {
    int annee = 0;
    int mois = 0;
    friend bool operator==(const PeriodeAnneeMois&, const PeriodeAnneeMois&) = default;
};

// Number of columns from debut to fin: 1 without grouping, one per year or per month,
// 0 for an unknown grouping, invalid dates or an end before the start.
int NombreColonnesPeriode(int regroupement, const QDate& debut, const QDate& fin);
// The period of column rang (0-based) counted from debut.
PeriodeAnneeMois PeriodeColonne(int rang, int regroupement, const QDate& debut);
// "Cumul", the year ("2024") or the short month and the year ("Janv 2024"); empty text for an
// unknown grouping.
QString TitreColonnePeriode(int rang, int regroupement, const QDate& debut);

// The date as dd/MM/yyyy; empty text for an invalid (NULL) date.
QString DateEnTexte(const QDate& date);
// The text with its first character upper-cased when it is one of a-z; otherwise unchanged.
QString MajusculeInitiale(const QString& texte);

// The comment template with its tags replaced: <do>, <jo>, <Nmo>, <ao->... from the operation
// date, the same with "c" for "o" (<dc>, <Nmc>...) from aujourdhui, <tie>/<TIE> by the payee.
// Unknown tags, and date tags whose date is invalid, are copied unchanged; after a "<" with no
// ">" the rest of the text is copied unchanged.
QString RemplaceBalises(const QString& modele, const QString& libelleTiers, const QDate& dateOperation,
                        const QDate& aujourdhui);
