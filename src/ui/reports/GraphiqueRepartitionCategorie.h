#pragma once

#include "reports/AnalysesPeriodes.h"
#include "reports/Graphique.h"

#include <functional>

class QCheckBox;

// "Répartition des recettes et dépenses par catégorie": the categories' totals per period, a
// series per category (or, over one period, a point per category), by default as magnitudes and
// without the categories that did not move.
class TfGraphiqueRepartitionCategorie final : public TfGraphique {
    Q_OBJECT
public:
    // The table the analysis gives; read at opening and whenever its data changes.
    using Source = std::function<QList<LigneCumulCategorie>()>;
    TfGraphiqueRepartitionCategorie(const QString& periode, Source source, QWidget* parent = nullptr);

private:
    void lit() override;
    double valeurPoint(double valeur) const override;
    bool masqueNonMouvementes() const override;

    Source m_source;
    QCheckBox* m_cbValeurAbsolue;
    QCheckBox* m_cbMasquerNonMouvementees;
};

// A category's label in the chart: the parent's label, " : " and its own for a sub-category, its
// own otherwise, trimmed.
QString LibelleCategorieFormate(const LigneCumulCategorie& c);
