/*
 * Builds dossier files shaped like older schema versions for the trials. creeDossierSchema deletes
 * any file at the path, creates the current schema, then rebuilds the Dossier table with only the
 * columns the given version had and drops the tables that version lacked. Depending on the
 * version, it also rebuilds Echeances and Devises with older DDL and adds sort indexes that later
 * versions drop. It then inserts one Dossier row and commits everything in a single transaction.
 * versionSchema shapes the tables and versionCourante is the number written into the row, so the
 * two can differ; creeDossierVersion passes the same value for both.
 */
#include "DossierAncien.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QFile>

namespace {

// Secondary sort orders that older dossiers carry and version 550 drops. Four of them are left
// out on purpose: a dossier lacking one must migrate all the same.
const char* const kIndexAbandonnes[] = {
    "CREATE INDEX \"Comptes.I_LibelleCompteDesc\" ON Comptes (LibelleCompte DESC)",
    "CREATE INDEX \"Comptes.I_LibelleBanque\" ON Comptes (LibelleBanque)",
    "CREATE INDEX \"Comptes.I_LibelleBanqueDesc\" ON Comptes (LibelleBanque DESC)",
    "CREATE INDEX \"Comptes.I_NumeroCompte\" ON Comptes (NumeroCompte)",
    "CREATE INDEX \"Echeances.I_DateProchaineEcheanceDesc\" ON Echeances (DateProchaineEcheance DESC)",
    "CREATE INDEX \"Echeances.I_LibelleEcheance\" ON Echeances (LibelleEcheance)",
    "CREATE INDEX \"Echeances.I_LibelleEcheanceDesc\" ON Echeances (LibelleEcheance DESC)",
    "CREATE INDEX \"Echeances.I_ModePaiement\" ON Echeances (ModePaiement)",
    "CREATE INDEX \"Echeances.I_Tiers\" ON Echeances (LibelleTiers)",
    "CREATE INDEX \"Echeances.I_TiersDesc\" ON Echeances (LibelleTiers DESC)",
    "CREATE INDEX \"Operations.I_CompteDateDesc\" ON Operations (CodeCompte, DateOperation DESC, "
    "CodeOperation DESC)",
    "CREATE INDEX \"Operations.I_CompteModePaiement\" ON Operations (CodeCompte, ModePaiement)",
    "CREATE INDEX \"Operations.I_CompteModePaiementDesc\" ON Operations (CodeCompte, ModePaiement DESC)",
    "CREATE INDEX \"Operations.I_CompteNumeroCheque\" ON Operations (CodeCompte, NumeroCheque)",
    "CREATE INDEX \"Operations.I_CompteTiers\" ON Operations (CodeCompte, LibelleTiers)",
    "CREATE INDEX \"Operations.I_CompteTiersDesc\" ON Operations (CodeCompte, LibelleTiers DESC)",
    "CREATE INDEX \"Operations.I_CompteDateValeur\" ON Operations (CodeCompte, DateDebit)",
};

// Rebuilds `table` with the DDL of an older version, keeping its rows.
void reconstruit(Database& db, const QString& table, const QString& creation, const QString& colonnes,
                 const QString& index) {
    // Renaming moves the table's indexes to Ancienne, and DROP TABLE removes them, so the index is
    // created again afterwards. The name Ancienne must not exist yet.
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO Ancienne").arg(table));
    db.execute(creation);
    // The same list serves the INSERT and the SELECT, so it must name only columns present in both
    // definitions.
    db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM Ancienne").arg(table, colonnes));
    db.execute("DROP TABLE Ancienne");
    db.execute(index);
}

} // namespace

void creeDossierSchema(const QString& chemin, int versionSchema, int versionCourante, bool avecFranc) {
    // Removing first means Database creates the file afresh instead of reusing an existing one.
    QFile::remove(chemin);
    Database db(chemin, Database::Mode::ReadWriteCreate);
    Transaction tx(db);
    CreeSchema(db);
    const int v = versionSchema;
    // Recreated with the columns of version v: six below 200, eight from 200, nine from 460.
    db.execute("DROP TABLE Dossier");
    QString dossier =
        QStringLiteral("CREATE TABLE Dossier (Id INTEGER, CodeDeviseDossier TEXT, DateCreation TEXT, "
                       "VersionInitiale INTEGER, VersionCourante INTEGER, MotPasse TEXT");
    if (v >= 200)
        dossier += QStringLiteral(", DateDerniereSauvegarde TEXT, NombreSauvegardes INTEGER");
    if (v >= 460)
        dossier += QStringLiteral(", CodeDeviseContrevaleur TEXT");
    db.execute(dossier + QLatin1Char(')'));
    // Budgets and their lines exist only from 500.
    if (v < 500)
        db.execute("DROP TABLE LignesBudgets; DROP TABLE Budgets");
    // The rows in Change are deleted before Change itself is dropped for versions below 200. From
    // 460 the franc stays, since the row names FRF as CodeDeviseContrevaleur.
    if (v < 460 && !avecFranc)
        db.execute("DELETE FROM Change WHERE CodeDevise1 = 'FRF' OR CodeDevise2 = 'FRF'; "
                   "DELETE FROM Devises WHERE CodeDevise = 'FRF'");
    if (v < 450)
        db.execute("DROP TABLE Taches");
    // Below 300, loans go and Echeances loses the columns added later; the one index kept is
    // recreated by reconstruit.
    if (v < 300) {
        db.execute("DROP TABLE Emprunts; DROP TABLE Amortissements");
        const QString colonnes = QStringLiteral(
            "CodeEcheance, LibelleEcheance, PeriodiciteEcheance, NombreEcheancesRestantes, "
            "DateDerniereEcheance, "
            "TypeEcheance, CodeCompte, DateProchaineEcheance, CodeTiers, LibelleTiers, ModePaiement, "
            "NombreLignesVentilation, CodeVentilation, CodeDevise, MontantDeviseEcheance, CodeCompteCredit, "
            "Commentaires");
        reconstruit(db, QStringLiteral("Echeances"),
                    QStringLiteral(
                        "CREATE TABLE Echeances (CodeEcheance INTEGER CONSTRAINT PK_Echeances PRIMARY KEY "
                        "AUTOINCREMENT, LibelleEcheance TEXT, PeriodiciteEcheance INTEGER, "
                        "NombreEcheancesRestantes INTEGER, DateDerniereEcheance TEXT, TypeEcheance INTEGER, "
                        "CodeCompte INTEGER, DateProchaineEcheance TEXT, CodeTiers INTEGER, LibelleTiers "
                        "TEXT, ModePaiement TEXT, NombreLignesVentilation INTEGER, CodeVentilation INTEGER, "
                        "CodeDevise TEXT, MontantDeviseEcheance REAL, CodeCompteCredit INTEGER, "
                        "Commentaires TEXT)"),
                    colonnes,
                    QStringLiteral("CREATE INDEX \"Echeances.I_DateProchaineEcheance\" ON Echeances "
                                   "(DateProchaineEcheance)"));
    }
    if (v < 200) {
        db.execute("DROP TABLE Change; DROP TABLE Parametres");
        reconstruit(
            db, QStringLiteral("Devises"),
            QStringLiteral("CREATE TABLE Devises (CodeDevise TEXT, LibelleDevise TEXT, SymboleDevise TEXT, "
                           "CONSTRAINT PK_Devises PRIMARY KEY (CodeDevise))"),
            QStringLiteral("CodeDevise, LibelleDevise, SymboleDevise"),
            QStringLiteral("CREATE UNIQUE INDEX \"Devises.I_Libelle\" ON Devises (LibelleDevise)"));
    }
    // Seventeen indexes, added only below 550.
    if (v < 550)
        for (const char* index : kIndexAbandonnes)
            db.execute(index);
    QString colonnes =
        QStringLiteral("Id, CodeDeviseDossier, DateCreation, VersionInitiale, VersionCourante, MotPasse");
    // :Version appears twice and one bind fills both, so VersionInitiale equals VersionCourante.
    // MotPasse is stored as an empty text.
    QString valeurs = QStringLiteral("12345, 'EUR', '2001-05-01 10:00:00', :Version, :Version, ''");
    if (v >= 200) {
        colonnes += QStringLiteral(", DateDerniereSauvegarde, NombreSauvegardes");
        // Dossiers of version 200 and above record three earlier backups.
        valeurs += QStringLiteral(", '2003-02-01 09:30:00', 3");
    }
    if (v >= 460) {
        colonnes += QStringLiteral(", CodeDeviseContrevaleur");
        valeurs += QStringLiteral(", 'FRF'");
    }
    db.prepare(QStringLiteral("INSERT INTO Dossier (%1) VALUES (%2)").arg(colonnes, valeurs))
        .bind(":Version", versionCourante)
        .exec();
    tx.commit();
}

void creeDossierVersion(const QString& chemin, int version, bool avecFranc) {
    // The tables and the recorded version both follow `version`.
    creeDossierSchema(chemin, version, version, avecFranc);
}
