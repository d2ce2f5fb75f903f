/*
 * Date line edit that rewrites each key itself instead of letting QLineEdit insert it. Frappe
 * computes the new text from the text before the caret, Complete fills missing parts from today,
 * and LitDate reads the result. Changes by key, wheel and paste emit saisie, and clicks emit clic.
 * Leaving the box runs Controle, which completes and then checks the text.
 */
#include "reports/SmartDateEdit.h"

#include "app/Dates.h"
#include "app/Horloge.h"
#include "base/MsgDlg.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Lengths of dd/MM/yy and dd/MM/yyyy.
int longueurMaximale(TSmartDateEdit::TDateKind kind) {
    return kind == TSmartDateEdit::sdkDDMMYY ? 8 : 10;
}

// Last two digits, zero-padded: 2024 gives "24", 7 gives "07".
QString deuxChiffres(int valeur) {
    return QStringLiteral("%1").arg(valeur % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

TSmartDateEdit::TSmartDateEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(longueurMaximale(m_kind));
}

void TSmartDateEdit::setDateKind(TDateKind kind) {
    m_kind = kind;
    setMaxLength(longueurMaximale(kind));
}

QDate TSmartDateEdit::aujourdhui() const {
    return m_horloge ? m_horloge->aujourdhui() : QDate::currentDate();
}

QDate TSmartDateEdit::date() const {
    return LitDate(text());
}

void TSmartDateEdit::setDate(const QDate& date) {
    if (!date.isValid()) {
        clear();
        return;
    }
    setText(date.toString(m_kind == sdkDDMMYY ? QStringLiteral("dd/MM/yy") : FORMAT_DATE));
}

QString TSmartDateEdit::Frappe(const QString& avant, QChar touche, TDateKind kind) {
    const QChar sep = Separateur();
    QString texte = avant;
    qsizetype n = texte.size();
    // A separator typed after one digit pads it: "5" then '/' gives "05/". Anywhere else but right
    // after a full part it is refused.
    if (touche == sep) {
        if (n == 2 || n == 5)
            return texte + sep;
        if (n == 1 || n == 4)
            return texte.left(n - 1) + QLatin1Char('0') + texte.at(n - 1) + sep;
        return avant;
    }
    // Separators the user erased come back before the next part is typed.
    if (n == 2 || n == 5) {
        texte += sep;
        ++n;
    }
    // Non-ASCII digits, other characters, and keys past the kind's length leave the text
    // unchanged.
    if (!touche.isDigit() || touche.unicode() > 127 || n >= longueurMaximale(kind))
        return avant;
    const int chiffre = touche.digitValue();
    switch (n) {
    case 0:
        // No day starts with 4 or more, so '7' gives "07/".
        return chiffre >= 4 ? QStringLiteral("0%1").arg(touche) + sep : QString(touche);
    case 1:
    case 4:
        return texte + touche + sep;
    case 3:
        // n is 3 here after the day's separator, whether typed or restored above. A month digit
        // above 1 is padded: "12/" and '5' give "12/05/".
        return chiffre > 1 ? texte + QLatin1Char('0') + touche + sep : texte + touche;
    default:
        return texte + touche;
    }
}

QString TSmartDateEdit::Complete(const QString& texte, const QDate& aujourdhui, TDateKind kind) {
    const QChar sep = Separateur();
    QStringList parties = texte.split(sep);
    while (parties.size() < 3)
        parties.append(QString());
    // With more than two separators, the text is left as it is for LitDate to refuse.
    if (parties.size() > 3)
        return texte;
    QString& jour = parties[0];
    QString& mois = parties[1];
    QString& annee = parties[2];
    // Example on 14/03/2024 in the four-digit kind: "5" gives "05/03/2024", and "5/1" gives
    // "05/01/2024".
    if (jour.isEmpty())
        jour = deuxChiffres(aujourdhui.day());
    else if (jour.size() == 1)
        jour.prepend(QLatin1Char('0'));
    if (mois.isEmpty())
        mois = deuxChiffres(aujourdhui.month());
    else if (mois.size() == 1)
        mois.prepend(QLatin1Char('0'));
    if (annee.isEmpty())
        annee = kind == sdkDDMMYY ? deuxChiffres(aujourdhui.year()) : QString::number(aujourdhui.year());
    else if (kind == sdkDDMMYYYY && annee.size() == 2)
        annee.prepend(QString::number(AnneeSurQuatreChiffres(annee.toInt()) / 100));
    return parties.join(sep);
}

QDate TSmartDateEdit::LitDate(const QString& texte) {
    static const QRegularExpression forme(QStringLiteral("^([0-3][0-9])/([01][0-9])/([0-9]{2}|[0-9]{4})$"));
    const QRegularExpressionMatch m = forme.match(texte);
    if (!m.hasMatch())
        return {};
    const int annee = m.captured(3).toInt();
    // The regex only checks the shape; QDate is invalid for dates like 31/02, so those are refused
    // too.
    return QDate(m.captured(3).size() == 2 ? AnneeSurQuatreChiffres(annee) : annee, m.captured(2).toInt(),
                 m.captured(1).toInt());
}

bool TSmartDateEdit::Controle() {
    if (text().isEmpty() && m_nullAllowed)
        return true;
    const QString complet = Complete(text(), aujourdhui(), m_kind);
    if (complet != text())
        setText(complet);
    if (!m_checkDate || LitDate(complet).isValid())
        return true;
    // If Controle is reached again while the warning is open, it fails without a second warning.
    if (m_controleEnCours)
        return false;
    m_controleEnCours = true;
    MessageAvertissement(QStringLiteral("Erreur"), QStringLiteral("La date saisie est incorrecte"),
                         QString());
    m_controleEnCours = false;
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

int TSmartDateEdit::caret() const {
    // Typing over a selection starts at its first character.
    return hasSelectedText() ? int(selectionStart()) : cursorPosition();
}

void TSmartDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        int fin = caret();
        // Backspace with no selection also drops the character before the caret: "12/05/2024" with
        // the caret at 3 leaves "12".
        if (event->key() == Qt::Key_Backspace && !hasSelectedText())
            fin = std::max(0, fin - 1);
        setText(text().left(fin));
        Q_EMIT saisie();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        QString texte = text().left(caret());
        // Each pasted character goes through Frappe as if typed, so letters are dropped and
        // separators are added.
        for (const QChar c : QGuiApplication::clipboard()->text())
            texte = Frappe(texte, c, m_kind);
        setText(texte);
        Q_EMIT saisie();
        return;
    }
    const QString frappe = event->text();
    if (frappe.size() == 1 && frappe.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        // Whatever follows the caret is dropped.
        const QString avant = text().left(caret());
        const QString apres = Frappe(avant, frappe.at(0), m_kind);
        if (apres != avant) {
            setText(apres);
            Q_EMIT saisie();
        }
        return;
    }
    // Arrows, Tab, Ctrl shortcuts and other keys keep QLineEdit's behaviour.
    QLineEdit::keyPressEvent(event);
}

void TSmartDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving the window or opening a menu is not leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason ||
        m_controleEnCours)
        return;
    Controle();
}

void TSmartDateEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    Q_EMIT clic();
}

void TSmartDateEdit::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units; smaller touchpad steps round to 0 and are swallowed.
    const int crans = event->angleDelta().y() / 120;
    if (crans == 0) {
        event->accept();
        return;
    }
    const QDate actuelle = date();
    // A notch forward goes one day back.
    setDate(actuelle.isValid() ? actuelle.addDays(-crans) : aujourdhui());
    Q_EMIT saisie();
    event->accept();
}
