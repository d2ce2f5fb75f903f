#pragma once

class TdmDossier;

// The data module of categories and sub-categories, alive while the dossier is open.
class TdmCategories final {
public:
    explicit TdmCategories(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
