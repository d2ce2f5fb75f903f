#include "DossierTest.h"

#include <QFile>
#include <stdexcept>

DossierTest::DossierTest(const QDateTime& maintenant) : m_horloge(maintenant), m_dossier(m_horloge) {
    if (!TdmDossier::CreeFichier(chemin(), m_horloge))
        throw std::runtime_error("dossier de test non créé");
    if (m_dossier.OuvreFichier(chemin()).etat != EtatOuverture::Ouvert)
        throw std::runtime_error("dossier de test non ouvert");
}

QByteArray ContenuFichier(const QString& chemin) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

QStringList ContenuBase(Database& db) {
    QStringList lignes;
    // A table keyed WITHOUT ROWID lists in its key's order.
    Statement tables = db.prepare("SELECT name, sql LIKE '%WITHOUT ROWID' FROM sqlite_master WHERE "
                                  "type = 'table' AND name NOT LIKE 'sqlite_stat%' ORDER BY name");
    QList<std::pair<QString, bool>> noms;
    while (tables.next())
        noms.append({tables.getText(0), tables.getInt(1) != 0});
    for (const auto& [table, sansRowid] : noms) {
        Statement st =
            db.prepare(sansRowid ? QStringLiteral("SELECT * FROM \"%1\"").arg(table)
                                 : QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table));
        while (st.next()) {
            QStringList valeurs{table};
            for (int i = 0; i < st.columnCount(); ++i)
                valeurs << (st.isNull(i) ? QStringLiteral("NULL")
                                         : QString::number(st.getDouble(i), 'g', 17) + QLatin1Char('|') +
                                               st.getText(i));
            lignes << valeurs.join(QLatin1Char(';'));
        }
    }
    return lignes;
}
