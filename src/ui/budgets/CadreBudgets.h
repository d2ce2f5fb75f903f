#pragma once

#include "app/CadrePage.h"

// The budgets page: yearly budgets by category and month.
class TfrmBudgets final : public TCadrePage {
    Q_OBJECT
public:
    TfrmBudgets(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
    bool RafraichitALAffichage() const override { return false; }
};
