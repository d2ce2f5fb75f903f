#pragma once

#include "exchange/AncExportCpte.h"

#include <QString>
#include <QStringList>
#include <utility>

// The longest column separator: every field of every line repeats it.
inline constexpr int LONGUEUR_SEPARATEUR_MAXIMUM = 5;

// The delimited text format of the account export: no header, one line of thirteen fields per
// operation joined by the column separator, which may have several characters. A field holding the
// separator, a double quote or a line break is written between double quotes, its quotes doubled,
// so that every line keeps its thirteen fields.
class ExportCpteCsv final : public AncExportCpte {
public:
    explicit ExportCpteCsv(QString separateur = QStringLiteral("|")) : m_separateur(std::move(separateur)) {}

    // The separators proposed by the dialog, in the order of its list.
    static QStringList SeparateursProposes();
    // Refuses an empty separator, one longer than LONGUEUR_SEPARATEUR_MAXIMUM and one holding a
    // double quote or a line break, which no quoting could tell from the data.
    static Verdict<ChampExport> ControleSeparateur(const QString& separateur);
    // The field as written: quoted when it holds the separator, a double quote or a line break.
    static QString Champ(const QString& valeur, const QString& separateur);

protected:
    void EcrireOperation(const OperationExportee& operation) override;

private:
    QString m_separateur;
};
