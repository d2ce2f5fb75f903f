/*
 * Table-driven checks of the date helpers. They cover DecaleDate shifting by days, months, month
 * ends or years with day clamping, and NombreJoursMois with leap-year rules. They also check
 * French month and weekday names, the column count, titles and periods of the evolution report,
 * DateEnTexte, MajusculeInitiale and the two-digit year pivot. RemplaceBalises is checked filling
 * template tags from an operation date, a payee and a given today. Each _data slot lists named
 * rows, and its paired slot fetches one row at a time and compares the result of a single call.
 */
#include "app/Dates.h"

#include <QTest>

// Calendar arithmetic, French names, evolution-report columns and comment template tags.
class TestDates final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Month shifts keep the day when the target month has it and fall back to that month's last
    // day otherwise. 31 January 2023 plus one month has no 31 February, so it gives 28 February.
    // 31 May minus two months lands in March, which has a 31st.
    void decaleDate_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("unite");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("attendu");

        QTest::newRow("one day after 31 January is 1 February")
            << 1 << DECALAGE_JOURS << QDate(2024, 1, 31) << QDate(2024, 2, 1);
        QTest::newRow("one day before New Year's Day is 31 December")
            << -1 << DECALAGE_JOURS << QDate(2024, 1, 1) << QDate(2023, 12, 31);
        QTest::newRow("31 January plus a month falls back to 28 February in a common year")
            << 1 << DECALAGE_MOIS << QDate(2023, 1, 31) << QDate(2023, 2, 28);
        QTest::newRow("31 January plus a month gives 29 February in a leap year")
            << 1 << DECALAGE_MOIS << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        QTest::newRow("15 March minus three months is 15 December of the previous year")
            << -3 << DECALAGE_MOIS << QDate(2024, 3, 15) << QDate(2023, 12, 15);
        QTest::newRow("31 May minus two months keeps the 31st in March")
            << -2 << DECALAGE_MOIS << QDate(2024, 5, 31) << QDate(2024, 3, 31);
        QTest::newRow("minus twelve months from January is January of the year before")
            << -12 << DECALAGE_MOIS << QDate(2024, 1, 10) << QDate(2023, 1, 10);
        // Counting back 14 months from February 2024 reaches December 2022, crossing from 2024 to
        // 2023 and from 2023 to 2022.
        QTest::newRow("minus fourteen months crosses two year boundaries")
            << -14 << DECALAGE_MOIS << QDate(2024, 2, 10) << QDate(2022, 12, 10);
        QTest::newRow("plus eleven months from December lands in November next year")
            << 11 << DECALAGE_MOIS << QDate(2023, 12, 31) << QDate(2024, 11, 30);
        // 30 November 2023 plus 25 months: 24 months is two years, to November 2025, and one more
        // gives December 2025, which keeps the 30th.
        QTest::newRow("plus twenty-five months lands two years and a month on")
            << 25 << DECALAGE_MOIS << QDate(2023, 11, 30) << QDate(2025, 12, 30);
        // The month-end unit shifts by n months, then takes that month's last day whatever the
        // starting day.
        QTest::newRow("30 April to month end a month later is 31 May")
            << 1 << DECALAGE_FIN_DE_MOIS << QDate(2024, 4, 30) << QDate(2024, 5, 31);
        QTest::newRow("month end with no shift is the end of the same month")
            << 0 << DECALAGE_FIN_DE_MOIS << QDate(2024, 2, 10) << QDate(2024, 2, 29);
        QTest::newRow("month end a month before 1 January is 31 December")
            << -1 << DECALAGE_FIN_DE_MOIS << QDate(2024, 1, 1) << QDate(2023, 12, 31);
        QTest::newRow("29 February plus one year becomes 28 February")
            << 1 << DECALAGE_ANNEES << QDate(2024, 2, 29) << QDate(2025, 2, 28);
        QTest::newRow("29 February minus one year becomes 28 February")
            << -1 << DECALAGE_ANNEES << QDate(2024, 2, 29) << QDate(2023, 2, 28);
        QTest::newRow("29 February plus four years stays 29 February")
            << 4 << DECALAGE_ANNEES << QDate(2024, 2, 29) << QDate(2028, 2, 29);
        // Unit 4 is none of the units used above, so the result is an invalid date. An invalid
        // input date also stays invalid.
        QTest::newRow("an unknown unit gives an invalid date") << 1 << 4 << QDate(2024, 2, 29) << QDate();
        QTest::newRow("a NULL date stays NULL") << 1 << DECALAGE_MOIS << QDate() << QDate();
    }

    void decaleDate() {
        QFETCH(int, n);
        QFETCH(int, unite);
        QFETCH(QDate, date);
        QFETCH(QDate, attendu);
        QCOMPARE(DecaleDate(n, unite, date), attendu);
    }

    // The QDateTime overload keeps the time of day only for the day unit. Month, month-end and
    // year shifts return midnight of the new date, and unit 9 gives an invalid QDateTime.
    void decaleDateKeepsTheTimeOnlyForDays() {
        const QDateTime instant(QDate(2024, 1, 31), QTime(14, 30, 15));
        QCOMPARE(DecaleDate(2, DECALAGE_JOURS, instant), QDateTime(QDate(2024, 2, 2), QTime(14, 30, 15)));
        QCOMPARE(DecaleDate(1, DECALAGE_MOIS, instant), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        QCOMPARE(DecaleDate(0, DECALAGE_FIN_DE_MOIS, instant), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
        QCOMPARE(DecaleDate(1, DECALAGE_ANNEES, instant), QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
        QVERIFY(!DecaleDate(1, 9, instant).isValid());
    }

    void nombreJoursMois_data() {
        QTest::addColumn<int>("annee");
        QTest::addColumn<int>("mois");
        QTest::addColumn<int>("attendu");
        QTest::newRow("February of a leap year has 29 days") << 2024 << 2 << 29;
        QTest::newRow("February of a common year has 28 days") << 2023 << 2 << 28;
        // Gregorian rules: 1900 is divisible by 100 but not by 400, so its February has 28 days;
        // 2000 is divisible by 400, so 29.
        QTest::newRow("a century not divisible by 400 is not leap") << 1900 << 2 << 28;
        QTest::newRow("a century divisible by 400 is leap") << 2000 << 2 << 29;
        QTest::newRow("April has 30 days") << 2024 << 4 << 30;
        QTest::newRow("December has 31 days") << 2024 << 12 << 31;
        // Month numbers outside 1 to 12 give 0 rather than an error.
        QTest::newRow("month 13 has none") << 2024 << 13 << 0;
        QTest::newRow("month 0 has none") << 2024 << 0 << 0;
    }

    void nombreJoursMois() {
        QFETCH(int, annee);
        QFETCH(int, mois);
        QFETCH(int, attendu);
        QCOMPARE(NombreJoursMois(annee, mois), attendu);
    }

    // The abbreviated names are not of one length: 'Fév', 'Sept', 'Déc'. Out-of-range months and
    // an invalid date give empty text. 5 March 2024 is a Tuesday, hence 'Mardi'.
    void nomsFrancais() {
        QCOMPARE(NomMois(2, false), QStringLiteral("Février"));
        QCOMPARE(NomMois(2, true), QStringLiteral("Fév"));
        QCOMPARE(NomMois(8, false), QStringLiteral("Août"));
        QCOMPARE(NomMois(9, true), QStringLiteral("Sept"));
        QCOMPARE(NomMois(12, true), QStringLiteral("Déc"));
        QVERIFY(NomMois(0, false).isEmpty());
        QVERIFY(NomMois(13, true).isEmpty());
        QCOMPARE(NomJour(QDate(2024, 3, 5)), QStringLiteral("Mardi"));
        QCOMPARE(NomJour(QDate(2024, 3, 3)), QStringLiteral("Dimanche"));
        QCOMPARE(NomJour(QDate(2024, 3, 9)), QStringLiteral("Samedi"));
        QVERIFY(NomJour(QDate()).isEmpty());
    }

    void colonnesPeriode_data() {
        QTest::addColumn<int>("regroupement");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("rang");
        QTest::addColumn<int>("colonnes");
        QTest::addColumn<QString>("titre");

        // NombreColonnesPeriode counts the columns between debut and fin. TitreColonnePeriode
        // names the column at index rang, counted from debut. Without grouping there is one
        // column, titled 'Cumul'.
        QTest::newRow("without grouping there is one column, the total")
            << REGROUPEMENT_AUCUN << QDate(2023, 11, 1) << QDate(2025, 2, 1) << 0 << 1
            << QStringLiteral("Cumul");
        // November 2023 to February 2025 touches the years 2023, 2024 and 2025, so there are three
        // columns, and index 1 is 2024.
        QTest::newRow("by year, a column per calendar year touched")
            << REGROUPEMENT_ANNEE << QDate(2023, 11, 1) << QDate(2025, 2, 1) << 1 << 3
            << QStringLiteral("2024");
        // November, December, January and February give four columns. Index 2 is two months on
        // from November, which is January 2024; titles pair the short month name with the year.
        QTest::newRow("by month from November, the third column is January next year")
            << REGROUPEMENT_MOIS << QDate(2023, 11, 1) << QDate(2024, 2, 29) << 2 << 4
            << QStringLiteral("Janv 2024");
        // Days do not matter: 15 November 2023 to 2 November 2024 covers 13 distinct months, and
        // index 12 is November again a year on.
        QTest::newRow("by month, the thirteenth column is the same month a year on")
            << REGROUPEMENT_MOIS << QDate(2023, 11, 15) << QDate(2024, 11, 2) << 12 << 13
            << QStringLiteral("Nov 2024");
        QTest::newRow("by month within one month there is a single column")
            << REGROUPEMENT_MOIS << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 0 << 1
            << QStringLiteral("Fév 2024");
        // A reversed range gives zero columns, yet the title still names the month of debut, since
        // the title depends only on rang and debut.
        QTest::newRow("an end before the start gives no column")
            << REGROUPEMENT_MOIS << QDate(2024, 3, 1) << QDate(2023, 1, 1) << 0 << 0
            << QStringLiteral("Mars 2024");
        // Grouping 3 matches none of the named groupings, so there are no columns and the title is
        // null.
        QTest::newRow("an unknown grouping gives no column and no title")
            << 3 << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 0 << 0 << QString();
    }

    void colonnesPeriode() {
        QFETCH(int, regroupement);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(int, rang);
        QFETCH(int, colonnes);
        QFETCH(QString, titre);
        QCOMPARE(NombreColonnesPeriode(regroupement, debut, fin), colonnes);
        QCOMPARE(TitreColonnePeriode(rang, regroupement, debut), titre);
    }

    // PeriodeColonne gives the year and month of a column. From November 2023, index 26 is month
    // 11 + 26 = 37 when January 2023 is counted as month 1; 36 months is three years, so month 37
    // is January 2026. Year grouping gives month 0, and no grouping gives the default
    // PeriodeAnneeMois.
    void periodeColonne() {
        const QDate novembre(2023, 11, 20);
        QCOMPARE(PeriodeColonne(1, REGROUPEMENT_MOIS, novembre), (PeriodeAnneeMois{2023, 12}));
        QCOMPARE(PeriodeColonne(2, REGROUPEMENT_MOIS, novembre), (PeriodeAnneeMois{2024, 1}));
        QCOMPARE(PeriodeColonne(26, REGROUPEMENT_MOIS, novembre), (PeriodeAnneeMois{2026, 1}));
        QCOMPARE(PeriodeColonne(2, REGROUPEMENT_ANNEE, novembre), (PeriodeAnneeMois{2025, 0}));
        QCOMPARE(PeriodeColonne(0, REGROUPEMENT_AUCUN, novembre), PeriodeAnneeMois{});
    }

    // DateEnTexte pads the day and month to two digits. MajusculeInitiale turns 'loyer' into
    // 'Loyer' but leaves an accented first letter and a leading digit as they are, and empty stays
    // empty.
    void dateEnTexteEtMajuscule() {
        QCOMPARE(DateEnTexte(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        QVERIFY(DateEnTexte(QDate()).isEmpty());
        QCOMPARE(MajusculeInitiale(QStringLiteral("loyer de mars")), QStringLiteral("Loyer de mars"));
        QCOMPARE(MajusculeInitiale(QStringLiteral("épicerie")), QStringLiteral("épicerie"));
        QCOMPARE(MajusculeInitiale(QStringLiteral("1er loyer")), QStringLiteral("1er loyer"));
        QVERIFY(MajusculeInitiale(QString()).isEmpty());
    }

    void anneeSurQuatreChiffres_data() {
        QTest::addColumn<int>("annee");
        QTest::addColumn<int>("attendue");
        // Two-digit years pivot at 50: 0–49 go to the 2000s and 50–99 to the 1900s. Anything from
        // 100 up, or any negative number, is returned as given.
        QTest::newRow("00 is 2000") << 0 << 2000;
        QTest::newRow("a year of this century stays in it") << 24 << 2024;
        QTest::newRow("49 is the last year of the 2000s") << 49 << 2049;
        QTest::newRow("50 is the first year of the 1900s") << 50 << 1950;
        QTest::newRow("99 is 1999") << 99 << 1999;
        QTest::newRow("a year of three digits is kept") << 100 << 100;
        QTest::newRow("a four-digit year is kept") << 2024 << 2024;
        QTest::newRow("a negative number is kept") << -1 << -1;
    }

    void anneeSurQuatreChiffres() {
        QFETCH(int, annee);
        QFETCH(int, attendue);
        QCOMPARE(AnneeSurQuatreChiffres(annee), attendue);
    }

    void remplaceBalises_data() {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QDate>("dateOperation");
        QTest::addColumn<QString>("attendu");
        const QDate mardi(2024, 3, 5);

        // A final 'o' in a tag reads the operation date and a final 'c' reads today's. 'j', 'm'
        // and 'a' stand for day, month and year, and a leading 'n' or 'N' gives the name in lower
        // case or capitalized. An all-capitals tag gives capitals, and a trailing '-' drops
        // leading zeros, shortens a month name, or cuts the year to two digits. <tie> gives the
        // payee as written and <TIE> gives it in capitals.
        QTest::newRow("day name, day, month, short year and payee in capitals")
            << QStringLiteral("<Njo> <jo-> <mo> <ao-> <TIE>") << mardi
            << QStringLiteral("Mardi 5 03 24 BOULANGERIE");
        QTest::newRow("a word with the month name and the year")
            << QStringLiteral("Loyer <Nmo> <ao>") << mardi << QStringLiteral("Loyer Mars 2024");
        QTest::newRow("every other tag of the operation date and the payee")
            << QStringLiteral("<do>|<jo>|<njo>|<NJO>|<mo->|<nmo>|<NMO>|<nmo->|<Nmo->|<NMO->|<ao>|<tie>")
            << QDate(2005, 2, 9)
            << QStringLiteral(
                   "09/02/2005|09|mercredi|MERCREDI|2|février|FÉVRIER|fév|Fév|FÉV|2005|Boulangerie");
        // With today fixed at 9 February 2025, a Sunday, <dc> gives 09/02/2025 whatever the
        // operation date.
        QTest::newRow("the today tags read today's date, not the operation's")
            << QStringLiteral("<dc> <jc> <jc-> <njc> <Njc> <NJC> <mc> <mc->") << mardi
            << QStringLiteral("09/02/2025 09 9 dimanche Dimanche DIMANCHE 02 2");
        QTest::newRow("the today month and year tags")
            << QStringLiteral("<nmc> <Nmc> <NMC> <nmc-> <Nmc-> <NMC-> <ac> <ac->") << mardi
            << QStringLiteral("février Février FÉVRIER fév Fév FÉV 2025 25");
        QTest::newRow("tags side by side")
            << QStringLiteral("<jo><mo><ao>") << mardi << QStringLiteral("05032024");
        // A '<' with no closing '>' is copied as text, so '< 6 <ao' stays, while the earlier <jo>
        // is still replaced.
        QTest::newRow("a < without > leaves the rest unchanged")
            << QStringLiteral("<jo> moins de 5 < 6 <ao") << mardi << QStringLiteral("05 moins de 5 < 6 <ao");
        // Matching is exact and case-sensitive: <DO>, <Tie>, <nJo> and <ao-x> are not tags, so
        // each is copied whole.
        QTest::newRow("unknown tags and tags in the wrong case are copied")
            << QStringLiteral("<xyz> <DO> <Tie> <nJo> <> <ao-x>") << mardi
            << QStringLiteral("<xyz> <DO> <Tie> <nJo> <> <ao-x>");
        // With an invalid operation date, only the operation-date tags stay as written; the payee
        // and today's year are still filled in.
        QTest::newRow("date tags without an operation date are copied, the others replaced")
            << QStringLiteral("<do> <tie> <ac>") << QDate() << QStringLiteral("<do> Boulangerie 2025");
        QTest::newRow("a text without tags is unchanged")
            << QStringLiteral("Courses > 100 €") << mardi << QStringLiteral("Courses > 100 €");
    }

    void remplaceBalises() {
        QFETCH(QString, modele);
        QFETCH(QDate, dateOperation);
        QFETCH(QString, attendu);
        // Today is passed in rather than read from a clock, so the rows with today tags can expect
        // fixed text.
        const QDate aujourdhui(2025, 2, 9);
        QCOMPARE(RemplaceBalises(modele, QStringLiteral("Boulangerie"), dateOperation, aujourdhui), attendu);
    }
};

QTEST_GUILESS_MAIN(TestDates)
#include "tst_Dates.moc"
