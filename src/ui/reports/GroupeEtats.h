#pragma once

#include <QGroupBox>
#include <QList>
#include <utility>

class QCheckBox;

// "Etat des opérations" of the report dialogs: "Rapprochées", "Non rapprochées", "Annulées" when
// asked, and "A venir" (cbRapprochees, cbNonRapprochees, cbAnnulees, cbAVenir), all ticked.
class TGroupeEtats final : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupeEtats(bool avecAnnulees, QWidget* parent = nullptr);

    // The EtatOperation codes of the ticked boxes; empty when none is (no condition).
    QList<int> etats() const;

private:
    QList<std::pair<QCheckBox*, int>> m_cases;
};
