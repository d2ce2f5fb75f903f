#pragma once

class TdmDossier;

// The data module of the operations booked in accounts, alive while the dossier is open.
class TdmOperations final {
public:
    explicit TdmOperations(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
