/*
 * Builds the income and expense evolution report on the analysis dialog, set by default to the
 * current year grouped by month, in portrait. calculeTableau turns the period totals into a cross
 * table through TableauRecettesDepenses. creeGraphique gives the chart a callback that reads the
 * same totals again with the chosen options. The cross table first collects categories and periods
 * in the order they appear, sorts the category labels in descending order, and then adds each
 * total to its category cell, to its period's "Total" cell and to the total row.
 */
#include "reports/EtatEvolutionRecettesDepenses.h"

#include "dossier/Dossier.h"
#include "reports/GraphiqueEvolutionRecettesDepenses.h"

#include <QHash>
#include <algorithm>

TfEtatEvolutionRecettesDepenses::TfEtatEvolutionRecettesDepenses(TdmDossier& dossier, QWidget* parent)
    : TfEtatAnalyse(dossier,
                    {QStringLiteral("Evolution des recettes et dépenses"),
                     QStringLiteral("Evolution des recettes et dépenses "), PERIODE_ANNEE_EN_COURS,
                     REGROUPEMENT_MOIS, false, QPageLayout::Portrait},
                    parent) {
    setObjectName(QStringLiteral("fEtatEvolutionRecettesDepenses"));
}

TableauCroise TfEtatEvolutionRecettesDepenses::calculeTableau(AnalysesPeriodes& analyses,
                                                              const OptionsAnalyse& options) {
    return TableauRecettesDepenses(analyses.CumulsRecettesDepenses(options));
}

std::unique_ptr<TfGraphique> TfEtatEvolutionRecettesDepenses::creeGraphique(const OptionsAnalyse& options,
                                                                            const QString& periode) {
    TdmDossier& d = dossier();
    // The dossier is captured by reference and the options by copy, so the chart can recompute the
    // totals later; the dossier must outlive the chart.
    return std::make_unique<TfGraphiqueEvolutionRecettesDepenses>(
        periode, [&d, options] { return d.analysesPeriodes().CumulsRecettesDepenses(options); }, this);
}

TableauCroise TableauRecettesDepenses(const QList<LigneCumulRecettesDepenses>& cumuls) {
    TableauCroise tableau;
    tableau.titreLibelles = QStringLiteral("Période");
    QStringList types;
    QHash<int, int> lignes; // CodePeriode → row
    // First pass: one row per distinct period, in the order it first appears. A later total for
    // the same period reuses that row through `lignes`.
    for (const LigneCumulRecettesDepenses& c : cumuls) {
        if (!types.contains(c.libelleCategorie))
            types << c.libelleCategorie;
        if (!lignes.contains(c.codePeriode)) {
            lignes.insert(c.codePeriode, int(tableau.lignes.size()));
            tableau.lignes << TableauCroise::Ligne{c.libellePeriode, {}, false, false};
        }
    }
    // std::greater<> sorts the labels in descending order, so "Recette" ('R') comes before
    // "Dépense" ('D').
    std::sort(types.begin(), types.end(), std::greater<>());
    tableau.colonnes = types;
    tableau.colonnes << QStringLiteral("Total");
    // Only category columns are added to this row, never its last cell, so its cell under "Total"
    // stays empty.
    TableauCroise::Ligne total{QStringLiteral("Total"), {}, true, true};
    total.valeurs.resize(tableau.colonnes.size());
    for (TableauCroise::Ligne& l : tableau.lignes)
        l.valeurs.resize(tableau.colonnes.size());
    for (const LigneCumulRecettesDepenses& c : cumuls) {
        const int colonne = int(types.indexOf(c.libelleCategorie));
        TableauCroise::Ligne& l = tableau.lignes[lignes.value(c.codePeriode)];
        // value_or(0.0) starts the first sum from zero, so cells that receive no total stay empty
        // instead of showing 0. A period with totals 100 and -40 gets 60 in its last column.
        l.valeurs[colonne] = l.valeurs[colonne].value_or(0.0) + c.cumulDeviseDossier;
        l.valeurs.last() = l.valeurs.last().value_or(0.0) + c.cumulDeviseDossier;
        total.valeurs[colonne] = total.valeurs[colonne].value_or(0.0) + c.cumulDeviseDossier;
    }
    // The total row is appended after every period row, so it is always the last row.
    tableau.lignes << total;
    return tableau;
}
