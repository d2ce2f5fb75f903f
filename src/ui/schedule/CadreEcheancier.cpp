#include "schedule/CadreEcheancier.h"

TfrmEcheancier::TfrmEcheancier(TdmDossier& dossier, QWidget* parent) : TCadrePage(dossier, parent) {
    setObjectName(QStringLiteral("frmEcheancier"));
}

// The page has no content of its own yet: nothing to reload.
void TfrmEcheancier::Rafraichit() {}
