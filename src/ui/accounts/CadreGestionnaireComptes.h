#pragma once

#include "app/CadrePage.h"

// The accounts manager page: the dossier's accounts and their balances.
class TfrmGestionnaireComptes final : public TCadrePage {
    Q_OBJECT
public:
    TfrmGestionnaireComptes(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
};
