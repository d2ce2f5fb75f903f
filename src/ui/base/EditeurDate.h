#pragma once

#include <QDate>
#include <QLineEdit>

// The date box of the dialogs: a date written dd/MM/yyyy that may stay empty, with a calendar
// behind its trailing button (or F4, or Alt+Down). Text that is not a date (31/02/2026) is refused
// when the field is left for another field: a warning, and the focus stays in it (leaving it for a
// push button does not check it: the dialog's OK checks it with verifie()). What an empty field becomes
// is the dialog's business (it listens to quitte).
class TChampDate final : public QLineEdit {
    Q_OBJECT
public:
    explicit TChampDate(QWidget* parent = nullptr);

    // The date shown; invalid when the field is empty or does not hold a date.
    QDate date() const;
    // Shows the date; an invalid one empties the field.
    void setDate(const QDate& date);
    // True when the field is empty or holds a date; otherwise the warning, and the focus back in
    // the field.
    bool verifie();
    // Reads d/M/yyyy, dd/MM/yyyy and d/M/yy (AnneeSurQuatreChiffres), also with "." or "-" between the parts,
    // and ddMMyyyy; invalid otherwise.
    static QDate LitDate(const QString& texte);

Q_SIGNALS:
    // The user left the field (after its text was put back in shape).
    void quitte();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool texteLisible() const; // empty, or a date
    void ouvreCalendrier();

    bool m_verification = false; // a warning is showing
};
