#pragma once

#include <functional>

// The command boundary of every page command and dialog action: runs `effet`; a database failure
// is shown by the general error box (the core has already rolled its transaction back, so the
// dossier is as it was) and the busy cursor is released before the box shows.
// True when `effet` ran to its end.
bool ExecuteCommande(const std::function<void()>& effet);
