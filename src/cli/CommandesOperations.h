#pragma once

#include "Console.h"

// Commands on the operations of a dossier: full recomputation of the balances, refresh of the
// converted amounts, generation of a demonstration dossier.
int CommandeRecalculer(const QStringList& arguments, Console& console);
int CommandeActualiser(const QStringList& arguments, Console& console);
int CommandeDemo(const QStringList& arguments, Console& console);
