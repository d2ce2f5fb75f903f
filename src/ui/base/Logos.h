#pragma once

#include <QPixmap>
#include <QStringList>

// Bank and lender logos: image files (BMP, PNG or SVG) in the `Logos` folder beside the program (or
// `logos`), then among the logos shipped inside it. A dossier stores a logo by its file's base name
// ("Banque" for Banque.bmp); a name with folder parts, or naming no file, shows no logo.

// The folders beside the program where a person may add logos, in the order a name is looked
// up: "Logos", then "logos" (one folder once, where the file system ignores case); only those
// that exist.
QStringList DossiersLogos();
// True for a bare base name (no folder parts, no "..", no leading dot).
bool NomLogoValide(const QString& nom);
// Every logo name available (base names), sorted, each once.
QStringList ListeLogos();
// The logo scaled to fit `taille` keeping its proportions, or a null pixmap when there is none.
QPixmap ChargeLogo(const QString& nom, const QSize& taille);
