/*
 * Opens the import wizard and the two export dialogs. The import first makes sure that an account
 * exists and can end without opening the wizard. Each export dialog lives on the stack for the
 * duration of its modal run.
 */
#include "exchange/OuvertureEchange.h"

#include "accounts/LibComptes.h"
#include "accounts/ProprietesCompte.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "exchange/AssistantImport.h"
#include "exchange/DialogueExportCpteCsv.h"
#include "exchange/DialogueExportCpteQif.h"

#include <memory>

bool OuvreImportFichier(TdmDossier& dossier, int codeCompte, QWidget* parent,
                        const std::function<void()>& nouveauCompte, bool ouvreApresCreation) {
    if (dossier.dmComptes().ListeComptes().isEmpty()) {
        const bool cree = ProposeCreationCompte(
            dossier, QStringLiteral("Importer des opérations"),
            QStringLiteral("Pour pouvoir importer un fichier QIF ou OFX, vous devez au préalable créer au "
                           "moins un compte pour y stocker les opérations importées."),
            [&nouveauCompte] {
                if (nouveauCompte)
                    nouveauCompte();
            });
        if (!cree || !ouvreApresCreation)
            return false;
        // When codeCompte names no account, the wizard opens on the first account in the list
        // instead.
        if (!dossier.dmComptes().RechercheCompte(codeCompte))
            codeCompte = dossier.dmComptes().ListeComptes().constFirst().codeCompte;
    }
    std::unique_ptr<TfImportFichier> assistant;
    {
        // The busy cursor covers only the wizard's construction and is released before the wizard
        // is shown.
        SablierActif sablier;
        assistant = std::make_unique<TfImportFichier>(dossier, codeCompte, parent);
    }
    // Only an accepted wizard counts as a written import.
    return assistant->execute() == QDialog::Accepted;
}

void OuvreExportCpteCSV(TdmDossier& dossier, int codeCompte, QWidget* parent) {
    TfExportCpteCSV dialogue(dossier, codeCompte, parent);
    dialogue.execute();
}

void OuvreExportCpteQif(TdmDossier& dossier, int codeCompte, QWidget* parent) {
    TfExportCpteQif dialogue(dossier, codeCompte, parent);
    dialogue.execute();
}
