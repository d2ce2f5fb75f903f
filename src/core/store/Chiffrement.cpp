#include "store/Chiffrement.h"

#include "store/Database.h"
#include "store/FichierBase.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

namespace Chiffrement {

void AppliqueCle(Database& db, const QByteArray& cle) {
    if (cle.isEmpty()) {
        db.execute(QStringLiteral("PRAGMA page_size = %1").arg(TaillePage));
        return;
    }
    db.key(cle);
    db.execute(QStringLiteral("PRAGMA cipher_page_size = %1; PRAGMA kdf_iter = %2")
                   .arg(TaillePage)
                   .arg(IterationsKdf));
}

namespace {

// "CREATE TABLE X ..." becomes "CREATE TABLE cible.X ...", and likewise for indexes and triggers.
QString versCible(const QString& sql) {
    static const QRegularExpression entete(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?(TABLE|INDEX|TRIGGER)\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = entete.match(sql);
    if (!m.hasMatch())
        throw DbError(SQLITE_ERROR, QStringLiteral("Définition inattendue : %1").arg(sql));
    return sql.left(m.capturedEnd()) + QStringLiteral("cible.") + sql.mid(m.capturedEnd());
}

QString identifiant(const QString& nom) {
    return QLatin1Char('"') + QString(nom).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QStringList definitions(Database& db, const char* type) {
    QStringList liste;
    Statement st =
        db.prepare("SELECT name, sql FROM main.sqlite_master WHERE type = :Type AND sql IS NOT NULL "
                   "AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    st.bind(":Type", QString::fromLatin1(type));
    while (st.next())
        liste << st.getText(0) << st.getText(1);
    return liste;
}

// Copies tables row by row through their own b-trees ("WHERE 1" keeps the engine from
// copying index pages wholesale), then builds the indexes afresh: a damaged index does not
// survive into the copy, a damaged table makes the copy fail. The triggers come last, so the
// rows copied do not fire them.
void copieContenu(Database& db) {
    const QStringList tables = definitions(db, "table");
    const QStringList index = definitions(db, "index");
    const QStringList declencheurs = definitions(db, "trigger");
    Transaction tx(db);
    for (int i = 0; i < tables.size(); i += 2)
        db.execute(versCible(tables[i + 1]));
    for (int i = 0; i < tables.size(); i += 2)
        db.execute(
            QStringLiteral("INSERT INTO cible.%1 SELECT * FROM main.%1 WHERE 1").arg(identifiant(tables[i])));
    if (db.scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'sqlite_sequence'")) > 0)
        db.execute("DELETE FROM cible.sqlite_sequence; "
                   "INSERT INTO cible.sqlite_sequence SELECT * FROM main.sqlite_sequence WHERE 1");
    for (int i = 0; i < index.size(); i += 2)
        db.execute(versCible(index[i + 1]));
    for (int i = 0; i < declencheurs.size(); i += 2)
        db.execute(versCible(declencheurs[i + 1]));
    tx.commit();
}

} // namespace

void ExporteVers(Database& db, const QString& cible, const QByteArray& cleCible) {
    // The attached file inherits the connection's open flags, which do not allow creating it. It
    // is made readable by its owner only: the copy may hold the data in clear (the engine gives its
    // journal the same permissions).
    RetireFichierBase(cible);
    if (QFile vide(cible); !vide.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("Impossible de créer le fichier '%1'.").arg(cible));
    db.prepare("ATTACH DATABASE :Chemin AS cible KEY :Cle")
        .bind(":Chemin", cible)
        .bind(":Cle", cleCible)
        .exec();
    try {
        if (cleCible.isEmpty())
            db.execute(QStringLiteral("PRAGMA cible.page_size = %1").arg(TaillePage));
        else
            db.execute(QStringLiteral("PRAGMA cible.cipher_page_size = %1; PRAGMA cible.kdf_iter = %2")
                           .arg(TaillePage)
                           .arg(IterationsKdf));
        db.execute("PRAGMA cible.synchronous = FULL");
        copieContenu(db);
        // The copy takes the dossier's journal mode now, so that reconnecting to it once it has
        // replaced the dossier writes nothing, and cannot fail for want of room.
        db.execute("PRAGMA cible.journal_mode = WAL");
        db.execute("DETACH DATABASE cible");
    } catch (const DbError&) {
        try {
            db.execute("DETACH DATABASE cible");
        } catch (const DbError&) {
        }
        RetireFichierBase(cible);
        throw;
    }
}

bool RessembleFichierChiffre(const QString& chemin) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    const qint64 taille = fichier.size();
    if (taille < TaillePage || taille % TaillePage != 0)
        return false;
    return !fichier.read(16).startsWith("SQLite format 3");
}

} // namespace Chiffrement
