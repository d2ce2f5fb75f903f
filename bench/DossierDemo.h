#pragma once

// The demonstration dossier the page and engine benchmarks measure on.
#include "TailleBench.h"
#include "app/Horloge.h"
#include "demo/GenerateurDemo.h"
#include "dossier/Dossier.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

// A new dossier `nom` in `dir`, filled by the demo generator with `operations` operations (the time
// it took goes to standard error) and left open; what was written goes to `bilan` when given.
inline std::unique_ptr<TdmDossier> CreeDossierDemo(const QTemporaryDir& dir, const Horloge& horloge,
                                                   const QString& nom, int operations,
                                                   BilanDemo* bilan = nullptr) {
    const QString chemin = dir.filePath(nom);
    if (!TdmDossier::CreeFichier(chemin, horloge))
        std::abort(); // nothing to measure without the dossier
    auto dossier = std::make_unique<TdmDossier>(horloge);
    dossier->OuvreFichier(chemin);
    QElapsedTimer chrono;
    chrono.start();
    ParametresDemo parametres;
    parametres.nombreOperations = operations;
    const ResultatDemo ecrit = GenereDossierDemo(*dossier, parametres);
    if (ecrit.refus) {
        std::fprintf(stderr, "%s\n", qPrintable(ecrit.refus->message.texte));
        std::abort();
    }
    std::fprintf(stderr, "Dossier de %d opérations généré en %lld ms\n", operations,
                 static_cast<long long>(chrono.elapsed()));
    if (bilan)
        *bilan = ecrit.bilan;
    return dossier;
}

// The demonstration dossier of a million operations (smoke size under TREVALIS_BENCH_FUMEE) that
// the report benchmarks share, made once on first use. They only read it, but for the schedules
// the schedule report's benchmark adds, which no other report reads.
inline TdmDossier& DossierDemoEtats() {
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static std::unique_ptr<TdmDossier> dossier;
    if (!dossier)
        dossier = CreeDossierDemo(dir, horloge, QStringLiteral("etats.tvd"), Taille(1000000));
    return *dossier;
}

} // namespace bench
