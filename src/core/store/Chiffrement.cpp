#include "store/Chiffrement.h"

#include "store/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace Chiffrement {

void AppliqueCle(Database& db, const QByteArray& cle) {
    if (cle.isEmpty()) {
        db.execute(QStringLiteral("PRAGMA page_size = %1").arg(TaillePage));
        return;
    }
    db.key(cle);
    db.execute(QStringLiteral("PRAGMA cipher_page_size = %1; PRAGMA kdf_iter = %2").arg(TaillePage).arg(IterationsKdf));
}

void ExporteVers(Database& db, const QString& cible, const QByteArray& cleCible) {
    // The attached file inherits the connection's open flags, which do not allow creating it.
    QFile::remove(cible);
    if (QFile vide(cible); !vide.open(QIODevice::WriteOnly))
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("Impossible de créer le fichier '%1'.").arg(cible));
    db.prepare("ATTACH DATABASE :Chemin AS cible KEY :Cle").bind(":Chemin", cible).bind(":Cle", cleCible).exec();
    try {
        if (cleCible.isEmpty())
            db.execute(QStringLiteral("PRAGMA cible.page_size = %1").arg(TaillePage));
        else
            db.execute(QStringLiteral("PRAGMA cible.cipher_page_size = %1; PRAGMA cible.kdf_iter = %2")
                           .arg(TaillePage)
                           .arg(IterationsKdf));
        db.execute("PRAGMA cible.synchronous = FULL; SELECT sqlcipher_export('cible')");
        db.execute("DETACH DATABASE cible");
    } catch (const DbError&) {
        try {
            db.execute("DETACH DATABASE cible");
        } catch (const DbError&) {
        }
        QFile::remove(cible);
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
