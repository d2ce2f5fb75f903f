#pragma once

class TdmDossier;

// The data module of currencies, exchange rates and amount masks, alive while the dossier is open.
class TdmDevises final {
public:
    explicit TdmDevises(TdmDossier& dossier);

private:
    TdmDossier& m_dossier;
};
