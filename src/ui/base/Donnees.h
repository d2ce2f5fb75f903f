#pragma once

#include <QFlags>

// The kinds of data a write changes and a page shows: the window reloads, after a write, only
// the pages that show what it changed.
enum class Donnee {
    Comptes = 0x01,     // accounts and their balances
    Operations = 0x02,  // operations, transfers and their split lines
    Echeances = 0x04,   // scheduled operations
    Emprunts = 0x08,    // loans and their repayment tables
    Budgets = 0x10,     // budgets and their amounts
    Taches = 0x20,      // tasks
    Listes = 0x40,      // categories, payees, payment methods, currencies and rates
    Preferences = 0x80, // the dossier's preferences
};
Q_DECLARE_FLAGS(Donnees, Donnee)
Q_DECLARE_OPERATORS_FOR_FLAGS(Donnees)

inline Donnees ToutesDonnees() {
    return Donnees::fromInt(0xFF);
}
