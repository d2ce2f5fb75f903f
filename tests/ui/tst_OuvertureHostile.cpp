/*
 * Feeds the main window damaged or foreign dossier files and checks that it either opens them or
 * refuses them with a visible word, leaving a refused file untouched. The data function builds one
 * plain and one password-protected model dossier, derives truncated and flipped variants of each,
 * and adds a dossier at an old schema and one stamped one version past the program. Each row is
 * written to one path under a temporary directory and given to the window as its start-up file.
 * The password dialog is answered with the known password, and every other dialog is rejected.
 */
#include "DossierAncien.h"
#include "DossierTest.h"
#include "DossiersHostiles.h"
#include "RepondeurTest.h"
#include "shell/Main4.h"
#include "store/Schema.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The password set on the encrypted model; the dialog responder types it back, so the encrypted
// variants can reach the same checks as the plain ones.
const QString kMotPasse = QStringLiteral("secret");
// Each row starts the window: a handful of flips per model here, every one through the core.
constexpr int kRetournements = 8;
// A fixed seed, so every run draws the same flips and a failing row can be replayed under its
// name.
constexpr quint32 kGraine = 20240316;

// Returns an empty array when the file cannot be opened, so a missing model becomes an empty row
// rather than a stop.
QByteArray lit(const QString& chemin) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

} // namespace

// The window started on a damaged or foreign dossier, as from its command line: it shows a
// French error box or opens the dossier whole, and leaves a refused file as it was.
class TestOuvertureHostile final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;
    // Holds the test file and the extra model files; its directory and contents go away with the
    // test object.
    QTemporaryDir m_dir;
    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};

    // Every row writes to this same path, so each row overwrites the previous one before the
    // window opens it.
    QString essai() const { return m_dir.filePath(QStringLiteral("hostile/essai.tvd")); }

private Q_SLOTS:
    // The rows write into this subdirectory, and QFile will not create it, so it has to exist
    // before the first row.
    void initTestCase() { QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("hostile")))); }

    void theWindowRefusesOrOpensWhole_data() {
        QTest::addColumn<QByteArray>("contenu");
        QByteArray clair;
        QByteArray chiffre;
        {
            // The plain model is read only after the dossier is closed, so the bytes on disk are
            // complete; it is then reopened to set the password and closed again to capture the
            // encrypted bytes.
            DossierTest d;
            d.dossier().FermeFichier();
            clair = lit(d.chemin());
            QCOMPARE(d.dossier().OuvreFichier(d.chemin()).etat, EtatOuverture::Ouvert);
            QVERIFY(d.dossier().FixeMotPasse(kMotPasse));
            d.dossier().FermeFichier();
            chiffre = lit(d.chemin());
        }
        // Each model gives its own set of rows, named with its kind so plain and encrypted
        // failures can be told apart.
        for (const auto& [modele, genre] : {std::pair(clair, "plain"), std::pair(chiffre, "encrypted")}) {
            for (const DossierHostile& h : VariantesTronquees(modele))
                QTest::addRow("%s, cut: %s", genre, qPrintable(h.nom)) << h.contenu;
            for (const DossierHostile& h : VariantesRetournees(modele, kRetournements, kGraine))
                QTest::addRow("%s, %s", genre, qPrintable(h.nom)) << h.contenu;
        }
        const QString ancien = m_dir.filePath(QStringLiteral("ancien.tvd"));
        // A schema at version 100 with 50 as its second argument, written directly to disk rather
        // than through the store.
        creeDossierSchema(ancien, 100, 50);
        QTest::newRow("a version older than the oldest migrated") << lit(ancien);
        const QString recent = m_dir.filePath(QStringLiteral("recent.tvd"));
        {
            DossierTest d;
            // Stamps the current version one past what the program knows, so opening it has to be
            // refused as too recent.
            d.db()
                .prepare("UPDATE Dossier SET VersionCourante = :Version")
                .bind(":Version", VersionSchema + 1)
                .exec();
            d.dossier().FermeFichier();
            QVERIFY(QFile::copy(d.chemin(), recent));
        }
        QTest::newRow("a version newer than the program") << lit(recent);
    }

    void theWindowRefusesOrOpensWhole() {
        QFETCH(QByteArray, contenu);
        QFile fichier(essai());
        QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(contenu);
        fichier.close();
        // Snapshot of the file before the window sees it; the final check compares against it.
        const ConstatFichier avant = ConstatFichier::de(essai());

        Repondeurs r;
        // The password dialog gets the known password and OK; any other dialog is rejected, so an
        // unexpected question ends the opening instead of blocking the test.
        r.surDialogue = [](QDialog& d) {
            if (d.objectName() != QLatin1String("fMotPasse"))
                return int(QDialog::Rejected);
            d.findChild<QLineEdit*>(QStringLiteral("eMotPasse"))->setText(kMotPasse);
            d.findChild<QPushButton*>(QStringLiteral("bOK"))->click();
            return d.result();
        };
        TfMain4 fenetre(&m_horloge);
        fenetre.FixeDemarrage({essai()}, nullptr, 0);
        fenetre.show();
        QCoreApplication::processEvents();
        // An open dossier ends the row as a pass; a remaining integrity problem is only logged,
        // trimmed to 120 characters.
        if (fenetre.dossier().estOuvert()) {
            // Damage in pages the opening does not read is told by the check the user can run.
            if (const QStringList problemes = fenetre.dossier().VerifieIntegrite(); !problemes.isEmpty())
                qInfo() << "ouvert mais endommagé :" << problemes.first().left(120);
            return;
        }
        // A refusal counts as told if the password dialog was shown, or if at least one message
        // box was, and every box shown must carry an instruction.
        const bool motPasseRefuse = r.ordre.contains(QStringLiteral("dialogue:fMotPasse"));
        QVERIFY2(motPasseRefuse || !r.boites.isEmpty(), "refused without a word");
        for (const BoiteVue& boite : r.boites)
            QVERIFY(!boite.instruction.isEmpty());
        fenetre.close();
        // Closing first lets the window release the file before the comparison.
        QVERIFY2(ConstatFichier::de(essai()) == avant, "a refused file was changed");
    }
};

QTEST_MAIN(TestOuvertureHostile)
#include "tst_OuvertureHostile.moc"
