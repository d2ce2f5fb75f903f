#pragma once

#include "reports/EtatAnalyse.h"

// "Evolution des recettes et dépenses": per period, the income and the expense, the period's net
// and a total row.
class TfEtatEvolutionRecettesDepenses final : public TfEtatAnalyse {
    Q_OBJECT
public:
    explicit TfEtatEvolutionRecettesDepenses(TdmDossier& dossier, QWidget* parent = nullptr);

private:
    TableauCroise calculeTableau(AnalysesPeriodes& analyses, const OptionsAnalyse& options) override;
    std::unique_ptr<TfGraphique> creeGraphique(const OptionsAnalyse& options,
                                               const QString& periode) override;
    std::pair<double, double> largeurs() const override { return {45.0, 63 * 25.4 / 96}; }
};

// The totals laid out as a cross table: one row per period, the category types as columns
// ("Recette" before "Dépense"), a "Total" column (the period's net) and a "Total" row, whose
// cell under "Total" is left blank.
TableauCroise TableauRecettesDepenses(const QList<LigneCumulRecettesDepenses>& cumuls);
