#pragma once

#include <QAbstractItemView>
#include <QObject>
#include <QString>
#include <QVariant>

// Finding the widgets of a window by their object names and reading its grids, for the UI tests.

// The child of that type and name; a missing one ends the test program, since every later step
// would go through it.
template <typename T> T* enfant(const QObject& parent, const char* nom) {
    T* w = parent.findChild<T*>(QLatin1String(nom));
    if (!w)
        qFatal("objet %s absent", nom);
    return w;
}

// What the grid's model gives for a cell under a role.
inline QVariant donneeCellule(const QAbstractItemView& grille, int ligne, int colonne, int role) {
    const QAbstractItemModel* m = grille.model();
    return m->data(m->index(ligne, colonne), role);
}

// The text the grid shows in a cell (or a role's value as text).
inline QString cellule(const QAbstractItemView& grille, int ligne, int colonne, int role = Qt::DisplayRole) {
    return donneeCellule(grille, ligne, colonne, role).toString();
}
