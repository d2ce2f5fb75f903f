/*
 * A read-only table: whole rows, one at a time, no editing and no sorting by the user. setModel
 * keeps a typed pointer to the program's grid model, through which rows and task codes are matched
 * both ways. hauteurPour gives the height at which the grid shows a bounded number of rows without
 * scrolling.
 */
#include "tasks/GrilleLecture.h"

#include "base/TexteVideGrille.h"

#include <QHeaderView>
#include <algorithm>

TGrilleLecture::TGrilleLecture(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Each row is the font's height plus 6 pixels; hauteurPour relies on this.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    InstalleTexteVide(this);
}

void TGrilleLecture::setModel(QAbstractItemModel* modele) {
    m_modele = qobject_cast<TModeleGrille*>(modele);
    // Only a grid model, or no model, is accepted.
    Q_ASSERT(m_modele || !modele);
    QTableView::setModel(modele);
}

int TGrilleLecture::codeCourant() const {
    // Returns -1 without a model. With a model, a missing current index passes row -1 to
    // codeLigne.
    return m_modele ? m_modele->codeLigne(currentIndex().row()) : -1;
}

bool TGrilleLecture::selectionneCode(int code) {
    const QModelIndex index = m_modele ? m_modele->indexCode(code) : QModelIndex();
    if (!index.isValid())
        return false;
    selectRow(index.row());
    setCurrentIndex(index);
    return true;
}

int TGrilleLecture::hauteurPour(int lignesMax) const {
    // The row count is clamped between 2 and lignesMax. For example, an empty grid is sized for 2
    // rows, and 10 rows with lignesMax 6 are sized for 6. The height adds the header, the frame on
    // both sides and 2 pixels.
    const int lignes = std::clamp(model() ? model()->rowCount() : 0, 2, lignesMax);
    return horizontalHeader()->sizeHint().height() + lignes * verticalHeader()->defaultSectionSize() +
           2 * frameWidth() + 2;
}
