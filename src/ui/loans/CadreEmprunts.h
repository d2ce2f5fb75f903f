#pragma once

#include "app/CadrePage.h"

// The loans page: loans and their amortisation tables.
class TfrmEmprunts final : public TCadrePage {
    Q_OBJECT
public:
    TfrmEmprunts(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
};
