#include "tasks/CadreTaches.h"

TfrmTaches::TfrmTaches(TdmDossier& dossier, QWidget* parent) : TCadrePage(dossier, parent) {
    setObjectName(QStringLiteral("frmTaches"));
}

// The page has no content of its own yet: nothing to reload.
void TfrmTaches::Rafraichit() {}
