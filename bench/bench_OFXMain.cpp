// Reading OFX statements: one pass over the bytes as the floor, the reader keeping the transactions,
// for SGML (leaf elements left open) and XML, and the reader giving them away as the command "lire"
// has it.
#include "TailleBench.h"
#include "exchange/OFXMain.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Builds an OFX statement of `operations` transactions in memory. With `xml` true it gets the XML
// prolog, and each transaction's leaves are closed; otherwise it gets the SGML header with leaves
// left open. Each transaction's amount, FITID, name and memo embed the index, so no two share a
// FITID. With operations 3 the amounts read -0,37, -1,37 and -2,37, with a comma as decimal
// separator.
QByteArray releveGenere(int operations, bool xml) {
    QByteArray octets =
        xml ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\"?>\n")
            : QByteArray("OFXHEADER:100\nDATA:OFXSGML\nCHARSET:1252\n\n");
    // The account header and the start date are written with open leaves in both variants, so even
    // the XML reader meets SGML-style leaves outside the transactions.
    octets +=
        "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR\n"
        "<BANKACCTFROM><BANKID>30004<BRANCHID>00123<ACCTID>0001234567<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
        "<BANKTRANLIST><DTSTART>20240101\n";
    for (int i = 0; i < operations; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (xml)
            octets += "<STMTTRN>\n<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED>20240105120000.000[+1:CET]</DTPOSTED>\n"
                      "<TRNAMT>-" +
                      n + ",37</TRNAMT>\n<FITID>F" + n + "</FITID>\n<NAME>PRELEVEMENT EDF " + n +
                      "</NAME>\n<MEMO>R\xc3\xa9"
                      "f. &amp; contrat " +
                      n + "</MEMO>\n</STMTTRN>\n";
        else
            octets += "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105120000.000[+1:CET]\n<TRNAMT>-" + n +
                      ",37\n<FITID>F" + n + "\n<NAME>PRELEVEMENT EDF " + n +
                      "\n<MEMO>R\xe9"
                      "f. contrat " +
                      n + "\n</STMTTRN>\n";
    }
    // Closes the transaction list, adds a ledger balance, then closes every aggregate back up to
    // <OFX>.
    octets += "</BANKTRANLIST><LEDGERBAL><BALAMT>1234.56<DTASOF>20240131</LEDGERBAL></STMTRS>"
              "</STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    return octets;
}

// Called after the timed loop, when iterations() is final. Bytes are the statement size times the
// iterations, and items are the transactions (range(0)) times the iterations: 40 transactions over
// 1,000 iterations count 40,000 items.
void termine(benchmark::State& etat, const QByteArray& octets) {
    etat.SetBytesProcessed(etat.iterations() * octets.size());
    etat.SetItemsProcessed(etat.iterations() * etat.range(0));
}

// The floor: every byte looked at once, counting the tags. 100,000 transactions make 16 MB.
void BM_OFXPassOverBytes(benchmark::State& etat) {
    const QByteArray octets = releveGenere(static_cast<int>(etat.range(0)), false);
    // Counting '<' reads every byte once without parsing, which gives the lower bound the readers
    // are compared against.
    for (auto _ : etat)
        benchmark::DoNotOptimize(std::count(octets.cbegin(), octets.cend(), '<'));
    termine(etat, octets);
}

// Shared by the SGML and XML benchmarks. The statement is generated before the timed loop. Reading
// the first account's transaction count after each read keeps the read from being optimised away.
void litReleve(benchmark::State& etat, bool xml) {
    const QByteArray octets = releveGenere(static_cast<int>(etat.range(0)), xml);
    for (auto _ : etat) {
        // A new reader each iteration, so nothing read in an earlier iteration carries over.
        TOFXReader lecteur;
        lecteur.Read(octets);
        benchmark::DoNotOptimize(lecteur.Accounts(0)->TransactionCount());
    }
    termine(etat, octets);
}

void BM_OFXReadSgmlSummed(benchmark::State& etat) {
    const QByteArray octets = releveGenere(static_cast<int>(etat.range(0)), false);
    for (auto _ : etat) {
        TOFXReader lecteur;
        double total = 0.0;
        // The callback is set before Read, so each transaction the reader reports is added to the
        // total, which is the only result this benchmark keeps.
        lecteur.setOnTransaction([&total](int, const TOFXTransaction& t) { total += t.TrnAmt; });
        lecteur.Read(octets);
        benchmark::DoNotOptimize(total);
    }
    termine(etat, octets);
}

void BM_OFXReadSgml(benchmark::State& etat) {
    litReleve(etat, false);
}
void BM_OFXReadXml(benchmark::State& etat) {
    litReleve(etat, true);
}

} // namespace

// The byte pass runs only at the largest size, where it is compared with the largest SGML and XML
// reads.
BENCHMARK(BM_OFXPassOverBytes)->Arg(bench::Taille(100000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OFXReadSgml)
    ->Arg(bench::Taille(40))
    ->Arg(bench::Taille(10000))
    ->Arg(bench::Taille(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OFXReadXml)
    ->Arg(bench::Taille(40))
    ->Arg(bench::Taille(10000))
    ->Arg(bench::Taille(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OFXReadSgmlSummed)->Arg(bench::Taille(100000))->Unit(benchmark::kMillisecond);
