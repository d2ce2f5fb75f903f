// Matching a bank statement against the operations of one account: one query for the candidates of
// the whole date range, then an in-memory pass; and exporting such an account.
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "exchange/ExportCpteQif.h"
#include "exchange/ImportFichier.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"
#include "store/Dossier.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

const QDate kDebut(2015, 1, 1);
constexpr int kJours = 3650;

// A dossier whose account 1 holds `operations` operations over ten years, with amounts drawn from a
// few thousand values so that many operations share an amount, as card payments do.
struct DossierBench {
    QTemporaryDir dir;
    HorlogeFixe horloge{QDateTime(QDate(2025, 1, 15), QTime(9, 0))};
    TdmDossier dossier{horloge};
    int compte = 0;
    std::vector<LigneImport> releve;

    DossierBench(int operations, int lignes) {
        const QString chemin = dir.filePath(QStringLiteral("bench.tvd"));
        TdmDossier::CreeFichier(chemin, horloge);
        dossier.OuvreFichier(chemin);
        Compte c;
        c.libelleCompte = QStringLiteral("Compte courant");
        c.codeDevise = QStringLiteral("EUR");
        dossier.dmComptes().EnregistreCompte(c);
        compte = c.codeCompte;

        QRandomGenerator aleas(42);
        struct Ecrite {
            QDate date;
            int sens;
            double montant;
        };
        std::vector<Ecrite> ecrites;
        ecrites.reserve(std::size_t(operations));
        Database& db = dossier.db();
        Transaction transaction(db);
        Statement insere = db.prepare(
            "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, DateDebit, CodeTiers, "
            "LibelleTiers, ModePaiement, NumeroCheque, CodeDevise, SensOperation, MontantDeviseOperation, "
            "MontantDeviseCompte, MontantDeviseDossier, EtatOperation, Commentaires, "
            "NombreLignesVentilation, CodeVentilation) VALUES (0, :Compte, :Date, :Date, -1, :Tiers, "
            "'Carte bancaire', '', 'EUR', :Sens, :Montant, :Montant, :Montant, 0, '', 0, 0)");
        for (int i = 0; i < operations; ++i) {
            const Ecrite e{kDebut.addDays(aleas.bounded(kJours)), 1 + int(aleas.bounded(10) == 0),
                           double(100 + aleas.bounded(5000)) / 100.0};
            insere.bind(":Compte", compte)
                .bind(":Date", e.date)
                .bind(":Tiers", QStringLiteral("Tiers %1").arg(i % 500))
                .bind(":Sens", e.sens)
                .bind(":Montant", e.montant)
                .exec();
            ecrites.push_back(e);
        }
        transaction.commit();

        // Half the rows are operations already booked, a day or two off; the other half are new.
        for (int i = 0; i < lignes; ++i) {
            LigneImport l;
            l.numeroLigne = i + 1;
            if (i % 2 == 0) {
                const Ecrite& e = ecrites[aleas.bounded(quint32(ecrites.size()))];
                l.date = QDateTime(e.date.addDays(aleas.bounded(5) - 2), QTime(0, 0));
                l.sens = e.sens;
                l.montant = e.montant;
            } else {
                l.date = QDateTime(kDebut.addDays(aleas.bounded(kJours)), QTime(0, 0));
                l.sens = 1;
                l.montant = double(6000 + aleas.bounded(5000)) / 100.0;
            }
            l.codeDevise = QStringLiteral("EUR");
            releve.push_back(l);
        }
    }
};

DossierBench& dossierBench(int operations, int lignes) {
    static std::unique_ptr<DossierBench> dossier;
    static std::pair<int, int> taille;
    if (!dossier || taille != std::pair(operations, lignes)) {
        dossier.reset();
        dossier = std::make_unique<DossierBench>(operations, lignes);
        taille = {operations, lignes};
    }
    return *dossier;
}

void BM_RapprocheReleve(benchmark::State& state) {
    const int operations = int(state.range(0));
    const int lignes = int(state.range(1));
    DossierBench& d = dossierBench(operations, lignes);
    TablesImport tables(d.dossier.db());
    tables.AjouteLignes(d.releve);
    int rapprochees = 0;
    for (auto _ : state) {
        rapprochees = RapprocheLignes(tables, d.compte, 3);
        benchmark::DoNotOptimize(rapprochees);
    }
    state.counters["rapprochees"] = rapprochees;
    state.SetItemsProcessed(state.iterations() * lignes);
}

void BM_ExporteCompteQif(benchmark::State& state) {
    DossierBench& d = dossierBench(int(state.range(0)), 10000);
    ParametresExport p;
    p.codeCompte = d.compte;
    for (auto _ : state) {
        QBuffer sortie;
        sortie.open(QIODevice::WriteOnly);
        ExportCpteQif qif;
        const ResultatExport resultat = qif.Exporte(d.dossier, p, sortie);
        if (!resultat.reussi)
            state.SkipWithError("export refusé");
        state.counters["octets"] = double(sortie.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RapprocheReleve)
    ->Args({200000, 100})
    ->Args({200000, 10000})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExporteCompteQif)->Arg(200000)->ArgNames({"operations"})->Unit(benchmark::kMillisecond);
