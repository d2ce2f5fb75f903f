#pragma once

#include "base/CadrePage.h"
#include "budgets/LibBudgets.h"

#include <QTableView>

class QAction;
class QComboBox;
class TModeleBudget;

// The budget grid: a cell being typed into can be stored on demand, and Delete empties the
// focused month cell.
class TGrilleBudget final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Stores the cell being edited, if any, as Enter would.
    void valideSaisie();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The budgets page: one budget chosen in the pane, its category × month grid over the work table,
// each typed amount stored at once with the sums of its category, the totals and the balances
// recomputed; the budget commands and the three filling helpers.
class TfrmBudgets final : public TCadrePage {
    Q_OBJECT
public:
    TfrmBudgets(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre = nullptr);
    ~TfrmBudgets() override;

    // Re-reads the budgets; the grid of the chosen budget is rebuilt.
    void Rafraichit() override;
    Donnees DonneesMontrees() const override { return Donnee::Budgets | Donnee::Operations | Donnee::Listes; }
    // Its figures are computed on demand: showing the page does not reload it.
    bool RafraichitALAffichage() const override { return false; }
    void DonneFocusGrille() override;

    // Shows that budget (0: none): the grid built from its lines, focus on "Jan".
    void ChoisitBudget(int codeBudget);
    int BudgetChoisi() const { return m_codeBudget; }
    int budgetCourant() const override { return m_codeBudget > 0 ? m_codeBudget : -1; }

    void NouveauBudget();
    void ProprietesBudget();
    void SupprimerBudget();
    void RepartirMontant();
    void RecopierDroite();
    void RecopierGauche();

protected:
    void ActualiseCommandes() override;

private:
    void remplitListe();
    bool stockeLigne(int ligne, const MontantsMois& montants);
    void remplit(MontantsMois (*remplissage)(const MontantsMois&, int));
    QString masqueBudget();

    TGrilleBudget* m_grille = nullptr;
    TModeleBudget* m_modele = nullptr;
    QComboBox* m_cbBudgets = nullptr;
    int m_codeBudget = 0;

    QAction* m_aNouveauBudget = nullptr;
    QAction* m_aProprietesBudget = nullptr;
    QAction* m_aSupprimerBudget = nullptr;
    QAction* m_aImprimerBudget = nullptr;
    QAction* m_aSuiviBudget = nullptr;
    QAction* m_aRepartirMontant = nullptr;
    QAction* m_aRecopierDroite = nullptr;
    QAction* m_aRecopierGauche = nullptr;
};
