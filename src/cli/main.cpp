#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "Usage : trevalis-cli COMMANDE ...\n";
    return 2;
}
