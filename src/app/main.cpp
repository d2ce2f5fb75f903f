#include "app/Main4.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbelle"));
    QApplication::setApplicationName(QStringLiteral("Trevalis"));
    TfMain4 window;
    window.show();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        window.ouvreAuDemarrage(args.at(1));
    return QApplication::exec();
}
