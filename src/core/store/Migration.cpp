#include "store/Migration.h"

#include "store/Database.h"

ResultatMigration MigreDossier(Database&, const std::function<void(const QString&)>&) { return {}; }
