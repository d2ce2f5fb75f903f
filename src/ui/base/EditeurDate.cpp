/*
 * A line edit holding a dd/MM/yyyy date that may stay empty, with a calendar popup. LitDate parses
 * the typed text, setDate writes it back in FORMAT_DATE, and focusOutEvent normalises the text on
 * leaving. When the field is left for another field with text that is not a date, the field warns
 * through verifie. m_verification and the popup focus reason keep the warning box and the calendar
 * from triggering the check again.
 */
#include "base/EditeurDate.h"

#include "app/Dates.h"
#include "base/MsgDlg.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

TChampDate::TChampDate(QWidget* parent) : QLineEdit(parent) {
    // The length is capped at the length of FORMAT_DATE.
    setMaxLength(int(FORMAT_DATE.size()));
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    QAction* calendrier = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendrier->setObjectName(QStringLiteral("aCalendrier"));
    calendrier->setToolTip(QStringLiteral("Choisir la date dans le calendrier"));
    connect(calendrier, &QAction::triggered, this, &TChampDate::ouvreCalendrier);
}

QDate TChampDate::LitDate(const QString& texte) {
    // For example, "1/2/24" matches with day 1, month 2 and the year from
    // AnneeSurQuatreChiffres(24), and "01022024" matches the digits-only pattern.
    static const QRegularExpression forme(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})\\s*$"));
    static const QRegularExpression chiffres(QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4})\\s*$"));
    QRegularExpressionMatch m = forme.match(texte);
    if (!m.hasMatch())
        m = chiffres.match(texte);
    if (!m.hasMatch())
        return {};
    const int annee = m.captured(3).toInt();
    // QDate gives an invalid date for a day that does not exist, such as 31/02/2026.
    return QDate(m.captured(3).size() == 2 ? AnneeSurQuatreChiffres(annee) : annee, m.captured(2).toInt(),
                 m.captured(1).toInt());
}

QDate TChampDate::date() const {
    return LitDate(text());
}

void TChampDate::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(FORMAT_DATE) : QString());
}

void TChampDate::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        ouvreCalendrier();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TChampDate::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The calendar popup takes the focus for a moment: the field is not left.
    if (event->reason() == Qt::PopupFocusReason || m_verification)
        return;
    if (!texteLisible()) {
        // The text stays as typed, to be corrected. A button (the dialog's Cancel among them) or
        // another window takes the focus without a word.
        const bool versBouton = qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr;
        if (event->reason() != Qt::ActiveWindowFocusReason && !versBouton)
            verifie();
        return;
    }
    // The text is rewritten in FORMAT_DATE, so "1.2.2024" shows as the formatted date; an empty
    // field stays empty.
    setDate(date());
    Q_EMIT quitte();
}

bool TChampDate::texteLisible() const {
    return text().trimmed().isEmpty() || date().isValid();
}

bool TChampDate::verifie() {
    if (texteLisible())
        return true;
    // The flag is set while RefuseTexte shows its box, which guards focusOutEvent against
    // re-entry.
    m_verification = true;
    RefuseTexte(
        this, window()->windowTitle(), QStringLiteral("La date '%1' n'est pas valide").arg(text().trimmed()),
        QStringLiteral("Saisissez une date qui existe, au format jj/mm/aaaa, par exemple 01/02/2024."));
    m_verification = false;
    return false;
}

void TChampDate::ouvreCalendrier() {
    auto* calendrier = new QCalendarWidget(this);
    calendrier->setObjectName(QStringLiteral("calDate"));
    calendrier->setWindowFlags(Qt::Popup);
    // The popup is deleted when it closes.
    calendrier->setAttribute(Qt::WA_DeleteOnClose);
    calendrier->setGridVisible(true);
    if (date().isValid())
        calendrier->setSelectedDate(date());
    const auto choisit = [this, calendrier](QDate choisie) {
        setDate(choisie);
        // setText does not emit textEdited, so it is emitted here for listeners that react to user
        // edits.
        Q_EMIT textEdited(text());
        calendrier->close();
        setFocus(Qt::OtherFocusReason);
    };
    connect(calendrier, &QCalendarWidget::clicked, this, choisit);
    connect(calendrier, &QCalendarWidget::activated, this, choisit);
    // The popup opens just below the field.
    calendrier->move(mapToGlobal(QPoint(0, height())));
    calendrier->show();
    // The popup focus reason makes focusOutEvent ignore this focus loss.
    calendrier->setFocus(Qt::PopupFocusReason);
}
