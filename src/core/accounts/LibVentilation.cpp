#include "accounts/LibVentilation.h"

#include "store/Dossier.h"

TdmVentilation::TdmVentilation(TdmDossier& dossier) : m_dossier(dossier) {}
