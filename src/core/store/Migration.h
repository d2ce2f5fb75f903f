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
// a failure leaves the dossier whole at the last completed version; the flags of completed steps
// survive such a failure and are raised by the opening that finishes the chain.
// `annonce` receives the status texts. Throws DbError when a step fails.
ResultatMigration MigreDossier(Database& db, const std::function<void(const QString&)>& annonce);
