#pragma once

#include "budgets/LibBudgets.h"
#include "reports/DialogueEtat.h"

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

    // The rows of the last report.
    const std::vector<LigneEditionBudget>& lignes() const { return m_lignes; }

private:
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
