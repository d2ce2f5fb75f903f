// Crash trials: children doing real work on real dossiers are killed at random moments, and each
// dossier left behind must open whole. Usage: crash-trials [N] [--graine G]; crash-trials
// --enfant GENRE VARIANTE DOSSIER MODELES is the child's side.

#include "Essais.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

namespace {

constexpr int kEssaisParDefaut = 1000;

int usage() {
    std::fprintf(stderr, "Usage : crash-trials [N] [--graine G]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--enfant")) {
        if (arguments.size() != 5)
            return usage();
        return TravailleEnfant(arguments[1].toInt(), arguments[2].toInt(), arguments[3], arguments[4]);
    }
    quint64 graine = QRandomGenerator::system()->generate64();
    if (const qsizetype i = arguments.indexOf(QStringLiteral("--graine")); i >= 0) {
        bool ok = false;
        graine = arguments.value(i + 1).toULongLong(&ok);
        if (!ok)
            return usage();
        arguments.remove(i, 2);
    }
    int essais = kEssaisParDefaut;
    if (!arguments.isEmpty()) {
        bool ok = false;
        essais = arguments.takeFirst().toInt(&ok);
        if (!ok || essais < 1 || !arguments.isEmpty())
            return usage();
    }
    return LanceEssais(essais, graine);
}
