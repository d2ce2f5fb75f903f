#include "../DossierDemo.h"
#include "../MemoireBench.h"
#include "../TailleBench.h"
#include "app/Horloge.h"
#include "budgets/CadreBudgets.h"
#include "budgets/LibBudgets.h"
#include "budgets/ModeleBudget.h"
#include "dossier/Dossier.h"
#include "lists/LibCategories.h"
#include "loans/CadreEmprunts.h"
#include "loans/LibEmprunts.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

const int kOperations = bench::Taille(1000000);

// The demonstration dossier of a million operations with its loans and budget, plus a 30-year
// loan; generated once and left open.
TdmDossier& dossierDemo() {
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static std::unique_ptr<TdmDossier> dossier;
    if (!dossier) {
        dossier =
            bench::CreeDossierDemo(dir, horloge, QStringLiteral("demo-emprunts-budgets.tvd"), kOperations);
        Emprunt e;
        e.libelleEmprunt = QStringLiteral("Prêt sur trente ans");
        e.codeDevise = dossier->DonneDeviseDossier();
        e.montantEmprunte = 250000.0;
        e.tauxNominalAnnuel = 3.9;
        e.nombreEcheances = 360;
        e.montantEcheance = 1179.18;
        e.typeAssurance = ASSURANCE_POURCENTAGE_RESTANT;
        e.montantAssurance = 0.3;
        e.datePremiereEcheance = horloge.aujourdhui().addYears(-4);
        if (!dossier->dmEmprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}))
            std::abort();
    }
    return *dossier;
}

// Choosing a 360-instalment loan on the loans page: the loan, its table, the situation, both
// charts, then the page painted.
void BM_EmpruntsAffiche(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    const int code = dossier.dmEmprunts().CodeEmpruntParLibelle(QStringLiteral("Prêt sur trente ans"));
    TfrmEmprunts page(dossier, nullptr);
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.ChoisitEmprunt(code);
        page.repaint();
    }
    state.counters["echeances"] = 360;
    bench::NotePointeMemoire(state);
}
BENCHMARK(BM_EmpruntsAffiche)->Unit(benchmark::kMillisecond);

int budgetDemo(TdmDossier& dossier) {
    return dossier.dmBudgets().CodeBudgetParLibelle(
        QStringLiteral("Budget %1").arg(dossier.horloge().aujourdhui().year()));
}

// Choosing the demo budget (every category filled from the past year) on the budgets page: the
// work table built with every sum, then the grid painted.
void BM_BudgetsAffiche(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    const int code = budgetDemo(dossier);
    TfrmBudgets page(dossier, nullptr);
    page.resize(1400, 900);
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.ChoisitBudget(code);
        page.repaint();
    }
    state.counters["categories"] =
        double(dossier.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories")));
    bench::NotePointeMemoire(state);
}
BENCHMARK(BM_BudgetsAffiche)->Unit(benchmark::kMillisecond);

// One amount typed into a sub-category's month: stored, its parent, the totals and balances
// recomputed, the grid painted.
void BM_BudgetSaisieCellule(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    TfrmBudgets page(dossier, nullptr);
    page.resize(1400, 900);
    page.show();
    page.ChoisitBudget(budgetDemo(dossier));
    QCoreApplication::processEvents();
    auto* grille = page.findChild<QTableView*>(QStringLiteral("cxgBudget"));
    QAbstractItemModel* modele = grille->model();
    int ligne = 0;
    while (ligne < modele->rowCount() &&
           !(modele->flags(modele->index(ligne, TModeleBudget::Janvier + 2)) & Qt::ItemIsEditable))
        ++ligne;
    const QModelIndex mars = modele->index(ligne, TModeleBudget::Janvier + 2);
    int valeur = 0;
    for (auto _ : state) {
        modele->setData(mars, QString::number(100 + (++valeur % 50)));
        grille->viewport()->repaint();
    }
}
BENCHMARK(BM_BudgetSaisieCellule)->Unit(benchmark::kMillisecond);

} // namespace
