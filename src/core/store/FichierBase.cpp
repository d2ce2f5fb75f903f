/*
 * Judges whether a plain database file has lost pages of its committed state, and removes a
 * database file with its companion files. FichierTronque reads the main file's 100-byte header for
 * the page size and page count. litJournal replays the write-ahead log frame by frame, keeping
 * only frames that pass the salt and checksum tests, up to the last commit. The log's last commit
 * size, when present, replaces the header's count. A page beyond the main file's end is missing
 * unless a committed frame of the log holds it.
 */
#include "store/FichierBase.h"

#include <QFile>
#include <QtEndian>
#include <set>

namespace {

constexpr int kTailleEnTeteBase = 100;
constexpr int kTailleEnTeteJournal = 32;
constexpr int kTailleEnTeteTrame = 24;
constexpr quint32 kMagieJournal = 0x377f0682;

quint32 mot(const char* octets) {
    return qFromBigEndian<quint32>(octets);
}

// A power of two has one bit set, so taille & (taille - 1) is 0: 4096 & 4095 gives 0, while 3000 &
// 2999 does not.
bool taillePageValide(quint32 taille) {
    return taille >= 512 && taille <= 65536 && (taille & (taille - 1)) == 0;
}

// The engine's running checksum over 32-bit words, in the byte order the log's magic names.
struct Somme {
    quint32 s0 = 0;
    quint32 s1 = 0;
    bool grandBoutien = false;

    void ajoute(const char* octets, qsizetype taille) {
        // Reads only whole pairs of words, so a length that is not a multiple of 8 leaves its tail
        // unsummed. The 24-byte log header gives three pairs, at i = 0, 8 and 16.
        for (qsizetype i = 0; i + 8 <= taille; i += 8) {
            const quint32 a =
                grandBoutien ? qFromBigEndian<quint32>(octets + i) : qFromLittleEndian<quint32>(octets + i);
            const quint32 b = grandBoutien ? qFromBigEndian<quint32>(octets + i + 4)
                                           : qFromLittleEndian<quint32>(octets + i + 4);
            s0 += a + s1;
            s1 += b + s0;
        }
    }
};

// What the log holds once recovered: the pages of its committed frames and the size in pages of
// the database after the last commit (0 when the log holds no commit).
struct JournalRecupere {
    std::set<quint32> pages;
    quint32 pagesApresCommit = 0;
};

JournalRecupere litJournal(const QString& chemin) {
    JournalRecupere recupere;
    QFile journal(chemin);
    if (!journal.open(QIODevice::ReadOnly))
        return recupere;
    const QByteArray entete = journal.read(kTailleEnTeteJournal);
    // The magic's lowest bit is masked off here and read below as the byte order of the checksums,
    // so both values of that bit are accepted.
    if (entete.size() < kTailleEnTeteJournal || (mot(entete.constData()) & ~1u) != kMagieJournal)
        return recupere;
    const quint32 taillePage = mot(entete.constData() + 8);
    if (!taillePageValide(taillePage))
        return recupere;
    Somme somme;
    somme.grandBoutien = (mot(entete.constData()) & 1u) != 0;
    somme.ajoute(entete.constData(), 24);
    if (somme.s0 != mot(entete.constData() + 24) || somme.s1 != mot(entete.constData() + 28))
        return recupere;
    // Frames after the last commit frame collect here and are never merged, so an unfinished
    // transaction adds no pages.
    std::set<quint32> enCours;
    for (;;) {
        const QByteArray trame = journal.read(kTailleEnTeteTrame + taillePage);
        if (trame.size() < kTailleEnTeteTrame + qsizetype(taillePage))
            break;
        const char* t = trame.constData();
        const quint32 page = mot(t);
        // A page number of 0, or salts that differ from the header's, end the log just as a bad
        // checksum does: later frames are ignored.
        if (page == 0 || mot(t + 8) != mot(entete.constData() + 16) ||
            mot(t + 12) != mot(entete.constData() + 20))
            break;
        // The checksum runs on from the header's, covering each frame's first 8 bytes and then its
        // page, so one bad frame invalidates every frame after it.
        somme.ajoute(t, 8);
        somme.ajoute(t + kTailleEnTeteTrame, taillePage);
        if (somme.s0 != mot(t + 16) || somme.s1 != mot(t + 20))
            break;
        enCours.insert(page);
        if (const quint32 apresCommit = mot(t + 4); apresCommit != 0) {
            recupere.pages.merge(enCours);
            enCours.clear();
            recupere.pagesApresCommit = apresCommit;
        }
    }
    return recupere;
}

} // namespace

bool FichierTronque(const QString& chemin) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    const QByteArray entete = fichier.read(kTailleEnTeteBase);
    if (entete.size() < kTailleEnTeteBase || !entete.startsWith("SQLite format 3"))
        return false;
    const char* e = entete.constData();
    quint32 taillePage = qFromBigEndian<quint16>(e + 16);
    if (taillePage == 1)
        taillePage = 65536;
    if (!taillePageValide(taillePage))
        return false;
    const JournalRecupere journal = litJournal(chemin + QStringLiteral("-wal"));
    // The header's page count counts only when written by a version that keeps it up to date.
    quint32 pages = mot(e + 24) == mot(e + 92) ? mot(e + 28) : 0;
    if (journal.pagesApresCommit != 0)
        pages = journal.pagesApresCommit;
    // Floor division, so a partial last page counts as absent. For example, with 4096-byte pages,
    // a file of 40960 bytes holds 10 pages. If the commit size is 12, pages 11 and 12 must both be
    // in committed frames of the log, or the file is cut.
    const quint64 pagesFichier = quint64(fichier.size()) / taillePage;
    for (quint64 page = pagesFichier + 1; page <= pages; ++page)
        if (!journal.pages.count(quint32(page)))
            return true;
    return false;
}

void RetireFichierBase(const QString& chemin) {
    // The empty suffix is the main file itself; a file that does not exist is skipped, since the
    // result of remove is ignored.
    for (const char* suffixe : {"", "-journal", "-wal", "-shm"})
        QFile::remove(chemin + QLatin1String(suffixe));
}
