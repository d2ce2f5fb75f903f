#pragma once

#include "reports/Periodes.h"

#include <QGroupBox>

class Horloge;
class TListePeriodes;
class TSmartDateEdit;

// The "Période" group of the report and export dialogs: the period list ("&Période:") and the
// two date boxes it fills ("Date de &début:", "Date de &fin:"), named cbPeriode, eDateDebut and
// eDateFin.
class TGroupePeriode final : public QGroupBox {
    Q_OBJECT
public:
    // Dates are computed from the clock's today; the list starts on `index`.
    TGroupePeriode(const Horloge& horloge, int index, QWidget* parent = nullptr);

    TListePeriodes* liste() const { return m_liste; }
    TSmartDateEdit* debut() const { return m_debut; }
    TSmartDateEdit* fin() const { return m_fin; }
    // The two bounds as the boxes show them (null for an empty box).
    BornesDates bornes() const;
    // What leaving the boxes does, for a date typed and confirmed with Enter: false (the box's
    // refusal shown, the focus in it) when one holds a wrong date.
    bool controle() const;
    // The range check of the report dialogs: false, the warning "Choisir la période" shown and
    // the focus on the start box, when both dates are given and the end is before the start.
    bool controlePlage() const;
    // The boxes' check, then the range's.
    bool verifie() const;

private:
    TListePeriodes* m_liste;
    TSmartDateEdit* m_debut;
    TSmartDateEdit* m_fin;
};
