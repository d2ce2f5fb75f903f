#include "DossierAncien.h"
#include "DossierOperations.h"
#include "EmpreinteDossier.h"
#include "VfsPanne.h"
#include "budgets/LibBudgets.h"
#include "exchange/ImportFichier.h"
#include "schedule/LibEcheances.h"
#include "store/FichierBase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <limits>

namespace {

const QDateTime kMaintenant(QDate(2024, 3, 15), QTime(9, 30));
const QString kMotPasse = QStringLiteral("secret");
const QString kAutreMotPasse = QStringLiteral("autre");
constexpr int kLignesReleve = 300;
// Up to this many operations of the kind every rank is tried; past it, in the ordinary run, this
// many ranks spread from the first to the last. TREVALIS_PANNES_TOUTES=1 tries every rank.
constexpr int kRangsEssayes = 8;

// What a work reported: done, or refused or failed with this message.
struct Issue {
    bool reussi = false;
    QString message;
};

template <typename T> Issue issueDe(const Verdict<T>& verdict) {
    return verdict.accepte() ? Issue{true, {}} : Issue{false, verdict.refus->instruction};
}

// A statement of `lignes` transactions for one account, in the format the banks send.
QByteArray releveOfx(int lignes) {
    QByteArray ofx = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR"
                     "<BANKACCTFROM><BANKID>30004<BRANCHID>00800<ACCTID>222<ACCTTYPE>CHECKING</BANKACCTFROM>"
                     "<BANKTRANLIST>";
    for (int i = 0; i < lignes; ++i) {
        const QDate date = QDate(2024, 1, 1).addDays(i % 60);
        ofx +=
            QStringLiteral("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>%1<TRNAMT>-%2.%3<FITID>f%4<NAME>Fournisseur %5"
                           "<MEMO>Achat %4</STMTTRN>")
                .arg(date.toString(QStringLiteral("yyyyMMdd")))
                .arg(10 + i % 90)
                .arg(i % 100, 2, 10, QLatin1Char('0'))
                .arg(i)
                .arg(i % 17)
                .toUtf8();
    }
    return ofx + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// The ranks at which a work of `operations` operations of the kind is made to fail.
QList<int> rangs(int operations) {
    QList<int> liste;
    if (operations <= kRangsEssayes || qEnvironmentVariableIntValue("TREVALIS_PANNES_TOUTES") == 1) {
        for (int rang = 1; rang <= operations; ++rang)
            liste << rang;
        return liste;
    }
    for (int i = 0; i < kRangsEssayes; ++i)
        liste << 1 + i * (operations - 1) / (kRangsEssayes - 1);
    return liste;
}

} // namespace

// Each kind of work on a dossier is run with its first, second... file write, sync or truncation
// failing, as a full or failing disk makes it: the work must say it failed, and the dossier,
// reopened, must be exactly as before (for a migration: whole, and migrated in full by the next
// opening).
class TestPannesEcriture final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    HorlogeFixe m_horloge{kMaintenant};
    QString m_clair;
    QString m_chiffre;
    QString m_ancien;
    QString m_releve;

    QString chemin(const QString& nom) const { return m_dir.filePath(nom); }
    QString essai() const { return chemin(QStringLiteral("essai.tvd")); }
    QString copieSauvegarde() const { return chemin(QStringLiteral("essai_sauvegarde.tvd")); }

    // The reference dossier: two accounts, split operations over the past year, a transfer, a
    // due scheduled operation.
    void creeReference() {
        DossierOperations d(kMaintenant);
        const int courant = d.creeCompte(QStringLiteral("Courant"), 1000.0);
        const int livret = d.creeCompte(QStringLiteral("Livret"), 500.0);
        for (int i = 0; i < 40; ++i) {
            SaisieOperation s = DossierOperations::saisie(courant, 30.0 + i);
            s.dateOperation = QDate(2023, 1, 5).addDays(9 * i);
            s.libelleTiers = QStringLiteral("Tiers %1").arg(i % 5);
            s.ventilation = {{QStringLiteral("Alimentation"), QString(), 20.0, {}, {}, {}},
                             {QStringLiteral("Logement"), QString(), 10.0 + i, {}, {}, {}}};
            d.reserve(s);
        }
        d.vire(DossierOperations::virement(courant, livret, 200.0));
        d.creeEcheance(courant);
        d.dossier().FermeFichier();
        QVERIFY(QFile::copy(d.chemin(), m_clair));
    }

    // Copies `modele` to the trial file, with nothing else of an earlier trial left beside it.
    void prepareEssai(const QString& modele) {
        for (const QString& fichier : {essai(), essai() + QStringLiteral(".tmp"), copieSauvegarde()})
            RetireFichierBase(fichier);
        QVERIFY(QFile::copy(modele, essai()));
        QFile::setPermissions(essai(), QFile::ReadOwner | QFile::WriteOwner);
    }

    using Travail = std::function<Issue(TdmDossier&)>;

    struct Cas {
        QString modele;
        std::optional<QString> motPasse; // to open the model
        std::optional<QString> nouveau;  // the password the work sets, when it changes it
        bool ouverture = false;          // the work is the opening itself
        Travail travail;
    };

    Cas cas(const QString& nom) {
        const auto courant = [](TdmDossier& d) {
            return d.dmComptes().CodeCompteParLibelle(QStringLiteral("Courant"));
        };
        if (nom == QLatin1String("operation"))
            return {m_clair, {}, {}, false, [courant](TdmDossier& d) {
                        SaisieOperation s = DossierOperations::saisie(courant(d), 75.0);
                        s.libelleTiers = QStringLiteral("Nouveau tiers");
                        s.ventilation = {
                            {QStringLiteral("Alimentation"), QStringLiteral("Épicerie"), 50.0, {}, {}, {}},
                            {QStringLiteral("Loisirs"), QString(), 25.0, {}, {}, {}}};
                        return issueDe(d.dmOperations().EnregistreOperation(s));
                    }};
        if (nom == QLatin1String("virement"))
            return {m_clair, {}, {}, false, [courant](TdmDossier& d) {
                        SaisieVirement v = DossierOperations::virement(
                            courant(d), d.dmComptes().CodeCompteParLibelle(QStringLiteral("Livret")), 120.0);
                        return issueDe(d.dmOperations().EnregistreVirement(v));
                    }};
        if (nom == QLatin1String("echeance"))
            return {m_clair, {}, {}, false, [courant](TdmDossier& d) {
                        const QList<EcheanceASaisir> dues = d.dmEcheances().qEcheancesASaisir();
                        if (dues.isEmpty())
                            return Issue{false, QStringLiteral("aucune échéance due")};
                        SaisieOperation s = DossierOperations::saisie(courant(d), 800.0);
                        s.mode = ModeSaisie::Echeance;
                        s.ventilation = {{QStringLiteral("Logement"), QString(), 800.0, {}, {}, {}}};
                        return issueDe(d.dmEcheances().SaisitOccurrence(dues.front().codeEcheance, s));
                    }};
        if (nom == QLatin1String("import"))
            return {
                m_clair, {}, {}, false, [this, courant](TdmDossier& d) {
                    ImportFichier import(d);
                    ParametresImportFichier p;
                    p.type = TypeFichierImport::OFX;
                    p.chemin = m_releve;
                    p.indexReleve = 0;
                    p.codeCompte = courant(d);
                    p.codeDevise = QStringLiteral("EUR");
                    p.importerTiers = true;
                    p.mode = ModeImport::Creer;
                    if (const ResultatLecture releves = import.LitReleves(p.chemin); !releves.reussi())
                        return Issue{false, releves.refus ? releves.refus->message.instruction : QString()};
                    if (const ResultatLecture lu = import.LitLignes(p); !lu.reussi())
                        return Issue{false, lu.refus ? lu.refus->message.instruction : QString()};
                    import.PrepareLignes(p);
                    const ResultatImport fait = import.Importe(p);
                    return Issue{fait.reussi(), fait.refus ? fait.refus->message.instruction : QString()};
                }};
        if (nom == QLatin1String("migration"))
            return {m_ancien, {}, {}, true, {}};
        if (nom == QLatin1String("ajout mot de passe"))
            return {m_clair, {}, kMotPasse, false, [](TdmDossier& d) {
                        return issueDe(d.FixeMotPasse(kMotPasse));
                    }};
        if (nom == QLatin1String("changement mot de passe"))
            return {m_chiffre, kMotPasse, kAutreMotPasse, false,
                    [](TdmDossier& d) { return issueDe(d.FixeMotPasse(kAutreMotPasse)); }};
        if (nom == QLatin1String("retrait mot de passe"))
            return {m_chiffre, kMotPasse, QString(), false,
                    [](TdmDossier& d) { return issueDe(d.FixeMotPasse({})); }};
        if (nom == QLatin1String("compactage"))
            return {m_clair, {}, {}, false, [](TdmDossier& d) {
                        d.CompacteFichier();
                        return Issue{true, {}};
                    }};
        if (nom == QLatin1String("reparation"))
            return {m_clair, {}, {}, false, [](TdmDossier& d) { return issueDe(d.RepareFichier()); }};
        if (nom == QLatin1String("sauvegarde"))
            return {m_clair, {}, {}, false, [this](TdmDossier& d) {
                        return issueDe(d.SauvegardeVers(copieSauvegarde(), kMaintenant));
                    }};
        return {m_clair, {}, {}, false, [](TdmDossier& d) {
                    return issueDe(d.dmBudgets().CreeBudget(DossierOperations::budgetDuPasse()));
                }};
    }

    // Runs the work on a fresh trial file with the rank-th operation of the kind failing (never
    // with rank 0); gives what it reported, whether the failure happened and how many operations of
    // the kind it made.
    struct Essai {
        Issue issue;
        bool declenchee = false;
        int operations = 0;
    };
    Essai lance(const Cas& c, PanneFichier panne, int rang) {
        Essai e;
        prepareEssai(c.modele);
        VfsPanne vfs;
        TdmDossier dossier(m_horloge);
        if (!c.ouverture && dossier.OuvreFichier(essai(), c.motPasse).etat != EtatOuverture::Ouvert) {
            e.issue.message = QStringLiteral("essai non ouvert");
            return e;
        }
        vfs.arme(panne, rang > 0 ? rang : std::numeric_limits<int>::max());
        try {
            if (c.ouverture) {
                const ResultatOuverture r = dossier.OuvreFichier(essai(), c.motPasse);
                e.issue = {r.etat == EtatOuverture::Ouvert, r.message.instruction};
            } else {
                e.issue = c.travail(dossier);
            }
        } catch (const DbError& erreur) {
            e.issue = {false, erreur.message()};
        }
        vfs.desarme();
        e.declenchee = vfs.declenchee();
        e.operations = vfs.operations();
        try {
            dossier.FermeFichier();
        } catch (const DbError&) {
            // The work failed: the close may find the connection gone; what is on disk is checked.
        }
        return e;
    }

    static QByteArray cle(const std::optional<QString>& motPasse) {
        return motPasse ? motPasse->toUtf8() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_clair = chemin(QStringLiteral("clair.tvd"));
        m_chiffre = chemin(QStringLiteral("chiffre.tvd"));
        m_ancien = chemin(QStringLiteral("ancien.tvd"));
        m_releve = chemin(QStringLiteral("releve.ofx"));
        creeReference();
        QVERIFY(QFile::copy(m_clair, m_chiffre));
        {
            TdmDossier d(m_horloge);
            QCOMPARE(d.OuvreFichier(m_chiffre).etat, EtatOuverture::Ouvert);
            QVERIFY(d.FixeMotPasse(kMotPasse));
        }
        creeDossierVersion(m_ancien, 200);
        QFile releve(m_releve);
        QVERIFY(releve.open(QIODevice::WriteOnly));
        releve.write(releveOfx(kLignesReleve));
        releve.close();
    }

    void aFailedWriteLeavesTheDossierAsItWas_data() {
        QTest::addColumn<QString>("travail");
        QTest::addColumn<PanneFichier>("panne");
        const std::pair<const char*, const char*> travaux[] = {
            {"operation", "booking a split operation"},
            {"virement", "booking a transfer"},
            {"echeance", "entering a due scheduled operation"},
            {"import", "importing an OFX statement of 300 rows"},
            {"migration", "opening a dossier of version 200, which migrates it"},
            {"ajout mot de passe", "adding a password"},
            {"changement mot de passe", "changing the password"},
            {"retrait mot de passe", "removing the password"},
            {"compactage", "compacting"},
            {"reparation", "repairing"},
            {"sauvegarde", "backing up"},
            {"budget", "creating a budget filled from the past year"},
        };
        const std::pair<PanneFichier, const char*> pannes[] = {
            {PanneFichier::Ecriture, "a write fails"},
            {PanneFichier::DisquePlein, "the disk is full"},
            {PanneFichier::Synchro, "a sync fails"},
            {PanneFichier::Troncature, "a truncation fails"},
        };
        for (const auto& [travail, libelle] : travaux)
            for (const auto& [panne, libellePanne] : pannes)
                QTest::addRow("%s when %s", libelle, libellePanne) << QString::fromUtf8(travail) << panne;
    }

    void aFailedWriteLeavesTheDossierAsItWas() {
        QFETCH(QString, travail);
        QFETCH(PanneFichier, panne);
        if (travail == QLatin1String("sauvegarde") && panne == PanneFichier::DisquePlein)
            QSKIP("Known gap: on a disk that stays full, the note of the copy under way cannot be "
                  "taken back when the copy fails; the next opening takes it back.");
        const Cas c = cas(travail);
        const EmpreinteDossier avant = EmpreinteDossier::de(c.modele, cle(c.motPasse));
        QVERIFY2(avant.erreur.isEmpty(), qPrintable(avant.erreur));

        const Essai complet = lance(c, panne, 0);
        QVERIFY2(complet.issue.reussi, qPrintable(complet.issue.message));
        const QByteArray cleApres = c.nouveau ? c.nouveau->toUtf8() : cle(c.motPasse);
        const EmpreinteDossier apres = EmpreinteDossier::de(essai(), cleApres);
        QVERIFY2(apres.erreur.isEmpty(), qPrintable(apres.erreur));

        for (const int rang : rangs(complet.operations)) {
            const Essai e = lance(c, panne, rang);
            const QString ou = QStringLiteral("rang %1 sur %2 : ").arg(rang).arg(complet.operations);
            // The engine may get over a failure on its own (a compaction after a migration is
            // given up): the work is then done in full.
            if (e.issue.reussi) {
                const EmpreinteDossier fait = EmpreinteDossier::de(essai(), cleApres);
                QVERIFY2(fait == apres,
                         qPrintable(ou + QStringLiteral("réussite annoncée malgré la panne, ") +
                                    fait.difference(apres)));
                continue;
            }
            QVERIFY2(e.declenchee, qPrintable(ou + e.issue.message));
            QVERIFY2(!e.issue.message.isEmpty(), qPrintable(ou + QStringLiteral("échec sans message")));
            // A backup refused before its copy took its place leaves none; refused after (the
            // dossier's own stamp could not be written), the copy in place is whole.
            if (travail == QLatin1String("sauvegarde") && QFile::exists(copieSauvegarde())) {
                const EmpreinteDossier copie = EmpreinteDossier::de(copieSauvegarde(), {});
                QVERIFY2(copie.erreur.isEmpty(),
                         qPrintable(ou + QStringLiteral("copie partielle : ") + copie.erreur));
            }
            const EmpreinteDossier reste = EmpreinteDossier::de(essai(), cle(c.motPasse));
            QVERIFY2(reste.erreur.isEmpty(), qPrintable(ou + reste.erreur));
            if (c.nouveau && !c.nouveau->isEmpty())
                QVERIFY2(!EmpreinteDossier::de(essai(), c.nouveau->toUtf8()).erreur.isEmpty(),
                         qPrintable(ou + QStringLiteral("le nouveau mot de passe ouvre le fichier")));
            if (!c.ouverture) {
                QVERIFY2(reste == avant, qPrintable(ou + reste.difference(avant)));
                continue;
            }
            // A migration commits step by step: it is either untouched, or whole at a step and
            // completed by the next opening.
            {
                TdmDossier d(m_horloge);
                QCOMPARE(d.OuvreFichier(essai()).etat, EtatOuverture::Ouvert);
            }
            const EmpreinteDossier migree = EmpreinteDossier::de(essai(), {});
            QVERIFY2(migree == apres, qPrintable(ou + migree.difference(apres)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPannesEcriture)
#include "tst_PannesEcriture.moc"
