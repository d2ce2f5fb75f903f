/*
 * Common dialog behaviour: F1 help routing, a standard OK/Annuler button box, and, at each show, a
 * size fixed to the layout and a position centred on the dialog's screen.
 */
#include "base/AncModale.h"

#include "base/Aide.h"
#include "base/Repondeur.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

TfAncModale::TfAncModale(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A shortcut is seen before the focused control gets the key.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, &TfAncModale::aide);
}

int TfAncModale::execute() {
    return Repondeur::execute(*this);
}

void TfAncModale::aide() {
    // The button is looked up by object name among all descendants. A missing or disabled bAide
    // falls back to the help contents.
    auto* bAide = findChild<QPushButton*>(QStringLiteral("bAide"));
    if (bAide && bAide->isEnabled())
        bAide->click();
    else
        AfficheAideSommaire();
}

QDialogButtonBox* TfAncModale::creeBoutonsOKAnnuler(const std::function<void()>& valide) {
    auto* boutons = new QDialogButtonBox(this);
    QPushButton* ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    QPushButton* annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("bAnnuler"));
    // OK does not accept the dialog by itself: `valide` must call accept() when the input is
    // right, so a refusal keeps the dialog open.
    connect(ok, &QPushButton::clicked, this, valide);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    return boutons;
}

void TfAncModale::showEvent(QShowEvent* event) {
    // SetFixedSize locks the dialog to its layout's size hint, so the user cannot resize it.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    // Falls back to the primary screen while the dialog has no screen yet. The whole frame is
    // centred, title bar included.
    if (const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect cadre = frameGeometry();
        cadre.moveCenter(ecran->availableGeometry().center());
        move(cadre.topLeft());
    }
    QDialog::showEvent(event);
}
