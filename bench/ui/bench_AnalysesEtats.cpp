// The category cross table on the demonstration dossier of a million operations: monthly over ten
// years, all accounts, the core's totals alone and from OK to page 1 painted in the preview.
#include "../DossierDemo.h"
#include "dossier/Dossier.h"
#include "edition/ApercuEtat.h"
#include "reports/AnalysesPeriodes.h"
#include "reports/EtatRepartitionCategorie.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"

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

void BM_RepartitionMensuelleAnalyse(benchmark::State& state) {
    AnalysesPeriodes analyses = dossier().analysesPeriodes();
    OptionsAnalyse options;
    options.debut = debut();
    options.fin = fin();
    options.regroupement = REGROUPEMENT_MOIS;
    for (auto _ : state)
        benchmark::DoNotOptimize(analyses.CumulsCategories(options).size());
}

void BM_RepartitionMensuelleApercu(benchmark::State& state) {
    TfEtatRepartitionCategorie d(dossier());
    d.findChild<QRadioButton*>(QStringLiteral("rbCumulMois"))->setChecked(true);
    d.findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_PERSONNALISEE);
    d.findChild<TSmartDateEdit*>(QStringLiteral("eDateDebut"))->setDate(debut());
    d.findChild<TSmartDateEdit*>(QStringLiteral("eDateFin"))->setDate(fin());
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
}

} // namespace

BENCHMARK(BM_RepartitionMensuelleAnalyse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepartitionMensuelleApercu)->Unit(benchmark::kMillisecond);
