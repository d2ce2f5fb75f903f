#include "accounts/CadreLivreComptes.h"

TfrmLivreComptes::TfrmLivreComptes(TdmDossier& dossier, QWidget* parent) : TCadrePage(dossier, parent) {
    setObjectName(QStringLiteral("frmLivreComptes"));
}

// The page has no content of its own yet: nothing to reload.
void TfrmLivreComptes::Rafraichit() {}

void TfrmLivreComptes::AfficheCompte(int codeCompte) {
    m_codeCompte = codeCompte;
}
