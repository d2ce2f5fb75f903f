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
    // The boxes' check, then the range's: false, after its warning and with the focus on the
    // start box, when the end comes before the start.
    bool verifie() const;

private:
    TListePeriodes* m_liste;
    TSmartDateEdit* m_debut;
    TSmartDateEdit* m_fin;
};
