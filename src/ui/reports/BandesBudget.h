#pragma once

#include "budgets/LibBudgets.h"
#include "edition/DescriptionEtat.h"

#include <QStringList>
#include <optional>

// What the budget report and the budget follow-up print alike: A4 landscape, the label area on
// the left, "Total" and the twelve months; the totals and balances on grey.
namespace BandesBudget {

// The label area's column, then the figures' first one.
inline constexpr int kColonneLibelle = 0;

// The report's frame: landscape, the page header and footer, the columns (with a narrow column
// for the key letters before the figures when asked) and the title "Suivi budgétaire" followed
// by `sousTitres` (template texts), each centred in italics.
void Cadre(DescriptionEtat& etat, bool avecCles, const QStringList& sousTitres);
// The column of the total; the months follow it.
int ColonneTotal(bool avecCles);
// The total and the twelve months from column `premiere`; the total left out with `sansTotal`,
// an empty month printed empty.
QList<CelluleEtat> Montants(const std::optional<double>& total, const MontantsMois& mois, int premiere,
                            bool sansTotal);
// The grey of the rows of totals and balances (TOTAL RECETTES, TOTAL DEPENSES, SOLDE, SOLDE
// CUMULE); invalid for the category rows, unless `fondCategories` is given.
QColor Fond(const LigneEditionBudget& ligne, const QColor& fondCategories = {});
// The row's label in the label area, in bold for totals and balances.
CelluleEtat Libelle(const LigneEditionBudget& ligne);

} // namespace BandesBudget
