/*
 * Tests the export of one account's operations to QIF and to delimited text, each test starting
 * from a fresh dossier built in init with a single EUR account. ecrit inserts operations and their
 * split lines straight into the Operations and Ventilation tables. exporte runs an export format
 * into an in-memory buffer, and Lignes cuts the result on CRLF so lines can be compared. The
 * checks cover the shared date and amount formatting and the parameter checks, then the period
 * query and each format's lines and quoting. They end with ExporteFichier's handling of targets
 * and cancellation, and with reading the QIF back through LitFichierQIF and ImportFichier.
 */
#include "DossierTest.h"
#include "accounts/LibComptes.h"
#include "exchange/AncExportCpte.h"
#include "exchange/ExportCpteCsv.h"
#include "exchange/ExportCpteQif.h"
#include "exchange/ImportFichier.h"
#include "exchange/ImportQIF.h"
#include "exchange/TablesImport.h"
#include "lists/LibCategories.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

// One operation written straight into the test dossier, with its split lines.
struct Ecriture {
    // Operation date, which the period bounds are checked against and which is written as the D
    // line or the third CSV field.
    QDate date;
    // Direction: 1 is written as a negative QIF amount (T-45,9) and 2 as a positive one (T10); the
    // CSV field keeps the digit and an unsigned amount.
    int sens = 1;
    double montant = 0.0;
    // State: 9 keeps the row in the CSV but drops it from the QIF, and 1 adds a "C*" line to the
    // QIF record.
    int etat = 0;
    QString paiement;
    QString tiers;
    QString commentaires;
    // Value date, written as the thirteenth CSV field in the chosen date pattern, or empty when
    // null.
    QDate dateDebit;
    QString numeroCheque;
    // One split line; sens follows the same rule as the operation, so sens 1 gives a negative $
    // amount in the QIF.
    struct Ligne {
        int categorie;
        int sens;
        double montant;
        QString commentaires;
    };
    // Empty means no Ventilation rows and a CodeVentilation of 0.
    QList<Ligne> lignes;
};

// Cuts UTF-8 output on CRLF and drops the empty piece left by the final terminator, so
// "a\r\nb\r\n" gives ["a", "b"] and an empty export gives an empty list. A lone "\n" stays inside
// its line.
QStringList Lignes(const QByteArray& contenu) {
    QStringList lignes = QString::fromUtf8(contenu).split(QStringLiteral("\r\n"));
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

} // namespace

// Writing an account's operations to QIF and delimited text: the shared date and amount forms, the
// period query, each format's lines, quoting, the atomic file and the QIF read back by the importer.
class TestExportCpte final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;
    // Code of the account created in init, used whenever a helper is given no account code.
    int m_compte = 0;
    // Last CodeVentilation handed out; reset in init so the first split operation of each test
    // gets group 1.
    int m_groupe = 0;

    // Only valid between init and cleanup, while m_test holds a dossier.
    TdmDossier& dossier() { return m_test->dossier(); }

    // Stops the whole run with qFatal if the account is refused, so tests never carry on with a
    // missing account; the code is read from c after the save.
    int compte(const QString& libelle) {
        Compte c;
        c.libelleCompte = libelle;
        c.codeDevise = QStringLiteral("EUR");
        if (!dossier().dmComptes().EnregistreCompte(c).accepte())
            qFatal("compte de test refusé");
        return c.codeCompte;
    }

    // Writes rows directly with SQL, so balances are not recomputed here. An operation with split
    // lines takes the next group number, and one without takes 0. A codeCompte of 0 or less
    // targets m_compte. The same amount goes into all three currency columns. Returns the new
    // operation's code.
    int ecrit(const Ecriture& e, int codeCompte = 0) {
        const int groupe = e.lignes.isEmpty() ? 0 : ++m_groupe;
        Database& db = m_test->db();
        db.prepare(
              "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, DateDebit, CodeTiers, "
              "LibelleTiers, ModePaiement, NumeroCheque, CodeDevise, SensOperation, MontantDeviseOperation, "
              "MontantDeviseCompte, MontantDeviseDossier, EtatOperation, Commentaires, "
              "NombreLignesVentilation, CodeVentilation) VALUES (0, :Compte, :Date, :DateDebit, -1, :Tiers, "
              ":Paiement, :Cheque, 'EUR', :Sens, :Montant, :Montant, :Montant, :Etat, :Commentaires, "
              ":Nombre, :Groupe)")
            .bind(":Compte", codeCompte > 0 ? codeCompte : m_compte)
            .bind(":Date", e.date)
            .bind(":DateDebit", e.dateDebit)
            .bind(":Tiers", e.tiers)
            .bind(":Paiement", e.paiement)
            .bind(":Cheque", e.numeroCheque)
            .bind(":Sens", e.sens)
            .bind(":Montant", e.montant)
            .bind(":Etat", e.etat)
            .bind(":Commentaires", e.commentaires)
            .bind(":Nombre", int(e.lignes.size()))
            .bind(":Groupe", groupe)
            .exec();
        // Read before the Ventilation inserts so it is the operation's code and not that of a
        // split line.
        const int code = int(db.lastInsertId());
        // Pre-increment below makes NumeroLigne start at 1.
        int numero = 0;
        for (const Ecriture::Ligne& l : e.lignes)
            db.prepare(
                  "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
                  "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, Commentaires) VALUES "
                  "(:Groupe, :Numero, :Categorie, :Sens, :Montant, :Montant, :Montant, :Commentaires)")
                .bind(":Groupe", groupe)
                .bind(":Numero", ++numero)
                .bind(":Categorie", l.categorie)
                .bind(":Sens", l.sens)
                .bind(":Montant", l.montant)
                .bind(":Commentaires", l.commentaires)
                .exec();
        return code;
    }

    // p is taken by value, so the caller's parameters are untouched. A non-positive account code
    // falls back to m_compte. Writing to a QBuffer keeps the test free of files, and any refusal
    // ends the run through qFatal.
    QByteArray exporte(AncExportCpte& format, ParametresExport p = {}) {
        if (p.codeCompte <= 0)
            p.codeCompte = m_compte;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const ResultatExport resultat = format.Exporte(dossier(), p, buffer);
        if (!resultat.reussi())
            qFatal("export refusé");
        return buffer.data();
    }

    // The debit of the worked example: 45.90 on 25/12/2008, CB, Market, a comment of two lines.
    int exempleMarket() {
        // The trailing space in "CB " shows that QIF trims the payment ("NCB") while CSV keeps it.
        // The two-line comment shows that both formats keep only "Courses de Noël". The default
        // sens of 1 gives "T-45,9".
        Ecriture e;
        e.date = QDate(2008, 12, 25);
        e.montant = 45.90;
        e.paiement = QStringLiteral("CB ");
        e.tiers = QStringLiteral("Market");
        e.commentaires = QStringLiteral("Courses de Noël\r\nsuite du commentaire");
        return ecrit(e);
    }

private Q_SLOTS:
    // QTest calls this before each test function, so every test sees only its own operations and
    // group numbers restart at 1.
    void init() {
        m_test = std::make_unique<DossierTest>();
        m_groupe = 0;
        m_compte = compte(QStringLiteral("Compte courant"));
    }

    // Runs after each test and drops the dossier.
    void cleanup() { m_test.reset(); }

    // --- Shared formatting ----------------------------------------------------------------------

    void datesFollowThePattern_data() {
        // Each row gives a pattern, a date and the text FormateDateExport must return for it.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("attendu");
        const QDate noel(2008, 12, 25);
        const QDate debutMai(2024, 5, 3);
        QTest::newRow("day, month, four-digit year with slashes") << "DD/MM/YYYY" << noel << "25/12/2008";
        QTest::newRow("two-digit year with hyphens") << "DD-MM-YY" << debutMai << "03-05-24";
        QTest::newRow("month first") << "MM/DD/YYYY" << debutMai << "05/03/2024";
        QTest::newRow("digits only, year first") << "YYYYMMDD" << debutMai << "20240503";
        QTest::newRow("short year first") << "YYMMDD" << noel << "081225";
        // Pattern letters are matched whatever their case.
        QTest::newRow("a pattern typed in lower case") << "dd.mm.yyyy" << debutMai << "03.05.2024";
        // Single letters drop the leading zero, so 3 May is written 3/5 rather than 03/05.
        QTest::newRow("single letters drop the leading zero") << "D/M/YYYY" << debutMai << "3/5/2024";
        // A null date yields an empty string whatever the pattern.
        QTest::newRow("a NULL date is an empty text") << "DD/MM/YYYY" << QDate() << "";
    }

    void datesFollowThePattern() {
        QFETCH(QString, format);
        QFETCH(QDate, date);
        QFETCH(QString, attendu);
        QCOMPARE(FormateDateExport(date, format), attendu);
    }

    void amountsTakeTheShortestForm_data() {
        // decimal is a one-character string; its first character is passed as the separator.
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("a trailing zero is dropped") << 12.50 << ","
                                                    << "12,5";
        QTest::newRow("a whole amount has no decimals") << 100.00 << ","
                                                        << "100";
        QTest::newRow("the point when chosen") << 45.90 << "."
                                               << "45.9";
        QTest::newRow("no thousands separator") << 1234567.89 << ","
                                                << "1234567,89";
        // 0.1 + 0.2 is 0.30000000000000004; keeping 15 significant digits leaves 0.3.
        QTest::newRow("float noise beyond 15 digits disappears") << 0.1 + 0.2 << ","
                                                                 << "0,3";
        QTest::newRow("a negative amount") << -45.9 << ","
                                           << "-45,9";
        // Negative zero loses its sign.
        QTest::newRow("minus zero is written 0") << -0.0 << ","
                                                 << "0";
        // Large and tiny magnitudes are spelled out in full, never in scientific notation.
        QTest::newRow("a huge amount without exponent") << 1e16 << ","
                                                        << "10000000000000000";
        QTest::newRow("a tiny amount without exponent") << 0.00001 << ","
                                                        << "0,00001";
    }

    void amountsTakeTheShortestForm() {
        QFETCH(double, montant);
        QFETCH(QString, decimal);
        QFETCH(QString, attendu);
        QCOMPARE(FormateMontantExport(montant, decimal.at(0)), attendu);
    }

    void notANumberIsWrittenEmpty() {
        // Neither NaN nor infinity has a printable amount, so both give an empty string.
        QVERIFY(FormateMontantExport(std::numeric_limits<double>::quiet_NaN(), u',').isEmpty());
        QVERIFY(FormateMontantExport(std::numeric_limits<double>::infinity(), u',').isEmpty());
    }

    // Each row breaks one setting only, and the returned field names that setting; the last row
    // breaks none and expects Aucun with no instruction.
    void checksRefuseInTheDialogsOrder_data() {
        QTest::addColumn<bool>("avecCompte");
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QString>("formatDate");
        QTest::addColumn<int>("champ");
        QTest::addColumn<QString>("instruction");
        const QChar virgule = u',';
        const QString jjmmaaaa = QStringLiteral("DD/MM/YYYY");
        // 999 stands for an account the fresh dossier does not contain.
        QTest::newRow("no account") << false << "x.qif" << QDate() << QDate() << virgule << jjmmaaaa
                                    << int(ChampExport::Compte) << "Sélectionner le compte dans la liste";
        // A name made only of blanks counts as missing.
        QTest::newRow("a blank file name")
            << true << "  " << QDate() << QDate() << virgule << jjmmaaaa << int(ChampExport::Fichier)
            << "Nom de fichier d'export incorrect";
        // A period ending the day before it starts is refused; the last row shows that equal
        // bounds are accepted.
        QTest::newRow("an end before the start")
            << true << "x.qif" << QDate(2024, 2, 1) << QDate(2024, 1, 31) << virgule << jjmmaaaa
            << int(ChampExport::Periode) << "La plage de date saisie est incorrecte";
        QTest::newRow("a decimal separator outside the list")
            << true << "x.qif" << QDate() << QDate() << QChar(u';') << jjmmaaaa
            << int(ChampExport::SeparateurDecimal) << "Séparateur décimal incorrect";
        QTest::newRow("a date pattern that is not one")
            << true << "x.qif" << QDate() << QDate() << virgule << "%s%n" << int(ChampExport::FormatDate)
            << "Le format de date saisi est invalide";
        QTest::newRow("equal dates pass") << true << "x.qif" << QDate(2024, 2, 1) << QDate(2024, 2, 1)
                                          << QChar(u'.') << "yyyy-mm-dd" << int(ChampExport::Aucun) << "";
    }

    void checksRefuseInTheDialogsOrder() {
        QFETCH(bool, avecCompte);
        QFETCH(QString, fichier);
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(QChar, decimal);
        QFETCH(QString, formatDate);
        QFETCH(int, champ);
        QFETCH(QString, instruction);
        ParametresExport p;
        // The dossier is fresh, so 999 is never one of its accounts.
        p.codeCompte = avecCompte ? m_compte : 999;
        p.du = du;
        p.au = au;
        p.separateurDecimal = decimal;
        p.formatDate = formatDate;
        const Verdict<ChampExport> verdict = ControleExport(dossier(), p, fichier);
        QCOMPARE(int(verdict.champ), champ);
        // With no refusal there is no instruction, so an empty QString is the expected value.
        QCOMPARE(verdict.refus ? verdict.refus->instruction : QString(), instruction);
    }

    void datePatternsReadBackByTheImport_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("valide");
        // Every pattern offered by FormatsDateQIF must pass, and each gets its own row named after
        // it.
        for (const QString& propose : FormatsDateQIF())
            QTest::addRow("proposed: %s", qPrintable(propose)) << propose << true;
        // Day, month and year must each appear exactly once. The day takes one or two letters and
        // the year two or four, with single separators only between parts. Underscore is not an
        // accepted separator.
        QTest::newRow("single letters and blanks") << "d m yy" << true;
        QTest::newRow("printf conversions") << "%s%n" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no year") << "DD/MM" << false;
        QTest::newRow("the day twice") << "DD/MM/YYYY/DD" << false;
        QTest::newRow("three letters for the day") << "DDD/MM/YYYY" << false;
        QTest::newRow("three letters for the year") << "DD/MM/YYY" << false;
        QTest::newRow("two separators in a row") << "DD//MM/YYYY" << false;
        QTest::newRow("a separator before the first part") << "/DD/MM/YYYY" << false;
        QTest::newRow("a separator after the last part") << "DD/MM/YYYY/" << false;
        QTest::newRow("another separator") << "DD_MM_YYYY" << false;
    }

    void datePatternsReadBackByTheImport() {
        QFETCH(QString, format);
        // QTEST compares the result with the "valide" column of the current row.
        QTEST(FormatDateExportValide(format), "valide");
    }

    // --- Query ----------------------------------------------------------------------------------

    void periodBoundsAreIncludedAndRowsComeInLedgerOrder() {
        // The second account holds an operation inside the period that must not appear in this
        // account's export.
        const int autre = compte(QStringLiteral("Livret"));
        // Seven operations are written: two just outside February 2024, one on the other account,
        // and four inside. The inside ones are the bounds 1/2 and 29/2, plus two on 10/2, the
        // second of them cancelled.
        Ecriture e;
        e.montant = 1;
        e.date = QDate(2024, 1, 31);
        ecrit(e);
        e.date = QDate(2024, 2, 10);
        const int deuxiemeDuDix = ecrit(e);
        e.date = QDate(2024, 2, 1);
        const int premier = ecrit(e);
        e.date = QDate(2024, 2, 29);
        const int dernier = ecrit(e);
        e.date = QDate(2024, 3, 1);
        ecrit(e);
        e.date = QDate(2024, 2, 15);
        ecrit(e, autre);
        e.date = QDate(2024, 2, 10);
        e.etat = 9;
        // Cancelled (state 9) yet still expected in the CSV, after the other 10/2 row because its
        // code is higher.
        const int annuleDuDix = ecrit(e);

        ExportCpteCsv csv;
        ParametresExport p;
        p.du = QDate(2024, 2, 1);
        p.au = QDate(2024, 2, 29);
        QStringList codes;
        for (const QString& ligne : Lignes(exporte(csv, p)))
            codes << ligne.section(u'|', 0, 0);
        // Both bounds are included, rows are ordered by date, and a tie on 10/2 is broken by code
        // order.
        QCOMPARE(codes, (QStringList{QString::number(premier), QString::number(deuxiemeDuDix),
                                     QString::number(annuleDuDix), QString::number(dernier)}));

        // Null bounds mean no period limit: the six operations of m_compte, the cancelled one
        // included.
        p.du = QDate();
        p.au = QDate();
        QCOMPARE(Lignes(exporte(csv, p)).size(), 6);
    }

    // --- QIF --------------------------------------------------------------------------------------

    void qifWritesTheWorkedExample() {
        // The default export parameters give the DD/MM/YYYY pattern and a comma decimal.
        exempleMarket();
        ExportCpteQif qif;
        // Empty payment, payee and comment fields would produce no N, P or M line; here all three
        // are present. A record always ends with "^".
        QCOMPARE(Lignes(exporte(qif)),
                 (QStringList{QStringLiteral("!Type:Bank"), QStringLiteral("D25/12/2008"),
                              QStringLiteral("T-45,9"), QStringLiteral("NCB"), QStringLiteral("PMarket"),
                              QStringLiteral("MCourses de Noël"), QStringLiteral("^")}));
    }

    void qifWritesSplitLinesUnlessTheCategoryOptionIsOff() {
        TdmCategories& categories = dossier().dmCategories();
        // The 1 and 2 passed as types here are the same values used as split directions below.
        const int courses = categories.CreeCategorieChemin(QStringLiteral("Alimentation:Courses"), 1);
        const int salaire = categories.CreeCategorieChemin(QStringLiteral("Salaire"), 2);
        Ecriture e;
        e.date = QDate(2024, 5, 3);
        e.montant = 70;
        // A debit of 100 and a credit of 30 sum to the operation's -70.
        e.lignes = {{courses, 1, 100, QStringLiteral("Hebdomadaire\nsuite")},
                    {salaire, 2, 30, QStringLiteral(" ")}};
        ecrit(e);

        // The flag turns split lines on: each one gives an S line with the category path spaced
        // around the colon, then a $ amount signed by its direction. An E line follows only when
        // the comment is not blank.
        ExportCpteQif avec(true);
        // The line break inside the split comment becomes a space on the E line, and the blank
        // comment of the second line gives no E line.
        QCOMPARE(Lignes(exporte(avec)),
                 (QStringList{QStringLiteral("!Type:Bank"), QStringLiteral("D03/05/2024"),
                              QStringLiteral("T-70"), QStringLiteral("SAlimentation : Courses"),
                              QStringLiteral("$-100"), QStringLiteral("EHebdomadaire suite"),
                              QStringLiteral("SSalaire"), QStringLiteral("$30"), QStringLiteral("^")}));
        // With the flag off only the operation's own lines remain.
        ExportCpteQif sans(false);
        QCOMPARE(Lignes(exporte(sans)),
                 (QStringList{QStringLiteral("!Type:Bank"), QStringLiteral("D03/05/2024"),
                              QStringLiteral("T-70"), QStringLiteral("^")}));
    }

    // Values hold line breaks followed by record markers ("^", "D", "T") that would start new
    // records if written on separate lines.
    void qifKeepsEveryValueOnItsLine() {
        Ecriture e;
        e.date = QDate(2024, 5, 3);
        e.sens = 2;
        e.montant = 10;
        e.tiers = QStringLiteral("Nom\n^\nD01/01/1999");
        e.commentaires = QStringLiteral("premier\nT-999");
        ecrit(e);
        ExportCpteQif qif;
        // Line breaks in the payee become spaces, so "^" stays inside the P line. Only the first
        // line of the comment is written, which drops "T-999".
        QCOMPARE(Lignes(exporte(qif)),
                 (QStringList{QStringLiteral("!Type:Bank"), QStringLiteral("D03/05/2024"),
                              QStringLiteral("T10"), QStringLiteral("PNom ^ D01/01/1999"),
                              QStringLiteral("Mpremier"), QStringLiteral("^")}));
    }

    // Uses ExporteFichier on a real path to show that a file is still created with zero bytes, not
    // even the "!Type:Bank" header. The result reports success, zero operations and the completion
    // message.
    void anAccountWithoutOperationsGivesAnEmptyFile() {
        const QString chemin = m_test->chemin(QStringLiteral("vide.qif"));
        ExportCpteQif qif;
        ParametresExport p;
        p.codeCompte = m_compte;
        const ResultatExport resultat = qif.ExporteFichier(dossier(), p, chemin);
        QVERIFY(resultat.reussi());
        QCOMPARE(resultat.nombreOperations, 0);
        QCOMPARE(resultat.message.instruction, QStringLiteral("Export terminé"));
        QVERIFY(QFile::exists(chemin));
        QCOMPARE(ContenuFichier(chemin), QByteArray());
    }

    // Three operations are written: a debit with one split line, and a credit whose amount carries
    // float noise, split into an income line and an expense line. The third is a cancelled debit
    // of one million.
    void qifReadsBackToTheSameOperationsCategoriesAndAmounts() {
        TdmCategories& categories = dossier().dmCategories();
        const int courses = categories.CreeCategorieChemin(QStringLiteral("Alimentation:Courses"), 1);
        const int loyer = categories.CreeCategorieChemin(QStringLiteral("Logement"), 1);
        const int prime = categories.CreeCategorieChemin(QStringLiteral("Revenus:Prime d'été"), 2);
        Ecriture a;
        a.date = QDate(2024, 1, 5);
        a.montant = 1234.56;
        a.paiement = QStringLiteral("Prélèvement");
        a.tiers = QStringLiteral("Agence Hôtel-de-Ville");
        a.commentaires = QStringLiteral("Loyer janvier");
        a.lignes = {{loyer, 1, 1234.56, {}}};
        Ecriture b;
        b.date = QDate(2024, 1, 31);
        b.sens = 2;
        b.montant = 0.1 + 0.2;
        b.tiers = QStringLiteral("Employeur");
        // 120.3 of income less 120.0 withheld gives the operation's 0.3.
        b.lignes = {{prime, 2, 120.3, QStringLiteral("Prime")},
                    {courses, 1, 120.0, QStringLiteral("Retenue")}};
        Ecriture c;
        c.date = QDate(2024, 2, 29);
        c.montant = 1e6;
        c.etat = 9;
        QList<Ecriture> ecritures{a, b, c};
        for (const Ecriture& e : ecritures)
            ecrit(e);
        ecritures.removeLast(); // a cancelled operation is left out of the file

        // The read-back parameters below match the export defaults: DD/MM/YYYY, a comma decimal,
        // no thousands separator, EUR.
        ExportCpteQif qif;
        QByteArray contenu = exporte(qif);
        TablesImport tables(m_test->db());
        ParametresImportQIF lecture;
        lecture.formatDate = QStringLiteral("DD/MM/YYYY");
        lecture.separateurDecimal = u',';
        lecture.separateurMilliers = QChar();
        lecture.codeDevise = QStringLiteral("EUR");
        lecture.aujourdhui = QDate(2024, 3, 15);
        QBuffer source(&contenu);
        const ResultatImportQIF resultat = LitFichierQIF(tables, source, lecture);
        // On failure, prints the refusal text, or an empty one when there is no refusal.
        QVERIFY2(resultat.reussi(), qPrintable(resultat.refus.value_or(Refus{}).message.texte));
        const std::vector<LigneImport> lignes = tables.LitLignes();
        // Cancelled operations are absent from the file, so counts match the trimmed list.
        QCOMPARE(int(lignes.size()), int(ecritures.size()));
        // Counted before the loop so the final check proves that every category path read back
        // matches an existing category rather than creating one.
        const int avant = int(m_test->db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories")));
        for (int i = 0; i < ecritures.size(); ++i) {
            const Ecriture& e = ecritures[i];
            const LigneImport& l = lignes[size_t(i)];
            QCOMPARE(l.date.date(), e.date);
            QCOMPARE(l.sens, e.sens);
            // Amounts are compared in cents, so 0.30000000000000004 and the 0.3 read back both
            // round to 30.
            QCOMPARE(std::llround(l.montant * 100), std::llround(e.montant * 100));
            QCOMPARE(l.paiement, e.paiement);
            QCOMPARE(l.tiers, e.tiers);
            QCOMPARE(l.commentaires, e.commentaires);
            QCOMPARE(l.nbreLignesVentilation, int(e.lignes.size()));
            const std::vector<LigneImportVentilation> ventilations =
                tables.LitVentilations(l.codeVentilation);
            QCOMPARE(int(ventilations.size()), int(e.lignes.size()));
            for (int k = 0; k < e.lignes.size(); ++k) {
                const Ecriture::Ligne& attendue = e.lignes[k];
                const LigneImportVentilation& lue = ventilations[size_t(k)];
                // The read split amount is signed, so its sign chooses the category type to look
                // up.
                const int type = lue.montant < 0 ? CATEGORIE_DEPENSE : CATEGORIE_RECETTE;
                QCOMPARE(categories.CreeCategorieChemin(lue.libelleCategorie, type), attendue.categorie);
                QCOMPARE(std::llround(lue.montant * 100),
                         std::llround((attendue.sens == 1 ? -attendue.montant : attendue.montant) * 100));
                QCOMPARE(lue.commentaires, attendue.commentaires);
            }
        }
        QCOMPARE(int(m_test->db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories"))), avant);
    }

    // A current debit, a cleared credit and a cancelled debit, exported then imported into an
    // empty account: it gets the same balances, the cleared one cleared.
    void qifImportedBackGivesTheSameBalances() {
        // Expected balances: current 100 - 30 = 70 and cleared 100, with the cancelled 50 counting
        // on neither side.
        Ecriture courante;
        courante.date = QDate(2024, 1, 5);
        courante.montant = 30.0;
        Ecriture pointee;
        pointee.date = QDate(2024, 1, 6);
        pointee.sens = 2;
        pointee.montant = 100.0;
        pointee.etat = 1;
        Ecriture annulee;
        annulee.date = QDate(2024, 1, 7);
        annulee.montant = 50.0;
        annulee.etat = 9;
        for (const Ecriture& e : {courante, pointee, annulee})
            ecrit(e);
        // ecrit wrote straight to the table, so the source balances must be computed before they
        // are compared.
        dossier().dmComptes().CalculeSoldesComptes();

        ExportCpteQif qif;
        const QStringList lignes = Lignes(exporte(qif));
        // Two records, because the cancelled operation is left out, and one "C*" line for the
        // cleared credit.
        QCOMPARE(lignes.count(QStringLiteral("^")), 2);
        QCOMPARE(lignes.count(QStringLiteral("C*")), 1);
        QTemporaryDir dossierFichier;
        const QString chemin = dossierFichier.filePath(QStringLiteral("releve.qif"));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        // ImportFichier reads from a path, so the raw bytes are exported again; lignes has lost
        // its CRLFs.
        fichier.write(exporte(qif));
        fichier.close();

        const int copie = compte(QStringLiteral("Copie"));
        ImportFichier import(dossier());
        ParametresImportFichier p;
        p.chemin = chemin;
        p.codeCompte = copie;
        p.codeDevise = QStringLiteral("EUR");
        p.separateurDecimal = u',';
        p.separateurMilliers = QChar();
        p.mode = ModeImport::Creer;
        // Reading, preparing and importing are called in this order on the same parameters; mode
        // Creer imports into the empty copy account.
        QVERIFY(import.LitLignes(p).reussi());
        import.PrepareLignes(p);
        QVERIFY(import.Importe(p).reussi());
        const Compte source = *dossier().dmComptes().RechercheCompte(m_compte);
        const Compte lu = *dossier().dmComptes().RechercheCompte(copie);
        QCOMPARE(lu.soldeEnCours, source.soldeEnCours);
        QCOMPARE(lu.soldePointe, source.soldePointe);
        QCOMPARE(lu.soldeAVenir, source.soldeAVenir);
        QCOMPARE(lu.soldeEnCours, 70.0);
        QCOMPARE(lu.soldePointe, 100.0);
    }

    // --- CSV --------------------------------------------------------------------------------------

    void csvWritesThirteenFields() {
        // Field order, as the expected list shows, is: code, account, date, state, currency,
        // direction, unsigned amount and payment. Then come the cheque number, payee, an empty
        // field, the first line of the comment and the value date. Null dates and missing values
        // give empty fields.
        const int code = exempleMarket();
        ExportCpteCsv csv;
        const QStringList lignes = Lignes(exporte(csv));
        QCOMPARE(lignes.size(), 1);
        const QStringList champs = lignes[0].split(u'|');
        QCOMPARE(champs, (QStringList{QString::number(code), QString::number(m_compte),
                                      QStringLiteral("25/12/2008"), QStringLiteral("0"),
                                      QStringLiteral("EUR"), QStringLiteral("1"), QStringLiteral("45,9"),
                                      QStringLiteral("CB "), QString(), QStringLiteral("Market"), QString(),
                                      QStringLiteral("Courses de Noël"), QString()}));
    }

    void csvWritesStateValueDateAndCheque() {
        Ecriture e;
        e.date = QDate(2024, 3, 1);
        e.dateDebit = QDate(2024, 3, 4);
        e.etat = 9;
        e.numeroCheque = QStringLiteral("0012");
        e.montant = 8;
        ecrit(e);
        ExportCpteCsv csv(QStringLiteral(";"));
        ParametresExport p;
        p.formatDate = QStringLiteral("YYYYMMDD");
        // value(0) gives an empty string if no line came out, so the size check fails instead of
        // indexing past the end.
        const QStringList champs = Lignes(exporte(csv, p)).value(0).split(u';');
        QCOMPARE(champs.size(), 13);
        QCOMPARE(champs[2], QStringLiteral("20240301"));
        QCOMPARE(champs[3], QStringLiteral("9"));
        // The cheque number is written as text, keeping its leading zeros.
        QCOMPARE(champs[8], QStringLiteral("0012"));
        QCOMPARE(champs[12], QStringLiteral("20240304"));
    }

    void csvQuotesFieldsThatWouldBreakTheLine_data() {
        // Each row gives a separator, a payee and the field Champ must produce for them.
        QTest::addColumn<QString>("separateur");
        QTest::addColumn<QString>("tiers");
        QTest::addColumn<QString>("champ");
        // A single "!" does not match the two-character separator "!!", so no quotes are needed.
        QTest::newRow("a payee without separator is written as is") << "!!"
                                                                    << "Dupont ! fils"
                                                                    << "Dupont ! fils";
        QTest::newRow("a payee holding a two-character separator is quoted") << "!!"
                                                                             << "Dupont!!fils"
                                                                             << "\"Dupont!!fils\"";
        // The quote character alone forces quoting, even though ";" does not occur.
        QTest::newRow("double quotes are doubled inside quotes") << ";"
                                                                 << "Le \"Market\""
                                                                 << "\"Le \"\"Market\"\"\"";
        QTest::newRow("a line break is kept inside quotes") << "|"
                                                            << "ligne\nsuite"
                                                            << "\"ligne\nsuite\"";
    }

    void csvQuotesFieldsThatWouldBreakTheLine() {
        QFETCH(QString, separateur);
        QFETCH(QString, tiers);
        QFETCH(QString, champ);
        // Checked once through Champ directly, then in a full exported line.
        QCOMPARE(ExportCpteCsv::Champ(tiers, separateur), champ);
        Ecriture e;
        e.date = QDate(2024, 3, 1);
        e.montant = 8;
        e.tiers = tiers;
        ecrit(e);
        ExportCpteCsv csv(separateur);
        // chopped(2) removes the final CRLF. The payee is neither first nor last field, so it must
        // appear framed by separators.
        const QString ligne = QString::fromUtf8(exporte(csv)).chopped(2);
        QVERIFY2(ligne.contains(separateur + champ + separateur), qPrintable(ligne));
    }

    void csvQuotesAmountsWhenTheDecimalIsTheSeparator() {
        Ecriture e;
        e.date = QDate(2024, 3, 1);
        e.montant = 8.5;
        ecrit(e);
        ExportCpteCsv csv(QStringLiteral(","));
        // When the separator is the same comma as the decimal mark, the amount is quoted.
        QVERIFY(QString::fromUtf8(exporte(csv)).contains(QStringLiteral(",\"8,5\",")));
    }

    void csvRefusesSeparatorsNoQuotingCouldSurvive_data() {
        // Each row gives a separator and whether ControleSeparateur accepts it.
        QTest::addColumn<QString>("separateur");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("a proposed separator") << "|" << true;
        QTest::newRow("two characters") << "!!" << true;
        // Up to five characters are accepted; the next row refuses six.
        QTest::newRow("five characters") << " ; ; " << true;
        QTest::newRow("six characters, each repeated on every field") << "------" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a double quote") << "\"" << false;
        QTest::newRow("a line break") << "\n" << false;
    }

    void csvRefusesSeparatorsNoQuotingCouldSurvive() {
        QFETCH(QString, separateur);
        QFETCH(bool, accepte);
        QCOMPARE(ExportCpteCsv::ControleSeparateur(separateur).accepte(), accepte);
    }

    // --- Files ------------------------------------------------------------------------------------

    void aFileIsReplacedWholeAndTheDossierItselfIsRefused() {
        // Old content longer than the new export must disappear entirely, not just be overwritten
        // at the start.
        exempleMarket();
        const QString chemin = m_test->chemin(QStringLiteral("export.txt"));
        QFile ancien(chemin);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write("ancien contenu bien plus long que le nouveau, sur plusieurs lignes\n\n\n\n\n\n\n\n");
        ancien.close();
        ExportCpteCsv csv;
        ParametresExport p;
        p.codeCompte = m_compte;
        QVERIFY(csv.ExporteFichier(dossier(), p, chemin).reussi());
        QCOMPARE(Lignes(ContenuFichier(chemin)).size(), 1);
        QVERIFY(!ContenuFichier(chemin).contains("ancien"));

        // Exporting onto the dossier's own file is refused with the path in the message, and its
        // bytes stay unchanged.
        const QByteArray dossierAvant = ContenuFichier(dossier().chemin());
        const ResultatExport refus = csv.ExporteFichier(dossier(), p, dossier().chemin());
        QVERIFY(!refus.reussi());
        QCOMPARE(refus.refus->message.instruction,
                 QStringLiteral("Impossible d'écrire le fichier '%1'").arg(dossier().chemin()));
        QCOMPARE(ContenuFichier(dossier().chemin()), dossierAvant);
    }

    void aCancelledExportLeavesTheFileAsItWas_data() {
        QTest::addColumn<bool>("existant");
        QTest::newRow("no new file appears under the name") << false;
        QTest::newRow("an existing file keeps its content") << true;
    }
    void aCancelledExportLeavesTheFileAsItWas() {
        QFETCH(bool, existant);
        // Three operations give a total of 3 in the progress reports.
        for (int i = 0; i < 3; ++i)
            exempleMarket();
        const QString chemin = m_test->chemin(QStringLiteral("export.qif"));
        // The QFile closes when the block ends, so "ancien" is on disk before the export starts.
        if (existant) {
            QFile ancien(chemin);
            QVERIFY(ancien.open(QIODevice::WriteOnly));
            ancien.write("ancien");
        }
        ExportCpteQif qif;
        ParametresExport p;
        p.codeCompte = m_compte;
        QList<std::pair<int, int>> rapports;
        // Returning false stops the export: true at (0, 3) and false at (1, 3), so reporting ends
        // after the second call.
        const auto progression = [&](int faites, int total) {
            rapports.append({faites, total});
            return faites < 1;
        };
        const ResultatExport resultat = qif.ExporteFichier(dossier(), p, chemin, progression);
        // A cancelled export is not a success, yet it carries no refusal either.
        QVERIFY(resultat.annule);
        QVERIFY(!resultat.reussi());
        QVERIFY(!resultat.refus);
        QCOMPARE(rapports, (QList<std::pair<int, int>>{{0, 3}, {1, 3}}));
        // No file whose name starts with "export" is left behind, apart from the original when
        // there was one.
        QCOMPARE(QDir(QFileInfo(chemin).absolutePath()).entryList({QStringLiteral("export*")}, QDir::Files),
                 existant ? QStringList{QStringLiteral("export.qif")} : QStringList());
        if (existant)
            QCOMPARE(ContenuFichier(chemin), QByteArray("ancien"));

        rapports.clear();
        // Always returning true lets the export finish: one report before the first operation and
        // one after each.
        QVERIFY(qif.ExporteFichier(dossier(), p, chemin,
                                   [&](int faites, int total) {
                                       rapports.append({faites, total});
                                       return true;
                                   })
                    .reussi());
        QCOMPARE(rapports, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(Lignes(ContenuFichier(chemin)).count(QStringLiteral("^")), 3);
    }

    void targetsThatAreNotRegularFilesAreRefused_data() {
        QTest::addColumn<QString>("genre");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a folder") << "dossier";
    }

    void targetsThatAreNotRegularFilesAreRefused() {
        QFETCH(QString, genre);
        exempleMarket();
        const QString chemin = m_test->chemin(QStringLiteral("cible"));
        // mkfifo creates a named pipe under the target name; the other row creates a folder there.
        if (genre == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(chemin));
        ExportCpteCsv csv;
        ParametresExport p;
        p.codeCompte = m_compte;
        const ResultatExport resultat = csv.ExporteFichier(dossier(), p, chemin);
        QVERIFY(!resultat.reussi());
        QCOMPARE(resultat.refus->message.instruction,
                 QStringLiteral("'%1' n'est pas un fichier ordinaire").arg(chemin));
        // lstat does not follow links, so it shows the target itself is still a FIFO or folder
        // after the refusal.
        struct stat etat {};
        QCOMPARE(::lstat(QFile::encodeName(chemin).constData(), &etat), 0);
        QVERIFY(genre == QLatin1String("fifo") ? S_ISFIFO(etat.st_mode) : S_ISDIR(etat.st_mode));
    }

    void aSymbolicLinkIsFollowed() {
        exempleMarket();
        const QString fichier = m_test->chemin(QStringLiteral("vrai.txt"));
        const QString lien = m_test->chemin(QStringLiteral("lien.txt"));
        QFile vide(fichier);
        QVERIFY(vide.open(QIODevice::WriteOnly));
        vide.close();
        // The export is given the link's path, and an empty regular file sits behind it.
        QVERIFY(QFile::link(fichier, lien));
        ExportCpteCsv csv;
        ParametresExport p;
        p.codeCompte = m_compte;
        QVERIFY(csv.ExporteFichier(dossier(), p, lien).reussi());
        // The link stays a link, and the exported line ends up in the file it points to.
        QVERIFY(QFileInfo(lien).isSymLink());
        QCOMPARE(Lignes(ContenuFichier(fichier)).size(), 1);
    }

    void aFolderThatDoesNotExistIsReported() {
        ExportCpteQif qif;
        ParametresExport p;
        p.codeCompte = m_compte;
        // The parent folder "absent" is never created, so the file cannot be opened.
        const QString chemin = m_test->chemin(QStringLiteral("absent/export.qif"));
        const ResultatExport resultat = qif.ExporteFichier(dossier(), p, chemin);
        QVERIFY(!resultat.reussi());
        // Only the title is checked here, and no file appears at the path.
        QCOMPARE(resultat.refus->message.titre, QStringLiteral("Exporter les opérations bancaires"));
        QVERIFY(!QFile::exists(chemin));
    }
};

// Generates main with a non-GUI application object; the moc include that follows is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestExportCpte)
#include "tst_ExportCpte.moc"
