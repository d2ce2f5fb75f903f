// Matching a bank statement against the operations of one account: one query for the candidates of
// the whole date range, then an in-memory pass; importing it; and exporting such an account.
#include "DossierBench.h"
#include "TailleBench.h"
#include "exchange/ExportCpteQif.h"
#include "exchange/ImportFichier.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

using bench::DossierBench;
using bench::dossierBench;

void BM_RapprocheReleve(benchmark::State& state) {
    const int operations = int(state.range(0));
    const int lignes = int(state.range(1));
    DossierBench& d = dossierBench(operations, lignes);
    TablesImport tables(d.dossier.db());
    tables.AjouteLignes(d.releve);
    int rapprochees = 0;
    for (auto _ : state) {
        rapprochees = RapprocheLignes(tables, d.compte, 3).nombreRapprochees;
        benchmark::DoNotOptimize(rapprochees);
    }
    state.counters["rapprochees"] = rapprochees;
    state.SetItemsProcessed(state.iterations() * lignes);
}

// "Terminer" of the engine alone: the ticked rows of a matched statement booked in one transaction,
// rolled back after each run so every run starts from the same dossier.
void BM_ImporteReleve(benchmark::State& state) {
    DossierBench& d = dossierBench(int(state.range(0)), int(state.range(1)));
    ImportFichier import(d.dossier);
    import.tables().AjouteLignes(d.releve);
    ParametresImportFichier p;
    p.codeCompte = d.compte;
    import.PrepareLignes(p);
    ResultatImport resultat;
    std::optional<Transaction> englobante;
    for (auto _ : state) {
        englobante.emplace(d.dossier.db());
        resultat = import.Importe(p);
        state.PauseTiming();
        englobante.reset();
        state.ResumeTiming();
    }
    state.counters["creees"] = resultat.nombreCreees;
    state.counters["pointees"] = resultat.nombrePointees;
}

void BM_ExporteCompteQif(benchmark::State& state) {
    DossierBench& d = dossierBench(int(state.range(0)), bench::Taille(10000));
    ParametresExport p;
    p.codeCompte = d.compte;
    // The longest wait between two progress reports: how long the dialog's window could go unpainted.
    qint64 ecart = 0;
    QElapsedTimer depuis;
    const auto progression = [&](int, int) {
        ecart = std::max(ecart, depuis.restart());
        return true;
    };
    for (auto _ : state) {
        QBuffer sortie;
        sortie.open(QIODevice::WriteOnly);
        ExportCpteQif qif;
        depuis.start();
        const ResultatExport resultat = qif.Exporte(d.dossier, p, sortie, progression);
        ecart = std::max(ecart, depuis.elapsed());
        if (!resultat.reussi())
            state.SkipWithError("export refusé");
        state.counters["octets"] = double(sortie.size());
    }
    state.counters["ecart_max_ms"] = double(ecart);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RapprocheReleve)
    ->Args({bench::Taille(200000), bench::Taille(100)})
    ->Args({bench::Taille(200000), bench::Taille(10000)})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImporteReleve)
    ->Args({bench::Taille(200000), bench::Taille(10000)})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExporteCompteQif)
    ->Arg(bench::Taille(200000))
    ->ArgNames({"operations"})
    ->Unit(benchmark::kMillisecond);
