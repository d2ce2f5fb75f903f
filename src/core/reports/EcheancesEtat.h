#pragma once

#include "reports/FiltreOperations.h"
#include "reports/Periodes.h"
#include "reports/VentilationsEtat.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;

// The rows of the schedule report: the scheduled operations and transfers whose next date lies
// in the period, by next date then code, read in one pass; their split lines are read when drawn.

// What the schedule report's dialog asks: the period on DateProchaineEcheance (a null bound
// sets no limit), and of the filter only the directions and the amount range, on
// MontantDeviseEcheance. "Débits" keeps debits and transfers, "Crédits" credits and transfers.
struct CriteresEtatEcheances {
    BornesDates periode;
    FiltreOperations filtre;
};

// One printed scheduled operation.
struct LigneEcheanceEtat {
    QDate date; // DateProchaineEcheance
    QString libelle;
    QString periodicite; // the frequency's label
    QString modePaiement;
    QString tiers;
    double montant = 0.0;  // MontantDeviseEcheance, negative for a debit
    QString symbole;       // of the schedule's currency
    QString symboleCompte; // of the account's currency, in which the split lines are kept
    bool due = false;      // next date come (the schedule page's rule), schedule not ended
    QString commentaires;
};

struct EcheancesEtat {
    std::vector<LigneEcheanceEtat> lignes;
    VentilationsEtat ventilations; // empty unless asked for
};

// The schedules that pass the criteria, each marked due as the schedule page marks it from
// `aujourdhui` and the reminder delay. `avecVentilations` makes the split lines readable.
EcheancesEtat LitEcheancesEtat(Database& db, const CriteresEtatEcheances& criteres, const QDate& aujourdhui,
                               int nombreJoursAvantRappel, bool avecVentilations);

// The letter printed beside a due schedule: "E"; nothing for the others.
QString LettreEcheanceDue(bool due);
