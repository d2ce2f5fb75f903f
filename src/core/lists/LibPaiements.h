#pragma once

class TdmDossier;

// The data module of payment methods, alive while the dossier is open.
class TdmPaiements final {
public:
    explicit TdmPaiements(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
