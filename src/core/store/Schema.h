#pragma once

#include <QString>
#include <QStringList>

class Database;

// The schema version this program writes and the highest it can open.
inline constexpr int VersionSchema = 550;

// Index names are the table and the index joined by a point ("Tiers.I_Libelle"), the form the
// schema changes of older versions use, which keeps names unique across tables.
struct DefinitionIndex {
    QString table;
    QString nom;
    bool unique;
};

// Creates every table and named index of a version-550 dossier and fills the reference lists
// (currencies with their rates, categories, payment methods). No Dossier row is written.
// Throws DbError; the caller runs it inside a transaction.
void CreeSchema(Database& db);

// Creates the named indexes a dossier lacks (added by a later version of the program); the
// caller runs it inside a transaction. A dossier that has them all is not written.
void CompleteIndex(Database& db);

// Tables of a dossier, in creation order, with their columns in order.
QStringList TablesDossier();
QStringList ColonnesTable(const QString& table);
// The columns of `table` that hold real numbers (amounts, rates, balances).
QStringList ColonnesReelles(const QString& table);
QList<DefinitionIndex> IndexNommes();
