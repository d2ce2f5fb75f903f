/*
 * Runs the QIF reader against an in-memory database and checks what it leaves in the staging
 * tables. Each test function gets a new Database and TablesImport from init. The helpers lit and
 * litFichier hand a buffer or a path to LitFichierQIF, and termine reads the rows and split lines
 * back only when the read succeeded. Data-driven tests cover real corpus files, refusals with
 * their messages and line numbers, line ends, text decoding, amount bounds, split balancing,
 * progress and cancellation. After every refusal or cancellation the tests expect no table to be
 * left in the MEMORY schema, which tablesMemoire counts.
 */
#include "DossierTest.h"
#include "TestSupport.h"
#include "exchange/ImportQIF.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Fixed date given as p.aujourdhui, so a record without a D line gets a known date, 15 March 2024,
// instead of the machine's date.
const QDate kAujourdhui(2024, 3, 15);

// Turns an amount into whole cents so that sums of doubles compare exactly: -45.90 gives -4590,
// and a float sum such as 0.1 + 0.2 still rounds to 30. llround rounds halves away from zero.
qint64 Centimes(double montant) {
    return std::llround(montant * 100.0);
}

// Rows store a non-negative montant and a separate sens, so the sign is rebuilt from it: a credit
// keeps its amount and a debit of 45.90 gives -45.90, the value the file wrote.
double MontantSigne(const LigneImport& ligne) {
    return ligne.sens == LigneImport::SensCredit ? ligne.montant : -ligne.montant;
}

// Defaults suit the small inline files: day-first four-digit years, comma as decimal separator and
// dot between thousands. The corpus tests pass '.' and ',' instead. Currency and today are fixed
// so rows can be compared to literals.
ParametresImportQIF Parametres(const QString& format = QStringLiteral("DD/MM/YYYY"), QChar decimal = u',',
                               QChar milliers = u'.') {
    ParametresImportQIF p;
    p.formatDate = format;
    p.separateurDecimal = decimal;
    p.separateurMilliers = milliers;
    p.codeDevise = QStringLiteral("EUR");
    p.aujourdhui = kAujourdhui;
    return p;
}

// The lines joined by LF, each one ended.
QByteArray Qif(std::initializer_list<const char*> lignes) {
    // Every line gets a trailing LF, the last one too: {"A", "B"} gives "A\nB\n". Tests that need
    // CR, CR LF or no final line end build their bytes by hand.
    QByteArray contenu;
    for (const char* ligne : lignes)
        contenu.append(ligne).append('\n');
    return contenu;
}

// Outcome of one read. The two vectors stay empty unless the result is a success, because termine
// reads the tables only then.
struct Lu {
    ResultatImportQIF resultat;
    std::vector<LigneImport> lignes;
    std::vector<LigneImportVentilation> ventilations;
};

} // namespace

// Reading QIF statements into the staging tables: the real files of other programs and banks, the
// messages with their line numbers, the date patterns, the separators and the three options.
class TestImportQIF final : public QObject {
    Q_OBJECT

    std::unique_ptr<Database> m_db;
    // Built from *m_db in init, so it depends on that database and is released before it in
    // cleanup.
    std::unique_ptr<TablesImport> m_tables;

    // Wraps the bytes in a QBuffer and uses the device overload of LitFichierQIF. The optional
    // progression callback gets position and total size, and its return value decides whether
    // reading goes on.
    Lu lit(const QByteArray& contenu, const ParametresImportQIF& p,
           const ProgressionImportQIF& progression = {}) {
        QBuffer buffer;
        buffer.setData(contenu);
        return termine(LitFichierQIF(*m_tables, buffer, p, progression));
    }

    // Uses the path overload, which opens the file itself. That is how the missing-file and
    // directory cases reach the opening message.
    Lu litFichier(const QString& chemin, const ParametresImportQIF& p) {
        return termine(LitFichierQIF(*m_tables, chemin, p));
    }

    // Copies the result and, on success only, reads back all rows and all split lines from
    // m_tables. After a refusal or cancellation the tables are not queried at all, since the tests
    // expect them to be gone.
    Lu termine(const ResultatImportQIF& resultat) {
        Lu lu;
        lu.resultat = resultat;
        if (resultat.reussi()) {
            lu.lignes = m_tables->LitLignes();
            lu.ventilations = m_tables->LitVentilations();
        }
        return lu;
    }

    // Counts the tables in the schema called MEMORY of the test database. Refusal, cancellation
    // and write-failure tests require 0, meaning the reader dropped every staging table it had
    // created.
    int tablesMemoire() {
        return static_cast<int>(m_db->scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM MEMORY.sqlite_master WHERE type = 'table'")));
    }

    // Static and built on QCOMPARE, so a mismatch only returns from this helper. The calling test
    // function keeps running and is still reported as failed.
    static void verifieMessageErreur(const ContenuMessage& message) {
        QCOMPARE(message.titre, QStringLiteral("Erreur pendant l'importation"));
    }

private Q_SLOTS:
    // A new ':memory:' database for each test function, so rows, split keys and staging tables
    // never carry over from one test to the next.
    void init() {
        m_db = std::make_unique<Database>(QStringLiteral(":memory:"), Database::Mode::ReadWriteCreate);
        m_tables = std::make_unique<TablesImport>(*m_db);
    }

    // Resets the tables before the database they were built on, the reverse of the order in init.
    void cleanup() {
        m_tables.reset();
        m_db.reset();
    }

    // --- Real files ---------------------------------------------------------------------------

    void fichiersDuCorpus_data() {
        // One row per corpus file: the date pattern, the strict and categories options, the
        // expected row count, the signed total and the dates of the first and last rows in file
        // order.
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("categories");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<double>("total");
        QTest::addColumn<QDate>("premiere");
        QTest::addColumn<QDate>("derniere");
        // Every file writes amounts with a decimal point and commas between thousands.
        const auto fichier = [](const char* nom, const char* chemin, const char* format, int nombre,
                                double total, QDate premiere, QDate derniere, bool strict = true,
                                bool categories = true) {
            QTest::newRow(nom) << QString::fromUtf8(chemin) << QString::fromUtf8(format) << strict
                               << categories << nombre << total << premiere << derniere;
        };

        // The first date is later than the last here: the rows keep the order of the file, so
        // these columns do not describe a sorted range.
        fichier("BNP Latin-1 export with a lower-case header, day first",
                "qif/fr_bnp_latin1_crlf_lowercase_type.qif", "DD/MM/YY", 12, -115.00, {2008, 6, 5},
                {2008, 5, 6});
        // The same statement without its !Type:Bank line only reads with strict control off. The
        // refusal table below expects this file to be refused when strict control is on.
        fichier("the same BNP statement month first and without header, read without strict control",
                "qif/fr_bnp_no_type_header_crlf.qif", "MM/DD/YY", 12, -115.00, {2008, 6, 5}, {2008, 5, 6},
                false);
        fichier("LCL statement month first", "qif/fr_lcl_mmddyy.qif", "MM/DD/YY", 34, 1160.36, {2008, 5, 29},
                {2008, 6, 27});
        fichier("the same LCL statement day first gives the same rows", "qif/fr_lcl_ddmmyy.qif", "DD/MM/YY",
                34, 1160.36, {2008, 5, 29}, {2008, 6, 27});
        fichier("Société Générale 2009 in UTF-8 with four-digit years", "qif/fr_sg2009_utf8_ddmmyyyy.qif",
                "DD/MM/YYYY", 8, 642.50, {2009, 11, 6}, {2009, 11, 13});
        // Two- and four-digit years are both accepted under the DD/MM/YY pattern, so a file with
        // both kinds of year still reads through to its end.
        fichier("two- and four-digit years mixed in one file", "qif/fr_sg_mixed_yy_yyyy_lowercase_header.qif",
                "DD/MM/YY", 11, 9707.07, {2006, 7, 24}, {2006, 4, 24});
        fichier("Crédit Mutuel amounts with stray and real thousands separators",
                "qif/fr_credit_mutuel_odd_thousands_mmddyy.qif", "MM/DD/YY", 19, 1233337.54, {2008, 7, 15},
                {2008, 1, 2});
        fichier("Caisse d'Épargne amounts with an explicit plus sign",
                "qif/fr_caisse_epargne_plus_sign_crlf.qif", "DD/MM/YY", 14, 1902.04, {2008, 9, 5},
                {2008, 8, 20});
        // 143 rows with many split lines. The same file is used again in the reader-alone
        // comparison to check every split line the staging tables receive.
        fichier("French Money 95 export with many split lines",
                "qif/fr_gnucash_money95_splits_thousands_accents.qif", "MM/DD/YY", 143, 8822.40, {1995, 1, 1},
                {1995, 12, 31});
        // The DD/MM'YYYY pattern puts an apostrophe between month and year, as these files write
        // their dates.
        fichier("French Money export with apostrophe years",
                "qif/fr_ms_money_export_splits_dd_mm_apos_yyyy.qif", "DD/MM'YYYY", 5, 735.83, {2008, 8, 4},
                {2008, 8, 20});
        fichier("ISO dates with a typed pattern after an account block",
                "qif/csv2ofx_ubs_ch_fr_iso_dates_utf8.qif", "YYYY-MM-DD", 3, 30.00, {2019, 3, 31},
                {2019, 4, 27});
        fichier("space-padded month-first dates", "qif/date_space_padded_m_d_yy.qif", "MM/DD/YY", 3, 0.0,
                {2010, 1, 1}, {2010, 12, 29});
        fichier("checkbook export with single-digit months", "qif/gnucash_cbb_splits_single_digit_month.qif",
                "MM/DD/YY", 9, -507.59, {1997, 10, 11}, {1997, 9, 29});
        fichier("card statement with CR line ends and dotted dates",
                "qif/mg_autoswitch_quicken_export_macroman_cr.qif", "DD/MM/YY", 37, -1842.74, {2008, 12, 1},
                {2008, 12, 22});
        fichier("card header after an account block", "qif/mg_ccard_ddmmyy.qif", "DD/MM/YY", 1, 42.32,
                {2007, 1, 22}, {2007, 1, 22});
        fichier("CR line ends and a thousands separator, no final line end",
                "qif/mg_cr_line_endings_ddmmyyyy_thousands.qif", "DD/MM/YYYY", 1, 17036.59, {2007, 2, 27},
                {2007, 2, 27});
        fichier("dotted date under a slashed pattern", "qif/mg_date_ddmmyyyy_dots.qif", "DD/MM/YYYY", 1,
                42.32, {2007, 1, 22}, {2007, 1, 22});
        fichier("date without separators", "qif/mg_date_yyyymmdd_no_sep.qif", "YYYYMMDD", 1, 42.32,
                {2007, 1, 22}, {2007, 1, 22});
        fichier("year 2000 written as apostrophe 00", "qif/quiffen_split_u_field_space_padded_date.qif",
                "MM/DD'YY", 1, -10.00, {2000, 1, 1}, {2000, 1, 1});
        fichier("odd split amount passed over when categories are not imported",
                "qif/bank_splits_equals_amount_address_lines.qif", "MM/DD/YY", 3, -935.00, {1994, 6, 1},
                {1994, 6, 3}, true, false);
        fichier("cash section read without strict control", "qif/mg_cash_splits_blank_lines_crlf.qif",
                "MM/DD/YYYY", 2, -981.05, {2008, 8, 28}, {2008, 8, 28}, false);
        // Reading stops at the first account after the one read first: only the records of that
        // account are counted, 2 here.
        fichier("a full export gives the records of its first bank account, before the next account",
                "qif/gnucash_canada_cats_accounts_autoswitch_yr2000_crlf.qif", "MM/DD/YY", 2, -1000.00,
                {2000, 8, 31}, {2000, 8, 31});
        fichier("an export of three accounts gives the records of the first one",
                "qif/mg_transfer_splits_cr.qif", "MM/DD/YY", 1, -10.00, {2009, 8, 17}, {2009, 8, 17});
        fichier("an account block right after the bank header is passed over",
                "qif/mg_class_cat_sections_blank_cleared.qif", "MM/DD/YYYY", 3, -723.31, {2007, 3, 6},
                {2007, 3, 5});
        fichier("the investment and security sections after the bank records are not read",
                "qif/quiffen_classes_cats_splits_apostrophe_year.qif", "MM/DD/YYYY", 6, -35.50, {2020, 2, 10},
                {2020, 1, 10});
    }

    // Each row reads a corpus file with its own options and checks count, numbering, currency,
    // sign convention, total and end dates. EXIGE_CORPUS comes from TestSupport.h and guards the
    // use of the corpus files.
    void fichiersDuCorpus() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(QString, format);
        QFETCH(bool, strict);
        QFETCH(bool, categories);
        QFETCH(int, nombre);
        QFETCH(double, total);
        QFETCH(QDate, premiere);
        QFETCH(QDate, derniere);

        // Corpus files write 1,234.56, so the decimal separator is '.' and the thousands separator
        // ','. This is the opposite of the default in Parametres.
        ParametresImportQIF p = Parametres(format, u'.', u',');
        p.controleStrict = strict;
        p.importerCategories = categories;
        const Lu lu = litFichier(cheminCorpus(fichier), p);
        // On failure the refusal text is printed. value_or(Refus{}) keeps this working when a
        // failed result has no refus, as a cancelled one has.
        QVERIFY2(lu.resultat.reussi(), qPrintable(lu.resultat.refus.value_or(Refus{}).message.texte));
        QCOMPARE(lu.resultat.nombreLignes, nombre);
        QCOMPARE(int(lu.lignes.size()), nombre);
        double somme = 0.0;
        for (std::size_t i = 0; i < lu.lignes.size(); ++i) {
            // Rows are numbered from 1 in file order with no gaps, so row i carries i + 1.
            QCOMPARE(lu.lignes[i].numeroLigne, int(i) + 1);
            QCOMPARE(lu.lignes[i].codeDevise, QStringLiteral("EUR"));
            // The stored amount is never negative; the direction is held only in sens, which
            // MontantSigne turns back into a sign.
            QVERIFY(lu.lignes[i].montant >= 0.0);
            somme += MontantSigne(lu.lignes[i]);
        }
        // The total is compared in cents, so rounding left over from summing many doubles cannot
        // fail the test.
        QCOMPARE(Centimes(somme), Centimes(total));
        QCOMPARE(lu.lignes.front().date.date(), premiere);
        QCOMPARE(lu.lignes.back().date.date(), derniere);
    }

    void lecteurSeulDonneLesLignesEcrites_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("format");
        QTest::newRow("a French Money 95 file with many split lines")
            << "qif/fr_gnucash_money95_splits_thousands_accents.qif"
            << "MM/DD/YY";
        QTest::newRow("a file with split lines, a transfer and apostrophe years")
            << "qif/fr_ms_money_export_splits_dd_mm_apos_yyyy.qif"
            << "DD/MM'YYYY";
        QTest::newRow("a bad split amount") << "qif/bank_splits_equals_amount_address_lines.qif"
                                            << "MM/DD/YY";
    }

    // The reader alone, without database, gives what the staging tables receive.
    void lecteurSeulDonneLesLignesEcrites() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(QString, format);
        const ParametresImportQIF p = Parametres(format, u'.', u',');
        QFile source(cheminCorpus(fichier));
        // The vector starts with one default record. Its size must end up equal to the row count,
        // which shows the reader replaces what it is given instead of appending.
        std::vector<EnregistrementQIF> enregistrements(1);
        // LitEnregistrementsQIF parses without any database. The same file is then read through
        // the tables so both results can be compared field by field.
        const ResultatImportQIF seul = LitEnregistrementsQIF(source, p, enregistrements);
        const Lu lu = litFichier(cheminCorpus(fichier), p);
        QCOMPARE(seul.reussi(), lu.resultat.reussi());
        QCOMPARE(seul.refus.value_or(Refus{}).message.texte,
                 lu.resultat.refus.value_or(Refus{}).message.texte);
        QCOMPARE(seul.nombreLignes, lu.resultat.nombreLignes);
        QCOMPARE(enregistrements.size(), lu.lignes.size());
        std::size_t v = 0;
        for (std::size_t i = 0; i < enregistrements.size(); ++i) {
            const EnregistrementQIF& e = enregistrements[i];
            const LigneImport& l = lu.lignes[i];
            // The reader gives a bare date and the table a date-time at midnight.
            QCOMPARE(QDateTime(e.date, QTime(0, 0)), l.date);
            // The record keeps the signed amount, while the row splits it into montant and sens,
            // so the two match after MontantSigne.
            QCOMPARE(e.montant, MontantSigne(l));
            QCOMPARE(e.tiers.left(LigneImport::LongueurTiers), l.tiers); // the table keeps 30 characters
            // The payment field is cut to LongueurPaiement in the table, so only that prefix of
            // the parsed text is compared.
            QCOMPARE(e.paiement.left(LigneImport::LongueurPaiement), l.paiement);
            QCOMPARE(e.commentaires, l.commentaires);
            // The count of split lines stored on the row must equal the number of splits the
            // reader parsed for that record.
            QCOMPARE(int(e.ventilations.size()), l.nbreLignesVentilation);
            for (const VentilationQIF& ventilation : e.ventilations) {
                // One index runs over the split lines of all records in order, since
                // lu.ventilations holds every split of every record back to back.
                const LigneImportVentilation& ecrite = lu.ventilations.at(v++);
                QCOMPARE(ecrite.codeVentilation, l.codeVentilation);
                QCOMPARE(ventilation.libelleCategorie.left(LigneImportVentilation::LongueurLibelleCategorie),
                         ecrite.libelleCategorie);
                QCOMPARE(ventilation.montant, ecrite.montant);
                QCOMPARE(ventilation.commentaires, ecrite.commentaires);
            }
        }
        // After the last record every split line written must have been matched, with none left
        // over.
        QCOMPARE(v, lu.ventilations.size());
    }

    void fichiersDuCorpusRefuses_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<qint64>("ligne");
        QTest::addColumn<bool>("pied");
        // The three instructions expected in refusals: bad header, bad date and bad amount. Each
        // row picks one.
        const QString entete = QStringLiteral("Le fichier ne semble pas au format QIF");
        const QString date =
            QStringLiteral("Une date contenue dans le fichier n'est pas conforme au format choisi");
        const QString montant =
            QStringLiteral("Un montant contenu dans le fichier n'est pas conforme au format choisi");
        const auto fichier = [](const char* nom, const char* chemin, const char* format,
                                const QString& instruction, qint64 ligne, bool strict = true,
                                bool pied = false) {
            QTest::newRow(nom) << QString::fromUtf8(chemin) << QString::fromUtf8(format) << strict
                               << instruction << ligne << pied;
        };

        // The only row with the footer: a bad split amount adds the support footer, while a bad T
        // amount does not (see montantIllisibleDonneSaLigne).
        fichier("a split amount written =746.36 stops the read at its line, with the footer",
                "qif/bank_splits_equals_amount_address_lines.qif", "MM/DD/YY", montant, 13, true, true);
        fichier("an amount followed by the cleared flag stops the read",
                "qif/mg_bad_missing_line_separator.qif", "DD/MM/YY", montant, 8);
        fichier("a second date line that is not a date stops the read",
                "qif/mg_bad_extra_d_line_no_header.qif", "MM/DD/YYYY", date, 3, false);
        fichier("a day-first file read month first stops at its first day above 12", "qif/fr_lcl_ddmmyy.qif",
                "MM/DD/YY", date, 2);
        fichier("plain text is not QIF", "qif/mg_bad_plain_text_not_qif.qif", "DD/MM/YY", entete, 0);
        fichier("an investment-only file has no bank header",
                "qif/gnucash_invst_double_caret_terminators_crlf.qif", "MM/DD/YY", entete, 0);
        fichier("a cash section is no bank header under strict control",
                "qif/mg_cash_splits_blank_lines_crlf.qif", "MM/DD/YYYY", entete, 0);
        fichier("a file without header under strict control", "qif/fr_bnp_no_type_header_crlf.qif",
                "MM/DD/YY", entete, 0);
    }

    // Each refusal must give the error title, the expected instruction and line, the line quoted
    // in the text, the footer only where expected, and no staging table left behind.
    void fichiersDuCorpusRefuses() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(QString, format);
        QFETCH(bool, strict);
        QFETCH(QString, instruction);
        QFETCH(qint64, ligne);
        QFETCH(bool, pied);

        ParametresImportQIF p = Parametres(format, u'.', u',');
        p.controleStrict = strict;
        const Lu lu = litFichier(cheminCorpus(fichier), p);
        QVERIFY(!lu.resultat.reussi());
        verifieMessageErreur(lu.resultat.refus->message);
        QCOMPARE(lu.resultat.refus->message.instruction, instruction);
        // ligneErreur counts every line of the file from 1, blank ones included.
        QCOMPARE(lu.resultat.ligneErreur, ligne);
        if (ligne > 0)
            QVERIFY2(
                lu.resultat.refus->message.texte.contains(QStringLiteral(" ligne %1 du fichier").arg(ligne)),
                qPrintable(lu.resultat.refus->message.texte));
        // pied is non-empty exactly when the row expects the footer.
        QCOMPARE(!lu.resultat.refus->message.pied.isEmpty(), pied);
        // Both checks are needed: existent() asks the TablesImport object, and tablesMemoire looks
        // directly at the MEMORY schema.
        QVERIFY(!m_tables->existent());
        QCOMPARE(tablesMemoire(), 0);
    }

    void fichierMoneyGardeVentilationsEtCategories() {
        EXIGE_CORPUS();
        const Lu lu =
            litFichier(cheminCorpus(QStringLiteral("qif/fr_ms_money_export_splits_dd_mm_apos_yyyy.qif")),
                       Parametres(QStringLiteral("DD/MM'YYYY"), u'.', u','));
        QVERIFY(lu.resultat.reussi());
        QCOMPARE(lu.lignes.size(), std::size_t(5));

        // Opening balance: credit of 1000.00 and its transfer path as the only split line.
        const LigneImport& solde = lu.lignes[0];
        QCOMPARE(solde.sens, LigneImport::SensCredit);
        QCOMPARE(Centimes(solde.montant), 100000);
        QCOMPARE(solde.tiers, QStringLiteral("Solde initial"));
        // A lone L line becomes one split line, so this record gets split key 1 and one split.
        QCOMPARE(solde.codeVentilation, 1);
        QCOMPARE(solde.nbreLignesVentilation, 1);

        const LigneImport& fnac = lu.lignes[1];
        QCOMPARE(fnac.paiement, QStringLiteral("1001"));
        QCOMPARE(fnac.commentaires, QStringLiteral("Un logiciel quelconque"));
        // The payee is cut to 30 characters in the table; the literal is cut the same way before
        // comparing.
        QCOMPARE(fnac.tiers, QStringLiteral("FNAC VELIZY CARTE 34609231 PAIEM").left(30));

        // The last record has S lines besides its L line: only the S lines count.
        const LigneImport& courses = lu.lignes[4];
        QCOMPARE(courses.tiers, QStringLiteral("SPLIT"));
        QCOMPARE(courses.sens, LigneImport::SensDebit);
        // A debit of 50.00, the sum of the two S amounts -30.00 and -20.00, so this record needs
        // no balancing line.
        QCOMPARE(Centimes(courses.montant), 5000);
        QCOMPARE(courses.nbreLignesVentilation, 2);
        // LitVentilations with a key returns only the split lines of that record, numbered from 1.
        const std::vector<LigneImportVentilation> lignes = m_tables->LitVentilations(courses.codeVentilation);
        QCOMPARE(lignes.size(), std::size_t(2));
        QCOMPARE(lignes[0].numeroLigne, 1);
        QCOMPARE(lignes[0].libelleCategorie, QStringLiteral("Alimentation:Epicerie"));
        QCOMPARE(lignes[0].commentaires, QStringLiteral("Courses quelconques"));
        QCOMPARE(Centimes(lignes[0].montant), -3000);
        QCOMPARE(lignes[1].numeroLigne, 2);
        QCOMPARE(lignes[1].libelleCategorie, QStringLiteral("Loisirs-culture-sport:Journaux"));
        QCOMPARE(lignes[1].commentaires, QStringLiteral("Motomag"));
        QCOMPARE(Centimes(lignes[1].montant), -2000);

        // Split keys are 1, 2, 3... over the records that have split lines.
        QList<int> cles;
        for (const LigneImport& ligne : lu.lignes)
            cles << ligne.codeVentilation;
        // All five records have split lines, so they get keys 1 to 5 in order. A record without
        // splits keeps key 0, as optionsDeLecture shows.
        QCOMPARE(cles, (QList<int>{1, 2, 3, 4, 5}));
        // Six split lines in all: one for each of the first four records and two for the last.
        QCOMPARE(lu.ventilations.size(), std::size_t(6));
    }

    void fichierChequierGardeSesVentilations() {
        EXIGE_CORPUS();
        const Lu lu =
            litFichier(cheminCorpus(QStringLiteral("qif/gnucash_cbb_splits_single_digit_month.qif")),
                       Parametres(QStringLiteral("MM/DD/YY"), u'.', u','));
        QVERIFY(lu.resultat.reussi());
        // A checkbook export written month first with single-digit months. P, N and M give payee,
        // payment and comment.
        QCOMPARE(lu.lignes[0].tiers, QStringLiteral("AT&T/063"));
        QCOMPARE(lu.lignes[0].paiement, QStringLiteral("277"));
        QCOMPARE(lu.lignes[0].commentaires, QStringLiteral("Phone Bill - September"));
        const std::vector<LigneImportVentilation> telephone =
            m_tables->LitVentilations(lu.lignes[0].codeVentilation);
        QCOMPARE(telephone.size(), std::size_t(1));
        QCOMPARE(telephone[0].libelleCategorie, QStringLiteral("Telephone"));
        // The split amount keeps its sign: a 6.19 telephone payment is stored as -619 cents.
        QCOMPARE(Centimes(telephone[0].montant), -619);

        const std::vector<LigneImportVentilation> livres =
            m_tables->LitVentilations(lu.lignes[1].codeVentilation);
        QCOMPARE(livres.size(), std::size_t(2));
        QCOMPARE(livres[0].libelleCategorie, QStringLiteral("Textbooks"));
        QCOMPARE(livres[0].commentaires, QStringLiteral("Fall 1997 - Huntley"));
        QCOMPARE(Centimes(livres[0].montant), -5330);
        QCOMPARE(livres[1].libelleCategorie, QStringLiteral("Household"));
        QCOMPARE(Centimes(livres[1].montant), -4475);
        QCOMPARE(lu.lignes[3].paiement, QStringLiteral("ATM"));
    }

    void fichiersDuCorpusDecodesSelonLeurOctets_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("commentaires"); // the start of the comment
        QTest::addColumn<QString>("paiement");

        // The comment of the first row must begin with CHEQUE, 18 spaces and N° 6872464, decoded
        // from Latin-1 bytes. Its payment field is empty.
        QTest::newRow("a Latin-1 degree sign")
            << "qif/fr_bnp_latin1_crlf_lowercase_type.qif"
            << "DD/MM/YY" << 0
            << QStringLiteral("CHEQUE") + QString(18, u' ') + QStringLiteral("N\u00B0 6872464") << QString();
        // A UTF-8 file whose N field has accents; the payment must come out as "Prélvmt".
        QTest::newRow("UTF-8 accents in the number field")
            << "qif/fr_sg2009_utf8_ddmmyyyy.qif"
            << "DD/MM/YYYY" << 0 << QStringLiteral("PRELEVEMENT 3769111539  M.N.P.A.F. M.N.P.A.F. 8811941800")
            << QStringLiteral("Pr\u00E9lvmt");
    }

    void fichiersDuCorpusDecodesSelonLeurOctets() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(QString, format);
        QFETCH(int, ligne);
        QFETCH(QString, commentaires);
        QFETCH(QString, paiement);
        const Lu lu = litFichier(cheminCorpus(fichier), Parametres(format, u'.', u','));
        QVERIFY(lu.resultat.reussi());
        // at() is used so a missing row throws instead of reading outside the vector.
        QCOMPARE(lu.lignes.at(std::size_t(ligne)).commentaires, commentaires);
        QCOMPARE(lu.lignes.at(std::size_t(ligne)).paiement, paiement);
    }

    void lectureSurLeDossierOuvertAvecSonHorloge() {
        // A dossier whose clock reads 1 July 2023 at 08:00. With p.aujourdhui left invalid,
        // records without a date take that day.
        DossierTest d(QDateTime(QDate(2023, 7, 1), QTime(8, 0)));
        const QString chemin = d.chemin(QStringLiteral("releve.qif"));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        // The first record has no D line, so it gets the dossier's date. The second has a
        // two-digit year, 43, which falls back into the 1900s.
        fichier.write(Qif({"!Type:Bank", "T-5,00", "PSans date", "^", "D01/02/43", "T1", "^"}));
        fichier.close();

        TablesImport tables(d.db());
        ParametresImportQIF p = Parametres();
        p.aujourdhui = QDate(); // the dossier's clock gives the date
        // This overload takes the dossier as well as the tables and the path; the dossier supplies
        // the clock.
        const ResultatImportQIF resultat = LitFichierQIF(d.dossier(), tables, chemin, p);
        QVERIFY2(resultat.reussi(), qPrintable(resultat.refus.value_or(Refus{}).message.texte));
        const std::vector<LigneImport> lignes = tables.LitLignes();
        QCOMPARE(lignes.at(0).date.date(), QDate(2023, 7, 1));
        QCOMPARE(lignes.at(1).date.date(), QDate(1943, 2, 1)); // 80 years back from 2023 at most
        // No table whose name starts with Import may be created in main: the staging tables live
        // in another schema.
        QCOMPARE(d.db().scalarInt(
                     QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE name LIKE 'Import%'")),
                 qint64(0));
    }

    // --- The reading rules on small files ---------------------------------------------------

    void exempleDeReferenceDonneUneLigneEtUneVentilation() {
        // The smallest complete statement: header, one record with date, debit, payee and one
        // category, closed by ^.
        const Lu lu =
            lit(Qif({"!Type:Bank", "D25/12/2008", "T-45,90", "PMarket", "LAlimentation:Courses", "^"}),
                Parametres());
        QVERIFY(lu.resultat.reussi());
        QCOMPARE(lu.resultat.nombreLignes, 1);
        const LigneImport& l = lu.lignes.at(0);
        QCOMPARE(l.numeroLigne, 1);
        QCOMPARE(l.date, QDateTime(QDate(2008, 12, 25), QTime(0, 0)));
        QCOMPARE(l.sens, LigneImport::SensDebit);
        QCOMPARE(Centimes(l.montant), 4590);
        // debit() returns the amount for a debit and credit() returns nothing, so the UI can show
        // one column.
        QVERIFY(l.debit() && *l.debit() == l.montant);
        QVERIFY(!l.credit());
        QCOMPARE(l.tiers, QStringLiteral("Market"));
        QCOMPARE(l.paiement, QString());
        QCOMPARE(l.codeDevise, QStringLiteral("EUR"));
        // A single L line gives split key 1 with one split line, whose amount is the signed record
        // amount, -4590 cents.
        QCOMPARE(l.codeVentilation, 1);
        QCOMPARE(l.nbreLignesVentilation, 1);
        // New rows start neither marked for import nor for reconciliation, and with operation code
        // 0.
        QCOMPARE(l.operationAImporter, false);
        QCOMPARE(l.operationARapprocher, false);
        QCOMPARE(l.codeOperation, 0);
        QCOMPARE(lu.ventilations.size(), std::size_t(1));
        QCOMPARE(lu.ventilations[0].codeVentilation, 1);
        QCOMPARE(lu.ventilations[0].numeroLigne, 1);
        QCOMPARE(lu.ventilations[0].libelleCategorie, QStringLiteral("Alimentation:Courses"));
        QCOMPARE(Centimes(lu.ventilations[0].montant), -4590);
    }

    void optionsDeLecture_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("categories");
        QTest::addColumn<bool>("inverser");
        QTest::addColumn<QString>("tiers");
        QTest::addColumn<QString>("paiement");
        QTest::addColumn<QStringList>("ventilations"); // "path|amount|comment" of each split line
        // One record with an L line and two S lines, the first with an E comment. The S lines
        // carry the categories, so the L line's path is not stored.
        const QByteArray ventile =
            Qif({"!Type:Bank", "D01/02/2024", "T-30,00", "PShop", "N1234", "LIgnored:Path", "SFood:Meals",
                 "ELunch", "$-20,00", "SFood:Snacks", "$-10,00", "^"});

        QTest::newRow("P is the payee and N the payment method")
            << ventile << true << false << "Shop"
            << "1234"
            << QStringList{QStringLiteral("Food:Meals|-2000|Lunch"), QStringLiteral("Food:Snacks|-1000|")};
        QTest::newRow("with the swap, N is the payee and P the payment method")
            << ventile << true << true << "1234"
            << "Shop"
            << QStringList{QStringLiteral("Food:Meals|-2000|Lunch"), QStringLiteral("Food:Snacks|-1000|")};
        // With categories off no split lines are stored, yet P and N are still read.
        QTest::newRow("without categories L, S, E and $ lines are passed over")
            << ventile << false << false << "Shop"
            << "1234" << QStringList{};
        // Brackets are not treated as a transfer target: the text, brackets included, is the
        // category path of a 100.00 credit.
        QTest::newRow("a bracketed transfer account is a literal category path")
            << Qif({"!Type:Bank", "D01/02/2024", "T100", "L[Livret bleu]", "^"}) << true << false << ""
            << "" << QStringList{QStringLiteral("[Livret bleu]|10000|")};
        // E and $ belong to an S line. Before any S they are ignored, even a $ amount that could
        // not be parsed.
        QTest::newRow("E and $ lines before any S line are passed over")
            << Qif({"!Type:Bank", "D01/02/2024", "T5", "ENote", "$bad", "^"}) << true << false << ""
            << "" << QStringList{};
        // Each repeated field overwrites the previous one, so the second P and the second L are
        // kept.
        QTest::newRow("the last value of a field wins")
            << Qif({"!Type:Bank", "D01/02/2024", "T5", "PFirst", "PSecond", "LA", "LB", "^"}) << true << false
            << "Second"
            << "" << QStringList{QStringLiteral("B|500|")};
        // Field letters are case-sensitive: lower-case p is not a payee, and C, U and A lines are
        // dropped.
        QTest::newRow("lower-case and unknown field letters are passed over")
            << Qif({"!Type:Bank", "D01/02/2024", "T5", "pLower", "CX", "U999", "AStreet", "^"}) << true
            << false << ""
            << "" << QStringList{};
        // An S with no text still opens a split line, so the following $5 gives a split with an
        // empty path.
        QTest::newRow("an S line without category text still opens a split line")
            << Qif({"!Type:Bank", "D01/02/2024", "T5", "S", "$5", "^"}) << true << false << ""
            << "" << QStringList{QStringLiteral("|500|")};
    }

    void optionsDeLecture() {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, categories);
        QFETCH(bool, inverser);
        QFETCH(QString, tiers);
        QFETCH(QString, paiement);
        QFETCH(QStringList, ventilations);

        ParametresImportQIF p = Parametres();
        p.importerCategories = categories;
        p.inverserTiersPaiement = inverser;
        const Lu lu = lit(contenu, p);
        QVERIFY2(lu.resultat.reussi(), qPrintable(lu.resultat.refus.value_or(Refus{}).message.texte));
        QCOMPARE(lu.lignes.size(), std::size_t(1));
        QCOMPARE(lu.lignes[0].tiers, tiers);
        QCOMPARE(lu.lignes[0].paiement, paiement);
        QStringList lues;
        for (const LigneImportVentilation& v : lu.ventilations)
            lues << QStringLiteral("%1|%2|%3")
                        .arg(v.libelleCategorie)
                        .arg(Centimes(v.montant))
                        .arg(v.commentaires);
        QCOMPARE(lues, ventilations);
        QCOMPARE(lu.lignes[0].nbreLignesVentilation, int(ventilations.size()));
        // A record with split lines takes key 1 in a fresh read; without any it keeps 0.
        QCOMPARE(lu.lignes[0].codeVentilation, ventilations.isEmpty() ? 0 : 1);
    }

    void enregistrementSansDateEstDateDuJour() {
        // The first and third records have no D line. The middle one has a date that must not
        // carry over to the third.
        const Lu lu =
            lit(Qif({"!Type:Bank", "T12,00", "^", "D02/01/2024", "T1", "^", "T3", "^"}), Parametres());
        QVERIFY(lu.resultat.reussi());
        QCOMPARE(lu.lignes.size(), std::size_t(3));
        QCOMPARE(lu.lignes[0].date.date(), kAujourdhui);
        QCOMPARE(lu.lignes[1].date.date(), QDate(2024, 1, 2));
        QCOMPARE(lu.lignes[2].date.date(), kAujourdhui); // the date goes back to today after each record
    }

    void enregistrementSansMontantEstUnCreditNul() {
        // No T line: the row is a credit of zero, not a debit.
        const Lu lu = lit(Qif({"!Type:Bank", "D02/01/2024", "PNothing", "^"}), Parametres());
        QVERIFY(lu.resultat.reussi());
        QCOMPARE(lu.lignes.at(0).sens, LigneImport::SensCredit);
        QCOMPARE(lu.lignes.at(0).montant, 0.0);
    }

    void dernierEnregistrementNonFermeEstAbandonne_data() {
        QTest::addColumn<QByteArray>("contenu");
        // The last record has no closing ^, so it is dropped with its L line and only the first
        // record is counted.
        QTest::newRow("a last record without ^")
            << Qif({"!Type:Bank", "D02/01/2024", "T1", "^", "D03/01/2024", "T2", "LLost"});
        // The last record opened splits A, B and C without a closing ^. None of them may remain,
        // and neither may its row.
        QTest::newRow("a last record whose split lines were already written") << Qif(
            {"!Type:Bank", "D02/01/2024", "T1", "^", "D03/01/2024", "T2", "SA", "$1", "SB", "$1", "SC"});
    }

    void dernierEnregistrementNonFermeEstAbandonne() {
        QFETCH(QByteArray, contenu);
        const Lu lu = lit(contenu, Parametres());
        QVERIFY(lu.resultat.reussi());
        QCOMPARE(lu.resultat.nombreLignes, 1);
        QCOMPARE(lu.lignes.size(), std::size_t(1));
        QVERIFY(lu.ventilations.empty());
    }

    void sectionsSansReleveNeSontPasLues_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QList<double>>("montants"); // of the rows read, in order

        // An investment header ends the bank statement: its record with Y and T lines is never
        // read.
        QTest::newRow("an investment section after the bank records ends the statement")
            << Qif({"!Type:Bank", "D02/01/2024", "T-1", "^", "!Type:Invst", "D03/01/2024", "NBuy", "YAAPL",
                    "T100", "^"})
            << true << QList<double>{-1};
        // A second !Account block followed by another bank header is not read; only the first
        // account's records are kept.
        QTest::newRow("the records of a second account are not taken")
            << Qif({"!Type:Bank", "D02/01/2024", "T-1", "^", "!Account", "NSavings", "TBank", "^",
                    "!Type:Bank", "D03/01/2024", "T2", "^"})
            << true << QList<double>{-1};
        // A category list interrupts an unfinished record; that record and both of its split lines
        // are dropped.
        QTest::newRow("a record left open by the next section is dropped with its split lines")
            << Qif({"!Type:Bank", "D02/01/2024", "T-1", "^", "D03/01/2024", "T-2", "SFood", "$-1", "SDrinks",
                    "$-1", "!Type:Cat", "NFood", "E", "^"})
            << true << QList<double>{-1};
        // An account block directly after the bank header, before any record, is skipped, and the
        // records under the next bank header are read.
        QTest::newRow("an empty bank section and an account block before the records are passed over")
            << Qif({"!Type:Bank", "!Account", "NChecking", "D", "TBank", "^", "!Type:Bank", "D02/01/2024",
                    "T-1", "^"})
            << true << QList<double>{-1};
        // Without strict control, category and account lists and the AutoSwitch option lines
        // before the card header are passed over.
        QTest::newRow("without strict control, category and account lists before the records")
            << Qif({"!Type:Cat", "NFood", "DFood expenses", "E", "^", "!Option:AutoSwitch", "!Account",
                    "NChecking", "TBank", "^", "NCard", "TCCard", "^", "!Clear:AutoSwitch", "!Type:CCard",
                    "D02/01/2024", "T-1", "^"})
            << false << QList<double>{-1};
        // Cash, card, other asset and other liability headers continue the same statement, each
        // record taken in turn. Case and a trailing space in the header make no difference.
        QTest::newRow("cash, card and other asset and liability sections go on with the records")
            << Qif({"!Type:Bank",   "D02/01/2024", "T-1", "^", "!Type:Cash",  "D03/01/2024", "T-2", "^",
                    "!type:ccard",  "D04/01/2024", "T-3", "^", "!Type:Oth A", "D05/01/2024", "T-4", "^",
                    "!Type:Oth L ", "D06/01/2024", "T-5", "^"})
            << true << QList<double>{-1, -2, -3, -4, -5};
        // Records before any header are read when strict control is off; the !Type:Memorized
        // header then ends the statement.
        QTest::newRow("without strict control, records before any section are read up to the first one")
            << Qif({"D02/01/2024", "T-1", "^", "!Type:Memorized", "D03/01/2024", "T-2", "^"}) << false
            << QList<double>{-1};
        // When strict control is off and an account block comes first, the headerless records
        // after it are not read at all.
        QTest::newRow("without strict control, an account block before headerless records hides them")
            << Qif({"!Account", "NChecking", "^", "D02/01/2024", "T-1", "^"}) << false << QList<double>{};
    }

    void sectionsSansReleveNeSontPasLues() {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, strict);
        QFETCH(QList<double>, montants);
        ParametresImportQIF p = Parametres();
        p.controleStrict = strict;
        const Lu lu = lit(contenu, p);
        QVERIFY2(lu.resultat.reussi(), qPrintable(lu.resultat.refus.value_or(Refus{}).message.texte));
        QList<double> lus;
        for (const LigneImport& ligne : lu.lignes)
            lus << MontantSigne(ligne);
        QCOMPARE(lus, montants);
        QVERIFY(lu.ventilations.empty());
    }

    void controleStrictDeLEntete_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("nombre"); // -1: refused with the header message

        const QByteArray sansEntete = Qif({"D02/01/2024", "T1", "^"});
        QTest::newRow("strict control refuses a file without bank header") << sansEntete << true << -1;
        QTest::newRow("without strict control records are read from the first line")
            << sansEntete << false << 1;
        // A header that is the last line has no record after it and counts as a refusal, not as an
        // empty statement.
        QTest::newRow("a bank header on the last line is refused") << Qif({"!Type:Bank"}) << true << -1;
        // Blank lines after the header, even with spaces, still leave it with nothing to read.
        QTest::newRow("a bank header followed only by blank lines is refused")
            << QByteArray("!Type:Bank\r\n\r\n  \r\n") << true << -1;
        // Spaces and tabs around the header are trimmed and its letters compared in upper case.
        QTest::newRow("the header is compared in upper case and trimmed")
            << Qif({"  !tYpE:bAnK \t", "D02/01/2024", "T1", "^"}) << true << 1;
        QTest::newRow("a card header is accepted")
            << Qif({"!Type:CCard", "D02/01/2024", "T1", "^"}) << true << 1;
        // Strict control accepts only the bank and card headers. Other asset is refused here,
        // though it continues a statement once one is open.
        QTest::newRow("an other-asset header is not a bank header")
            << Qif({"!Type:Oth A", "D02/01/2024", "T1", "^"}) << true << -1;
        // Lines before the bank header are skipped without parsing, so the bad date and amount in
        // the category list raise nothing.
        QTest::newRow("lines before the header are not interpreted, even bad ones")
            << Qif({"!Type:Cat", "NFood", "DNot a date", "TNot an amount", "^", "!Type:Bank", "D02/01/2024",
                    "T1", "^"})
            << true << 1;
        // A header followed by one unclosed record succeeds with 0 rows, since the unclosed record
        // is dropped.
        QTest::newRow("a header with nothing after it but a record is an empty statement")
            << Qif({"!Type:Bank", "NNothing"}) << true << 0;
    }

    void controleStrictDeLEntete() {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, strict);
        QFETCH(int, nombre);
        ParametresImportQIF p = Parametres();
        p.controleStrict = strict;
        const Lu lu = lit(contenu, p);
        // A negative count means the row expects the header refusal, whose full text and empty
        // footer are checked.
        if (nombre < 0) {
            QVERIFY(!lu.resultat.reussi());
            QCOMPARE(lu.resultat.refus->message.titre, QStringLiteral("Erreur pendant l'importation"));
            QCOMPARE(lu.resultat.refus->message.instruction,
                     QStringLiteral("Le fichier ne semble pas au format QIF"));
            QCOMPARE(
                lu.resultat.refus->message.texte,
                QStringLiteral("Le fichier choisi ne semble pas correct et ne correspond pas au format QIF. "
                               "Vérifier que celui-ci commence bien par les caractères !Type:Bank ou "
                               "!Type:CCard ou décocher la case 'Contrôle strict du format'."));
            QCOMPARE(lu.resultat.refus->message.pied, QString());
            QCOMPARE(tablesMemoire(), 0);
        } else {
            QVERIFY2(lu.resultat.reussi(), qPrintable(lu.resultat.refus.value_or(Refus{}).message.texte));
            QCOMPARE(lu.resultat.nombreLignes, nombre);
        }
    }

    // --- Messages ------------------------------------------------------------------------------

    void dateIllisibleDonneSaLigneEtSonTexte() {
        const Lu lu =
            lit(QByteArray("!Type:Bank\r\nD01/02/2024\r\nT1\r\n^\r\n\r\nD31/02/2024\r\nT2\r\n^\r\n"),
                Parametres());
        QVERIFY(!lu.resultat.reussi());
        QCOMPARE(lu.resultat.ligneErreur, qint64(6));
        QCOMPARE(lu.resultat.refus->message.titre, QStringLiteral("Erreur pendant l'importation"));
        QCOMPARE(lu.resultat.refus->message.instruction,
                 QStringLiteral("Une date contenue dans le fichier n'est pas conforme au format choisi"));
        QCOMPARE(lu.resultat.refus->message.texte,
                 QStringLiteral(
                     "La date trouvée à la ligne 6 du fichier importé ne correspond pas au format choisi. "
                     "Date lue: '31/02/2024'. Vérifiez le format de date sélectionné. Vous pouvez vous "
                     "aider de l'aperçu du fichier à importer dans la partie inférieure de l'écran."));
        QCOMPARE(lu.resultat.refus->message.pied, QString());
        QVERIFY(!m_tables->existent());
        QCOMPARE(tablesMemoire(), 0);
    }

    void dateLueEstMontreeApresChangementDesApostrophes() {
        // The DD/MM'YYYY pattern turns the apostrophe into '/' before parsing, and the message
        // quotes the date after that change.
        const Lu lu = lit(Qif({"!Type:Bank", "D25/12'2008x", "^"}), Parametres(QStringLiteral("DD/MM'YYYY")));
        QVERIFY(!lu.resultat.reussi());
        QVERIFY(lu.resultat.refus->message.texte.contains(QStringLiteral("Date lue: '25/12/2008x'.")));
    }

    void montantIllisibleDonneSaLigne_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<qint64>("ligne");
        QTest::addColumn<bool>("pied");
        QTest::newRow("a T amount with a trailing minus sign")
            << Qif({"!Type:Bank", "D01/02/2024", "T12,50-", "^"}) << qint64(3) << false;
        // An empty T line is refused as an amount. Only a missing T line gives a zero credit.
        QTest::newRow("an empty T amount")
            << Qif({"!Type:Bank", "D01/02/2024", "T", "^"}) << qint64(3) << false;
        // Letters after the number, such as a currency code, make the amount unreadable.
        QTest::newRow("a T amount with a currency code")
            << Qif({"!Type:Bank", "D01/02/2024", "T12,50 EUR", "^"}) << qint64(3) << false;
        // Two decimal commas in a split amount are refused at its line, 5, and only split amounts
        // add the footer.
        QTest::newRow("a split amount adds the footer")
            << Qif({"!Type:Bank", "D01/02/2024", "T1", "SFood", "$1,00,00", "^"}) << qint64(5) << true;
    }

    void montantIllisibleDonneSaLigne() {
        QFETCH(QByteArray, contenu);
        QFETCH(qint64, ligne);
        QFETCH(bool, pied);
        const Lu lu = lit(contenu, Parametres());
        QVERIFY(!lu.resultat.reussi());
        QCOMPARE(lu.resultat.ligneErreur, ligne);
        QCOMPARE(lu.resultat.refus->message.titre, QStringLiteral("Erreur pendant l'importation"));
        QCOMPARE(lu.resultat.refus->message.instruction,
                 QStringLiteral("Un montant contenu dans le fichier n'est pas conforme au format choisi"));
        QCOMPARE(
            lu.resultat.refus->message.texte,
            QStringLiteral("Le montant contenu à la ligne %1 du fichier importé ne correspond pas au format "
                           "choisi. Vérifiez que le caractère décimal et le séparateur décimal sélectionnés "
                           "soient conforme aux montants présents dans le fichier à importer.")
                .arg(ligne));
        QCOMPARE(
            lu.resultat.refus->message.pied,
            pied ? QStringLiteral("Si le problème persiste, contacter le support technique en joignant le "
                                  "fichier à intégrer.")
                 : QString());
        QCOMPARE(lu.resultat.refus->message.iconePied, pied ? IconePied::Information : IconePied::Aucune);
        QCOMPARE(tablesMemoire(), 0);
    }

    void montantsAuDelaDeLaBorne_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<qint64>("ligne"); // 0: read
        QTest::addColumn<double>("montant");
        const auto releve = [](const QByteArray& montant, const QByteArray& ventilation = {}) {
            return "!Type:Bank\nD01/02/2024\nT" + montant + "\n" + ventilation + "^\n";
        };
        QTest::newRow("40 digits") << releve(QByteArray(40, '9')) << qint64(3) << 0.0;
        // 309 nines overflow a double. The test still expects the bound message, not a parse
        // error.
        QTest::newRow("309 digits, beyond any double") << releve(QByteArray(309, '9')) << qint64(3) << 0.0;
        // 2^53 + 1 is about 9e15, which is above 1e12, so it is refused by the bound before any
        // precision question.
        QTest::newRow("2^53 + 1 and a cent") << releve("9007199254740993,01") << qint64(3) << 0.0;
        // -1 000 000 000 000.01 is one cent above the bound in size and is refused. The sign does
        // not matter.
        QTest::newRow("one cent beyond the bound") << releve("-1.000.000.000.000,01") << qint64(3) << 0.0;
        QTest::newRow("a split amount beyond the bound")
            << releve("1", "SFood\n$1" + QByteArray(13, '0') + "\n") << qint64(5) << 0.0;
        // Exactly -1e12 is allowed, so the bound is inclusive.
        QTest::newRow("the bound itself") << releve("-1.000.000.000.000,00") << qint64(0) << -1e12;
        // Leading zeros do not count: a 45-character text worth 12.5 is read.
        QTest::newRow("a long text within the bound")
            << releve("0000000000000000000000000000000000000000012,5") << qint64(0) << 12.5;
    }

    void montantsAuDelaDeLaBorne() {
        QFETCH(QByteArray, contenu);
        QFETCH(qint64, ligne);
        QFETCH(double, montant);
        const Lu lu = lit(contenu, Parametres());
        QCOMPARE(lu.resultat.reussi(), ligne == 0);
        if (ligne == 0) {
            QCOMPARE(MontantSigne(lu.lignes.at(0)), montant);
            return;
        }
        QCOMPARE(lu.resultat.ligneErreur, ligne);
        QCOMPARE(lu.resultat.refus->message.titre, QStringLiteral("Erreur pendant l'importation"));
        QCOMPARE(lu.resultat.refus->message.instruction,
                 QStringLiteral("Un montant contenu dans le fichier est trop élevé"));
        QVERIFY(lu.resultat.refus->message.texte.contains(
            QStringLiteral("à la ligne %1 du fichier importé dépasse 1 000 milliards").arg(ligne)));
        QCOMPARE(tablesMemoire(), 0);
    }

    void textesSansCaracteresDeControle_data() {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<QString>("attendu");
        // A NUL byte inside a payee becomes a space, so "A\0B" gives "A B".
        QTest::newRow("a NUL byte in a payee") << QByteArray("PA\0B", 4) << QStringLiteral("A B");
        QTest::newRow("a tab in a memo") << QByteArray("MLoyer\tmai") << QStringLiteral("Loyer mai");
        // DEL inside a category path becomes a space. The text is split into two literals so that
        // \x7F stops before "ments".
        QTest::newRow("DEL in a category") << QByteArray("LAli\x7F"
                                                         "ments")
                                           << QStringLiteral("Ali ments");
        // The bytes are not valid UTF-8, so the line is decoded as windows-1252. The byte that
        // yields a C1 control becomes a space.
        QTest::newRow("a windows-1252 byte that decodes to a C1 control") << QByteArray("PCaf\xe9\x81"
                                                                                        "B")
                                                                          << QStringLiteral("Café B");
        // A C1 control written in UTF-8 is also replaced by a space.
        QTest::newRow("a C1 control written in UTF-8") << QByteArray("PA\xc2\x85"
                                                                     "B")
                                                       << QStringLiteral("A B");
    }

    void textesSansCaracteresDeControle() {
        QFETCH(QByteArray, ligne);
        const Lu lu = lit("!Type:Bank\nD01/02/2024\nT-5\n" + ligne + "\n^\n", Parametres());
        QVERIFY(lu.resultat.reussi());
        const LigneImport& l = lu.lignes.at(0);
        // The first letter of the line picks the field to check: L the category of the first
        // split, M the comment, anything else the payee.
        const QString texte = ligne[0] == 'L'   ? lu.ventilations.at(0).libelleCategorie
                              : ligne[0] == 'M' ? l.commentaires
                                                : l.tiers;
        QTEST(texte, "attendu");
    }

    void ventilationsEquilibrees_data() {
        QTest::addColumn<QByteArray>("ventilation");
        QTest::addColumn<QList<double>>("montants");
        QTest::addColumn<int>("equilibrees");
        // Record of -100 followed by a second record T7 that has no split lines, so only the first
        // record can need balancing.
        QTest::newRow("split lines that add up are kept as they are")
            << QByteArray("SA\n$-60\nSB\n$-40\n") << QList<double>{-60, -40} << 0;
        // -60 and -30 leave -10, which is added as a third split line with an empty category.
        QTest::newRow("split lines short of the amount get one more for the difference")
            << QByteArray("SA\n$-60\nSB\n$-30\n") << QList<double>{-60, -30, -10} << 1;
        // -60 and -50 overshoot by 10, so the added line is +10 to bring the sum back to -100.
        QTest::newRow("split lines beyond the amount get one the other way")
            << QByteArray("SA\n$-60\nSB\n$-50\n") << QList<double>{-60, -50, 10} << 1;
        // An S without $ has amount 0, and the whole -100 goes to the added line.
        QTest::newRow("a split line without amount leaves the whole amount to the new one")
            << QByteArray("SA\n") << QList<double>{0, -100} << 1;
        // -33.33, -33.33 and -33.34 add up to -100.00 exactly, so no line is added and nothing is
        // counted.
        QTest::newRow("thirds that add up to the cent need nothing")
            << QByteArray("SA\n$-33,33\nSB\n$-33,33\nSC\n$-33,34\n") << QList<double>{-33.33, -33.33, -33.34}
            << 0;
        // An L line alone takes the record amount, so there is no difference to balance.
        QTest::newRow("a category line alone carries the amount")
            << QByteArray("LA\n") << QList<double>{-100} << 0;
    }

    void ventilationsEquilibrees() {
        QFETCH(QByteArray, ventilation);
        QFETCH(QList<double>, montants);
        QFETCH(int, equilibrees);
        const QByteArray contenu = "!Type:Bank\nD01/02/2024\nT-100\n" + ventilation + "^\nT7\n^\n";
        const Lu lu = lit(contenu, Parametres());
        QVERIFY(lu.resultat.reussi());
        // nombreVentilationsEquilibrees counts the records that received a balancing line: 0 or 1
        // here.
        QCOMPARE(lu.resultat.nombreVentilationsEquilibrees, equilibrees);
        QCOMPARE(lu.lignes.at(0).nbreLignesVentilation, int(montants.size()));
        QList<double> lus;
        for (const LigneImportVentilation& v : lu.ventilations)
            lus << v.montant;
        QCOMPARE(lus, montants);
        // The added balancing line is always last and has no category.
        if (equilibrees > 0)
            QVERIFY(lu.ventilations.back().libelleCategorie.isEmpty());

        // Without categories nothing is read, so nothing is balanced.
        ParametresImportQIF sansCategories = Parametres();
        sansCategories.importerCategories = false;
        const Lu sans = lit(contenu, sansCategories);
        QVERIFY(sans.ventilations.empty());
        QCOMPARE(sans.resultat.nombreVentilationsEquilibrees, 0);
    }

    void fichierIntrouvableDonneLeMessageDOuverture() {
        // The same message is expected for a missing file and for a directory, each with its own
        // path in the text.
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("absent.qif"));
        for (const QString& cible : {chemin, dossier.path()}) {
            const Lu lu = litFichier(cible, Parametres());
            QVERIFY(!lu.resultat.reussi());
            QCOMPARE(lu.resultat.refus->message.titre, QStringLiteral("Importer un fichier"));
            QCOMPARE(lu.resultat.refus->message.instruction,
                     QStringLiteral("Impossible d'ouvir le fichier à importer"));
            QCOMPARE(
                lu.resultat.refus->message.texte,
                QStringLiteral("Le fichier '%1' n'a pas pu être ouvert en lecture. L'importation a été "
                               "abandonnée. Vérifiez que son nom est correct et que son support, s'il s'agit "
                               "d'une clé USB par exemple, n'est pas déconnecté.")
                    .arg(cible));
            // Failing to open must not create any staging table.
            QCOMPARE(tablesMemoire(), 0);
        }
    }

    void echecDEnregistrementDonneTransactionEtLigne() {
        // The second record cannot be written: its split table has gone.
        const QByteArray contenu =
            Qif({"!Type:Bank", "D01/02/2024", "T1", "LA", "^", "D02/02/2024", "T2", "LB", "^"});
        // The callback drops the split table once the position passes half the total, which is the
        // writing half. The SELECT makes sure the DROP runs only while the table still exists.
        const Lu lu = lit(contenu, Parametres(), [this](qint64 position, qint64 taille) {
            // Once the writing, the second half, has begun.
            if (position > taille / 2 &&
                m_db->scalarInt(QStringLiteral(
                    "SELECT COUNT(*) FROM MEMORY.sqlite_master WHERE name = 'ImportVentilation'")))
                m_db->execute("DROP TABLE MEMORY.ImportVentilation");
            return true;
        });
        QVERIFY(!lu.resultat.reussi());
        QCOMPARE(lu.resultat.ligneErreur, qint64(9));
        QCOMPARE(lu.resultat.refus->message.titre, QStringLiteral("Erreur pendant l'importation"));
        QCOMPARE(lu.resultat.refus->message.instruction,
                 QStringLiteral("Une anomalie a été détectée pendant l'importation du fichier"));
        const QString debut =
            QStringLiteral("Erreur lors de l'enregistrement de la transaction 2, ligne 9 du fichier. "
                           "Essayez de modifier les paramètres d'importation. : ");
        QVERIFY2(lu.resultat.refus->message.texte.startsWith(debut),
                 qPrintable(lu.resultat.refus->message.texte));
        // The text must go on after the fixed part, so the database error is appended after ": ".
        QVERIFY(lu.resultat.refus->message.texte.size() > debut.size());
        QCOMPARE(tablesMemoire(), 0);
    }

    void parametresIncoherentsSontRefuses_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("milliers");
        QTest::addColumn<QString>("instruction");
        // A decimal separator equal to the thousands separator is refused before any line is read.
        QTest::newRow("the same decimal and thousands separator")
            << "DD/MM/YYYY" << QChar(u',') << QChar(u',')
            << QStringLiteral("Séparateurs décimal et des milliers incohérents");
        // A space as decimal separator against a null thousands separator is refused as incoherent
        // too.
        QTest::newRow("a blank decimal separator against the blank thousands separator")
            << "DD/MM/YYYY" << QChar(u' ') << QChar()
            << QStringLiteral("Séparateurs décimal et des milliers incohérents");
        // A date pattern of spaces only is refused with its own instruction.
        QTest::newRow("a blank date pattern")
            << "  " << QChar(u',') << QChar(u'.') << QStringLiteral("Le format de date saisi est invalide");
    }

    void parametresIncoherentsSontRefuses() {
        QFETCH(QString, format);
        QFETCH(QChar, decimal);
        QFETCH(QChar, milliers);
        QFETCH(QString, instruction);
        const Lu lu =
            lit(Qif({"!Type:Bank", "D01/02/2024", "T1", "^"}), Parametres(format, decimal, milliers));
        QVERIFY(!lu.resultat.reussi());
        // Parameter refusals use the "Importer un fichier" title, not the import error title.
        QCOMPARE(lu.resultat.refus->message.titre, QStringLiteral("Importer un fichier"));
        QCOMPARE(lu.resultat.refus->message.instruction, instruction);
    }

    // --- Lines and text --------------------------------------------------------------------------

    void finsDeLigneEtNumerosDeLigne_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<qint64>("ligne");
        QTest::newRow("LF") << QByteArray("!Type:Bank\nD01/01/2024\nT1\n^\nDbad\n") << qint64(5);
        QTest::newRow("CR LF") << QByteArray("!Type:Bank\r\nD01/01/2024\r\nT1\r\n^\r\nDbad\r\n") << qint64(5);
        QTest::newRow("CR alone") << QByteArray("!Type:Bank\rD01/01/2024\rT1\r^\rDbad") << qint64(5);
        QTest::newRow("blank lines are counted")
            << QByteArray("!Type:Bank\n\nD01/01/2024\n\nT1\n^\n\n\nDbad\n") << qint64(9);
        QTest::newRow("mixed line ends, a LF inside a CR-ended file")
            << QByteArray("!Type:Bank\rD01/01/2024\nT1\r\n^\rDbad") << qint64(5);
        QTest::newRow("two CR in a row make an empty line")
            << QByteArray("!Type:Bank\r\rT1\r\n^\r\nDbad") << qint64(5);
    }

    void finsDeLigneEtNumerosDeLigne() {
        QFETCH(QByteArray, contenu);
        QFETCH(qint64, ligne);
        const Lu lu = lit(contenu, Parametres());
        QVERIFY(!lu.resultat.reussi());
        QCOMPARE(lu.resultat.ligneErreur, ligne);
        QVERIFY(lu.resultat.refus->message.texte.contains(QStringLiteral("à la ligne %1 du").arg(ligne)));
    }

    void lignesLonguesEtBlocs() {
        // Lines that straddle the reading blocks, and a CR LF split across two blocks.
        QByteArray contenu("!Type:Bank\r\n");
        // 70000 characters is longer than one 65536-byte block, so each memo crosses a block
        // boundary and must be kept whole.
        const QByteArray memo(70000, 'x');
        for (int i = 0; i < 5; ++i)
            contenu.append("D01/01/2024\r\nM").append(memo).append("\r\nT1\r\n^\r\n");
        const Lu lu = lit(contenu, Parametres());
        QVERIFY(lu.resultat.reussi());
        QCOMPARE(lu.lignes.size(), std::size_t(5));
        QCOMPARE(lu.lignes[4].commentaires.size(), memo.size());

        QByteArray coupe("!Type:Bank\r\n");
        coupe.append(QByteArray(65536 - coupe.size() - 1, ' '))
            .append("\r\nD01/01/2024\r\nT1\r\n^\r\nDbad\r\n");
        const Lu lu2 = lit(coupe, Parametres());
        QCOMPARE(lu2.resultat.ligneErreur, qint64(6));
    }

    void encodageDesLignes_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QStringList>("tiers");
        // Valid UTF-8 is decoded as UTF-8, so the two- and three-byte sequences give é and €.
        QTest::newRow("UTF-8") << Qif({"!Type:Bank", "PCaf\xC3\xA9 \xE2\x82\xAC", "^"})
                               << QStringList{QStringLiteral("Café €")};
        QTest::newRow("windows-1252 accents, euro sign and quotes")
            << Qif({"!Type:Bank", "PCaf\xE9 \x80 \x93x\x94", "^"})
            << QStringList{QStringLiteral("Café € “x”")};
        // The choice is made line by line, so one windows-1252 line does not change how the UTF-8
        // lines are read.
        QTest::newRow("a windows-1252 line among UTF-8 lines is decoded on its own")
            << Qif({"!Type:Bank", "PCaf\xC3\xA9", "^", "PCaf\xE9", "^"})
            << QStringList{QStringLiteral("Café"), QStringLiteral("Café")};
        // A byte-order mark before the header is ignored, so the header still matches under strict
        // control.
        QTest::newRow("a UTF-8 byte-order mark before the header")
            << Qif({"\xEF\xBB\xBF!Type:Bank", "PX", "^"}) << QStringList{QStringLiteral("X")};
        // An overlong form is not accepted as UTF-8, so the line falls back to windows-1252 and
        // the two bytes become two characters.
        QTest::newRow("an overlong UTF-8 form is read as windows-1252")
            << Qif({"!Type:Bank", "P\xC0\xAF", "^"}) << QStringList{QStringLiteral("\u00C0\u00AF")};
        // Control characters and spaces at both ends of a value are trimmed instead of turned into
        // spaces.
        QTest::newRow("control characters around a value are trimmed")
            << Qif({"!Type:Bank", "P\x01\tName\x7F \x02", "^"}) << QStringList{QStringLiteral("Name")};
    }

    void encodageDesLignes() {
        QFETCH(QByteArray, contenu);
        QFETCH(QStringList, tiers);
        const Lu lu = lit(contenu, Parametres());
        QVERIFY2(lu.resultat.reussi(), qPrintable(lu.resultat.refus.value_or(Refus{}).message.texte));
        QStringList lus;
        for (const LigneImport& ligne : lu.lignes)
            lus << ligne.tiers;
        QCOMPARE(lus, tiers);
    }

    void texteCoupeALaLongueurDesColonnes() {
        const QString commentaire(500, u'm');
        // P has 34 characters and N 31; the L line is C plus 80 digits, 81 characters. The replace
        // puts a 500-character M line before the closing ^.
        const QByteArray contenu =
            Qif({"!Type:Bank", "P1234567890123456789012345678901234", "N1234567890123456789012345678901",
                 "LC"
                 "1234567890"
                 "1234567890"
                 "1234567890"
                 "1234567890"
                 "1234567890"
                 "1234567890"
                 "1234567890"
                 "1234567890",
                 "^"})
                .replace("^", "M" + commentaire.toLatin1() + "\n^");
        const Lu lu = lit(contenu, Parametres());
        QVERIFY(lu.resultat.reussi());
        // The payee is cut to 30 characters.
        QCOMPARE(lu.lignes[0].tiers, QStringLiteral("123456789012345678901234567890"));
        QCOMPARE(lu.lignes[0].paiement, QStringLiteral("123456789012345678901234567890"));
        // The category is cut to 80 characters, so the last digit is lost.
        QCOMPARE(lu.ventilations[0].libelleCategorie.size(), 80);
        // The comment is kept whole at 500 characters.
        QCOMPARE(lu.lignes[0].commentaires, commentaire);
    }

    void chaqueLectureRemplaceLaPrecedente() {
        // Two rows, the second with one split line. The next read must replace both tables, not
        // add to them.
        QVERIFY(lit(Qif({"!Type:Bank", "T1", "^", "T2", "LX", "^"}), Parametres()).resultat.reussi());
        QCOMPARE(m_tables->NombreLignes(), 2);
        const Lu seconde = lit(Qif({"!Type:Bank", "T3", "^"}), Parametres());
        // The new read leaves one row and no split lines, so the split line of the first read is
        // gone too.
        QCOMPARE(seconde.lignes.size(), std::size_t(1));
        QVERIFY(seconde.ventilations.empty());

        // After a failed read the tables are gone; the next read creates them again.
        QVERIFY(!lit(Qif({"!Type:Bank", "Dbad"}), Parametres()).resultat.reussi());
        QVERIFY(!m_tables->existent());
        const Lu apres = lit(Qif({"!Type:Bank", "T4", "^"}), Parametres());
        QVERIFY(apres.resultat.reussi());
        QCOMPARE(apres.lignes.size(), std::size_t(1));
    }

    // Reading the lines fills the first half, writing the records the second.
    void progressionSuitLaPositionDansLeFichier() {
        const QByteArray contenu = Qif({"!Type:Bank", "T1", "^", "T2", "^", "T3", "^"});
        QList<qint64> positions;
        QSet<qint64> tailles;
        const Lu lu = lit(contenu, Parametres(), [&](qint64 position, qint64 taille) {
            positions << position;
            tailles << taille;
            return true;
        });
        QVERIFY(lu.resultat.reussi());
        // The first six values are the end of each line after the header: 14, 16, 19, 21, 24, 26.
        // Writing then reports 26 plus the end of each record's ^ line, 16, 21 and 26, giving 42,
        // 47 and 52, and a final 52 once done.
        QCOMPARE(positions, (QList<qint64>{14, 16, 19, 21, 24, 26, 42, 47, 52, 52}));
        // Every call gets the same total, twice the file size, so reading and writing each fill
        // half of it.
        QCOMPARE(tailles, QSet<qint64>{2 * qint64(contenu.size())});
    }

    void uneLectureAnnuleeNeLaisseRien_data() {
        QTest::addColumn<int>("appel");
        // Call 2 is at position 16, while lines are still being read.
        QTest::newRow("cancelled while the lines are read") << 2;
        // Call 8 is at position 47, while the second record is written.
        QTest::newRow("cancelled while the records are written") << 8;
    }
    void uneLectureAnnuleeNeLaisseRien() {
        QFETCH(int, appel);
        const QByteArray contenu = Qif({"!Type:Bank", "T1", "^", "T2", "^", "T3", "^"});
        int appels = 0;
        // The callback returns false on the call numbered appel, so reading stops right there and
        // the count proves no further call was made.
        const Lu lu = lit(contenu, Parametres(), [&](qint64, qint64) { return ++appels < appel; });
        QCOMPARE(appels, appel);
        QVERIFY(lu.resultat.annule);
        QVERIFY(!lu.resultat.reussi());
        // A cancellation is not a refusal: there is no message, only the annule flag.
        QVERIFY(!lu.resultat.refus);
        QVERIFY(!m_tables->existent());
        QCOMPARE(tablesMemoire(), 0);
    }

    void donneesHostilesNeBloquentNiNeCassent() {
        // Fixed seed, so the 200 random files are the same on every run and a failure can be
        // replayed.
        QRandomGenerator aleatoire(20240315);
        // Pieces are chosen to produce half-written records, stray $ and E lines, lone CR, NUL,
        // invalid UTF-8 and a truncated UTF-8 sequence.
        const QList<QByteArray> morceaux = {
            "!Type:Bank\n", "D01/02/2024\n",     "T-1,5\n",  "S\n",    "$2\n",   "E\n", "^\n", "\r",
            "\n",           QByteArray(1, '\0'), "\xFF\xFE", "L[x]\n", "P\xC3\n"};
        for (int essai = 0; essai < 200; ++essai) {
            QByteArray contenu;
            // Up to 59 pieces per file, and an empty file when the draw is 0.
            const int nombre = int(aleatoire.bounded(60));
            for (int i = 0; i < nombre; ++i)
                contenu.append(morceaux.at(int(aleatoire.bounded(morceaux.size()))));
            ParametresImportQIF p = Parametres();
            // Strict control is on or off at random, so both header paths are exercised.
            p.controleStrict = aleatoire.bounded(2) == 0;
            const Lu lu = lit(contenu, p);
            // Whatever the content, a success must report as many rows as the table holds, and a
            // failure must leave no table behind.
            if (lu.resultat.reussi())
                QCOMPARE(int(lu.lignes.size()), lu.resultat.nombreLignes);
            else
                QCOMPARE(tablesMemoire(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestImportQIF)
#include "tst_ImportQIF.moc"
