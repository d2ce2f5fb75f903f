#pragma once

#include <QString>
#include <QtGlobal>

// The beginning of a statement file as the import wizard shows it, so that a person can tell its
// date and amount formats: never the whole of a large file.
struct ApercuReleve {
    QString texte;        // the lines shown, each ended by a line feed
    bool tronque = false; // the file holds more than what is shown
    qint64 taille = 0;    // size of the whole file in bytes
    bool lisible = false; // false when the file could not be opened
};

// At most octetsMax bytes and lignesMax lines from the start of the file, cut at the end of the
// last whole line (unless that line alone is longer than octetsMax), each line decoded as the
// statement readers decode it (CR, LF and CR LF end a line).
ApercuReleve LitApercuReleve(const QString& chemin, qint64 octetsMax = 64 * 1024, int lignesMax = 1000);
