#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;

// Every row of every table of the database, in key order, as text: equal dumps are equal dossiers.
QStringList ContenuBase(Database& db);

// What a dossier file holds once reopened: its schema and rows, or why it could not be read.
struct EmpreinteDossier {
    QString erreur; // empty when the file opened with the key and passed the integrity check
    QStringList lignes;

    // Opens the file as the program would (recovering a log left beside it), with `cle` (empty:
    // plain).
    static EmpreinteDossier de(const QString& chemin, const QByteArray& cle);
    bool operator==(const EmpreinteDossier&) const = default;
    // The first line that differs from `autre`, to say where two dumps part.
    QString difference(const EmpreinteDossier& autre) const;
};
