#include "LanceCli.h"

#include <QTest>

// The two installed programs as a shell or a packaging check runs them: --version and --help
// answer on standard output with status 0, even where no display can be reached.
class TestProgrammes final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionAndHelpNeedNoDisplay_data() {
        QTest::addColumn<QString>("programme");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("premiereLigne");
        QTest::addColumn<QString>("contient");
        const QString fenetre = QStringLiteral(TREVALIS_GUI_PATH);
        const QString cli = QStringLiteral(TREVALIS_CLI_PATH);
        const QString version = QStringLiteral(TREVALIS_VERSION);
        const QString usageFenetre = QStringLiteral("Usage : trevalis [FICHIER]");
        const QString usageCli = QStringLiteral("Usage : trevalis-cli COMMANDE ARGUMENTS");
        const QString commande = QStringLiteral("\n  simuler-emprunt [--montant M]");

        QTest::newRow("the window names its version")
            << fenetre << "--version" << QStringLiteral("trevalis ") + version << QString();
        QTest::newRow("the window gives its help") << fenetre << "--help" << usageFenetre << "--version";
        QTest::newRow("the window gives its help for -h") << fenetre << "-h" << usageFenetre << "--version";
        QTest::newRow("the command line names its version")
            << cli << "--version" << QStringLiteral("trevalis-cli ") + version << QString();
        QTest::newRow("the command line's help lists its commands")
            << cli << "--help" << usageCli << commande;
        QTest::newRow("the command line's help for -h") << cli << "-h" << usageCli << commande;
    }

    void versionAndHelpNeedNoDisplay() {
        QFETCH(QString, programme);
        QFETCH(QString, option);
        QFETCH(QString, premiereLigne);
        QFETCH(QString, contient);
        const SortieCli s = LanceSansAffichage(programme, {option});
        QCOMPARE(s.code, 0);
        QCOMPARE(s.err, QString());
        QCOMPARE(s.out.section(QLatin1Char('\n'), 0, 0), premiereLigne);
        QVERIFY2(s.out.contains(contient), qPrintable(s.out));
    }
};

QTEST_GUILESS_MAIN(TestProgrammes)
#include "tst_Programmes.moc"
