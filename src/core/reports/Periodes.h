#pragma once

#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The period list of the report dialogs, the wording of a date range, and the cutting of a range
// into the periods of the period analyses. Nothing here fails: out-of-range input gives null
// (invalid) dates, an empty list or the "all dates" wording, as documented on each function.

// Indexes of the period list.
inline constexpr int PERIODE_TOUTES_DATES = 0;
inline constexpr int PERIODE_JUSQU_A_AUJOURDHUI = 1;
inline constexpr int PERIODE_MOIS_EN_COURS = 2;
inline constexpr int PERIODE_ANNEE_EN_COURS = 3;
inline constexpr int PERIODE_MOIS_PRECEDENT = 4;
inline constexpr int PERIODE_ANNEE_PRECEDENTE = 5;
inline constexpr int PERIODE_30_DERNIERS_JOURS = 6;
inline constexpr int PERIODE_2_DERNIERS_MOIS = 7;
inline constexpr int PERIODE_3_DERNIERS_MOIS = 8;
inline constexpr int PERIODE_6_DERNIERS_MOIS = 9;
inline constexpr int PERIODE_12_DERNIERS_MOIS = 10;
inline constexpr int PERIODE_30_PROCHAINS_JOURS = 11;
inline constexpr int PERIODE_PERSONNALISEE = 12;

// A date range whose bounds may each be null (an invalid QDate): no limit on that side.
struct BornesDates {
    QDate debut;
    QDate fin;
    friend bool operator==(const BornesDates&, const BornesDates&) = default;
};

// The thirteen texts of the period list, in index order.
QStringList ListePeriodes();
// The bounds of the period at `index` seen from `aujourdhui`; two nulls for "Personnalisée",
// for any index outside 0-11 and for an invalid today.
BornesDates DatesPeriode(int index, const QDate& aujourdhui);
// "Du 01/01/2009 au 31/01/2009", "A partir du ...", "Jusqu'au ..." or "Toutes les dates",
// after which bounds are given.
QString PlageDates(const QDate& debut, const QDate& fin);
// True when both bounds are given and the end is before the start (equal dates pass).
bool PlageDatesIncorrecte(const QDate& debut, const QDate& fin);
// The warning "Choisir la période" shown for such a range.
ContenuMessage MessagePlageDatesIncorrecte();

// Code of the extra total column of the category analysis.
inline constexpr int CODE_PERIODE_TOTAL = 99999;

// One period of an analysis: its rank from 0, its column title and its bounds, both included.
struct Periode {
    int code = 0;
    QString libelle;
    QDate debut;
    QDate fin;
    friend bool operator==(const Periode&, const Periode&) = default;
};

// The range cut by regroupement (REGROUPEMENT_AUCUN, _ANNEE or _MOIS of app/Dates.h): one period
// "Cumul", calendar years or calendar months, each clipped to the range. Empty for an unknown
// grouping, a null bound or an end before the start.
QList<Periode> DecoupePeriodes(int regroupement, const QDate& debut, const QDate& fin);
