/*
 * Runs the command-line program through LanceCli, which returns its exit code, standard output and
 * standard error, and checks what a user sees: usage refusals exit with 2, failures on a file exit
 * with 1, success exits with 0. Each test builds its dossiers with the program itself, in a
 * temporary folder shared by the whole class, under file names of its own so tests do not see each
 * other's files. Passwords go in as lines on standard input. The direct database write and the raw
 * byte write serve only to damage a file before the program opens it.
 */
#include "DossierTest.h"
#include "LanceCli.h"
#include "TestSupport.h"
#include "store/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The command-line program as a user runs it: exit status, French messages, passwords on stdin.
class TestCli final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every file a test creates lives under m_dir, which is removed with the temporary folder when
    // the test object is destroyed.
    QString chemin(const QString& nom) const { return m_dir.filePath(nom); }

    // Splits on single spaces and drops empty pieces, so a row can write a whole command line as
    // one string; an argument that contains a space cannot be written this way.
    static QStringList Mots(const char* ligne) {
        return QString::fromUtf8(ligne).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    // Each row is a command line the program cannot parse: nothing at all, an unknown command, a
    // command without its FICHIER, or one argument too many for nouveau.
    void usageErrorsExitWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("an unknown command") << QStringList{QStringLiteral("inconnue")};
        QTest::newRow("a command without its file") << QStringList{QStringLiteral("info")};
        QTest::newRow("a command with too many arguments")
            << QStringList{QStringLiteral("nouveau"), QStringLiteral("a.tvd"), QStringLiteral("b.tvd")};
    }

    // Only the exit code and the presence of the general usage line are checked here; the exact
    // wording is left to parserRefusalsNameTheirFault.
    void usageErrorsExitWithTwo() {
        QFETCH(QStringList, arguments);
        const SortieCli s = LanceCli(arguments);
        QCOMPARE(s.code, 2);
        QVERIFY(s.err.contains(QStringLiteral("Usage : trevalis-cli")));
    }

    // Every command is parsed from its declaration: a refused command line names its fault in
    // French on the first line, then gives the command's usage, and runs nothing.
    void parserRefusalsNameTheirFault_data() {
        // raison is the whole first line of standard error; usage is the start of the text that
        // must follow "Usage : trevalis-cli " on the second line.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("raison");
        QTest::addColumn<QString>("usage");
        const QString demo = QStringLiteral("demo FICHIER [--operations N] [--graine S]");
        const QString importer = QStringLiteral("importer FICHIER RELEVE --compte LIBELLE [--releve N]");
        QTest::newRow("an unknown option")
            << Mots("demo d.tvd --taille 3") << "Option inconnue : --taille" << demo;
        // The name is cut at the equals sign, so the message names --duree and not --duree=12.
        QTest::newRow("an unknown option written --x=value")
            << Mots("simuler-emprunt --duree=12") << "Option inconnue : --duree"
            << "simuler-emprunt [--montant M]";
        QTest::newRow("an unknown option with one dash") << Mots("lire r.qif -x") << "Option inconnue : -x"
                                                         << "lire RELEVE [--releve N]";
        QTest::newRow("an option without its value")
            << Mots("importer d.tvd r.ofx --compte") << "L'option --compte attend une valeur." << importer;
        QTest::newRow("a date option without its value")
            << Mots("budget d.tvd Maison --du") << "L'option --du attend une valeur."
            << "budget FICHIER LIBELLE [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--tsv]";
        QTest::newRow("a switch given a value")
            << Mots("echeances d.tvd --tsv=oui") << "L'option --tsv ne prend pas de valeur."
            << "echeances FICHIER [--tsv]";
        // A value joined with an equals sign is checked like a separate one: it fails the
        // command's own check of the number, still with exit 2 and the usage line.
        QTest::newRow("a value given as --x=value that does not fit")
            << Mots("demo d.tvd --operations=beaucoup")
            << "Le nombre d'opérations est un entier positif ou nul." << demo;
        QTest::newRow("no argument at all") << Mots("comptes") << "Argument manquant : FICHIER"
                                            << "comptes FICHIER [--tsv]";
        QTest::newRow("too few arguments") << Mots("emprunt d.tvd") << "Argument manquant : LIBELLE"
                                           << "emprunt FICHIER LIBELLE [--tsv]";
        QTest::newRow("too many arguments")
            << Mots("sauvegarder a.tvd b.tvd c.tvd") << "Argument en trop : c.tvd"
            << "sauvegarder FICHIER [COPIE]";
        QTest::newRow("an argument to a command that takes none")
            << Mots("simuler-emprunt 12") << "Argument en trop : 12"
            << "simuler-emprunt [--montant M]";
        QTest::newRow("a required option left out")
            << Mots("exporter d.tvd x.qif --format qif") << "L'option --compte est obligatoire."
            << "exporter FICHIER SORTIE --compte LIBELLE --format qif|csv [--du JJ/MM/AAAA]";
        QTest::newRow("the grouping of an analysis left out")
            << Mots("analyse d.tvd") << "L'option --par est obligatoire."
            << "analyse FICHIER --par mois|an|periode [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--tsv]";
        // An unknown command has no usage of its own, so the general form COMMANDE ARGUMENTS is
        // shown.
        QTest::newRow("an unknown command") << Mots("inconnue d.tvd") << "Commande inconnue : inconnue"
                                            << "COMMANDE ARGUMENTS";
    }

    void parserRefusalsNameTheirFault() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, raison);
        QFETCH(QString, usage);
        const SortieCli s = LanceCli(arguments);
        QCOMPARE(s.code, 2);
        // A refusal must print nothing on standard output; on failure the unexpected output is
        // shown.
        QVERIFY2(s.out.isEmpty(), qPrintable(s.out));
        const QStringList lignes = s.err.split(QLatin1Char('\n'));
        // value() gives an empty string when standard error has fewer lines, so a missing line
        // fails the comparison instead of crashing the test.
        QCOMPARE(lignes.value(0), raison);
        QVERIFY2(lignes.value(1).startsWith(QStringLiteral("Usage : trevalis-cli ") + usage),
                 qPrintable(s.err));
        // The parser's own English texts never reach the user.
        for (const char* anglais : {"Unknown", "Missing", "Unexpected", "option '"})
            QVERIFY2(!s.err.contains(QLatin1String(anglais)), qPrintable(s.err));
    }

    void optionsTakeTheirValueEitherWay() {
        // The spaced form is the reference: every other spelling must give exactly the same
        // output.
        const QStringList separes = Mots("simuler-emprunt --montant 10000 --taux 6 --echeances 12 --tsv");
        const SortieCli attendu = LanceCli(separes);
        QCOMPARE(attendu.code, 0);
        // Mixes both spellings and moves --tsv to the front, so neither the order of options nor
        // the place of a switch may change the result.
        const QStringList formes[] = {
            Mots("simuler-emprunt --montant=10000 --taux=6 --echeances=12 --tsv"),
            Mots("simuler-emprunt --tsv --echeances=12 --montant 10000 --taux=6"),
        };
        for (const QStringList& arguments : formes) {
            const SortieCli s = LanceCli(arguments);
            QCOMPARE(s.code, 0);
            QCOMPARE(s.out, attendu.out);
        }
    }

    void newDossierThenInfoListsEveryTable() {
        const QString fichier = chemin(QStringLiteral("info.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        const SortieCli s = LanceCli({QStringLiteral("info"), fichier});
        QCOMPARE(s.code, 0);
        QVERIFY(s.out.contains(QStringLiteral("Version du schéma : 550")));
        QVERIFY(s.out.contains(QStringLiteral("Devise du dossier : EUR")));
        // Looking for a line break before the name and " : " after it matches each table only at
        // the start of a line, not inside a longer table name that ends with it.
        for (const QString& table : TablesDossier())
            QVERIFY2(s.out.contains(QLatin1Char('\n') + table + QStringLiteral(" : ")), qPrintable(table));
        // A second nouveau on the existing file must fail with 1 rather than replace it.
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 1);
    }

    void passwordIsReadFromStandardInput() {
        const QString fichier = chemin(QStringLiteral("mdp.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        // The new password is the single line read from standard input.
        QCOMPARE(LanceCli({QStringLiteral("motdepasse"), fichier}, "Secret\n").code, 0);
        // The password differs only by case, so the check is case-sensitive and refuses with 1.
        const SortieCli faux = LanceCli({QStringLiteral("info"), fichier}, "secret\n");
        QCOMPARE(faux.code, 1);
        QVERIFY(faux.err.contains(QStringLiteral("Mot de passe incorrect pour ce fichier")));
        QCOMPARE(LanceCli({QStringLiteral("verifier"), fichier}, "Secret\n").code, 0);
        // The first line gives the current password and the empty second line sets none, which is
        // why the last info needs nothing on standard input.
        QCOMPARE(LanceCli({QStringLiteral("motdepasse"), fichier}, "Secret\n\n").code, 0);
        QCOMPARE(LanceCli({QStringLiteral("info"), fichier}).code, 0);
    }

    // A check or a look at a protected dossier writes nothing: not the preferences, not a
    // checkpoint, not a file left beside it.
    void readOnlyCommandsLeaveTheFileAsItWas() {
        const QString fichier = chemin(QStringLiteral("lecture.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("motdepasse"), fichier}, "Secret\n").code, 0);
        // The bytes are taken after protection is set; each of the four runs below must leave them
        // unchanged.
        const QByteArray avant = ContenuFichier(fichier);
        // Each command runs twice, so a second opening cannot write anything a first one left
        // behind.
        for (const char* commande : {"info", "info", "verifier", "verifier"}) {
            const SortieCli s = LanceCli({QString::fromLatin1(commande), fichier}, "Secret\n");
            QVERIFY2(s.code == 0, qPrintable(s.err));
            QVERIFY(ContenuFichier(fichier) == avant);
        }
        // Only the dossier itself may match its name followed by anything; no companion file may
        // remain beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("lecture.tvd*")}, QDir::Files),
                 QStringList{QStringLiteral("lecture.tvd")});
    }

    // Each row gives standard input that supplies no password: nothing, an empty line, or a line
    // of blanks.
    void aProtectedDossierWithoutItsPasswordSaysSo_data() {
        QTest::addColumn<QByteArray>("entree");
        QTest::newRow("nothing on standard input") << QByteArray();
        QTest::newRow("an empty line") << QByteArray("\n");
        QTest::newRow("blanks") << QByteArray("   \n");
    }

    void aProtectedDossierWithoutItsPasswordSaysSo() {
        QFETCH(QByteArray, entree);
        const QString fichier = chemin(QStringLiteral("sans-mdp.tvd"));
        // The rows share one file, so it is created and protected only for the first row.
        if (!QFile::exists(fichier)) {
            QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
            QCOMPARE(LanceCli({QStringLiteral("motdepasse"), fichier}, "Secret\n").code, 0);
        }
        const SortieCli s = LanceCli({QStringLiteral("comptes"), fichier}, entree);
        // Blanks count as no answer: the message asks for the password rather than calling it
        // wrong.
        QCOMPARE(s.code, 1);
        QVERIFY2(s.err.contains(QStringLiteral("Mot de passe requis")), qPrintable(s.err));
    }

    // The engine's English text is kept for the details, under a French sentence.
    void aDamagedDossierIsToldInFrench() {
        const QString fichier = chemin(QStringLiteral("abime.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        {
            // The connection lives in its own block so that it is closed before the raw bytes
            // below are written.
            Database db(fichier, Database::Mode::ReadWrite);
            // Three thousand payees grow the file well beyond two pages, so there is something to
            // overwrite; with a two-page file the write below would have a size of zero.
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO Tiers (LibelleTiers) SELECT 'Tiers ' || i FROM n");
        }
        // Every page but the first two (header and schema) overwritten.
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 taille = f.size();
        // Each page is taken as 4096 bytes; the writing starts right after the second page and
        // runs to the end of the file.
        f.seek(2 * 4096);
        f.write(QByteArray(taille - 2 * 4096, '\x5a'));
        f.close();
        // Both reading and repair must refuse the file, with the French sentence first and the
        // engine's text after "Détails : ", and never with the generic database error.
        for (const char* commande : {"comptes", "reparer"}) {
            const SortieCli s = LanceCli({QString::fromLatin1(commande), fichier});
            QCOMPARE(s.code, 1);
            QVERIFY2(s.err.contains(QStringLiteral("Détails : ")), qPrintable(s.err));
            QVERIFY2(!s.err.contains(QStringLiteral("Erreur de la base")), qPrintable(s.err));
            QVERIFY2(s.err.startsWith(QStringLiteral("Ce fichier n'est pas un fichier Trevalis valide")),
                     qPrintable(s.err));
        }
    }

    void backupCompactAndRepairKeepTheDossierReadable() {
        const QString fichier = chemin(QStringLiteral("maint.tvd"));
        const QString copie = chemin(QStringLiteral("maint-copie.tvd"));
        QCOMPARE(LanceCli({QStringLiteral("nouveau"), fichier}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("sauvegarder"), fichier, copie}).code, 0);
        // Saving a dossier onto its own path is refused with 1.
        QCOMPARE(LanceCli({QStringLiteral("sauvegarder"), fichier, fichier}).code, 1);
        QCOMPARE(LanceCli({QStringLiteral("compacter"), fichier}).code, 0);
        QCOMPARE(LanceCli({QStringLiteral("reparer"), fichier}).code, 0);
        // The copy made before compaction and repair must still pass the check and list its
        // tables.
        QCOMPARE(LanceCli({QStringLiteral("verifier"), copie}).code, 0);
        const SortieCli info = LanceCli({QStringLiteral("info"), copie});
        QVERIFY(info.out.contains(QStringLiteral("Categories : ")));
    }

    void notADossierIsRefusedWithExitOne() {
        const QString fichier = chemin(QStringLiteral("texte.tvd"));
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A few bytes of text, which the program must reject as not a dossier.
        f.write("pas un dossier");
        f.close();
        const SortieCli s = LanceCli({QStringLiteral("info"), fichier});
        QCOMPARE(s.code, 1);
        QVERIFY(s.err.contains(QStringLiteral("n'est pas un fichier Trevalis valide")));
        // A path that does not exist also fails with 1.
        QCOMPARE(LanceCli({QStringLiteral("info"), chemin(QStringLiteral("absent.tvd"))}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
