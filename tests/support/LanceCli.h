#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the command-line program gave: its exit status (-1 when it did not finish in time) and
// its two output streams.
struct SortieCli {
    int code;
    QString out;
    QString err;
};

// Runs trevalis-cli with these arguments, `entree` on its standard input, and waits for it.
SortieCli LanceCli(const QStringList& arguments, const QByteArray& entree = {});
