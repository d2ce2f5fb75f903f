#include "TailleBench.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// A dossier with `operations` rows in one account, built once per size and password.
QString dossierDeTaille(QTemporaryDir& dir, int operations, bool protege) {
    const QString chemin = dir.filePath(QStringLiteral("bench_%1_%2.tvd").arg(operations).arg(protege));
    if (QFile::exists(chemin))
        return chemin;
    HorlogeSysteme horloge;
    if (!TdmDossier::CreeFichier(chemin, horloge))
        std::abort(); // nothing to measure without the dossier
    TdmDossier dossier(horloge);
    dossier.OuvreFichier(chemin);
    dossier.db()
        .prepare(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :N) "
            "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, LibelleTiers, CodeDevise, "
            "SensOperation, MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, "
            "EtatOperation) SELECT 0, 1, date('2000-01-01', '+' || (i % 9000) || ' days'), "
            "'Tiers ' || (i % 500), 'EUR', 1 + i % 2, i % 1000, i % 1000, i % 1000, i % 2 FROM n")
        .bind(":N", operations)
        .exec();
    if (protege)
        if (!dossier.FixeMotPasse(QStringLiteral("bench")))
            std::abort();
    return chemin;
}

QTemporaryDir& dossierTemporaire() {
    static QTemporaryDir dir;
    return dir;
}

// Opening reads the schema, the Dossier row and one page per table, never the rows: its time must
// not grow with the number of operations.
void BM_OuvreFermeDossier(benchmark::State& state) {
    const int operations = int(state.range(0));
    const bool protege = state.range(1) != 0;
    const QString chemin = dossierDeTaille(dossierTemporaire(), operations, protege);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    const std::optional<QString> motPasse =
        protege ? std::optional<QString>(QStringLiteral("bench")) : std::nullopt;
    for (auto _ : state) {
        if (dossier.OuvreFichier(chemin, motPasse).etat != EtatOuverture::Ouvert)
            state.SkipWithError("ouverture refusée");
        dossier.FermeFichier();
    }
    state.counters["operations"] = operations;
}

} // namespace

BENCHMARK(BM_OuvreFermeDossier)
    ->ArgsProduct({{bench::Taille(1000), bench::Taille(200000), bench::Taille(1000000)}, {0, 1}})
    ->ArgNames({"operations", "mot_de_passe"})
    ->Unit(benchmark::kMillisecond);
