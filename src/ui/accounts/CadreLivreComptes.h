#pragma once

#include "app/CadrePage.h"

// The ledger page: the operations of one account.
class TfrmLivreComptes final : public TCadrePage {
    Q_OBJECT
public:
    TfrmLivreComptes(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
    // Shows that account's operations (the page is shown by the main window).
    void AfficheCompte(int codeCompte);

private:
    int m_codeCompte = -1;
};
