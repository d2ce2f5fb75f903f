/*
 * Every message box is built by one helper, montre, which fills a TaskDialog owned by
 * FenetreProprietaire, runs it and returns the button pressed. The five kinds differ only in their
 * main icon and buttons, and the ContenuMessage overloads convert their IconePied through
 * iconePied before forwarding. The remaining functions add the verification check box, the display
 * of a refusal, the database error report and the refocusing of a refused field.
 */
#include "base/MsgDlg.h"

#include "store/Database.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

namespace {

QDialogButtonBox::StandardButton montre(IconeTache icone, QDialogButtonBox::StandardButtons boutons,
                                        const QString& titre, const QString& instruction,
                                        const QString& texte, IconeTache iconePied, const QString& pied,
                                        const QString& details) {
    // Created on the stack, so the dialog is destroyed once executeTache has returned the button.
    TaskDialog dialogue(FenetreProprietaire());
    dialogue.setWindowTitle(titre);
    dialogue.setIcone(icone);
    dialogue.setInstruction(instruction);
    dialogue.setTexte(texte);
    dialogue.setPied(iconePied, pied);
    dialogue.setDetails(details);
    dialogue.setBoutons(boutons);
    return dialogue.executeTache();
}

// Maps the data modules' footer icons onto task dialog icons; Aucune, and any value outside the
// listed cases, gives IconeTache::Aucune.
IconeTache iconePied(IconePied icone) {
    switch (icone) {
    case IconePied::Avertissement:
        return IconeTache::Avertissement;
    case IconePied::Question:
        return IconeTache::Question;
    case IconePied::Erreur:
        return IconeTache::Erreur;
    case IconePied::Information:
        return IconeTache::Information;
    case IconePied::Aucune:
        break;
    }
    return IconeTache::Aucune;
}

} // namespace

QWidget* FenetreProprietaire() {
    // Looks first for an open modal box, so that a message raised from a dialog sits above it,
    // then for the active window, then for the first visible main window; returns nullptr when
    // none of these exists.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

QDialogButtonBox::StandardButton MessageAvertissement(const QString& titre, const QString& instruction,
                                                      const QString& texte, IconeTache icone,
                                                      const QString& pied, const QString& details) {
    return montre(IconeTache::Avertissement, QDialogButtonBox::Ok, titre, instruction, texte, icone, pied,
                  details);
}

QDialogButtonBox::StandardButton MessageErreur(const QString& titre, const QString& instruction,
                                               const QString& texte, IconeTache icone, const QString& pied,
                                               const QString& details) {
    return montre(IconeTache::Erreur, QDialogButtonBox::Ok, titre, instruction, texte, icone, pied, details);
}

QDialogButtonBox::StandardButton MessageInformation(const QString& titre, const QString& instruction,
                                                    const QString& texte, IconeTache icone,
                                                    const QString& pied, const QString& details) {
    return montre(IconeTache::Information, QDialogButtonBox::Ok, titre, instruction, texte, icone, pied,
                  details);
}

QDialogButtonBox::StandardButton QuestionOuiNon(const QString& titre, const QString& instruction,
                                                const QString& texte, IconeTache icone, const QString& pied,
                                                const QString& details) {
    return montre(IconeTache::Question, QDialogButtonBox::Yes | QDialogButtonBox::No, titre, instruction,
                  texte, icone, pied, details);
}

QDialogButtonBox::StandardButton QuestionOuiNonAnnuler(const QString& titre, const QString& instruction,
                                                       const QString& texte, IconeTache icone,
                                                       const QString& pied, const QString& details) {
    return montre(IconeTache::Question,
                  QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, titre, instruction,
                  texte, icone, pied, details);
}

QDialogButtonBox::StandardButton MessageAvertissement(const ContenuMessage& m) {
    return MessageAvertissement(m.titre, m.instruction, m.texte, iconePied(m.iconePied), m.pied, m.details);
}

QDialogButtonBox::StandardButton MessageErreur(const ContenuMessage& m) {
    return MessageErreur(m.titre, m.instruction, m.texte, iconePied(m.iconePied), m.pied, m.details);
}

QDialogButtonBox::StandardButton MessageInformation(const ContenuMessage& m) {
    return MessageInformation(m.titre, m.instruction, m.texte, iconePied(m.iconePied), m.pied, m.details);
}

QDialogButtonBox::StandardButton QuestionOuiNon(const ContenuMessage& m) {
    return QuestionOuiNon(m.titre, m.instruction, m.texte, iconePied(m.iconePied), m.pied, m.details);
}

// Only ever switches afficher off; if the box is left unticked the preference stays as it was, and
// the caller decides whether to show the box at all.
QDialogButtonBox::StandardButton ExecuteNePlusAfficher(TaskDialog& boite, bool& afficher) {
    boite.setVerification(QStringLiteral("Ne plus afficher ce message à l'avenir"));
    const QDialogButtonBox::StandardButton reponse = boite.executeTache();
    if (boite.verificationCochee())
        afficher = false;
    return reponse;
}

// Any box kind other than Avertissement is shown as an error.
void AfficheRefus(const Refus& refus) {
    if (refus.boite == BoiteRefus::Avertissement)
        MessageAvertissement(refus.message);
    else
        MessageErreur(refus.message);
}

// The engine's message becomes the text, the footer with an information icon says the command was
// interrupted and the data left as they were, and the engine's error code goes in the details.
void AfficheErreurBase(const DbError& erreur) {
    MessageErreur(
        QStringLiteral("Trevalis"), QStringLiteral("Une erreur est survenue dans le fichier de données"),
        erreur.message(), IconeTache::Information,
        QStringLiteral("La commande a été interrompue : les données de votre fichier sont restées telles "
                       "qu'elles étaient avant son lancement."),
        QStringLiteral("Code d'erreur du moteur de base de données : %1").arg(erreur.code()));
}

// The focus and selection are set only after the modal box has closed, so the next keystroke
// replaces the refused text.
void RefuseTexte(QLineEdit* champ, const QString& titre, const QString& instruction, const QString& texte) {
    MessageAvertissement(titre, instruction, texte);
    champ->setFocus(Qt::OtherFocusReason);
    champ->selectAll();
}
