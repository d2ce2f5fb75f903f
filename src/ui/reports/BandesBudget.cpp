/*
 * Builds the parts shared by the budget reports. Cadre sets up the page, the columns and the
 * titles; the other functions place one budget line's cells in those columns. The columns are the
 * label in column 0, a key column 1 when asked, the total, then the twelve months. With keys, for
 * example, the total is in column 2, January in 3 and December in 14.
 */
#include "reports/BandesBudget.h"

namespace BandesBudget {

namespace {

const QColor kGrisTotaux(0xD6, 0xD6, 0xD6);

// These four line types count as totals and balances; Fond greys them and Libelle sets them in
// bold.
bool LigneTotal(const LigneEditionBudget& ligne) {
    const int t = ligne.typeLigne;
    return t == LIGNE_TOTAL_RECETTES || t == LIGNE_TOTAL_DEPENSES || t == LIGNE_SOLDE ||
           t == LIGNE_SOLDE_CUMULE;
}

} // namespace

int ColonneTotal(bool avecCles) {
    return avecCles ? 2 : 1;
}

void Cadre(DescriptionEtat& etat, bool avecCles, const QStringList& sousTitres) {
    etat.orientation = QPageLayout::Landscape;
    etat.taillePolice = 7;
    etat.entetePage = EntetePageStandard();
    etat.piedPage = PiedPageStandard();
    // The label column is the widest and the total column wider than each month, on a landscape
    // page.
    etat.colonnes = {{QString(), 3.4}};
    if (avecCles)
        etat.colonnes << ColonneEtat{QString(), 0.3, Qt::AlignRight};
    etat.colonnes << ColonneEtat{QStringLiteral("Total"), 1.3, Qt::AlignRight, GenreCellule::Montant};
    for (const char* mois :
         {"Janv.", "Févr.", "Mars", "Avril", "Mai", "Juin", "Juil.", "Août", "Sept.", "Oct.", "Nov.", "Déc."})
        etat.colonnes << ColonneEtat{QString::fromUtf8(mois), 1.15, Qt::AlignRight, GenreCellule::Montant};
    etat.titreEtat = {LigneTitre(QStringLiteral("Suivi budgétaire"), true, 14)};
    for (const QString& texte : sousTitres)
        etat.titreEtat << LigneTitre(texte, false);
}

// Month m always goes to column premiere+1+m, whether or not the total is left out. With premiere
// 1, March (m = 2) lands in column 4. A missing total or month adds no cell, which leaves it
// blank.
QList<CelluleEtat> Montants(const std::optional<double>& total, const MontantsMois& mois, int premiere,
                            bool sansTotal) {
    QList<CelluleEtat> cellules;
    if (total && !sansTotal)
        cellules << Cellule(*total, premiere);
    for (int m = 0; m < 12; ++m)
        if (mois[std::size_t(m)])
            cellules << Cellule(*mois[std::size_t(m)], premiere + 1 + m);
    return cellules;
}

QColor Fond(const LigneEditionBudget& ligne, const QColor& fondCategories) {
    return LigneTotal(ligne) ? kGrisTotaux : fondCategories;
}

CelluleEtat Libelle(const LigneEditionBudget& ligne) {
    CelluleEtat c = Cellule(ligne.libelleCategorieAffiche, kColonneLibelle);
    c.genre = GenreCellule::Texte;
    c.gras = LigneTotal(ligne);
    return c;
}

} // namespace BandesBudget
