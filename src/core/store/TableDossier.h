#pragma once

#include <QString>

class Database;

// The currencies kept in the single row of the table Dossier (each read or write goes to the
// first row). The data modules that convert into the dossier currency receive this rather than
// the whole dossier. Database failures throw DbError.
class TTableDossier final {
public:
    explicit TTableDossier(Database& db) : m_db(db) {}

    QString DonneDeviseDossier();
    void FixeDeviseDossier(const QString& code);
    QString DonneDeviseContrevaleur();
    void FixeDeviseContrevaleur(const QString& code);
    // The pivot currency of every exchange rate.
    static QString DonneDeviseEuro() { return QStringLiteral("EUR"); }

private:
    Database& m_db;
};
