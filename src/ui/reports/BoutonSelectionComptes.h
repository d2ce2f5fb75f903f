#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class TdmComptes;

// "Sélectionner les comptes..." (bSelectionComptes) with "Tous" or "Sélection" beside it
// (lSelectionComptes): the accounts a report counts, every account at first. The button opens
// "Sélection des comptes", whose OK keeps what it gives and whose Annuler changes nothing.
class TBoutonSelectionComptes final : public QWidget {
    Q_OBJECT
public:
    explicit TBoutonSelectionComptes(TdmComptes& comptes, QWidget* parent = nullptr);

    // The accounts chosen; empty when that means every account.
    QList<int> comptes() const;
    // What the button does.
    void choisit();

private:
    TdmComptes& m_comptes;
    QStringList m_codes;
    bool m_tous = true;
    QLabel* m_libelle;
};
