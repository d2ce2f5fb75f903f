// Matching a bank statement against the operations of one account: one query for the candidates of
// the whole date range, then an in-memory pass; importing it; the import wizard doing the same through
// its window; and exporting such an account.
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "exchange/AssistantImport.h"
#include "exchange/ExportCpteQif.h"
#include "exchange/ImportFichier.h"
#include "exchange/ModeleImport.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"
#include "store/Dossier.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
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

// The statement rows as an OFX file of one statement, the file a bank would send.
QString ecritReleveOFX(DossierBench& d) {
    const QString chemin = d.dir.filePath(QStringLiteral("releve.ofx"));
    if (QFile::exists(chemin))
        return chemin;
    QByteArray ofx =
        "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<CURDEF>EUR\n"
        "<BANKACCTFROM>\n<BANKID>30004\n</BANKACCTFROM>\n<BANKTRANLIST>\n";
    for (const LigneImport& l : d.releve)
        ofx +=
            QStringLiteral("<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>%1\n<TRNAMT>%2\n<FITID>%3\n<NAME>Libellé\n"
                           "<MEMO>Tiers %3\n</STMTTRN>\n")
                .arg(l.date.date().toString(QStringLiteral("yyyyMMdd")),
                     QString::number(l.sens == LigneImport::SensDebit ? -l.montant : l.montant, 'f', 2),
                     QString::number(l.numeroLigne))
                .toUtf8();
    ofx += "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(ofx);
    return chemin;
}

// The window benchmarks run offscreen in one application made on first use.
void application() {
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "trevalis_bench";
    static char* argv[] = {nom, nullptr};
    static QApplication app(argc, argv);
}

// The longest time the window's events waited while `travail` ran: a 5 ms timer stands for the
// window's repaints, and the gaps between its ticks are what the user would see frozen.
template <typename F> double ecartMaximalMs(F&& travail) {
    QElapsedTimer depuis;
    qint64 ecart = 0;
    QTimer minuterie;
    minuterie.setInterval(5);
    QObject::connect(&minuterie, &QTimer::timeout, [&] { ecart = std::max(ecart, depuis.restart()); });
    minuterie.start();
    depuis.start();
    travail();
    ecart = std::max(ecart, depuis.elapsed());
    return double(ecart);
}

// "Terminer" of the engine alone: the ticked rows of a matched statement booked in one transaction,
// rolled back after each run so every run starts from the same dossier.
void BM_ImporteReleve(benchmark::State& state) {
    DossierBench& d = dossierBench(int(state.range(0)), int(state.range(1)));
    ImportFichier import(d.dossier);
    import.tables().AjouteLignes(d.releve);
    ParametresImportFichier p;
    p.codeCompte = d.compte;
    import.PrepareLignes(p);
    ResultatImport resultat;
    std::optional<Transaction> englobante;
    for (auto _ : state) {
        englobante.emplace(d.dossier.db());
        resultat = import.Importe(p);
        state.PauseTiming();
        englobante.reset();
        state.ResumeTiming();
    }
    state.counters["creees"] = resultat.nombreCreees;
    state.counters["pointees"] = resultat.nombrePointees;
}

// From "Suivant >" of step 2 to step 3 painted, in the wizard, on a statement read from its OFX file.
void BM_AssistantRapprochement(benchmark::State& state) {
    application();
    DossierBench& d = dossierBench(int(state.range(0)), int(state.range(1)));
    TfImportFichier assistant(d.dossier, d.compte);
    assistant.show();
    assistant.ChoisitFichier(ecritReleveOFX(d));
    assistant.Suivant();
    double ecart = 0.0;
    for (auto _ : state) {
        ecart = std::max(ecart, ecartMaximalMs([&] {
                             assistant.Suivant();
                             assistant.repaint();
                         }));
        state.PauseTiming();
        assistant.Precedent();
        state.ResumeTiming();
    }
    if (assistant.etape() != 1)
        state.SkipWithError("l'assistant n'a pas atteint l'étape 3");
    state.counters["ecart_max_ms"] = ecart;
}

// "Terminer" in the wizard on the same matched statement, rolled back after each run.
void BM_AssistantTerminer(benchmark::State& state) {
    application();
    DossierBench& d = dossierBench(int(state.range(0)), int(state.range(1)));
    TfImportFichier assistant(d.dossier, d.compte);
    assistant.show();
    assistant.ChoisitFichier(ecritReleveOFX(d));
    assistant.Suivant();
    assistant.Suivant();
    double ecart = 0.0;
    std::optional<Transaction> englobante;
    for (auto _ : state) {
        englobante.emplace(d.dossier.db());
        ecart = std::max(ecart, ecartMaximalMs([&] { assistant.Suivant(); }));
        state.PauseTiming();
        englobante.reset();
        state.ResumeTiming();
    }
    if (assistant.result() != QDialog::Accepted)
        state.SkipWithError("l'import a échoué");
    state.counters["ecart_max_ms"] = ecart;
}

// Step 3's grid over 100,000 staged rows: the keys read, the view painted, then one row ticked.
void BM_GrilleImport(benchmark::State& state) {
    application();
    DossierBench& d = dossierBench(200000, 10000);
    TablesImport tables(d.dossier.db());
    std::vector<LigneImport> lignes;
    for (int i = 0; i < int(state.range(0)); ++i) {
        LigneImport l = d.releve[std::size_t(i) % d.releve.size()];
        l.numeroLigne = i;
        l.tiers = QStringLiteral("Tiers %1").arg(i);
        l.operationAImporter = true;
        lignes.push_back(l);
    }
    tables.AjouteLignes(lignes);
    TModeleImport modele(tables);
    TGrilleImport grille;
    grille.setModel(&modele);
    grille.resize(1000, 600);
    grille.show();
    for (auto _ : state) {
        modele.Recharge();
        grille.scrollTo(modele.index(modele.rowCount() / 2, 0));
        grille.repaint();
        modele.setData(modele.index(modele.rowCount() / 2, 0), Qt::Unchecked, Qt::CheckStateRole);
    }
    state.counters["lignes"] = modele.rowCount();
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
BENCHMARK(BM_ImporteReleve)
    ->Args({200000, 10000})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssistantRapprochement)
    ->Args({200000, 10000})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssistantTerminer)
    ->Args({200000, 10000})
    ->ArgNames({"operations", "lignes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleImport)->Arg(100000)->ArgName("lignes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExporteCompteQif)->Arg(200000)->ArgNames({"operations"})->Unit(benchmark::kMillisecond);
