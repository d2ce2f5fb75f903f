#pragma once

#include <functional>

class QAction;

// The command boundary of every page command and dialog action: runs `effet`; a database failure
// is shown by the general error box (the core has already rolled its transaction back, so the
// dossier is as it was) and the busy cursor is released before the box shows.
// True when `effet` ran to its end.
bool ExecuteCommande(const std::function<void()>& effet);

// A command whose window is not built yet: it is shown, and stays disabled whatever enables the
// commands around it.
void MarqueAVenir(QAction* commande);
// Enables `commande` when `actif`, unless its window is still to come.
void ActiveCommande(QAction* commande, bool actif);
