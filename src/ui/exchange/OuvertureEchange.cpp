#include "exchange/OuvertureEchange.h"

#include "accounts/LibComptes.h"
#include "app/MsgDlg.h"
#include "app/Sablier.h"
#include "dossier/Dossier.h"
#include "exchange/AssistantImport.h"
#include "exchange/DialogueExportCpteCsv.h"
#include "exchange/DialogueExportCpteQif.h"

#include <memory>

bool OuvreImportFichier(TdmDossier& dossier, int codeCompte, QWidget* parent,
                        const std::function<void()>& nouveauCompte, bool ouvreApresCreation) {
    if (dossier.dmComptes().ListeComptes().isEmpty()) {
        if (QuestionOuiNon(
                QStringLiteral("Importer des opérations"),
                QStringLiteral("Aucun compte n'a été créé. Souhaitez-vous créer un compte maintenant ?"),
                QStringLiteral("Pour pouvoir importer un fichier QIF ou OFX, vous devez au préalable créer "
                               "au moins un compte pour y stocker les opérations importées.")) !=
            QDialogButtonBox::Yes)
            return false;
        if (nouveauCompte)
            nouveauCompte();
        const QList<Compte> comptes = dossier.dmComptes().ListeComptes();
        if (!ouvreApresCreation || comptes.isEmpty())
            return false;
        if (!dossier.dmComptes().RechercheCompte(codeCompte))
            codeCompte = comptes.constFirst().codeCompte;
    }
    std::unique_ptr<TfImportFichier> assistant;
    {
        SablierActif sablier;
        assistant = std::make_unique<TfImportFichier>(dossier, codeCompte, parent);
    }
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
