#pragma once

#include "base/ModeleGrille.h"

#include <QTableView>

// A grid that only shows: whole rows selected one at a time, alternate rows tinted, no editing
// nor sorting by the user, and the text "Aucune donnée à afficher" when it has no row.
class TGrilleLecture final : public QTableView {
    Q_OBJECT
public:
    explicit TGrilleLecture(QWidget* parent = nullptr);

    // The grid's model is one of the program's grid models.
    void setModel(QAbstractItemModel* modele) override;
    // The code of the current row, or -1.
    int codeCourant() const;
    // Makes the row with that code current; false when no row has it.
    bool selectionneCode(int code);
    // The height that shows every row (at most `lignesMax`) without a scroll bar.
    int hauteurPour(int lignesMax) const;

private:
    TModeleGrille* m_modele = nullptr;
};
