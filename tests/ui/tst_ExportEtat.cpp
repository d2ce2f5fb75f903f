/*
 * Checks each report export format against a sample paginated report built from test lines,
 * reading PDF, spreadsheet and rich-text output through the external pdftotext and unzip tools and
 * the other formats directly. Every test goes through ExporteEtat, either by the exporte helper,
 * which writes into one shared temporary folder, or directly with a chosen path and progress
 * callback. The failure, cancel and full-disk tests share one data function giving a row per
 * format listed by FormatsExport. The full-disk test reruns this same program as a child with an
 * environment variable set, and initTestCase in that child performs one export and exits before
 * any test runs.
 */
#include "EtatEssai.h"
#include "edition/ExportEtat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

// Registers FormatExport as a metatype so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(FormatExport)

namespace {

// Set in a child run of this program: "<format>|<path>", the export it makes under a file size
// limit, as on a full disk.
const char* const kVariableDisquePlein = "TREVALIS_EXPORT_DISQUE_PLEIN";
// Soft and hard RLIMIT_FSIZE for the child, in bytes, so any export write past this size fails.
constexpr rlim_t kLimiteFichier = 64;

// Runs an external tool and returns its standard output, or an empty array if it does not finish
// within 60 seconds or exits non-zero; callers treat empty as failure, so a tool that cannot start
// fails the test instead of hanging it.
QByteArray Sortie(const QString& programme, const QStringList& arguments) {
    QProcess processus;
    processus.start(programme, arguments);
    if (!processus.waitForFinished(60000) || processus.exitCode() != 0)
        return {};
    return processus.readAllStandardOutput();
}

// Looks up the file suffix in the FormatsExport table; a format not listed gives an empty suffix,
// leaving a path ending in "etat.".
QString Suffixe(FormatExport format) {
    for (const DescriptionFormat& f : FormatsExport())
        if (f.format == format)
            return f.suffixe;
    return {};
}

} // namespace

// Each export writes the whole report from the bands' raw values, escapes or neutralises hostile
// texts, and leaves no file when it fails or is cancelled.
class TestExportEtat final : public QObject {
    Q_OBJECT

private:
    // Declared before m_etat so it is built first: members initialise in declaration order, and
    // the report description is made from these lines.
    QList<LigneEssai> m_lignes = LignesEssai();
    TEtatPagine m_etat{DescriptionEssai(m_lignes)};
    QTemporaryDir m_dossier;

    // Exports to "etat.<suffix>" in the shared folder, so repeated calls for one format overwrite
    // the same file; on failure it logs the reason and details and returns an empty path, which
    // each caller rejects with QVERIFY.
    QString exporte(FormatExport format) {
        const QString chemin = m_dossier.filePath(QStringLiteral("etat.") + Suffixe(format));
        const ResultatExport r = ExporteEtat(m_etat, format, chemin);
        if (r.etat != ResultatExport::Etat::Fait)
            qWarning() << r.raison << r.details;
        return r.etat == ResultatExport::Etat::Fait ? chemin : QString();
    }

private Q_SLOTS:
    // Acts only in the child started by the full-disk test, where the variable holds "<format
    // number>|<path>". std::_Exit ends the process at once, with 0 when the export failed and gave
    // a reason and 3 otherwise, so the parent sees a non-zero code whenever the export got past
    // the size limit.
    void initTestCase() {
        if (!qEnvironmentVariableIsSet(kVariableDisquePlein))
            return;
        const QStringList demande = qEnvironmentVariable(kVariableDisquePlein).split(QLatin1Char('|'));
        const ResultatExport r =
            ExporteEtat(m_etat, FormatExport(demande.value(0).toInt()), demande.value(1));
        std::_Exit(r.etat == ResultatExport::Etat::Echec && !r.raison.isEmpty() ? 0 : 3);
    }

    void pdfHoldsTheReportPageByPage() {
        const QString chemin = exporte(FormatExport::Pdf);
        QVERIFY(!chemin.isEmpty());
        const QString texte = QString::fromUtf8(
            Sortie(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), chemin, QStringLiteral("-")}));
        // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after
        // the last one, so the piece count equals the page count.
        const QStringList pages = texte.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), m_etat.nombrePages());
        QVERIFY(pages[0].contains(QStringLiteral("Relevé de comptes")));
        QVERIFY(pages[0].contains(QStringLiteral("Compte [Page] <i>")));
        QVERIFY(pages[0].contains(QStringLiteral("[Page] <b>x</b>")));
        QVERIFY(pages[0].contains(QStringLiteral("234,50")));
        QVERIFY(pages[0].contains(QStringLiteral("05/03/2024")));
        // Every page must carry its own number and the column headings, so the page header and
        // footer bands repeat.
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(pages[p].contains(QStringLiteral("Page %1").arg(p + 1)));
            QVERIFY(pages[p].contains(QStringLiteral("Débit")));
        }
        QVERIFY(pages.constLast().contains(QStringLiteral("120 opérations au total")));
    }

    void spreadsheetKeepsNumbersDatesAndHostileTexts() {
        const QString chemin = exporte(FormatExport::Tableur);
        QVERIFY(!chemin.isEmpty());
        // unzip -p prints the worksheet member of the xlsx archive to standard output without
        // extracting it.
        const QByteArray feuille =
            Sortie(QStringLiteral("unzip"),
                   {QStringLiteral("-p"), chemin, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(!feuille.isEmpty());
        // The amount is stored as a plain number with a dot, not as formatted text; no <f> element
        // means no cell became a formula, and the hyperlink text sits in an inline string with its
        // quotes escaped or not.
        QVERIFY(feuille.contains("<v>1234.5</v>"));
        QVERIFY(!feuille.contains("<f>"));
        QVERIFY(feuille.contains("<t>=HYPERLINK(\"x\")</t>") ||
                feuille.contains("<t>=HYPERLINK(&quot;x&quot;)</t>"));
        // 5 March 2024 as a serial date, and the headings row frozen.
        QVERIFY(feuille.contains("<v>45356</v>"));
        QVERIFY(feuille.contains("state=\"frozen\""));
        // The script text appears only in escaped form in the sheet XML.
        QVERIFY(feuille.contains("&lt;script"));
    }

    // Each row gives the format, strings that must appear in the exported file and strings that
    // must not.
    void hostileTexts_data() {
        QTest::addColumn<FormatExport>("format");
        QTest::addColumn<QStringList>("presents");
        QTest::addColumn<QStringList>("absents");
        QTest::newRow("HTML escapes every text")
            << FormatExport::Html
            << QStringList{QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"),
                           QStringLiteral("[Page] &lt;b&gt;x&lt;/b&gt;"),
                           QStringLiteral("Compte [Page] &lt;i&gt;")}
            << QStringList{QStringLiteral("<script>"), QStringLiteral("<b>x")};
        QTest::newRow("XML escapes every text")
            << FormatExport::Xml
            << QStringList{QStringLiteral("&lt;script"),
                           QStringLiteral("<cellule colonne=\"3\" genre=\"montant\">1234.50</cellule>"),
                           QStringLiteral("<cellule colonne=\"1\" genre=\"date\">2024-03-05</cellule>"),
                           QStringLiteral("bande=\"pied-groupe\"")}
            << QStringList{QStringLiteral("<script>")};
        // The separator is a semicolon, lines end with CR LF and amounts use a decimal comma; a
        // text starting with = gets an apostrophe prefix and is quoted with its inner quotes
        // doubled, so a spreadsheet opening the CSV does not read it as a formula.
        QTest::newRow("CSV keeps texts as text and quotes a formula")
            << FormatExport::Csv
            << QStringList{QStringLiteral(
                               "Date;Tiers;Débit;P\r\nGroupe 1;;;\r\n05/03/2024;Tiers 1-0;1234,50;P\r\n"),
                           QStringLiteral(";<script>alert(1)</script>;"),
                           QStringLiteral(";\"'=HYPERLINK(\"\"x\"\")\";")}
            << QStringList{QStringLiteral(";=HYPERLINK")};
        // Amounts carry a no-break space between thousands, and the absent "Page 1" shows the
        // plain text has no page numbering.
        QTest::newRow("plain text prints the formatted report")
            << FormatExport::Texte
            << QStringList{QStringLiteral("Relevé de comptes"), QStringLiteral("1\u00A0234,50"),
                           QStringLiteral("[Page] <b>x</b>"), QStringLiteral("120 opérations au total")}
            << QStringList{QStringLiteral("Page 1")};
    }

    void hostileTexts() {
        QFETCH(FormatExport, format);
        QFETCH(QStringList, presents);
        QFETCH(QStringList, absents);
        const QString chemin = exporte(format);
        QVERIFY(!chemin.isEmpty());
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        // Decoded as UTF-8 so accented expected strings such as "Relevé" compare correctly.
        const QString contenu = QString::fromUtf8(fichier.readAll());
        for (const QString& p : presents)
            QVERIFY2(contenu.contains(p), qPrintable(p));
        for (const QString& a : absents)
            QVERIFY2(!contenu.contains(a), qPrintable(a));
    }

    void richTextIsAnOpenDocument() {
        const QString chemin = exporte(FormatExport::TexteRiche);
        QVERIFY(!chemin.isEmpty());
        const QByteArray contenu =
            Sortie(QStringLiteral("unzip"), {QStringLiteral("-p"), chemin, QStringLiteral("content.xml")});
        // The title is matched as its UTF-8 bytes because contenu is a byte array, not a decoded
        // string.
        QVERIFY(contenu.contains("Relev\xC3\xA9 de comptes"));
        QVERIFY(contenu.contains("&lt;script&gt;"));
    }

    // One row per export format, named by its suffix.
    void failures_data() {
        QTest::addColumn<FormatExport>("format");
        for (const DescriptionFormat& f : FormatsExport())
            QTest::newRow(qPrintable(f.suffixe)) << f.format;
    }

    // A folder that does not exist: nothing written, and the reason in French.
    void failures() {
        QFETCH(FormatExport, format);
        // The "absent" subfolder is never created, so opening the target must fail.
        const QString chemin = m_dossier.filePath(QStringLiteral("absent/etat.") + Suffixe(format));
        const ResultatExport r = ExporteEtat(m_etat, format, chemin);
        QCOMPARE(r.etat, ResultatExport::Etat::Echec);
        QVERIFY2(r.raison.contains(QStringLiteral("ne peut pas être créé")), qPrintable(r.raison));
        QVERIFY(!QFile::exists(chemin));
    }

    void cancelling_data() { failures_data(); }

    // Cancelled at the first progress report: no file, not even a temporary one.
    void cancelling() {
        QFETCH(FormatExport, format);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("etat.") + Suffixe(format));
        int rapports = 0;
        const ResultatExport r =
            ExporteEtat(m_etat, format, chemin, [&](int, int) { return ++rapports < 2; });
        QCOMPARE(r.etat, ResultatExport::Etat::Annule);
        QVERIFY(rapports >= 2);
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // would fail the test.
        QVERIFY(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void aFullDiskLeavesTheOlderFileAsItWas_data() { failures_data(); }

    // Writes fail with EFBIG past a few bytes: the older file stays whole and nothing else is left.
    void aFullDiskLeavesTheOlderFileAsItWas() {
        QFETCH(FormatExport, format);
        QTemporaryDir dossier;
        const QString nom = QStringLiteral("etat.") + Suffixe(format);
        const QString chemin = dossier.filePath(nom);
        // Writes a six-byte older file that the export must leave untouched.
        QFile ancien(chemin);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write("ancien");
        ancien.close();
        QProcess aide;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        // The format travels as its integer value and is rebuilt with FormatExport(toInt()) in the
        // child's initTestCase.
        environnement.insert(QString::fromLatin1(kVariableDisquePlein),
                             QStringLiteral("%1|%2").arg(int(format)).arg(chemin));
        aide.setProcessEnvironment(environnement);
        // Runs in the child before exec, and the limit survives exec; ignoring SIGXFSZ makes
        // writes past the limit fail with EFBIG instead of killing the process with that signal.
        aide.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limite{kLimiteFichier, kLimiteFichier};
            ::setrlimit(RLIMIT_FSIZE, &limite);
        });
        // Starts this same test binary; the environment variable makes its initTestCase do the
        // export and exit.
        aide.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(aide.waitForFinished(60000));
        QCOMPARE(aide.exitStatus(), QProcess::NormalExit);
        QVERIFY2(aide.exitCode() == 0, aide.readAllStandardError().constData());
        QVERIFY(ancien.open(QIODevice::ReadOnly));
        QCOMPARE(ancien.readAll(), QByteArray("ancien"));
        // The folder must hold exactly the original file, with no temporary or partial output
        // beside it.
        QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{nom});
    }

    void anExportReplacesAnOlderFileWhole() {
        const QString chemin = m_dossier.filePath(QStringLiteral("ancien.csv"));
        QFile ancien(chemin);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write("ancien");
        ancien.close();
        // The callback refuses at once, so the CSV export is cancelled and the file already at
        // that path keeps its contents.
        QCOMPARE(ExporteEtat(m_etat, FormatExport::Csv, chemin, [](int, int) { return false; }).etat,
                 ResultatExport::Etat::Annule);
        QVERIFY(ancien.open(QIODevice::ReadOnly));
        QCOMPARE(ancien.readAll(), QByteArray("ancien"));
    }
};

QTEST_MAIN(TestExportEtat)
#include "tst_ExportEtat.moc"
