#include "reports/TableauCroise.h"

#include <QPageSize>
#include <QSizeF>
#include <algorithm>
#include <cmath>

// Describes a cross table as a report on A4. It fits as many value columns as the page width
// allows beside the label column, cuts the columns into slices of that size, and prints every row
// once per slice, so report row i is table row i % lignes in slice i / lignes. A single slice uses
// ordinary column headings. Several slices become groups, each starting a new page with that
// slice's headings.
void DecritTableauCroise(DescriptionEtat& etat, const TableauCroise& tableau, double largeurLibelleMm,
                         double largeurColonneMm) {
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double largeur =
        (etat.orientation == QPageLayout::Landscape ? a4.height() : a4.width()) - 2 * etat.margeMm;
    const int nombre = int(tableau.colonnes.size());
    // Example: portrait 210 mm with 10 mm margins leaves 190. Labels of 60 and columns of 25 fit
    // floor(130 / 25) = 5 per page, and 12 columns make 3 slices. At least one column is kept even
    // when none fits.
    const int parPage =
        std::max(1, std::min(nombre, int(std::floor((largeur - largeurLibelleMm) / largeurColonneMm))));
    const int tranches = std::max(1, (nombre + parPage - 1) / parPage);
    const int lignes = int(tableau.lignes.size());

    // The weights are widths in millimetres; a last column without heading takes what is left,
    // so that the value columns keep their width.
    etat.colonnes = {ColonneEtat{tableau.titreLibelles, largeurLibelleMm}};
    for (int k = 0; k < parPage; ++k)
        etat.colonnes << ColonneEtat{tranches == 1 ? tableau.colonnes.value(k) : QString(), largeurColonneMm,
                                     Qt::AlignRight, GenreCellule::Montant};
    const double reste = largeur - largeurLibelleMm - parPage * largeurColonneMm;
    // With the numbers above, 190 - 60 - 125 = 5 mm goes to a filler column.
    if (reste > 0.5)
        etat.colonnes << ColonneEtat{QString(), reste};

    etat.nombreLignes = tranches * lignes;
    etat.lignesParMaitre = 1;
    // The closures keep a reference to tableau, which must outlive every use of etat.
    etat.maitre = [&tableau, lignes, parPage](int i) {
        const int tranche = lignes > 0 ? i / lignes : 0;
        const TableauCroise::Ligne& l = tableau.lignes[lignes > 0 ? i % lignes : 0];
        CelluleEtat libelle = Cellule(l.libelle, 0);
        libelle.gras = l.gras;
        LigneEtat ligne{{libelle}};
        ligne.filetDessus = l.filetDessus;
        for (int k = 0; k < parPage; ++k) {
            const int c = tranche * parPage + k;
            // Columns past the row's values, or without a value, leave their cell empty.
            if (c < l.valeurs.size() && l.valeurs[c]) {
                CelluleEtat v = Cellule(*l.valeurs[c], 1 + k);
                v.gras = l.gras;
                ligne.cellules << v;
            }
        }
        return QList<LigneEtat>{ligne};
    };
    if (tranches == 1) {
        etat.enteteColonnes = true;
        etat.groupes.clear();
        return;
    }
    // One group per slice: its headings and the row labels' heading start each of its pages.
    etat.enteteColonnes = false;
    GroupeEtat tranche;
    // The key changes every lignes rows, so a new group starts with each slice.
    tranche.cle = [lignes](int i) { return QString::number(i / lignes); };
    tranche.entete = [&tableau, lignes, parPage](int i) {
        const int premiere = (i / lignes) * parPage;
        CelluleEtat titre = Cellule(tableau.titreLibelles, 0);
        titre.gras = true;
        LigneEtat ligne{{titre}};
        for (int k = 0; k < parPage && premiere + k < tableau.colonnes.size(); ++k) {
            CelluleEtat c = Cellule(tableau.colonnes[premiere + k], 1 + k);
            c.genre = GenreCellule::Texte;
            c.alignement = Qt::AlignHCenter;
            c.gras = true;
            ligne.cellules << c;
        }
        ligne.filetDessous = true;
        return QList<LigneEtat>{ligne};
    };
    tranche.libellePlan = [&tableau, lignes, parPage](int i) {
        const int premiere = (i / lignes) * parPage;
        const int derniere = std::min(premiere + parPage, int(tableau.colonnes.size())) - 1;
        return tableau.colonnes.value(premiere) + QStringLiteral(" - ") + tableau.colonnes.value(derniere);
    };
    tranche.repeteEntete = true;
    tranche.nouvellePage = true;
    etat.groupes = {tranche};
}
