/*
 * Builds one dossier of generated operations on first use and times four ways of totalling it over
 * the same ten years. The first is a raw grouped SQL sum, the floor. Then the monthly category
 * analysis, the monthly account balances and the budget's realised amounts. Every benchmark calls
 * dossierAnalyses, whose static dossier is filled only by the first call. The budget benchmark
 * adds a budget to that shared dossier the first time it runs, and finds it by its label after
 * that.
 */
#include "TailleBench.h"
#include "app/Dates.h"
#include "app/Horloge.h"
#include "budgets/LibBudgets.h"
#include "dossier/Dossier.h"
#include "reports/AnalysesPeriodes.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// Capped at 2000 when TREVALIS_BENCH_FUMEE is set, so a smoke run builds the dossier in seconds.
const int kOperations = bench::Taille(1000000);
const QDate kDebut(2010, 1, 1);
const QDate kFin(2019, 12, 31);

// One dossier of a million operations over ten years in five accounts, each with one split line
// on one of the model's categories, built once for every benchmark of this file.
TdmDossier& dossierAnalyses() {
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static TdmDossier dossier(horloge);
    // Once the first call has opened the file, every later call returns at once, so the million
    // inserts are paid only once per process.
    if (dossier.estOuvert())
        return dossier;
    const QString chemin = dir.filePath(QStringLiteral("analyses.tvd"));
    if (!TdmDossier::CreeFichier(chemin, horloge))
        std::abort(); // nothing to measure without the dossier
    dossier.OuvreFichier(chemin);
    Database& db = dossier.db();
    Transaction transaction(db);
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
               "INSERT INTO Comptes (LibelleCompte, CodeDevise, SoldeInitial) SELECT 'Compte ' || i, 'EUR', "
               "0 FROM n");
    // One SQL statement generates every row. For example, i = 9 gives account 5, date 2010-01-10,
    // sense 2 (every third i), amount 9, state 9 (every tenth i) and split code 9. The day offset
    // i % 3652 covers exactly 2010-01-01 to 2019-12-31, the span of kDebut and kFin.
    db.prepare(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :N) "
          "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, DateDebit, LibelleTiers, "
          "CodeDevise, "
          "SensOperation, MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, EtatOperation, "
          "NombreLignesVentilation, CodeVentilation) SELECT 0, 1 + i % 5, date('2010-01-01', '+' || (i % "
          "3652) "
          "|| ' days'), date('2010-01-01', '+' || (i % 3652) || ' days'), 'Tiers ' || (i % 500), 'EUR', "
          "1 + (i % 3 = 0), i % 1000, i % 1000, i % 1000, CASE WHEN i % 10 = 9 THEN 9 ELSE i % 2 END, 1, i "
          "FROM n")
        .bind(":N", kOperations)
        .exec();
    // Each operation gets one split line with the same sense and amounts. Categories cycle from 1
    // up to the largest category code, chosen by the operation's code.
    db.execute(
        "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
        "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier) SELECT CodeVentilation, 1, "
        "1 + CodeOperation % (SELECT MAX(CodeCategorie) FROM Categories), SensOperation, "
        "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier FROM Operations");
    transaction.commit();
    return dossier;
}

// The reference: one grouped pass over the same operations and split lines, per category.
void BM_PasseGroupeeSQL(benchmark::State& state) {
    TdmDossier& dossier = dossierAnalyses();
    for (auto _ : state) {
        // The statement is prepared inside the loop, so its preparation is part of the measured
        // time.
        Statement st = dossier.db().prepare(
            "SELECT V.CodeCategorie, SUM(CASE WHEN V.SensVentilation = 1 THEN -V.MontantDeviseDossier ELSE "
            "V.MontantDeviseDossier END) FROM Operations O, Ventilation V WHERE O.DateOperation >= :dtDeb "
            "AND "
            "O.DateOperation <= :dtFin AND V.CodeVentilation = O.CodeVentilation GROUP BY V.CodeCategorie");
        st.bind(":dtDeb", kDebut).bind(":dtFin", kFin);
        // Stepping through every grouped row forces the whole query to run. The count is then
        // passed to DoNotOptimize.
        int lignes = 0;
        while (st.next())
            ++lignes;
        benchmark::DoNotOptimize(lignes);
    }
}

// The category analysis by month over the ten years: 120 periods, the dialogs' default filter.
void BM_AnalyseMensuelleCategories(benchmark::State& state) {
    TdmDossier& dossier = dossierAnalyses();
    // The analyses object is built outside the loop, so only the computation is timed.
    AnalysesPeriodes analyses = dossier.analysesPeriodes();
    OptionsAnalyse options;
    options.debut = kDebut;
    options.fin = kFin;
    options.regroupement = REGROUPEMENT_MOIS;
    for (auto _ : state) {
        const QList<LigneCumulCategorie> lignes = analyses.CumulsCategories(options);
        benchmark::DoNotOptimize(lignes.size());
    }
}

// Account balances at each month's end over the ten years.
void BM_SoldesMensuelsComptes(benchmark::State& state) {
    TdmDossier& dossier = dossierAnalyses();
    AnalysesPeriodes analyses = dossier.analysesPeriodes();
    for (auto _ : state) {
        const QList<LigneSoldeCompte> lignes = analyses.SoldesComptes(kDebut, kFin, true, TypeSolde::EnCours);
        benchmark::DoNotOptimize(lignes.size());
    }
}

// The budget report's work table with its realised amounts over the last year.
void BM_EditionBudgetRealise(benchmark::State& state) {
    TdmDossier& dossier = dossierAnalyses();
    TdmBudgets& budgets = dossier.dmBudgets();
    // Looking the budget up by label lets repeated runs in one process reuse the budget instead of
    // creating another.
    int code = budgets.CodeBudgetParLibelle(QStringLiteral("Bench 2019"));
    if (code < 0) {
        SaisieCreationBudget saisie{
            QStringLiteral("Bench 2019"), 2019, QStringLiteral("EUR"), true, QDate(2018, 1, 1),
            QDate(2018, 12, 31)};
        if (!budgets.CreeBudget(saisie, &code))
            std::abort();
    }
    for (auto _ : state) {
        // The realised amounts are recomputed on every iteration before the edition table is read.
        budgets.CalculeRealiseBudget(code, FiltreOperations::DefautAnalyses(), QDate(2019, 1, 1),
                                     QDate(2019, 12, 31));
        benchmark::DoNotOptimize(budgets.EditionBudget(EDITION_ETATS_BUDGET).size());
    }
}

} // namespace

BENCHMARK(BM_PasseGroupeeSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseMensuelleCategories)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoldesMensuelsComptes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditionBudgetRealise)->Unit(benchmark::kMillisecond);
