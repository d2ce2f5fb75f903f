/*
 * Drives the statement commands of the program: lire summarizes an OFX or QIF file without a
 * dossier, importer creates or reconciles its operations in an account, exporter writes an account
 * as CSV or QIF, and sauvegarder copies a dossier. Dossiers come from the program's own demo
 * command. One with ten thousand operations is made once in initTestCase and shared by the tests
 * that read it or expect a refusal, so those tests must leave it unchanged. Corpus files are found
 * through cheminCorpus, and other statements are written by ecrit into the temporary folder. Two
 * tests lower the file-size limit and check that a write cut short leaves any older file whole and
 * nothing beside it.
 */
#include "DossierTest.h"
#include "LanceCli.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// Small enough for the export of the demonstration dossier to cross it, large enough for the
// dossier's own journal files.
constexpr rlim_t kLimiteFichier = 256 * 1024;

// The statement commands of the command-line program as a user runs them: reading a statement
// without a dossier, importing it into an account, exporting the account, exit status and messages.
class TestCliEchange final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Resolves a name inside the temporary folder that holds every file of this class.
    QString chemin(const QString& nom) const { return m_dir.filePath(nom); }

    // A demonstration dossier shared by the tests that only read it or are refused.
    QString m_demo;

    // Any failure to create or fully write the file stops the whole run with qFatal, so no row
    // runs on a missing or partial statement.
    QString ecrit(const QString& nom, const QByteArray& octets) const {
        const QString fichier = chemin(nom);
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
            qFatal("fichier de test non écrit");
        return fichier;
    }

    // A new demonstration dossier with that many everyday operations.
    QString demo(const QString& nom, int operations) const {
        // Builds the dossier through the program itself and stops the run if the demo command
        // fails.
        const QString fichier = chemin(nom);
        if (LanceCli({QStringLiteral("demo"), fichier, QStringLiteral("--operations"),
                      QString::number(operations)})
                .code != 0)
            qFatal("dossier de démonstration non créé");
        return fichier;
    }

    QStringList exporte(const QString& sortie, const QStringList& options = {}) const {
        // An export of "Compte courant" from the shared dossier as CSV; the extra options come
        // after the output path, so the program must accept options after positional arguments.
        return QStringList{QStringLiteral("exporter"),
                           m_demo,
                           QStringLiteral("--compte"),
                           QStringLiteral("Compte courant"),
                           QStringLiteral("--format"),
                           QStringLiteral("csv"),
                           sortie} +
               options;
    }

    // Each argument is taken whole from UTF-8, with no splitting on spaces.
    static QStringList Textes(std::initializer_list<const char*> textes) {
        QStringList liste;
        for (const char* texte : textes)
            liste << QString::fromUtf8(texte);
        return liste;
    }

private Q_SLOTS:
    // Ten thousand operations make the CSV export exceed kLimiteFichier, which the size-limit test
    // checks before relying on it.
    void initTestCase() { m_demo = demo(QStringLiteral("demo.tvd"), 10000); }

    void usageErrorsExitWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        // None of these paths exist, so an exit of 2 shows that the refusal comes from the
        // arguments themselves and not from a missing file.
        QTest::newRow("an import without its account") << Textes({"importer", "d.tvd", "r.ofx"});
        QTest::newRow("an import with an unknown option")
            << Textes({"importer", "d.tvd", "--compte", "A", "r.ofx", "--vite"});
        QTest::newRow("an option without its value") << Textes({"importer", "d.tvd", "r.ofx", "--compte"});
        // --pointer is refused in reconciling mode, and --tolerance is refused in create mode, as
        // the row two below shows.
        QTest::newRow("'--pointer' while reconciling")
            << Textes({"importer", "d.tvd", "--compte", "A", "r.ofx", "--pointer"});
        QTest::newRow("a negative tolerance")
            << Textes({"importer", "d.tvd", "--compte", "A", "r.ofx", "--tolerance", "-1"});
        QTest::newRow("a tolerance in create mode")
            << Textes({"importer", "d.tvd", "--compte", "A", "r.ofx", "--creer", "--tolerance", "2"});
        QTest::newRow("a two-character decimal separator")
            << Textes({"lire", "r.qif", "--separateur-decimal", ",,"});
        // Statement numbers start at 1, as the import test's --releve 1 shows; zero is refused.
        QTest::newRow("a statement number of zero") << Textes({"lire", "r.ofx", "--releve", "0"});
        QTest::newRow("reading without a file") << Textes({"lire"});
        QTest::newRow("an export without format") << Textes({"exporter", "d.tvd", "--compte", "A", "x.qif"});
        QTest::newRow("an unknown export format")
            << Textes({"exporter", "d.tvd", "--compte", "A", "--format", "xls", "x.xls"});
        QTest::newRow("a column separator for QIF") << Textes(
            {"exporter", "d.tvd", "--compte", "A", "--format", "qif", "--separateur", ";", "x.qif"});
        // 31 February is checked as a calendar date, not only against the pattern.
        QTest::newRow("a date that is not a date") << Textes(
            {"exporter", "d.tvd", "--compte", "A", "--format", "csv", "--du", "31/02/2024", "x.txt"});
    }

    void usageErrorsExitWithTwo() {
        QFETCH(QStringList, arguments);
        const SortieCli s = LanceCli(arguments);
        QCOMPARE(s.code, 2);
        // The usage line must name the command, which is the first argument of each row.
        QVERIFY2(s.err.contains(QStringLiteral("Usage : trevalis-cli ") + arguments.first()),
                 qPrintable(s.err));
    }

    void readingSumsUpEachStatementWithoutADossier() {
        EXIGE_CORPUS();
        const SortieCli ofx =
            LanceCli({QStringLiteral("lire"),
                      cheminCorpus(QStringLiteral("ofx/fr_cic_bank_plus_cc_in_one_file.ofx"))});
        QCOMPARE(ofx.code, 0);
        // The file holds two statements, each summarized with its identifier and count, then its
        // total and period.
        QVERIFY2(ofx.out.contains(QStringLiteral("Relevé 1 : 30066 - 10674 - 00010114701 (9 opérations)\n")),
                 qPrintable(ofx.out));
        QVERIFY(ofx.out.contains(QStringLiteral("Total : -2352,51\n")));
        QVERIFY(ofx.out.contains(QStringLiteral("Période : du 17/05/2006 au 15/06/2006\n")));
        QVERIFY(ofx.out.contains(QStringLiteral("Relevé 2 : 4976050012344321 (2 opérations)\n")));
        QVERIFY(ofx.out.contains(QStringLiteral("Total : -100,91\n")));

        // This file's dates and numbers need explicit options; the currency given in lower case is
        // printed in upper case.
        const SortieCli qif =
            LanceCli({QStringLiteral("lire"), cheminCorpus(QStringLiteral("qif/fr_lcl_ddmmyy.qif")),
                      QStringLiteral("--format-date"), QStringLiteral("DD/MM/YY"),
                      QStringLiteral("--separateur-decimal"), QStringLiteral("."),
                      QStringLiteral("--separateur-milliers"), QStringLiteral(","),
                      QStringLiteral("--devise"), QStringLiteral("eur")});
        QCOMPARE(qif.code, 0);
        QVERIFY(qif.out.contains(QStringLiteral("Devise : EUR\n")));
        QVERIFY(qif.out.contains(QStringLiteral("Opérations : 34\n")));
        QVERIFY(qif.out.contains(QStringLiteral("Total : 1160,36\n")));
    }

    // Each row names a statement lire cannot read and the message that must appear on standard
    // error with exit 1.
    void unreadableStatementsAreRefusedWithTheirMessage_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain text named .ofx")
            << cheminCorpus(QStringLiteral("ofx/bad_not_ofx_plain_text.ofx"))
            << "OFXLib Error - Line #1: Error code 201";
        QTest::newRow("a file neither QIF nor OFX")
            << chemin(QStringLiteral("releve.csv")) << "Format de fichier à importer non reconnu";
        // A file whose dates are month first, read without --format-date.
        QTest::newRow("a QIF date that does not fit the pattern")
            << cheminCorpus(QStringLiteral("qif/fr_lcl_mmddyy.qif"))
            << "Une date contenue dans le fichier n'est pas conforme au format choisi";
    }

    void unreadableStatementsAreRefusedWithTheirMessage() {
        QFETCH(QString, fichier);
        // Only rows with a corpus file call EXIGE_CORPUS; the row in the temporary folder runs
        // regardless.
        if (fichier.startsWith(cheminCorpus({})))
            EXIGE_CORPUS();
        QFETCH(QString, message);
        const SortieCli s = LanceCli({QStringLiteral("lire"), fichier});
        QCOMPARE(s.code, 1);
        QVERIFY2(s.err.contains(message), qPrintable(s.err));
    }

    void importThenReconcileThenExportReadsBack() {
        EXIGE_CORPUS();
        // A separate demo dossier with no everyday operations, since this test writes into it.
        const QString dossier = demo(QStringLiteral("echange.tvd"), 0);
        const QString cic = cheminCorpus(QStringLiteral("ofx/fr_cic_bank_plus_cc_in_one_file.ofx"));
        const QString compte = QStringLiteral("Livret d'épargne");

        // The file holds two statements, so without --releve the import is refused with 1 and
        // lists them for the user to choose from.
        const SortieCli sansReleve =
            LanceCli({QStringLiteral("importer"), dossier, QStringLiteral("--compte"), compte, cic});
        QCOMPARE(sansReleve.code, 1);
        QVERIFY(sansReleve.err.contains(QStringLiteral("  2 : 4976050012344321 (2 opérations)")));

        const SortieCli inconnu =
            LanceCli({QStringLiteral("importer"), dossier, QStringLiteral("--compte"),
                      QStringLiteral("Nulle part"), cic, QStringLiteral("--releve"), QStringLiteral("1")});
        QCOMPARE(inconnu.code, 1);
        QVERIFY(inconnu.err.contains(QStringLiteral("Le compte 'Nulle part' n'existe pas dans ce dossier.")));

        // --creer adds each of the nine operations of statement 1 as a new entry and prints each
        // one.
        const SortieCli creation =
            LanceCli({QStringLiteral("importer"), dossier, QStringLiteral("--compte"), compte, cic,
                      QStringLiteral("--releve"), QStringLiteral("1"), QStringLiteral("--creer")});
        QCOMPARE(creation.code, 0);
        QVERIFY2(creation.out.contains(QStringLiteral("Créée : 17/05/2006 -63,00 EUR  CHEQUE 0366943\n")),
                 qPrintable(creation.out));
        QVERIFY(creation.out.contains(
            QStringLiteral("0 opération(s) pointée(s), 0 déjà pointée(s), 9 créée(s)")));

        // Importing the same statement again without --creer reconciles: the nine entries just
        // created match with a tolerance of 0, so all nine are pointed and none is created.
        const SortieCli rapprochement =
            LanceCli({QStringLiteral("importer"), dossier, QStringLiteral("--compte"), compte, cic,
                      QStringLiteral("--releve"), QStringLiteral("1"), QStringLiteral("--tolerance"),
                      QStringLiteral("0")});
        QCOMPARE(rapprochement.code, 0);
        QVERIFY(rapprochement.out.contains(
            QStringLiteral("9 opération(s) pointée(s), 0 déjà pointée(s), 0 créée(s)")));
        QVERIFY(rapprochement.out.contains(QStringLiteral("Rapprochée : 15/06/2006 -343,31 EUR")));

        const QString qif = chemin(QStringLiteral("livret.qif"));
        // Limited to the end of 2006, the QIF export holds the same nine operations.
        const SortieCli exportQif = LanceCli({QStringLiteral("exporter"), dossier, QStringLiteral("--compte"),
                                              compte, QStringLiteral("--format"), QStringLiteral("qif"),
                                              QStringLiteral("--au"), QStringLiteral("31/12/2006"), qif});
        QCOMPARE(exportQif.code, 0);
        QVERIFY(exportQif.out.contains(QStringLiteral("Export terminé : 9 opération(s) exportée(s).")));
        // Reading the export back gives the statement's own count and total, −2352,51, so the
        // amounts survive the round trip; espace names the blank as the thousands separator.
        const SortieCli relu = LanceCli(
            {QStringLiteral("lire"), qif, QStringLiteral("--separateur-milliers"), QStringLiteral("espace")});
        QCOMPARE(relu.code, 0);
        QVERIFY2(relu.out.contains(QStringLiteral("Opérations : 9\n  Total : -2352,51\n")),
                 qPrintable(relu.out));

        // The output folder does not exist, so the export fails with 1 once its options are
        // accepted.
        const SortieCli exportCsv =
            LanceCli({QStringLiteral("exporter"), dossier, QStringLiteral("--compte"), compte,
                      QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--du"),
                      QStringLiteral("01/06/2006"), QStringLiteral("--au"), QStringLiteral("30/06/2006"),
                      QStringLiteral("--separateur"), QStringLiteral(";"),
                      chemin(QStringLiteral("absent/livret.txt"))});
        QCOMPARE(exportCsv.code, 1);
        QVERIFY(exportCsv.err.contains(QStringLiteral("Impossible d'écrire le fichier")));
    }

    // Each row writes a statement whose amounts are too large, and names the part of the message
    // expected from both lire and importer.
    void amountsBeyondTheBoundNeverReachABalance_data() {
        QTest::addColumn<QString>("releve");
        QTest::addColumn<QString>("message");
        // Two transactions with the same amount, so their sum is reached as well as each amount
        // alone.
        const auto ofx = [](const char* montant) {
            return QByteArray("<OFX><STMTRS><CURDEF>EUR<BANKTRANLIST>\n"
                              "<STMTTRN><DTPOSTED>20240105<TRNAMT>") +
                   montant + "\n<NAME>A</STMTTRN>\n<STMTTRN><DTPOSTED>20240106<TRNAMT>" + montant +
                   "\n<NAME>B</STMTTRN>\n</BANKTRANLIST></STMTRS></OFX>\n";
        };
        // One QIF transaction with the given amount text.
        const auto qif = [](const QByteArray& montant) {
            return "!Type:Bank\nD05/01/2024\nT" + montant + "\nPA\n^\n";
        };
        const QString ofxRefuse = QStringLiteral("ou dépasse 1 000 milliards");
        const QString qifRefuse = QStringLiteral("Un montant contenu dans le fichier est trop élevé");
        // Each 1e308 still fits in a double, but their sum does not.
        QTest::newRow("two OFX amounts of 1e308")
            << ecrit(QStringLiteral("e308.ofx"), ofx("1e308")) << ofxRefuse;
        QTest::newRow("OFX amounts of 1e30") << ecrit(QStringLiteral("e30.ofx"), ofx("-1e30")) << ofxRefuse;
        // 2^53 + 1 cannot be held exactly in a double.
        QTest::newRow("OFX amounts of 2^53 + 1 and a cent")
            << ecrit(QStringLiteral("e53.ofx"), ofx("9007199254740993.01")) << ofxRefuse;
        // Forty nines are beyond the bound yet within a double; the 309 nines below exceed the
        // largest double.
        QTest::newRow("a QIF amount of 40 digits")
            << ecrit(QStringLiteral("q40.qif"), qif(QByteArray(40, '9'))) << qifRefuse;
        QTest::newRow("a QIF amount of 309 digits")
            << ecrit(QStringLiteral("q309.qif"), qif(QByteArray(309, '9'))) << qifRefuse;
    }

    void amountsBeyondTheBoundNeverReachABalance() {
        QFETCH(QString, releve);
        QFETCH(QString, message);
        // The balances are taken before and compared after, so a refused import must leave every
        // account of the shared dossier as it was.
        const QStringList comptes{QStringLiteral("comptes"), m_demo, QStringLiteral("--tsv")};
        const QString soldes = LanceCli(comptes).out;
        const SortieCli lu = LanceCli({QStringLiteral("lire"), releve});
        QCOMPARE(lu.code, 1);
        QVERIFY2(lu.err.contains(message), qPrintable(lu.err));
        // --creer is the mode that would add the amounts as new entries.
        const SortieCli import =
            LanceCli({QStringLiteral("importer"), m_demo, QStringLiteral("--compte"),
                      QStringLiteral("Compte courant"), releve, QStringLiteral("--creer")});
        QCOMPARE(import.code, 1);
        QVERIFY2(import.err.contains(message), qPrintable(import.err));
        QCOMPARE(LanceCli(comptes).out, soldes);
    }

    void splitLinesShortOfTheAmountAreCompletedAndCounted() {
        const QString dossier = demo(QStringLiteral("ventilation.tvd"), 0);
        // The first operation of −100 is split as −60 only, 40 short, while the second of −20 is
        // split exactly; both are created, and one is reported completed.
        const QString releve = ecrit(QStringLiteral("ventilation.qif"),
                                     "!Type:Bank\nD05/01/2024\nT-100\nPA\nSAlimentation\n$-60\n^\n"
                                     "D06/01/2024\nT-20\nPB\nSAlimentation\n$-20\n^\n");
        const SortieCli s = LanceCli({QStringLiteral("importer"), dossier, QStringLiteral("--compte"),
                                      QStringLiteral("Compte courant"), releve, QStringLiteral("--creer")});
        QCOMPARE(s.code, 0);
        QVERIFY2(s.out.contains(QStringLiteral("2 créée(s)")), qPrintable(s.out));
        QVERIFY(s.out.contains(
            QStringLiteral("\n1 opération(s) dont la ventilation ne totalisait pas le "
                           "montant, complétée(s) d'une ligne sans catégorie pour l'écart.\n")));
    }

    // Each row is one export option whose value the program refuses, and the message expected on
    // standard error.
    void exportOptionsAreCheckedAsTheDialogChecksThem_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        const QString format = QStringLiteral("--format-date");
        const QString separateur = QStringLiteral("--separateur");
        QTest::newRow("a date pattern of printf conversions")
            << QStringList{format, QStringLiteral("%s%n")} << "Le format de date saisi est invalide";
        QTest::newRow("a date pattern without year")
            << QStringList{format, QStringLiteral("DD/MM")} << "Le format de date saisi est invalide";
        // A separator of 122 880 characters is refused with the same message as one only slightly
        // too long.
        QTest::newRow("a separator of 120 KB")
            << QStringList{separateur, QString(120 * 1024, u'x')} << "Séparateur de colonnes incorrect";
        QTest::newRow("a separator one character too long")
            << QStringList{separateur, QStringLiteral("------")} << "Séparateur de colonnes incorrect";
        QTest::newRow("a decimal separator the dialog does not offer")
            << QStringList{QStringLiteral("--separateur-decimal"), QStringLiteral(";")}
            << "Séparateur décimal incorrect";
    }

    void exportOptionsAreCheckedAsTheDialogChecksThem() {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // Every row writes to the same path, so that path must not exist after any refusal.
        const QString sortie = chemin(QStringLiteral("options.txt"));
        const SortieCli s = LanceCli(exporte(sortie, options));
        QCOMPARE(s.code, 1);
        QVERIFY2(s.err.contains(message), qPrintable(s.err));
        QVERIFY(!QFile::exists(sortie));
    }

    void anExportBeyondAFileSizeLimitFailsAndLeavesTheOlderFile_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("ancien");
        QTest::newRow("csv into an empty folder") << QStringLiteral("csv") << false;
        QTest::newRow("csv over an older export") << QStringLiteral("csv") << true;
        QTest::newRow("qif over an older export") << QStringLiteral("qif") << true;
    }

    // As on a full disk: the process may write only so many bytes to any file.
    void anExportBeyondAFileSizeLimitFailsAndLeavesTheOlderFile() {
        QFETCH(QString, format);
        QFETCH(bool, ancien);
        // A first export with no limit, with ISO dates, confirms that the full output is larger
        // than the limit; otherwise the limited run could succeed and prove nothing.
        const QString complet = chemin(QStringLiteral("complet.txt"));
        const SortieCli sansLimite =
            LanceCli(exporte(complet, {QStringLiteral("--format-date"), QStringLiteral("YYYY-MM-DD")}));
        QCOMPARE(sansLimite.code, 0);
        const qint64 taille = QFileInfo(complet).size();
        QVERIFY(taille > qint64(kLimiteFichier));

        // Each row gets its own folder, named from its format and from whether an older file
        // exists, so the folder listing below sees only this row's files.
        const QString limite = chemin(QStringLiteral("limite-%1-%2/export.txt").arg(format).arg(ancien));
        QVERIFY(QDir().mkpath(QFileInfo(limite).path()));
        // The older export holds six bytes that the failed run must leave unchanged.
        if (ancien) {
            QFile fichier(limite);
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            fichier.write("ancien");
        }
        QStringList arguments = exporte(limite);
        // Replaces the format value in the argument list, which turns the export into QIF for the
        // last row.
        arguments[arguments.indexOf(QStringLiteral("csv"))] = format;
        // The lambda sets both the soft and the hard RLIMIT_FSIZE to kLimiteFichier, and the
        // export run is expected to hit that limit.
        const SortieCli s = LanceCli(arguments, {}, [] {
            const rlimit r{kLimiteFichier, kLimiteFichier};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
        QCOMPARE(s.code, 1);
        QVERIFY2(s.err.contains(QStringLiteral("Impossible d'écrire le fichier '%1'").arg(limite)),
                 qPrintable(s.err));
        QVERIFY(s.out.isEmpty());
        // Hidden entries are listed too, so neither a temporary file nor a partial export may
        // remain; with no older file, the folder must be empty.
        QCOMPARE(
            QDir(QFileInfo(limite).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            ancien ? QStringList{QStringLiteral("export.txt")} : QStringList());
        if (ancien)
            QCOMPARE(ContenuFichier(limite), QByteArray("ancien"));
    }

    // The copy fails past the limit: the older copy stays whole, nothing else is left, and the
    // dossier does not count a backup that was not made.
    void aBackupBeyondAFileSizeLimitLeavesTheOlderCopy() {
        // The dossier is copied into its own folder so the final listing sees only it and its
        // copy.
        const QString dossier = chemin(QStringLiteral("sauvegarde/dossier.tvd"));
        const QString copie = chemin(QStringLiteral("sauvegarde/copie.tvd"));
        QVERIFY(QDir().mkpath(QFileInfo(dossier).path()));
        QVERIFY(QFile::copy(m_demo, dossier));
        // The dossier itself must exceed the limit, or the backup could succeed.
        QVERIFY(QFileInfo(dossier).size() > qint64(kLimiteFichier));
        QFile ancienne(copie);
        QVERIFY(ancienne.open(QIODevice::WriteOnly));
        ancienne.write("ancienne copie");
        ancienne.close();
        // Reads the backup count and the date of the last backup as one text, so both are compared
        // at once.
        const auto tampons = [&dossier] {
            // Read-write: a read-only connection would leave the log's index beside the file.
            Database db(dossier, Database::Mode::ReadWrite);
            return db.scalarText(QStringLiteral("SELECT NombreSauvegardes || ' ' || "
                                                "IFNULL(DateDerniereSauvegarde, '') FROM Dossier"));
        };
        const QString avant = tampons();
        const SortieCli s = LanceCli({QStringLiteral("sauvegarder"), dossier, copie}, {}, [] {
            // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of
            // ending the process, so the program can report it and exit with 1.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{kLimiteFichier, kLimiteFichier};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
        // Only a non-empty message is required; its wording is not checked.
        QCOMPARE(s.code, 1);
        QVERIFY(!s.err.trimmed().isEmpty());
        QCOMPARE(ContenuFichier(copie), QByteArray("ancienne copie"));
        QCOMPARE(
            QDir(QFileInfo(dossier).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{QStringLiteral("copie.tvd"), QStringLiteral("dossier.tvd")}));
        // The count and date read again must equal those read before the failed backup.
        QCOMPARE(tampons(), avant);
    }
};

QTEST_GUILESS_MAIN(TestCliEchange)
#include "tst_CliEchange.moc"
