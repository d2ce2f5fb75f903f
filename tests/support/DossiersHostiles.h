#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Damaged copies of a dossier file, for the opening paths to be tried with.
struct DossierHostile {
    QString nom;
    QByteArray contenu;
};

// The file cut to 0 and 100 bytes, one page, half its pages, and all its pages but the last.
QList<DossierHostile> VariantesTronquees(const QByteArray& modele);
// `nombre` copies with one byte each set to another value, at offsets and values drawn from `graine`.
QList<DossierHostile> VariantesRetournees(const QByteArray& modele, int nombre, quint32 graine);
// TREVALIS_RETOURNEMENTS when set (the full run uses 1,000), else `parDefaut`.
int NombreRetournements(int parDefaut);

// What an opening must leave as it found: the file's bytes and modification time, and the names in
// its folder (a lock or log left behind would show there).
struct ConstatFichier {
    QByteArray contenu;
    QDateTime modification;
    QStringList voisins;

    static ConstatFichier de(const QString& chemin);
    bool operator==(const ConstatFichier&) const = default;
};
