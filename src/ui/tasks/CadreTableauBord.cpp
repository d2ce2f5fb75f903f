#include "tasks/CadreTableauBord.h"

TfrmTableauBord::TfrmTableauBord(TdmDossier& dossier, QWidget* parent) : TCadrePage(dossier, parent) {
    setObjectName(QStringLiteral("frmTableauBord"));
}

// The page has no content of its own yet: nothing to reload.
void TfrmTableauBord::Rafraichit() {}
