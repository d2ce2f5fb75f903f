#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// What the command-line program gave: its exit status (-1 when it did not finish in time, -2 when
// it crashed) and its two output streams.
struct SortieCli {
    int code;
    QString out;
    QString err;
};

// Runs trevalis-cli with these arguments, `entree` on its standard input, and waits for it.
// `dansLeFils`, when given, runs in the child between fork and exec (to set a limit on it).
SortieCli LanceCli(const QStringList& arguments, const QByteArray& entree = {},
                   const std::function<void()>& dansLeFils = {});

// Runs `programme` with these arguments where no display can be reached (no DISPLAY,
// WAYLAND_DISPLAY nor QT_QPA_PLATFORM), and waits for it.
SortieCli LanceSansAffichage(const QString& programme, const QStringList& arguments);
