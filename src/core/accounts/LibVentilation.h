#pragma once

class TdmDossier;

// The data module of split lines of operations and schedules, alive while the dossier is open.
class TdmVentilation final {
public:
    explicit TdmVentilation(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
