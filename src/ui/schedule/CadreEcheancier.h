#pragma once

#include "app/CadrePage.h"

// The schedule page: the scheduled operations and transfers.
class TfrmEcheancier final : public TCadrePage {
    Q_OBJECT
public:
    TfrmEcheancier(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
};
