#include "schedule/LibEcheances.h"

#include "store/Dossier.h"

TdmEcheances::TdmEcheances(TdmDossier& dossier) : m_dossier(dossier) {}
