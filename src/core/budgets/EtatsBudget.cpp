/*
 * Filters the budget work table down to the rows the budget reports print, works out the
 * follow-up's gap between budgeted and realised amounts, and builds the two warnings shown when no
 * budget is selected.
 */
#include "budgets/EtatsBudget.h"

std::vector<LigneEditionBudget> LignesEtatBudget(const std::vector<LigneEditionBudget>& edition,
                                                 bool sansSousCategories) {
    std::vector<LigneEditionBudget> lignes;
    for (const LigneEditionBudget& l : edition) {
        switch (l.typeLigne) {
        case LIGNE_CATEGORIE_RECETTE:
        case LIGNE_CATEGORIE_DEPENSE:
            // When sub-categories are left out, only level-1 category rows pass; a level-2 row is
            // skipped here, but its amounts still reach the report through its parent's sum.
            if (sansSousCategories && l.niveauCategorie != 1)
                continue;
            break;
        case LIGNE_TOTAL_RECETTES:
        case LIGNE_TOTAL_DEPENSES:
        case LIGNE_SOLDE:
        case LIGNE_SOLDE_CUMULE:
            break;
        // Headers, separators and every other row type are dropped.
        default:
            continue;
        }
        lignes.push_back(l);
    }
    return lignes;
}

std::optional<double> EcartBudget(const std::optional<double>& budgete,
                                  const std::optional<double>& realise) {
    // Example: budgeted 100 with nothing realised gives 100, and 40 realised with nothing budgeted
    // gives -40; only two empty amounts give an empty cell rather than 0.
    if (!budgete && !realise)
        return std::nullopt;
    return budgete.value_or(0.0) - realise.value_or(0.0);
}

ContenuMessage MessageBudgetEtatAbsent() {
    return {QStringLiteral("Imprimer un budget"),
            QStringLiteral("Sélectionner un budget à imprimer dans la liste des budgets"),
            QStringLiteral("Vous devez sélectionner un budget dans la liste des budgets"),
            {},
            IconePied::Aucune,
            {}};
}

ContenuMessage MessageSuiviBudgetAbsent() {
    return {QStringLiteral("Suivi budgétaire"),
            QStringLiteral("Sélectionner un budget dans la liste des budgets"),
            QStringLiteral("Vous devez sélectionner un budget dans la liste des budgets"),
            {},
            IconePied::Aucune,
            {}};
}
