#pragma once

#include "reports/DialogueEtat.h"

#include <vector>

class TSmartDateEdit;

// "Imprimer les soldes des comptes": the three balances of every account at the end of a day,
// converted into the dossier's currency at today's rates, with their count of operations.
class TfEtatSoldesComptes final : public TfDialogueEtat {
    Q_OBJECT
public:
    explicit TfEtatSoldesComptes(TdmDossier& dossier, QWidget* parent = nullptr);

    std::optional<DescriptionEtat> prepareEtat() override;

    TSmartDateEdit* dateArrete() const { return m_eDateArrete; }

    // One printed line.
    struct Ligne {
        QString libelle;
        QString numero;
        double soldeEnCours = 0;
        double soldePointe = 0;
        double soldeAVenir = 0;
        int nombreOperations = 0;
    };
    const std::vector<Ligne>& lignes() const { return m_lignes; }

private:
    TSmartDateEdit* m_eDateArrete;
    std::vector<Ligne> m_lignes;
};
