#pragma once

#include "Console.h"

// Commands that read the dossier's figures: a budget against what was realised, and the category
// totals per period.
int CommandeBudget(const QStringList& arguments, Console& console);
int CommandeAnalyse(const QStringList& arguments, Console& console);
