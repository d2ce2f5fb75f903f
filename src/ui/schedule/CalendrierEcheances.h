#pragma once

#include "schedule/LibEcheances.h"

#include <QCalendarWidget>
#include <QHash>
#include <QList>

class TdmDossier;

// The month view of the schedule page: weeks from Monday, French day and month names, today
// framed, and each schedule shown on its next date (a marker on the day, its labels in the
// day's tooltip and through echeancesDuJour). Nothing can be edited there.
class TCalendrierEcheances final : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TCalendrierEcheances(TdmDossier& dossier, QWidget* parent = nullptr);

    // Re-reads the schedules of the days the month view shows.
    void Recharge();
    // Shows the month of `date` and selects that day; an invalid date changes nothing.
    void montreDate(const QDate& date);
    // The schedules shown on that day, in list order.
    QList<EcheanceCalendrier> echeancesDuJour(const QDate& date) const;

Q_SIGNALS:
    // The user clicked a day that holds schedules: the first of them.
    void echeanceChoisie(int codeEcheance);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    // The first of the six weeks the month view shows.
    QDate premierJourAffiche() const;

    TdmDossier& m_dossier;
    QHash<QDate, QList<EcheanceCalendrier>> m_jours;
};
