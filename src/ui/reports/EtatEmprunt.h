#pragma once

#include "loans/LibEmprunts.h"
#include "reports/DialogueEtat.h"

class QComboBox;

// "Imprimer un emprunt": a loan's characteristics, its stored amortisation table and its costs.
class TfEtatEmprunt final : public TfDialogueEtat {
    Q_OBJECT
public:
    // `codeEmprunt` is preselected (-1: none).
    TfEtatEmprunt(TdmDossier& dossier, int codeEmprunt, QWidget* parent = nullptr);

    std::optional<DescriptionEtat> prepareEtat() override;

    // The loan and table of the last report.
    const Emprunt& emprunt() const { return m_emprunt; }
    const TableauAmortissement& tableau() const { return m_tableau; }

private:
    QComboBox* m_emprunts;
    Emprunt m_emprunt;
    TableauAmortissement m_tableau;
};
