#pragma once

#include "LigneCommande.h"

// Commands that read the dossier's figures: a budget against what was realised, and the category
// totals per period.
int CommandeBudget(const ArgumentsCommande& arguments, Console& console);
int CommandeAnalyse(const ArgumentsCommande& arguments, Console& console);
