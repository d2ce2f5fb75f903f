#include "loans/CadreEmprunts.h"

TfrmEmprunts::TfrmEmprunts(TdmDossier& dossier, QWidget* parent) : TCadrePage(dossier, parent) {
    setObjectName(QStringLiteral("frmEmprunts"));
}

// The page has no content of its own yet: nothing to reload.
void TfrmEmprunts::Rafraichit() {}
