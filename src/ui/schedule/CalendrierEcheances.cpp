/*
 * Shows the schedules on a month calendar. Recharge asks the dossier's schedule module for every
 * schedule falling in the 42 days on screen, groups them by date in m_jours, and marks each such
 * day in bold on a pale background, with the day's labels as its tooltip. A click on a marked day
 * emits echeanceChoisie with the code of that day's first schedule. paintCell frames the dossier
 * clock's today in red. m_jours is the state shared by Recharge, the click handler and
 * echeancesDuJour, so all three reflect the last reload.
 */
#include "schedule/CalendrierEcheances.h"

#include "app/Horloge.h"
#include "dossier/Dossier.h"

#include <QLocale>
#include <QPainter>
#include <QTextCharFormat>

namespace {

// The month view shows six weeks.
constexpr int kJoursAffiches = 42;

} // namespace

TCalendrierEcheances::TCalendrierEcheances(TdmDossier& dossier, QWidget* parent)
    : QCalendarWidget(parent), m_dossier(dossier) {
    setObjectName(QStringLiteral("cxCalendrier"));
    setLocale(QLocale(QLocale::French, QLocale::France));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    // The month must fit the width of the command pane.
    QFont petite = font();
    petite.setPointSizeF(petite.pointSizeF() * 0.8);
    setFont(petite);
    const QDate aujourdhui = m_dossier.horloge().aujourdhui();
    setSelectedDate(aujourdhui);
    setCurrentPage(aujourdhui.year(), aujourdhui.month());
    // The connection is made after setCurrentPage, so the page set above does not trigger
    // Recharge: m_jours stays empty until Recharge is called or the user turns the page.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { Recharge(); });
    connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
        const auto jour = m_jours.constFind(date);
        // A date with no schedules is not in the map, so the click does nothing; the isEmpty test
        // also guards an empty list.
        if (jour != m_jours.cend() && !jour->isEmpty())
            Q_EMIT echeanceChoisie(jour->constFirst().codeEcheance);
    });
}

QDate TCalendrierEcheances::premierJourAffiche() const {
    const QDate premier(yearShown(), monthShown(), 1);
    // The view starts on the week of the 1st, or the week before when the 1st opens a week.
    int decalage = (premier.dayOfWeek() - int(firstDayOfWeek()) + 7) % 7;
    if (decalage == 0)
        decalage = 7;
    return premier.addDays(-decalage);
}

void TCalendrierEcheances::Recharge() {
    m_jours.clear();
    // A null date resets the formats of every date, so marks from the previous page do not linger.
    setDateTextFormat(QDate(), QTextCharFormat());
    const QDate debut = premierJourAffiche();
    // The range is inclusive: debut through debut + 41 covers the 42 cells.
    for (EcheanceCalendrier& e :
         m_dossier.dmEcheances().EcheancesCalendrier(debut, debut.addDays(kJoursAffiches - 1)))
        m_jours[e.date].append(std::move(e));
    QTextCharFormat marque;
    marque.setFontWeight(QFont::Bold);
    marque.setBackground(QColor(0xFF, 0xE0, 0x99));
    for (auto jour = m_jours.cbegin(); jour != m_jours.cend(); ++jour) {
        QStringList libelles;
        for (const EcheanceCalendrier& e : jour.value())
            libelles << e.libelle;
        // The tooltip is set again on each pass, so every day gets its own labels even though one
        // format object is reused.
        marque.setToolTip(libelles.join(QLatin1Char('\n')));
        setDateTextFormat(jour.key(), marque);
    }
}

void TCalendrierEcheances::montreDate(const QDate& date) {
    if (!date.isValid())
        return;
    setCurrentPage(date.year(), date.month());
    setSelectedDate(date);
}

QList<EcheanceCalendrier> TCalendrierEcheances::echeancesDuJour(const QDate& date) const {
    return m_jours.value(date);
}

void TCalendrierEcheances::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    QCalendarWidget::paintCell(painter, rect, date);
    if (date != m_dossier.horloge().aujourdhui())
        return;
    painter->save();
    painter->setPen(QPen(QColor(0xC0, 0x30, 0x30), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(1, 1, -2, -2));
    painter->restore();
}
