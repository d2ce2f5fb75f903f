#pragma once

// The demonstration dossier the page and engine benchmarks measure on.
#include "MemoireBench.h"
#include "TailleBench.h"
#include "app/Horloge.h"
#include "budgets/LibBudgets.h"
#include "demo/GenerateurDemo.h"
#include "dossier/Dossier.h"
#include "store/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

// Where the demo of `operations` operations generated on `jour` is kept between runs: in the
// folder TREVALIS_BENCH_CACHE names, keyed by the day since the demo's dates follow today; empty
// without that variable.
inline QString CheminCacheDemo(int operations, const QDate& jour) {
    const QString cache = qEnvironmentVariable("TREVALIS_BENCH_CACHE");
    if (cache.isEmpty())
        return {};
    return QDir(cache).filePath(
        QStringLiteral("demo-%1-%2.tvd").arg(operations).arg(jour.toString(Qt::ISODate)));
}

// Copies the closed dossier `source` to `cible` through a temporary file renamed once complete,
// so that another run never opens half a copy; false when it could not.
inline bool CopieAtomique(const QString& source, const QString& cible) {
    QFile entree(source);
    QSaveFile sortie(cible);
    if (!entree.open(QIODevice::ReadOnly) || !sortie.open(QIODevice::WriteOnly))
        return false;
    while (!entree.atEnd()) {
        const QByteArray bloc = entree.read(1 << 20);
        if (bloc.isEmpty() || sortie.write(bloc) != bloc.size()) {
            sortie.cancelWriting();
            return false;
        }
    }
    return sortie.commit();
}

// Keeps the freshly generated dossier `chemin` in the cache as `cache`, dropping the copies of
// earlier days of the same size, which no run can use any more.
inline void RangeDansCache(const QString& chemin, const QString& cache, int operations) {
    QDir dossierCache = QFileInfo(cache).dir();
    if (!dossierCache.mkpath(QStringLiteral(".")) || !CopieAtomique(chemin, cache)) {
        std::fprintf(stderr, "Dossier de démonstration non mis en cache : %s\n", qPrintable(cache));
        return;
    }
    const QStringList anciens =
        dossierCache.entryList({QStringLiteral("demo-%1-*.tvd").arg(operations)}, QDir::Files);
    for (const QString& ancien : anciens)
        if (ancien != QFileInfo(cache).fileName())
            dossierCache.remove(ancien);
}

// A new dossier `nom` in `dir`, filled by the demo generator with `operations` operations (the time
// it took goes to standard error) and left open. Under TREVALIS_BENCH_CACHE the dossier is a copy
// of the one generated today, and one generated here is kept there for the next run: every caller
// still gets its own file, so a benchmark that writes leaves the others' dossiers as they were.
inline std::unique_ptr<TdmDossier> CreeDossierDemo(const QTemporaryDir& dir, const Horloge& horloge,
                                                   const QString& nom, int operations) {
    const QString chemin = dir.filePath(nom);
    const QString cache = CheminCacheDemo(operations, horloge.aujourdhui());
    auto dossier = std::make_unique<TdmDossier>(horloge);
    QElapsedTimer chrono;
    chrono.start();
    if (!cache.isEmpty() && QFile::exists(cache) && QFile::copy(cache, chemin)) {
        if (dossier->OuvreFichier(chemin).etat != EtatOuverture::Ouvert)
            std::abort(); // nothing to measure without the dossier
        std::fprintf(stderr, "Dossier de %d opérations copié du cache en %lld ms\n", operations,
                     static_cast<long long>(chrono.elapsed()));
        return dossier;
    }
    if (!TdmDossier::CreeFichier(chemin, horloge))
        std::abort();
    dossier->OuvreFichier(chemin);
    ParametresDemo parametres;
    parametres.nombreOperations = operations;
    const ResultatDemo ecrit = GenereDossierDemo(*dossier, parametres);
    if (ecrit.refus) {
        std::fprintf(stderr, "%s\n", qPrintable(ecrit.refus->message.texte));
        std::abort();
    }
    std::fprintf(stderr, "Dossier de %d opérations généré en %lld ms\n", operations,
                 static_cast<long long>(chrono.elapsed()));
    // What generating took is no part of what the pages cost: a run that had to generate the
    // dossier reports the same peak as one that copied it.
    RemetPointeMemoire();
    if (!cache.isEmpty()) {
        // Closing checkpoints the journal: the file alone is then the whole dossier.
        dossier->FermeFichier();
        RangeDansCache(chemin, cache, operations);
        if (dossier->OuvreFichier(chemin).etat != EtatOuverture::Ouvert)
            std::abort();
    }
    return dossier;
}

// The demonstration dossier of a million operations (smoke size under TREVALIS_BENCH_FUMEE) that
// the report, dialog and tasks benchmarks share, made once on first use. They only read it, but
// for the schedules the schedule report's benchmark adds, which nothing else there reads.
inline TdmDossier& DossierDemoEtats() {
    static QTemporaryDir dir;
    static HorlogeSysteme horloge;
    static std::unique_ptr<TdmDossier> dossier;
    if (!dossier)
        dossier = CreeDossierDemo(dir, horloge, QStringLiteral("etats.tvd"), Taille(1000000));
    return *dossier;
}

// The demo's account nearest 200,000 operations, the size the ledger and statement measure.
inline int CompteDe200000(TdmDossier& dossier) {
    return int(dossier.db().scalarInt(
        QStringLiteral("SELECT CodeCompte FROM Comptes ORDER BY abs(NombreOperations - 200000) LIMIT 1")));
}

// The demo's loan with the longest amortisation table.
inline int EmpruntLePlusLong(TdmDossier& dossier) {
    return int(dossier.db().scalarInt(QStringLiteral(
        "SELECT CodeEmprunt FROM Amortissements GROUP BY CodeEmprunt ORDER BY COUNT(*) DESC LIMIT 1")));
}

// The demo's budget of this year; −1 when there is none.
inline int BudgetDemo(TdmDossier& dossier) {
    return dossier.dmBudgets().CodeBudgetParLibelle(
        QStringLiteral("Budget %1").arg(dossier.horloge().aujourdhui().year()));
}

} // namespace bench
