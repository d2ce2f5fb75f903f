#pragma once

#include "app/CadrePage.h"

// The dashboard page: a summary of the dossier's financial situation.
class TfrmTableauBord final : public TCadrePage {
    Q_OBJECT
public:
    TfrmTableauBord(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
};
