#pragma once

#include <QString>
#include <functional>

class Database;

// What the steps ask the opening to do once the data modules exist.
struct ResultatMigration {
    bool actualiserOperations = false;
    bool recalculerSoldes = false;
};

// Raises a dossier older than the current schema version through the fixed chain of steps, each
// starting only from its exact source version (a version outside the chain passes unchanged and
// raises no flag), then compacts the file. Each step and its version update commit together, so
// a failure leaves the dossier whole at the last completed version. A step that asks for a refresh
// records the request in Parametres with its own commit; the request stays there until the
// refresh itself has committed (OublieMigrationEnAttente), so a crash in between runs it again at
// the next opening. `annonce` receives the status texts. Throws DbError when a step fails.
// Gives the flags raised by the steps run now.
ResultatMigration MigreDossier(Database& db, const std::function<void(const QString&)>& annonce);

// The version the chain of steps starts from: an older dossier cannot be brought up to date.
int VersionMigrableMinimale();

// The refreshes recorded by migration steps and not yet done (both false before Parametres exists).
ResultatMigration MigrationEnAttente(Database& db);
// Records, with its own commit, that the balances must be recomputed: the work about to start
// rewrites what they are summed from in several commits (the refresh of converted amounts).
void DemandeRecalculSoldes(Database& db);
// Forgets the recorded requests that `faits` marks as done.
void OublieMigrationEnAttente(Database& db, const ResultatMigration& faits);
