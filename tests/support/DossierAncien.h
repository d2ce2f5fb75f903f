#pragma once

#include <QString>

// Writes a dossier of an older version: the schema of a new dossier with the later steps undone,
// the reference lists of a new dossier and the Dossier row of version `versionCourante`.
// `avecFranc` keeps the franc and its rates that dossiers before version 460 may lack.
void creeDossierSchema(const QString& chemin, int versionSchema, int versionCourante, bool avecFranc = false);
// The same with the schema of that very version.
void creeDossierVersion(const QString& chemin, int version, bool avecFranc = false);
