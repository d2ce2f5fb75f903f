/*
 * Builds the category breakdown report. The analysis base asks calculeTableau for the cross table
 * and creeGraphique for the chart. Both take the per-category, per-period totals from the
 * dossier's period analyses with the given options, and TableauCategories lays those totals out as
 * rows and columns.
 */
#include "reports/EtatRepartitionCategorie.h"

#include "dossier/Dossier.h"
#include "reports/GraphiqueRepartitionCategorie.h"

#include <QHash>

TfEtatRepartitionCategorie::TfEtatRepartitionCategorie(TdmDossier& dossier, QWidget* parent)
    : TfEtatAnalyse(dossier,
                    {QStringLiteral("Répartition des recettes et dépenses par catégorie"),
                     QStringLiteral("Répartition des recettes et dépenses par catégorie"),
                     PERIODE_MOIS_EN_COURS, REGROUPEMENT_AUCUN, true, QPageLayout::Landscape},
                    parent) {
    setObjectName(QStringLiteral("fEtatRepartitionCategorie"));
}

TableauCroise TfEtatRepartitionCategorie::calculeTableau(AnalysesPeriodes& analyses,
                                                         const OptionsAnalyse& options) {
    return TableauCategories(analyses.CumulsCategories(options));
}

std::unique_ptr<TfGraphique> TfEtatRepartitionCategorie::creeGraphique(const OptionsAnalyse& options,
                                                                       const QString& periode) {
    TdmDossier& d = dossier();
    // The chart gets a closure holding the dossier by reference and the options by value, so it
    // can recompute the totals itself with the options chosen now.
    return std::make_unique<TfGraphiqueRepartitionCategorie>(
        periode, [&d, options] { return d.analysesPeriodes().CumulsCategories(options); }, this);
}

TableauCroise TableauCategories(const QList<LigneCumulCategorie>& cumuls) {
    TableauCroise tableau;
    tableau.titreLibelles = QStringLiteral("Catégorie");
    QHash<int, int> periodes; // CodePeriode → column
    QHash<int, int> lignes;   // CodeCategorie → row
    // First pass: a period gets the next column, and a category the next row, the first time each
    // appears, so both keep the order of the input.
    for (const LigneCumulCategorie& c : cumuls) {
        if (!periodes.contains(c.codePeriode)) {
            periodes.insert(c.codePeriode, int(tableau.colonnes.size()));
            tableau.colonnes << c.libellePeriode;
        }
        if (!lignes.contains(c.codeCategorie)) {
            lignes.insert(c.codeCategorie, int(tableau.lignes.size()));
            TableauCroise::Ligne ligne;
            ligne.libelle = c.libelleCategorie;
            // Bold for the balance and running-balance rows and for top-level categories; a rule
            // goes above the balance row only.
            ligne.gras = c.codeCategorie == CODE_LIGNE_SOLDE || c.codeCategorie == CODE_LIGNE_SOLDE_CUMULE ||
                         (!c.sousCategorie && c.codeCategorieParente == 0);
            ligne.filetDessus = c.codeCategorie == CODE_LIGNE_SOLDE;
            tableau.lignes << ligne;
        }
    }
    for (TableauCroise::Ligne& l : tableau.lignes)
        l.valeurs.resize(tableau.colonnes.size());
    // Second pass sums the dossier-currency amounts into their cells. A cell that receives no
    // amount stays empty rather than 0, and a repeated category and period pair adds up.
    for (const LigneCumulCategorie& c : cumuls) {
        std::optional<double>& cellule =
            tableau.lignes[lignes.value(c.codeCategorie)].valeurs[periodes.value(c.codePeriode)];
        if (c.cumulDeviseDossier)
            cellule = cellule.value_or(0.0) + *c.cumulDeviseDossier;
    }
    return tableau;
}
