#pragma once

#include "reports/EtatListeOperations.h"

// "Imprimer un relevé de comptes": the operations of one account with the running balance from
// the balance before the period, the split lines under them and the period's totals.
class TfEtatReleveComptes final : public TfEtatListeOperations {
    Q_OBJECT
public:
    TfEtatReleveComptes(TdmDossier& dossier, int codeCompte, QWidget* parent = nullptr);

    // The balance the statement starts from (set by prepareEtat).
    double soldeDebut() const { return m_soldeDebut; }

private:
    DescriptionEtat decrisEtat(DescriptionEtat etat) override;

    double m_soldeDebut = 0.0;
};
