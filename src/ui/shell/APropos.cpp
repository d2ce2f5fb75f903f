/*
 * Builds the About box as a fixed layout: a 48-pixel icon beside a column of labels giving the
 * name, version, description and maker, with a button box below whose OK button accepts the
 * dialog.
 */
#include "shell/APropos.h"

#include "base/Res.h"
#include "shell/SplashScreen.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfAPropos::TfAPropos(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fAPropos"));
    setWindowTitle(QStringLiteral("A propos de..."));
    // The layout is parented to the dialog, so every label and sub-layout added below is owned by
    // it.
    auto* layout = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setPixmap(IconeGrande(ImageRes::TableauBord).pixmap(48, 48));
    haut->addWidget(image, 0, Qt::AlignTop);
    auto* textes = new QVBoxLayout;
    auto* nom = new QLabel(QStringLiteral("Trevalis"), this);
    nom->setObjectName(QStringLiteral("lNomLogiciel"));
    QFont grande = nom->font();
    // The name's font is the label's default at twice its point size, bold and italic.
    grande.setPointSizeF(grande.pointSizeF() * 2);
    grande.setBold(true);
    grande.setItalic(true);
    nom->setFont(grande);
    textes->addWidget(nom);
    auto* version = new QLabel(QStringLiteral("Version 5.5"), this);
    version->setObjectName(QStringLiteral("lVersion"));
    textes->addWidget(version);
    auto* description =
        new QLabel(QStringLiteral("Logiciel de gestion de comptes bancaires personnels"), this);
    textes->addWidget(description);
    auto* editeur = new QLabel(QStringLiteral("Orbelle informatique"), this);
    editeur->setObjectName(QStringLiteral("lEditeur"));
    textes->addWidget(editeur);
    haut->addLayout(textes);
    layout->addLayout(haut);
    auto* boutons = new QDialogButtonBox(this);
    QPushButton* ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    // As the default button, OK also answers the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(boutons);
}
