#pragma once

#include "Console.h"

// Commands on scheduled operations and loans: the schedule with its due marks, a stored loan's
// amortisation table, and a loan simulated without any dossier.
int CommandeEcheances(const QStringList& arguments, Console& console);
int CommandeEmprunt(const QStringList& arguments, Console& console);
int CommandeSimulerEmprunt(const QStringList& arguments, Console& console);
