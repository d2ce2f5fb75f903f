#include "TailleBench.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "schedule/LibEcheances.h"
#include "store/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// "Today" for every run: about one schedule in a hundred falls due.
const QDateTime kMaintenant(QDate(2024, 1, 20), QTime(9, 0));

QTemporaryDir& dossierTemporaire() {
    static QTemporaryDir dir;
    return dir;
}

// A dossier with `echeances` schedules whose next dates spread over 2000 days from 1 January
// 2024, built once per size.
QString dossierEcheances(int echeances) {
    const QString chemin = dossierTemporaire().filePath(QStringLiteral("echeances_%1.tvd").arg(echeances));
    if (QFile::exists(chemin))
        return chemin;
    HorlogeFixe horloge(kMaintenant);
    if (!TdmDossier::CreeFichier(chemin, horloge))
        std::abort(); // nothing to measure without the dossier
    TdmDossier dossier(horloge);
    dossier.OuvreFichier(chemin);
    dossier.db().execute("INSERT INTO Comptes (LibelleCompte, CodeDevise) VALUES ('Compte courant', 'EUR')");
    dossier.db()
        .prepare(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :N) "
            "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, TypeEcheance, CodeCompte, "
            "DateProchaineEcheance, CodeDevise, MontantDeviseEcheance, CodeCompteCredit, CodeVentilation, "
            "NombreLignesVentilation, CodeEmprunt) SELECT 'Echéance ' || i, 1 + i % 11, 1 + i % 2, 1, "
            "date('2024-01-01', '+' || ((i * 7919) % 2000) || ' days'), 'EUR', i % 1000, 0, 0, 0, 0 FROM n")
        .bind(":N", echeances)
        .exec();
    return chemin;
}

// The due list of the reminder and of "enter every due operation": one range read of the
// next-date index, so its time follows the number due, not the size of the schedule.
void BM_EcheancesASaisir(benchmark::State& state) {
    const int echeances = int(state.range(0));
    const QString chemin = dossierEcheances(echeances);
    HorlogeFixe horloge(kMaintenant);
    TdmDossier dossier(horloge);
    if (dossier.OuvreFichier(chemin).etat != EtatOuverture::Ouvert) {
        state.SkipWithError("ouverture refusée");
        return;
    }
    qsizetype dues = 0;
    for (auto _ : state) {
        const QList<EcheanceASaisir> liste = dossier.dmEcheances().qEcheancesASaisir();
        dues = liste.size();
        benchmark::DoNotOptimize(dues);
    }
    state.counters["echeances"] = echeances;
    state.counters["dues"] = double(dues);
}

// The whole schedule with its account labels and next occurrences, as the schedule page and the
// "echeances" command read it.
void BM_ListeEcheances(benchmark::State& state) {
    const int echeances = int(state.range(0));
    const QString chemin = dossierEcheances(echeances);
    HorlogeFixe horloge(kMaintenant);
    TdmDossier dossier(horloge);
    if (dossier.OuvreFichier(chemin).etat != EtatOuverture::Ouvert) {
        state.SkipWithError("ouverture refusée");
        return;
    }
    for (auto _ : state) {
        int suivantes = 0;
        for (const Echeance& e : dossier.dmEcheances().ListeEcheances())
            suivantes += ProchaineEcheanceDe(e).existe ? 1 : 0;
        benchmark::DoNotOptimize(suivantes);
    }
    state.counters["echeances"] = echeances;
}

} // namespace

BENCHMARK(BM_EcheancesASaisir)
    ->Arg(bench::Taille(1000))
    ->Arg(bench::Taille(100000))
    ->ArgName("echeances")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListeEcheances)
    ->Arg(bench::Taille(1000))
    ->Arg(bench::Taille(100000))
    ->ArgName("echeances")
    ->Unit(benchmark::kMillisecond);
