#pragma once

#include "reports/FiltreOperations.h"

#include <QGroupBox>

class QCheckBox;
class TEditeurMontant;

// The amount criteria of the report dialogs, in a group titled as given: "Débits" and "Crédits"
// (cbDebits, cbCredits, both ticked), then "Montant compris entre" … "et" (eMontantMinimum,
// eMontantMaximum, both empty).
class TGroupeMontants final : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupeMontants(const QString& titre, QWidget* parent = nullptr);

    // The directions ticked and the bounds typed (nothing for an empty box) into the filter.
    void completeFiltre(FiltreOperations& filtre) const;

private:
    QCheckBox* m_debits;
    QCheckBox* m_credits;
    TEditeurMontant* m_minimum;
    TEditeurMontant* m_maximum;
};
