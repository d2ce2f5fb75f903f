#pragma once

#include "reports/DialogueEtat.h"

class TChoixCompte;

// "Imprimer des relevés d'identité bancaire ": two copies of an account's bank identity, to cut
// along the dotted lines, each with the bank's logo when its file is there.
class TfEtatRIB final : public TfDialogueEtat {
    Q_OBJECT
public:
    TfEtatRIB(TdmDossier& dossier, int codeCompte, QWidget* parent = nullptr);

    std::optional<DescriptionEtat> prepareEtat() override;

    TChoixCompte* compte() const { return m_compte; }

private:
    TChoixCompte* m_compte;
};
