/*
 * Supplies the password field that both password dialogs use, and the dialog that asks for a
 * protected file's password. TfMotPasse never compares passwords itself. It passes the trimmed
 * entry to the Verification callback given at construction, and accepts only when that callback
 * returns true. Otherwise it warns and lets the user retry until Cancel.
 */
#include "store/MotPasse.h"

#include "base/MsgDlg.h"
#include "store/Chiffrement.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Masked entry whose maximum length comes from Chiffrement::LongueurMaxMotPasse, so every password
// field shares the limit that Chiffrement defines.
QLineEdit* CreeChampMotPasse(QWidget* parent, const char* nom) {
    auto* champ = new QLineEdit(parent);
    champ->setObjectName(QLatin1String(nom));
    champ->setEchoMode(QLineEdit::Password);
    champ->setMaxLength(Chiffrement::LongueurMaxMotPasse);
    champ->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    champ->setMinimumWidth(160);
    return champ;
}

TfMotPasse::TfMotPasse(Verification verification, QWidget* parent)
    : TfAncModale(parent), m_verification(std::move(verification)) {
    setObjectName(QStringLiteral("fMotPasse"));
    setWindowTitle(QStringLiteral("Mot de passe"));

    auto* layout = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* icone = new QLabel(this);
    icone->setPixmap(PixmapIconeTache(IconeTache::Avertissement, 32));
    haut->addWidget(icone, 0, Qt::AlignTop);
    auto* message = new QLabel(QStringLiteral("L'accès à ce fichier est protégé par un\n"
                                              "mot de passe.\n"
                                              "\n"
                                              "Si vous ne connaissez pas le mot de\n"
                                              "passe de ce fichier, appuyez sur le\n"
                                              "bouton 'Annuler'."),
                               this);
    message->setObjectName(QStringLiteral("lMessage"));
    haut->addWidget(message, 1);
    layout->addLayout(haut);

    auto* formulaire = new QFormLayout;
    m_eMotPasse = CreeChampMotPasse(this, "eMotPasse");
    auto* libelle = new QLabel(QStringLiteral("&Mot de passe:"), this);
    libelle->setObjectName(QStringLiteral("lMotPasse"));
    libelle->setBuddy(m_eMotPasse);
    formulaire->addRow(libelle, m_eMotPasse);
    layout->addLayout(formulaire);

    layout->addWidget(creeBoutonsOKAnnuler([this] { valide(); }));
    m_eMotPasse->setFocus();
}

// Beeps before showing the modal dialog, then returns the base class's result.
int TfMotPasse::execute() {
    QApplication::beep();
    return TfAncModale::execute();
}

// A wrong entry is cleared and refocused while the dialog stays open, so it closes only on a match
// or on Cancel.
void TfMotPasse::valide() {
    if (m_verification(m_eMotPasse->text().trimmed())) {
        accept();
        return;
    }
    MessageAvertissement(
        QStringLiteral("Saisie du mot de passe"), QStringLiteral("Mot de passe incorrect pour ce fichier"),
        QStringLiteral("Entrez votre mot de passe pour accéder à ce fichier. Prenez garde aux "
                       "caractères majuscules et accentués ainsi qu'aux chiffres"));
    m_eMotPasse->clear();
    m_eMotPasse->setFocus();
}
