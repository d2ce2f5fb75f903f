#pragma once

#include "reports/DialogueEtat.h"
#include "reports/EcheancesEtat.h"

class QCheckBox;
class TGroupeMontants;
class TGroupePeriode;

// "Imprimer l'échéancier": the scheduled operations and transfers by next date, with their
// frequency, signed amount and currency symbol, a mark on those that are due and, when asked,
// their split lines.
class TfEtatEcheancier final : public TfDialogueEtat {
    Q_OBJECT
public:
    explicit TfEtatEcheancier(TdmDossier& dossier, QWidget* parent = nullptr);

    std::optional<DescriptionEtat> prepareEtat() override;

    // The rows of the last report.
    const EcheancesEtat& echeances() const { return m_echeances; }

private:
    TGroupePeriode* m_periode;
    TGroupeMontants* m_montants;
    QCheckBox* m_detail;
    EcheancesEtat m_echeances;
};
