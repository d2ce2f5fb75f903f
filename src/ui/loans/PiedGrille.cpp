/*
 * Draws a footer strip under a table view with one bold, right-aligned text per visible column,
 * taken from the callback given at construction. Each text is placed with the grid's horizontal
 * header geometry. The constructor repaints the footer whenever a column is resized or moved or
 * the grid scrolls sideways, so the texts keep up with their columns.
 */
#include "loans/PiedGrille.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

TPiedGrille::TPiedGrille(QTableView* grille, Texte texte, QWidget* parent)
    : QWidget(parent), m_grille(grille), m_texte(std::move(texte)) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    QHeaderView* entete = grille->horizontalHeader();
    // qOverload<> picks the argument-less update() slot; Qt drops the extra arguments that these
    // signals carry.
    connect(entete, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(entete, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(grille->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize TPiedGrille::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

void TPiedGrille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont gras = font();
    gras.setBold(true);
    p.setFont(gras);
    p.setPen(QColor(0x90, 0x90, 0x90));
    // The grey line along the top sets the footer apart from the grid's last row.
    p.drawLine(rect().topLeft(), rect().topRight());
    p.setPen(palette().color(QPalette::ButtonText));
    const QHeaderView* entete = m_grille->horizontalHeader();
    // Column positions are those of the grid's viewport, which starts after its frame; the grid is
    // not this footer's ancestor, so both are placed through the screen.
    const int decalage = mapFromGlobal(m_grille->viewport()->mapToGlobal(QPoint(0, 0))).x();
    // The loop walks logical indexes, and sectionViewportPosition gives each one's current visual
    // place after moves and horizontal scrolling, so a text stays under its own column.
    for (int logique = 0; logique < entete->count(); ++logique) {
        if (entete->isSectionHidden(logique))
            continue;
        const QString t = m_texte(logique);
        // A column without a text, such as one with no sum, draws nothing.
        if (t.isEmpty())
            continue;
        const QRect cellule(decalage + entete->sectionViewportPosition(logique), 0,
                            entete->sectionSize(logique), height());
        // The insets of 3 px on the left and 4 px on the right keep the text off the cell borders.
        p.drawText(cellule.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, t);
    }
}
