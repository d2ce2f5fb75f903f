#pragma once

#include "reports/Periodes.h"

#include <QComboBox>

class Horloge;
class TSmartDateEdit;

// The period list of the report and export dialogs: its thirteen entries fill the start and end
// date boxes it is tied to (a null bound empties its box); clicking into a box, typing in it or
// turning the wheel over it selects "Personnalisée", so a hand-made range is never overwritten.
class TListePeriodes final : public QComboBox {
    Q_OBJECT
public:
    explicit TListePeriodes(QWidget* parent = nullptr);

    // Ties the boxes; dates are computed from the clock's today (the system clock when null).
    void lieDates(TSmartDateEdit* debut, TSmartDateEdit* fin, const Horloge* horloge = nullptr);
    // Selects the entry and applies its dates (none for "Personnalisée").
    void choisit(int index);
    // The two bounds as the boxes show them; an empty box or a wrong text gives a null bound.
    BornesDates bornes() const;

private:
    void appliqueDates(int index);

    TSmartDateEdit* m_debut = nullptr;
    TSmartDateEdit* m_fin = nullptr;
    const Horloge* m_horloge = nullptr;
};
