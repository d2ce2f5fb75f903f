/*
 * Paints view cells with a single QTextLayout per cell. It hands the cell back to
 * QStyledItemDelegate::paint when the cell has a check indicator, an icon beside text, or text
 * holding a line separator. Otherwise it draws, inside one painter save/restore, the style's item
 * panel, then the icon or the text, then the focus frame. Colours come from the palette group
 * chosen by the enabled and active states, and from the selected state.
 */
#include "base/DelegueCellules.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>
#include <climits>

namespace {

QPalette::ColorGroup groupeCouleurs(const QStyleOptionViewItem& opt) {
    // Disabled takes precedence; an enabled cell uses Normal in the active window and Inactive
    // otherwise.
    if (!(opt.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return opt.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

QIcon::Mode modeIcone(const QStyleOptionViewItem& opt) {
    if (!(opt.state & QStyle::State_Enabled))
        return QIcon::Disabled;
    // Like the palette group, but for icons: a disabled cell takes precedence over a selected one.
    return opt.state & QStyle::State_Selected ? QIcon::Selected : QIcon::Normal;
}

// Lays the text out on one line; gives its width.
qreal ligneUnique(QTextLayout& mise) {
    mise.beginLayout();
    QTextLine ligne = mise.createLine();
    // Unlimited columns keep the whole text on one line, so naturalTextWidth is the full unwrapped
    // width.
    ligne.setNumColumns(INT_MAX);
    mise.endLayout();
    return ligne.naturalTextWidth();
}

} // namespace

void TDelegueCellules::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool icone = opt.features & QStyleOptionViewItem::HasDecoration;
    // An empty text counts as no text, so a cell with an icon and an empty text takes the fast
    // path.
    const bool texte = opt.features & QStyleOptionViewItem::HasDisplay && !opt.text.isEmpty();
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator || (icone && texte) ||
        opt.text.contains(QChar::LineSeparator)) {
        // The untouched option is passed, because the base paint runs initStyleOption itself.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* vue = opt.widget;
    const QStyle* style = vue ? vue->style() : QApplication::style();
    painter->save();
    // Background and selection highlight go first, under the icon or text.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, vue);
    // The horizontal inset is the style's focus-frame margin plus one pixel; it frames the icon
    // and pads the text.
    const int marge = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vue) + 1;
    if (icone) {
        // As the style lays it out: at the start of the cell, framed by the margins.
        const QRect place(opt.rect.x(), opt.rect.y(), opt.decorationSize.width() + 2 * marge,
                          opt.rect.height());
        const QRect zone =
            QStyle::alignedRect(opt.direction, opt.decorationAlignment, opt.decorationSize, place);
        opt.icon.paint(painter, zone, opt.decorationAlignment, modeIcone(opt),
                       opt.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
    }
    if (texte) {
        const QRect zone = opt.rect.adjusted(marge, 0, -marge, 0);
        // One layout shapes the text once, for its width and for drawing it.
        QTextLayout mise(opt.text, opt.font);
        qreal largeur = ligneUnique(mise);
        // Text is elided only when it is too wide. The elided text is laid out again so its width
        // is right for alignment.
        if (largeur > zone.width()) {
            mise.setText(QFontMetricsF(opt.font).elidedText(opt.text, opt.textElideMode, zone.width()));
            largeur = ligneUnique(mise);
        }
        const Qt::Alignment alignement = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        qreal x = zone.left();
        // For example, in a 100 px zone a 60 px text starts 40 px in when right-aligned and 20 px
        // in when centred.
        if (alignement & Qt::AlignRight)
            x += zone.width() - largeur;
        else if (alignement & Qt::AlignHCenter)
            x += (zone.width() - largeur) / 2;
        // A rect one line high is aligned vertically inside the zone; only its top is used, as the
        // baseline origin for drawing.
        const QRect hauteur = QStyle::alignedRect(opt.direction, alignement & Qt::AlignVertical_Mask,
                                                  QSize(zone.width(), qCeil(mise.lineAt(0).height())), zone);
        painter->setPen(opt.palette.color(groupeCouleurs(opt), opt.state & QStyle::State_Selected
                                                                   ? QPalette::HighlightedText
                                                                   : QPalette::Text));
        mise.draw(painter, QPointF(x, hauteur.top()));
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect cadre;
        // Only the base QStyleOption members are copied into the focus option.
        cadre.QStyleOption::operator=(opt);
        cadre.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, vue);
        // These flags ask the style to draw the frame as an item's keyboard focus.
        cadre.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        cadre.backgroundColor = opt.palette.color(
            groupeCouleurs(opt), opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &cadre, painter, vue);
    }
    painter->restore();
}
