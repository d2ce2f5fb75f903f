#pragma once

#include "app/Verdict.h"
#include "budgets/LibBudgets.h"

#include <optional>
#include <vector>

// What the budget reports print of the work table, and their warnings.

// The work-table rows the budget reports print, in order: the categories, the two totals, the
// balance and the cumulative balance, never a header or a blank row. `sansSousCategories` keeps
// only the top-level categories besides the totals and balances.
std::vector<LigneEditionBudget> LignesEtatBudget(const std::vector<LigneEditionBudget>& edition,
                                                 bool sansSousCategories);

// The follow-up's gap, budgeted minus realised, an empty amount counted 0; empty when both are.
std::optional<double> EcartBudget(const std::optional<double>& budgete, const std::optional<double>& realise);

// The warning of the budget report without a budget, titled "Imprimer un budget".
ContenuMessage MessageBudgetEtatAbsent();
// The warning of the budget follow-up without a budget, titled "Suivi budgétaire".
ContenuMessage MessageSuiviBudgetAbsent();
