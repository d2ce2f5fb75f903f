#pragma once

#include <QByteArray>
#include <QString>

class Database;

// Encryption settings of a protected dossier. SQLCipher 3 stores none of them in the file, so
// they are constants of the program: changing one makes every protected dossier unreadable.
// The key is derived from the password with PBKDF2-HMAC-SHA1 (SQLCipher 3's only choice) over
// a random per-file salt; 256,000 iterations cost about a tenth of a second per opening.
namespace Chiffrement {
inline constexpr int IterationsKdf = 256000;
inline constexpr int TaillePage = 4096;
inline constexpr int LongueurMaxMotPasse = 10;

// Gives a freshly opened connection its key and cipher settings; an empty key leaves it plain.
void AppliqueCle(Database& db, const QByteArray& cle);

// Writes a complete copy of the open database (main schema) to a new file at `cible`, encrypted
// with `cleCible` or plain when it is empty, in write-ahead-log mode as a dossier is, readable by
// its owner only. Throws DbError; a partial target is removed with its journal.
void ExporteVers(Database& db, const QString& cible, const QByteArray& cleCible);

// True for a file that has the size of a paged database but not the plain-file header: it can
// only be read with a key.
bool RessembleFichierChiffre(const QString& chemin);
} // namespace Chiffrement
