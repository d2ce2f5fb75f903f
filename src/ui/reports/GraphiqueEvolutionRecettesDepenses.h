#pragma once

#include "reports/AnalysesPeriodes.h"
#include "reports/Graphique.h"

#include <functional>

// "Courbe d'évolution des recettes et dépenses": a series per category type through its totals
// per period, the expenses drawn as positive amounts.
class TfGraphiqueEvolutionRecettesDepenses final : public TfGraphique {
    Q_OBJECT
public:
    // The totals the analysis gives; read at opening and whenever their data changes.
    using Source = std::function<QList<LigneCumulRecettesDepenses>()>;
    TfGraphiqueEvolutionRecettesDepenses(const QString& periode, Source source, QWidget* parent = nullptr);

private:
    void lit() override;

    Source m_source;
};
