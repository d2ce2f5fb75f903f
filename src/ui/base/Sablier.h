#pragma once

#include "app/Global.h"

// The program's busy counter: the mouse cursor is the hourglass while it is above 0.
CompteurSablier& CompteurSablierApplication();
// Adds (true) or removes (false) one busy request.
void Sablier(bool occupe);

// Shows the hourglass for its own lifetime, also when an exception leaves the scope.
class SablierActif final {
public:
    SablierActif() : m_garde(CompteurSablierApplication()) {}

private:
    GardeSablier m_garde;
};
