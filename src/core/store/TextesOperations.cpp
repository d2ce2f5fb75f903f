/*
 * Keeps TextesOperations, a narrow copy of Operations with its four text columns upper-cased,
 * matching Operations row for row through three triggers on insert, delete and update.
 * CompleteTextesOperations counts the table and triggers in sqlite_master and, unless all four are
 * present, drops them and recreates them from kCreation before filling the table with
 * kRemplissage. RefaitTextesOperations empties and refills the table while leaving the triggers in
 * place. TextesOperationsComplets only compares row counts, so it can report a table that is
 * missing rows but not one whose texts differ.
 */
#include "store/TextesOperations.h"

#include "store/Database.h"

#include <iterator>

namespace {

// A null date or account would break the key: they sort first, as NULL does in the ledger.
const char* const kCreation[] = {
    "CREATE TABLE TextesOperations (CodeCompte INTEGER NOT NULL, DateOperation TEXT NOT NULL, "
    "CodeOperation INTEGER NOT NULL, LibelleTiers TEXT, ModePaiement TEXT, Commentaires TEXT, "
    "NumeroCheque TEXT, SensOperation INTEGER, EtatOperation INTEGER, MontantDeviseCompte REAL, PRIMARY KEY "
    "(CodeCompte, DateOperation, CodeOperation)) WITHOUT ROWID",
    "CREATE TRIGGER \"Operations.TextesAjout\" AFTER INSERT ON Operations BEGIN "
    "INSERT INTO TextesOperations VALUES (IFNULL(NEW.CodeCompte, 0), IFNULL(NEW.DateOperation, ''), "
    "NEW.CodeOperation, upper(NEW.LibelleTiers), upper(NEW.ModePaiement), upper(NEW.Commentaires), "
    "upper(NEW.NumeroCheque), NEW.SensOperation, NEW.EtatOperation, NEW.MontantDeviseCompte); END",
    "CREATE TRIGGER \"Operations.TextesSuppression\" AFTER DELETE ON Operations BEGIN "
    "DELETE FROM TextesOperations WHERE CodeCompte = IFNULL(OLD.CodeCompte, 0) "
    "AND DateOperation = IFNULL(OLD.DateOperation, '') AND CodeOperation = OLD.CodeOperation; END",
    "CREATE TRIGGER \"Operations.TextesModification\" AFTER UPDATE OF CodeCompte, DateOperation, "
    "CodeOperation, LibelleTiers, ModePaiement, Commentaires, NumeroCheque, SensOperation, EtatOperation, "
    "MontantDeviseCompte ON Operations BEGIN "
    "DELETE FROM TextesOperations WHERE CodeCompte = IFNULL(OLD.CodeCompte, 0) "
    "AND DateOperation = IFNULL(OLD.DateOperation, '') AND CodeOperation = OLD.CodeOperation; "
    "INSERT INTO TextesOperations VALUES (IFNULL(NEW.CodeCompte, 0), IFNULL(NEW.DateOperation, ''), "
    "NEW.CodeOperation, upper(NEW.LibelleTiers), upper(NEW.ModePaiement), upper(NEW.Commentaires), "
    "upper(NEW.NumeroCheque), NEW.SensOperation, NEW.EtatOperation, NEW.MontantDeviseCompte); END",
};

// Uses the same IFNULL and upper() expressions as the insert trigger, so rows filled here have the
// same key and texts as rows the triggers write.
const char* const kRemplissage =
    "INSERT INTO TextesOperations SELECT IFNULL(CodeCompte, 0), IFNULL(DateOperation, ''), CodeOperation, "
    "upper(LibelleTiers), upper(ModePaiement), upper(Commentaires), upper(NumeroCheque), SensOperation, "
    "EtatOperation, MontantDeviseCompte FROM Operations";

// The expected total is 4: one table and three triggers, the same number as the statements in
// kCreation.
int nombreObjets(Database& db) {
    return int(db.scalarInt(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE (type = 'table' AND name = 'TextesOperations') "
        "OR (type = 'trigger' AND name IN ('Operations.TextesAjout', 'Operations.TextesSuppression', "
        "'Operations.TextesModification'))")));
}

} // namespace

void CompleteTextesOperations(Database& db) {
    // Any partial set falls through to a full rebuild. For example, a table without its triggers
    // counts 1 and is rebuilt; an exact count of 4 returns at once.
    if (nombreObjets(db) == int(std::size(kCreation)))
        return;
    // The table and each trigger are dropped separately, because the triggers belong to Operations
    // and dropping TextesOperations does not remove them.
    db.execute("DROP TABLE IF EXISTS TextesOperations");
    db.execute("DROP TRIGGER IF EXISTS \"Operations.TextesAjout\"");
    db.execute("DROP TRIGGER IF EXISTS \"Operations.TextesSuppression\"");
    db.execute("DROP TRIGGER IF EXISTS \"Operations.TextesModification\"");
    for (const char* instruction : kCreation)
        db.execute(instruction);
    // The table is filled only after the triggers exist, so every later change to Operations is
    // mirrored.
    db.execute(kRemplissage);
}

void RefaitTextesOperations(Database& db) {
    // The triggers stay in place; only the rows are rebuilt from Operations.
    db.execute("DELETE FROM TextesOperations");
    db.execute(kRemplissage);
}

bool TextesOperationsComplets(Database& db) {
    // A dossier without the table counts as complete, because CompleteTextesOperations will build
    // and fill it.
    if (db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                    "name = 'TextesOperations'")) == 0)
        return true;
    return db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM TextesOperations")) ==
           db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Operations"));
}
