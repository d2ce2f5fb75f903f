/*
 * Puts a file layer in front of SQLite's unix layer that forwards every call but can make writes,
 * syncs or truncations fail. All state lives in one global, so every VfsPanne object and every
 * file opened through the layer share one armed fault. arme sets that fault, echoue counts and
 * decides on each write, sync or truncate, and desarme stops it while leaving the counters
 * readable.
 */
#include "VfsPanne.h"

#include <cstddef>
#include <sqlcipher/sqlite3.h>
#include <stdexcept>

namespace {

struct Etat {
    sqlite3_vfs* systeme = nullptr;
    bool armee = false;
    PanneFichier panne = PanneFichier::Ecriture;
    int restants = 0; // operations of the armed kind still to let through
    bool declenchee = false;
    int operations = 0; // operations of the armed kind since it was armed
};
Etat g_etat;
sqlite3_vfs g_vfs;

// The wrapped file: ours first, the system layer's own right after it.
struct Fichier {
    sqlite3_file base;
    // The space SQLite gives each file is this struct plus the system file's size, so the system's
    // file starts just past it.
    sqlite3_file* reel() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Fichier* fichier(sqlite3_file* f) {
    return reinterpret_cast<Fichier*>(f);
}
sqlite3_file* reel(sqlite3_file* f) {
    return fichier(f)->reel();
}

// True when this operation of kind `genre` must fail.
bool echoue(PanneFichier genre) {
    if (!g_etat.armee)
        return false;
    const bool memeGenre = g_etat.panne == genre ||
                           (genre == PanneFichier::Ecriture && g_etat.panne == PanneFichier::DisquePlein);
    if (!memeGenre)
        return false;
    ++g_etat.operations;
    // Once a full disk has struck, every later write fails too.
    if (g_etat.declenchee && g_etat.panne == PanneFichier::DisquePlein)
        return true;
    // For arme(Ecriture, 2), the first write takes restants from 2 to 1 and passes, and the second
    // takes it to 0 and fails. Later writes pass because declenchee is set. A rang of 0 or 1 makes
    // the next one fail.
    if (g_etat.declenchee || --g_etat.restants > 0)
        return false;
    g_etat.declenchee = true;
    return true;
}

int fermer(sqlite3_file* f) {
    const int rc = reel(f)->pMethods->xClose(reel(f));
    f->pMethods = nullptr;
    return rc;
}
int lire(sqlite3_file* f, void* tampon, int taille, sqlite3_int64 position) {
    return reel(f)->pMethods->xRead(reel(f), tampon, taille, position);
}
int ecrire(sqlite3_file* f, const void* tampon, int taille, sqlite3_int64 position) {
    if (echoue(PanneFichier::Ecriture))
        return g_etat.panne == PanneFichier::DisquePlein ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return reel(f)->pMethods->xWrite(reel(f), tampon, taille, position);
}
int tronquer(sqlite3_file* f, sqlite3_int64 taille) {
    if (echoue(PanneFichier::Troncature))
        return SQLITE_IOERR_TRUNCATE;
    return reel(f)->pMethods->xTruncate(reel(f), taille);
}
int synchroniser(sqlite3_file* f, int options) {
    if (echoue(PanneFichier::Synchro))
        return SQLITE_IOERR_FSYNC;
    return reel(f)->pMethods->xSync(reel(f), options);
}
int taille(sqlite3_file* f, sqlite3_int64* resultat) {
    return reel(f)->pMethods->xFileSize(reel(f), resultat);
}
int verrouiller(sqlite3_file* f, int niveau) {
    return reel(f)->pMethods->xLock(reel(f), niveau);
}
int deverrouiller(sqlite3_file* f, int niveau) {
    return reel(f)->pMethods->xUnlock(reel(f), niveau);
}
int verrouReserve(sqlite3_file* f, int* resultat) {
    return reel(f)->pMethods->xCheckReservedLock(reel(f), resultat);
}
int controle(sqlite3_file* f, int operation, void* argument) {
    return reel(f)->pMethods->xFileControl(reel(f), operation, argument);
}
int secteur(sqlite3_file* f) {
    return reel(f)->pMethods->xSectorSize(reel(f));
}
int caracteristiques(sqlite3_file* f) {
    return reel(f)->pMethods->xDeviceCharacteristics(reel(f));
}
int shmMap(sqlite3_file* f, int page, int taillePage, int etendre, void volatile** adresse) {
    return reel(f)->pMethods->xShmMap(reel(f), page, taillePage, etendre, adresse);
}
int shmLock(sqlite3_file* f, int position, int nombre, int options) {
    return reel(f)->pMethods->xShmLock(reel(f), position, nombre, options);
}
void shmBarrier(sqlite3_file* f) {
    reel(f)->pMethods->xShmBarrier(reel(f));
}
int shmUnmap(sqlite3_file* f, int effacer) {
    return reel(f)->pMethods->xShmUnmap(reel(f), effacer);
}
int fetch(sqlite3_file* f, sqlite3_int64 position, int taille, void** adresse) {
    return reel(f)->pMethods->xFetch(reel(f), position, taille, adresse);
}
int unfetch(sqlite3_file* f, sqlite3_int64 position, void* adresse) {
    return reel(f)->pMethods->xUnfetch(reel(f), position, adresse);
}

// A version 3 table in sqlite3_io_methods order. Only write, truncate and sync consult echoue; the
// other entries forward unchanged.
const sqlite3_io_methods kMethodes = {
    3,           fermer,        lire,          ecrire,   tronquer, synchroniser,     taille,
    verrouiller, deverrouiller, verrouReserve, controle, secteur,  caracteristiques, shmMap,
    shmLock,     shmBarrier,    shmUnmap,      fetch,    unfetch,
};

int ouvrir(sqlite3_vfs*, const char* nom, sqlite3_file* f, int options, int* optionsObtenues) {
    // pMethods starts null and is set only once the system file has methods of its own, so a
    // failed open leaves nothing for SQLite to close through this layer.
    f->pMethods = nullptr;
    const int rc = g_etat.systeme->xOpen(g_etat.systeme, nom, reel(f), options, optionsObtenues);
    if (rc == SQLITE_OK && reel(f)->pMethods)
        f->pMethods = &kMethodes;
    return rc;
}

} // namespace

VfsPanne::VfsPanne() {
    // The unix layer is copied once, on the first construction; later objects reuse that copy.
    if (!g_etat.systeme) {
        g_etat.systeme = sqlite3_vfs_find("unix");
        if (!g_etat.systeme || g_etat.systeme->iVersion < 3)
            throw std::runtime_error("couche de fichiers du système introuvable");
        // The copy keeps every system entry except the name, the per-file size, the list link and
        // xOpen.
        g_vfs = *g_etat.systeme;
        g_vfs.zName = "panne";
        g_vfs.szOsFile = int(sizeof(Fichier)) + g_etat.systeme->szOsFile;
        g_vfs.pNext = nullptr;
        g_vfs.xOpen = ouvrir;
    }
    // A new object starts unarmed, though the counters of an earlier run stay until the next arme.
    desarme();
    // Registered as the default, so databases opened from now on use it.
    if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK)
        throw std::runtime_error("couche de fichiers de test non installée");
}

VfsPanne::~VfsPanne() {
    desarme();
    // The panne layer stays registered but is no longer the default; files already open through it
    // keep its methods.
    sqlite3_vfs_register(g_etat.systeme, 1);
}

void VfsPanne::arme(PanneFichier panne, int rang) {
    g_etat.armee = true;
    g_etat.panne = panne;
    g_etat.restants = rang;
    g_etat.declenchee = false;
    g_etat.operations = 0;
}

void VfsPanne::desarme() {
    // declenchee and operations are left as they are, so a test can still read them after
    // disarming.
    g_etat.armee = false;
}

bool VfsPanne::declenchee() const {
    return g_etat.declenchee;
}

int VfsPanne::operations() const {
    return g_etat.operations;
}
