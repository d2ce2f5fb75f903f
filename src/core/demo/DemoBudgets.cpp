/*
 * Creates one budget for the current year, in the dossier currency, through CreeBudget, filled
 * from the previous calendar year's realised amounts; a refusal becomes a RefusDemo through
 * ExigeAccord.
 */
#include "demo/DemoBudgets.h"

#include "app/Horloge.h"
#include "budgets/LibBudgets.h"
#include "demo/RefusDemo.h"
#include "dossier/Dossier.h"

int GenereBudgetDemo(TdmDossier& dossier) {
    const int annee = dossier.horloge().aujourdhui().year();
    SaisieCreationBudget saisie;
    saisie.libelle = QStringLiteral("Budget %1").arg(annee);
    saisie.annee = annee;
    saisie.codeDevise = dossier.DonneDeviseDossier();
    saisie.alimenterParPeriodePassee = true;
    saisie.du = QDate(annee - 1, 1, 1);
    saisie.au = QDate(annee - 1, 12, 31);
    ExigeAccord(dossier.dmBudgets().CreeBudget(saisie));
    return 1;
}
