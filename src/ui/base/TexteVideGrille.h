#pragma once

#include <QString>

class QAbstractItemView;

// Draws `texte` in the middle of the grid's empty area while its model has no row (the grid
// keeps the text as its property "texteVide"). Every grid of the program says it so.
void InstalleTexteVide(QAbstractItemView* grille,
                       const QString& texte = QStringLiteral("Aucune donnée à afficher"));
