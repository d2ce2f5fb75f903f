#pragma once

#include <QColor>
#include <QString>

// The program's colours for figures: one red for an alert or money going out, one green for
// money coming in, one blue for a transfer, as colours and as label style sheets.
namespace Palette {

inline QColor Rouge() {
    return {0xC0, 0x00, 0x00};
}
inline QColor Vert() {
    return {0x00, 0x80, 0x00};
}
inline QColor Bleu() {
    return {0x00, 0x00, 0xC0};
}
// A label's style sheet for that colour.
inline QString StyleTexte(const QColor& couleur) {
    return QStringLiteral("color: %1;").arg(couleur.name(QColor::HexRgb).toUpper());
}

} // namespace Palette
