#pragma once

class TdmDossier;

// The data module of payees, alive while the dossier is open.
class TdmTiers final {
public:
    explicit TdmTiers(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
