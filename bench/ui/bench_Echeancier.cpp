/*
 * Times the schedule page on dossiers filled with generated schedules. DossierEcheances creates a
 * fresh dossier file in a temporary directory, saves two accounts through the account model, and
 * inserts the schedules directly in one transaction. BM_EcheancierAffiche keeps one such dossier
 * per size and times a refresh plus a repaint. BM_EcheancierSaisirToutes builds dossiers of due
 * daily schedules, answers each dialog through two callbacks, and times the command that enters
 * every due operation. In both, the page is shown and pending events processed before timing
 * begins.
 */
#include "../MemoireBench.h"
#include "../TailleBench.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "base/Repondeur.h"
#include "base/TaskDialog.h"
#include "dossier/Dossier.h"
#include "schedule/CadreEcheancier.h"
#include "schedule/LibEcheances.h"
#include "store/Database.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// A dossier with two accounts and `nombre` schedules: monthly debits spread over the coming
// years, every tenth a transfer; with `dus`, daily debits far in the past, so that each one is
// still due after every entry.
struct DossierEcheances {
    // Declared before dossier, so the directory and clock exist when the dossier is built and are
    // destroyed after it.
    QTemporaryDir dir;
    HorlogeSysteme horloge;
    std::unique_ptr<TdmDossier> dossier;

    DossierEcheances(int nombre, bool dus) {
        const QString chemin = dir.filePath(QStringLiteral("echeances.tvd"));
        if (!TdmDossier::CreeFichier(chemin, horloge))
            std::abort(); // nothing to measure without the dossier
        dossier = std::make_unique<TdmDossier>(horloge);
        dossier->OuvreFichier(chemin);
        int comptes[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            Compte c;
            c.libelleCompte = i == 0 ? QStringLiteral("Compte courant") : QStringLiteral("Livret");
            c.codeDevise = dossier->DonneDeviseDossier();
            if (!dossier->dmComptes().EnregistreCompte(c))
                std::abort();
            // The account's code is read back from c after the save; the schedules are all booked
            // on the first one.
            comptes[i] = c.codeCompte;
        }
        const QDate aujourdhui = horloge.aujourdhui();
        Database& db = dossier->db();
        // All inserts share this transaction and are committed together at the end.
        Transaction transaction(db);
        for (int i = 0; i < nombre; ++i) {
            // Without dus, indices 9, 19, 29 and so on become transfers to the second account, one
            // in ten; with dus every schedule is a debit.
            const bool virement = !dus && i % 10 == 9;
            // Without dus the next date is i % 3650 - 30 days from today: i = 0 is 30 days ago, i
            // = 40 is 10 days ahead, and the pattern repeats every 3650 schedules. With dus every
            // date is 400 days back. Amounts run from 10 to 509, and payee names cycle through
            // 200.
            db.prepare(
                  "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, TypeEcheance, CodeCompte, "
                  "DateProchaineEcheance, CodeTiers, LibelleTiers, ModePaiement, NombreLignesVentilation, "
                  "CodeVentilation, CodeDevise, MontantDeviseEcheance, CodeCompteCredit, Commentaires, "
                  "CodeEmprunt) VALUES (:Libelle, :Periodicite, :Type, :Compte, :Date, 0, :Tiers, "
                  ":Mode, 0, 0, :Devise, :Montant, :CompteCredit, :Commentaires, 0)")
                .bind(":Libelle", QStringLiteral("Echéance %1").arg(i + 1))
                .bind(":Periodicite", dus ? PERIODICITE_JOUR : PERIODICITE_MOIS)
                .bind(":Type", virement ? ECHEANCE_VIREMENT : ECHEANCE_DEBIT)
                .bind(":Compte", comptes[0])
                .bind(":Date", dus ? aujourdhui.addDays(-400) : aujourdhui.addDays(i % 3650 - 30))
                .bind(":Tiers", QStringLiteral("Tiers %1").arg(i % 200))
                .bind(":Mode", virement ? QStringLiteral("Virement") : QStringLiteral("Prélèvement"))
                .bind(":Devise", dossier->DonneDeviseDossier())
                .bind(":Montant", 10.0 + i % 500)
                .bind(":CompteCredit", virement ? comptes[1] : 0)
                .bind(":Commentaires", QStringLiteral("Commentaire"))
                .exec();
        }
        transaction.commit();
    }
};

// The schedule page refreshed and painted: the list (lazy: only the visible rows are read), the
// calendar of the shown month and the commands' state.
void BM_EcheancierAffiche(benchmark::State& state) {
    const int nombre = int(state.range(0));
    // Static, keyed by count, so repetitions of one size reuse the dossier built on that size's
    // first call, outside the timed loop.
    static std::map<int, std::unique_ptr<DossierEcheances>> dossiers;
    auto& d = dossiers[nombre];
    if (!d)
        d = std::make_unique<DossierEcheances>(nombre, false);
    // Built, sized, shown and given its pending events before the loop, so the first layout is not
    // timed.
    TfrmEcheancier page(*d->dossier, nullptr);
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.Rafraichit();
        page.repaint();
    }
    state.counters["echeances"] = nombre;
    bench::NotePointeMemoire(state);
}
BENCHMARK(BM_EcheancierAffiche)
    ->Arg(bench::Taille(1000))
    ->Arg(bench::Taille(100000))
    ->Unit(benchmark::kMillisecond);

// "Saisir toutes les opérations..." over 500 due schedules, each entry dialog answered OK: one
// booking (operation, balances and the schedule's advance) per occurrence.
void BM_EcheancierSaisirToutes(benchmark::State& state) {
    constexpr int kDues = 500;
    // Rebuilt on each call of the function. All three iterations share it; daily schedules 400
    // days back are still due after three passes that each enter one occurrence per schedule.
    DossierEcheances d(kDues, true);
    TfrmEcheancier page(*d.dossier, nullptr);
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    int dialogues = 0;
    // TaskDialog questions get Yes when offered and Ok otherwise, and are not counted. Every other
    // dialog is counted and confirmed through its bEnregistrerQuitter button when present. File
    // requests get an empty string.
    Repondeur::Garde garde(
        [&dialogues](QDialog& dialogue) {
            if (auto* question = qobject_cast<TaskDialog*>(&dialogue)) {
                question->repond(question->boutons().testFlag(QDialogButtonBox::Yes) ? QDialogButtonBox::Yes
                                                                                     : QDialogButtonBox::Ok);
                return question->result();
            }
            ++dialogues;
            if (auto* ok = dialogue.findChild<QPushButton*>(QStringLiteral("bEnregistrerQuitter")))
                ok->click();
            return dialogue.result();
        },
        [](const DemandeFichier&) { return QString(); });
    QAction* saisirToutes = page.findChild<QAction*>(QStringLiteral("aSaisirEcheances"));
    for (auto _ : state)
        saisirToutes->trigger();
    // Expects one entry dialog per due schedule per iteration: 500 × 3 = 1,500.
    if (dialogues != kDues * int(state.iterations()))
        state.SkipWithError("toutes les échéances n'ont pas été proposées");
    // The iteration-invariant rate multiplies 500 by the iterations and divides by the elapsed
    // time, and the inversion turns it into time per occurrence: 1,500 occurrences in 6 s give 250
    // per second, shown as 4 ms each.
    state.counters["par_occurrence"] = benchmark::Counter(
        kDues, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EcheancierSaisirToutes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
