#pragma once

#include "budgets/LibBudgets.h"
#include "reports/DialogueEtat.h"

#include <functional>
#include <vector>

class QCheckBox;
class QProgressBar;
class QRadioButton;
class TBoutonSelectionComptes;
class TChoixBudget;
class TGroupeEtats;
class TGroupeMontants;
class TGroupePeriode;

// "Suivi budgétaire": a budget's amounts beside those realised over a period by the operations
// that pass the criteria, with their gap, by category and month.
class TfEtatSuiviBudget final : public TfDialogueEtat {
    Q_OBJECT
public:
    // `codeBudget` is preselected (-1: none).
    TfEtatSuiviBudget(TdmDossier& dossier, int codeBudget, QWidget* parent = nullptr);

    std::optional<DescriptionEtat> prepareEtat() override;
    // The chart of budgeted against realised amounts when "Représentation graphique" is chosen.
    std::unique_ptr<TfAncModale> prepareResultat() override;

    // The rows of the last report.
    const std::vector<LigneEditionBudget>& lignes() const { return m_lignes; }

private:
    // The budget the criteria name; nothing when a check refused them.
    std::optional<Budget> budgetControle();
    // The follow-up of the budget by the criteria as they stand now: realised amounts computed,
    // then the report's rows.
    std::function<std::vector<LigneEditionBudget>(const ProgressionBudget&)> calcul(int codeBudget) const;
    DescriptionEtat decrisEtat(const Budget& budget);

    TChoixBudget* m_budgets;
    TBoutonSelectionComptes* m_comptes;
    TGroupePeriode* m_periode;
    TGroupeEtats* m_etats;
    TGroupeMontants* m_montants;
    QRadioButton* m_tableau;
    QRadioButton* m_graphique;
    QCheckBox* m_sansSousCategories;
    QProgressBar* m_progression;
    std::vector<LigneEditionBudget> m_lignes;
};
