#include "store/Migration.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <cstddef>

namespace {

// Tables and indexes that a step creates are declared exactly as CreeSchema declares them, so a
// migrated dossier and a new one carry the same columns, keys and index names. Each bracketed
// column list of the older releases becomes one ADD COLUMN per column.

const char* const kEtape100[] = {
    "ALTER TABLE Dossier ADD COLUMN DateDerniereSauvegarde TEXT",
    "ALTER TABLE Dossier ADD COLUMN NombreSauvegardes INTEGER",
    // A new dossier starts with a count of 0: the backup reminder counts from there.
    "UPDATE Dossier SET NombreSauvegardes = 0",
    "CREATE TABLE Change (CodeDevise1 TEXT, CodeDevise2 TEXT, DateTaux TEXT, TauxChange REAL, "
    "CONSTRAINT PK_Change PRIMARY KEY (CodeDevise1, CodeDevise2, DateTaux))",
    "ALTER TABLE Devises ADD COLUMN ZoneEuro INTEGER",
    "ALTER TABLE Devises ADD COLUMN PositionSymbole INTEGER",
    "ALTER TABLE Devises ADD COLUMN NombreDecimales INTEGER",
    // Every currency of a dossier of that release belongs to the euro zone, with 2 decimals.
    "UPDATE Devises SET ZoneEuro = 1, NombreDecimales = 2",
    "CREATE TABLE Parametres (Code TEXT NOT NULL, Libelle TEXT, ValeurNumerique REAL, ValeurTexte TEXT, "
    "CONSTRAINT PK_Parametres PRIMARY KEY (Code))",
    // Split lines without a group belong to no operation; the counters that claimed them go to 0.
    "DELETE FROM Ventilation WHERE CodeVentilation = 0",
    "UPDATE Operations SET NombreLignesVentilation = 0 WHERE CodeVentilation = 0 AND NombreLignesVentilation "
    "> 0",
    "UPDATE Echeances SET NombreLignesVentilation = 0 WHERE CodeVentilation = 0 AND NombreLignesVentilation "
    "> 0",
};

const char* const kEtape200[] = {
    "ALTER TABLE Echeances ADD COLUMN CodeEmprunt INTEGER",
    "UPDATE Echeances SET CodeEmprunt = 0",
    "CREATE TABLE Emprunts (CodeEmprunt INTEGER CONSTRAINT PK_Emprunts PRIMARY KEY AUTOINCREMENT, "
    "LibelleEmprunt TEXT, MotifEmprunt TEXT, OrganismePreteur TEXT, LogoOrganismePreteur TEXT, CodeDevise "
    "TEXT, "
    "MontantEmprunte REAL, TauxNominalAnnuel REAL, NombreEcheances INTEGER, MontantEcheance REAL, "
    "TypeAssurance INTEGER, MontantAssurance REAL, MontantFrais REAL, DatePremiereEcheance TEXT, "
    "Simulation INTEGER, MontantTotalInterets REAL, MontantTotalAssurance REAL, CodeEcheance INTEGER, "
    "Commentaire TEXT)",
    "CREATE UNIQUE INDEX \"Emprunts.I_LibelleEmprunt\" ON Emprunts (LibelleEmprunt)",
    "CREATE TABLE Amortissements (CodeEmprunt INTEGER, NumeroEcheance INTEGER, DateEcheance TEXT, "
    "MontantCapitalDu REAL, MontantAmortissement REAL, MontantInterets REAL, MontantAssurance REAL, "
    "MontantEcheance REAL, CONSTRAINT PK_Amortissements PRIMARY KEY (CodeEmprunt, NumeroEcheance))",
};

// A transfer leg that no Virements row pairs is an ordinary operation. A Virements row with a
// missing leg must not hide the others: NOT IN over a list holding NULL matches nothing.
const char* const kEtape300[] = {
    "UPDATE Operations SET TypeOperation = 0 WHERE TypeOperation = 7 AND "
    "((SensOperation = 1 AND CodeOperation NOT IN "
    "(SELECT CodeOperationDebit FROM Virements WHERE CodeOperationDebit IS NOT NULL)) OR "
    "(SensOperation = 2 AND CodeOperation NOT IN "
    "(SELECT CodeOperationCredit FROM Virements WHERE CodeOperationCredit IS NOT NULL)))",
};

const char* const kEtape301[] = {
    "UPDATE Echeances SET CodeEmprunt = 0 WHERE CodeEmprunt IS NULL",
    "UPDATE Echeances SET CodeCompteCredit = 0 WHERE TypeEcheance <> 7",
};

const char* const kEtape302[] = {
    "CREATE TABLE Taches (CodeTache INTEGER CONSTRAINT PK_Taches PRIMARY KEY AUTOINCREMENT, LibelleTache "
    "TEXT, "
    "Commentaires TEXT, EtatTache INTEGER, DateEcheance TEXT)",
    "CREATE INDEX \"Taches.I_DateEcheance\" ON Taches (DateEcheance DESC)",
    // New dossiers refuse two tasks with the same label; the table is empty here, so the index
    // can be added without conflict.
    "CREATE UNIQUE INDEX \"Taches.I_LibelleTache\" ON Taches (LibelleTache)",
    "UPDATE Comptes SET LogoBanque = 'Monabanq' WHERE LogoBanque = 'COVEFI'",
};

// The franc and its two 1997 rates may already be there: a duplicate is skipped, not an error.
const char* const kEtape450[] = {
    "ALTER TABLE Dossier ADD COLUMN CodeDeviseContrevaleur TEXT",
    "INSERT OR IGNORE INTO Devises (CodeDevise, LibelleDevise, SymboleDevise, ZoneEuro, NombreDecimales) "
    "VALUES ('FRF', 'Francs Français', 'F', 1, 2)",
    "INSERT OR IGNORE INTO Change (CodeDevise1, CodeDevise2, DateTaux, TauxChange) "
    "VALUES ('EUR', 'FRF', '1997-01-01', 6.55957)",
    "INSERT OR IGNORE INTO Change (CodeDevise1, CodeDevise2, DateTaux, TauxChange) "
    "VALUES ('FRF', 'EUR', '1997-01-01', 0.15244901723741)",
    "UPDATE Dossier SET CodeDeviseContrevaleur = 'FRF'",
};

const char* const kEtape460[] = {
    "CREATE TABLE Budgets (CodeBudget INTEGER CONSTRAINT PK_Budgets PRIMARY KEY AUTOINCREMENT, "
    "LibelleBudget TEXT, Annee INTEGER, CodeDevise TEXT, Commentaire TEXT)",
    "CREATE UNIQUE INDEX \"Budgets.I_LibelleBudget\" ON Budgets (LibelleBudget)",
    "CREATE TABLE LignesBudgets (CodeBudget INTEGER, CodeCategorie INTEGER, Montant01 REAL, Montant02 REAL, "
    "Montant03 REAL, Montant04 REAL, Montant05 REAL, Montant06 REAL, Montant07 REAL, Montant08 REAL, "
    "Montant09 REAL, Montant10 REAL, Montant11 REAL, Montant12 REAL, "
    "CONSTRAINT PK_LignesBudgets PRIMARY KEY (CodeBudget, CodeCategorie))",
};

// Secondary sort orders the pages no longer use. A dossier may lack some of them.
const char* const kEtape500[] = {
    "DROP INDEX IF EXISTS \"Comptes.I_LibelleCompteDesc\"",
    "DROP INDEX IF EXISTS \"Comptes.I_LibelleBanque\"",
    "DROP INDEX IF EXISTS \"Comptes.I_LibelleBanqueDesc\"",
    "DROP INDEX IF EXISTS \"Comptes.I_NumeroCompte\"",
    "DROP INDEX IF EXISTS \"Comptes.I_NumeroCompteDesc\"",
    "DROP INDEX IF EXISTS \"Echeances.I_DateProchaineEcheanceDesc\"",
    "DROP INDEX IF EXISTS \"Echeances.I_LibelleEcheance\"",
    "DROP INDEX IF EXISTS \"Echeances.I_LibelleEcheanceDesc\"",
    "DROP INDEX IF EXISTS \"Echeances.I_ModePaiement\"",
    "DROP INDEX IF EXISTS \"Echeances.I_ModePaiementDesc\"",
    "DROP INDEX IF EXISTS \"Echeances.I_Tiers\"",
    "DROP INDEX IF EXISTS \"Echeances.I_TiersDesc\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteDateDesc\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteModePaiement\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteModePaiementDesc\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteNumeroCheque\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteNumeroChequeDesc\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteTiers\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteTiersDesc\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteDateValeur\"",
    "DROP INDEX IF EXISTS \"Operations.I_CompteDateValeurDesc\"",
    // The accounts manager's saved column layout no longer fits its grid.
    "DELETE FROM Parametres WHERE Code LIKE 'GESTCOMPTES_COL%'",
    // Lets the account balances be summed from an index alone, as in a new dossier.
    "CREATE INDEX IF NOT EXISTS \"Operations.I_CompteDateSoldes\" ON Operations (CodeCompte, DateOperation, "
    "EtatOperation, SensOperation, MontantDeviseCompte)",
    "CREATE INDEX IF NOT EXISTS \"Operations.I_Differees\" ON Operations (DateDebit) WHERE EtatOperation = 7",
    "CREATE INDEX IF NOT EXISTS \"Operations.I_ChequesCompte\" ON Operations (CodeCompte, NumeroCheque) "
    "WHERE "
    "NumeroCheque <> ''",
    "CREATE INDEX IF NOT EXISTS \"Operations.I_VirementsTiers\" ON Operations (LibelleTiers, DateOperation) "
    "WHERE "
    "TypeOperation = 7",
    "CREATE INDEX IF NOT EXISTS \"Virements.I_CodeOperationDebit\" ON Virements (CodeOperationDebit)",
    "CREATE INDEX IF NOT EXISTS \"Virements.I_CodeOperationCredit\" ON Virements (CodeOperationCredit)",
};

struct Etape {
    int source;
    int cible;
    const char* const* debut;
    const char* const* fin;
    bool actualiserOperations;
    bool recalculerSoldes;
};

template <std::size_t N>
constexpr Etape etape(int source, int cible, const char* const (&instructions)[N], bool actualiser = false,
                      bool recalculer = false) {
    return {source, cible, instructions, instructions + N, actualiser, recalculer};
}

const Etape kEtapes[] = {
    etape(100, 200, kEtape100, true, false),
    etape(200, 300, kEtape200),
    etape(300, 301, kEtape300, false, true),
    etape(301, 302, kEtape301),
    etape(302, 450, kEtape302),
    etape(450, 460, kEtape450),
    etape(460, 500, kEtape460),
    etape(500, VersionSchema, kEtape500),
};

// A flag raised by a committed step is kept in Parametres until its refresh has committed: when a
// later step or the refresh fails, the next opening must still ask for it.
const char* const kEnAttenteActualisation = "MIGRATION_ACTUALISEROPERATIONS";
const char* const kEnAttenteRecalcul = "MIGRATION_RECALCULERSOLDES";

bool tableExiste(Database& db, const char* table) {
    Statement st = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Nom");
    st.bind(":Nom", QString::fromUtf8(table));
    return st.next();
}

bool parametreExiste(Database& db, const char* code) {
    Statement st = db.prepare("SELECT 1 FROM Parametres WHERE Code = :Code");
    st.bind(":Code", QString::fromUtf8(code));
    return st.next();
}

void marqueEnAttente(Database& db, const char* code, const QString& libelle) {
    db.prepare(
          "INSERT OR REPLACE INTO Parametres (Code, Libelle, ValeurNumerique) VALUES (:Code, :Libelle, 1)")
        .bind(":Code", QString::fromUtf8(code))
        .bind(":Libelle", libelle)
        .exec();
}

int versionCourante(Database& db) {
    return int(db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier ORDER BY rowid LIMIT 1")));
}

// Runs one step and records its target version in one transaction: on failure the dossier stays
// whole at the step's source version.
void appliqueEtape(Database& db, const Etape& e, ResultatMigration& resultat) {
    Transaction tx(db);
    for (const char* const* instruction = e.debut; instruction != e.fin; ++instruction)
        db.execute(*instruction);
    if (e.actualiserOperations)
        marqueEnAttente(db, kEnAttenteActualisation,
                        QStringLiteral("Actualisation des opérations après migration"));
    if (e.recalculerSoldes)
        marqueEnAttente(db, kEnAttenteRecalcul, QStringLiteral("Recalcul des soldes après migration"));
    db.prepare("UPDATE Dossier SET VersionCourante = :Version").bind(":Version", e.cible).exec();
    tx.commit();
    resultat.actualiserOperations = resultat.actualiserOperations || e.actualiserOperations;
    resultat.recalculerSoldes = resultat.recalculerSoldes || e.recalculerSoldes;
}

} // namespace

ResultatMigration MigreDossier(Database& db, const std::function<void(const QString&)>& annonce) {
    int version = versionCourante(db);
    bool migre = false;
    ResultatMigration resultat;
    for (const Etape& e : kEtapes) {
        if (e.source != version)
            continue;
        annonce(QStringLiteral("Migration des données en cours. Veuillez patienter..."));
        appliqueEtape(db, e, resultat);
        version = versionCourante(db);
        migre = true;
    }
    if (!migre)
        return {};
    if (version == VersionSchema) {
        annonce(QStringLiteral("Compactage du fichier. Veuillez patienter..."));
        try {
            db.execute("PRAGMA wal_checkpoint(TRUNCATE); VACUUM");
        } catch (const DbError&) {
            // The migrated dossier is committed; compaction only gives back free space, and an
            // engine that cannot do it now (no room for the copy) leaves the file as it was.
        }
    }
    return resultat;
}

int VersionMigrableMinimale() {
    return kEtapes[0].source;
}

ResultatMigration MigrationEnAttente(Database& db) {
    if (!tableExiste(db, "Parametres"))
        return {};
    return {parametreExiste(db, kEnAttenteActualisation), parametreExiste(db, kEnAttenteRecalcul)};
}

void DemandeRecalculSoldes(Database& db) {
    marqueEnAttente(db, kEnAttenteRecalcul, QStringLiteral("Recalcul des soldes après actualisation"));
}

void OublieMigrationEnAttente(Database& db, const ResultatMigration& faits) {
    Statement st = db.prepare("DELETE FROM Parametres WHERE Code = :Code");
    if (faits.actualiserOperations)
        st.bind(":Code", QString::fromUtf8(kEnAttenteActualisation)).exec();
    if (faits.recalculerSoldes)
        st.bind(":Code", QString::fromUtf8(kEnAttenteRecalcul)).exec();
}
