#pragma once

#include <QStyledItemDelegate>

// Paints the cells of the big read-only grids as the style's item views do, without the text
// layouts the style runs two or three times per cell to place, elide and draw one line: one
// layout, shaped once, measures and draws it, and the text is elided only when it does not fit.
// Cells it does not draw so (a check box, several lines, an icon beside a text) are left to the
// style.
class TDelegueCellules final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
