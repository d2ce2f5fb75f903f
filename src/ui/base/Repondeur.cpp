/*
 * Routes every modal dialog and file request through two process-wide responder slots. When a slot
 * holds a function, the dialog or request goes to it instead of the user; otherwise Qt shows it
 * modally. Garde swaps its functions into both slots and puts the earlier ones back on
 * destruction, so guards nest and unwind in reverse order.
 */
#include "base/Repondeur.h"

#include <QDialog>
#include <QFileDialog>
#include <utility>

namespace {

// A function-local static built on first use, so the slot stays empty until a Garde fills it.
Repondeur::Dialogue& repondeurDialogue() {
    static Repondeur::Dialogue repondeur;
    return repondeur;
}

Repondeur::Fichier& repondeurFichier() {
    static Repondeur::Fichier repondeur;
    return repondeur;
}

} // namespace

namespace Repondeur {

int execute(QDialog& dialogue) {
    if (repondeurDialogue())
        return repondeurDialogue()(dialogue);
    return dialogue.exec();
}

QString demandeFichier(QWidget* parent, const DemandeFichier& demande) {
    if (repondeurFichier())
        return repondeurFichier()(demande);
    QFileDialog dialogue(parent, demande.titre, demande.repertoire, demande.filtre);
    // Save and open dialogs get distinct object names.
    dialogue.setObjectName(demande.enregistrement ? QStringLiteral("sdFichier")
                                                  : QStringLiteral("odFichier"));
    if (demande.enregistrement) {
        dialogue.setAcceptMode(QFileDialog::AcceptSave);
        dialogue.setFileMode(QFileDialog::AnyFile);
        if (!demande.nomPropose.isEmpty())
            dialogue.selectFile(demande.nomPropose);
    } else {
        dialogue.setAcceptMode(QFileDialog::AcceptOpen);
        dialogue.setFileMode(QFileDialog::ExistingFile);
    }
    if (!demande.suffixe.isEmpty())
        dialogue.setDefaultSuffix(demande.suffixe);
    // Cancel and an accepted dialog with no selected file both give an empty text.
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return QString();
    return dialogue.selectedFiles().constFirst();
}

Garde::Garde(Dialogue dialogue, Fichier fichier)
    : m_dialoguePrecedent(std::exchange(repondeurDialogue(), std::move(dialogue))),
      m_fichierPrecedent(std::exchange(repondeurFichier(), std::move(fichier))) {}

Garde::~Garde() {
    repondeurDialogue() = std::move(m_dialoguePrecedent);
    repondeurFichier() = std::move(m_fichierPrecedent);
}

} // namespace Repondeur
