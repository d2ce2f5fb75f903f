/*
 * Collects rows under headers and writes them in one pass, either as tab-separated values with
 * each cell passed through ChampTsv, or as columns as wide as their longest cell, right-aligned
 * where aDroite says so. Money and dates for scripts are formatted by MontantTsv and DateTsv.
 */
#include "Tableau.h"

Tableau::Tableau(QStringList entetes, QList<bool> aDroite)
    : m_entetes(std::move(entetes)), m_aDroite(std::move(aDroite)) {}

void Tableau::ajoute(QStringList ligne) {
    m_lignes.append(std::move(ligne));
}

void Tableau::ecrit(QTextStream& out, bool tsv) const {
    if (tsv) {
        const auto ecritTsv = [&out](const QStringList& ligne) {
            QStringList champs;
            for (const QString& champ : ligne)
                champs.append(ChampTsv(champ));
            out << champs.join(QLatin1Char('\t')) << "\n";
        };
        ecritTsv(m_entetes);
        for (const QStringList& ligne : m_lignes)
            ecritTsv(ligne);
        return;
    }
    QList<qsizetype> largeurs;
    for (const QString& entete : m_entetes)
        largeurs.append(entete.size());
    for (const QStringList& ligne : m_lignes)
        for (qsizetype c = 0; c < ligne.size() && c < largeurs.size(); ++c)
            largeurs[c] = qMax(largeurs[c], ligne[c].size());
    ecritAlignee(out, m_entetes, largeurs);
    for (const QStringList& ligne : m_lignes)
        ecritAlignee(out, ligne, largeurs);
}

QString Tableau::ChampTsv(QString champ) {
    return champ.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

void Tableau::ecritAlignee(QTextStream& out, const QStringList& ligne,
                           const QList<qsizetype>& largeurs) const {
    QString texte;
    for (qsizetype c = 0; c < ligne.size() && c < largeurs.size(); ++c) {
        if (c > 0)
            texte += QStringLiteral("  ");
        // A column with no entry in aDroite is left-aligned.
        const bool droite = c < m_aDroite.size() && m_aDroite[c];
        texte += droite ? ligne[c].rightJustified(largeurs[c]) : ligne[c].leftJustified(largeurs[c]);
    }
    // Padding of a left-aligned last column, or blank last cells, would leave trailing blanks,
    // which are trimmed.
    while (texte.endsWith(QLatin1Char(' ')))
        texte.chop(1);
    out << texte << "\n";
}

QString MontantTsv(double montant) {
    const QString texte = QString::number(montant, 'f', 2);
    // A tiny negative drift of a zero balance is not a debt.
    return texte == QLatin1String("-0.00") ? QStringLiteral("0.00") : texte;
}

QString DateTsv(const QDate& date) {
    // An invalid date, including a null one, gives an empty cell instead of a text.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}
