#pragma once

#include <QString>

// Runs `essais` trials spread over the kinds of work, each killing a child at a random moment of
// its work while a second program tries to open the same dossier, and prints the counts per
// kind, the time taken and every fault found. The first trial
// of each kind and variant runs to its end and times the work, so that later kills land inside it. Gives 0
// when no trial found a fault, 1 otherwise.
int LanceEssais(int essais, quint64 graine);

// The child's side: `genre` (its index), `variante` on the dossier `chemin`, the models in
// `modeles`. Tells the parent "pret" on its standard output right before the work starts and
// "fini" once it is over.
// Gives 0 once done, 3 when the work failed on its own.
int TravailleEnfant(int genre, int variante, const QString& chemin, const QString& modeles);
