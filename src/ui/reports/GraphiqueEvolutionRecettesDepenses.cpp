/*
 * Turns the totals of each category type per period into the table of the evolution chart. The
 * rows are stably sorted by type, then by period code. The items are gathered from those rows and
 * put in label order. fixeTable receives both with several periods, so each type becomes its own
 * series. The totals come from the Source given at construction, called by demarre at opening and
 * again when the data changes.
 */
#include "reports/GraphiqueEvolutionRecettesDepenses.h"

#include "app/OrdreFrancais.h"
#include "lists/LibCategories.h"

#include <algorithm>

TfGraphiqueEvolutionRecettesDepenses::TfGraphiqueEvolutionRecettesDepenses(const QString& periode,
                                                                           Source source, QWidget* parent)
    : TfGraphique(QStringLiteral("Courbe d'évolution des recettes et dépenses"),
                  QStringLiteral("Courbe d'évolution des recettes et dépenses"), periode, parent),
      m_source(std::move(source)) {
    setObjectName(QStringLiteral("fGraphiqueEvolutionRecettesDepenses"));
    demarre();
}

void TfGraphiqueEvolutionRecettesDepenses::lit() {
    QList<LigneCumulRecettesDepenses> cumuls = m_source();
    std::stable_sort(cumuls.begin(), cumuls.end(),
                     [](const LigneCumulRecettesDepenses& a, const LigneCumulRecettesDepenses& b) {
                         return std::pair(a.typeCategorie, a.codePeriode) <
                                std::pair(b.typeCategorie, b.codePeriode);
                     });
    QList<LigneGraphique> lignes;
    lignes.reserve(cumuls.size());
    QList<ElementGraphique> types;
    for (const LigneCumulRecettesDepenses& c : std::as_const(cumuls)) {
        // Expense totals are negated; every other type keeps the sign it has.
        const double valeur =
            c.typeCategorie == CATEGORIE_DEPENSE ? -c.cumulDeviseDossier : c.cumulDeviseDossier;
        lignes << LigneGraphique{c.typeCategorie, c.libellePeriode, valeur};
        // After the sort, the rows of a type are consecutive, so comparing with the last item is
        // enough to list each type once: types A, A, B give two items.
        if (types.isEmpty() || types.constLast().cle != c.typeCategorie)
            types << ElementGraphique{c.typeCategorie, c.libelleCategorie};
    }
    // Only the check list is put in label order; the rows keep the type order, so each type's rows
    // stay together as fixeTable needs.
    TrieParLibelle(types, [](const ElementGraphique& e) { return e.libelle; });
    fixeTable(std::move(lignes), types, false);
}
