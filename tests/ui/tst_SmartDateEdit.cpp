/*
 * Exercises TSmartDateEdit, the date box that inserts separators while typing, completes partial
 * dates when checked, refuses invalid ones with an error box and moves by a day per wheel notch.
 * It also exercises TListePeriodes, which fills a start box and an end box from a chosen period
 * and switches to custom when either box is edited. A fixed clock set to 15 March 2024, 09:30, is
 * handed to the boxes and to the list, so every completion and period is computed from that day.
 * Data-driven slots pair an input with the text expected afterward.
 */
#include "RepondeurTest.h"
#include "app/Horloge.h"
#include "base/EditeurDate.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Every "today" below is 15/03/2024; completions take month 03 and year 2024 from it.
const QDateTime kMaintenant(QDate(2024, 3, 15), QTime(9, 30));

// Sends one wheel event at the widget's centre, each notch being 120 units of vertical angle
// delta; a positive count turns the wheel up.
void tourne(QWidget& w, int crans) {
    const QPointF centre(w.width() / 2.0, w.height() / 2.0);
    // No pixel delta, no scroll phase and no inversion, so only the angle delta carries the step.
    QWheelEvent evenement(centre, w.mapToGlobal(centre), QPoint(), QPoint(0, 120 * crans), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &evenement);
}

} // namespace

// The date box of the export and report dialogs, and the period list that drives it.
class TestSmartDateEdit final : public QObject {
    Q_OBJECT

    HorlogeFixe m_horloge{kMaintenant};

private Q_SLOTS:
    // Each row types its keys one by one and expects the box's text; the kind sets how many year
    // digits are taken.
    void typingBuildsTheDateWithItsSeparators_data() {
        QTest::addColumn<QString>("frappe");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("texte");
        const int longue = TSmartDateEdit::sdkDDMMYYYY;
        // A first digit of 5 is completed at once to 05 plus the separator, while 1 waits because
        // 10 to 19 are still possible days.
        QTest::newRow("a first day digit of 5 becomes 05 and the separator") << "5" << longue << "05/";
        QTest::newRow("a first day digit of 1 waits for the second") << "1" << longue << "1";
        QTest::newRow("the separator comes by itself after the day") << "12" << longue << "12/";
        QTest::newRow("a first month digit of 3 becomes 03 and the separator") << "123" << longue << "12/03/";
        QTest::newRow("a first month digit of 1 waits for the second") << "121" << longue << "12/1";
        QTest::newRow("the separator comes by itself after the month") << "1211" << longue << "12/11/";
        QTest::newRow("a four-digit year completes the date") << "12112024" << longue << "12/11/2024";
        // The ninth digit is ignored once the year has four digits.
        QTest::newRow("nothing is taken beyond the four-digit year") << "121120245" << longue << "12/11/2024";
        QTest::newRow("the two-digit kind stops after two year digits")
            << "12112024" << int(TSmartDateEdit::sdkDDMMYY) << "12/11/20";
        QTest::newRow("a typed separator after one day digit pads the day") << "1/" << longue << "01/";
        QTest::newRow("a typed separator after one month digit pads the month")
            << "12/1/" << longue << "12/01/";
        QTest::newRow("a second separator is not taken") << "12//" << longue << "12/";
        // In "1a-2" the letter and the minus are dropped, and 1 and 2 make the day 12, followed by
        // the automatic separator.
        QTest::newRow("letters and signs are not taken") << "1a-2" << longue << "12/";
        // In "1211/20" the slash typed inside the year is dropped, leaving 12/11/20.
        QTest::newRow("a separator in the year is not taken") << "1211/20" << longue << "12/11/20";
    }
    void typingBuildsTheDateWithItsSeparators() {
        QFETCH(QString, frappe);
        QFETCH(int, kind);
        QFETCH(QString, texte);
        TSmartDateEdit boite;
        boite.setDateKind(TSmartDateEdit::TDateKind(kind));
        QSignalSpy saisies(&boite, &TSmartDateEdit::saisie);
        QTest::keyClicks(&boite, frappe);
        QCOMPARE(boite.text(), texte);
        // Typed input raises the saisie signal.
        QVERIFY(saisies.count() > 0);
    }

    // From 12/11/2024 the key cuts at the caret: backspace at 4 removes the month's first digit
    // and everything after it, leaving 12/, while delete at 4 removes the second digit onward,
    // leaving 12/1.
    void backspaceAndDeleteCutTheTextAtTheCaret_data() {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("texte");
        QTest::newRow("backspace after the month's first digit keeps the day")
            << int(Qt::Key_Backspace) << 4 << "12/";
        QTest::newRow("delete at the month's second digit keeps its first")
            << int(Qt::Key_Delete) << 4 << "12/1";
        // At the end, backspace only removes the last digit, as nothing follows it.
        QTest::newRow("backspace at the end takes the last digit")
            << int(Qt::Key_Backspace) << 10 << "12/11/202";
        QTest::newRow("delete at the start empties the box") << int(Qt::Key_Delete) << 0 << "";
    }
    void backspaceAndDeleteCutTheTextAtTheCaret() {
        QFETCH(int, touche);
        QFETCH(int, caret);
        QFETCH(QString, texte);
        TSmartDateEdit boite;
        boite.setText(QStringLiteral("12/11/2024"));
        boite.setCursorPosition(caret);
        QTest::keyClick(&boite, Qt::Key(touche));
        QCOMPARE(boite.text(), texte);
    }

    // Controle completes the text from the clock's day: a missing month and year come from
    // 15/03/2024, a one-digit day gets a zero, and a two-digit year below 50 goes to the 2000s
    // while 50 and above go to the 1900s.
    void leavingCompletesAPartlyTypedDate_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("nullPermis");
        QTest::addColumn<QString>("complete");
        const int longue = TSmartDateEdit::sdkDDMMYYYY;
        QTest::newRow("a day alone takes the current month and year")
            << "12" << longue << true << "12/03/2024";
        QTest::newRow("a day and its separator likewise") << "12/" << longue << true << "12/03/2024";
        QTest::newRow("a day and a month take the current year") << "12/05" << longue << true << "12/05/2024";
        QTest::newRow("a one-digit day gets its leading zero") << "1" << longue << true << "01/03/2024";
        QTest::newRow("a two-digit year below 50 is in the 2000s")
            << "12/05/24" << longue << true << "12/05/2024";
        QTest::newRow("a two-digit year of 49 is in the 2000s")
            << "12/05/49" << longue << true << "12/05/2049";
        QTest::newRow("a two-digit year of 50 is in the 1900s")
            << "12/05/50" << longue << true << "12/05/1950";
        QTest::newRow("the two-digit kind completes with two year digits")
            << "12" << int(TSmartDateEdit::sdkDDMMYY) << true << "12/03/24";
        QTest::newRow("an empty box stays empty when null is allowed") << "" << longue << true << "";
        // With null not allowed, an empty box becomes today, 15/03/2024.
        QTest::newRow("an empty box takes today when null is not allowed")
            << "" << longue << false << "15/03/2024";
    }
    void leavingCompletesAPartlyTypedDate() {
        QFETCH(QString, texte);
        QFETCH(int, kind);
        QFETCH(bool, nullPermis);
        QFETCH(QString, complete);
        Repondeurs r;
        TSmartDateEdit boite;
        boite.setHorloge(&m_horloge);
        boite.setDateKind(TSmartDateEdit::TDateKind(kind));
        boite.setNullAllowed(nullPermis);
        boite.setText(texte);
        // Controle returns true and shows no box when the text completes to a valid date.
        QVERIFY(boite.Controle());
        QCOMPARE(boite.text(), complete);
        QVERIFY(r.boites.isEmpty());
    }

    // Each text is refused by Controle with one error box, after which date() is invalid.
    void aWrongDateIsRefusedWithTheErrorBox_data() {
        QTest::addColumn<QString>("texte");
        QTest::newRow("the 31st of February") << "31/02/2024";
        QTest::newRow("a thirteenth month") << "12/13/2024";
        // 45 as a day exceeds the length of any month.
        QTest::newRow("a day beginning with 4") << "45/01/2024";
        QTest::newRow("a three-digit year") << "12/01/202";
    }
    void aWrongDateIsRefusedWithTheErrorBox() {
        QFETCH(QString, texte);
        Repondeurs r;
        TSmartDateEdit boite;
        boite.setHorloge(&m_horloge);
        boite.setText(texte);
        QVERIFY(!boite.Controle());
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Erreur"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("La date saisie est incorrecte"));
        QVERIFY(!boite.date().isValid());

        // Without CheckDate the same text passes.
        boite.setCheckDate(false);
        // Controle now passes, and the box count stays at one, so nothing new was shown.
        QVERIFY(boite.Controle());
        QCOMPARE(r.boites.size(), 1);
    }

    // The dialogs' date field gives a two-digit year the same century as this box.
    void bothDateBoxesReadATwoDigitYearAlike_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDate>("date");
        QTest::newRow("49 is in the 2000s") << "12/05/49" << QDate(2049, 5, 12);
        QTest::newRow("50 is in the 1900s") << "12/05/50" << QDate(1950, 5, 12);
    }
    void bothDateBoxesReadATwoDigitYearAlike() {
        QFETCH(QString, texte);
        QFETCH(QDate, date);
        // Both parsers must share the pivot: 49 gives 2049 and 50 gives 1950.
        QCOMPARE(TSmartDateEdit::LitDate(texte), date);
        QCOMPARE(TChampDate::LitDate(texte), date);
    }

    // Leaving the box with an invalid date shows the error box and puts the focus back in it;
    // leaving it with a partial date completes it without a box.
    void leavingTheBoxRunsTheCheckAndKeepsTheFocus() {
        Repondeurs r;
        QWidget fenetre;
        auto* boite = new TSmartDateEdit(&fenetre);
        boite->setHorloge(&m_horloge);
        auto* autre = new QLineEdit(&fenetre);
        fenetre.show();
        // The window is made active so that focus changes between its children take effect.
        QApplication::setActiveWindow(&fenetre);
        boite->setFocus();
        boite->setText(QStringLiteral("31/02/2024"));
        autre->setFocus();
        QApplication::processEvents();
        QCOMPARE(r.boites.size(), 1);
        // QTRY_VERIFY keeps processing events while it polls, so a focus return delivered later is
        // still seen.
        QTRY_VERIFY(boite->hasFocus());

        boite->setText(QStringLiteral("12"));
        autre->setFocus();
        QApplication::processEvents();
        // "12" is completed on focus loss to 12/03/2024 from the clock, with no further box.
        QCOMPARE(boite->text(), QStringLiteral("12/03/2024"));
        QCOMPARE(r.boites.size(), 1);
    }

    // A notch up moves one day back: 1 March 2024 becomes 29 February, 2024 being a leap year, and
    // two notches down then give 2 March.
    void theWheelMovesTheDateByADayPerNotch() {
        TSmartDateEdit boite;
        boite.setHorloge(&m_horloge);
        QSignalSpy saisies(&boite, &TSmartDateEdit::saisie);
        boite.setDate(QDate(2024, 3, 1));
        tourne(boite, 1);
        QCOMPARE(boite.date(), QDate(2024, 2, 29));
        tourne(boite, -2);
        QCOMPARE(boite.date(), QDate(2024, 3, 2));
        // The incomplete "12/1" gives no date to move from, so the turn sets the clock's day,
        // 15/03/2024.
        boite.setText(QStringLiteral("12/1"));
        tourne(boite, 1);
        QCOMPARE(boite.date(), QDate(2024, 3, 15));
        // Three signals across setDate, setText and three notches: the count matches the notches.
        QCOMPARE(saisies.count(), 3);
    }

    // Each period is computed from 15/03/2024: the current month runs from 01/03 to 31/03, the
    // previous month ends on 29/02 of the leap year, and the next 30 days end 30 days after today,
    // on 14/04.
    void eachPeriodFillsTheBoxesFromToday_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        // "All dates" leaves both boxes empty, and "up to today" has no start.
        QTest::newRow("all dates empties both boxes") << int(PERIODE_TOUTES_DATES) << ""
                                                      << "";
        QTest::newRow("up to today") << int(PERIODE_JUSQU_A_AUJOURDHUI) << ""
                                     << "15/03/2024";
        QTest::newRow("the current month") << int(PERIODE_MOIS_EN_COURS) << "01/03/2024"
                                           << "31/03/2024";
        QTest::newRow("the previous month") << int(PERIODE_MOIS_PRECEDENT) << "01/02/2024"
                                            << "29/02/2024";
        QTest::newRow("the next 30 days") << int(PERIODE_30_PROCHAINS_JOURS) << "15/03/2024"
                                          << "14/04/2024";
    }
    void eachPeriodFillsTheBoxesFromToday() {
        QFETCH(int, index);
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        TSmartDateEdit eDebut;
        TSmartDateEdit eFin;
        TListePeriodes periodes;
        // The list holds 13 entries, with the custom one at PERIODE_PERSONNALISEE.
        QCOMPARE(periodes.count(), 13);
        QCOMPARE(periodes.itemText(PERIODE_PERSONNALISEE), QStringLiteral("Personnalisée"));
        periodes.lieDates(&eDebut, &eFin, &m_horloge);
        // The junk text shows that choosing a period overwrites the box, even with an empty text.
        eDebut.setText(QStringLiteral("xx"));
        periodes.choisit(index);
        QCOMPARE(eDebut.text(), debut);
        QCOMPARE(eFin.text(), fin);
    }

    // Any user action on a bound box switches the list to custom while keeping the dates already
    // shown.
    void typingClickingOrTurningTheWheelSelectsCustom() {
        QWidget fenetre;
        auto* eDebut = new TSmartDateEdit(&fenetre);
        auto* eFin = new TSmartDateEdit(&fenetre);
        auto* periodes = new TListePeriodes(&fenetre);
        periodes->lieDates(eDebut, eFin, &m_horloge);
        periodes->choisit(PERIODE_MOIS_EN_COURS);
        // The caret sits at the end after the period set the text, so backspace drops the year's
        // last digit.
        QTest::keyClick(eFin, Qt::Key_Backspace);
        QCOMPARE(periodes->currentIndex(), int(PERIODE_PERSONNALISEE));
        QCOMPARE(eDebut->text(), QStringLiteral("01/03/2024"));
        QCOMPARE(eFin->text(), QStringLiteral("31/03/202"));

        periodes->choisit(PERIODE_ANNEE_EN_COURS);
        // A click alone, with no change to the text, is enough to select custom.
        QTest::mouseClick(eDebut, Qt::LeftButton);
        QCOMPARE(periodes->currentIndex(), int(PERIODE_PERSONNALISEE));
        QCOMPARE(eDebut->text(), QStringLiteral("01/01/2024"));

        periodes->choisit(PERIODE_ANNEE_EN_COURS);
        // A notch up on the end box moves 31/12/2024 back to 30/12, and bornes then returns the
        // dates of the two boxes.
        tourne(*eFin, 1);
        QCOMPARE(periodes->currentIndex(), int(PERIODE_PERSONNALISEE));
        QCOMPARE(eFin->text(), QStringLiteral("30/12/2024"));
        QCOMPARE(periodes->bornes(), (BornesDates{QDate(2024, 1, 1), QDate(2024, 12, 30)}));
    }
};

QTEST_MAIN(TestSmartDateEdit)
#include "tst_SmartDateEdit.moc"
