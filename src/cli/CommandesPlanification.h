#pragma once

#include "LigneCommande.h"

// Commands on scheduled operations and loans: the schedule with its due marks, a stored loan's
// amortisation table, and a loan simulated without any dossier.
int CommandeEcheances(const ArgumentsCommande& arguments, Console& console);
int CommandeEmprunt(const ArgumentsCommande& arguments, Console& console);
int CommandeSimulerEmprunt(const ArgumentsCommande& arguments, Console& console);
