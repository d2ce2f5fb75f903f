/*
 * Turns the choices of the report period list into date bounds seen from a given today, words and
 * checks a date range, and cuts a range into the columns of a period analysis. DatesPeriode
 * depends on the PERIODE_ index constants following the order of the texts in ListePeriodes.
 * DecoupePeriodes takes the column count, the titles and the year and month of each column from
 * the helpers of app/Dates.h, then clips every column to the range, so the first and last periods
 * can be partial.
 */
#include "reports/Periodes.h"

#include "app/Dates.h"

namespace {

QDate premierJourMois(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

QDate dernierJourMois(const QDate& date) {
    // The day count comes from NombreJoursMois, so the result is that month's last day whatever
    // day the input holds.
    return QDate(date.year(), date.month(), NombreJoursMois(date.year(), date.month()));
}

// The last `mois` months up to the end of the current one.
BornesDates derniersMois(int mois, const QDate& aujourdhui) {
    // The span ends at the month's end, not at today: with today 10 March, a two-month span ends
    // on 31 March and starts where DecaleDate puts that date two months back.
    const QDate fin = dernierJourMois(aujourdhui);
    return {DecaleDate(-mois, DECALAGE_MOIS, fin), fin};
}

} // namespace

QStringList ListePeriodes() {
    return {QStringLiteral("Toutes les dates"),  QStringLiteral("Jusqu'à aujourd'hui"),
            QStringLiteral("Mois en cours"),     QStringLiteral("Année en cours"),
            QStringLiteral("Mois précédent"),    QStringLiteral("Année précédente"),
            QStringLiteral("30 derniers jours"), QStringLiteral("2 derniers mois"),
            QStringLiteral("3 derniers mois"),   QStringLiteral("6 derniers mois"),
            QStringLiteral("12 derniers mois"),  QStringLiteral("30 prochains jours"),
            QStringLiteral("Personnalisée")};
}

BornesDates DatesPeriode(int index, const QDate& aujourdhui) {
    // An invalid today yields two null bounds, which read as "all dates" like the default case.
    if (!aujourdhui.isValid())
        return {};
    const int annee = aujourdhui.year();
    switch (index) {
    case PERIODE_JUSQU_A_AUJOURDHUI:
        return {QDate(), aujourdhui};
    case PERIODE_MOIS_EN_COURS:
        return {premierJourMois(aujourdhui), dernierJourMois(aujourdhui)};
    case PERIODE_ANNEE_EN_COURS:
        return {QDate(annee, 1, 1), QDate(annee, 12, 31)};
    case PERIODE_MOIS_PRECEDENT: {
        // Going to the 1st before stepping back keeps the start on day 1: from 31 March, the 1st
        // gives 1 March, then 1 February, and the end is February's last day.
        const QDate moisPrecedent = premierJourMois(aujourdhui).addMonths(-1);
        return {moisPrecedent, dernierJourMois(moisPrecedent)};
    }
    case PERIODE_ANNEE_PRECEDENTE:
        return {QDate(annee - 1, 1, 1), QDate(annee - 1, 12, 31)};
    case PERIODE_30_DERNIERS_JOURS:
        // Both ends are included, so the span holds 31 days: 31 March gives 1 March to 31 March.
        return {aujourdhui.addDays(-30), aujourdhui};
    case PERIODE_2_DERNIERS_MOIS:
        return derniersMois(2, aujourdhui);
    case PERIODE_3_DERNIERS_MOIS:
        return derniersMois(3, aujourdhui);
    case PERIODE_6_DERNIERS_MOIS:
        return derniersMois(6, aujourdhui);
    case PERIODE_12_DERNIERS_MOIS:
        return derniersMois(12, aujourdhui);
    case PERIODE_30_PROCHAINS_JOURS:
        return {aujourdhui, aujourdhui.addDays(30)};
    default: // "Toutes les dates", "Personnalisée" and anything else
        return {};
    }
}

QString PlageDates(const QDate& debut, const QDate& fin) {
    if (debut.isValid() && fin.isValid())
        return QStringLiteral("Du %1 au %2").arg(DateEnTexte(debut), DateEnTexte(fin));
    if (debut.isValid())
        return QStringLiteral("A partir du %1").arg(DateEnTexte(debut));
    if (fin.isValid())
        return QStringLiteral("Jusqu'au %1").arg(DateEnTexte(fin));
    return QStringLiteral("Toutes les dates");
}

bool PlageDatesIncorrecte(const QDate& debut, const QDate& fin) {
    return debut.isValid() && fin.isValid() && fin < debut;
}

ContenuMessage MessagePlageDatesIncorrecte() {
    return {
        QStringLiteral("Choisir la période"),
        QStringLiteral("La plage de date saisie est incorrecte"),
        QStringLiteral("La date de fin de la plage de dates doit être postérieure à la date de début. Entrez "
                       "une date de début et une date de fin ou sélectionnez une plage de dates prédéfinie "
                       "dans la liste déroulante"),
        {},
        IconePied::Aucune,
        {}};
}

QList<Periode> DecoupePeriodes(int regroupement, const QDate& debut, const QDate& fin) {
    QList<Periode> periodes;
    // A null bound or a reversed range gives no period at all.
    if (!debut.isValid() || !fin.isValid() || fin < debut)
        return periodes;
    const int nombre = NombreColonnesPeriode(regroupement, debut, fin);
    periodes.reserve(nombre);
    for (int i = 0; i < nombre; ++i) {
        Periode p;
        p.code = i;
        p.libelle = TitreColonnePeriode(i, regroupement, debut);
        // Without grouping there is one column covering the whole range.
        if (regroupement == REGROUPEMENT_AUCUN) {
            p.debut = debut;
            p.fin = fin;
        } else {
            const PeriodeAnneeMois am = PeriodeColonne(i, regroupement, debut);
            // Month 0 marks a whole-year column, running from 1 January to 31 December of that
            // year.
            const QDate premier(am.annee, am.mois == 0 ? 1 : am.mois, 1);
            const QDate dernier = am.mois == 0 ? QDate(am.annee, 12, 31) : dernierJourMois(premier);
            // Clipping to the range: cutting 15 March to 10 May by month gives 15–31 March, 1–30
            // April and 1–10 May.
            p.debut = qMax(debut, premier);
            p.fin = qMin(fin, dernier);
        }
        periodes.append(p);
    }
    return periodes;
}
