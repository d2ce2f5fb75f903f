#pragma once

#include <span>

class QWidget;
class TdmDossier;
class TRegistreCommandes;
class TfDialogueEtat;

// What the opener of a report knows: the account, budget or loan the user is looking at, each
// -1 when none. The dialogs that work on one of them preselect it.
struct ContexteEtat {
    int compte = -1;
    int budget = -1;
    int emprunt = -1;
};

// One report of the "Résultats" menu, in the menu's order.
struct DescriptionEtatMenu {
    const char* nom;     // object name of the window's command
    const char* libelle; // its caption
    const char* conseil; // its tip
    bool separateurAvant;
    const char* aide; // the dialog's help topic
    // The report's dialog; null while the report is still to come (its command stays disabled).
    TfDialogueEtat* (*cree)(TdmDossier& dossier, const ContexteEtat& contexte, QWidget* parent);
};

std::span<const DescriptionEtatMenu> EtatsMain4();

// Opens the report of the window's command `nom` on the dossier, modal over `parent`; false for
// a command that is no report or a report still to come.
bool OuvreEtat(const char* nom, TdmDossier& dossier, const ContexteEtat& contexte, QWidget* parent);

// Registers in `registre` the reports the pages open with their current account, loan or budget:
// the ledger's statement, the accounts manager's balances, the schedule page's schedule, the loans
// page's amortisation table, the budget page's budget and follow-up.
void EnregistreEtatsPages(TRegistreCommandes& registre, TdmDossier& dossier);
