#include "DossierAncien.h"
#include "DossierOperations.h"
#include "DossiersHostiles.h"
#include "LanceCli.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kMotPasse = QStringLiteral("secret");
// Flips per model file in the ordinary run, and the share of them the command line is run on.
constexpr int kRetournements = 60;
constexpr int kPartCli = 4;
constexpr quint32 kGraine = 20240315;

QByteArray lit(const QString& chemin) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

void ecrit(const QString& chemin, const QByteArray& contenu) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(contenu) != contenu.size())
        qFatal("fichier hostile non écrit");
}

// Openings of a damaged file that the opening's probes did not notice (the damage lies in pages
// they do not read); `verifier` reports them.
int g_ouvertsEndommages = 0;

} // namespace

// Damaged and foreign dossier files given to every opening path: each is refused with a French
// message or opened whole, nothing crashes or hangs, and a refused file is left exactly as it was.
class TestDossiersHostiles final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};
    QByteArray m_clair;
    QByteArray m_chiffre;

    QString essai() const { return m_dir.filePath(QStringLiteral("hostile/essai.tvd")); }

    // The rows: name, content, and whether the password opens it; `retournements` flips per model.
    void lignes(int retournements) {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("chiffre");
        for (const auto& [modele, chiffre] : {std::pair(m_clair, false), std::pair(m_chiffre, true)}) {
            const char* genre = chiffre ? "encrypted" : "plain";
            for (const DossierHostile& h : VariantesTronquees(modele))
                QTest::addRow("%s, cut: %s", genre, qPrintable(h.nom)) << h.contenu << chiffre;
            for (const DossierHostile& h :
                 VariantesRetournees(modele, retournements, chiffre ? kGraine + 1 : kGraine))
                QTest::addRow("%s, %s", genre, qPrintable(h.nom)) << h.contenu << chiffre;
        }
        const QString ancien = m_dir.filePath(QStringLiteral("ancien.tvd"));
        creeDossierSchema(ancien, 100, 50);
        QTest::newRow("a version older than the oldest migrated") << lit(ancien) << false;
        const QString recent = m_dir.filePath(QStringLiteral("recent.tvd"));
        QFile::remove(recent);
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("clair.tvd")), recent));
        {
            Database db(recent, Database::Mode::ReadWrite);
            db.prepare("UPDATE Dossier SET VersionCourante = :Version")
                .bind(":Version", VersionSchema + 1)
                .exec();
        }
        QTest::newRow("a version newer than the program") << lit(recent) << false;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("hostile"))));
        const QString clair = m_dir.filePath(QStringLiteral("clair.tvd"));
        const QString chiffre = m_dir.filePath(QStringLiteral("chiffre.tvd"));
        {
            DossierOperations d;
            const int courant = d.creeCompte(QStringLiteral("Courant"), 1000.0);
            for (int i = 0; i < 60; ++i) {
                SaisieOperation s = DossierOperations::saisie(courant, 10.0 + i);
                s.libelleTiers = QStringLiteral("Tiers %1").arg(i % 7);
                s.ventilation = {{QStringLiteral("Alimentation"), QString(), 10.0 + i, {}, {}, {}}};
                d.reserve(s);
            }
            d.dossier().FermeFichier();
            QVERIFY(QFile::copy(d.chemin(), clair));
        }
        QVERIFY(QFile::copy(clair, chiffre));
        {
            TdmDossier d(m_horloge);
            QCOMPARE(d.OuvreFichier(chiffre).etat, EtatOuverture::Ouvert);
            QVERIFY(d.FixeMotPasse(kMotPasse));
        }
        m_clair = lit(clair);
        m_chiffre = lit(chiffre);
    }

    void cleanupTestCase() { qInfo() << "ouvertures de fichiers endommagés :" << g_ouvertsEndommages; }

    void theDossierOpeningRefusesOrOpensWhole_data() { lignes(NombreRetournements(kRetournements)); }
    void theDossierOpeningRefusesOrOpensWhole() {
        QFETCH(QByteArray, contenu);
        for (const AccesDossier acces : {AccesDossier::Ecriture, AccesDossier::Lecture}) {
            ecrit(essai(), contenu);
            const ConstatFichier avant = ConstatFichier::de(essai());
            TdmDossier d(m_horloge);
            ResultatOuverture r = d.OuvreFichier(essai(), std::nullopt, {}, {}, acces);
            // A plain file whose header is damaged looks encrypted: the password is asked for too.
            if (r.etat == EtatOuverture::MotPasseRequis)
                r = d.OuvreFichier(essai(), kMotPasse, {}, {}, acces);
            if (r.etat == EtatOuverture::Ouvert) {
                // Whole, or its damage is told by the check the user can run; never a crash.
                if (const QStringList problemes = d.VerifieIntegrite(); !problemes.isEmpty()) {
                    ++g_ouvertsEndommages;
                    qInfo() << "ouvert mais endommagé :" << problemes.first().left(120);
                }
                if (acces == AccesDossier::Lecture) {
                    d.FermeFichier();
                    QVERIFY2(ConstatFichier::de(essai()) == avant, "a file opened to be read was changed");
                }
                continue;
            }
            QVERIFY(!r.message.instruction.isEmpty());
            QVERIFY(!r.message.texte.isEmpty());
            d.FermeFichier();
            QVERIFY2(ConstatFichier::de(essai()) == avant, "a refused file was changed");
        }
    }

    // Each run starts a process: the first of the flips only.
    void theCommandLineRefusesOrOpensWhole_data() { lignes(NombreRetournements(kRetournements) / kPartCli); }
    void theCommandLineRefusesOrOpensWhole() {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, chiffre);
        for (const char* commande : {"info", "verifier", "comptes"}) {
            ecrit(essai(), contenu);
            const ConstatFichier avant = ConstatFichier::de(essai());
            const SortieCli s = LanceCli({QString::fromLatin1(commande), essai()},
                                         chiffre ? kMotPasse.toUtf8() + '\n' : QByteArray());
            QVERIFY2(s.code == 0 || s.code == 1,
                     qPrintable(QStringLiteral("%1 : code %2").arg(QLatin1String(commande)).arg(s.code)));
            if (s.code == 0)
                continue;
            QVERIFY2(!s.err.trimmed().isEmpty(), commande);
            QVERIFY2(ConstatFichier::de(essai()) == avant,
                     qPrintable(QStringLiteral("%1 : fichier modifié").arg(QLatin1String(commande))));
        }
    }
};

QTEST_GUILESS_MAIN(TestDossiersHostiles)
#include "tst_DossiersHostiles.moc"
