#pragma once

#include <QDate>
#include <QLineEdit>

class Horloge;

// A date box typed as day, month and year separated by '/': only digits, the separator and the
// erasing keys are taken; the separators come by themselves after the day and the month; a day
// that can only have one digit (4 to 9) and a month that can only have one (2 to 9) get their
// leading 0. Backspace and Delete cut the text at the caret. On leaving, a partly typed date is
// completed from today's date and, with CheckDate, a wrong date is refused with the box
// "La date saisie est incorrecte" and the focus stays. The mouse wheel moves the date by a day.
class TSmartDateEdit final : public QLineEdit {
    Q_OBJECT
public:
    enum TDateKind { sdkDDMMYY, sdkDDMMYYYY };

    explicit TSmartDateEdit(QWidget* parent = nullptr);

    static QChar Separateur() { return QLatin1Char('/'); }

    TDateKind DateKind() const { return m_kind; }
    void setDateKind(TDateKind kind);
    bool CheckDate() const { return m_checkDate; }
    void setCheckDate(bool check) { m_checkDate = check; }
    bool NullAllowed() const { return m_nullAllowed; }
    void setNullAllowed(bool permis) { m_nullAllowed = permis; }
    // "Today" for completion and the wheel; the system clock when none is given.
    void setHorloge(const Horloge* horloge) { m_horloge = horloge; }

    // The date shown; invalid when the box is empty or its text is not a date.
    QDate date() const;
    // Shows the date in the box's kind; an invalid date empties the box.
    void setDate(const QDate& date);

    // What leaving the box does: completes the text, then checks it (with CheckDate), showing the
    // refusal and keeping the focus. True when the text is accepted.
    bool Controle();

    // The text a key leaves when typed over `avant` (the text up to the caret), or `avant` itself
    // when the key is not taken.
    static QString Frappe(const QString& avant, QChar touche, TDateKind kind);
    // The text completed with the missing parts of `aujourdhui`.
    static QString Complete(const QString& texte, const QDate& aujourdhui, TDateKind kind);
    // The date of a text of two day digits, two month digits and two or four year digits;
    // invalid for anything else (two-digit years by AnneeSurQuatreChiffres).
    static QDate LitDate(const QString& texte);

Q_SIGNALS:
    // The user typed, erased or turned the wheel: the period list switches to "Personnalisée".
    void saisie();
    // The user clicked into the box.
    void clic();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QDate aujourdhui() const;
    int caret() const;

    TDateKind m_kind = sdkDDMMYYYY;
    bool m_checkDate = true;
    bool m_nullAllowed = true;
    bool m_controleEnCours = false;
    const Horloge* m_horloge = nullptr;
};
