#pragma once

#include "budgets/LibBudgets.h"
#include "reports/Graphique.h"

#include <functional>
#include <vector>

// "Suivi budgétaire" drawn: the budgeted and the realised income and expenses, month by month.
class TfGraphiqueSuiviBudget final : public TfGraphique {
    Q_OBJECT
public:
    // The follow-up's rows; read at opening and whenever their data changes.
    using Source = std::function<std::vector<LigneEditionBudget>()>;
    // `budget` is the budget's label, shown in the title.
    TfGraphiqueSuiviBudget(const QString& budget, const QString& periode, Source source,
                           QWidget* parent = nullptr);

private:
    void lit() override;
    Donnees donneesLues() const override { return TfGraphique::donneesLues() | Donnee::Budgets; }

    Source m_source;
};
