/*
 * Times the report engine on synthetic rows: LignesBench builds them, DescriptionBench turns them
 * into a report description whose callbacks read them by index, and three benchmarks time
 * pagination with the first page drawn, printing to an in-memory PDF, and export to a workbook
 * file. The description's lambdas capture the row list by reference, so that list must outlive
 * every TEtatPagine built from it; each benchmark keeps it as a local const for its whole run.
 * Pagination is redone inside the loop in the first benchmark only; the other two paginate once
 * and time just the output.
 */
#include "../TailleBench.h"
#include "edition/EtatPagine.h"
#include "edition/ExportEtat.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Synthetic statement rows: a group per month of fifty rows, a split line under every third.
struct LigneBench {
    QDate date;
    QString tiers;
    double montant;
};

QList<LigneBench> LignesBench(int nombre) {
    QList<LigneBench> lignes;
    lignes.reserve(nombre);
    // Integer division comes first: rows 0–49 get day 0 (1 January 2000), rows 50–99 day 31 (1
    // February). Amounts run from -5000 at row 0 to 7327.66 at row 999.
    for (int i = 0; i < nombre; ++i)
        lignes << LigneBench{QDate(2000, 1, 1).addDays(i / 50 * 31), QStringLiteral("Tiers %1").arg(i % 977),
                             (i % 1000) * 12.34 - 5000};
    return lignes;
}

DescriptionEtat DescriptionBench(const QList<LigneBench>& lignes) {
    DescriptionEtat e;
    e.titre = QStringLiteral("Relevé de comptes");
    e.dateEdition = QDate(2024, 6, 30);
    e.colonnes = {{QStringLiteral("Date"), 1.2, Qt::AlignLeft, GenreCellule::Date},
                  {QStringLiteral("Tiers"), 3, Qt::AlignLeft, GenreCellule::Texte},
                  {QStringLiteral("Montant"), 1.5, Qt::AlignRight, GenreCellule::Montant},
                  {QStringLiteral("Solde"), 1.5, Qt::AlignRight, GenreCellule::Montant}};
    e.titreEtat = {LigneEtat{{CelluleModele(QStringLiteral("Relevé de comptes"), 0, 0)}, 8, 12}};
    e.nombreLignes = int(lignes.size());
    // The group footer's template refers to this name inside COUNT(...).
    e.nomMaitre = QStringLiteral("MaitreOperations");
    e.maitre = [&lignes](int i) {
        const LigneBench& l = lignes[i];
        // Four values in column order; the Solde column gets three times the amount.
        return QList<LigneEtat>{LigneColonnes({l.date, l.tiers, l.montant, l.montant * 3})};
    };
    // A row gets one split line only when its index is a multiple of three, e.g. rows 0, 3 and 6.
    e.detail.nombre = [](int i) { return i % 3 == 0 ? 1 : 0; };
    e.detail.ligne = [&lignes](int i, int) {
        // The empty QVariant leaves the Date column blank on the split line.
        return LigneColonnes({QVariant(), QStringLiteral("Catégorie"), lignes[i].montant});
    };
    GroupeEtat groupe;
    // Rows 0–49 share the key "2000-01".
    groupe.cle = [&lignes](int i) { return lignes[i].date.toString(QStringLiteral("yyyy-MM")); };
    groupe.entete = [&lignes](int i) { return QList<LigneEtat>{LigneColonnes({lignes[i].date})}; };
    groupe.pied = [](int premiere, int derniere) {
        return QList<LigneEtat>{
            LigneEtat{{CelluleModele(QStringLiteral("[COUNT(MaitreOperations)] opérations"), 0, 2),
                       Cellule(double(derniere - premiere), 2)}}};
    };
    e.groupes = {groupe};
    e.piedPage = PiedPageStandard();
    return e;
}

// Paginating the rows and drawing page 1 on a screen-sized image: what opening a preview costs.
void BM_EtatPagination(benchmark::State& state) {
    const QList<LigneBench> lignes = LignesBench(bench::Taille(int(state.range(0))));
    for (auto _ : state) {
        // The description and pagination are rebuilt each iteration, so their cost is part of the
        // time.
        TEtatPagine etat(DescriptionBench(lignes));
        // 96 / 25.4 ≈ 3.78 pixels per millimetre, a 96 dpi screen.
        benchmark::DoNotOptimize(etat.imagePage(0, 96 / 25.4));
        state.counters["pages"] = etat.nombrePages();
    }
    // An iteration-invariant rate multiplies the value by the iteration count and divides by the
    // time, giving rows per second.
    state.counters["lignes/s"] =
        benchmark::Counter(double(lignes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EtatPagination)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_EtatPdf(benchmark::State& state) {
    const QList<LigneBench> lignes = LignesBench(bench::Taille(int(state.range(0))));
    const TEtatPagine etat(DescriptionBench(lignes));
    for (auto _ : state) {
        // A fresh buffer and writer each iteration, so every PDF starts empty.
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&tampon);
        pdf.setResolution(600);
        benchmark::DoNotOptimize(etat.imprime(pdf));
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(etat.nombrePages()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EtatPdf)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_EtatTableur(benchmark::State& state) {
    const QList<LigneBench> lignes = LignesBench(bench::Taille(int(state.range(0))));
    const TEtatPagine etat(DescriptionBench(lignes));
    // Every iteration writes to the same path; the directory is removed when it goes out of scope.
    const QTemporaryDir dossier;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExporteEtat(etat, FormatExport::Tableur, dossier.filePath(QStringLiteral("etat.xlsx"))).etat);
    state.counters["lignes/s"] =
        benchmark::Counter(double(lignes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EtatTableur)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
