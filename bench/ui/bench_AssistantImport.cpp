// The import wizard against the engine: opened on the account (goal: 100 ms at most), from
// "Suivant >" of step 2 to step 3 painted, "Terminer", and step 3's grid over a large statement;
// with the longest wait of the window's events.
#include "../DossierBench.h"
#include "../TailleBench.h"
#include "ResultatBench.h"
#include "exchange/AssistantImport.h"
#include "exchange/ModeleImport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

using bench::DossierBench;
using bench::dossierBench;
using bench::ecritReleveOFX;

// The longest time the window's events waited while `travail` ran: a 5 ms timer stands for the
// window's repaints, and the gaps between its ticks are what the user would see frozen.
template <typename F> double ecartMaximalMs(F&& travail) {
    QElapsedTimer depuis;
    qint64 ecart = 0;
    QTimer minuterie;
    minuterie.setInterval(5);
    QObject::connect(&minuterie, &QTimer::timeout, [&] { ecart = std::max(ecart, depuis.restart()); });
    minuterie.start();
    depuis.start();
    travail();
    ecart = std::max(ecart, depuis.elapsed());
    return double(ecart);
}

void BM_AssistantImportOuvre(benchmark::State& state) {
    DossierBench& d = dossierBench(int(state.range(0)), int(state.range(1)));
    bench::MesureOuverture(state, [&d] { return std::make_unique<TfImportFichier>(d.dossier, d.compte); });
}

// From "Suivant >" of step 2 to step 3 painted, in the wizard, on a statement read from its OFX file.
void BM_AssistantRapprochement(benchmark::State& state) {
    DossierBench& d = dossierBench(int(state.range(0)), int(state.range(1)));
    TfImportFichier assistant(d.dossier, d.compte);
    assistant.show();
    assistant.ChoisitFichier(ecritReleveOFX(d));
    assistant.Suivant();
    double ecart = 0.0;
    for (auto _ : state) {
        ecart = std::max(ecart, ecartMaximalMs([&] {
                             assistant.Suivant();
                             assistant.repaint();
                         }));
        state.PauseTiming();
        assistant.Precedent();
        state.ResumeTiming();
    }
    if (assistant.etape() != 1)
        state.SkipWithError("l'assistant n'a pas atteint l'étape 3");
    state.counters["ecart_max_ms"] = ecart;
}

// "Terminer" in the wizard on the same matched statement, rolled back after each run.
void BM_AssistantTerminer(benchmark::State& state) {
    DossierBench& d = dossierBench(int(state.range(0)), int(state.range(1)));
    TfImportFichier assistant(d.dossier, d.compte);
    assistant.show();
    assistant.ChoisitFichier(ecritReleveOFX(d));
    assistant.Suivant();
    assistant.Suivant();
    double ecart = 0.0;
    std::optional<Transaction> englobante;
    for (auto _ : state) {
        englobante.emplace(d.dossier.db());
        ecart = std::max(ecart, ecartMaximalMs([&] { assistant.Suivant(); }));
        state.PauseTiming();
        englobante.reset();
        state.ResumeTiming();
    }
    if (assistant.result() != QDialog::Accepted)
        state.SkipWithError("l'import a échoué");
    state.counters["ecart_max_ms"] = ecart;
}

// Step 3's grid over 100,000 staged rows: the keys read, the view painted, then one row ticked.
void BM_GrilleImport(benchmark::State& state) {
    DossierBench& d = dossierBench(bench::Taille(200000), bench::Taille(10000));
    TablesImport tables(d.dossier.db());
    std::vector<LigneImport> lignes;
    for (int i = 0; i < int(state.range(0)); ++i) {
        LigneImport l = d.releve[std::size_t(i) % d.releve.size()];
        l.numeroLigne = i;
        l.tiers = QStringLiteral("Tiers %1").arg(i);
        l.operationAImporter = true;
        lignes.push_back(l);
    }
    tables.AjouteLignes(lignes);
    TModeleImport modele(tables);
    TGrilleImport grille;
    grille.setModel(&modele);
    grille.resize(1000, 600);
    grille.show();
    for (auto _ : state) {
        modele.Recharge();
        grille.scrollTo(modele.index(modele.rowCount() / 2, 0));
        grille.repaint();
        modele.setData(modele.index(modele.rowCount() / 2, 0), Qt::Unchecked, Qt::CheckStateRole);
    }
    state.counters["lignes"] = modele.rowCount();
}

} // namespace

BENCHMARK(BM_AssistantImportOuvre)
    ->Args({bench::Taille(200000), bench::Taille(10000)})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssistantRapprochement)
    ->Args({bench::Taille(200000), bench::Taille(10000)})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssistantTerminer)
    ->Args({bench::Taille(200000), bench::Taille(10000)})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleImport)->Arg(bench::Taille(100000))->ArgName("lignes")->Unit(benchmark::kMillisecond);
