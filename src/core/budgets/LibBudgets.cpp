#include "budgets/LibBudgets.h"

#include "store/Dossier.h"

TdmBudgets::TdmBudgets(TdmDossier& dossier) : m_dossier(dossier) {}
