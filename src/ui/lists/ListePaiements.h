#pragma once

#include "lists/ListeSaisie.h"

class QLineEdit;
class QListView;
class TModeleLibelles;
class TdmPaiements;

// "Modes de paiement": the payment methods in alphabetical order and the label of the one shown.
// Output: the code of the payment method shown when "Fermer" was pressed or last saved (−1 for
// an empty list).
class TfListePaiements final : public TfListeSaisie {
    Q_OBJECT
public:
    explicit TfListePaiements(TdmPaiements& paiements, QWidget* parent = nullptr);

    int CodeSortie() const { return cleSortie().isValid() ? cleSortie().toInt() : -1; }

private:
    void remplitListe() override;
    void chargeLigne(const QVariant& cle) override;
    QVariant enregistre() override;
    bool supprimeLigne(const QVariant& cle) override;
    void reprendSaisie() override;

    TdmPaiements& m_paiements;
    TModeleLibelles* m_modele;
    QListView* m_liste;
    QLineEdit* m_eLibelle;
};
