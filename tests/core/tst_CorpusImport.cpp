/*
 * Runs each file of a shared corpus of OFX and QIF bank files through the same steps the import
 * wizard takes, and checks the outcome against one table row per statement. Every row gets a fresh
 * dossier with one account in the row's currency. The chain in importe stops at the first refusal
 * and records its message, plus a summary of the staging rows if reading got that far. Before
 * importing, contenu snapshots every rowid table. A refused file must leave that snapshot
 * unchanged, while an imported one must show the expected count, balances and first and last dates
 * in the account and its operations.
 */
#include "DossierTest.h"
#include "TestSupport.h"
#include "accounts/LibComptes.h"
#include "exchange/ImportFichier.h"
#include "exchange/TablesImport.h"

#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Amounts are compared in whole cents, rounded half away from zero, so doubles that differ only by
// binary rounding still match: if a sum comes out at 3270.3099999 instead of 3270.31, both give
// 327031.
qint64 Centimes(double montant) {
    return std::llround(montant * 100.0);
}

// How far a file went: the refusal that stopped it, or nothing when it was imported, and what the
// staging table held once the rows were read.
struct Issue {
    // Empty when no step refused; it is compared as a whole with the row's expected instruction,
    // so an unexpected refusal fails the row.
    QString instruction;
    // Only searched for the row's detail, because it may carry line numbers and values around the
    // part that is checked.
    QString texte;
    // Set only once LitLignes has succeeded, so files refused by extension, statement listing,
    // step 1 or reading leave it empty and their count, total and dates go unchecked.
    std::optional<ResumeReleve> lu;
    // Left default-built until Importe runs; the test reads its count only when no refusal was
    // expected.
    ResultatImport import;
};

// Each constant is the instruction part of a refusal message as the wizard shows it, compared for
// exact equality.
const QString kFichierIllisible = QStringLiteral("Le fichier OFX n'a pas pu être lu");
// Expected for OFX files whose statements leave nothing for step 1 to pick: failed sign-ons,
// responses in error, investment statements.
const QString kSansReleve =
    QStringLiteral("Sélectionner le compte du fichier dont il faut importer les opérations");
// Expected from the very first step of importe, for the corpus files whose extension is .qfx.
const QString kFormatInconnu = QStringLiteral("Format de fichier à importer non reconnu");
// Expected after the rows have been read, so rows that expect it also give a count, total and
// dates for the staging summary.
const QString kDeviseInconnue = QStringLiteral("Devise des opérations inconnue");
// Expected for QIF files with no bank-type header the reader accepts, or no QIF at all.
const QString kPasQif = QStringLiteral("Le fichier ne semble pas au format QIF");
// The QIF date and amount refusals name the line where reading stopped; the rows check that part
// through their detail.
const QString kDateQif =
    QStringLiteral("Une date contenue dans le fichier n'est pas conforme au format choisi");
const QString kMontantQif =
    QStringLiteral("Un montant contenu dans le fichier n'est pas conforme au format choisi");

// One expected outcome. Amounts of every QIF file of the corpus use a point for decimals and a comma
// for thousands, so the separators are not part of a row.
struct Attendu {
    // Relative to the corpus directory, resolved with cheminCorpus.
    const char* fichier;
    // Counted from 0, so 1 picks the second statement of a file that holds several; QIF rows leave
    // it at 0.
    int releve = 0; // OFX: the statement, by its position in the file
    // Passed as the date pattern of the file; OFX dates do not depend on it.
    const char* formatDate = "DD/MM/YY";
    // Rows set it to false for QIF files that lack the usual header.
    bool strict = true;
    const char* devise = "EUR"; // of the target account, and of rows the file gives no currency for
    // A row with no count and no refusal expects an import of zero operations, with a zero total
    // and null dates.
    int nombre = 0;
    double total = 0.0;
    // Default-built to a null QDate; for empty statements both the staging summary and the MIN and
    // MAX read back from the operations are then expected to give that null date.
    QDate premiere;
    QDate derniere;
    QString refus;  // the instruction of the refusal; empty when the file imports
    QString detail; // a part of the refusal's text
};

} // namespace

// Every statement of the shared corpus of real OFX and QIF files, read and imported into a fresh
// dossier: it either imports with its number of operations, total and dates, or is refused with its
// message and leaves the dossier exactly as it was.
class TestCorpusImport final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;

    TdmDossier& dossier() { return m_test->dossier(); }
    Database& db() { return m_test->db(); }

    // Every row of every table of the dossier, as text; the folded texts derived from the
    // operations (keyed without rowid) aside.
    QStringList contenu() {
        // First the names, then the rows: the name query runs to its end before any table is read.
        QStringList tables;
        {
            // Tables declared WITHOUT ROWID are left out because the row query below orders by
            // rowid, which they lack. Ordering by name keeps the list in the same order between
            // the two snapshots.
            Statement st =
                db().prepare("SELECT name FROM main.sqlite_master WHERE type = 'table' AND sql NOT LIKE "
                             "'%WITHOUT ROWID' ORDER BY name");
            // Both snapshots see the same set of names unless a table was created or dropped,
            // which would also make the lists differ.
            while (st.next())
                tables << st.getText(0);
        }
        QStringList lignes;
        for (const QString& table : tables) {
            // The name is quoted so that a table named like an SQL keyword still reads.
            Statement st =
                db().prepare(QStringLiteral("SELECT * FROM main.\"%1\" ORDER BY rowid").arg(table));
            while (st.next()) {
                // Each line starts with its table so that equal rows of two tables never stand in
                // for each other.
                QString ligne = table;
                for (int c = 0; c < st.columnCount(); ++c)
                    ligne += QLatin1Char('|') + (st.isNull(c) ? QStringLiteral("NULL") : st.getText(c));
                lignes << ligne;
            }
        }
        // Compared as an ordered list, so any inserted, deleted or changed row, or a row moved to
        // another rowid, makes two snapshots differ.
        return lignes;
    }

    // The wizard's road for one file: its kind by extension, statements listed (OFX), step 1
    // checked, rows read, matched, imported.
    Issue importe(ParametresImportFichier& p) {
        // Each early return hands back this issue as filled so far, so a refusal after the read
        // still carries the staging summary.
        Issue issue;
        // Copies the message's two parts into the issue and returns a copy of it, so each refusal
        // site is a single return.
        const auto refuse = [&issue](const ContenuMessage& message) {
            issue.instruction = message.instruction;
            issue.texte = message.texte;
            return issue;
        };
        // The extension alone chooses the reader: an unknown one is refused before the file is
        // opened, which is why the .qfx rows expect no summary.
        const std::optional<TypeFichierImport> type = TypeFichierParExtension(p.chemin);
        if (!type)
            return refuse(MessageFormatNonReconnu());
        // The type has to be set before step 1 and the read, which both take it from the
        // parameters.
        p.type = *type;
        // One ImportFichier carries all the steps, since the staging tables read below are taken
        // from this same object.
        ImportFichier import(dossier());
        // Only OFX lists its statements first; QIF goes straight to the check of step 1 with the
        // row's date format and strictness.
        if (p.type == TypeFichierImport::OFX) {
            // A parse error here refuses the file with the parser's line and error code in the
            // text, before any row is staged.
            const ResultatLecture releves = import.LitReleves(p.chemin);
            if (!releves.reussi())
                return refuse(releves.refus->message);
        }
        // Step 1 checks the chosen statement, account, currency and formats; the refusal is a
        // message of its own, not a read result.
        const Verdict<ChampImport> verdict = import.ControleParametres(p);
        if (!verdict.accepte())
            return refuse(*verdict.refus);
        // Fills the staging tables; QIF date and amount errors stop here and name their line.
        const ResultatLecture lu = import.LitLignes(p);
        if (!lu.reussi())
            return refuse(lu.refus->message);
        // The summary is taken before PrepareLignes so it reflects the rows as read: their count,
        // sum, earliest and latest dates and how many have no date.
        issue.lu = ResumeLignesImport(import.tables());
        import.PrepareLignes(p);
        // The import step that writes to the dossier; the rows that expect both a count and an
        // unknown currency are refused here, after the summary was taken.
        issue.import = import.Importe(p);
        // A refusal here must still leave the dossier exactly as before, which the test checks
        // against the snapshot.
        if (!issue.import.reussi())
            return refuse(issue.import.refus->message);
        return issue;
    }

    // Values are streamed in the same order as the columns declared in the _data slot, since QTest
    // matches them by position. The phrase names the row in the output.
    static void ligne(const char* phrase, const Attendu& a) {
        QTest::newRow(phrase) << QString::fromUtf8(a.fichier) << a.releve << QString::fromUtf8(a.formatDate)
                              << a.strict << QString::fromUtf8(a.devise) << a.nombre << a.total << a.premiere
                              << a.derniere << a.refus << a.detail;
    }

private Q_SLOTS:
    // A new dossier for each data row, so the account created by the row is the only one and
    // earlier rows leave no trace in its snapshot.
    void init() { m_test = std::make_unique<DossierTest>(); }
    // Releases the row's dossier before the next one is built.
    void cleanup() { m_test.reset(); }

    // Column names and types must match the QFETCH calls of the test slot exactly, or QTest fails
    // the row.
    void everyStatementImportsWholeOrIsRefusedWithoutTrace_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<int>("releve");
        QTest::addColumn<QString>("formatDate");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("devise");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<double>("total");
        QTest::addColumn<QDate>("premiere");
        QTest::addColumn<QDate>("derniere");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("detail");

        // --- OFX ---------------------------------------------------------------------------------
        ligne("closing tags of leaf elements at the wrong depth are passed over",
              {.fichier = "ofx/bad_amex_bogus_nested_closing_tags.ofx",
               .devise = "USD",
               .nombre = 3,
               .total = -190.75,
               .premiere = {2013, 11, 24},
               .derniere = {2013, 11, 26}});
        ligne("a posting date in month 20 stops the read at its line",
              {.fichier = "ofx/bad_dollar_sign_amount_invalid_date.ofx",
               .devise = "CAD",
               .refus = kFichierIllisible,
               .detail = QStringLiteral("OFXLib Error - Line #36: Error code 281")});
        // The parser's error text is matched up to the colon after the line number.
        ligne("an empty posting date stops the read at its line",
              {.fichier = "ofx/bad_missing_and_invalid_dtposted.ofx",
               .devise = "USD",
               .refus = kFichierIllisible,
               .detail = QStringLiteral("OFXLib Error - Line #42: Error code 281")});
        // The account is in EUR, the file in AUD: the read succeeds with its two rows, then the
        // import refuses.
        ligne("a statement in Australian dollars is read but the dossier knows no such currency",
              {.fichier = "ofx/bad_no_acctfrom_no_dtstart.ofx",
               .nombre = 2,
               .total = 487.50,
               .premiere = {2018, 12, 13},
               .derniere = {2018, 12, 14},
               .refus = kDeviseInconnue,
               .detail = QStringLiteral("'AUD'")});
        ligne("plain text has no OFX tag",
              {.fichier = "ofx/bad_not_ofx_plain_text.ofx",
               .refus = kFichierIllisible,
               .detail = QStringLiteral("OFXLib Error - Line #1: Error code 201")});
        ligne("a failed sign-on holds no statement to choose",
              {.fichier = "ofx/err_signon_failed_15500.ofx", .refus = kSansReleve});
        ligne("a statement response in error holds no statement to choose",
              {.fichier = "ofx/err_stmttrnrs_status_2000_no_stmtrs.ofx", .refus = kSansReleve});
        ligne("AXA amounts with decimal commas", {.fichier = "ofx/fr_axa_comma_decimals_blank_lines.ofx",
                                                  .nombre = 11,
                                                  .total = 3270.31,
                                                  .premiere = {2012, 4, 27},
                                                  .derniere = {2012, 5, 10}});
        ligne("Banque Populaire with a blank line after every line",
              {.fichier = "ofx/fr_banquepop_blank_line_between_every_line.ofx",
               .nombre = 15,
               .total = 715.69,
               .premiere = {2009, 1, 26},
               .derniere = {2009, 2, 13}});
        ligne("Caisse d'Epargne behind a byte-order mark", {.fichier = "ofx/fr_caisse_epargne_utf8_bom.ofx",
                                                            .nombre = 8,
                                                            .total = -209.87,
                                                            .premiere = {2010, 1, 13},
                                                            .derniere = {2010, 3, 10}});
        // This row and the next read the same file and differ only in the statement index.
        ligne("the bank statement of a CIC file holding two",
              {.fichier = "ofx/fr_cic_bank_plus_cc_in_one_file.ofx",
               .nombre = 9,
               .total = -2352.51,
               .premiere = {2006, 5, 17},
               .derniere = {2006, 6, 15}});
        ligne("the card statement of a CIC file holding two",
              {.fichier = "ofx/fr_cic_bank_plus_cc_in_one_file.ofx",
               .releve = 1,
               .nombre = 2,
               .total = -100.91,
               .premiere = {2006, 6, 22},
               .derniere = {2006, 7, 8}});
        ligne("the bank statement of a Credit Agricole file without header",
              {.fichier = "ofx/fr_credit_agricole_no_header_bank_plus_cc.ofx",
               .nombre = 12,
               .total = 8572.70,
               .premiere = {2006, 6, 30},
               .derniere = {2006, 8, 14}});
        ligne("the card statement of a Credit Agricole file without header",
              {.fichier = "ofx/fr_credit_agricole_no_header_bank_plus_cc.ofx",
               .releve = 1,
               .nombre = 2,
               .total = -583.70,
               .premiere = {2006, 8, 6},
               .derniere = {2006, 8, 11}});
        ligne("a user date of thirteen digits still starts with a calendar date",
              {.fichier = "ofx/fr_hsbc_malformed_dtuser.ofx",
               .nombre = 1,
               .total = -63.00,
               .premiere = {2006, 5, 17},
               .derniere = {2006, 5, 17}});
        ligne("La Poste with several transactions per line and names over two lines",
              {.fichier = "ofx/fr_laposte_multiline_values_utf8.ofx",
               .nombre = 16,
               .total = -5696.18,
               .premiere = {2011, 5, 2},
               .derniere = {2011, 5, 13}});
        ligne("a fuzzer's input ends in an unterminated tag",
              {.fichier = "ofx/fuzz_heap_overflow_nul_byte.ofx",
               .refus = kFichierIllisible,
               .detail = QStringLiteral("OFXLib Error - Line #3: Error code 211")});
        ligne("an investment statement in SGML holds no bank statement",
              {.fichier = "ofx/invest_sgml102_medium.ofx", .refus = kSansReleve});
        ligne("an investment statement in XML on one line holds no bank statement",
              {.fichier = "ofx/invest_xml203_401k_single_line.ofx", .refus = kSansReleve});
        ligne("a correction with a Latin-1 accent", {.fichier = "ofx/latin1_accented_correctaction.ofx",
                                                     .devise = "USD",
                                                     .nombre = 1,
                                                     .total = -58.73,
                                                     .premiere = {2014, 9, 20},
                                                     .derniere = {2014, 9, 20}});
        // No count and no refusal: the statement imports and creates zero operations.
        ligne("the empty first of two statements in one response imports nothing",
              {.fichier = "ofx/latin1_bb_two_stmtrs_in_one_trnrs_crlf.ofx"});
        ligne("the second of two statements in one response is in reals, unknown to the dossier",
              {.fichier = "ofx/latin1_bb_two_stmtrs_in_one_trnrs_crlf.ofx",
               .releve = 1,
               .nombre = 36,
               .total = -3648.66,
               .premiere = {2017, 3, 1},
               .derniere = {2017, 3, 27},
               .refus = kDeviseInconnue,
               .detail = QStringLiteral("'BRL'")});
        ligne("the first Canadian dollar statement of a Desjardins file",
              {.fichier = "ofx/latin1_desjardins_three_statements.ofx",
               .devise = "CAD",
               .nombre = 17,
               .total = -30.43,
               .premiere = {2008, 1, 14},
               .derniere = {2008, 2, 11}});
        // Same file as the row above, second statement: an empty import into a CAD account.
        ligne("the empty second statement of a Desjardins file",
              {.fichier = "ofx/latin1_desjardins_three_statements.ofx", .releve = 1, .devise = "CAD"});
        ligne("the US dollar statement of a Desjardins file",
              {.fichier = "ofx/latin1_desjardins_three_statements.ofx",
               .releve = 2,
               .devise = "USD",
               .nombre = 3,
               .total = 2364.52,
               .premiere = {2008, 1, 31},
               .derniere = {2008, 2, 1}});
        // The wizard takes files by their extension, .ofx or .qif: these .qfx files are refused before
        // being read.
        ligne("the Desjardins file behind an OFX 2 header, named .qfx",
              {.fichier = "ofx/ofx200_pi_header_no_xmldecl_sgml_body_utf8.qfx", .refus = kFormatInconnu});
        // Refused by the parser, so no statement is listed and no summary exists.
        ligne("a balance written with a currency symbol stops the read",
              {.fichier = "ofx/sgml100_utf8_charset_none_closing_tags_pagseguro.ofx",
               .refus = kFichierIllisible,
               .detail = QStringLiteral("OFXLib Error - Line #64: Error code 282")});
        ligne("a card statement named .qfx",
              {.fichier = "ofx/sgml102_bmo_cc_no_blank_after_header.qfx", .refus = kFormatInconnu});
        ligne(
            "a card statement with empty file ids, named .qfx",
            {.fichier = "ofx/sgml102_cc_cibc_visa_inverted_trntype_empty_uid.qfx", .refus = kFormatInconnu});
        ligne("a card statement in reals is read but the dossier knows no such currency",
              {.fichier = "ofx/sgml102_cc_nubank_brl_no_blank_after_header.ofx",
               .nombre = 6,
               .total = -1280.91,
               .premiere = {2024, 3, 22},
               .derniere = {2024, 3, 23},
               .refus = kDeviseInconnue,
               .detail = QStringLiteral("'BRL'")});
        ligne("a raw ampersand in a memo, in a statement in reals",
              {.fichier = "ofx/sgml102_cc_raw_ampersand_in_memo.ofx",
               .nombre = 16,
               .total = 393.82,
               .premiere = {2018, 9, 13},
               .derniere = {2018, 10, 5},
               .refus = kDeviseInconnue,
               .detail = QStringLiteral("'BRL'")});
        ligne("a tab-indented checking statement", {.fichier = "ofx/sgml102_checking_tab_indented.ofx",
                                                    .devise = "USD",
                                                    .nombre = 3,
                                                    .total = -59.50,
                                                    .premiere = {2011, 3, 31},
                                                    .derniere = {2011, 4, 7}});
        ligne("names with doubly escaped entities, named .qfx",
              {.fichier = "ofx/sgml102_double_escaped_entities.qfx", .refus = kFormatInconnu});
        ligne("an empty balance amount stops the read",
              {.fichier = "ofx/sgml102_leading_blank_lines_empty_tags.ofx",
               .refus = kFichierIllisible,
               .detail = QStringLiteral("OFXLib Error - Line #23: Error code 282")});
        ligne("several aggregates per line with time zones",
              {.fichier = "ofx/sgml102_qfx_cibc_bank_inline_tz.ofx",
               .devise = "CAD",
               .nombre = 3,
               .total = -345.27,
               .premiere = {2009, 4, 1},
               .derniere = {2009, 4, 3}});
        ligne("the first of two card statements", {.fichier = "ofx/sgml102_two_cc_statements_eur.ofx",
                                                   .nombre = 2,
                                                   .total = -72.84,
                                                   .premiere = {2013, 6, 22},
                                                   .derniere = {2013, 8, 9}});
        ligne("the second of two card statements", {.fichier = "ofx/sgml102_two_cc_statements_eur.ofx",
                                                    .releve = 1,
                                                    .nombre = 3,
                                                    .total = -240.39,
                                                    .premiere = {2013, 7, 22},
                                                    .derniere = {2013, 7, 27}});
        ligne("a whole file on one line, named .qfx",
              {.fichier = "ofx/sgml102_wellsfargo_no_newlines_at_all.qfx", .refus = kFormatInconnu});
        // Each amount has sixteen decimals; the expected total is checked through Centimes, both
        // in the summary and in the balances.
        ligne("amounts with sixteen decimals are booked to the cent",
              {.fichier = "ofx/sgml103_type1_moneymrkt_long_decimals.ofx",
               .devise = "USD",
               .nombre = 3,
               .total = 2863.25,
               .premiere = {2017, 1, 17},
               .derniere = {2017, 3, 15}});
        ligne("comments after values", {.fichier = "ofx/sgml160_spec_example_inline_comments.ofx",
                                        .devise = "USD",
                                        .nombre = 2,
                                        .total = -500.00,
                                        .premiere = {1996, 10, 4},
                                        .derniere = {1996, 10, 20}});
        ligne("UTF-8 bytes under a windows-1252 header, in reals",
              {.fichier = "ofx/utf8_bytes_but_charset1252_bb.ofx",
               .nombre = 1,
               .total = 239.55,
               .premiere = {2015, 11, 3},
               .derniere = {2015, 11, 3},
               .refus = kDeviseInconnue,
               .detail = QStringLiteral("'BRL'")});
        ligne("XML with decimal commas", {.fichier = "ofx/xml200_comma_decimal_amounts.ofx",
                                          .devise = "USD",
                                          .nombre = 2,
                                          .total = -500.00,
                                          .premiere = {2005, 10, 4},
                                          .derniere = {2005, 10, 20}});
        ligne("XML with CDATA sections, in Australian dollars",
              {.fichier = "ofx/xml200_suncorp_cdata_crlf.ofx",
               .nombre = 1,
               .total = -16.85,
               .premiere = {2013, 12, 15},
               .derniere = {2013, 12, 15},
               .refus = kDeviseInconnue,
               .detail = QStringLiteral("'AUD'")});
        ligne("an XML header over unclosed elements, in Australian dollars",
              {.fichier = "ofx/xml203_header_but_unclosed_tags_cc_anz.ofx",
               .nombre = 1,
               .total = -5.50,
               .premiere = {2017, 5, 8},
               .derniere = {2017, 5, 8},
               .refus = kDeviseInconnue,
               .detail = QStringLiteral("'AUD'")});
        // This row and the next take the two statements of one file in turn.
        ligne("the bank statement of the XML example", {.fichier = "ofx/xml211_spec_bank_statement_crlf.ofx",
                                                        .devise = "USD",
                                                        .nombre = 1,
                                                        .total = -80.00,
                                                        .premiere = {2005, 8, 24},
                                                        .derniere = {2005, 8, 24}});
        ligne("the card statement of the XML example", {.fichier = "ofx/xml211_spec_bank_statement_crlf.ofx",
                                                        .releve = 1,
                                                        .devise = "USD",
                                                        .nombre = 2,
                                                        .total = 327.00,
                                                        .premiere = {2005, 8, 11},
                                                        .derniere = {2005, 8, 11}});
        // Statements with no transaction list import zero operations.
        ligne("the first of two statements without transaction list",
              {.fichier = "ofx/xml211_two_accounts_no_tranlist.ofx", .devise = "USD"});
        ligne("the second of two statements without transaction list",
              {.fichier = "ofx/xml211_two_accounts_no_tranlist.ofx", .releve = 1, .devise = "USD"});

        // --- QIF ---------------------------------------------------------------------------------
        ligne("a split amount written after an equals sign stops the read at its line",
              {.fichier = "qif/bank_splits_equals_amount_address_lines.qif",
               .formatDate = "MM/DD/YY",
               .refus = kMontantQif,
               .detail = QStringLiteral("à la ligne 13 ")});
        // A typed pattern: the date format comes from the row rather than the default.
        ligne("ISO dates read with a typed pattern after an account block",
              {.fichier = "qif/csv2ofx_ubs_ch_fr_iso_dates_utf8.qif",
               .formatDate = "YYYY-MM-DD",
               .devise = "CHF",
               .nombre = 3,
               .total = 30.00,
               .premiere = {2019, 2, 28},
               .derniere = {2019, 4, 27}});
        // Amounts that sum to zero, so every balance is expected at 0 cents.
        ligne("dates padded with blanks", {.fichier = "qif/date_space_padded_m_d_yy.qif",
                                           .formatDate = "MM/DD/YY",
                                           .devise = "USD",
                                           .nombre = 3,
                                           .total = 0.00,
                                           .premiere = {2010, 1, 1},
                                           .derniere = {2010, 12, 29}});
        ligne("BNP with a lower-case header and Latin-1 text",
              {.fichier = "qif/fr_bnp_latin1_crlf_lowercase_type.qif",
               .nombre = 12,
               .total = -115.00,
               .premiere = {2008, 5, 6},
               .derniere = {2008, 6, 5}});
        // Same operations as the row above, read from a file without header once strict control is
        // off.
        ligne("BNP without header, read without strict control",
              {.fichier = "qif/fr_bnp_no_type_header_crlf.qif",
               .formatDate = "MM/DD/YY",
               .strict = false,
               .nombre = 12,
               .total = -115.00,
               .premiere = {2008, 5, 6},
               .derniere = {2008, 6, 5}});
        ligne("Caisse d'Epargne amounts with a plus sign",
              {.fichier = "qif/fr_caisse_epargne_plus_sign_crlf.qif",
               .nombre = 14,
               .total = 1902.04,
               .premiere = {2008, 8, 20},
               .derniere = {2008, 9, 5}});
        ligne("Credit Mutuel amounts with thousands commas in odd places",
              {.fichier = "qif/fr_credit_mutuel_odd_thousands_mmddyy.qif",
               .formatDate = "MM/DD/YY",
               .nombre = 19,
               .total = 1233337.54,
               .premiere = {2008, 1, 2},
               .derniere = {2008, 7, 15}});
        ligne("a year of a French Money 95 file with many split lines",
              {.fichier = "qif/fr_gnucash_money95_splits_thousands_accents.qif",
               .formatDate = "MM/DD/YY",
               .nombre = 143,
               .total = 8822.40,
               .premiere = {1995, 1, 1},
               .derniere = {1995, 12, 31}});
        ligne("LCL with day-first dates", {.fichier = "qif/fr_lcl_ddmmyy.qif",
                                           .nombre = 34,
                                           .total = 1160.36,
                                           .premiere = {2008, 5, 29},
                                           .derniere = {2008, 6, 27}});
        // Same expectations as the row above: only the date pattern of the file differs.
        ligne("LCL with month-first dates gives the same operations", {.fichier = "qif/fr_lcl_mmddyy.qif",
                                                                       .formatDate = "MM/DD/YY",
                                                                       .nombre = 34,
                                                                       .total = 1160.36,
                                                                       .premiere = {2008, 5, 29},
                                                                       .derniere = {2008, 6, 27}});
        ligne("Money export with apostrophe years and split lines",
              {.fichier = "qif/fr_ms_money_export_splits_dd_mm_apos_yyyy.qif",
               .formatDate = "DD/MM'YYYY",
               .nombre = 5,
               .total = 735.83,
               .premiere = {2008, 8, 4},
               .derniere = {2008, 8, 20}});
        ligne("Societe Generale with four-digit years", {.fichier = "qif/fr_sg2009_utf8_ddmmyyyy.qif",
                                                         .formatDate = "DD/MM/YYYY",
                                                         .nombre = 8,
                                                         .total = 642.50,
                                                         .premiere = {2009, 11, 4},
                                                         .derniere = {2009, 11, 13}});
        ligne("Societe Generale mixing two- and four-digit years",
              {.fichier = "qif/fr_sg_mixed_yy_yyyy_lowercase_header.qif",
               .nombre = 11,
               .total = 9707.07,
               .premiere = {2006, 4, 24},
               .derniere = {2006, 7, 24}});
        // Only the first bank account's records are read, so the count is two.
        ligne("a full export gives the records of its first bank account only",
              {.fichier = "qif/gnucash_canada_cats_accounts_autoswitch_yr2000_crlf.qif",
               .formatDate = "MM/DD/YY",
               .devise = "CAD",
               .nombre = 2,
               .total = -1000.00,
               .premiere = {2000, 8, 31},
               .derniere = {2000, 8, 31}});
        ligne("a checkbook export with one-digit months",
              {.fichier = "qif/gnucash_cbb_splits_single_digit_month.qif",
               .formatDate = "MM/DD/YY",
               .devise = "USD",
               .nombre = 9,
               .total = -507.59,
               .premiere = {1997, 6, 23},
               .derniere = {1997, 11, 24}});
        ligne("an investment account alone has no bank header",
              {.fichier = "qif/gnucash_invst_double_caret_terminators_crlf.qif",
               .formatDate = "MM/DD/YY",
               .refus = kPasQif});
        ligne("a Mac export with carriage returns only and an account list",
              {.fichier = "qif/mg_autoswitch_quicken_export_macroman_cr.qif",
               .devise = "USD",
               .nombre = 37,
               .total = -1842.74,
               .premiere = {2008, 12, 1},
               .derniere = {2008, 12, 22}});
        ligne("a second date line that is not a date stops the read at its line",
              {.fichier = "qif/mg_bad_extra_d_line_no_header.qif",
               .formatDate = "MM/DD/YYYY",
               .strict = false,
               .refus = kDateQif,
               .detail = QStringLiteral("à la ligne 3 ")});
        ligne("records without any bank header",
              {.fichier = "qif/mg_bad_missing_fields.qif", .formatDate = "MM/DD/YY", .refus = kPasQif});
        ligne("an amount followed by the cleared flag stops the read at its line",
              {.fichier = "qif/mg_bad_missing_line_separator.qif",
               .formatDate = "MM/DD/YY",
               .refus = kMontantQif,
               .detail = QStringLiteral("à la ligne 8 ")});
        // The default date pattern is kept, since the file is refused before any date is read.
        ligne("plain text is not QIF", {.fichier = "qif/mg_bad_plain_text_not_qif.qif", .refus = kPasQif});
        // Strict control is off so that both cash sections are read.
        ligne("two cash sections read without strict control",
              {.fichier = "qif/mg_cash_splits_blank_lines_crlf.qif",
               .formatDate = "MM/DD/YYYY",
               .strict = false,
               .devise = "USD",
               .nombre = 2,
               .total = -981.05,
               .premiere = {2008, 8, 28},
               .derniere = {2008, 8, 28}});
        ligne("a card section after an account block", {.fichier = "qif/mg_ccard_ddmmyy.qif",
                                                        .nombre = 1,
                                                        .total = 42.32,
                                                        .premiere = {2007, 1, 22},
                                                        .derniere = {2007, 1, 22}});
        ligne("a bank header directly followed by an account block, then the records",
              {.fichier = "qif/mg_class_cat_sections_blank_cleared.qif",
               .formatDate = "MM/DD/YYYY",
               .devise = "USD",
               .nombre = 3,
               .total = -723.31,
               .premiere = {2007, 3, 5},
               .derniere = {2007, 3, 6}});
        ligne("carriage returns only and a thousands comma",
              {.fichier = "qif/mg_cr_line_endings_ddmmyyyy_thousands.qif",
               .formatDate = "DD/MM/YYYY",
               .devise = "GBP",
               .nombre = 1,
               .total = 17036.59,
               .premiere = {2007, 2, 27},
               .derniere = {2007, 2, 27}});
        ligne("dates with dots", {.fichier = "qif/mg_date_ddmmyyyy_dots.qif",
                                  .formatDate = "DD/MM/YYYY",
                                  .nombre = 1,
                                  .total = 42.32,
                                  .premiere = {2007, 1, 22},
                                  .derniere = {2007, 1, 22}});
        ligne("dates without separators", {.fichier = "qif/mg_date_yyyymmdd_no_sep.qif",
                                           .formatDate = "YYYYMMDD",
                                           .nombre = 1,
                                           .total = 42.32,
                                           .premiere = {2007, 1, 22},
                                           .derniere = {2007, 1, 22}});
        ligne("an export of three accounts gives the records of the first one only",
              {.fichier = "qif/mg_transfer_splits_cr.qif",
               .formatDate = "MM/DD/YY",
               .devise = "USD",
               .nombre = 1,
               .total = -10.00,
               .premiere = {2009, 8, 17},
               .derniere = {2009, 8, 17}});
        ligne("class and category lists before the bank records, investments after them",
              {.fichier = "qif/quiffen_classes_cats_splits_apostrophe_year.qif",
               .formatDate = "MM/DD'YYYY",
               .devise = "USD",
               .nombre = 6,
               .total = -35.50,
               .premiere = {2020, 1, 10},
               .derniere = {2020, 2, 14}});
        ligne("a blank-padded apostrophe year of 00",
              {.fichier = "qif/quiffen_split_u_field_space_padded_date.qif",
               .formatDate = "MM/DD'YY",
               .devise = "USD",
               .nombre = 1,
               .total = -10.00,
               .premiere = {2000, 1, 1},
               .derniere = {2000, 1, 1}});
    }

    // Each row builds an account, imports into it and then compares either the untouched snapshot
    // or the imported figures.
    void everyStatementImportsWholeOrIsRefusedWithoutTrace() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(int, releve);
        QFETCH(QString, formatDate);
        QFETCH(bool, strict);
        QFETCH(QString, devise);
        QFETCH(int, nombre);
        QFETCH(double, total);
        QFETCH(QDate, premiere);
        QFETCH(QDate, derniere);
        QFETCH(QString, refus);
        QFETCH(QString, detail);

        // The account takes the row's currency, which the import compares with the currency of the
        // file.
        Compte compte;
        compte.libelleCompte = QStringLiteral("Relevé");
        compte.codeDevise = devise;
        // Registering must be accepted; the account's code read below is taken from compte after
        // this call.
        QVERIFY(dossier().dmComptes().EnregistreCompte(compte).accepte());
        ParametresImportFichier p;
        // The corpus path comes from the file name of the row.
        p.chemin = cheminCorpus(fichier);
        p.indexReleve = releve;
        p.codeCompte = compte.codeCompte;
        // Also the currency given to rows for which the file names none.
        p.codeDevise = devise;
        p.formatDate = formatDate;
        p.separateurDecimal = u'.';
        p.separateurMilliers = u',';
        // False only for the QIF rows that lack the usual header.
        p.controleStrict = strict;
        p.importerTiers = true;
        // The snapshot is taken after the account exists, so even that account's row must be
        // unchanged after a refusal.
        const QStringList avant = contenu();

        const Issue issue = importe(p);

        // Exact match: an empty expected instruction means the file must import, so any refusal
        // fails here.
        QCOMPARE(issue.instruction, refus);
        // On failure the whole refusal text is printed, to show the part that did not match.
        QVERIFY2(issue.texte.contains(detail), qPrintable(issue.texte));
        // No step may leave a transaction open, whether it refused or imported.
        QVERIFY(!db().inTransaction());
        // Whenever the read got that far, its summary is checked, including for files refused by
        // the import step.
        if (issue.lu) {
            QCOMPARE(issue.lu->nombreOperations, nombre);
            QCOMPARE(Centimes(issue.lu->total), Centimes(total));
            QCOMPARE(issue.lu->premiereDate, premiere);
            QCOMPARE(issue.lu->derniereDate, derniere);
            // Every staged row must carry a date.
            QCOMPARE(issue.lu->nombreSansDate, 0);
        }
        // A refused file must leave every row of every table as it was, then the row ends since
        // there are no operations to check.
        if (!refus.isEmpty()) {
            QCOMPARE(contenu(), avant);
            return;
        }

        // In a fresh dossier every row read is expected to become one new operation, nothing
        // merged or skipped.
        QCOMPARE(issue.import.nombreCreees, nombre);
        // The account registered above must still be found.
        const Compte apres = *dossier().dmComptes().RechercheCompte(compte.codeCompte);
        QCOMPARE(apres.nombreOperations, nombre);
        // The account starts with no operation, so each of its three balances is expected to equal
        // the sum read from the file, compared in cents.
        QCOMPARE(Centimes(apres.soldeEnCours), Centimes(total));
        QCOMPARE(Centimes(apres.soldePointe), Centimes(total));
        QCOMPARE(Centimes(apres.soldeAVenir), Centimes(total));
        // The dates stored on the operations are read back separately, to confirm that the
        // summary's dates survived the import.
        Statement dates = db().prepare(
            "SELECT MIN(DateOperation), MAX(DateOperation) FROM Operations WHERE CodeCompte = :CodeCompte");
        dates.bind(":CodeCompte", compte.codeCompte);
        QVERIFY(dates.next());
        QCOMPARE(dates.getDate(0), premiere);
        QCOMPARE(dates.getDate(1), derniere);
    }
};

// Runs the tests with a core application only, since no widget is used.
QTEST_GUILESS_MAIN(TestCorpusImport)
#include "tst_CorpusImport.moc"
