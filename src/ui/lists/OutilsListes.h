#pragma once

class QWidget;
class TdmDossier;

// The commands of the "Outils" menu that open a reference list of the open dossier; each
// returns when the dialog is closed.
void OuvreListeCategories(TdmDossier& dossier, QWidget* parent);
void OuvreListeTiers(TdmDossier& dossier, QWidget* parent);
void OuvreListePaiements(TdmDossier& dossier, QWidget* parent);
void OuvreListeDevises(TdmDossier& dossier, QWidget* parent);
