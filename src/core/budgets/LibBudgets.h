#pragma once

class TdmDossier;

// The data module of budgets, alive while the dossier is open.
class TdmBudgets final {
public:
    explicit TdmBudgets(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
