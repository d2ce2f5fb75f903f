#include "base/Application.h"
#include "shell/Main4.h"
#include "shell/SplashScreen.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbelle"));
    QApplication::setApplicationName(QStringLiteral("Trevalis"));
    InitialiseApplication(application);

    TfSplashScreen splash;
    splash.show();
    QApplication::processEvents();

    TfMain4 fenetre;
    fenetre.FixeDemarrage(QApplication::arguments().mid(1), &splash);
    fenetre.show();
    return QApplication::exec();
}
