#include "LanceCli.h"

#include <QProcess>

SortieCli LanceCli(const QStringList& arguments, const QByteArray& entree,
                   const std::function<void()>& dansLeFils) {
    QProcess p;
    if (dansLeFils)
        p.setChildProcessModifier(dansLeFils);
    p.start(QStringLiteral(TREVALIS_CLI_PATH), arguments);
    p.write(entree);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {-1, {}, {}};
    if (p.exitStatus() == QProcess::CrashExit)
        return {-2, {}, QString::fromUtf8(p.readAllStandardError())};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
