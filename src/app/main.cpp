/*
 * Starts the desktop program. --help and --version are answered on standard output, and the
 * program then exits. Otherwise the Qt application is set up, a splash screen is shown, and the
 * main window receives the remaining arguments before the event loop runs.
 */
#include "base/Application.h"
#include "shell/Main4.h"
#include "shell/SplashScreen.h"

#include <QApplication>
#include <QTextStream>
#include <cstring>

namespace {

// --help and --version are answered before QApplication exists, so that they need no display.
bool repondSansFenetre(int argc, char* argv[]) {
    QTextStream out(stdout);
    // The first of these options met in argv wins: 'trevalis --help --version' prints only the
    // help.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            out << "trevalis " << TREVALIS_VERSION << "\n";
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            out << "Usage : trevalis [FICHIER]\n\n"
                   "Ouvre le dossier FICHIER (.tvd) dans la fenêtre de Trevalis ; sans FICHIER, demande\n"
                   "quel dossier ouvrir.\n\n"
                   "Options :\n"
                   "  -h, --help     affiche cette aide\n"
                   "  --version      affiche la version\n\n"
                   "Les options des programmes Qt (-platform, -style...) sont aussi acceptées.\n"
                   "Le travail sans fenêtre se fait avec trevalis-cli.\n";
            return true;
        }
    }
    // Anything else, file names and Qt options included, is left for QApplication.
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (repondSansFenetre(argc, argv))
        return 0;
    QApplication application(argc, argv);
    // QSettings objects built later with default arguments take their location from these two
    // names.
    QApplication::setOrganizationName(QStringLiteral("Orbelle"));
    QApplication::setApplicationName(QStringLiteral("Trevalis"));
    // Ties the windows to the installed launcher entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral(TREVALIS_ID));
    InitialiseApplication(application);

    TfSplashScreen splash;
    splash.show();
    // Lets the splash paint before the main window's construction holds up the event loop.
    QApplication::processEvents();

    TfMain4 fenetre;
    fenetre.FixeDemarrage(QApplication::arguments().mid(1), &splash);
    fenetre.show();
    return QApplication::exec();
}
