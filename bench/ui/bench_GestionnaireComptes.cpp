#include "../DossierDemo.h"
#include "../MemoireBench.h"
#include "../TailleBench.h"
#include "accounts/CadreGestionnaireComptes.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

const int kOperations = bench::Taille(1000000);
constexpr int kComptes = 50;

// The demo dossier of a million operations, topped up to fifty accounts (some with limits, some
// closed, some in dollars), built once.
TdmDossier& dossierDemo() {
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static std::unique_ptr<TdmDossier> demo;
    if (demo)
        return *demo;
    demo = bench::CreeDossierDemo(dir, horloge, QStringLiteral("gestionnaire.tvd"), kOperations);
    TdmDossier& dossier = *demo;
    for (int i = int(dossier.dmComptes().ListeComptes().size()); i < kComptes; ++i) {
        Compte c;
        c.libelleCompte = QStringLiteral("Compte supplémentaire %1").arg(i, 2, 10, QLatin1Char('0'));
        c.codeDevise = i % 5 == 0 ? QStringLiteral("USD") : QStringLiteral("EUR");
        c.soldeInitial = (i % 7 - 2) * 1234.56;
        if (i % 3 == 0)
            c.soldeMinimal = 0.0;
        c.etatCompte = i % 11 == 0 ? COMPTE_SOLDE : COMPTE_OUVERT;
        if (!dossier.dmComptes().EnregistreCompte(c))
            std::abort();
    }
    return dossier;
}

// What the main window does when the page is shown: reload it, then paint it.
void BM_GestionnaireComptesAffiche(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    TfrmGestionnaireComptes page(dossier, nullptr);
    page.resize(1200, 760);
    page.show();
    QApplication::processEvents();
    for (auto _ : state) {
        page.Rafraichit();
        benchmark::DoNotOptimize(page.grab());
    }
    state.counters["comptes"] = double(dossier.dmComptes().ListeComptes().size());
    bench::NotePointeMemoire(state);
}

} // namespace

BENCHMARK(BM_GestionnaireComptesAffiche)->Unit(benchmark::kMillisecond);
