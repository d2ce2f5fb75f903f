#pragma once

#include "reports/DialogueEtat.h"

#include <QList>

class QRadioButton;
class TGroupePeriode;

// "Courbe d'évolution des soldes des comptes": every account's balance at the end of each month
// or year of the period, drawn as a chart (there is no printed report).
class TfEtatEvolutionSoldesComptes final : public TfDialogueEtat {
    Q_OBJECT
public:
    explicit TfEtatEvolutionSoldesComptes(TdmDossier& dossier, QWidget* parent = nullptr);

    // The balance chart over the period, its range made effective; nothing when the period was
    // refused.
    std::unique_ptr<TfAncModale> prepareResultat() override;

private:
    TGroupePeriode* m_periode;
    QRadioButton* m_rbSoldesMensuels;
    QList<QRadioButton*> m_soldes; // by TypeSolde
};
