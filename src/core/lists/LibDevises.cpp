#include "lists/LibDevises.h"

#include "store/Dossier.h"

TdmDevises::TdmDevises(TdmDossier& dossier) : m_dossier(dossier) {}
