#include "lists/LibCategories.h"

#include "store/Dossier.h"

TdmCategories::TdmCategories(TdmDossier& dossier) : m_dossier(dossier) {}
