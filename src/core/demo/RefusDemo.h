#pragma once

#include "app/Verdict.h"

// A rule of the dossier refused what the demonstration generator wrote: a fault of the generator,
// not of the user. Thrown inside the generation's transaction, which it rolls back, and given by
// GenereDossierDemo as its refusal.
struct RefusDemo {
    ContenuMessage message;
};

// Throws RefusDemo when the rule refused.
template <typename Issue> void ExigeAccord(const Issue& issue) {
    if (!issue.accepte())
        throw RefusDemo{*issue.refus};
}
