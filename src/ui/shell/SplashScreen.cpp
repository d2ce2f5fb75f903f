/*
 * Builds the startup splash screen from an image painted in code rather than loaded from a file.
 * It also supplies the title-with-version string that the main window shows.
 */
#include "shell/SplashScreen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

// Paints a fixed 460 by 260 image. The gradient fill covers every pixel before the three text
// lines go on top, with the largest at the top.
QPixmap imageDemarrage() {
    QPixmap image(460, 260);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fond(0, 0, 0, image.height());
    fond.setColorAt(0, QColor(0x1A, 0x6A, 0xCC));
    fond.setColorAt(1, QColor(0x0B, 0x3A, 0x75));
    p.fillRect(image.rect(), fond);
    p.setPen(Qt::white);
    QFont titre(QStringLiteral("Arial"));
    titre.setPixelSize(54);
    titre.setBold(true);
    titre.setItalic(true);
    p.setFont(titre);
    p.drawText(QRect(30, 50, 400, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Trevalis"));
    QFont texte(QStringLiteral("Arial"));
    texte.setPixelSize(16);
    p.setFont(texte);
    p.drawText(QRect(34, 130, 400, 24), Qt::AlignLeft, QStringLiteral("Vos comptes personnels, version 5.5"));
    texte.setPixelSize(12);
    p.setFont(texte);
    p.setPen(QColor(0xC8, 0xDA, 0xF0));
    p.drawText(QRect(34, 220, 400, 20), Qt::AlignLeft, QStringLiteral("Orbelle informatique"));
    return image;
}

} // namespace

QString TitreProgramme() {
    return QStringLiteral("Trevalis 5.5");
}

TfSplashScreen::TfSplashScreen() : QSplashScreen(imageDemarrage()) {
    setObjectName(QStringLiteral("fSplashScreen"));
}
