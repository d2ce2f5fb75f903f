#pragma once

#include <QFileInfo>
#include <QString>
#include <QTest>

// Path of a file of the shared statement corpus, which lies beside the repository in our
// workplace and in CI but not in a clone made elsewhere.
inline QString cheminCorpus(const QString& relatif) {
    return QStringLiteral(TREVALIS_CORPUS_DIR "/") + relatif;
}

inline bool corpusPresent() {
    return QFileInfo(QStringLiteral(TREVALIS_CORPUS_DIR)).isDir();
}

// Skips the current test (or row) when the corpus is absent; CI checks that it is there.
#define EXIGE_CORPUS()                                                                                       \
    do {                                                                                                     \
        if (!corpusPresent())                                                                                \
            QSKIP("Corpus de relevés absent (../shared/corpus à côté du dépôt) : test ignoré.");             \
    } while (false)
