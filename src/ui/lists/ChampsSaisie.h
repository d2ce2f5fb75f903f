#pragma once

#include <QDate>
#include <QLineEdit>

// A date field written dd/MM/yyyy that may stay empty, with a calendar behind its trailing
// button. Text that is not a date when the field is left is replaced by the last valid date.
class TChampDate final : public QLineEdit {
    Q_OBJECT
public:
    explicit TChampDate(QWidget* parent = nullptr);

    // The date shown; invalid when the field is empty or does not hold a date.
    QDate date() const;
    // Shows the date; an invalid one empties the field.
    void setDate(const QDate& date);

    // Reads d/M/yyyy and dd/MM/yyyy (also with "." or "-" between the parts); invalid otherwise.
    static QDate LitDate(const QString& texte);

Q_SIGNALS:
    // The user left the field (after its text was put back in shape).
    void quitte();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ouvreCalendrier();

    QDate m_derniere;
};

// A number field with a fixed count of decimals, French decimal comma ("0,50000000"); a point
// typed is read as the comma. An empty field holds 0 and 0 shows as an empty field. The value
// given by setValeur is kept exactly until the user types, so showing it never rounds it.
class TChampNombre final : public QLineEdit {
    Q_OBJECT
public:
    TChampNombre(int decimales, QWidget* parent = nullptr);

    double valeur() const;
    void setValeur(double valeur);

    static QString Texte(double valeur, int decimales);

Q_SIGNALS:
    // The user typed in the field.
    void saisi();
    // The field got the focus.
    void entre();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int m_decimales;
    double m_valeur = 0.0;
    bool m_saisi = false;
};
