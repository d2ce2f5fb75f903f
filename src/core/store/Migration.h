#pragma once

#include <QString>

#include <functional>

class Database;

// What the steps ask the opening to do once the data modules exist.
struct ResultatMigration {
    bool actualiserOperations = false;
    bool recalculerSoldes = false;
};

// Raises a dossier older than the current schema version, step by step; each step and its version
// update commit together, so a failure leaves the dossier whole at the last completed version.
// `annonce` receives the status texts. Throws DbError when a step fails.
ResultatMigration MigreDossier(Database& db, const std::function<void(const QString&)>& annonce);
