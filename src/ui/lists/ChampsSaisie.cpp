/*
 * Implements the number field. setValeur stores an exact value and shows it rounded; valeur
 * returns that stored value until textEdited marks the field as typed in. After that, valeur
 * parses the text. focusInEvent reports real entries into the field, which the rate dialog uses to
 * fill in an inverse rate.
 */
#include "lists/ChampsSaisie.h"

#include "app/Global.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <cmath>

TChampNombre::TChampNombre(int decimales, QWidget* parent) : QLineEdit(parent), m_decimales(decimales) {
    setAlignment(Qt::AlignRight);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,12}([.,][0-9]*)?")), this));
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_saisi = true;
        Q_EMIT saisi();
    });
}

// Zero and non-finite values show as empty text. For example, 0.5 with 8 decimals gives
// "0.50000000", and the point is then replaced by SEPARATEUR_DECIMAL.
QString TChampNombre::Texte(double valeur, int decimales) {
    if (valeur == 0.0 || !std::isfinite(valeur))
        return QString();
    return QString::number(valeur, 'f', decimales).replace(QLatin1Char('.'), SEPARATEUR_DECIMAL);
}

// Before any typing, returns the stored value unrounded. After typing, empty text gives 0 and
// unreadable text gives the fallback 0.0.
double TChampNombre::valeur() const {
    if (!m_saisi)
        return m_valeur;
    QString texte = text().trimmed();
    texte.replace(QLatin1Char('.'), SEPARATEUR_DECIMAL);
    return texte.isEmpty() ? 0.0 : TexteEnReel(texte, 0.0);
}

void TChampNombre::setValeur(double valeur) {
    // A non-finite value is stored as 0; clearing m_saisi makes valeur return the stored value
    // again.
    m_valeur = std::isfinite(valeur) ? valeur : 0.0;
    m_saisi = false;
    setText(Texte(m_valeur, m_decimales));
}

void TChampNombre::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Focus that comes back from window activation or a closed popup is not treated as entering
    // the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Q_EMIT entre();
}
