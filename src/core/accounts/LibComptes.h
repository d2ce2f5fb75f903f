#pragma once

class TdmDossier;

// The data module of accounts and their balances, alive while the dossier is open.
class TdmComptes final {
public:
    explicit TdmComptes(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
