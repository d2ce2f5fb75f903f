#include "tasks/LibTaches.h"

#include "store/Dossier.h"

TdmTaches::TdmTaches(TdmDossier& dossier) : m_dossier(dossier) {}
