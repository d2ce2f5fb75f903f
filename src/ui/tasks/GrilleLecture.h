#pragma once

#include <QTableView>

// A grid that only shows: whole rows selected one at a time, alternate rows tinted, no editing
// nor sorting by the user, and the text "Aucune donnée à afficher" when it has no row.
class TGrilleLecture final : public QTableView {
    Q_OBJECT
public:
    explicit TGrilleLecture(QWidget* parent = nullptr);

    // The code of the current row (the model's Qt::UserRole on column 0), or -1.
    int codeCourant() const;
    // Makes the row with that code current; false when no row has it.
    bool selectionneCode(int code);
    // The height that shows every row (at most `lignesMax`) without a scroll bar.
    int hauteurPour(int lignesMax) const;
};
