#include "app/Main4.h"

TfMain4::TfMain4(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fMain4"));
    setWindowTitle(QStringLiteral("Trevalis"));
    resize(1024, 700);
}

void TfMain4::ouvreAuDemarrage(const QString& chemin) {
    setWindowTitle(chemin + QStringLiteral(" - Trevalis"));
}
