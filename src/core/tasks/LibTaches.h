#pragma once

class TdmDossier;

// The data module of tasks, alive while the dossier is open.
class TdmTaches final {
public:
    explicit TdmTaches(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
