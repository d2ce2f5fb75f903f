#include "accounts/LibOperations.h"

#include "store/Dossier.h"

TdmOperations::TdmOperations(TdmDossier& dossier) : m_dossier(dossier) {}
