/*
 * An amount line edit that keeps its value in m_montant: unfocused it shows the text of Texte,
 * focused a plain one written by montreTexte. keyPressEvent filters keys, the textEdited handler
 * reads each edit back through LitMontant, and focusOutEvent reads the text once more and rewrites
 * it. setSigne switches both the validator and the reading to signed amounts, and LiePaire wires
 * two fields together through the frappe and entre signals.
 */
#include "base/EditeurMontant.h"

#include "app/Global.h"
#include "lists/LibDevises.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <cmath>

namespace {

// True only for a single typed character that is a digit or one of "+", ",", "-", "."; any other
// key goes straight to QLineEdit.
bool estFrappeMontant(const QString& texte) {
    return texte.size() == 1 && (texte.at(0).isDigit() || QStringLiteral("+,-.").contains(texte.at(0)));
}

// The next (or previous) control that Tab would reach from `depart`.
QWidget* voisinTabulation(QWidget* depart, bool suivant) {
    QWidget* w = depart;
    for (;;) {
        w = suivant ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == depart)
            return nullptr;
        // Skips controls of another window, hidden or disabled ones, those Tab never stops at, and
        // those that hand their focus to a proxy; the walk ends with null when the chain runs out
        // or comes back to the start.
        if (w->window() == depart->window() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    }
}

} // namespace

TEditeurMontant::TEditeurMontant(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Accepts up to 20 digits or spaces (plain, no-break, narrow no-break), then an optional point
    // or comma with up to 9 decimals; with no sign allowed, a "-" is kept out of pasted text as
    // well.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 \u00A0\u202F]{0,20}([.,][0-9]{0,9})?")), this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& texte) {
        bool valide = false;
        const std::optional<double> lu = LitMontant(texte, &valide, m_signe);
        // An invalid text leaves the last amount in place, yet montantSaisi is still emitted for
        // every edit.
        if (valide)
            m_montant = lu;
        Q_EMIT montantSaisi();
    });
}

QString TEditeurMontant::Texte(std::optional<double> montant) {
    return montant ? FormateMontant(*montant, MasqueMontant()) : QString();
}

std::optional<double> TEditeurMontant::LitMontant(const QString& texte, bool* valide, bool signe) {
    QString nombre = SupprimeSeparateurMilliers(texte.trimmed()).replace(QLatin1Char('.'), u',');
    if (valide)
        *valide = true;
    // Without signe, a leading "-" stays in the text and fails the shape test below, so "-5" gives
    // nothing with valide false; with signe, "-5" reads -5 and a lone "-" gives nothing with
    // valide true.
    const bool negatif = signe && nombre.startsWith(u'-');
    if (negatif)
        nombre.remove(0, 1);
    if (nombre.isEmpty() || nombre == QStringLiteral(","))
        return std::nullopt;
    static const QRegularExpression forme(QStringLiteral("^\\d*,?\\d*$"));
    const double lu = TexteEnReel(nombre, -1.0);
    // The shape is tested after points are turned into commas, so "12.50" and "12,50" pass alike;
    // a reading that is negative or not finite is refused as well.
    if (!forme.match(nombre).hasMatch() || !std::isfinite(lu) || lu < 0.0) {
        if (valide)
            *valide = false;
        return std::nullopt;
    }
    return negatif ? -lu : lu;
}

QString TEditeurMontant::MessageMontantNegatif() {
    return QStringLiteral("Un montant ne peut pas être négatif : saisissez-le sans signe, dans la colonne "
                          "Débit ou Crédit qui donne son sens.");
}

std::optional<double> TEditeurMontant::montant() const {
    return m_montant;
}

void TEditeurMontant::setMontant(std::optional<double> montant) {
    m_montant = montant && std::isfinite(*montant) ? montant : std::nullopt;
    montreTexte();
}

void TEditeurMontant::setSigne() {
    m_signe = true;
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9 \u00A0\u202F]{0,20}([.,][0-9]{0,2})?")), this));
}

void TEditeurMontant::montreTexte() {
    if (!hasFocus()) {
        setText(Texte(m_montant));
        return;
    }
    // While typing: no thousands separators, and the decimals as stored.
    if (!m_montant) {
        setText(QString());
        return;
    }
    const double v = *m_montant;
    // Example: 12.5 is unchanged by rounding to two decimals and shows as "12.50"; 1.2345 is not
    // and shows its 15 significant digits, "1.2345"; in both cases the point is then swapped for
    // SEPARATEUR_DECIMAL.
    const QString texte =
        ArrondiDecimales(2, v) == v ? QString::number(v, 'f', 2) : QString::number(v, 'g', 15);
    setText(QString(texte).replace(QLatin1Char('.'), SEPARATEUR_DECIMAL));
}

void TEditeurMontant::refuseNegatif() {
    QApplication::beep();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), MessageMontantNegatif(), this);
}

void TEditeurMontant::keyPressEvent(QKeyEvent* event) {
    const QString texte = event->text();
    if (isReadOnly() || !estFrappeMontant(texte)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Emitted for every amount key, including a refused "-" and a swallowed "+", so a linked field
    // is emptied even when this field's text does not change.
    Q_EMIT frappe();
    const QChar c = texte.at(0);
    if (c == u'-' && !m_signe) {
        refuseNegatif();
        event->accept();
        return;
    }
    if (c == u'+') {
        event->accept();
        return;
    }
    if (c == u'.') {
        // The French keypad's point is the decimal comma.
        QKeyEvent virgule(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
        QLineEdit::keyPressEvent(&virgule);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEditeurMontant::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // When the focus comes back after a popup or a window switch, the text and selection are left
    // as the user left them, and nothing is emitted.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    montreTexte();
    selectAll();
    Q_EMIT entre(event->reason());
}

void TEditeurMontant::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // A lone "," reads as empty and empties the field; an invalid text keeps m_montant, and
    // montreTexte then rewrites the text from it.
    bool valide = false;
    const std::optional<double> lu = LitMontant(text(), &valide, m_signe);
    // A text that is not an amount gives the last one back.
    if (valide)
        m_montant = lu;
    else if (!m_signe && text().contains(u'-'))
        refuseNegatif();
    else
        QApplication::beep();
    montreTexte();
    Q_EMIT quitte();
}

void TEditeurMontant::LiePaire(TEditeurMontant* debit, TEditeurMontant* credit) {
    const auto lie = [](TEditeurMontant* champ, TEditeurMontant* autre) {
        connect(champ, &TEditeurMontant::frappe, autre, [autre] {
            if (autre->estVide())
                return;
            autre->setMontant(std::nullopt);
            Q_EMIT autre->montantSaisi();
        });
        // Tab goes on past the field, Shift+Tab back before it: from the debit forward that is
        // the credit, from the credit backward the debit.
        connect(champ, &TEditeurMontant::entre, champ, [champ, autre](Qt::FocusReason raison) {
            // Only a Tab or Shift+Tab entry moves on; a click or a programmatic focus stays, and
            // so does any entry while the other field is empty or zero.
            if (autre->valeur() == 0.0 || (raison != Qt::TabFocusReason && raison != Qt::BacktabFocusReason))
                return;
            if (QWidget* voisin = voisinTabulation(champ, raison == Qt::TabFocusReason))
                voisin->setFocus(raison);
        });
    };
    lie(debit, credit);
    lie(credit, debit);
}
