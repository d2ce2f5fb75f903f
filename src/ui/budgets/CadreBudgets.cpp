#include "budgets/CadreBudgets.h"

TfrmBudgets::TfrmBudgets(TdmDossier& dossier, QWidget* parent) : TCadrePage(dossier, parent) {
    setObjectName(QStringLiteral("frmBudgets"));
}

// The page has no content of its own yet: nothing to reload.
void TfrmBudgets::Rafraichit() {}
