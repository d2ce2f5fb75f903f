/*
 * Tests TOFXReader, the bank and card statement reader, by feeding it bytes, files and devices and
 * checking the accounts and transactions it builds. The helpers releve and operation build a small
 * SGML statement whose line layout is fixed, so the error lines the tests expect can be worked out
 * by counting. Errors are gathered through setOnRaiseError as "code@line" strings, and each
 * statement is flattened by resume into one comparable line. With a handler the reader is expected
 * to report each error and read on; without one, Read throws OFXError at the first error.
 * initTestCase switches the locales first, so every later amount check also shows that parsing
 * ignores the locale.
 */
#include "TestSupport.h"
#include "exchange/OFXMain.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

// Converts each C string as UTF-8 and keeps the given order; an empty brace list gives an empty
// list, which compares equal to QStringList() in the expected columns.
QStringList liste(std::initializer_list<const char*> textes) {
    QStringList l;
    for (const char* t : textes)
        l << QString::fromUtf8(t);
    return l;
}

// Errors as "code@line", in the order they were raised.
QStringList litAvecGestionnaire(TOFXReader& lecteur, const QByteArray& octets) {
    // The list is filled by the handler while Read runs, so it holds every error raised during
    // this one read, in order.
    QStringList erreurs;
    // Setting a handler changes how Read reacts to errors: the tests below expect it to report
    // each error and go on, while a reader with no handler throws OFXError instead.
    lecteur.setOnRaiseError([&erreurs](TOFXReader&, int code, int ligne) {
        erreurs << QStringLiteral("%1@%2").arg(code).arg(ligne);
    });
    lecteur.Read(octets);
    return erreurs;
}

// The file form of the helper above: setFileName must come before the Read() call that takes no
// argument, which reads from that path.
QStringList litFichierAvecGestionnaire(TOFXReader& lecteur, const QString& chemin) {
    QStringList erreurs;
    lecteur.setOnRaiseError([&erreurs](TOFXReader&, int code, int ligne) {
        erreurs << QStringLiteral("%1@%2").arg(code).arg(ligne);
    });
    lecteur.setFileName(chemin);
    lecteur.Read();
    return erreurs;
}

// One statement as "BankId|BranchId|AcctId|AcctType|CurDef|count|sum of amounts".
QString resume(const TOFXAccount& compte) {
    // Amounts are summed as doubles and printed with two decimals, so rounding below a cent never
    // shows; a statement with no transactions gives count 0 and "0.00".
    double total = 0.0;
    for (int i = 0; i < compte.TransactionCount(); ++i)
        total += compte.Transactions(i)->TrnAmt;
    // Card statements leave BranchId, AcctId and AcctType empty, so they look like
    // "4976050012344321||||EUR|2|-100.91", with the card number in BankId.
    return QStringList{compte.BankId,
                       compte.BranchId,
                       compte.AcctId,
                       compte.AcctType,
                       compte.CurDef,
                       QString::number(compte.TransactionCount()),
                       QString::number(total, 'f', 2)}
        .join(QLatin1Char('|'));
}

// Lists statements in the order the reader holds them, one summary each; a read that finds no
// statement gives an empty list.
QStringList resumes(const TOFXReader& lecteur) {
    QStringList liste;
    // Indexes run from 0 to AccountCount() - 1, the range in which Accounts gives a non-null
    // pointer.
    for (int i = 0; i < lecteur.AccountCount(); ++i)
        liste << resume(*lecteur.Accounts(i));
    return liste;
}

// A bank statement in SGML form around the given transaction list content.
QByteArray releve(const QByteArray& operations, const QByteArray& devise = "EUR") {
    // The currency is spliced in after CURDEF, and the account block is always the same, which
    // makes each summary start with "30004|00123|0001234567|CHECKING|EUR".
    return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS>\n<STMTRS>\n<CURDEF>" + devise +
           "\n<BANKACCTFROM><BANKID>30004<BRANCHID>00123<ACCTID>0001234567<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
           "<BANKTRANLIST><DTSTART>20240101\n" +
           operations + "\n</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

QByteArray operation(const QByteArray& champs) {
    return "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-10.00<FITID>F1\n" + champs + "\n</STMTTRN>";
}

// Returns the first transaction of the first statement, or a shared default-constructed
// transaction when either is missing, so a test whose read produced nothing fails on a field
// comparison rather than by dereferencing null.
const TOFXTransaction& premiereOperation(const TOFXReader& lecteur) {
    static const TOFXTransaction vide;
    // Accounts and Transactions both give null out of range, as indexedAccessGivesNullOutOfRange
    // checks, which is what lets this chain of checks stand in for counting first.
    const TOFXAccount* compte = lecteur.Accounts(0);
    const TOFXTransaction* operation = compte ? compte->Transactions(0) : nullptr;
    return operation ? *operation : vide;
}

} // namespace

// The OFX statement reader: the real statement files of the corpus, each error code with its two
// message forms, the edge cases of the format, and hostile input.
class TestOFXMain final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every test of the class, so every amount read below is read under a
    // comma-decimal locale.
    void initTestCase() {
        // Amounts must not depend on the user's locale: run with a comma as decimal separator.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Sets the C library's numeric locale as well as Qt's default; if that locale is not
        // installed, setlocale returns null and the C locale stays.
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }

    // Each row names a file under ofx/ in the corpus, the errors expected in the order they are
    // raised, and one summary per statement in file order; an empty summary list means no bank or
    // card statement is kept.
    void readsTheStatementsOfCorpusFiles_data() {
        // The file name is joined to "ofx/" in the test body, so rows hold bare names.
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QStringList>("erreurs");
        QTest::addColumn<QStringList>("comptes");

        QTest::newRow("bank file with inline aggregates and time zones")
            << u"sgml102_qfx_cibc_bank_inline_tz.ofx"_s << QStringList()
            << liste({"160000100|00|12300 000012345678|CHECKING|CAD|3|-345.27"});
        QTest::newRow("French bank with comma decimals and blank lines gives its 11 operations")
            << u"fr_axa_comma_decimals_blank_lines.ofx"_s << QStringList()
            << liste({"12548|02998|26840201500|CHECKING|EUR|11|3270.31"});
        QTest::newRow("blank line between every line")
            << u"fr_banquepop_blank_line_between_every_line.ofx"_s << QStringList()
            << liste({"10807|00010|123123123|CHECKING|EUR|15|715.69"});
        QTest::newRow("UTF-8 byte order mark before the header")
            << u"fr_caisse_epargne_utf8_bom.ofx"_s << QStringList()
            << liste({"17515|1111|123123|CHECKING|EUR|8|-209.87"});
        QTest::newRow("bank and card statements in one file")
            << u"fr_cic_bank_plus_cc_in_one_file.ofx"_s << QStringList()
            << liste(
                   {"30066|10674|00010114701|CHECKING|EUR|9|-2352.51", "4976050012344321||||EUR|2|-100.91"});
        QTest::newRow("no header at all, bank and card")
            << u"fr_credit_agricole_no_header_bank_plus_cc.ofx"_s << QStringList()
            << liste(
                   {"13006|00040|123123123123|CHECKING|EUR|12|8572.70", "5341113026111111||||EUR|2|-583.70"});
        QTest::newRow("13-digit user date still starts with a calendar date")
            << u"fr_hsbc_malformed_dtuser.ofx"_s << QStringList()
            << liste({"30056|000148|00010114701|CHECKING|EUR|1|-63.00"});
        QTest::newRow("several transactions per line and names wrapped on the next line")
            << u"fr_laposte_multiline_values_utf8.ofx"_s << QStringList()
            << liste({"20041|01012|9999999X000|CHECKING|EUR|16|-5696.18"});
        QTest::newRow("Latin-1 name and correction fields")
            << u"latin1_accented_correctaction.ofx"_s << QStringList()
            << liste({"5472369148||1452687~7|CHECKING|USD|1|-58.73"});
        // The first statement holds no transaction, so its summary ends in "0|0.00"; it is still
        // listed, before the statement that has 36.
        QTest::newRow("two statements in one transaction response, the first empty")
            << u"latin1_bb_two_stmtrs_in_one_trnrs_crlf.ofx"_s << QStringList()
            << liste({"001||455000-5|CHECKING|BRL|0|0.00", "001||655000-2|CHECKING|BRL|36|-3648.66"});
        QTest::newRow("three statements in two currencies")
            << u"latin1_desjardins_three_statements.ofx"_s << QStringList()
            << liste({"700000100|0389347|815-30219-12345-EOP|CHECKING|CAD|17|-30.43",
                      "700000100|0389347|815-30219-54321-ES1|SAVINGS|CAD|0|0.00",
                      "1234|5678|815-30219-11111-EOP|CHECKING|USD|3|2364.52"});
        QTest::newRow("processing-instruction header over three lines and an SGML body")
            << u"ofx200_pi_header_no_xmldecl_sgml_body_utf8.qfx"_s << QStringList()
            << liste({"700000100|0389347|815-30219-12345-EOP|CHECKING|CAD|17|-30.43",
                      "700000100|0389347|815-30219-54321-ES1|SAVINGS|CAD|0|0.00",
                      "1234|5678|815-30219-11111-EOP|CHECKING|USD|3|2364.52"});
        QTest::newRow("card statement right after the header")
            << u"sgml102_bmo_cc_no_blank_after_header.qfx"_s << QStringList()
            << liste({"2380370270281083||||CAD|1|2042.24"});
        QTest::newRow("card statement whose debits are positive")
            << u"sgml102_cc_cibc_visa_inverted_trntype_empty_uid.qfx"_s << QStringList()
            << liste({"9999999999999999||||CAD|15|-189.44"});
        QTest::newRow("card statement in reals")
            << u"sgml102_cc_nubank_brl_no_blank_after_header.ofx"_s << QStringList()
            << liste({"11111111-UUID-UUID-UUID-111111111111||||BRL|6|-1280.91"});
        QTest::newRow("raw ampersand and amounts without two decimals")
            << u"sgml102_cc_raw_ampersand_in_memo.ofx"_s << QStringList()
            << liste({"99999999-9999-9999-9999-999999999999||||BRL|16|393.82"});
        QTest::newRow("tab-indented checking account")
            << u"sgml102_checking_tab_indented.ofx"_s << QStringList()
            << liste({"5472369148||1452687~7|CHECKING|USD|3|-59.50"});
        QTest::newRow("double-escaped references")
            << u"sgml102_double_escaped_entities.qfx"_s << QStringList()
            << liste({"000000000||00000 00-00000|CHECKING|CAD|2|-2.00"});
        QTest::newRow("two card statements")
            << u"sgml102_two_cc_statements_eur.ofx"_s << QStringList()
            << liste({"4XXXXXXXXXXXXXX5||||EUR|2|-72.84", "4XXXXXXXXXXXXXX9||||EUR|3|-240.39"});
        QTest::newRow("whole file on one line")
            << u"sgml102_wellsfargo_no_newlines_at_all.qfx"_s << QStringList()
            << liste({"123456789||9876543210|CHECKING|USD|1|-12.34"});
        QTest::newRow("amounts with sixteen decimals")
            << u"sgml103_type1_moneymrkt_long_decimals.ofx"_s << QStringList()
            << liste({"598813374||35342483513|MONEYMRKT|USD|3|2863.25"});
        QTest::newRow("comments after the values")
            << u"sgml160_spec_example_inline_comments.ofx"_s << QStringList()
            << liste({"121099999||999988|CHECKING|USD|2|-500.00"});
        QTest::newRow("UTF-8 bytes under a windows-1252 header")
            << u"utf8_bytes_but_charset1252_bb.ofx"_s << QStringList()
            << liste({"001||455000-5|CHECKING|BRL|1|239.55"});
        QTest::newRow("XML with comma decimals") << u"xml200_comma_decimal_amounts.ofx"_s << QStringList()
                                                 << liste({"121099999||999988|CHECKING|USD|2|-500.00"});
        QTest::newRow("XML with CDATA sections") << u"xml200_suncorp_cdata_crlf.ofx"_s << QStringList()
                                                 << liste({"SUNCORP||123456789|CHECKING|AUD|1|-16.85"});
        QTest::newRow("XML header over an SGML body")
            << u"xml203_header_but_unclosed_tags_cc_anz.ofx"_s << QStringList()
            << liste({"1234123412341234||||AUD|1|-5.50"});
        QTest::newRow("XML bank and card statements")
            << u"xml211_spec_bank_statement_crlf.ofx"_s << QStringList()
            << liste({"000000123||123456|CHECKING|USD|1|-80.00", "123412341234||||USD|2|327.00"});
        QTest::newRow("two accounts without transaction list")
            << u"xml211_two_accounts_no_tranlist.ofx"_s << QStringList()
            << liste({"123|00|9100|CHECKING|USD|0|0.00", "123|00|9200|SAVINGS|USD|0|0.00"});
        QTest::newRow("closing tags of leaf elements nested wrongly")
            << u"bad_amex_bogus_nested_closing_tags.ofx"_s << QStringList()
            << liste({"379700001111222||||USD|3|-190.75"});
        QTest::newRow("statement without account block nor balances")
            << u"bad_no_acctfrom_no_dtstart.ofx"_s << QStringList() << liste({"||||AUD|2|487.50"});
        // Investment statements yield no account at all, not an empty one, and raise no error.
        QTest::newRow("investment statements are not bank statements")
            << u"invest_sgml102_medium.ofx"_s << QStringList() << QStringList();
        QTest::newRow("XML investment statement on one line")
            << u"invest_xml203_401k_single_line.ofx"_s << QStringList() << QStringList();
        QTest::newRow("failed sign-on holds no statement")
            << u"err_signon_failed_15500.ofx"_s << QStringList() << QStringList();
        QTest::newRow("server error holds no statement")
            << u"err_stmttrnrs_status_2000_no_stmtrs.ofx"_s << QStringList() << QStringList();
        // Each bad value is reported on its own line and reading goes on; the transaction is still
        // counted, and with its amount rejected and left at 0 the sum is 0.00.
        QTest::newRow("dollar sign amount and a month 20")
            << u"bad_dollar_sign_amount_invalid_date.ofx"_s << liste({"281@36", "282@37"})
            << liste({"123845030||192639749|CHECKING|CAD|1|0.00"});
        QTest::newRow("empty and impossible posting dates")
            << u"bad_missing_and_invalid_dtposted.ofx"_s << liste({"281@42", "281@50"})
            << liste({"123845030||192639749|CHECKING|USD|3|320.00"});
        QTest::newRow("balance written as R$ 5.326,43 and a dd/MM/yyyy date")
            << u"sgml100_utf8_charset_none_closing_tags_pagseguro.ofx"_s << liste({"282@64", "281@65"})
            << liste({"290||12345678-1|CHECKING|BRL|3|119.00"});
        QTest::newRow("empty elements") << u"sgml102_leading_blank_lines_empty_tags.ofx"_s
                                        << liste({"282@23", "281@23"}) << liste({"NPBS||12345678|||1|12.34"});
        QTest::newRow("plain text") << u"bad_not_ofx_plain_text.ofx"_s << liste({"201@1"}) << QStringList();
        QTest::newRow("fuzzer input with a NUL byte and cut tags")
            << u"fuzz_heap_overflow_nul_byte.ofx"_s << liste({"211@3", "201@3"}) << QStringList();
    }

    // Errors are compared before statements: with the handler set, statements after a bad value
    // are still read, so both lists must match at once.
    void readsTheStatementsOfCorpusFiles() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(QStringList, erreurs);
        QFETCH(QStringList, comptes);
        TOFXReader lecteur;
        // The helper installs the handler, so this read never throws, even for the rows that
        // expect errors.
        QCOMPARE(litFichierAvecGestionnaire(lecteur, cheminCorpus(QStringLiteral("ofx/") + fichier)),
                 erreurs);
        QCOMPARE(resumes(lecteur), comptes);
    }

    // The row picks one transaction by statement index and position, then gives its expected date,
    // amount, name, memo and currency.
    void readsTheFieldsOfCorpusTransactions_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<int>("compte");
        QTest::addColumn<int>("rang");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("devise");

        // The first row reads a posting date written with a time and a zone and keeps only the
        // calendar date, 2009-04-01.
        QTest::newRow("payee with an apostrophe, posted at a time with a zone")
            << u"sgml102_qfx_cibc_bank_inline_tz.ofx"_s << 0 << 0 << QDate(2009, 4, 1) << -6.60
            << u"MCDONALD'S #112"_s << u"POS MERCHANDISE;MCDONALD'S #112"_s << u"CAD"_s;
        // The two files hold the same three statements in two text encodings; reading them with
        // the same accents shows that each one is decoded by its own charset.
        QTest::newRow("Latin-1 accents of the USD statement")
            << u"latin1_desjardins_three_statements.ofx"_s << 2 << 0 << QDate(2008, 1, 31) << 0.02
            << QStringLiteral("Intérêt sur EOP/") << u"INT"_s << u"USD"_s;
        QTest::newRow("UTF-8 accents of the same statement")
            << u"ofx200_pi_header_no_xmldecl_sgml_body_utf8.qfx"_s << 2 << 1 << QDate(2008, 2, 1) << 5029.50
            << QStringLiteral("Dépôt au comptoir/") << u"DSL"_s << u"USD"_s;
        QTest::newRow("card operation of a mixed file")
            << u"fr_cic_bank_plus_cc_in_one_file.ofx"_s << 1 << 1 << QDate(2006, 7, 8) << -49.63
            << u"EVEIL - JEUX ANTONY"_s << u""_s << u"EUR"_s;
        QTest::newRow("comma decimal")
            << u"fr_axa_comma_decimals_blank_lines.ofx"_s << 0 << 1 << QDate(2012, 4, 30) << -1196.79
            << u"ACHATS CARTE"_s << u""_s << u"EUR"_s;
        // The amount is written with an explicit plus sign in the file and is read as a positive
        // number, 6828.50.
        QTest::newRow("explicit plus sign")
            << u"fr_credit_agricole_no_header_bank_plus_cc.ofx"_s << 0 << 2 << QDate(2006, 8, 9) << 6828.50
            << u"Remise 6125145"_s << u"."_s << u"EUR"_s;
        // The wrapped part of the name ends up joined to its first line, with a single space
        // between them.
        QTest::newRow("name wrapped on the next line is joined")
            << u"fr_laposte_multiline_values_utf8.ofx"_s << 0 << 5 << QDate(2011, 5, 6) << 125.78
            << u"VIREMENT DE C.A.F DU VAL DE MARN"_s << u""_s << u"EUR"_s;
        QTest::newRow("windows-1252 byte")
            << u"latin1_accented_correctaction.ofx"_s << 0 << 0 << QDate(2014, 9, 20) << -58.73
            << QStringLiteral("Virement Interac à: Jean") << u""_s << u"USD"_s;
        QTest::newRow("UTF-8 under a windows-1252 header")
            << u"utf8_bytes_but_charset1252_bb.ofx"_s << 0 << 0 << QDate(2015, 11, 3) << 239.55 << u""_s
            << QStringLiteral("DOC CRÉDITO EM CONTA") << u"BRL"_s;
        // The memo keeps the payee's name with the apostrophe that was escaped in the file turned
        // back into a plain character.
        QTest::newRow("UTF-8 degree sign and resolved apostrophe")
            << u"fr_caisse_epargne_utf8_bom.ofx"_s << 0 << 1 << QDate(2010, 3, 9) << 10.82
            << u"C.P.A.M. D'EVRY"_s << u"C.P.A.M. D'EVRY 100690007134"_s << u"EUR"_s;
        // The expected name keeps &lt; and &gt; as text: the file held references that were
        // escaped twice, and only one level is removed.
        QTest::newRow("references are resolved once only")
            << u"sgml102_double_escaped_entities.qfx"_s << 0 << 1 << QDate(2023, 3, 1) << -1.00
            << u"TPAY &lt;DEFTPYMT&gt;"_s
            << u"PREAUTHORIZED DEBIT;LUXMORE REALTY PPTY MGMT;Electronic Funds Transfer"_s << u"CAD"_s;
        QTest::newRow("raw ampersand is kept")
            << u"sgml102_cc_raw_ampersand_in_memo.ofx"_s << 0 << 0 << QDate(2018, 9, 13) << -33.3 << u""_s
            << u"Amazon.Com.Br Amazon & Cloud 3/3"_s << u"BRL"_s;
        QTest::newRow("CDATA trimmed at both ends, inner spaces kept")
            << u"xml200_suncorp_cdata_crlf.ofx"_s << 0 << 0 << QDate(2013, 12, 15) << -16.85
            << u"EFTPOS WDL HANDYWAY ALDI STORE"_s << u"EFTPOS WDL HANDYWAY ALDI STORE   GEELONG WEST VICAU"_s
            << u"AUD"_s;
        // This card file writes debits as positive numbers; the reader keeps each sign as written
        // rather than flipping it by TRNTYPE, so a payment stays at +80.00.
        QTest::newRow("card credit with a positive amount keeps its sign")
            << u"sgml102_cc_cibc_visa_inverted_trntype_empty_uid.qfx"_s << 0 << 0 << QDate(2001, 1, 2)
            << 80.00 << u"**PAYMENT THANK YOU - PAIEMENT"_s << u""_s << u"CAD"_s;
        // QTEST compares doubles with Qt's fuzzy comparison, so the sixteen-decimal amount need
        // not match to the last bit.
        QTest::newRow("sixteen decimals")
            << u"sgml103_type1_moneymrkt_long_decimals.ofx"_s << 0 << 0 << QDate(2017, 1, 17)
            << -995.4190396554627 << u"Dividend Earned"_s << u""_s << u"USD"_s;
        QTest::newRow("wrongly nested closing tags")
            << u"bad_amex_bogus_nested_closing_tags.ofx"_s << 0 << 0 << QDate(2013, 11, 24) << -143.94
            << u"PRUNE               NEW YORK"_s << u"7101466     RESTAURANT"_s << u"USD"_s;
        // The currency comes from a CURRENCY aggregate in the transaction; the statement's own
        // CURDEF element is empty in this file.
        QTest::newRow("currency of a currency aggregate")
            << u"sgml102_leading_blank_lines_empty_tags.ofx"_s << 0 << 0 << QDate(2018, 5, 7) << 12.34
            << u""_s << u"CBA:Transfer"_s << u"AUD"_s;
    }

    // The errors from this read are ignored: only the fields of the chosen transaction are
    // checked.
    void readsTheFieldsOfCorpusTransactions() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFETCH(int, compte);
        QFETCH(int, rang);
        TOFXReader lecteur;
        litFichierAvecGestionnaire(lecteur, cheminCorpus(QStringLiteral("ofx/") + fichier));
        // Checked before the next line dereferences the account, so a missing statement fails here
        // and does not crash.
        QVERIFY(lecteur.Accounts(compte));
        const TOFXTransaction* operation = lecteur.Accounts(compte)->Transactions(rang);
        QVERIFY(operation);
        // QTEST fetches the expected value by its column name from the current row and compares it
        // with the field.
        QTEST(operation->DatePosted, "date");
        QTEST(operation->TrnAmt, "montant");
        QTEST(operation->Name, "nom");
        QTEST(operation->Memo, "memo");
        QTEST(operation->Currency, "devise");
    }

    // The corpus file holds one corrected transaction: its FITID and the FITID it corrects are the
    // same, with the action REPLACE, and the statement's balances are read beside it.
    void readsTheCorrectionAndBalancesOfACorpusFile() {
        EXIGE_CORPUS();
        TOFXReader lecteur;
        litFichierAvecGestionnaire(lecteur,
                                   cheminCorpus(QStringLiteral("ofx/latin1_accented_correctaction.ofx")));
        const TOFXTransaction& correction = premiereOperation(lecteur);
        QCOMPARE(correction.TrnType, QStringLiteral("PAYMENT"));
        QCOMPARE(correction.FitId, QStringLiteral("201409206"));
        QCOMPARE(correction.CorrectFitId, QStringLiteral("201409206"));
        QCOMPARE(correction.CorrectAction, QStringLiteral("REPLACE"));
        // LedgerBalance comes from LEDGERBAL and AvailBalance and its date from AVAILBAL.
        QCOMPARE(lecteur.Accounts(0)->LedgerBalance, 100.99);
        QCOMPARE(lecteur.Accounts(0)->AvailBalance, 75.99);
        QCOMPARE(lecteur.Accounts(0)->AvailBalanceDate, QDate(2014, 9, 20));
    }

    // Covers the transaction fields that no corpus row checks, all written on the single added
    // line of operation.
    void readsTheOtherFieldsOfATransaction() {
        TOFXReader lecteur;
        const QByteArray octets =
            releve(operation("<DTUSER>20240104<DTAVAIL>20240106<SRVRTID>S9<CHECKNUM>0012<REFNUM>R7"
                             "<SIC>5411<PAYEEID>P3<NAME>Boulangerie<MEMO>Pain"));
        // No error is expected, so each of these tags is known to the reader and none of them is
        // reported as a bad value.
        QVERIFY(litAvecGestionnaire(lecteur, octets).isEmpty());
        const TOFXTransaction& t = premiereOperation(lecteur);
        QCOMPARE(t.DateUser, QDate(2024, 1, 4));
        QCOMPARE(t.DateAvail, QDate(2024, 1, 6));
        // CHECKNUM keeps its leading zeros, "0012": these fields are stored as text, not as
        // numbers.
        QCOMPARE(QStringList({t.SrvrTId, t.CheckNum, t.RefNum, t.Sic, t.PayeeId, t.Name, t.Memo}),
                 liste({"S9", "0012", "R7", "5411", "P3", "Boulangerie", "Pain"}));
    }

    // Each row gives the input, the errors a handler should see, and the message of the OFXError
    // thrown without a handler; the message has "Line #N: " only when the line is not 0.
    void reportsEachErrorWithItsCodeAndLine_data() {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QStringList>("erreurs");
        QTest::addColumn<QString>("message");

        // Empty input has no line, so the code stands alone in both forms.
        QTest::newRow("empty file") << QByteArray() << liste({"201@0"})
                                    << QStringLiteral("OFXLib Error - Error code 201");
        QTest::newRow("text without <OFX>") << QByteArray("OFXHEADER:100\nbonjour\n") << liste({"201@2"})
                                            << QStringLiteral("OFXLib Error - Line #2: Error code 201");
        QTest::newRow("a line opening a tag it never closes")
            << QByteArray("<OFX>\n<SIGNONMSGSRSV1\n</OFX>\n") << liste({"211@2"})
            << QStringLiteral("OFXLib Error - Line #2: Error code 211");
        QTest::newRow("the 31st of February") << releve(operation("<DTUSER>20240231")) << liste({"281@11"})
                                              << QStringLiteral("OFXLib Error - Line #11: Error code 281");
        QTest::newRow("a date that is not digits")
            << releve(operation("<DTUSER>2024-01-05")) << liste({"281@11"})
            << QStringLiteral("OFXLib Error - Line #11: Error code 281");
        QTest::newRow("a date shorter than eight digits")
            << releve(operation("<DTUSER>202401")) << liste({"281@11"})
            << QStringLiteral("OFXLib Error - Line #11: Error code 281");
        QTest::newRow("an empty date") << releve(operation("<DTUSER></DTUSER>")) << liste({"281@11"})
                                       << QStringLiteral("OFXLib Error - Line #11: Error code 281");
        QTest::newRow("an amount with a currency sign")
            << releve(operation("<TRNAMT>$120")) << liste({"282@11"})
            << QStringLiteral("OFXLib Error - Line #11: Error code 282");
        QTest::newRow("an amount with thousands separators")
            << releve(operation("<TRNAMT>-1.234,56")) << liste({"282@11"})
            << QStringLiteral("OFXLib Error - Line #11: Error code 282");
        QTest::newRow("an empty amount") << releve(operation("<TRNAMT>\n<FITID>F2")) << liste({"282@12"})
                                         << QStringLiteral("OFXLib Error - Line #12: Error code 282");
        // Input that ends inside an aggregate reports only the innermost one that is still open:
        // 293 for a transaction, 294 and 295 for the two balances, 296 for the list, 297 for
        // either account block, 298 and 299 for the two statement kinds and 999 for <OFX> itself.
        QTest::newRow("end of file inside a transaction")
            << QByteArray("<OFX><STMTRS><BANKTRANLIST>\n<STMTTRN>\n<TRNAMT>-5.00\n<NAME>Coupé")
            << liste({"293@4"}) << QStringLiteral("OFXLib Error - Line #4: Error code 293");
        QTest::newRow("end of file inside the available balance")
            << QByteArray("<OFX><STMTRS>\n<AVAILBAL><BALAMT>1.00\n") << liste({"294@2"})
            << QStringLiteral("OFXLib Error - Line #2: Error code 294");
        QTest::newRow("end of file inside the ledger balance")
            << QByteArray("<OFX><STMTRS>\n<LEDGERBAL><BALAMT>1.00\n\n\n") << liste({"295@4"})
            << QStringLiteral("OFXLib Error - Line #4: Error code 295");
        QTest::newRow("end of file inside the transaction list")
            << QByteArray("<OFX><STMTRS><BANKTRANLIST>\n<STMTTRN><TRNAMT>1</STMTTRN>") << liste({"296@2"})
            << QStringLiteral("OFXLib Error - Line #2: Error code 296");
        QTest::newRow("end of file inside a bank account block")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><BANKID>1") << liste({"297@1"})
            << QStringLiteral("OFXLib Error - Line #1: Error code 297");
        QTest::newRow("end of file inside a card account block")
            << QByteArray("<OFX><CCSTMTRS><CCACCTFROM>\n<ACCTID>4970\n") << liste({"297@2"})
            << QStringLiteral("OFXLib Error - Line #2: Error code 297");
        QTest::newRow("end of file inside a bank statement")
            << QByteArray("<OFX>\n<STMTRS>\n<CURDEF>EUR") << liste({"298@3"})
            << QStringLiteral("OFXLib Error - Line #3: Error code 298");
        QTest::newRow("end of file inside a card statement")
            << QByteArray("<OFX>\n<CCSTMTRS>\n<CURDEF>EUR\n") << liste({"299@3"})
            << QStringLiteral("OFXLib Error - Line #3: Error code 299");
        QTest::newRow("end of file before </OFX>")
            << QByteArray("<OFX>\n<SIGNONMSGSRSV1>\n") << liste({"999@2"})
            << QStringLiteral("OFXLib Error - Line #2: Error code 999");
    }

    // The same bytes are read by two fresh readers: one with a handler that gathers every error,
    // one without that must throw the first of them.
    void reportsEachErrorWithItsCodeAndLine() {
        QFETCH(QByteArray, octets);
        QFETCH(QStringList, erreurs);
        QFETCH(QString, message);

        TOFXReader avecGestionnaire;
        QCOMPARE(litAvecGestionnaire(avecGestionnaire, octets), erreurs);

        TOFXReader sansGestionnaire;
        try {
            // If Read returns instead of throwing, QFAIL ends the test; the catch checks that
            // message(), what() and the code and line all agree with the first error the handler
            // saw.
            sansGestionnaire.Read(octets);
            QFAIL("the read should have failed");
        } catch (const OFXError& erreur) {
            QCOMPARE(erreur.message(), message);
            QCOMPARE(QString::fromUtf8(erreur.what()), message);
            QCOMPARE(QStringLiteral("%1@%2").arg(erreur.code()).arg(erreur.line()), erreurs.first());
        }
    }

    // Amounts above 1e12 in magnitude are rejected with 282, while the bound itself and anything
    // below it are kept, written with either a point or a comma.
    void amountsBeyondTheBoundAreBadAmounts_data() {
        QTest::addColumn<QByteArray>("montant");
        QTest::addColumn<bool>("lu");
        // Each of these values converts to a double, yet all of them are expected to be rejected
        // as bad amounts.
        QTest::newRow("1e308, two of which make an infinite balance") << QByteArray("1e308") << false;
        QTest::newRow("1e30") << QByteArray("-1e30") << false;
        // The integer part is 2^53 + 1, above the range in which a double holds every integer
        // exactly, and it is expected to be rejected like the others.
        QTest::newRow("2^53 + 1 and a cent") << QByteArray("9007199254740993.01") << false;
        QTest::newRow("one cent beyond the bound") << QByteArray("-1000000000000.01") << false;
        QTest::newRow("a number beyond any double") << QByteArray("1e400") << false;
        QTest::newRow("the bound itself") << QByteArray("-1000000000000.00") << true;
        // The comma is the decimal separator here: 999999999999.99 is just under 1e12.
        QTest::newRow("one cent below the bound") << QByteArray("999999999999,99") << true;
    }

    void amountsBeyondTheBoundAreBadAmounts() {
        QFETCH(QByteArray, montant);
        QFETCH(bool, lu);
        TOFXReader lecteur;
        const QStringList erreurs = litAvecGestionnaire(lecteur, releve(operation("<TRNAMT>" + montant)));
        QCOMPARE(erreurs, lu ? QStringList() : liste({"282@11"}));
        const double attendu = lu ? montant.replace(',', '.').toDouble() : 0.0;
        QCOMPARE(premiereOperation(lecteur).TrnAmt, attendu);
    }

    // Two transactions with one bad value each: the first has a 31st of February, the second an
    // amount with a space as thousands separator.
    void aBadValueLeavesZeroAndReadingGoesOnWithAHandler() {
        TOFXReader lecteur;
        const QStringList erreurs =
            litAvecGestionnaire(lecteur, releve(operation("<DTUSER>20240231<NAME>Un") + "\n" +
                                                operation("<TRNAMT>1 000,00<NAME>Deux")));
        QCOMPARE(erreurs, liste({"281@11", "282@14"}));
        QCOMPARE(lecteur.Accounts(0)->TransactionCount(), 2);
        // A rejected date leaves an invalid QDate, a rejected amount leaves 0.0, and the fields
        // read after the bad value, such as NAME, are still stored.
        QVERIFY(!lecteur.Accounts(0)->Transactions(0)->DateUser.isValid());
        QCOMPARE(lecteur.Accounts(0)->Transactions(1)->TrnAmt, 0.0);
        QCOMPARE(lecteur.Accounts(0)->Transactions(1)->Name, QStringLiteral("Deux"));
    }

    // Without a handler, Read throws at "douze", yet the statements already started stay: the
    // first complete one and the second, cut off in its transaction.
    void withoutAHandlerTheStatementsReadSoFarStay() {
        const QByteArray octets =
            "<OFX><STMTRS><CURDEF>EUR<BANKACCTFROM><ACCTID>A1</BANKACCTFROM></STMTRS>\n"
            "<STMTRS><BANKTRANLIST><STMTTRN><TRNAMT>douze</STMTTRN></BANKTRANLIST></STMTRS></OFX>";
        TOFXReader lecteur;
        QVERIFY_THROWS_EXCEPTION(OFXError, lecteur.Read(octets));
        // Two, not one: the statement being read when the error is thrown is already counted.
        QCOMPARE(lecteur.AccountCount(), 2);
        QCOMPARE(lecteur.Accounts(0)->AcctId, QStringLiteral("A1"));
    }

    // Three paths that cannot be opened for reading: a missing file, an empty name and a
    // directory.
    void aFileThatCannotBeReadGivesCode100WithoutLine_data() {
        QTest::addColumn<QString>("chemin");
        QTest::newRow("missing file") << QStringLiteral("absent/releve.ofx");
        QTest::newRow("no file name") << QString();
        QTest::newRow("a folder") << QStringLiteral(".");
    }

    // A read that fails to open its file reports 100 with no line and empties the reader, so the
    // statement from an earlier read does not survive.
    void aFileThatCannotBeReadGivesCode100WithoutLine() {
        QFETCH(QString, chemin);
        TOFXReader lecteur;
        // Fills the reader with one statement first, so the next check can show that it is
        // cleared.
        QVERIFY(litAvecGestionnaire(lecteur, releve(operation("<NAME>x"))).isEmpty());
        QCOMPARE(lecteur.AccountCount(), 1);

        QCOMPARE(litFichierAvecGestionnaire(lecteur, chemin), liste({"100@0"}));
        QCOMPARE(lecteur.AccountCount(), 0);

        TOFXReader sansGestionnaire;
        sansGestionnaire.setFileName(chemin);
        try {
            sansGestionnaire.Read();
            QFAIL("the read should have failed");
        } catch (const OFXError& erreur) {
            // No line is known, so the message has no "Line #" part.
            QCOMPARE(erreur.message(), QStringLiteral("OFXLib Error - Error code 100"));
        }
    }

    // Read(QIODevice&) opens a closed device and closes it again, but leaves open a device it was
    // given open.
    void readsFromADeviceAndClosesOnlyWhatItOpened() {
        EXIGE_CORPUS();
        QFile fichier(cheminCorpus(QStringLiteral("ofx/sgml102_two_cc_statements_eur.ofx")));
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        QBuffer tampon;
        // The file's bytes are copied into a closed buffer, so the first read has to open it
        // itself.
        tampon.setData(fichier.readAll());

        TOFXReader lecteur;
        lecteur.Read(tampon);
        QCOMPARE(lecteur.AccountCount(), 2);
        QVERIFY(!tampon.isOpen());

        QVERIFY(tampon.open(QIODevice::ReadOnly));
        lecteur.Read(tampon);
        // Still two after a second read of the same bytes: the statements of the earlier read are
        // replaced, not added to.
        QCOMPARE(lecteur.AccountCount(), 2);
        QVERIFY(tampon.isOpen());
    }

    // The stray <ACCTID>X outside the account block does not set AcctId, which comes from
    // BANKACCTFROM alone; an empty STMTTRN element still counts as one transaction.
    void indexedAccessGivesNullOutOfRange() {
        TOFXReader lecteur;
        const QByteArray deux = "<OFX><STMTRS><ACCTID>X<BANKACCTFROM><ACCTID>1</BANKACCTFROM></STMTRS>"
                                "<STMTRS><BANKACCTFROM><ACCTID>2</BANKACCTFROM><BANKTRANLIST><STMTTRN>"
                                "</STMTTRN></BANKTRANLIST></STMTRS></OFX>";
        lecteur.Read(deux);
        QCOMPARE(lecteur.AccountCount(), 2);
        QCOMPARE(lecteur.Accounts(0)->AcctId, QStringLiteral("1"));
        QCOMPARE(lecteur.Accounts(1)->AcctId, QStringLiteral("2"));
        // An index equal to the count, or a negative one, gives null rather than reading outside
        // the list.
        QVERIFY(!lecteur.Accounts(2));
        QVERIFY(!lecteur.Accounts(-1));
        QCOMPARE(lecteur.Accounts(1)->TransactionCount(), 1);
        QVERIFY(lecteur.Accounts(1)->Transactions(0));
        QVERIFY(!lecteur.Accounts(1)->Transactions(1));
        QVERIFY(!lecteur.Accounts(1)->Transactions(-1));
    }

    // Each row gives input bytes, the transaction field to read and its expected text, as
    // formatted in the test body.
    void readsTheFieldsAsWritten_data() {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("attendu");

        // Tags match whatever their case, while the value "Café du Port" keeps its own case and
        // accent.
        QTest::newRow("tags in lower case match, values keep their case")
            << QByteArray("<ofx><stmtrs><curdef>EUR<banktranlist><stmttrn><name>Café du Port</stmttrn>"
                          "</banktranlist></stmtrs></ofx>")
            << u"Name"_s << QStringLiteral("Café du Port");
        QTest::newRow("amount with a point on the tag's line")
            << releve(operation("<TRNAMT>-1234.5")) << u"TrnAmt"_s << u"-1234.5"_s;
        QTest::newRow("amount with a comma on the next line")
            << releve(operation("<TRNAMT>\n-1234,5")) << u"TrnAmt"_s << u"-1234.5"_s;
        // "-,5" has no integer part and is read as -0.5.
        QTest::newRow("amount without integer part")
            << releve(operation("<TRNAMT>-,5")) << u"TrnAmt"_s << u"-0.5"_s;
        QTest::newRow("posting date followed by a time and a zone")
            << releve(operation("<DTPOSTED>20081225103000.000[-5:EST]")) << u"DatePosted"_s
            << u"2008-12-25"_s;
        // Whichever of <NAME> and <PAYEE> comes last sets Name.
        QTest::newRow("<PAYEE> after <NAME> wins")
            << releve(operation("<NAME>Premier<PAYEE>Second")) << u"Name"_s << u"Second"_s;
        QTest::newRow("<NAME> after <PAYEE> wins")
            << releve(operation("<PAYEE>Premier<NAME>Second")) << u"Name"_s << u"Second"_s;
        // Inside a PAYEE aggregate only its NAME sets Name, replacing the earlier one; ADDR1 and
        // CITY do not touch it.
        QTest::newRow("payee aggregate gives its name")
            << releve(operation("<NAME>Ancien<PAYEE><NAME>EDF<ADDR1>1 rue<CITY>Paris</PAYEE>")) << u"Name"_s
            << u"EDF"_s;
        QTest::newRow("a transaction without currency takes the statement's")
            << releve(operation("<NAME>x")) << u"Currency"_s << u"EUR"_s;
        QTest::newRow("a transaction's own currency")
            << releve(operation("<CURRENCY>USD")) << u"Currency"_s << u"USD"_s;
        QTest::newRow("currency aggregate gives its symbol")
            << releve(operation("<CURRENCY><CURRATE>1.1<CURSYM>CHF</CURRENCY>")) << u"Currency"_s << u"CHF"_s;
        // ORIGCURRENCY does not set Currency, which stays the statement's EUR.
        QTest::newRow("original currency is not the amount's currency")
            << releve(operation("<ORIGCURRENCY><CURRATE>1.1<CURSYM>CHF</ORIGCURRENCY>")) << u"Currency"_s
            << u"EUR"_s;
        // CURDEF comes after the transaction here, and the transaction is left with no currency at
        // all; it is not filled in later.
        QTest::newRow("a transaction before the statement's currency gets none")
            << QByteArray("<OFX><STMTRS><BANKTRANLIST><STMTTRN><TRNAMT>1</STMTTRN></BANKTRANLIST>"
                          "<CURDEF>EUR</STMTRS></OFX>")
            << u"Currency"_s << u""_s;
        // NAME has no value before the end of its line, and the <MEMO> on the next line is still
        // read as a tag, not as text for NAME.
        QTest::newRow("a field without value is empty and the next tag is read")
            << releve(operation("<NAME>\n<MEMO>Loyer")) << u"Memo"_s << u"Loyer"_s;
        QTest::newRow("an empty element is empty")
            << releve(operation("<NAME></NAME><MEMO>Loyer")) << u"Name"_s << u""_s;
        QTest::newRow("an XML empty element is empty")
            << releve(operation("<NAME/><MEMO>Loyer")) << u"Memo"_s << u"Loyer"_s;
        // The continuation lines are joined with a single space, their leading spaces dropped:
        // "PRELEVEMENT DE", "  MUTUELLE", "GENERALE" give "PRELEVEMENT DE MUTUELLE GENERALE".
        QTest::newRow("a value wrapped over lines is joined")
            << releve(operation("<NAME>PRELEVEMENT DE\n  MUTUELLE\nGENERALE")) << u"Name"_s
            << u"PRELEVEMENT DE MUTUELLE GENERALE"_s;
        // The named references amp, lt and gt and numeric references in decimal or hex are
        // replaced.
        QTest::newRow("references are resolved")
            << releve(operation("<NAME>A &amp; B &lt;C&gt; &#233;&#x20AC;")) << u"Name"_s
            << QStringLiteral("A & B <C> é€");
        // An unknown name, a reference to a surrogate code point and an empty numeric reference
        // are all kept as written.
        QTest::newRow("unknown or broken references stay")
            << releve(operation("<NAME>R&D &nbsp; &#xD800; &#;")) << u"Name"_s
            << u"R&D &nbsp; &#xD800; &#;"_s;
        // The CDATA content is not parsed for markup or references, but the spaces at its two ends
        // are trimmed.
        QTest::newRow("CDATA is taken verbatim")
            << releve(operation("<NAME><![CDATA[ <A> &amp; ]]></NAME>")) << u"Name"_s << u"<A> &amp;"_s;
        // Everything inside the comment, even a tag over two lines, is skipped, so MEMO is
        // "juste", never "faux".
        QTest::newRow("comments are skipped, even over lines")
            << releve(operation("<NAME>Loyer <!-- mai\n<MEMO>faux\n -->\n<MEMO>juste")) << u"Memo"_s
            << u"juste"_s;
        // The explicit length 9 is needed: built from a C string, the array would stop at the NUL
        // byte.
        QTest::newRow("a control character inside a value becomes a space")
            << releve(operation(QByteArray("<NAME>A\0B", 9))) << u"Name"_s << u"A B"_s;
        // The literal is split so that the hex escape ends at \x7F; joined, "C" would be read as
        // one more hex digit of the same escape. The rows below split theirs for the same reason.
        QTest::newRow("a tab and DEL become spaces") << releve(operation("<MEMO>A\tB\x7F"
                                                                         "C"))
                                                     << u"Memo"_s << u"A B C"_s;
        QTest::newRow("a windows-1252 byte that decodes to a C1 control becomes a space")
            << releve(operation("<NAME>Caf\xe9\x81"
                                "B"))
            << u"Name"_s << u"Café B"_s;
        QTest::newRow("a reference to DEL becomes a space")
            << releve(operation("<NAME>A&#127;B")) << u"Name"_s << u"A B"_s;
        QTest::newRow("a control character in CDATA becomes a space")
            << releve(operation("<NAME><![CDATA[A\x01"
                                "B]]></NAME>"))
            << u"Name"_s << u"A B"_s;
    }

    // Every row must read without error; the field is picked by name and turned into text, and an
    // unknown name leaves the text empty.
    void readsTheFieldsAsWritten() {
        QFETCH(QByteArray, octets);
        QFETCH(QString, champ);
        TOFXReader lecteur;
        QCOMPARE(litAvecGestionnaire(lecteur, octets), QStringList());
        const TOFXTransaction& t = premiereOperation(lecteur);
        QString lu;
        if (champ == QLatin1String("Name"))
            lu = t.Name;
        else if (champ == QLatin1String("Memo"))
            lu = t.Memo;
        else if (champ == QLatin1String("Currency"))
            lu = t.Currency;
        else if (champ == QLatin1String("TrnAmt"))
            lu = QString::number(t.TrnAmt);
        else if (champ == QLatin1String("DatePosted"))
            lu = t.DatePosted.toString(Qt::ISODate);
        QTEST(lu, "attendu");
    }

    // In a card statement the number from CCACCTFROM goes to BankId, and a bank account block
    // inside CCSTMTRS is ignored, so "faux" never appears.
    void aCardStatementPutsTheCardNumberInBankId() {
        TOFXReader lecteur;
        lecteur.Read("<OFX><CCSTMTRS><CURDEF>EUR<CCACCTFROM><ACCTID>4970123412341234</CCACCTFROM>"
                     "<BANKACCTFROM><BANKID>faux</BANKACCTFROM></CCSTMTRS></OFX>");
        QCOMPARE(resumes(lecteur), liste({"4970123412341234||||EUR|0|0.00"}));
    }

    // With </STMTTRN> missing, a new <STMTTRN> or </BANKTRANLIST> is expected to end the open
    // transaction: three transactions, not one with merged fields, and no error.
    void aMissingEndTagDoesNotMergeTransactions() {
        TOFXReader lecteur;
        const QStringList erreurs =
            litAvecGestionnaire(lecteur, "<OFX><STMTRS><CURDEF>EUR<BANKTRANLIST>\n"
                                         "<STMTTRN><TRNAMT>-1<NAME>Un\n"
                                         "<STMTTRN><TRNAMT>-2<NAME>Deux</STMTTRN>\n"
                                         "<STMTTRN><TRNAMT>-3<NAME>Trois\n"
                                         "</BANKTRANLIST><LEDGERBAL><BALAMT>7<DTASOF>20240110\n"
                                         "<AVAILBAL><BALAMT>8</STMTRS></OFX>");
        QVERIFY(erreurs.isEmpty());
        const TOFXAccount* compte = lecteur.Accounts(0);
        QVERIFY(compte);
        QCOMPARE(compte->TransactionCount(), 3);
        QCOMPARE(compte->Transactions(0)->Name, QStringLiteral("Un"));
        QCOMPARE(compte->Transactions(2)->TrnAmt, -3.0);
        // The balances are read though their aggregates are never closed; DTASOF of LEDGERBAL
        // gives LedgerBalanceDate.
        QCOMPARE(compte->LedgerBalance, 7.0);
        QCOMPARE(compte->LedgerBalanceDate, QDate(2024, 1, 10));
        QCOMPARE(compte->AvailBalance, 8.0);
    }

    // Each row gives the bytes and the expected decoded name; the hex escapes are split wherever a
    // letter that is a hex digit follows.
    void decodesTextFromItsBytes_data() {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("nom");

        QTest::newRow("windows-1252 letters and euro sign") << releve(operation("<NAME>Cr\xe9"
                                                                                "dit \x80 \x9c"
                                                                                "uvre"))
                                                            << QStringLiteral("Crédit € œuvre");
        // The header's DATA line is replaced with an ENCODING line to declare UTF-8.
        QTest::newRow("UTF-8 under an UTF-8 header") << releve(operation("<NAME>Cr\xc3\xa9"
                                                                         "dit \xe2\x82\xac"))
                                                            .replace("DATA:OFXSGML", "ENCODING:UTF-8")
                                                     << QStringLiteral("Crédit €");
        // The bytes are not valid UTF-8 under a UTF-8 header, and the name is still expected to be
        // "Crédit", read as windows-1252.
        QTest::newRow("windows-1252 under an UTF-8 header") << releve(operation("<NAME>Cr\xe9"
                                                                                "dit"))
                                                                   .replace("DATA:OFXSGML", "ENCODING:UTF-8")
                                                            << QStringLiteral("Crédit");
        // The last character is cut after its first byte; the expected name ends at "Dépôt",
        // keeping neither that byte nor the space before it.
        QTest::newRow("UTF-8 cut in the middle of its last character")
            << releve(operation("<NAME>D\xc3\xa9p\xc3\xb4t \xc3")) << QStringLiteral("Dépôt");
        // The lead byte is followed by a space rather than a continuation byte, and the expected
        // name reads it as the windows-1252 character.
        QTest::newRow("a lone lead byte is windows-1252")
            << releve(operation("<NAME>\xc3 la carte")) << QStringLiteral("Ã la carte");
        // No header at all, only a byte order mark before <OFX>, and the name is still read as
        // UTF-8.
        QTest::newRow("UTF-8 byte order mark right before <OFX>")
            << QByteArray("\xef\xbb\xbf<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>\xc3\xa9t\xc3\xa9"
                          "</STMTTRN></BANKTRANLIST></STMTRS></OFX>")
            << QStringLiteral("été");
    }

    // Each row must read without any error, so a fallback to another encoding is never reported as
    // a fault.
    void decodesTextFromItsBytes() {
        QFETCH(QByteArray, octets);
        TOFXReader lecteur;
        QCOMPARE(litAvecGestionnaire(lecteur, octets), QStringList());
        QTEST(premiereOperation(lecteur).Name, "nom");
    }

    void readsAnUtf16FileWithItsByteOrderMark() {
        // The text is built from the UTF-8 source literal, then encoded in each UTF-16 byte order
        // with a byte order mark in front.
        const QString texte = QString::fromUtf8(releve(operation("<NAME>Crédit")));
        for (const auto codage : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
            // WriteBom puts the byte order mark first, the only hint the reader gets of which byte
            // order the input uses.
            QStringEncoder encodeur(codage, QStringConverter::Flag::WriteBom);
            const QByteArray octets = encodeur(texte);
            TOFXReader lecteur;
            QCOMPARE(litAvecGestionnaire(lecteur, octets), QStringList());
            QCOMPARE(premiereOperation(lecteur).Name, QStringLiteral("Crédit"));
        }
    }

    // A cut statement never passes for a whole one: some error is raised, and nothing else is thrown.
    void everyTruncationOfAStatementIsReported_data() {
        // Four files in different forms: CRLF SGML, SGML on a single line, XML with CDATA, and
        // SGML with comments.
        QTest::addColumn<QString>("fichier");
        QTest::newRow("SGML with CRLF") << u"latin1_bb_two_stmtrs_in_one_trnrs_crlf.ofx"_s;
        QTest::newRow("SGML without newlines") << u"sgml102_wellsfargo_no_newlines_at_all.qfx"_s;
        QTest::newRow("XML with CDATA") << u"xml200_suncorp_cdata_crlf.ofx"_s;
        QTest::newRow("SGML with comments") << u"sgml160_spec_example_inline_comments.ofx"_s;
    }

    // Each prefix of the file, from empty to one byte short of the end of </OFX>, is read twice:
    // with a handler it must report at least one error, and without one it must throw OFXError.
    void everyTruncationOfAStatementIsReported() {
        EXIGE_CORPUS();
        QFETCH(QString, fichier);
        QFile f(cheminCorpus(QStringLiteral("ofx/") + fichier));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray entier = f.readAll();
        // The search is done on an upper-cased copy so a lower-case end tag is found too, and 6 is
        // the length of "</OFX>"; the loop therefore stops just before the full end tag.
        const qsizetype finOfx = entier.toUpper().lastIndexOf("</OFX>") + 6;
        for (qsizetype n = 0; n < finOfx; ++n) {
            TOFXReader lecteur;
            const QByteArray coupe = entier.left(n);
            // On failure the prefix length n is printed, so the cut that passed can be found
            // again.
            QVERIFY2(!litAvecGestionnaire(lecteur, coupe).isEmpty(), qPrintable(QString::number(n)));
            TOFXReader strict;
            QVERIFY_THROWS_EXCEPTION(OFXError, strict.Read(coupe));
        }
    }

    // Inputs that would take quadratic time if the tokenizer rescanned lines or markup.
    void hostileInputIsReadInLinearTime_data() {
        // Each row repeats a short unit 400000 times to build a multi-megabyte input; the tags
        // that the units leave open never close.
        QTest::addColumn<QByteArray>("octets");
        const int n = 400000;
        QTest::newRow("unterminated comments on every line")
            << QByteArray("<OFX>\n") + QByteArray("<!--\n").repeated(n);
        QTest::newRow("unterminated CDATA on every line")
            << QByteArray("<OFX><STMTRS>\n") + QByteArray("<![CDATA[x\n").repeated(n);
        // These come before <OFX>, in the part where the header is read.
        QTest::newRow("unterminated processing instructions")
            << QByteArray("<?\n").repeated(n) + QByteArray("<OFX>");
        QTest::newRow("one line of unclosed angle brackets")
            << QByteArray("<OFX>") + QByteArray("< ").repeated(n);
        QTest::newRow("one line of unknown tags") << QByteArray("<OFX>") + QByteArray("<A>b").repeated(n);
        QTest::newRow("one value wrapped over many lines")
            << QByteArray("<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>") + QByteArray("suite\n").repeated(n);
        QTest::newRow("transactions that never end")
            << QByteArray("<OFX><STMTRS><BANKTRANLIST>") + QByteArray("<STMTTRN><TRNAMT>1").repeated(n);
        QTest::newRow("one long value full of ampersands")
            << QByteArray("<OFX><STMTRS><BANKTRANLIST><STMTTRN><NAME>") + QByteArray("&amp").repeated(n);
        // n * 4 gives 1.6 million nines, far beyond the amount bound and any double.
        QTest::newRow("a huge amount")
            << QByteArray("<OFX><STMTRS><LEDGERBAL><BALAMT>") + QByteArray(n * 4, '9');
    }

    // Only the time is checked: the errors and the result of the read are ignored, and the read
    // must finish within 10 s.
    void hostileInputIsReadInLinearTime() {
        QFETCH(QByteArray, octets);
        QElapsedTimer chrono;
        chrono.start();
        TOFXReader lecteur;
        litAvecGestionnaire(lecteur, octets);
        // elapsed() is called again for the message, so the time shown can be a little later than
        // the one compared.
        QVERIFY2(chrono.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(chrono.elapsed())));
    }

    // 50000 generated transactions, each on its own lines; checking the last name shows that none
    // was dropped at the end.
    void readsALargeStatementCompletely() {
        QByteArray operations;
        const int n = 50000;
        for (int i = 0; i < n; ++i)
            operations += operation("<NAME>Opération " + QByteArray::number(i) + "<MEMO>CB 12/05") + "\n";
        TOFXReader lecteur;
        QVERIFY(litAvecGestionnaire(lecteur, releve(operations)).isEmpty());
        QCOMPARE(lecteur.Accounts(0)->TransactionCount(), n);
        QCOMPARE(lecteur.Accounts(0)->Transactions(n - 1)->Name, QStringLiteral("Opération %1").arg(n - 1));
    }

    // With setOnTransaction set, each transaction is handed to the callback with the index of its
    // statement instead of being stored; the counts and CURDEF stay the same as in a normal read.
    void transactionsGivenAsTheyAreReadAreTheOnesKeptOtherwise() {
        EXIGE_CORPUS();
        // The two reads are compared through one text per transaction, with the amount printed to
        // two decimals.
        const auto texte = [](int releve, const TOFXTransaction& t) {
            return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                .arg(releve)
                .arg(t.FitId, t.DatePosted.toString(Qt::ISODate), QString::number(t.TrnAmt, 'f', 2), t.Name,
                     t.Memo, t.Currency);
        };
        const QString chemin = cheminCorpus(u"ofx/latin1_desjardins_three_statements.ofx"_s);
        TOFXReader gardees;
        gardees.setFileName(chemin);
        gardees.Read();
        QStringList attendues;
        for (int r = 0; r < gardees.AccountCount(); ++r)
            for (int i = 0; const TOFXTransaction* t = gardees.Accounts(r)->Transactions(i); ++i)
                attendues << texte(r, *t);

        TOFXReader donnees;
        QStringList recues;
        donnees.setOnTransaction([&](int releve, const TOFXTransaction& t) { recues << texte(releve, t); });
        donnees.setFileName(chemin);
        donnees.Read();
        QCOMPARE(recues, attendues);
        // Twenty in all: 17, 0 and 3 for the file's three statements.
        QCOMPARE(attendues.size(), 20);
        QCOMPARE(donnees.AccountCount(), 3);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(donnees.Accounts(r)->TransactionCount(), gardees.Accounts(r)->TransactionCount());
            // In this mode TransactionCount still counts the transactions, but Transactions(0) is
            // null because none was kept.
            QCOMPARE(donnees.Accounts(r)->Transactions(0), nullptr);
            QCOMPARE(donnees.Accounts(r)->CurDef, gardees.Accounts(r)->CurDef);
        }
    }

    void aFileWrittenToDiskReadsLikeItsBytes() {
        QTemporaryDir dossier;
        // The file name holds a non-ASCII letter, so the path has to be passed through intact; the
        // temporary folder and its file are removed when dossier is destroyed.
        const QString chemin = dossier.filePath(QStringLiteral("relevé.ofx"));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(releve(operation("<NAME>x")));
        // Closed before reading, so the written bytes are flushed to disk.
        f.close();
        TOFXReader lecteur;
        QVERIFY(litFichierAvecGestionnaire(lecteur, chemin).isEmpty());
        // The summary is the same as for the same bytes read from memory: releve's account and
        // operation's single -10.00.
        QCOMPARE(resumes(lecteur), liste({"30004|00123|0001234567|CHECKING|EUR|1|-10.00"}));
    }
};

// Builds a main with a QCoreApplication and no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOFXMain)
#include "tst_OFXMain.moc"
