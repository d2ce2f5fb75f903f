// The dialogs that read the dossier, opened on the demonstration dossier of a million
// operations: the reference lists and the properties of an account, a loan and a budget, each
// built, filled, painted and closed. Goal: each opens in 100 ms at most.
#include "../DossierDemo.h"
#include "ResultatBench.h"
#include "accounts/ProprietesCompte.h"
#include "budgets/ProprietesBudget.h"
#include "dossier/Dossier.h"
#include "lists/ListeCategories.h"
#include "lists/ListeDevises.h"
#include "lists/ListePaiements.h"
#include "lists/ListeTiers.h"
#include "loans/ProprietesEmprunt.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

TdmDossier& dossier() {
    return bench::DossierDemoEtats();
}

// The count a query gives.
int nombre(const QString& requete) {
    return int(dossier().db().scalarInt(requete));
}

void BM_ListeCategoriesOuvre(benchmark::State& state) {
    bench::MesureOuverture(state,
                           [] { return std::make_unique<TfListeCategories>(dossier().dmCategories()); });
    state.counters["categories"] = nombre(QStringLiteral("SELECT COUNT(*) FROM Categories"));
}

void BM_ListeTiersOuvre(benchmark::State& state) {
    bench::MesureOuverture(state, [] { return std::make_unique<TfListeTiers>(dossier().dmTiers()); });
    state.counters["tiers"] = nombre(QStringLiteral("SELECT COUNT(*) FROM Tiers"));
}

void BM_ListePaiementsOuvre(benchmark::State& state) {
    bench::MesureOuverture(state, [] { return std::make_unique<TfListePaiements>(dossier().dmPaiements()); });
}

void BM_ListeDevisesOuvre(benchmark::State& state) {
    bench::MesureOuverture(state, [] { return std::make_unique<TfListeDevises>(dossier()); });
}

// The account nearest 200,000 operations, whose counts and balances the dialog shows.
void BM_ProprietesCompteOuvre(benchmark::State& state) {
    const int compte = bench::CompteDe200000(dossier());
    bench::MesureOuverture(state,
                           [compte] { return std::make_unique<TfProprietesCompte>(dossier(), compte); });
}

// The loan with the longest amortisation table.
void BM_ProprietesEmpruntOuvre(benchmark::State& state) {
    const int emprunt = bench::EmpruntLePlusLong(dossier());
    bench::MesureOuverture(state, [emprunt] {
        return std::make_unique<TfProprietesEmprunt>(dossier(), ModeEmprunt::Modification, emprunt);
    });
}

void BM_ProprietesBudgetOuvre(benchmark::State& state) {
    const int budget = bench::BudgetDemo(dossier());
    if (budget < 0)
        state.SkipWithError("pas de budget de démonstration");
    bench::MesureOuverture(state,
                           [budget] { return std::make_unique<TfProprietesBudget>(dossier(), budget); });
}

} // namespace

BENCHMARK(BM_ListeCategoriesOuvre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListeTiersOuvre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListePaiementsOuvre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListeDevisesOuvre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProprietesCompteOuvre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProprietesEmpruntOuvre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProprietesBudgetOuvre)->Unit(benchmark::kMillisecond);
