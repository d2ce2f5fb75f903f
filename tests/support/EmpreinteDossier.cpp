/*
 * Turns a dossier into comparable text. ContenuBase lists every row of every table, and
 * EmpreinteDossier::de applies the key, runs the integrity check, then adds the schema before the
 * rows. difference points to the first place where two such records part, and compares the error
 * text before the lines.
 */
#include "EmpreinteDossier.h"

#include "store/Chiffrement.h"
#include "store/Database.h"

QStringList ContenuBase(Database& db) {
    QStringList lignes;
    // A table keyed WITHOUT ROWID lists in its key's order.
    Statement tables = db.prepare("SELECT name, sql LIKE '%WITHOUT ROWID' FROM sqlite_master WHERE "
                                  "type = 'table' AND name NOT LIKE 'sqlite_stat%' ORDER BY name");
    QList<std::pair<QString, bool>> noms;
    while (tables.next())
        noms.append({tables.getText(0), tables.getInt(1) != 0});
    for (const auto& [table, sansRowid] : noms) {
        // Rowid tables are read in rowid order with the rowid itself included, so a renumbered row
        // shows as a change.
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

EmpreinteDossier EmpreinteDossier::de(const QString& chemin, const QByteArray& cle) {
    EmpreinteDossier empreinte;
    try {
        Database db(chemin, Database::Mode::ReadWrite);
        Chiffrement::AppliqueCle(db, cle);
        Statement controle = db.prepare("PRAGMA integrity_check");
        while (controle.next())
            if (const QString ligne = controle.getText(0); ligne != QLatin1String("ok"))
                empreinte.erreur += ligne + QLatin1Char('\n');
        // A damaged file is described by its check messages only, without schema or rows.
        if (!empreinte.erreur.isEmpty())
            return empreinte;
        Statement schema = db.prepare("SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
        while (schema.next())
            empreinte.lignes << QStringLiteral("schéma;%1;%2;%3")
                                    .arg(schema.getText(0), schema.getText(1), schema.getText(2));
        empreinte.lignes << ContenuBase(db);
    } catch (const DbError& e) {
        // Lines gathered before the failure stay in the record.
        empreinte.erreur = e.message();
    }
    return empreinte;
}

QString EmpreinteDossier::difference(const EmpreinteDossier& autre) const {
    if (erreur != autre.erreur)
        return QStringLiteral("« %1 » au lieu de « %2 »").arg(erreur, autre.erreur);
    // Runs to the length of the longer list, and a missing line reads as empty text.
    for (qsizetype i = 0; i < std::max(lignes.size(), autre.lignes.size()); ++i)
        if (lignes.value(i) != autre.lignes.value(i))
            return QStringLiteral("ligne %1 : « %2 » au lieu de « %3 »")
                .arg(i)
                .arg(lignes.value(i), autre.lignes.value(i));
    return {};
}
