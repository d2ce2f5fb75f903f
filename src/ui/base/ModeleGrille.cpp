/*
 * Answers the two custom roles for every grid model and maps codes to rows by walking codeLigne.
 */
#include "base/ModeleGrille.h"

int TModeleGrille::ligneCode(int code) const {
    for (int ligne = 0; ligne < rowCount(); ++ligne)
        if (codeLigne(ligne) == code)
            return ligne;
    return -1;
}

QModelIndex TModeleGrille::indexCode(int code, int colonne) const {
    const int ligne = ligneCode(code);
    return ligne < 0 ? QModelIndex() : index(ligne, colonne);
}

QVariant TModeleGrille::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == RoleCode) {
        const int code = codeLigne(index.row());
        // A negative code, such as the -1 given outside the grid, yields an invalid QVariant
        // rather than a number.
        return code < 0 ? QVariant() : QVariant(code);
    }
    if (role == RoleValeur)
        return valeur(index);
    return donnee(index, role);
}

QVariant TModeleGrille::valeur(const QModelIndex& index) const {
    return donnee(index, Qt::DisplayRole);
}
