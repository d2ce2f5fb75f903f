#pragma once

#include <QComboBox>

class TdmBudgets;

// The budget list of the budget reports (cbBudget): every budget in French order, its label and
// year under the headings "Budget" and "Année"; the budget passed by the opener is preselected,
// none otherwise.
class TChoixBudget final : public QComboBox {
    Q_OBJECT
public:
    TChoixBudget(TdmBudgets& budgets, int codeBudget, QWidget* parent = nullptr);

    // The chosen budget; -1 when none is.
    int codeBudget() const;
};
