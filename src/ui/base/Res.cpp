/*
 * Draws the program's icons at run time rather than loading image files. Each index gets a rounded
 * coloured square with a white pictogram drawn on a 32-unit grid, then scaled to 16 or 32 pixels.
 * icone combines couleurImage and dessineMotif and keeps each result in a static cache keyed by
 * index and size, so each pair is painted once. Indexes without a colour case take the default
 * colour, and those without a pictogram case stay a plain square.
 */
#include "base/Res.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Background colour per index; any index not listed, including the two page arrows, takes the
// default.
QColor couleurImage(int index) {
    switch (index) {
    case ImageRes::TableauBord:
        return QColor(0x16, 0x58, 0xA9);
    case ImageRes::Comptes:
        return QColor(0x5D, 0x5D, 0x5D);
    case ImageRes::LivreComptes:
        return QColor(0x00, 0x64, 0x00);
    case ImageRes::Echeancier:
        return QColor(0xE0, 0xA0, 0x00);
    case ImageRes::Budgets:
        return QColor(0x00, 0x80, 0xC0);
    case ImageRes::Emprunts:
        return QColor(0xB3, 0x00, 0x00);
    case ImageRes::Taches:
        return QColor(0x80, 0x00, 0x80);
    case ImageRes::Recette:
        return QColor(0x2E, 0x8B, 0x2E);
    case ImageRes::Depense:
        return QColor(0xC0, 0x30, 0x30);
    case ImageRes::Virement:
        return QColor(0x1F, 0x5F, 0xBF);
    case ImageRes::EcheanceDue:
        return QColor(0xE0, 0xA0, 0x00);
    case ImageRes::TacheAEcheance:
        return QColor(0xD0, 0x40, 0x20);
    case ImageRes::TacheTerminee:
        return QColor(0x2E, 0x8B, 0x2E);
    default:
        return QColor(0x40, 0x60, 0x80);
    }
}

// Draws the white pictogram of an image on a 32-unit square.
void dessineMotif(QPainter& p, int index) {
    // The default pen for the pictograms; the plus, minus, exclamation and finished-task cases
    // replace it with a wider one for a bolder mark.
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case ImageRes::TableauBord: // gauge
        // Arc angles are in sixteenths of a degree: 0 to 180 * 16 draws the upper half of the
        // circle, the gauge's dial.
        p.drawArc(QRectF(6, 8, 20, 20), 0, 180 * 16);
        p.drawLine(QPointF(16, 18), QPointF(22, 11));
        break;
    case ImageRes::Comptes: // stacked coins
        // Three ellipses rising by 5 units, with tops at 20, 15 and 10.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(8, 20 - 5 * i, 16, 6));
        break;
    case ImageRes::LivreComptes: // open book
        p.drawLine(QPointF(16, 9), QPointF(16, 25));
        p.drawPolyline(QPolygonF({QPointF(16, 9), QPointF(7, 7), QPointF(7, 23), QPointF(16, 25)}));
        p.drawPolyline(QPolygonF({QPointF(16, 9), QPointF(25, 7), QPointF(25, 23), QPointF(16, 25)}));
        break;
    case ImageRes::Echeancier: // calendar
        p.drawRect(QRectF(8, 9, 16, 15));
        p.drawLine(QPointF(8, 13), QPointF(24, 13));
        p.drawLine(QPointF(12, 7), QPointF(12, 10));
        p.drawLine(QPointF(20, 7), QPointF(20, 10));
        break;
    case ImageRes::Budgets: // pie
        p.drawEllipse(QRectF(8, 8, 16, 16));
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.drawLine(QPointF(16, 16), QPointF(23, 19));
        break;
    case ImageRes::Emprunts: // percent
        p.drawLine(QPointF(9, 24), QPointF(23, 8));
        p.drawEllipse(QRectF(8, 8, 5, 5));
        p.drawEllipse(QRectF(19, 19, 5, 5));
        break;
    case ImageRes::Taches: // tick
        p.drawPolyline(QPolygonF({QPointF(9, 17), QPointF(14, 22), QPointF(24, 10)}));
        break;
    case ImageRes::Recette: // plus
        p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 8), QPointF(16, 24));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
        break;
    case ImageRes::Depense: // minus
        p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
        break;
    case ImageRes::Virement: // two opposite arrows
        p.drawLine(QPointF(8, 12), QPointF(24, 12));
        p.drawPolyline(QPolygonF({QPointF(20, 8), QPointF(24, 12), QPointF(20, 16)}));
        p.drawLine(QPointF(8, 21), QPointF(24, 21));
        p.drawPolyline(QPolygonF({QPointF(12, 17), QPointF(8, 21), QPointF(12, 25)}));
        break;
    case ImageRes::EcheanceDue: // envelope
        p.drawRect(QRectF(7, 10, 18, 13));
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(16, 18), QPointF(25, 10)}));
        break;
    case ImageRes::TacheAEcheance: // exclamation mark
        p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 7), QPointF(16, 18));
        // With the round cap, a single point drawn with the 4.5-unit pen shows as a dot.
        p.drawPoint(QPointF(16, 25));
        break;
    case ImageRes::TacheTerminee: // tick
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(8, 17), QPointF(14, 23), QPointF(24, 9)}));
        break;
    case ImageRes::PagePrecedente:
        p.drawPolyline(QPolygonF({QPointF(19, 8), QPointF(11, 16), QPointF(19, 24)}));
        break;
    case ImageRes::PageSuivante:
        p.drawPolyline(QPolygonF({QPointF(13, 8), QPointF(21, 16), QPointF(13, 24)}));
        break;
    // No pictogram: the image stays the bare coloured square.
    default:
        break;
    }
}

QIcon icone(int index, int taille) {
    static QHash<qint64, QIcon> cache;
    // The index goes in the upper bits and the size in the lower 16: index 20 at size 16 gives 20
    // * 65536 + 16 = 1310736. Sizes must stay below 65536 for keys to remain distinct.
    const qint64 cle = (qint64(index) << 16) | taille;
    if (const auto it = cache.constFind(cle); it != cache.constEnd())
        return *it;
    QPixmap image(taille, taille);
    // A transparent fill keeps the corners outside the rounded square see-through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All drawing below uses 32-unit coordinates; at size 16 the factor is 0.5, so a point at (16,
    // 16) lands at (8, 8).
    p.scale(taille / 32.0, taille / 32.0);
    QPainterPath fond;
    // A rounded square inset by one unit on each side, with a corner radius of 6.
    fond.addRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.fillPath(fond, couleurImage(index));
    dessineMotif(p, index);
    // The painter is ended before the pixmap is wrapped in an icon.
    p.end();
    const QIcon resultat(image);
    cache.insert(cle, resultat);
    return resultat;
}

} // namespace

QIcon IconePetite(int index) {
    return icone(index, 16);
}
QIcon IconeGrande(int index) {
    return icone(index, 32);
}
