// Reading QIF statements into the staging tables: time per statement size, with split lines.
#include "exchange/ImportQIF.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

QByteArray releveGenere(int operations) {
    QByteArray octets("!Type:Bank\r\n");
    for (int i = 0; i < operations; ++i) {
        const QByteArray n = QByteArray::number(i);
        octets += "D05/01/2024\r\nT-1.2" + n + ",37\r\nN" + n + "\r\nPPRELEVEMENT EDF " + n +
                  "\r\nMR\xe9"
                  "f. contrat " +
                  n + "\r\n";
        if (i % 4 == 0)
            octets += "SEnergie:Electricit\xe9\r\nEAbonnement\r\n$-10,00\r\nSEnergie:Taxes\r\n$-1.2" + n +
                      "27,37\r\n";
        else
            octets += "LEnergie:Electricit\xe9\r\n";
        octets += "^\r\n";
    }
    return octets;
}

void BM_QIFRead(benchmark::State& etat) {
    QByteArray octets = releveGenere(static_cast<int>(etat.range(0)));
    Database db(QStringLiteral(":memory:"), Database::Mode::ReadWriteCreate);
    TablesImport tables(db);
    ParametresImportQIF p;
    p.codeDevise = QStringLiteral("EUR");
    p.aujourdhui = QDate(2024, 3, 15);
    for (auto _ : etat) {
        QBuffer source(&octets);
        const ResultatImportQIF resultat = LitFichierQIF(tables, source, p);
        if (!resultat.reussi)
            etat.SkipWithError(qPrintable(resultat.message.texte));
        benchmark::DoNotOptimize(resultat.nombreLignes);
    }
    etat.SetBytesProcessed(etat.iterations() * octets.size());
    etat.SetItemsProcessed(etat.iterations() * etat.range(0));
}

} // namespace

BENCHMARK(BM_QIFRead)->Arg(40)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);
