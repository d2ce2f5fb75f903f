/*
 * Opens each reference list of the open dossier as a modal dialog held on the stack. The category,
 * payee and payment-method dialogs get only the dossier's matching data module; the currency
 * dialog gets the whole dossier.
 */
#include "lists/OutilsListes.h"

#include "dossier/Dossier.h"
#include "lists/ListeCategories.h"
#include "lists/ListeDevises.h"
#include "lists/ListePaiements.h"
#include "lists/ListeTiers.h"

void OuvreListeCategories(TdmDossier& dossier, QWidget* parent) {
    TfListeCategories dialogue(dossier.dmCategories(), -1, parent);
    // execute() returns only when the dialog is closed, so the dialog stays alive on this stack
    // frame for as long as it is used.
    dialogue.execute();
}

void OuvreListeTiers(TdmDossier& dossier, QWidget* parent) {
    TfListeTiers dialogue(dossier.dmTiers(), parent);
    dialogue.execute();
}

void OuvreListePaiements(TdmDossier& dossier, QWidget* parent) {
    TfListePaiements dialogue(dossier.dmPaiements(), parent);
    dialogue.execute();
}

void OuvreListeDevises(TdmDossier& dossier, QWidget* parent) {
    TfListeDevises dialogue(dossier, parent);
    dialogue.execute();
}
