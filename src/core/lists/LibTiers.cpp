#include "lists/LibTiers.h"

#include "store/Dossier.h"

TdmTiers::TdmTiers(TdmDossier& dossier) : m_dossier(dossier) {}
