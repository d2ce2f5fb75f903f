/*
 * Checks the logo library through three entry points: NomLogoValide, which decides whether a
 * stored name is acceptable; ListeLogos, which gives the names on offer; and ChargeLogo, which
 * gives a picture scaled into a box. Shipped logos are checked along with pictures that dessine
 * writes into a Logos or logos folder beside the program. Each test that writes pictures removes
 * that folder through a scope guard, so later tests see only the shipped set. The order checks
 * show that Logos wins over logos and that a replaced file is decoded again.
 */
#include "base/Logos.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

// A stored logo name is a bare base name: anything that could reach outside the logos folder shows
// no logo.
class TestLogos final : public QObject {
    Q_OBJECT

    // Draws a picture of that size in that folder beside the program; gives its path (empty on
    // failure).
    static QString dessine(const QString& dossier, const QString& fichier, const QSize& taille) {
        // Folders are made relative to the program's own folder, which is where the library is
        // expected to look, not relative to the working directory.
        const QDir programme(QCoreApplication::applicationDirPath());
        if (!programme.mkpath(dossier))
            return {};
        const QString chemin = QDir(programme.filePath(dossier)).filePath(fichier);
        QImage image(taille, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // QImage::save picks the format from the ".png" suffix; callers treat an empty result as
        // failure.
        return image.save(chemin) ? chemin : QString();
    }

private Q_SLOTS:
    // Each row pairs a candidate name with the expected verdict. Only a bare base name passes: a
    // name with spaces is allowed, but a separator of either kind, a drive prefix, a leading ":"
    // resource prefix, a leading dot or an empty name is refused.
    void names_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("valide");
        QTest::newRow("a shipped logo") << QStringLiteral("Banque") << true;
        QTest::newRow("a name with spaces") << QStringLiteral("Ma Banque") << true;
        QTest::newRow("parent folder") << QStringLiteral("../Banque") << false;
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("windows folder") << QStringLiteral("Logos\\Banque") << false;
        QTest::newRow("drive letter") << QStringLiteral("C:Banque") << false;
        QTest::newRow("resource path") << QStringLiteral(":/logos/Banque") << false;
        QTest::newRow("hidden file") << QStringLiteral(".Banque") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void names() {
        QFETCH(QString, nom);
        QFETCH(bool, valide);
        QCOMPARE(NomLogoValide(nom), valide);
        // A refused name must also load nothing, so ChargeLogo cannot be used to reach a file that
        // NomLogoValide turns down.
        if (!valide)
            QVERIFY(ChargeLogo(nom, QSize(64, 64)).isNull());
    }

    // Every listed logo must decode, and the result must fit inside the 96×48 box that was asked
    // for.
    void shippedLogosAreListedAndDrawn() {
        const QStringList noms = ListeLogos();
        QVERIFY(noms.contains(QStringLiteral("Banque")));
        for (const QString& nom : noms) {
            const QPixmap logo = ChargeLogo(nom, QSize(96, 48));
            QVERIFY2(!logo.isNull(), qPrintable(nom));
            QVERIFY(logo.width() <= 96 && logo.height() <= 48);
        }
    }

    // A picture a person drops in the folder beside the program is offered under its base name.
    void logoBesideTheProgramIsListedByBaseName_data() {
        QTest::addColumn<QString>("dossier");
        // Both spellings are covered because they are different folders on a case-sensitive file
        // system.
        QTest::newRow("in Logos") << QStringLiteral("Logos");
        QTest::newRow("in logos") << QStringLiteral("logos");
    }
    void logoBesideTheProgramIsListedByBaseName() {
        QFETCH(QString, dossier);
        const QString chemin = dessine(dossier, QStringLiteral("Caisse locale.png"), QSize(40, 20));
        // The guard runs on every exit from the test, including an early return from a failed
        // QVERIFY, so the folder never leaks into later tests.
        const auto efface = qScopeGuard([&] { QDir(QFileInfo(chemin).path()).removeRecursively(); });
        QVERIFY(!chemin.isEmpty());
        QVERIFY(ListeLogos().contains(QStringLiteral("Caisse locale")));
        // A 40×20 picture scaled into an 80×80 box keeps its 2:1 shape: it doubles to 80×40 rather
        // than stretching to 80×80.
        QCOMPARE(ChargeLogo(QStringLiteral("Caisse locale"), QSize(80, 80)).size(), QSize(80, 40));
    }

    void logosIsLookedInFirst() {
        // The two files share a name but have opposite shapes (40×20 and 20×40), so the size of
        // the loaded logo shows which folder was read.
        const QString premier = dessine(QStringLiteral("Logos"), QStringLiteral("Caisse.png"), QSize(40, 20));
        const QString second = dessine(QStringLiteral("logos"), QStringLiteral("Caisse.png"), QSize(20, 40));
        const auto efface = qScopeGuard([&] {
            for (const QString& chemin : {premier, second})
                QDir(QFileInfo(chemin).path()).removeRecursively();
        });
        // 80×40 can only come from the 40×20 picture, which is the one in Logos.
        QCOMPARE(ChargeLogo(QStringLiteral("Caisse"), QSize(80, 80)).size(), QSize(80, 40));
        // The same base name in both folders is offered only once.
        QCOMPARE(ListeLogos().count(QStringLiteral("Caisse")), 1);
    }

    // Logos are kept once decoded; a file replaced since is read again.
    void replacedLogoIsShownAnew() {
        const QString chemin =
            dessine(QStringLiteral("Logos"), QStringLiteral("Mutuelle.png"), QSize(40, 20));
        const auto efface = qScopeGuard([&] { QDir(QFileInfo(chemin).path()).removeRecursively(); });
        // This first load decodes the 40×20 picture and keeps it.
        QCOMPARE(ChargeLogo(QStringLiteral("Mutuelle"), QSize(80, 80)).size(), QSize(80, 40));
        const QDateTime avant = QFileInfo(chemin).lastModified();
        // The same path is rewritten with the opposite shape, 20×40.
        QCOMPARE(dessine(QStringLiteral("Logos"), QStringLiteral("Mutuelle.png"), QSize(20, 40)), chemin);
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadWrite));
        // The modification time is pushed two seconds past the first write, so the change shows
        // even where the file system's time resolution would give both writes the same stamp.
        QVERIFY(fichier.setFileTime(avant.addSecs(2), QFileDevice::FileModificationTime));
        fichier.close();
        // 40×80 proves the new file was read; a kept copy would still give 80×40.
        QCOMPARE(ChargeLogo(QStringLiteral("Mutuelle"), QSize(80, 80)).size(), QSize(40, 80));
    }

    void missingLogoShowsNothing() {
        // A valid name with no file behind it gives a null pixmap rather than a placeholder.
        QVERIFY(ChargeLogo(QStringLiteral("Introuvable"), QSize(64, 64)).isNull());
    }
};

// QTEST_MAIN builds the application object that applicationDirPath in dessine relies on, then runs
// each private slot as a test.
QTEST_MAIN(TestLogos)
#include "tst_Logos.moc"
