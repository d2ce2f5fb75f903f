// The account statement on the demonstration dossier of a million operations: its 200,000-operation
// account over every date, from OK to page 1 in the preview, to PDF and to a workbook.
#include "../DossierDemo.h"
#include "../MemoireBench.h"
#include "dossier/Dossier.h"
#include "edition/ApercuEtat.h"
#include "edition/EcrituresEtat.h"
#include "edition/ExportEtat.h"
#include "reports/EtatReleveComptes.h"
#include "reports/ListePeriodes.h"
#include "store/Database.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

TdmDossier& dossier() {
    return bench::DossierDemoEtats();
}

int compte() {
    return bench::CompteDe200000(dossier());
}

// The dialog as the user leaves it: the account, "Toutes les dates", every box ticked.
std::unique_ptr<TfEtatReleveComptes> dialogue() {
    auto d = std::make_unique<TfEtatReleveComptes>(dossier(), compte());
    d->findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_TOUTES_DATES);
    return d;
}

// What OK reads: the rows and their split lines, in one pass each.
void BM_ReleveRequete(benchmark::State& state) {
    CriteresEtatOperations criteres;
    criteres.codeCompte = compte();
    for (auto _ : state)
        benchmark::DoNotOptimize(LitOperationsEtat(dossier().db(), criteres, GroupementEtat::Aucun, true));
    state.counters["lignes"] =
        double(LitOperationsEtat(dossier().db(), criteres, GroupementEtat::Aucun, false).lignes.size());
}

// From OK to page 1 painted in the preview.
void BM_ReleveApercu(benchmark::State& state) {
    const std::unique_ptr<TfEtatReleveComptes> d = dialogue();
    int pages = 0;
    for (auto _ : state) {
        std::optional<DescriptionEtat> etat = d->prepareEtat();
        TfApercuEtat apercu(std::move(*etat), d.get());
        apercu.show();
        apercu.repaint();
        QApplication::processEvents();
        pages = apercu.etat().nombrePages();
    }
    state.counters["pages"] = pages;
    bench::NotePointeMemoire(state);
}

// The whole statement to PDF: pages per second and the peak memory while writing.
void BM_RelevePdf(benchmark::State& state) {
    const std::unique_ptr<TfEtatReleveComptes> d = dialogue();
    const TEtatPagine etat(*d->prepareEtat());
    const QTemporaryDir dossierSortie;
    bench::RemetPointeMemoire();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExporteEtat(etat, FormatExport::Pdf, dossierSortie.filePath(QStringLiteral("releve.pdf"))).etat);
    state.counters["pages"] = etat.nombrePages();
    state.counters["pages/s"] =
        benchmark::Counter(double(etat.nombrePages()), benchmark::Counter::kIsIterationInvariantRate);
    bench::NotePointeMemoire(state);
}

void BM_ReleveXlsx(benchmark::State& state) {
    const std::unique_ptr<TfEtatReleveComptes> d = dialogue();
    const TEtatPagine etat(*d->prepareEtat());
    const QTemporaryDir dossierSortie;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExporteEtat(etat, FormatExport::Tableur, dossierSortie.filePath(QStringLiteral("releve.xlsx")))
                .etat);
    // The workbook holds a row per operation, per split line, per group and summary line.
    int lignesClasseur = 1;
    ParcourtCorps(etat.description(),
                  [&](const LigneEtat&, BandeExport, const ContexteVariables&) { ++lignesClasseur; }, {});
    state.counters["lignes/s"] =
        benchmark::Counter(double(lignesClasseur), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["operations/s"] = benchmark::Counter(double(etat.description().nombreLignes),
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_ReleveRequete)->MinTime(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleveApercu)->MinTime(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelevePdf)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleveXlsx)->Iterations(1)->Unit(benchmark::kMillisecond);
