#pragma once

#include "base/DialogueProprietes.h"
#include "budgets/LibBudgets.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TdmDossier;

// "Propriétés du budget": label, year, currency and notes of a budget. OK checks (label required
// and unique, year from 1950 to 2099), then updates the budget; its amounts are not converted.
class TfProprietesBudget final : public TfDialogueProprietes {
    Q_OBJECT
public:
    TfProprietesBudget(TdmDossier& dossier, int codeBudget, QWidget* parent = nullptr);

    QString pageAide() const override;

private:
    void valide();

    TdmDossier& m_dossier;
    int m_codeBudget;
    QLineEdit* m_eLibelle = nullptr;
    QSpinBox* m_eAnnee = nullptr;
    QComboBox* m_cbDevise = nullptr;
    QPlainTextEdit* m_eCommentaire = nullptr;
};
