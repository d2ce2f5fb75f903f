// The dialog and page benchmarks run inside an application on the offscreen platform (unless
// another platform is asked for), with every box and dialog answered by a responder: a box that
// shows up during a measured loop makes that benchmark fail instead of waiting for a person.
#include "base/Repondeur.h"

#include <QApplication>
#include <QDialog>
#include <benchmark/benchmark.h>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Repondeur::Garde garde(
        [](QDialog& d) {
            std::fprintf(stderr, "Boîte inattendue : %s\n", qPrintable(d.windowTitle()));
            return int(QDialog::Rejected);
        },
        [](const DemandeFichier&) { return QString(); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
