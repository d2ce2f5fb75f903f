/*
 * Label factories that always use plain text format, optionally set an object name, and can mark a
 * shortcut letter.
 */
#include "base/Formulaire.h"

#include <QLabel>

QLabel* Libelle(const QString& texte, const OptionsLibelle& options) {
    QString legende = texte;
    // Case-sensitive: the '&' goes before the first occurrence of raccourci; a null raccourci, or
    // one absent from the text, marks nothing.
    if (const qsizetype i = options.raccourci.isNull() ? -1 : legende.indexOf(options.raccourci); i >= 0)
        legende.insert(i, QLatin1Char('&'));
    auto* l = new QLabel(legende, options.parent);
    l->setTextFormat(Qt::PlainText);
    if (options.nom)
        l->setObjectName(QLatin1String(options.nom));
    return l;
}

QLabel* LibelleChamp(const QString& texte, QWidget* champ, const OptionsLibelle& options) {
    QLabel* l = Libelle(texte, options);
    l->setBuddy(champ);
    return l;
}

QLabel* LibelleValeur(const char* nom, QWidget* parent) {
    QLabel* l = Libelle(QString(), {.parent = parent, .nom = nom});
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
