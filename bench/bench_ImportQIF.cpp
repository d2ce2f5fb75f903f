// Reading QIF statements: one pass over the bytes as the floor, the reader alone (records kept in
// memory, or only summed as the command "lire" does), and the reading into the staging tables.
#include "TailleBench.h"
#include "exchange/ImportQIF.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <QBuffer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// About 67 bytes a record: 100,000 records make 6.7 MB. A quarter of the records have two split
// lines; the others a category. Latin-1 accents, comma decimals.
QByteArray releveGenere(int operations) {
    // Each record has a date, a negative comma-decimal total, a payee, then either splits or a
    // category, and ends with ^. For i = 0 the total is -10,37 and the splits are -10,00 and
    // -0,37, so the split lines always add up to the record's total.
    QByteArray octets("!Type:Bank\n");
    for (int i = 0; i < operations; ++i) {
        // The remainder modulo 9973 keeps amounts bounded but varied. The same value feeds the
        // total, which is 10 more, and the second split.
        const QByteArray montant = QByteArray::number(i % 9973);
        octets += "D05/01/2024\nT-" + QByteArray::number(i % 9973 + 10) + ",37\nPPRLV EDF " +
                  QByteArray::number(i) + "\n";
        if (i % 4 == 0)
            octets += "SEnergie:Electricit\xe9\n$-10,00\nSTaxes\n$-" + montant + ",37\n";
        else
            octets += "LEnergie:Electricit\xe9\n";
        octets += "^\n";
    }
    return octets;
}

// A fixed "today" makes every run read the statement against the same date.
ParametresImportQIF parametres() {
    ParametresImportQIF p;
    p.codeDevise = QStringLiteral("EUR");
    p.aujourdhui = QDate(2024, 3, 15);
    return p;
}

// Throughput is reported in bytes and in records, since range(0) is the number of records
// generated.
void termine(benchmark::State& etat, const QByteArray& octets) {
    etat.SetBytesProcessed(etat.iterations() * octets.size());
    etat.SetItemsProcessed(etat.iterations() * etat.range(0));
}

// The floor: every byte looked at once, counting the lines.
void BM_QIFPassOverBytes(benchmark::State& etat) {
    // The statement is generated before the loop, so building it is never timed.
    const QByteArray octets = releveGenere(static_cast<int>(etat.range(0)));
    for (auto _ : etat)
        benchmark::DoNotOptimize(std::count(octets.cbegin(), octets.cend(), '\n'));
    termine(etat, octets);
}

void BM_QIFRead(benchmark::State& etat) {
    // Not const because QBuffer takes a pointer to a modifiable QByteArray.
    QByteArray octets = releveGenere(static_cast<int>(etat.range(0)));
    const ParametresImportQIF p = parametres();
    std::vector<EnregistrementQIF> enregistrements;
    for (auto _ : etat) {
        // A new buffer on every iteration makes each read start at the first byte.
        QBuffer source(&octets);
        const ResultatImportQIF resultat = LitEnregistrementsQIF(source, p, enregistrements);
        if (!resultat.reussi())
            etat.SkipWithError(qPrintable(resultat.refus->message.texte));
        benchmark::DoNotOptimize(enregistrements.data());
    }
    termine(etat, octets);
}

void BM_QIFReadSummed(benchmark::State& etat) {
    QByteArray octets = releveGenere(static_cast<int>(etat.range(0)));
    const ParametresImportQIF p = parametres();
    for (auto _ : etat) {
        QBuffer source(&octets);
        double total = 0.0;
        const ResultatImportQIF resultat =
            ParcourtFichierQIF(source, p, [&total](EnregistrementQIF& e) { total += e.montant; });
        if (!resultat.reussi())
            etat.SkipWithError(qPrintable(resultat.refus->message.texte));
        benchmark::DoNotOptimize(total);
    }
    termine(etat, octets);
}

void BM_QIFReadIntoStagingTables(benchmark::State& etat) {
    QByteArray octets = releveGenere(static_cast<int>(etat.range(0)));
    // An in-memory database keeps disk writes out of the staging-table timing.
    Database db(QStringLiteral(":memory:"), Database::Mode::ReadWriteCreate);
    TablesImport tables(db);
    const ParametresImportQIF p = parametres();
    for (auto _ : etat) {
        QBuffer source(&octets);
        const ResultatImportQIF resultat = LitFichierQIF(tables, source, p);
        if (!resultat.reussi())
            etat.SkipWithError(qPrintable(resultat.refus->message.texte));
        benchmark::DoNotOptimize(resultat.nombreLignes);
    }
    termine(etat, octets);
}

} // namespace

BENCHMARK(BM_QIFPassOverBytes)->Arg(bench::Taille(100000))->Unit(benchmark::kMillisecond);
// Under the smoke variable both larger sizes become 2000.
BENCHMARK(BM_QIFRead)
    ->Arg(bench::Taille(40))
    ->Arg(bench::Taille(10000))
    ->Arg(bench::Taille(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QIFReadSummed)->Arg(bench::Taille(100000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QIFReadIntoStagingTables)
    ->Arg(bench::Taille(40))
    ->Arg(bench::Taille(10000))
    ->Arg(bench::Taille(100000))
    ->Unit(benchmark::kMillisecond);
