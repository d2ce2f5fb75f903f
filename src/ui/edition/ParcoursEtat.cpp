/*
 * A state machine that walks a report's body in print order. For each row it yields the headers of
 * the groups that open, the master band, the detail lines and the footers of the groups that
 * close; after the last row it yields the summary, then nothing. The cursor (stage, row, index and
 * first row of each group level) is the whole state, so a copy of it lets pagination restart at a
 * page start. Suivant returns the band at the cursor and then advances it. NiveauRupture decides
 * which groups close by comparing the keys of consecutive rows.
 */
#include "edition/ParcoursEtat.h"

#include <algorithm>

// Headers run outer to inner, so only the levels before `index` are open yet. Footers run inner to
// outer, so the levels up to `index` are still awaiting theirs. During the master and detail bands
// every level is open, and after the summary none is.
bool CurseurEtat::groupeOuvert(int niveau) const {
    switch (etape) {
    case Etape::Entete:
        return niveau < index;
    case Etape::Maitre:
    case Etape::Detail:
        return true;
    case Etape::Pied:
        return niveau <= index;
    case Etape::Resume:
    case Etape::Fin:
        break;
    }
    return false;
}

namespace {

// The outermost level whose key changes after `ligne` (a change closes the inner levels too);
// the number of levels when the next row stays in every group, 0 after the last row.
int NiveauRupture(const DescriptionEtat& etat, int ligne) {
    // After the last row every level closes. With groups region and city, rows 4 and 5 in the same
    // region but different cities give 1: only the city footer is printed.
    if (ligne + 1 >= etat.nombreLignes)
        return 0;
    for (int niveau = 0; niveau < etat.groupes.size(); ++niveau)
        if (etat.groupes[niveau].cle(ligne) != etat.groupes[niveau].cle(ligne + 1))
            return niveau;
    return int(etat.groupes.size());
}

int NombreDetails(const DescriptionEtat& etat, int ligne) {
    // Details exist only when the band is visible and both of its callbacks are set.
    if (!etat.detail.visible || !etat.detail.nombre || !etat.detail.ligne)
        return 0;
    return etat.detail.nombre(ligne);
}

// After the master row and its details: the footers of the groups it closes, else the next row.
void ApresLigne(const DescriptionEtat& etat, CurseurEtat& c) {
    const int rupture = NiveauRupture(etat, c.ligne);
    const int niveaux = int(etat.groupes.size());
    // Footers start at the innermost level and walk outward to the level that broke. With no break
    // the next row goes straight to its master, because its group headers are the same as before.
    // Without groups, the last row leads to the summary.
    if (rupture < niveaux) {
        c.etape = CurseurEtat::Etape::Pied;
        c.index = niveaux - 1;
    } else if (c.ligne + 1 < etat.nombreLignes) {
        c.etape = CurseurEtat::Etape::Maitre;
        ++c.ligne;
        c.index = 0;
    } else {
        c.etape = CurseurEtat::Etape::Resume;
        c.index = 0;
    }
}

} // namespace

namespace ParcoursEtat {

double HauteurLigne(const DescriptionEtat& etat, const LigneEtat& ligne) {
    // A line without its own height takes the report's default line height.
    return ligne.hauteurMm > 0 ? ligne.hauteurMm : etat.hauteurLigneMm;
}

double Hauteur(const DescriptionEtat& etat, const QList<LigneEtat>& lignes) {
    double hauteur = 0;
    for (const LigneEtat& l : lignes)
        hauteur += HauteurLigne(etat, l);
    return hauteur;
}

CurseurEtat Debut(const DescriptionEtat& etat) {
    CurseurEtat c;
    // One group start per level, filled in as the headers are passed.
    c.debuts = QList<int>(etat.groupes.size(), 0);
    // With no rows the walk goes straight to the summary, which is still produced with a count of
    // 0.
    if (etat.nombreLignes <= 0)
        c.etape = CurseurEtat::Etape::Resume;
    else
        c.etape = etat.groupes.isEmpty() ? CurseurEtat::Etape::Maitre : CurseurEtat::Etape::Entete;
    return c;
}

std::optional<BlocEtat> Suivant(const DescriptionEtat& etat, CurseurEtat& c, bool construit) {
    // The block records the row and index before the cursor moves past them.
    BlocEtat bloc;
    bloc.ligne = c.ligne;
    bloc.index = c.index;
    switch (c.etape) {
    case CurseurEtat::Etape::Entete: {
        const GroupeEtat& groupe = etat.groupes[c.index];
        bloc.genre = BlocEtat::Genre::EnteteGroupe;
        if (groupe.entete)
            bloc.lignes = groupe.entete(c.ligne);
        // The footer reads this to know the first row of the group it closes.
        c.debuts[c.index] = c.ligne;
        if (++c.index >= etat.groupes.size()) {
            c.etape = CurseurEtat::Etape::Maitre;
            c.index = 0;
        }
        break;
    }
    case CurseurEtat::Etape::Maitre:
        bloc.genre = BlocEtat::Genre::Maitre;
        // The height is fixed at lignesParMaitre line heights, and the early return skips the
        // recount below, which would give 0 for lines that were not built.
        bloc.hauteurMm = etat.lignesParMaitre * etat.hauteurLigneMm;
        if (construit)
            bloc.lignes = etat.maitre(c.ligne);
        if (NombreDetails(etat, c.ligne) > 0) {
            c.etape = CurseurEtat::Etape::Detail;
            c.index = 0;
        } else {
            ApresLigne(etat, c);
        }
        return bloc;
    case CurseurEtat::Etape::Detail:
        bloc.genre = BlocEtat::Genre::Detail;
        bloc.hauteurMm = etat.hauteurLigneMm;
        if (construit) {
            LigneEtat ligne = etat.detail.ligne(c.ligne, c.index);
            // A detail line without its own background takes the band's.
            if (!ligne.fond.isValid())
                ligne.fond = etat.detail.fond;
            bloc.lignes = {ligne};
        }
        // After the last detail line of the row, the walk goes on as it would after a master row
        // without details.
        if (++c.index >= NombreDetails(etat, c.ligne))
            ApresLigne(etat, c);
        return bloc;
    case CurseurEtat::Etape::Pied: {
        const GroupeEtat& groupe = etat.groupes[c.index];
        bloc.genre = BlocEtat::Genre::PiedGroupe;
        const int premiere = c.debuts[c.index];
        // A group that started at row 3 and closes after row 7 counts 7 - 3 + 1 = 5 rows.
        bloc.contexte.compte = c.ligne - premiere + 1;
        if (groupe.pied)
            bloc.lignes = groupe.pied(premiere, c.ligne);
        // Once the footer at the broken level is printed, the next row starts its headers at that
        // same level, so the outer groups that continue are not headed again.
        if (c.index > NiveauRupture(etat, c.ligne)) {
            --c.index;
        } else if (c.ligne + 1 < etat.nombreLignes) {
            ++c.ligne;
            c.etape = CurseurEtat::Etape::Entete;
        } else {
            c.etape = CurseurEtat::Etape::Resume;
            c.index = 0;
        }
        break;
    }
    case CurseurEtat::Etape::Resume:
        bloc.genre = BlocEtat::Genre::Resume;
        // A negative row count is reported as 0.
        bloc.contexte.compte = std::max(etat.nombreLignes, 0);
        if (etat.resume)
            bloc.lignes = etat.resume(bloc.contexte.compte);
        c.etape = CurseurEtat::Etape::Fin;
        break;
    case CurseurEtat::Etape::Fin:
        return std::nullopt;
    }
    // Group headers, footers and the summary take their height from their built lines.
    bloc.hauteurMm = Hauteur(etat, bloc.lignes);
    return bloc;
}

} // namespace ParcoursEtat
