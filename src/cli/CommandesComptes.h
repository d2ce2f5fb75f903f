#pragma once

#include "LigneCommande.h"

// Commands on the accounts: the list of accounts with their balances.
int CommandeComptes(const ArgumentsCommande& arguments, Console& console);
