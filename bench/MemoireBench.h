#pragma once

#include <QByteArray>
#include <QFile>
#include <benchmark/benchmark.h>

namespace bench {

// The process's peak resident memory in kB, as the kernel counts it.
inline long PointeMemoireKo() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& ligne : f.readAll().split('\n'))
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Starts counting the peak again from the present memory, so that a measure does not include
// what building the dossier took.
inline void RemetPointeMemoire() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Reports the process's peak memory as the counter pic_memoire_Mo, which scripts/bench-pages
// prints beside the times.
inline void NotePointeMemoire(benchmark::State& state) {
    state.counters["pic_memoire_Mo"] = double(PointeMemoireKo()) / 1024.0;
}

} // namespace bench
