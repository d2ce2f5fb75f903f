/*
 * Checks the QIF reading helpers with Qt Test's data-driven slots: each _data slot fills a table
 * of rows, and its matching slot fetches one row at a time and calls LitDateQIF, FormatsDateQIF or
 * LitMontantQIF. Dates are read against a fixed today, so two-digit years resolve the same way on
 * every run. Amounts are compared in whole cents, so a binary fraction cannot fail an equal
 * result. A null QDate or an empty optional in a row means the input must be refused.
 */
#include "exchange/ImportQIF.h"

#include <QTest>
#include <cmath>
#include <optional>

// Registers std::optional<double> with Qt's meta-type system, which QTest::addColumn and QFETCH
// need for the expected amount column.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The today passed to every date read; two-digit years are placed relative to it, so the year rows
// near the end of the date table depend on it being in 2024.
const QDate kAujourdhui(2024, 3, 15);

qint64 Centimes(double montant) {
    // Scales to cents and rounds to the nearest integer, since a product such as 1234.56 * 100
    // need not be an exact integer in binary; -1e12 gives -100000000000000, well inside qint64.
    return std::llround(montant * 100.0);
}

} // namespace

// How a QIF statement's dates and amounts are read: the proposed and typed date patterns, the
// two-digit years, the decimal and thousands separators.
class TestFormatsQIF final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the text, the pattern it is read under and the expected date; a null QDate
    // means the text must be refused.
    void motifsDeDate_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("attendue");
        const QDate noel(2008, 12, 25);

        QTest::newRow("DD-MM-YY") << "25-12-08"
                                  << "DD-MM-YY" << noel;
        QTest::newRow("DD-MM-YYYY") << "25-12-2008"
                                    << "DD-MM-YYYY" << noel;
        QTest::newRow("DD/MM/YY") << "25/12/08"
                                  << "DD/MM/YY" << noel;
        QTest::newRow("DD/MM/YYYY") << "25/12/2008"
                                    << "DD/MM/YYYY" << noel;
        QTest::newRow("YYYYMMDD") << "20081225"
                                  << "YYYYMMDD" << noel;
        QTest::newRow("YYMMDD") << "081225"
                                << "YYMMDD" << noel;
        QTest::newRow("MM-DD-YY") << "12-25-08"
                                  << "MM-DD-YY" << noel;
        QTest::newRow("MM-DD-YYYY") << "12-25-2008"
                                    << "MM-DD-YYYY" << noel;
        QTest::newRow("MM/DD/YY") << "12/25/08"
                                  << "MM/DD/YY" << noel;
        QTest::newRow("MM/DD/YYYY") << "12/25/2008"
                                    << "MM/DD/YYYY" << noel;
        QTest::newRow("DD/MM'YYYY") << "25/12'2008"
                                    << "DD/MM'YYYY" << noel;
        QTest::newRow("DD/MM'YY with an apostrophe") << "25/12'08"
                                                     << "DD/MM'YY" << noel;
        QTest::newRow("DD/MM'YY with a slash") << "25/12/08"
                                               << "DD/MM'YY" << noel;
        QTest::newRow("a typed ISO pattern") << "2008-12-25"
                                             << "YYYY-MM-DD" << noel;
        QTest::newRow("a typed pattern in lower case") << "25.12.2008"
                                                       << "dd.mm.yyyy" << noel;
        QTest::newRow("the pattern gives the order, not the separator") << "25.12.2008"
                                                                        << "DD/MM/YYYY" << noel;
        QTest::newRow("single-digit day and month") << "5/1/2008"
                                                    << "DD/MM/YYYY" << QDate(2008, 1, 5);
        QTest::newRow("a two-digit year under a four-digit pattern") << "25/12/08"
                                                                     << "DD/MM/YYYY" << noel;
        QTest::newRow("a four-digit year under a two-digit pattern") << "25/12/2008"
                                                                     << "DD/MM/YY" << noel;
        // With no separators the digits are cut by the pattern's widths: 25122008 under DD/MM/YYYY
        // splits as 25, 12, 2008.
        QTest::newRow("digits alone follow the widths of a slashed pattern") << "25122008"
                                                                             << "DD/MM/YYYY" << noel;
        // Six digits under an eight-digit pattern are still cut in order: 081225 is read as year
        // 08, month 12, day 25.
        QTest::newRow("six digits under YYYYMMDD take a two-digit year") << "081225"
                                                                         << "YYYYMMDD" << noel;
        QTest::newRow("eight digits under YYMMDD take a four-digit year") << "20081225"
                                                                          << "YYMMDD" << noel;
        // Blanks padding single digits are allowed, so "6/ 1/ 0" gives month 6, day 1 and year 0,
        // which the window around 2024 places in 2000.
        QTest::newRow("space-padded Quicken date of year 2000") << "6/ 1/ 0"
                                                                << "MM/DD/YY" << QDate(2000, 6, 1);
        QTest::newRow("blank-separated numbers") << "25 12 2008"
                                                 << "DD/MM/YYYY" << noel;
        QTest::newRow("29 February of a leap year") << "29/02/2024"
                                                    << "DD/MM/YYYY" << QDate(2024, 2, 29);
        // With today in 2024 the two-digit window runs from 80 years back to 19 years ahead: 97 is
        // 1997, 43 is 2043, and 44 falls past 2043 so it becomes 1944.
        QTest::newRow("year 97 is 1997") << "01/01/97"
                                         << "DD/MM/YY" << QDate(1997, 1, 1);
        QTest::newRow("year 43 is 2043, 19 years ahead") << "01/01/43"
                                                         << "DD/MM/YY" << QDate(2043, 1, 1);
        QTest::newRow("year 44 is 1944, 80 years back") << "01/01/44"
                                                        << "DD/MM/YY" << QDate(1944, 1, 1);

        // Every row from here expects a null date: impossible calendar days, a wrong field order,
        // wrong widths, stray characters, an empty text and a pattern with no year.
        QTest::newRow("31 February is refused") << "31/02/2008"
                                                << "DD/MM/YYYY" << QDate();
        QTest::newRow("29 February of a common year is refused") << "29/02/2023"
                                                                 << "DD/MM/YYYY" << QDate();
        QTest::newRow("a day-first date read month first is refused") << "25/12/08"
                                                                      << "MM/DD/YY" << QDate();
        QTest::newRow("a month 13 is refused") << "01/13/2008"
                                               << "DD/MM/YYYY" << QDate();
        QTest::newRow("day zero is refused") << "00/12/2008"
                                             << "DD/MM/YYYY" << QDate();
        QTest::newRow("letters are refused") << "25/Dec/2008"
                                             << "DD/MM/YYYY" << QDate();
        QTest::newRow("a date without its year is refused") << "25/12"
                                                            << "DD/MM/YYYY" << QDate();
        QTest::newRow("a fourth number is refused") << "25/12/2008/1"
                                                    << "DD/MM/YYYY" << QDate();
        QTest::newRow("two separators in a row are refused") << "25//12/2008"
                                                             << "DD/MM/YYYY" << QDate();
        QTest::newRow("a trailing separator is refused") << "25/12/2008/"
                                                         << "DD/MM/YYYY" << QDate();
        QTest::newRow("a leading minus is refused") << "-25/12/2008"
                                                    << "DD/MM/YYYY" << QDate();
        QTest::newRow("a three-digit year is refused") << "25/12/208"
                                                       << "DD/MM/YYYY" << QDate();
        QTest::newRow("a year before 1900 is refused") << "25/12/1899"
                                                       << "DD/MM/YYYY" << QDate();
        QTest::newRow("a three-digit day is refused") << "025/12/2008"
                                                      << "DD/MM/YYYY" << QDate();
        // Seven digits match neither the eight digits of DD/MM/YYYY nor the six of its two-digit
        // form, so no split is possible.
        QTest::newRow("digits of another width than the pattern's are refused") << "2512200"
                                                                                << "DD/MM/YYYY" << QDate();
        QTest::newRow("an empty date is refused") << ""
                                                  << "DD/MM/YYYY" << QDate();
        QTest::newRow("a pattern without a year reads no date") << "25/12/2008"
                                                                << "DD/MM" << QDate();
    }

    void motifsDeDate() {
        QFETCH(QString, texte);
        QFETCH(QString, format);
        QFETCH(QDate, attendue);
        QCOMPARE(LitDateQIF(texte, format, kAujourdhui), attendue);
    }

    void motifsProposes() {
        // The proposed list holds twelve patterns, with DD-MM-YY first and DD/MM'YY last.
        const QStringList formats = FormatsDateQIF();
        QCOMPARE(formats.size(), 12);
        QCOMPARE(formats.first(), QStringLiteral("DD-MM-YY"));
        QCOMPARE(formats.last(), QStringLiteral("DD/MM'YY"));
        for (const QString& format : formats) {
            // Each proposed pattern reads a date written as itself.
            QString texte = format;
            // YYYY is replaced before YY, otherwise a four-digit year would become 0808; DD/MM'YY
            // thus becomes 25/12'08 and YYYYMMDD becomes 20081225.
            texte.replace(QStringLiteral("YYYY"), QStringLiteral("2008"))
                .replace(QStringLiteral("YY"), QStringLiteral("08"))
                .replace(QStringLiteral("MM"), QStringLiteral("12"))
                .replace(QStringLiteral("DD"), QStringLiteral("25"));
            QCOMPARE(LitDateQIF(texte, format, kAujourdhui), QDate(2008, 12, 25));
        }
    }

    // Each row gives the text, the decimal separator, the thousands separator and the expected
    // amount; an empty optional means refusal.
    void montants_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("milliers");
        QTest::addColumn<std::optional<double>>("attendu");
        const QChar point = u'.';
        const QChar virgule = u',';
        const auto montant = [](double v) { return std::optional<double>(v); };

        QTest::newRow("comma decimals with a point between thousands")
            << "-1.234,56" << virgule << point << montant(-1234.56);
        // With a comma as decimal and a point as thousands separator, the point in 12.50 is
        // dropped and the text reads 1250.
        QTest::newRow("a point as thousands separator reads 12.50 as 1250")
            << "12.50" << virgule << point << montant(1250);
        QTest::newRow("point decimals with a comma between thousands")
            << "1,234.56" << point << virgule << montant(1234.56);
        // Thousands separators need not fall every three digits: both points in 1.23.4 are
        // dropped, giving 1234.
        QTest::newRow("thousands separators in odd places are dropped")
            << "1.23.4" << virgule << point << montant(1234);
        QTest::newRow("a leading thousands separator is dropped")
            << ",300.00" << point << virgule << montant(300);
        QTest::newRow("a thousands separator after the sign is dropped")
            << "-,109.59" << point << virgule << montant(-109.59);
        QTest::newRow("millions") << "1,234,567.89" << point << virgule << montant(1234567.89);
        QTest::newRow("an explicit plus sign") << "+1111.11" << point << virgule << montant(1111.11);
        // A null QChar for thousands makes a blank the group separator, so 1 234,56 reads 1234.56.
        QTest::newRow("no thousands separator means a blank")
            << "1 234,56" << virgule << QChar() << montant(1234.56);
        QTest::newRow("a leading decimal separator") << ",5" << virgule << point << montant(0.5);
        QTest::newRow("a trailing minus sign is refused")
            << "12.50-" << point << virgule << std::optional<double>();
        QTest::newRow("a currency code is refused")
            << "12.50 EUR" << point << virgule << std::optional<double>();
        QTest::newRow("an equals sign is refused")
            << "=746.36" << point << virgule << std::optional<double>();
        QTest::newRow("a cleared flag after the digits is refused")
            << "42.32CX" << point << virgule << std::optional<double>();
        QTest::newRow("an exponent is refused") << "1e5" << point << virgule << std::optional<double>();
        // With blanks between thousands and a point as decimal, a comma has no role and makes the
        // amount refused.
        QTest::newRow("the other separator is refused when blanks separate thousands")
            << "12,50" << point << QChar(u' ') << std::optional<double>();
        QTest::newRow("an empty amount is refused") << "" << point << virgule << std::optional<double>();
        QTest::newRow("a sign alone is refused") << "-" << point << virgule << std::optional<double>();
        // Four hundred nines exceed the largest double, about 1.8e308, and the text is refused.
        QTest::newRow("an amount beyond the range of numbers is refused")
            << QString(400, u'9') << point << virgule << std::optional<double>();
        // The bound is 1e12 either way and inclusive: -1e12 is read, while one cent more, on the
        // next row, is refused.
        QTest::newRow("the largest amount the program holds")
            << "-1.000.000.000.000,00" << virgule << point << montant(-1e12);
        QTest::newRow("one cent beyond it is refused")
            << "1,000,000,000,000.01" << point << virgule << std::optional<double>();
    }

    void montants() {
        QFETCH(QString, texte);
        QFETCH(QChar, decimal);
        QFETCH(QChar, milliers);
        QFETCH(std::optional<double>, attendu);
        const std::optional<double> lu = LitMontantQIF(texte, decimal, milliers);
        // Presence is compared first; QCOMPARE leaves the slot on failure, so *lu is dereferenced
        // only when both sides hold a value.
        QCOMPARE(lu.has_value(), attendu.has_value());
        if (attendu)
            QCOMPARE(Centimes(*lu), Centimes(*attendu));
    }
};

QTEST_GUILESS_MAIN(TestFormatsQIF)
#include "tst_FormatsQIF.moc"
