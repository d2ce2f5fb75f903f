#pragma once

#include "base/DialogueProprietes.h"
#include "budgets/LibBudgets.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class TChampDate;
class TdmDossier;

// "Créer un nouveau budget": label, year, currency, and a blank budget or one filled from what
// was realised over a past period. OK checks, then creates the budget in one transaction (a
// failure leaves nothing); the dialog then closes with the new budget's code.
class TfCreerBudget final : public TfDialogueProprietes {
    Q_OBJECT
public:
    explicit TfCreerBudget(TdmDossier& dossier, QWidget* parent = nullptr);

    // The budget created; 0 until OK succeeded.
    int CodeBudget() const { return m_codeBudget; }
    QString Libelle() const;

private:
    void valide();
    // The field a refusal about `champ` focuses.
    QWidget* champFautif(ChampBudget champ) const;

    TdmDossier& m_dossier;
    int m_codeBudget = 0;
    QLineEdit* m_eLibelle = nullptr;
    QSpinBox* m_eAnnee = nullptr;
    QComboBox* m_cbDevise = nullptr;
    QRadioButton* m_rbVierge = nullptr;
    QRadioButton* m_rbPeriode = nullptr;
    TChampDate* m_deDebut = nullptr;
    TChampDate* m_deFin = nullptr;
    QProgressBar* m_progression = nullptr;
};
