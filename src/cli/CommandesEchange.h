#pragma once

#include "LigneCommande.h"

// Commands on statement files: importing one into an account, summing one up without a dossier,
// and exporting an account to QIF or delimited text.
int CommandeImporter(const ArgumentsCommande& arguments, Console& console);
int CommandeLire(const ArgumentsCommande& arguments, Console& console);
int CommandeExporter(const ArgumentsCommande& arguments, Console& console);
