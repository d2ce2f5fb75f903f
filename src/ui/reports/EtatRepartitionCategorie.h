#pragma once

#include "reports/EtatAnalyse.h"

// "Répartition des recettes et dépenses par catégorie": every category's total per period (a
// parent with its sub-categories' movements), the total column, the balance and running balance.
class TfEtatRepartitionCategorie final : public TfEtatAnalyse {
    Q_OBJECT
public:
    explicit TfEtatRepartitionCategorie(TdmDossier& dossier, QWidget* parent = nullptr);

private:
    TableauCroise calculeTableau(AnalysesPeriodes& analyses, const OptionsAnalyse& options) override;
    std::unique_ptr<TfGraphique> creeGraphique(const OptionsAnalyse& options,
                                               const QString& periode) override;
    std::pair<double, double> largeurs() const override { return {70.0, kLargeurColonne}; }

    static constexpr double kLargeurColonne = 63 * 25.4 / 96; // 63 screen units
};

// The category totals laid out as a cross table: one row per category (by code: two categories
// of the same label stay apart), one column per period in the order the rows give them.
TableauCroise TableauCategories(const QList<LigneCumulCategorie>& cumuls);
