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
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    InstalleTexteVide(this);
}

int TGrilleLecture::codeCourant() const {
    const QModelIndex courant = currentIndex();
    if (!courant.isValid())
        return -1;
    const QVariant code = model()->index(courant.row(), 0).data(Qt::UserRole);
    return code.isValid() ? code.toInt() : -1;
}

bool TGrilleLecture::selectionneCode(int code) {
    if (!model())
        return false;
    for (int ligne = 0; ligne < model()->rowCount(); ++ligne)
        if (model()->index(ligne, 0).data(Qt::UserRole).toInt() == code) {
            selectRow(ligne);
            setCurrentIndex(model()->index(ligne, 0));
            return true;
        }
    return false;
}

int TGrilleLecture::hauteurPour(int lignesMax) const {
    const int lignes = std::clamp(model() ? model()->rowCount() : 0, 2, lignesMax);
    return horizontalHeader()->sizeHint().height() + lignes * verticalHeader()->defaultSectionSize() +
           2 * frameWidth() + 2;
}
