#include "accounts/LibComptes.h"

#include "store/Dossier.h"

TdmComptes::TdmComptes(TdmDossier& dossier) : m_dossier(dossier) {}
