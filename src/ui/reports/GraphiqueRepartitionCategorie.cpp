/*
 * Turns the category totals per period into the table of the distribution chart, and adds two
 * check boxes that change how values are drawn. lit drops rows without a category and the
 * total-period rows. It orders the rows by formatted label so each category's rows are together.
 * It orders the check list by group, with parents before their sub-categories, then by label. When
 * at most one period remains, each category is a point of a single series; otherwise each category
 * is a series.
 */
#include "reports/GraphiqueRepartitionCategorie.h"

#include "app/OrdreFrancais.h"

#include <QCheckBox>
#include <QSet>
#include <algorithm>
#include <cmath>

TfGraphiqueRepartitionCategorie::TfGraphiqueRepartitionCategorie(const QString& periode, Source source,
                                                                 QWidget* parent)
    : TfGraphique(QStringLiteral("Répartition des recettes et dépenses par catégorie"),
                  QStringLiteral("Répartition par catégorie"), periode, parent),
      m_source(std::move(source)),
      m_cbValeurAbsolue(ajouteCase(QStringLiteral("En valeur absolue"), "cbValeurAbsolue")),
      m_cbMasquerNonMouvementees(
          ajouteCase(QStringLiteral("Masquer les catégories non mouvementées"), "cbMasquerNonMouvementees")) {
    setObjectName(QStringLiteral("fGraphiqueRepartitionCategorie"));
    demarre();
}

QString LibelleCategorieFormate(const LigneCumulCategorie& c) {
    const QString libelle = c.libelleCategorieNonIndente.trimmed();
    return c.sousCategorie ? c.libelleCategorieParente + QStringLiteral(" : ") + libelle : libelle;
}

void TfGraphiqueRepartitionCategorie::lit() {
    struct Ligne {
        QString libelle;
        int periode;
        LigneGraphique ligne;
    };
    struct Categorie {
        const LigneCumulCategorie* cumul;
        QString libelle;
    };
    const QList<LigneCumulCategorie> cumuls = m_source();
    QList<Ligne> lignes;
    QList<Categorie> categories;
    QSet<int> vues;
    QSet<int> periodes;
    for (const LigneCumulCategorie& c : cumuls) {
        // Category codes of 0 or below and the total period are skipped, so they are neither drawn
        // nor listed.
        if (c.codeCategorie <= 0 || c.codePeriode == CODE_PERIODE_TOTAL)
            continue;
        const QString libelle = LibelleCategorieFormate(c);
        lignes << Ligne{
            libelle, c.codePeriode, {c.codeCategorie, c.libellePeriode, c.cumulDeviseDossier.value_or(0)}};
        periodes.insert(c.codePeriode);
        if (!vues.contains(c.codeCategorie)) {
            vues.insert(c.codeCategorie);
            // The pointer refers into cumuls, which is const and lives until lit returns, so it
            // stays valid through the sort below.
            categories << Categorie{&c, libelle};
        }
    }
    // By label, then by category so that two categories of the same label stay apart, then by
    // period: each category's rows together.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne& a, const Ligne& b) {
        if (a.libelle != b.libelle)
            return LibelleAvant(a.libelle, b.libelle);
        if (a.ligne.cle != b.ligne.cle)
            return a.ligne.cle < b.ligne.cle;
        return a.periode < b.periode;
    });
    std::stable_sort(categories.begin(), categories.end(), [](const Categorie& a, const Categorie& b) {
        if (a.cumul->libelleRegroupement != b.cumul->libelleRegroupement)
            return LibelleAvant(a.cumul->libelleRegroupement, b.cumul->libelleRegroupement);
        // Within a group, parent categories come before sub-categories.
        if (a.cumul->sousCategorie != b.cumul->sousCategorie)
            return !a.cumul->sousCategorie;
        return LibelleAvant(a.cumul->libelleCategorieNonIndente, b.cumul->libelleCategorieNonIndente);
    });
    QList<LigneGraphique> table;
    table.reserve(lignes.size());
    for (const Ligne& l : std::as_const(lignes))
        table << l.ligne;
    QList<ElementGraphique> elements;
    for (const Categorie& c : std::as_const(categories))
        elements << ElementGraphique{c.cumul->codeCategorie, c.libelle};
    // Zero or one distinct period gives the single-series layout, with a point per category.
    fixeTable(std::move(table), elements, periodes.size() <= 1);
}

double TfGraphiqueRepartitionCategorie::valeurPoint(double valeur) const {
    // With "En valeur absolue" ticked, a total of -12.5 is drawn as 12.5; unticked, it keeps its
    // sign.
    return m_cbValeurAbsolue->isChecked() ? std::abs(valeur) : valeur;
}

bool TfGraphiqueRepartitionCategorie::masqueNonMouvementes() const {
    return m_cbMasquerNonMouvementees->isChecked();
}
