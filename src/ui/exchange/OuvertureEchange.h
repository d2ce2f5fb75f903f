#pragma once

#include <functional>

class QWidget;
class TdmDossier;

// The commands that open the import wizard and the export dialogs, for the main window and the
// pages. Each returns once its dialog is closed; a database failure is shown by the general error
// box.

// "Importer un fichier...": opens the wizard on the account codeCompte. When the dossier has no
// account yet, asks "Importer des opérations" instead; on Yes runs nouveauCompte (the caller's
// new-account command, when it has one) and, with ouvreApresCreation, opens the wizard if an
// account now exists. True when an import was written: the caller then refreshes its pages.
bool OuvreImportFichier(TdmDossier& dossier, int codeCompte, QWidget* parent,
                        const std::function<void()>& nouveauCompte = {}, bool ouvreApresCreation = false);
// "Exporter au format CSV" and "Exporter au format QIF", on the account codeCompte when it names
// one (the account box starts empty otherwise).
void OuvreExportCpteCSV(TdmDossier& dossier, int codeCompte, QWidget* parent);
void OuvreExportCpteQif(TdmDossier& dossier, int codeCompte, QWidget* parent);
