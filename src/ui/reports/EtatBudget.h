#pragma once

#include "budgets/LibBudgets.h"
#include "reports/DialogueEtat.h"

#include <vector>

class TChoixBudget;

// "Imprimer un budget": the budgeted amounts of a budget by category and month, with the income
// and expense totals, the balance and the cumulative balance.
class TfEtatBudget final : public TfDialogueEtat {
    Q_OBJECT
public:
    // `codeBudget` is preselected (-1: none).
    TfEtatBudget(TdmDossier& dossier, int codeBudget, QWidget* parent = nullptr);

    std::optional<DescriptionEtat> prepareEtat() override;

    // The rows of the last report.
    const std::vector<LigneEditionBudget>& lignes() const { return m_lignes; }

private:
    TChoixBudget* m_budgets;
    std::vector<LigneEditionBudget> m_lignes;
};
