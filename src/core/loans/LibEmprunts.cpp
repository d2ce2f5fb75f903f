#include "loans/LibEmprunts.h"

#include "store/Dossier.h"

TdmEmprunts::TdmEmprunts(TdmDossier& dossier) : m_dossier(dossier) {}
