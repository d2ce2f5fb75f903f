#pragma once

#include <QString>

// Writes a dossier of an older version: the schema of a new dossier with the later steps undone,
// the reference lists of a new dossier and the Dossier row of that version (versionCourante, which
// may lie outside the chain of steps). A dossier older than 460 has no franc unless `avecFranc`.
void creeDossierSchema(const QString& chemin, int versionSchema, int versionCourante, bool avecFranc = false);
void creeDossierVersion(const QString& chemin, int version, bool avecFranc = false);
