// The account reports on the demonstration dossier of a million operations, from OK to the
// preview's page 1 painted: the balances of every account, the account nearest 200,000 operations
// listed by payee, by payment method and by category over every date, and its bank identity.
// Goal: each preview within a second, as the statement's.
#include "../DossierDemo.h"
#include "ResultatBench.h"
#include "dossier/Dossier.h"
#include "reports/EtatOperationsGroupees.h"
#include "reports/EtatRIB.h"
#include "reports/EtatSoldesComptes.h"

#include <benchmark/benchmark.h>

namespace {

TdmDossier& dossier() {
    return bench::DossierDemoEtats();
}

int compte() {
    return bench::CompteDe200000(dossier());
}

// The list as the user leaves it: the account, "Toutes les dates", every box ticked.
template <typename Dialogue> void apercuListe(benchmark::State& state) {
    Dialogue d(dossier(), compte());
    d.template findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_TOUTES_DATES);
    bench::MesureResultat(state, d);
    state.counters["lignes"] = double(d.operations().lignes.size());
}

void BM_SoldesComptesApercu(benchmark::State& state) {
    TfEtatSoldesComptes d(dossier());
    bench::MesureResultat(state, d);
    state.counters["comptes"] = double(d.lignes().size());
}

void BM_OperationsTiersApercu(benchmark::State& state) {
    apercuListe<TfEtatOperationsTiers>(state);
}

void BM_OperationsPaiementApercu(benchmark::State& state) {
    apercuListe<TfEtatOperationsPaiement>(state);
}

void BM_OperationsCategorieApercu(benchmark::State& state) {
    apercuListe<TfEtatOperationsCategorie>(state);
}

void BM_RIBApercu(benchmark::State& state) {
    TfEtatRIB d(dossier(), compte());
    bench::MesureResultat(state, d);
}

} // namespace

BENCHMARK(BM_SoldesComptesApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationsTiersApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationsPaiementApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationsCategorieApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RIBApercu)->Unit(benchmark::kMillisecond);
