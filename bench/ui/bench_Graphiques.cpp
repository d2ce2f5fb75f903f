// The chart windows redrawing tables as large as the analyses give over ten years by month: 60
// categories and 50 accounts over 120 months, each redraw painted; and a tick toggled, which
// redraws from the table already read.
#include "reports/GraphiqueEvolutionSoldesComptes.h"
#include "reports/GraphiqueRepartitionCategorie.h"

#include <QApplication>
#include <QChartView>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Together 7,200 category rows (120 × 60) and 6,000 balance rows (50 × 120).
constexpr int kMois = 120;
constexpr int kCategories = 60;
constexpr int kComptes = 50;

QString libelleMois(int rang) {
    // Rank 0 gives "M1 2015", rank 119 gives "M12 2024".
    return QStringLiteral("M%1 %2").arg(rang % 12 + 1).arg(2015 + rang / 12);
}

QList<LigneCumulCategorie> cumulsCategories() {
    QList<LigneCumulCategorie> lignes;
    for (int mois = 0; mois < kMois; ++mois)
        for (int c = 1; c <= kCategories; ++c) {
            LigneCumulCategorie l;
            l.codeCategorie = c;
            l.libelleCategorieNonIndente = QStringLiteral("Catégorie %1").arg(c, 2, 10, QLatin1Char('0'));
            l.libelleCategorie = l.libelleCategorieNonIndente;
            l.libelleRegroupement = l.libelleCategorieNonIndente;
            // Every third category is type 2 with a positive amount; the rest are type 1 and
            // negative.
            l.typeCategorie = c % 3 == 0 ? 2 : 1;
            l.codePeriode = mois;
            l.libellePeriode = libelleMois(mois);
            // Category 1 in month 0: (37 + 0) % 400 = 37, so -87.
            l.cumulDeviseDossier = (c % 3 == 0 ? 1.0 : -1.0) * (50.0 + (c * 37 + mois * 11) % 400);
            lignes << l;
        }
    return lignes;
}

QList<LigneSoldeCompte> soldesComptes() {
    QList<LigneSoldeCompte> lignes;
    for (int c = 1; c <= kComptes; ++c)
        for (int mois = 0; mois < kMois; ++mois)
            lignes << LigneSoldeCompte{c,
                                       QStringLiteral("Compte %1").arg(c, 2, 10, QLatin1Char('0')),
                                       2015 + mois / 12,
                                       mois % 12 + 1,
                                       1000.0 * c + 17.0 * ((mois * c) % 90),
                                       mois};
    return lignes;
}

// Shown at the size of a large window, so that each redraw is painted as a person sees it.
template <typename Fenetre> void montre(Fenetre& g) {
    // Showing, resizing and flushing events lets layout and the first paint finish before anything
    // is timed.
    g.show();
    g.resize(1400, 900);
    QApplication::processEvents();
}

void peint(TfGraphique& g) {
    // repaint paints the chart viewport at once, so the drawing falls inside the timed iteration.
    g.findChild<QChartView*>(QStringLiteral("cGraphique"))->viewport()->repaint();
}

void BM_GraphiqueCategoriesRedessin(benchmark::State& state) {
    const QList<LigneCumulCategorie> cumuls = cumulsCategories();
    // The lambda captures the table by reference; it is declared before the window and so outlives
    // it.
    TfGraphiqueRepartitionCategorie g(QStringLiteral("Dix ans"), [&cumuls] { return cumuls; });
    montre(g);
    for (auto _ : state) {
        g.redessine();
        peint(g);
    }
    state.counters["series"] = double(kCategories);
    state.counters["points"] = double(g.abscisses().size());
}

void BM_GraphiqueSoldesRedessin(benchmark::State& state) {
    const QList<LigneSoldeCompte> soldes = soldesComptes();
    TfGraphiqueEvolutionSoldesComptes g(QStringLiteral("Dix ans"), [&soldes] { return soldes; });
    montre(g);
    for (auto _ : state) {
        g.redessine();
        peint(g);
    }
    state.counters["series"] = double(kComptes);
    state.counters["points"] = double(g.abscisses().size());
}

// Unticking then ticking one category: two redraws, the table read once at opening only.
void BM_GraphiqueBasculeElement(benchmark::State& state) {
    const QList<LigneCumulCategorie> cumuls = cumulsCategories();
    TfGraphiqueRepartitionCategorie g(QStringLiteral("Dix ans"), [&cumuls] { return cumuls; });
    montre(g);
    // The first category in the list is the one toggled.
    QListWidgetItem* element = g.findChild<QListWidget*>(QStringLiteral("clbElements"))->item(0);
    for (auto _ : state) {
        // Flipping the state each time makes iterations alternate between unticking and ticking.
        element->setCheckState(element->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        peint(g);
    }
    // More than one read means a toggle re-read the table, and the run is reported as an error.
    if (g.nombreLectures() != 1)
        state.SkipWithError("le tableau a été relu");
    state.counters["lectures"] = g.nombreLectures();
}

} // namespace

BENCHMARK(BM_GraphiqueCategoriesRedessin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphiqueSoldesRedessin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphiqueBasculeElement)->Unit(benchmark::kMillisecond);
