#pragma once

#include "Console.h"

// Commands on statement files: importing one into an account, summing one up without a dossier,
// and exporting an account to QIF or delimited text.
int CommandeImporter(const QStringList& arguments, Console& console);
int CommandeLire(const QStringList& arguments, Console& console);
int CommandeExporter(const QStringList& arguments, Console& console);
