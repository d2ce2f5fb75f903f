#include "LanceCli.h"
#include "TestSupport.h"
#include "store/Schema.h"

#include <QTemporaryDir>
#include <QTest>

// The command-line program as a user runs it: exit status, French messages, passwords on stdin.
class TestCli final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString chemin(const QString& nom) const { return m_dir.filePath(nom); }

private Q_SLOTS:
    void usageErrorsExitWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("an unknown command") << QStringList{QStringLiteral("inconnue")};
        QTest::newRow("a command without its file") << QStringList{QStringLiteral("info")};
        QTest::newRow("a command with too many arguments")
            << QStringList{QStringLiteral("nouveau"), QStringLiteral("a.tvd"), QStringLiteral("b.tvd")};
    }

    void usageErrorsExitWithTwo() {
        QFETCH(QStringList, arguments);
        const SortieCli s = LanceCli(arguments);
        QCOMPARE(s.code, 2);
        QVERIFY(s.err.contains(QStringLiteral("Usage : trevalis-cli")));
    }

    void newDossierThenInfoListsEveryTable() {
        const QString fichier = chemin(QStringLiteral("info.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        const SortieCli s = LanceCli({QStringLiteral("info"), fichier});
        QCOMPARE(s.code, 0);
        QVERIFY(s.out.contains(QStringLiteral("Version du schéma : 550")));
        QVERIFY(s.out.contains(QStringLiteral("Devise du dossier : EUR")));
        for (const QString& table : TablesDossier())
            QVERIFY2(s.out.contains(QLatin1Char('\n') + table + QStringLiteral(" : ")), qPrintable(table));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 1);
    }

    void passwordIsReadFromStandardInput() {
        const QString fichier = chemin(QStringLiteral("mdp.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("motdepasse"), fichier}, "Secret\n").code, 0);
        const SortieCli faux = LanceCli({QStringLiteral("info"), fichier}, "secret\n");
        QCOMPARE(faux.code, 1);
        QVERIFY(faux.err.contains(QStringLiteral("Mot de passe incorrect pour ce fichier")));
        QCOMPARE(LanceCli({QStringLiteral("verifier"), fichier}, "Secret\n").code, 0);
        QCOMPARE(LanceCli({QStringLiteral("motdepasse"), fichier}, "Secret\n\n").code, 0);
        QCOMPARE(LanceCli({QStringLiteral("info"), fichier}).code, 0);
    }

    void backupCompactAndRepairKeepTheDossierReadable() {
        const QString fichier = chemin(QStringLiteral("maint.tvd"));
        const QString copie = chemin(QStringLiteral("maint-copie.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("sauvegarder"), fichier, copie}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("sauvegarder"), fichier, fichier}).code, 1);
        QCOMPARE(LanceCli({QStringLiteral("compacter"), fichier}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("reparer"), fichier}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("verifier"), copie}).code, 0);
        const SortieCli info = LanceCli({QStringLiteral("info"), copie});
        QVERIFY(info.out.contains(QStringLiteral("Categories : ")));
    }

    void notADossierIsRefusedWithExitOne() {
        const QString fichier = chemin(QStringLiteral("texte.tvd"));
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas un dossier");
        f.close();
        const SortieCli s = LanceCli({QStringLiteral("info"), fichier});
        QCOMPARE(s.code, 1);
        QVERIFY(s.err.contains(QStringLiteral("n'est pas un fichier Trevalis valide")));
        QCOMPARE(LanceCli({QStringLiteral("info"), chemin(QStringLiteral("absent.tvd"))}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
