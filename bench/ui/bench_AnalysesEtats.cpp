// The analysis reports on the demonstration dossier of a million operations, monthly over ten
// years and all accounts: each core analysis alone, then from OK to the result painted (the
// preview's page 1, or the chart window). Goal: the result within 1.5 times its analysis.
#include "../DossierDemo.h"
#include "ResultatBench.h"
#include "dossier/Dossier.h"
#include "edition/ApercuEtat.h"
#include "reports/AnalysesPeriodes.h"
#include "reports/EtatEvolutionRecettesDepenses.h"
#include "reports/EtatEvolutionSoldesComptes.h"
#include "reports/EtatRepartitionCategorie.h"

#include <QApplication>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

TdmDossier& dossier() {
    return bench::DossierDemoEtats();
}

QDate fin() {
    return dossier().horloge().aujourdhui();
}
QDate debut() {
    return QDate(fin().year() - 9, 1, 1);
}

OptionsAnalyse mensuelle() {
    OptionsAnalyse options;
    options.debut = debut();
    options.fin = fin();
    options.regroupement = REGROUPEMENT_MOIS;
    return options;
}

void BM_RepartitionMensuelleAnalyse(benchmark::State& state) {
    AnalysesPeriodes analyses = dossier().analysesPeriodes();
    for (auto _ : state)
        benchmark::DoNotOptimize(analyses.CumulsCategories(mensuelle()).size());
}

void BM_RepartitionMensuelleApercu(benchmark::State& state) {
    TfEtatRepartitionCategorie d(dossier());
    d.findChild<QRadioButton*>(QStringLiteral("rbCumulMois"))->setChecked(true);
    bench::FixePeriode(d, debut(), fin());
    int pages = 0;
    for (auto _ : state) {
        std::optional<DescriptionEtat> etat = d.prepareEtat();
        TfApercuEtat apercu(std::move(*etat), &d);
        apercu.show();
        apercu.repaint();
        QApplication::processEvents();
        pages = apercu.etat().nombrePages();
    }
    state.counters["pages"] = pages;
    state.counters["colonnes"] = double(d.tableau().colonnes.size());
    bench::NotePointeMemoire(state);
}

void BM_RecettesDepensesAnalyse(benchmark::State& state) {
    AnalysesPeriodes analyses = dossier().analysesPeriodes();
    for (auto _ : state)
        benchmark::DoNotOptimize(analyses.CumulsRecettesDepenses(mensuelle()).size());
}

void BM_RecettesDepensesApercu(benchmark::State& state) {
    TfEtatEvolutionRecettesDepenses d(dossier());
    d.findChild<QRadioButton*>(QStringLiteral("rbCumulMois"))->setChecked(true);
    bench::FixePeriode(d, debut(), fin());
    bench::MesureResultat(state, d);
}

// Every account's balance at each month's end over the ten years, as the balance chart reads it.
void BM_EvolutionSoldesAnalyse(benchmark::State& state) {
    AnalysesPeriodes analyses = dossier().analysesPeriodes();
    for (auto _ : state)
        benchmark::DoNotOptimize(analyses.SoldesComptes(debut(), fin(), true, TypeSolde::EnCours).size());
}

// The balance chart, monthly, from OK to the window painted.
void BM_EvolutionSoldesGraphique(benchmark::State& state) {
    TfEtatEvolutionSoldesComptes d(dossier());
    bench::FixePeriode(d, debut(), fin());
    bench::MesureResultat(state, d);
}

} // namespace

BENCHMARK(BM_RepartitionMensuelleAnalyse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepartitionMensuelleApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecettesDepensesAnalyse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecettesDepensesApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvolutionSoldesAnalyse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvolutionSoldesGraphique)->Unit(benchmark::kMillisecond);
