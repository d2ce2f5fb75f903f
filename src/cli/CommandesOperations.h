#pragma once

#include "LigneCommande.h"

// Commands on the operations of a dossier: full recomputation of the balances, refresh of the
// converted amounts, generation of a demonstration dossier.
int CommandeRecalculer(const ArgumentsCommande& arguments, Console& console);
int CommandeActualiser(const ArgumentsCommande& arguments, Console& console);
int CommandeDemo(const ArgumentsCommande& arguments, Console& console);
