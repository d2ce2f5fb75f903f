#pragma once

#include <QString>

// What the program does with a database file on disk beside the engine.

// True when the plain database at `chemin` lacks pages of its committed state: pages past the end
// of the main file that its write-ahead log (`chemin-wal`) does not hold either. The log is read
// as the engine recovers it (frames of the current salts whose running checksums hold, up to the
// last commit), so a file whose tail still waits in the log after a crash is whole. An encrypted
// file, whose header cannot be read, is never judged cut here.
bool FichierTronque(const QString& chemin);

// Removes a database file that no connection uses, with the journal, log and index files the engine
// keeps beside it.
void RetireFichierBase(const QString& chemin);
