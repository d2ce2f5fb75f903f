#pragma once

class TdmDossier;

// The data module of loans and their amortisation tables, alive while the dossier is open.
class TdmEmprunts final {
public:
    explicit TdmEmprunts(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
