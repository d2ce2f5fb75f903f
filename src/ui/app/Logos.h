#pragma once

#include <QPixmap>
#include <QStringList>

// Bank and lender logos: image files (PNG, SVG or BMP) named by a bare file name, looked up first in
// the `logos` folder beside the program, then among the logos shipped inside it. A stored name is
// only ever a file name: one with folder parts, or naming no file, shows no logo.

// The folder beside the program where a person may add logos.
QString DossierLogos();
// True for a bare file name with an image extension (no folder parts, no "..").
bool NomLogoValide(const QString& nom);
// Every logo name available, sorted, each once.
QStringList ListeLogos();
// The logo scaled to fit `taille` keeping its proportions, or a null pixmap when there is none.
QPixmap ChargeLogo(const QString& nom, const QSize& taille);
