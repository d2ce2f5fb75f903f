#include "lists/ChampsSaisie.h"

#include "app/Global.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <cmath>

TChampDate::TChampDate(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    QAction* calendrier = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendrier->setObjectName(QStringLiteral("aCalendrier"));
    calendrier->setToolTip(QStringLiteral("Choisir la date dans le calendrier"));
    connect(calendrier, &QAction::triggered, this, &TChampDate::ouvreCalendrier);
}

QDate TChampDate::LitDate(const QString& texte) {
    static const QRegularExpression forme(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})\\s*$"));
    const QRegularExpressionMatch m = forme.match(texte);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QDate TChampDate::date() const {
    return LitDate(text());
}

void TChampDate::setDate(const QDate& date) {
    m_derniere = date;
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void TChampDate::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The calendar popup takes the focus for a moment: the field is not left.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    const QDate lue = date();
    if (lue.isValid() || text().trimmed().isEmpty())
        setDate(lue);
    else
        setDate(m_derniere);
    Q_EMIT quitte();
}

void TChampDate::ouvreCalendrier() {
    auto* calendrier = new QCalendarWidget(this);
    calendrier->setObjectName(QStringLiteral("calDate"));
    calendrier->setWindowFlags(Qt::Popup);
    calendrier->setAttribute(Qt::WA_DeleteOnClose);
    calendrier->setGridVisible(true);
    if (date().isValid())
        calendrier->setSelectedDate(date());
    connect(calendrier, &QCalendarWidget::clicked, this, [this, calendrier](QDate choisie) {
        setDate(choisie);
        Q_EMIT textEdited(text());
        calendrier->close();
        setFocus(Qt::OtherFocusReason);
    });
    calendrier->move(mapToGlobal(QPoint(0, height())));
    calendrier->show();
}

TChampNombre::TChampNombre(int decimales, QWidget* parent) : QLineEdit(parent), m_decimales(decimales) {
    setAlignment(Qt::AlignRight);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,12}([.,][0-9]*)?")), this));
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_saisi = true;
        Q_EMIT saisi();
    });
}

QString TChampNombre::Texte(double valeur, int decimales) {
    if (valeur == 0.0 || !std::isfinite(valeur))
        return QString();
    return QString::number(valeur, 'f', decimales).replace(QLatin1Char('.'), SEPARATEUR_DECIMAL);
}

double TChampNombre::valeur() const {
    if (!m_saisi)
        return m_valeur;
    QString texte = text().trimmed();
    texte.replace(QLatin1Char('.'), SEPARATEUR_DECIMAL);
    return texte.isEmpty() ? 0.0 : TexteEnReel(texte, 0.0);
}

void TChampNombre::setValeur(double valeur) {
    m_valeur = std::isfinite(valeur) ? valeur : 0.0;
    m_saisi = false;
    setText(Texte(m_valeur, m_decimales));
}

void TChampNombre::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Q_EMIT entre();
}
