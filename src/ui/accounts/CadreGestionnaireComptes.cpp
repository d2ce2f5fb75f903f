#include "accounts/CadreGestionnaireComptes.h"

TfrmGestionnaireComptes::TfrmGestionnaireComptes(TdmDossier& dossier, QWidget* parent)
    : TCadrePage(dossier, parent) {
    setObjectName(QStringLiteral("frmGestionnaireComptes"));
}

// The page has no content of its own yet: nothing to reload.
void TfrmGestionnaireComptes::Rafraichit() {}
