#pragma once

#include "reports/AnalysesPeriodes.h"
#include "reports/Graphique.h"

#include <functional>

// "Courbe d'évolution des soldes des comptes": a curve per account through its balances at the end
// of each month or year.
class TfGraphiqueEvolutionSoldesComptes final : public TfGraphique {
    Q_OBJECT
public:
    // The balances the analysis gives; read at opening and whenever their data changes.
    using Source = std::function<QList<LigneSoldeCompte>()>;
    TfGraphiqueEvolutionSoldesComptes(const QString& periode, Source source, QWidget* parent = nullptr);

private:
    void lit() override;

    Source m_source;
};
