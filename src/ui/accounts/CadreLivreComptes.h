#pragma once

#include "app/CadrePage.h"

// The ledger page: the operations of one account.
class TfrmLivreComptes final : public TCadrePage {
    Q_OBJECT
public:
    TfrmLivreComptes(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
};
