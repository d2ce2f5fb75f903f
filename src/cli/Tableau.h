#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTextStream>

// Rows written either as aligned columns for a reader or as tab-separated values for a script.
// In tab-separated values a tab, a carriage return or a line feed inside a cell becomes one blank,
// so that a label holding one cannot shift the columns or split the row; every other character
// comes out as stored. Aligned columns show every text exactly as stored.
class Tableau final {
public:
    Tableau(QStringList entetes, QList<bool> aDroite);

    void ajoute(QStringList ligne);
    void ecrit(QTextStream& out, bool tsv) const;

    // The cell as the tab-separated form writes it.
    static QString ChampTsv(QString champ);

private:
    void ecritAlignee(QTextStream& out, const QStringList& ligne, const QList<qsizetype>& largeurs) const;

    QStringList m_entetes;
    QList<bool> m_aDroite;
    QList<QStringList> m_lignes;
};

// An amount for a script: "." decimals, two of them, no grouping, never "-0.00".
QString MontantTsv(double montant);
// A date for a script: yyyy-MM-dd, empty when there is none.
QString DateTsv(const QDate& date);
