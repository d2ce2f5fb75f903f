/*
 * Starts a child program, feeds it its input, and collects the exit code and both output streams,
 * turning a timeout or a crash into a negative code.
 */
#include "LanceCli.h"

#include <QProcess>

namespace {

SortieCli attend(QProcess& p) {
    // Waits two minutes at most; past that, the result is -1 with no output.
    if (!p.waitForFinished(120000))
        return {-1, {}, {}};
    if (p.exitStatus() == QProcess::CrashExit)
        return {-2, {}, QString::fromUtf8(p.readAllStandardError())};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

SortieCli LanceCli(const QStringList& arguments, const QByteArray& entree,
                   const std::function<void()>& dansLeFils) {
    QProcess p;
    if (dansLeFils)
        p.setChildProcessModifier(dansLeFils);
    p.start(QStringLiteral(TREVALIS_CLI_PATH), arguments);
    // Closing the write channel gives the child end of input, so a program that reads standard
    // input to the end can finish.
    p.write(entree);
    p.closeWriteChannel();
    return attend(p);
}

SortieCli LanceSansAffichage(const QString& programme, const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environnement.remove(QLatin1String(variable));
    p.setProcessEnvironment(environnement);
    p.start(programme, arguments);
    p.closeWriteChannel();
    return attend(p);
}
