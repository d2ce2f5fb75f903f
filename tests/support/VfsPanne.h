#pragma once

// A storage-engine file layer for tests that makes one kind of file operation fail on request.
// It wraps the system's own layer and, while a VfsPanne object lives, is the engine's default:
// every database opened meanwhile goes through it (its files keep doing so until closed).

// The file operation that fails and the code it fails with.
enum class PanneFichier {
    Ecriture,    // xWrite answers SQLITE_IOERR_WRITE
    DisquePlein, // xWrite answers SQLITE_FULL, and keeps doing so until disarmed
    Synchro,     // xSync answers SQLITE_IOERR_FSYNC
    Troncature,  // xTruncate answers SQLITE_IOERR_TRUNCATE
};

class VfsPanne final {
public:
    VfsPanne();
    ~VfsPanne(); // the system's layer is the default again
    VfsPanne(const VfsPanne&) = delete;
    VfsPanne& operator=(const VfsPanne&) = delete;

    // From now on, the `rang`-th operation of that kind (1 for the next) fails.
    void arme(PanneFichier panne, int rang);
    // No operation fails any more.
    void desarme();
    // True when an operation failed since the last arme().
    bool declenchee() const;
    // The operations of the armed kind tried since arme(), the failed ones included.
    int operations() const;
};
