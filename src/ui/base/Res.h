#pragma once

#include <QIcon>

// The shared images of the program, by their index in the image lists: small (16 x 16) for menus,
// buttons and grids, large (32 x 32) for the navigation toolbar and the pages' command panes.
// An index without its own drawing gives a neutral square.
QIcon IconePetite(int index);
QIcon IconeGrande(int index);

// Indexes used by the main window and the lists.
namespace ImageRes {
inline constexpr int Comptes = 1;
inline constexpr int LivreComptes = 2;
inline constexpr int Echeancier = 3;
inline constexpr int Emprunts = 4;
inline constexpr int Taches = 5;
inline constexpr int Budgets = 7;
inline constexpr int Virement = 11; // a transfer row
inline constexpr int TableauBord = 19;
inline constexpr int Recette = 20; // income category
inline constexpr int Depense = 21; // expense category
inline constexpr int PagePrecedente = 29;
inline constexpr int PageSuivante = 30;
inline constexpr int EcheanceDue = 17;    // envelope beside a schedule that falls due
inline constexpr int TacheAEcheance = 48; // a task that falls due
inline constexpr int TacheTerminee = 49;  // a finished task
} // namespace ImageRes
