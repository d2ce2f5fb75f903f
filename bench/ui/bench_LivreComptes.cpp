// The ledger page on the demonstration dossier of a million operations, offscreen.
#include "../DossierDemo.h"
#include "../MemoireBench.h"
#include "../TailleBench.h"
#include "accounts/CadreLivreComptes.h"
#include "accounts/LibComptes.h"
#include "accounts/RequetesLivre.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "store/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const int kOperations = bench::Taille(1000000);

TdmDossier& dossier() {
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static std::unique_ptr<TdmDossier> d;
    if (!d)
        d = bench::CreeDossierDemo(dir, horloge, QStringLiteral("livre.tvd"), kOperations);
    return *d;
}

// The account the benchmark works on (argument 0: the one nearest 200,000 operations, 1: the
// largest) and a small one to leave it for.
int compte(int lequel) {
    return int(dossier().db().scalarInt(
        lequel == 0
            ? QStringLiteral("SELECT CodeCompte FROM Comptes ORDER BY abs(NombreOperations - 200000) LIMIT 1")
            : QStringLiteral("SELECT CodeCompte FROM Comptes ORDER BY NombreOperations DESC LIMIT 1")));
}
int petitCompte() {
    return int(dossier().db().scalarInt(
        QStringLiteral("SELECT CodeCompte FROM Comptes ORDER BY NombreOperations LIMIT 1")));
}

// The page lives until the process ends: it is never destroyed, since the application that
// owns its widgets is gone by the time static objects are.
TfrmLivreComptes& page() {
    static TfrmLivreComptes* p = [] {
        auto* cree = new TfrmLivreComptes(dossier(), nullptr);
        cree->resize(1280, 800);
        cree->show();
        QApplication::processEvents();
        return cree;
    }();
    return *p;
}

// Paints the page as the screen would show it.
void peint(TfrmLivreComptes& p) {
    p.findChild<QTableView*>(QStringLiteral("cxLivreComptes"))->viewport()->repaint();
}

void operationsCompte(benchmark::State& state, int code) {
    state.counters["operations"] = double(dossier().dmComptes().RechercheCompte(code)->nombreOperations);
}

// Shows the account until its last row is selected and painted.
void BM_LivreComptesAffiche(benchmark::State& state) {
    TfrmLivreComptes& p = page();
    const int code = compte(int(state.range(0)));
    const int petit = petitCompte();
    for (auto _ : state) {
        state.PauseTiming();
        p.AfficheCompte(petit);
        peint(p);
        state.ResumeTiming();
        p.AfficheCompte(code);
        peint(p);
    }
    operationsCompte(state, code);
    bench::NotePointeMemoire(state);
}

// The floor: the ordered code list, the rows of the first screen and the account row.
void BM_LivreComptesRequeteNue(benchmark::State& state) {
    dossier();
    const int code = compte(int(state.range(0)));
    TRequetesLivre requetes = dossier().requetesLivre();
    FiltreLivre filtre;
    filtre.codeCompte = code;
    for (auto _ : state) {
        const QVector<int> codes = requetes.CodesOperations(filtre);
        benchmark::DoNotOptimize(requetes.DonneLignes(codes.mid(std::max<qsizetype>(0, codes.size() - 40))));
        benchmark::DoNotOptimize(dossier().dmComptes().RechercheCompte(code));
    }
    operationsCompte(state, code);
}

// "Appliquer" with a payee text, then "RAZ".
void BM_LivreComptesFiltreTiers(benchmark::State& state) {
    TfrmLivreComptes& p = page();
    const int code = compte(int(state.range(0)));
    p.AfficheCompte(code);
    auto* tiers = p.findChild<QLineEdit*>(QStringLiteral("eTiers"));
    auto* appliquer = p.findChild<QPushButton*>(QStringLiteral("bAppliquer"));
    auto* raz = p.findChild<QPushButton*>(QStringLiteral("bRAZ"));
    for (auto _ : state) {
        tiers->setText(QStringLiteral("boulangerie"));
        Q_EMIT tiers->textEdited(tiers->text());
        appliquer->click();
        peint(p);
        state.PauseTiming();
        raz->click();
        state.ResumeTiming();
    }
    operationsCompte(state, code);
}

// A search from the last row backwards that finds nothing: it crosses the whole account.
void BM_LivreComptesRecherche(benchmark::State& state) {
    dossier();
    const int code = compte(int(state.range(0)));
    TRequetesLivre requetes = dossier().requetesLivre();
    FiltreLivre filtre;
    filtre.codeCompte = code;
    RechercheLivre recherche;
    recherche.texte = QStringLiteral("introuvable");
    const PositionLivre fin{QDate(9999, 12, 31), 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(requetes.RechercheSuivante(filtre, recherche, fin, false));
    operationsCompte(state, code);
}

void BM_LivreComptesTotaux(benchmark::State& state) {
    dossier();
    const int code = compte(int(state.range(0)));
    TRequetesLivre requetes = dossier().requetesLivre();
    FiltreLivre filtre;
    filtre.codeCompte = code;
    for (auto _ : state)
        benchmark::DoNotOptimize(requetes.Totaux(filtre));
    operationsCompte(state, code);
}

// "Soldes à date" on the oldest operation: every other operation is later.
void BM_LivreComptesSoldesADate(benchmark::State& state) {
    dossier();
    const int code = compte(int(state.range(0)));
    TRequetesLivre requetes = dossier().requetesLivre();
    FiltreLivre filtre;
    filtre.codeCompte = code;
    const int premiere = requetes.CodesOperations(filtre).first();
    const PositionLivre position{requetes.DonneLigne(premiere)->dateOperation, premiere};
    for (auto _ : state)
        benchmark::DoNotOptimize(requetes.SoldesAOperation(code, position));
    operationsCompte(state, code);
}

} // namespace

BENCHMARK(BM_LivreComptesAffiche)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivreComptesRequeteNue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivreComptesFiltreTiers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivreComptesRecherche)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivreComptesTotaux)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivreComptesSoldesADate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
