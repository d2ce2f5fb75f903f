// The tasks page on the demonstration dossier of a million operations: reloaded and painted, as
// the main window does when the page is shown. Goal: 100 ms at most.
#include "../DossierDemo.h"
#include "../MemoireBench.h"
#include "dossier/Dossier.h"
#include "store/Database.h"
#include "tasks/CadreTaches.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_TachesAffiche(benchmark::State& state) {
    TdmDossier& dossier = bench::DossierDemoEtats();
    TfrmTaches page(dossier, nullptr);
    page.resize(1200, 800);
    page.show();
    QApplication::processEvents();
    for (auto _ : state) {
        page.Rafraichit();
        page.repaint();
    }
    bench::NotePointeMemoire(state);
    state.counters["taches"] = double(dossier.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Taches")));
}

} // namespace

BENCHMARK(BM_TachesAffiche)->Unit(benchmark::kMillisecond);
