#include "lists/LibPaiements.h"

#include "store/Dossier.h"

TdmPaiements::TdmPaiements(TdmDossier& dossier) : m_dossier(dossier) {}
