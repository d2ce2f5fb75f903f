#include "app/Dates.h"
#include "reports/Periodes.h"

#include <QTest>

// The period list seen from a pinned today, the wording of a date range, and the cutting of a
// range into the periods of the analyses.
class TestPeriodes final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theListHoldsThirteenPeriodsInOrder() {
        const QStringList liste = ListePeriodes();
        QCOMPARE(liste.size(), 13);
        QCOMPARE(liste.at(PERIODE_TOUTES_DATES), QStringLiteral("Toutes les dates"));
        QCOMPARE(liste.at(PERIODE_MOIS_PRECEDENT), QStringLiteral("Mois précédent"));
        QCOMPARE(liste.at(PERIODE_30_PROCHAINS_JOURS), QStringLiteral("30 prochains jours"));
        QCOMPARE(liste.at(PERIODE_PERSONNALISEE), QStringLiteral("Personnalisée"));
    }

    void datesPeriode_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");

        const QDate nulle;
        const QDate jour(2009, 1, 15);
        QTest::newRow("all dates has no bound") << 0 << jour << nulle << nulle;
        QTest::newRow("up to today") << 1 << jour << nulle << jour;
        QTest::newRow("current month") << 2 << jour << QDate(2009, 1, 1) << QDate(2009, 1, 31);
        QTest::newRow("current month of a leap February")
            << 2 << QDate(2008, 2, 10) << QDate(2008, 2, 1) << QDate(2008, 2, 29);
        QTest::newRow("current year") << 3 << jour << QDate(2009, 1, 1) << QDate(2009, 12, 31);
        QTest::newRow("previous month in January is December of the previous year")
            << 4 << jour << QDate(2008, 12, 1) << QDate(2008, 12, 31);
        QTest::newRow("previous month ends on its own last day")
            << 4 << QDate(2009, 3, 31) << QDate(2009, 2, 1) << QDate(2009, 2, 28);
        QTest::newRow("previous year") << 5 << jour << QDate(2008, 1, 1) << QDate(2008, 12, 31);
        QTest::newRow("last 30 days") << 6 << jour << QDate(2008, 12, 16) << jour;
        QTest::newRow("last 2 months on 10 March keep the 31st")
            << 7 << QDate(2009, 3, 10) << QDate(2009, 1, 31) << QDate(2009, 3, 31);
        QTest::newRow("last 2 months on 10 April fall back to the end of February")
            << 7 << QDate(2009, 4, 10) << QDate(2009, 2, 28) << QDate(2009, 4, 30);
        QTest::newRow("last 3 months") << 8 << jour << QDate(2008, 10, 31) << QDate(2009, 1, 31);
        QTest::newRow("last 6 months") << 9 << jour << QDate(2008, 7, 31) << QDate(2009, 1, 31);
        QTest::newRow("last 12 months") << 10 << jour << QDate(2008, 1, 31) << QDate(2009, 1, 31);
        QTest::newRow("next 30 days") << 11 << jour << jour << QDate(2009, 2, 14);
        QTest::newRow("custom leaves both boxes alone") << 12 << jour << nulle << nulle;
        QTest::newRow("an index past the list gives no bound") << 13 << jour << nulle << nulle;
        QTest::newRow("a negative index gives no bound") << -1 << jour << nulle << nulle;
        QTest::newRow("an invalid today gives no bound") << 2 << nulle << nulle << nulle;
    }
    void datesPeriode() {
        QFETCH(int, index);
        QFETCH(QDate, aujourdhui);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QCOMPARE(DatesPeriode(index, aujourdhui), (BornesDates{debut, fin}));
    }

    void plageDates_data() {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QString>("texte");
        QTest::newRow("both bounds") << QDate(2009, 1, 1) << QDate(2009, 1, 31)
                                     << QStringLiteral("Du 01/01/2009 au 31/01/2009");
        QTest::newRow("start only") << QDate(2009, 1, 1) << QDate()
                                    << QStringLiteral("A partir du 01/01/2009");
        QTest::newRow("end only") << QDate() << QDate(2009, 1, 31) << QStringLiteral("Jusqu'au 31/01/2009");
        QTest::newRow("no bound") << QDate() << QDate() << QStringLiteral("Toutes les dates");
    }
    void plageDates() {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QString, texte);
        QCOMPARE(PlageDates(debut, fin), texte);
    }

    void aRangeIsRefusedOnlyWhenItsEndIsBeforeItsStart() {
        QVERIFY(PlageDatesIncorrecte(QDate(2009, 2, 1), QDate(2009, 1, 31)));
        QVERIFY(!PlageDatesIncorrecte(QDate(2009, 2, 1), QDate(2009, 2, 1)));
        QVERIFY(!PlageDatesIncorrecte(QDate(2009, 2, 1), QDate()));
        QCOMPARE(MessagePlageDatesIncorrecte().instruction,
                 QStringLiteral("La plage de date saisie est incorrecte"));
    }

    void monthlyPeriodsAreClippedToTheRange() {
        const QList<Periode> periodes =
            DecoupePeriodes(REGROUPEMENT_MOIS, QDate(2008, 11, 15), QDate(2009, 2, 10));
        const QList<Periode> attendues = {
            {0, NomMois(11, true) + QStringLiteral(" 2008"), QDate(2008, 11, 15), QDate(2008, 11, 30)},
            {1, NomMois(12, true) + QStringLiteral(" 2008"), QDate(2008, 12, 1), QDate(2008, 12, 31)},
            {2, NomMois(1, true) + QStringLiteral(" 2009"), QDate(2009, 1, 1), QDate(2009, 1, 31)},
            {3, NomMois(2, true) + QStringLiteral(" 2009"), QDate(2009, 2, 1), QDate(2009, 2, 10)},
        };
        QCOMPARE(periodes, attendues);
    }

    void yearlyAndSinglePeriods() {
        const QList<Periode> annees =
            DecoupePeriodes(REGROUPEMENT_ANNEE, QDate(2006, 6, 1), QDate(2008, 5, 31));
        const QList<Periode> attendues = {{0, QStringLiteral("2006"), QDate(2006, 6, 1), QDate(2006, 12, 31)},
                                          {1, QStringLiteral("2007"), QDate(2007, 1, 1), QDate(2007, 12, 31)},
                                          {2, QStringLiteral("2008"), QDate(2008, 1, 1), QDate(2008, 5, 31)}};
        QCOMPARE(annees, attendues);
        const QList<Periode> cumul =
            DecoupePeriodes(REGROUPEMENT_AUCUN, QDate(2006, 6, 1), QDate(2008, 5, 31));
        QCOMPARE(cumul,
                 (QList<Periode>{{0, QStringLiteral("Cumul"), QDate(2006, 6, 1), QDate(2008, 5, 31)}}));
        QCOMPARE(DecoupePeriodes(REGROUPEMENT_MOIS, QDate(2009, 3, 5), QDate(2009, 3, 5)).size(), 1);
        QVERIFY(DecoupePeriodes(REGROUPEMENT_MOIS, QDate(2009, 3, 5), QDate(2009, 3, 4)).isEmpty());
        QVERIFY(DecoupePeriodes(REGROUPEMENT_MOIS, QDate(), QDate(2009, 3, 4)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPeriodes)
#include "tst_Periodes.moc"
