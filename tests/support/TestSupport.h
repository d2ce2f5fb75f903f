#pragma once

#include <QString>

// Paths of the shared statement corpus and of our own fixtures.
inline QString cheminCorpus(const QString& relatif) {
    return QStringLiteral(TREVALIS_CORPUS_DIR "/") + relatif;
}
inline QString cheminDonneesTest(const QString& relatif) {
    return QStringLiteral(TREVALIS_TESTDATA_DIR "/") + relatif;
}
