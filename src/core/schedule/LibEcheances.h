#pragma once

class TdmDossier;

// The data module of scheduled operations and transfers, alive while the dossier is open.
class TdmEcheances final {
public:
    explicit TdmEcheances(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
