/*
 * Times bookings, balance computations and lookups on one demonstration dossier that every
 * benchmark in the file shares. The dossier is generated on first use and stays open, so rows
 * inserted by the booking benchmarks remain for the ones registered after them. Bookings are timed
 * bare (one row, one commit), through the entry model with split lines, alternated with each other
 * to give their ratio, and inside one transaction that is never committed. The remaining
 * benchmarks time the grouped balance aggregate, the balance recomputations, the conversion of
 * every operation and single lookups.
 */
#include "DossierDemo.h"
#include "TailleBench.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Passed to bench::CreeDossierDemo as the operation count of the generated dossier.
const int kOperations = bench::Taille(1000000);

// The demonstration dossier of a million operations, generated once and left open.
TdmDossier& dossierDemo() {
    // Function-local statics live until program exit. The directory is constructed first, so it is
    // destroyed after the dossier whose file it holds.
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static std::unique_ptr<TdmDossier> dossier;
    // Only the first call generates the dossier; later calls get the same object, including every
    // row earlier benchmarks added.
    if (!dossier)
        dossier = bench::CreeDossierDemo(dir, horloge, QStringLiteral("demo.tvd"), kOperations);
    return *dossier;
}

// The account with the most operations.
int compteCourant(TdmDossier& dossier) {
    // Ordering by NombreOperations descending with LIMIT 1 yields the single busiest account's
    // code.
    return int(dossier.db().scalarInt(
        QStringLiteral("SELECT CodeCompte FROM Comptes ORDER BY NombreOperations DESC LIMIT 1")));
}

// The floor of any booking: one transaction that inserts one full operation row, nothing else.
void insertionNue(TdmDossier& dossier, int compte) {
    Database& db = dossier.db();
    // Each call opens and commits its own transaction, so each insert pays one commit. The
    // statement is prepared anew each call, so preparation is timed too.
    Transaction transaction(db);
    // Today's date is bound to both DateOperation and DateDebit. Every other column is a constant
    // with no split lines, so nothing beyond the row itself is written.
    db.prepare(
          "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, CodeTiers, LibelleTiers, "
          "ModePaiement, NumeroCheque, NombreLignesVentilation, CodeVentilation, CodeDevise, SensOperation, "
          "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, EtatOperation, Commentaires, "
          "DateDebit) VALUES (0, :Compte, :Date, 12, 'Boulangerie Martin', 'Carte bancaire', '', 0, 0, "
          "'EUR', 1, 12.5, 12.5, 12.5, 0, '', :Date)")
        .bind(":Compte", compte)
        .bind(":Date", QDate::currentDate())
        .exec();
    transaction.commit();
}

// What the entry dialog does on OK: an operation with two split lines, looked up by labels.
bool reservation(TdmDossier& dossier, const QString& compte) {
    // The account, currency, payee and payment mode are given by label, so the booking must
    // resolve each to a code. The two split lines, 70.0 + 14.3, add up to the 84.3 debit.
    SaisieOperation s;
    s.libelleCompte = compte;
    s.libelleDevise = QStringLiteral("Euro");
    s.libelleTiers = QStringLiteral("Supermarché Durand");
    s.modePaiement = QStringLiteral("Carte bancaire");
    s.debit = 84.3;
    s.commentaires = QStringLiteral("Courses du <do>");
    s.ventilation = {{QStringLiteral("Alimentation"), QStringLiteral("Supermarché"), 70.0, {}, {}, {}},
                     {QStringLiteral("Logement"), QStringLiteral("Entretien"), 14.3, {}, {}, {}}};
    return dossier.dmOperations().EnregistreOperation(s).accepte();
}

void BM_InsertionNue(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    // The account code is looked up once, outside the timed loop.
    const int compte = compteCourant(dossier);
    for (auto _ : state)
        insertionNue(dossier, compte);
}

void BM_EnregistreOperation(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    // The code is turned into a label because reservation takes the account by label.
    const QString compte = dossier.dmComptes().DonneLibelleCompte(compteCourant(dossier));
    for (auto _ : state)
        if (!reservation(dossier, compte))
            state.SkipWithError("réservation refusée");
}

// The two above in alternation, so that both meet the same disk: the synchronous commit
// dominates and its latency drifts with whatever else the machine writes.
void BM_RapportReservationInsertionNue(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    const int code = compteCourant(dossier);
    const QString compte = dossier.dmComptes().DonneLibelleCompte(code);
    qint64 nue = 0;
    qint64 complete = 0;
    // The timer is restarted before each half, so the bare insert and the booking are timed
    // separately within the same iteration.
    QElapsedTimer chrono;
    for (auto _ : state) {
        chrono.start();
        insertionNue(dossier, code);
        nue += chrono.nsecsElapsed();
        chrono.start();
        if (!reservation(dossier, compte))
            state.SkipWithError("réservation refusée");
        complete += chrono.nsecsElapsed();
    }
    // Means per iteration in microseconds: 2,000,000 ns over 100 iterations gives 20 µs.
    state.counters["insertion_us"] = double(nue) / 1000.0 / double(state.iterations());
    state.counters["reservation_us"] = double(complete) / 1000.0 / double(state.iterations());
    // Booking time over bare insert time: 3.0 means a booking costs three bare inserts.
    state.counters["rapport"] = double(complete) / double(nue);
}

// The booking's own work without its synchronous commit: all of them in one transaction, rolled
// back at the end.
void BM_EnregistreOperationSansValidation(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    const QString compte = dossier.dmComptes().DonneLibelleCompte(compteCourant(dossier));
    // Opened before the loop and never committed; it ends only when the function returns, after
    // every booking has run inside it.
    Transaction transaction(dossier.db());
    for (auto _ : state)
        if (!reservation(dossier, compte))
            state.SkipWithError("réservation refusée");
}

// The grouped aggregate alone, as the engine runs it: the floor of the full recomputation.
void BM_AgregatNu(benchmark::State& state) {
    Database& db = dossierDemo().db();
    for (auto _ : state) {
        // Prepared inside the loop, so preparation is timed. For each account the query returns
        // three sums and a count. Amounts with SensOperation = 1 are negated. Column 1 sums states
        // 0 and 1, column 2 state 1 only, and column 3 states 0, 1 and 7. A state-0 debit of 12.5
        // plus a state-1 credit of 20 gives 7.5, 20 and 7.5. The LEFT OUTER JOIN keeps accounts
        // without operations, with a count of 0.
        Statement st = db.prepare(
            "SELECT C.CodeCompte, SUM(CASE WHEN O.EtatOperation IN (0, 1) THEN CASE WHEN O.SensOperation = 1 "
            "THEN "
            "-O.MontantDeviseCompte ELSE O.MontantDeviseCompte END ELSE 0 END), SUM(CASE WHEN "
            "O.EtatOperation = 1 "
            "THEN CASE WHEN O.SensOperation = 1 THEN -O.MontantDeviseCompte ELSE O.MontantDeviseCompte END "
            "ELSE 0 "
            "END), SUM(CASE WHEN O.EtatOperation IN (0, 1, 7) THEN CASE WHEN O.SensOperation = 1 THEN "
            "-O.MontantDeviseCompte ELSE O.MontantDeviseCompte END ELSE 0 END), COUNT(O.CodeOperation) FROM "
            "Comptes C LEFT OUTER JOIN Operations O ON (C.CodeCompte = O.CodeCompte) GROUP BY C.CodeCompte");
        double somme = 0.0;
        // Summing column 1 forces every grouped row to be fetched and read.
        while (st.next())
            somme += st.getDouble(1);
        benchmark::DoNotOptimize(somme);
    }
}

void BM_CalculeSoldesComptes(benchmark::State& state) {
    TdmComptes& comptes = dossierDemo().dmComptes();
    for (auto _ : state)
        comptes.CalculeSoldesComptes();
}

void BM_SoldesCompteDate(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    const int compte = compteCourant(dossier);
    // Fixed once at seven years back, so every iteration asks for the same balance.
    const QDate date = QDate::currentDate().addYears(-7);
    for (auto _ : state)
        benchmark::DoNotOptimize(dossier.dmComptes().SoldesCompteDate(compte, date));
}

// Every operation and split line converted again, in committed slices.
void BM_ActualiseOperations(benchmark::State& state) {
    TdmOperations& operations = dossierDemo().dmOperations();
    int tranches = 0;
    for (auto _ : state)
        operations.ActualiseOperations([&](int, int) {
            ++tranches;
            return true;
        });
    state.counters["tranches"] = tranches / double(state.iterations());
}

// The check run at every opening.
void BM_OperationsDiffereesAEcheance(benchmark::State& state) {
    TdmOperations& operations = dossierDemo().dmOperations();
    for (auto _ : state)
        benchmark::DoNotOptimize(operations.OperationsDiffereesAEcheance());
}

void BM_NumeroChequeUtilise(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    const int compte = compteCourant(dossier);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            dossier.dmOperations().NumeroChequeUtilise(compte, QStringLiteral("9999999"), -1));
}

void BM_RechercheDerniereOperationParTiers(benchmark::State& state) {
    TdmDossier& dossier = dossierDemo();
    const int compte = compteCourant(dossier);
    for (auto _ : state)
        benchmark::DoNotOptimize(dossier.dmOperations().RechercheDerniereOperationParTiers(
            compte, QStringLiteral("Garage Petit")));
}

void BM_RechercheDernierVirementParTiers(benchmark::State& state) {
    TdmOperations& operations = dossierDemo().dmOperations();
    for (auto _ : state)
        benchmark::DoNotOptimize(operations.RechercheDernierVirementParTiers(QStringLiteral("Moi-même")));
}

} // namespace

// Benchmarks run in registration order, so the two booking benchmarks add their rows before the
// aggregates and lookups below run. The longer minimum times give the commit-bound ones more
// iterations over the drifting commit latency.
BENCHMARK(BM_InsertionNue)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_EnregistreOperation)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_EnregistreOperationSansValidation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapportReservationInsertionNue)->Unit(benchmark::kMicrosecond)->MinTime(4.0);
BENCHMARK(BM_AgregatNu)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_CalculeSoldesComptes)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_SoldesCompteDate)->Unit(benchmark::kMillisecond);
// Pinned to two iterations; each iteration converts the whole dossier.
BENCHMARK(BM_ActualiseOperations)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OperationsDiffereesAEcheance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NumeroChequeUtilise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RechercheDerniereOperationParTiers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RechercheDernierVirementParTiers)->Unit(benchmark::kMillisecond);
