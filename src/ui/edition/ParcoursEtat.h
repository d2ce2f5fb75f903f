#pragma once

#include "edition/DescriptionEtat.h"

#include <QList>
#include <optional>

// Where a walk through a report's body stands: the pagination records one per page start, and
// drawing a page starts again from it.
struct CurseurEtat {
    enum class Etape : quint8 { Entete, Maitre, Detail, Pied, Resume, Fin };
    Etape etape = Etape::Fin;
    int ligne = 0;
    int index = 0;     // group level (headers, footers) or detail line
    QList<int> debuts; // the first row of each group level

    bool memePosition(const CurseurEtat& autre) const {
        return etape == autre.etape && ligne == autre.ligne && index == autre.index;
    }
    // True when the group of that level has started and its footer is still to come.
    bool groupeOuvert(int niveau) const;
};

// A band's output at one step of the walk.
struct BlocEtat {
    enum class Genre : quint8 { EnteteGroupe, Maitre, Detail, PiedGroupe, Resume };
    Genre genre = Genre::Maitre;
    int ligne = 0;
    int index = 0;
    double hauteurMm = 0;
    QList<LigneEtat> lignes; // master and detail lines only when built
    ContexteVariables contexte;
};

// The walk through the body (groups, master and detail rows, summary) in print order.
namespace ParcoursEtat {

// The cursor before the first band of the body.
CurseurEtat Debut(const DescriptionEtat& etat);
// The band at the cursor, then moves the cursor past it; nothing at the end. Master and detail
// bands have fixed heights, so their lines are built only when `construit`.
std::optional<BlocEtat> Suivant(const DescriptionEtat& etat, CurseurEtat& curseur, bool construit);
// The height of those lines.
double Hauteur(const DescriptionEtat& etat, const QList<LigneEtat>& lignes);
double HauteurLigne(const DescriptionEtat& etat, const LigneEtat& ligne);

} // namespace ParcoursEtat
