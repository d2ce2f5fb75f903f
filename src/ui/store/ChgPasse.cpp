/*
 * Runs the dialog that adds, changes or removes the open dossier's password. The constructor lays
 * out an explanation and three password fields, and enables the old-password field only when the
 * dossier is already protected. Pressing OK calls valide, which checks the old password, then
 * whether the new password matches its verification, then writes the new password through a named
 * command. It accepts the dialog only when every step passes.
 */
#include "store/ChgPasse.h"

#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "store/MotPasse.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shared title of every error box this dialog shows.
const QString kTitre = QStringLiteral("Modification du mot de passe");

} // namespace

TfChgPasse::TfChgPasse(TdmDossier& dossier, QWidget* parent) : TfAncModale(parent), m_dossier(dossier) {
    setObjectName(QStringLiteral("fChgPasse"));
    setWindowTitle(QStringLiteral("Mot de passe du fichier"));

    auto* layout = new QVBoxLayout(this);
    auto* explication = new QLabel(
        QStringLiteral(
            "Pour ajouter un mot de passe, saisissez-le dans « Nouveau mot de passe » puis une seconde fois "
            "dans « Vérification ». Pour le modifier, saisissez d'abord l'ancien. Pour le supprimer, "
            "saisissez l'ancien et laissez vides les deux autres champs.\n\n"
            "Le mot de passe chiffre tout le fichier et n'est conservé nulle part : sans lui, vos données "
            "ne peuvent plus être lues."),
        this);
    explication->setObjectName(QStringLiteral("lExplication"));
    explication->setWordWrap(true);
    explication->setFixedWidth(360);
    layout->addWidget(explication);

    auto* formulaire = new QFormLayout;
    m_eAncien = CreeChampMotPasse(this, "eAncienMotPasse");
    m_eNouveau = CreeChampMotPasse(this, "eNouveauMotPasse");
    m_eVerification = CreeChampMotPasse(this, "eVerification");
    m_lAncien = LibelleChamp(QStringLiteral("&Ancien mot de passe:"), m_eAncien,
                             {.parent = this, .nom = "lAncienMotPasse"});
    formulaire->addRow(m_lAncien, m_eAncien);
    formulaire->addRow(LibelleChamp(QStringLiteral("&Nouveau mot de passe:"), m_eNouveau,
                                    {.parent = this, .nom = "lNouveauMotPasse"}),
                       m_eNouveau);
    formulaire->addRow(LibelleChamp(QStringLiteral("&Vérification:"), m_eVerification,
                                    {.parent = this, .nom = "lVerification"}),
                       m_eVerification);
    layout->addLayout(formulaire);

    // An unprotected dossier has no old password, so its field and label stay disabled and focus
    // starts on the new-password field.
    const bool protege = m_dossier.estProtege();
    m_lAncien->setEnabled(protege);
    m_eAncien->setEnabled(protege);

    layout->addWidget(creeBoutonsOKAnnuler([this] { valide(); }));
    (protege ? m_eAncien : m_eNouveau)->setFocus();
}

void TfChgPasse::valide() {
    // Spaces around each entry are dropped, so " abc " and "abc" count as the same password.
    const QString ancien = m_eAncien->text().trimmed();
    const QString nouveau = m_eNouveau->text().trimmed();
    const QString verification = m_eVerification->text().trimmed();

    // On failure only the old field is cleared; the other entries stay, so the user retypes just
    // that one.
    if (!m_dossier.VerifieMotPasse(ancien)) {
        MessageErreur(
            kTitre, QStringLiteral("Ancien mot de passe incorrect"),
            QStringLiteral("Entrez votre ancien mot de passe. Prenez garde aux caractères majuscules et "
                           "accentués ainsi qu'aux chiffres"));
        m_eAncien->clear();
        m_eAncien->setFocus();
        return;
    }
    if (nouveau != verification) {
        MessageErreur(
            kTitre,
            QStringLiteral("Le nouveau mot de passe et sa vérification ne correspondent pas. Veuillez les "
                           "ressaisir."),
            QStringLiteral("Pour vérifier la saisie de votre nouveau mot de passe, vous devez le saisir "
                           "deux fois. Prenez garde aux caractères majuscules et accentués ainsi qu'aux "
                           "chiffres"));
        m_eNouveau->clear();
        m_eVerification->clear();
        m_eNouveau->setFocus();
        return;
    }
    // When the new entry already verifies as the current password, nothing is written. For
    // example, retyping the same password closes the dialog without rewriting the file.
    if (!m_dossier.VerifieMotPasse(nouveau)) {
        VerdictDossier fait;
        // ExecuteCommande runs the change as a named command, and the lambda keeps the verdict in
        // fait. A false return closes the dialog as rejected.
        if (!ExecuteCommande({QStringLiteral("Changer le mot de passe"), [&] {
                                  SablierActif sablier;
                                  fait = m_dossier.FixeMotPasse(nouveau);
                                  return Donnees();
                              }})) {
            reject();
            return;
        }
        // A refused change keeps the dialog open and shows the refusal text from the verdict.
        if (!fait.accepte()) {
            MessageErreur(kTitre, QStringLiteral("Le nouveau mot de passe n'a pas pu être enregistré"),
                          fait.refus->texte);
            m_eNouveau->setFocus();
            return;
        }
    }
    // Removal is recognised as an old password given with both new fields empty; the empty pair
    // has already passed the match test above.
    if (!ancien.isEmpty() && nouveau.isEmpty()) {
        const QString titre = QStringLiteral("Le mot de passe du fichier a été supprimé");
        MessageInformation(
            titre, titre,
            QStringLiteral("Il est recommandé de protéger l'accès de votre fichier par un mot de passe. "
                           "Vous pourrez ajouter un mot de passe ultérieurement"),
            IconeTache::Avertissement,
            QStringLiteral("Votre fichier n'est maintenant plus protégé par un mot de passe"));
    }
    accept();
}
