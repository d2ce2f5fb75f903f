#pragma once

#include <QDateTime>

// The one source of "now": due dates, deferred operations and reminders read it, so tests can
// pin the date.
class Horloge {
public:
    virtual ~Horloge() = default;
    virtual QDateTime maintenant() const = 0;
    QDate aujourdhui() const { return maintenant().date(); }
};

class HorlogeSysteme final : public Horloge {
public:
    QDateTime maintenant() const override { return QDateTime::currentDateTime(); }
};

class HorlogeFixe final : public Horloge {
public:
    explicit HorlogeFixe(const QDateTime& instant) : m_instant(instant) {}
    QDateTime maintenant() const override { return m_instant; }
    void fixe(const QDateTime& instant) { m_instant = instant; }

private:
    QDateTime m_instant;
};
