// The planning reports on the demonstration dossier of a million operations: the budget follow-up
// over the previous year beside the core's work table alone (goal: within 1.5 times it), the
// schedule report over 100,000 more schedules (goal: within a second), the budget and the longest
// loan table, from OK to page 1 in the preview.
#include "../DossierDemo.h"
#include "ResultatBench.h"
#include "accounts/LibComptes.h"
#include "budgets/LibBudgets.h"
#include "dossier/Dossier.h"
#include "edition/ApercuEtat.h"
#include "reports/EtatBudget.h"
#include "reports/EtatEcheancier.h"
#include "reports/EtatEmprunt.h"
#include "reports/EtatSuiviBudget.h"
#include "reports/ListePeriodes.h"
#include "schedule/LibEcheances.h"
#include "store/Database.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

const int kEcheances = bench::Taille(100000);

// Every other schedule carries two split lines, as a schedule that shares an amount out does.
void ajouteEcheances(TdmDossier& dossier, int nombre) {
    Database& db = dossier.db();
    const int compte = dossier.dmComptes().ListeComptes().value(0).codeCompte;
    const int categorie = int(db.scalarInt(QStringLiteral("SELECT MIN(CodeCategorie) FROM Categories")));
    int codeVentilation =
        int(db.scalarInt(QStringLiteral("SELECT IFNULL(MAX(CodeVentilation), 0) FROM Ventilation")));
    const QDate aujourdhui = dossier.horloge().aujourdhui();
    Transaction transaction(db);
    Statement echeance = db.prepare(
        "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, TypeEcheance, CodeCompte, "
        "DateProchaineEcheance, CodeTiers, LibelleTiers, ModePaiement, NombreLignesVentilation, "
        "CodeVentilation, CodeDevise, MontantDeviseEcheance, CodeCompteCredit, Commentaires, CodeEmprunt) "
        "VALUES (:Libelle, :Periodicite, :Type, :Compte, :Date, 0, :Tiers, 'Prélèvement', :Lignes, "
        ":Ventilation, 'EUR', :Montant, 0, 'Commentaire', 0)");
    Statement ligne =
        db.prepare("INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
                   "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, Commentaires) "
                   "VALUES (:Code, :Numero, :Categorie, 1, :Montant, :Montant, :Montant, '')");
    for (int i = 0; i < nombre; ++i) {
        const double montant = 10.0 + i % 500;
        const bool ventilee = i % 2 == 0;
        if (ventilee) {
            ++codeVentilation;
            for (int numero = 1; numero <= 2; ++numero)
                ligne.bind(":Code", codeVentilation)
                    .bind(":Numero", numero)
                    .bind(":Categorie", categorie)
                    .bind(":Montant", montant / 2)
                    .exec();
        }
        echeance.bind(":Libelle", QStringLiteral("Echéance %1").arg(i + 1))
            .bind(":Periodicite", i % NOMBRE_PERIODICITES)
            .bind(":Type", i % 3 == 0 ? ECHEANCE_CREDIT : ECHEANCE_DEBIT)
            .bind(":Compte", compte)
            .bind(":Date", aujourdhui.addDays(i % 3650))
            .bind(":Tiers", QStringLiteral("Tiers %1").arg(i % 200))
            .bind(":Lignes", ventilee ? 2 : 0)
            .bind(":Ventilation", ventilee ? codeVentilation : 0)
            .bind(":Montant", montant)
            .exec();
    }
    transaction.commit();
}

// The reports' shared demonstration dossier, with the schedules added once: no other report
// reads schedules.
TdmDossier& dossier() {
    static bool echeances = false;
    TdmDossier& d = bench::DossierDemoEtats();
    if (!echeances) {
        ajouteEcheances(d, kEcheances);
        echeances = true;
    }
    return d;
}

int budgetDemo() {
    return bench::BudgetDemo(dossier());
}

// The previous calendar year, as the follow-up reads it.
BornesDates annee() {
    return DatesPeriode(PERIODE_ANNEE_PRECEDENTE, dossier().horloge().aujourdhui());
}

// The core's part of the follow-up: the work table with the realised amounts and every sum.
void BM_SuiviBudgetNoyau(benchmark::State& state) {
    const int code = budgetDemo();
    if (code < 0)
        state.SkipWithError("pas de budget de démonstration");
    for (auto _ : state) {
        dossier().dmBudgets().CalculeRealiseBudget(code, FiltreOperations::DefautAnalyses(), annee().debut,
                                                   annee().fin);
        benchmark::DoNotOptimize(dossier().dmBudgets().EditionBudget(EDITION_ETATS_BUDGET).size());
    }
}

// From OK to page 1 painted in the preview, as often as the state asks; gives the page count.
int apercus(benchmark::State& state, TfDialogueEtat& d) {
    int pages = 0;
    for (auto _ : state) {
        std::optional<DescriptionEtat> etat = d.prepareEtat();
        if (!etat) {
            state.SkipWithError("état refusé");
            break;
        }
        TfApercuEtat apercu(std::move(*etat), &d);
        apercu.show();
        apercu.repaint();
        QApplication::processEvents();
        pages = apercu.etat().nombrePages();
    }
    bench::NotePointeMemoire(state);
    return pages;
}

// The follow-up over the same year.
void BM_SuiviBudgetApercu(benchmark::State& state) {
    TfEtatSuiviBudget d(dossier(), budgetDemo());
    d.findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_ANNEE_PRECEDENTE);
    state.counters["pages"] = apercus(state, d);
}

// The schedule report over every schedule, with their split lines.
void BM_EcheancierApercu(benchmark::State& state) {
    TfEtatEcheancier d(dossier());
    state.counters["pages"] = apercus(state, d);
    state.counters["echeances"] = double(d.echeances().lignes.size());
}

void BM_BudgetApercu(benchmark::State& state) {
    TfEtatBudget d(dossier(), budgetDemo());
    bench::MesureResultat(state, d);
}

void BM_EmpruntApercu(benchmark::State& state) {
    TfEtatEmprunt d(dossier(), bench::EmpruntLePlusLong(dossier()));
    bench::MesureResultat(state, d);
}

} // namespace

BENCHMARK(BM_SuiviBudgetNoyau)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiviBudgetApercu)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcheancierApercu)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BudgetApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmpruntApercu)->Unit(benchmark::kMillisecond);
