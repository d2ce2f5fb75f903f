/*
 * Measures the dashboard on a large demonstration dossier: the whole page built and drawn
 * offscreen, a refresh with nothing changed, and two of its queries alone. Every benchmark shares
 * the dossier that dossierDemo creates on its first call and keeps open for the rest of the
 * process, so the inserts that grow it run only once.
 */
#include "../DossierDemo.h"
#include "../MemoireBench.h"
#include "../TailleBench.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "store/Database.h"
#include "tasks/CadreTableauBord.h"
#include "tasks/TableauBord.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const int kOperations = bench::Taille(1000000);

// The demonstration dossier of a million operations, grown to 50 accounts, 1,000 schedules and
// 200 tasks; generated once and left open. TREVALIS_BENCH_DOSSIER names a copy to use instead.
TdmDossier& dossierDemo() {
    // Static beside the dossier so that the directory holding its file and the clock it was built
    // with stay alive. Being declared first, they are destroyed after it at exit.
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static std::unique_ptr<TdmDossier> dossier;
    if (dossier)
        return *dossier;
    // With the variable set, the named file is opened as it stands and none of the inserts below
    // are made.
    const QString donne = qEnvironmentVariable("TREVALIS_BENCH_DOSSIER");
    if (!donne.isEmpty()) {
        dossier = std::make_unique<TdmDossier>(horloge);
        dossier->OuvreFichier(donne);
        return *dossier;
    }
    dossier = bench::CreeDossierDemo(dir, horloge, QStringLiteral("demo.tvd"), kOperations);
    Database& db = dossier->db();
    // The five inserts below run inside this one transaction and are kept by the commit at the
    // end.
    Transaction transaction(db);
    // Adds 'Compte 6' to 'Compte 50', 45 rows. Every third is in USD. Every fourth gets a minimal
    // balance of 200 times its number (Compte 8: 1600), and the others get NULL.
    db.execute("WITH RECURSIVE n(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
               "INSERT INTO Comptes (LibelleCompte, CodeDevise, SoldeInitial, SoldeEnCours, SoldePointe, "
               "SoldeAVenir, NombreOperations, EtatCompte, SoldeMinimal) SELECT 'Compte ' || i, "
               "CASE i % 3 WHEN 0 THEN 'USD' ELSE 'EUR' END, i * 100, i * 100, i * 90, i * 110, 0, 0, "
               "CASE WHEN i % 4 = 0 THEN i * 200 END FROM n");
    // Tops the schedules up to 1000 by numbering from the current count plus one. With 40 already
    // there, schedules 41 to 1000 are added, due from today up to 399 days ahead.
    db.execute(
        "WITH RECURSIVE n(i) AS (SELECT (SELECT COUNT(*) FROM Echeances) + 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < 1000) INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, TypeEcheance, "
        "CodeCompte, DateProchaineEcheance, CodeDevise, MontantDeviseEcheance, CodeCompteCredit, "
        "CodeVentilation, NombreLignesVentilation, CodeEmprunt) SELECT 'Echéance ' || i, 6, 1, 1, "
        "date('now', '+' || (i % 400) || ' days'), 'EUR', i % 700 + 0.5, 0, 0, 0, 0 FROM n");
    // Does the same top-up to 200 tasks. Every fifth gets state 7, and due dates run from 30 days
    // ago to 59 days ahead.
    db.execute(
        "WITH RECURSIVE n(i) AS (SELECT (SELECT COUNT(*) FROM Taches) + 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 200) INSERT INTO Taches (LibelleTache, Commentaires, EtatTache, DateEcheance) SELECT "
        "'Tâche ' || i, '<p>Note <b>' || i || '</b></p>', CASE WHEN i % 5 = 0 THEN 7 ELSE 0 END, "
        "date('now', '+' || (i % 90 - 30) || ' days') FROM n");
    db.execute(
        "INSERT INTO Emprunts (LibelleEmprunt, CodeDevise, MontantEmprunte, NombreEcheances, Simulation, "
        "CodeEcheance) VALUES ('Prêt de mesure', 'EUR', 180000, 240, 0, 0)");
    // Adds 240 instalments to the loan just inserted, found by MAX(CodeEmprunt). The capital due
    // falls by 750 each time, from 180000 at the first to 750 at the last.
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 240) INSERT INTO "
               "Amortissements (CodeEmprunt, NumeroEcheance, DateEcheance, MontantCapitalDu, "
               "MontantAmortissement, MontantInterets, MontantAssurance, MontantEcheance) SELECT "
               "(SELECT MAX(CodeEmprunt) FROM Emprunts), i, date('now', 'start of month', '+' || (i - 60) || "
               "' months'), 180000 - 750 * (i - 1), 750, 150, 20, 920 FROM n");
    transaction.commit();
    return *dossier;
}

// The dashboard built, filled and drawn offscreen, every panel shown: a new page each time, so
// the 60-day chart is computed each time too.
void BM_TableauBordAffiche(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    for (auto _ : state) {
        // processEvents runs the queued show and layout work so that grab paints a settled page.
        TfrmTableauBord page(dossier, nullptr);
        page.resize(1200, 800);
        page.show();
        page.Rafraichit();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page.grab());
    }
    bench::NotePointeMemoire(state);
}
BENCHMARK(BM_TableauBordAffiche)->Unit(benchmark::kMillisecond);

// Showing the page again while nothing changed: the chart comes from its cache.
void BM_TableauBordRafraichit(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    // Built and refreshed once before the loop, so the timed refreshes find the chart already
    // cached.
    TfrmTableauBord page(dossier, nullptr);
    page.resize(1200, 800);
    page.show();
    page.Rafraichit();
    for (auto _ : state) {
        page.Rafraichit();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TableauBordRafraichit)->Unit(benchmark::kMillisecond);

// The 60-day grouped query alone; its plan is printed once.
void BM_SyntheseExpress60Jours(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    TdmTableauBord tableau = dossier.tableauBord();
    // Static because the library may call this function several times while it settles the
    // iteration count, so the plan is printed on the first call only.
    static bool planEcrit = false;
    if (!planEcrit) {
        for (const QString& etape : tableau.PlanSyntheseExpress())
            std::fprintf(stderr, "plan: %s\n", qPrintable(etape));
        planEcrit = true;
    }
    const QDate aujourdhui = dossier.horloge().aujourdhui();
    qsizetype barres = 0;
    for (auto _ : state) {
        barres = tableau.SyntheseExpressCategories(aujourdhui.addDays(-60), aujourdhui).size();
        benchmark::DoNotOptimize(barres);
    }
    state.counters["barres"] = double(barres);
}
BENCHMARK(BM_SyntheseExpress60Jours)->Unit(benchmark::kMillisecond);

// The loans still to repay: one aggregate over the amortisation tables.
void BM_ResteARembourserEmprunts(benchmark::State& state) {
    TdmTableauBord tableau = dossierDemo().tableauBord();
    for (auto _ : state)
        benchmark::DoNotOptimize(tableau.ResteARembourserEmprunts());
}
BENCHMARK(BM_ResteARembourserEmprunts)->Unit(benchmark::kMicrosecond);

} // namespace
