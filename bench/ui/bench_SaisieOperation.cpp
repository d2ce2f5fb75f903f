#include "../DossierDemo.h"
#include "../MemoireBench.h"
#include "../TailleBench.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "accounts/SaisieOperation.h"
#include "app/Horloge.h"
#include "base/EditeurMontant.h"
#include "dossier/Dossier.h"
#include "store/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

const int kOperations = bench::Taille(1000000);
const QString kTiersAncien = QStringLiteral("Fournisseur d'autrefois");

struct Demo {
    QTemporaryDir dir;
    HorlogeSysteme horloge;
    std::unique_ptr<TdmDossier> dossier;
    int compte = 0;       // the account with the most operations
    int operation = 0;    // an operation of that account split over three categories
    int nombreCompte = 0; // its number of operations
};

SaisieOperation saisieType(int compte, const QDate& date, const QString& tiers) {
    SaisieOperation s;
    s.codeCompte = compte;
    s.codeDevise = QStringLiteral("EUR");
    s.dateOperation = date;
    s.libelleTiers = tiers;
    s.modePaiement = QStringLiteral("Carte bancaire");
    s.debit = 184.3;
    s.commentaires = QStringLiteral("Courses du <do>");
    s.ventilation = {{QStringLiteral("Alimentation"), QStringLiteral("Supermarché"), 120.0, {}, {}},
                     {QStringLiteral("Habillement"), {}, 49.9, {}, {}},
                     {QStringLiteral("Loisirs"), QStringLiteral("Culture"), 14.4, {}, {}}};
    return s;
}

// The demonstration dossier of a million operations, generated once, with a three-line split
// operation and a payee whose only operation is the account's oldest.
Demo& demo() {
    static Demo d;
    if (d.dossier)
        return d;
    d.dossier = bench::CreeDossierDemo(d.dir, d.horloge, QStringLiteral("demo.tvd"), kOperations);
    Database& db = d.dossier->db();
    d.compte = int(db.scalarInt(
        QStringLiteral("SELECT CodeCompte FROM Comptes ORDER BY NombreOperations DESC LIMIT 1")));
    const QDate premiere = QDate::fromString(
        db.scalarText(
            QStringLiteral("SELECT MIN(DateOperation) FROM Operations WHERE CodeCompte = %1").arg(d.compte)),
        Qt::ISODate);
    SaisieOperation ancienne = saisieType(d.compte, premiere.addDays(-1), kTiersAncien);
    if (!d.dossier->dmOperations().EnregistreOperation(ancienne))
        std::abort();
    SaisieOperation s = saisieType(d.compte, QDate::currentDate(), QStringLiteral("Hypermarché du centre"));
    if (!d.dossier->dmOperations().EnregistreOperation(s))
        std::abort();
    d.operation = s.codeOperation;
    d.nombreCompte = d.dossier->dmComptes().RechercheCompte(d.compte)->nombreOperations;
    return d;
}

// Modify mode on a three-line split operation: the dialog built, filled and laid out.
void BM_SaisieOperationOuvre(benchmark::State& state) {
    Demo& d = demo();
    for (auto _ : state) {
        TfSaisieOperation dialogue(*d.dossier, ModeSaisie::Modification, d.operation);
        dialogue.adjustSize();
        benchmark::DoNotOptimize(dialogue.chargee());
    }
    state.counters["operations_du_compte"] = d.nombreCompte;
    bench::NotePointeMemoire(state);
}

// Leaving the payee field on a payee whose last operation is the account's oldest: the payee
// auto-fill looks it up and fills the form.
void BM_SaisieOperationTiers(benchmark::State& state) {
    Demo& d = demo();
    for (auto _ : state) {
        // A new dialog each time: the auto-fill runs once per payee left.
        state.PauseTiming();
        TfSaisieOperation dialogue(*d.dossier, ModeSaisie::Nouveau, d.compte);
        auto* tiers = dialogue.findChild<QComboBox*>(QStringLiteral("cbTiers"));
        auto* debit = dialogue.findChild<TEditeurMontant*>(QStringLiteral("cxceDebit"));
        tiers->setEditText(kTiersAncien);
        state.ResumeTiming();
        QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(tiers, &sortie);
        if (debit->valeur() != 184.3)
            state.SkipWithError("saisie assistée sans effet");
    }
    state.counters["operations_du_compte"] = d.nombreCompte;
}

// Booking through the dialog ("Enregistrer et continuer": checks, booking, form cleared) and
// through the store alone, in alternation so that both meet the same disk.
void BM_SaisieOperationEnregistre(benchmark::State& state) {
    Demo& d = demo();
    TfSaisieOperation dialogue(*d.dossier, ModeSaisie::Nouveau, d.compte);
    auto* tiers = dialogue.findChild<QComboBox*>(QStringLiteral("cbTiers"));
    auto* debit = dialogue.findChild<TEditeurMontant*>(QStringLiteral("cxceDebit"));
    auto* grille = dialogue.findChild<QTableView*>(QStringLiteral("cxVentilation"))->model();
    auto* continuer = dialogue.findChild<QPushButton*>(QStringLiteral("bEnregistrerContinuer"));
    qint64 parDialogue = 0;
    qint64 parStock = 0;
    QElapsedTimer chrono;
    int avant = dialogue.codeOperation();
    for (auto _ : state) {
        tiers->setEditText(QStringLiteral("Hypermarché du centre"));
        debit->setMontant(184.3);
        grille->setData(grille->index(0, 0), QStringLiteral("Alimentation"));
        chrono.start();
        continuer->click();
        parDialogue += chrono.nsecsElapsed();
        if (dialogue.codeOperation() == avant)
            state.SkipWithError("enregistrement refusé");
        avant = dialogue.codeOperation();
        SaisieOperation s =
            saisieType(d.compte, QDate::currentDate(), QStringLiteral("Hypermarché du centre"));
        s.ventilation.resize(1);
        s.ventilation[0].debit = 184.3;
        chrono.start();
        if (!d.dossier->dmOperations().EnregistreOperation(s))
            std::abort();
        parStock += chrono.nsecsElapsed();
    }
    state.counters["dialogue_us"] = double(parDialogue) / 1000.0 / double(state.iterations());
    state.counters["stock_us"] = double(parStock) / 1000.0 / double(state.iterations());
    state.counters["rapport"] = double(parDialogue) / double(parStock);
}

// What the payee index costs and saves: the look-up of the oldest payee without it, and the pages
// it takes in the file. Runs last: it drops the index and builds it again.
void BM_IndexTiersCout(benchmark::State& state) {
    Demo& d = demo();
    Database& db = d.dossier->db();
    TdmOperations& operations = d.dossier->dmOperations();
    const auto pages = [&db] { return db.scalarInt(QStringLiteral("PRAGMA page_count")); };
    const auto recherche = [&] {
        QElapsedTimer chrono;
        chrono.start();
        for (int i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(operations.RechercheDerniereOperationParTiers(d.compte, kTiersAncien));
        return double(chrono.nsecsElapsed()) / 20.0 / 1e6;
    };
    for (auto _ : state) {
        const double avecIndex = recherche();
        db.execute("DROP INDEX \"Operations.I_CompteTiersDate\"");
        db.execute("VACUUM");
        const qint64 sans = pages();
        const double sansIndex = recherche();
        db.execute("CREATE INDEX \"Operations.I_CompteTiersDate\" ON Operations (CodeCompte, LibelleTiers, "
                   "DateOperation) WHERE TypeOperation = 0");
        const qint64 avec = pages();
        state.counters["recherche_avec_index_ms"] = avecIndex;
        state.counters["recherche_sans_index_ms"] = sansIndex;
        state.counters["index_Mo"] = double(avec - sans) * 4096.0 / 1e6;
        state.counters["fichier_Mo"] = double(avec) * 4096.0 / 1e6;
    }
}

} // namespace

BENCHMARK(BM_SaisieOperationOuvre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaisieOperationTiers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaisieOperationEnregistre)->Unit(benchmark::kMicrosecond)->MinTime(4.0);
BENCHMARK(BM_IndexTiersCout)->Unit(benchmark::kMillisecond)->Iterations(1);
