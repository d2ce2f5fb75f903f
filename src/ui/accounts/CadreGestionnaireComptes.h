#pragma once

#include "base/CadrePage.h"

#include <QHash>
#include <functional>

class QAction;
class QChartView;
class QLabel;
class QMenu;
class QTableView;
class TModeleGestionnaireComptes;

// The accounts manager page: every account with its balances converted to the dossier and
// counter-value currencies, the "Synthèse" of their totals with a pie chart of the positive
// current balances, and the commands that create, edit, close, reopen and delete accounts and
// start entry on the selected one. The grid's layout is kept under "GESTCOMPTES".
class TfrmGestionnaireComptes final : public TCadrePage {
    Q_OBJECT
public:
    TfrmGestionnaireComptes(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre = nullptr);

    // Re-reads the accounts, keeping the selected one (else the same row), then the totals,
    // the chart and the command states.
    void Rafraichit() override;
    Donnees DonneesMontrees() const override {
        return Donnee::Comptes | Donnee::Operations | Donnee::Listes | Donnee::Preferences;
    }
    void DonneFocusGrille() override;

    // "Nouveau compte...": the properties dialog in new mode; the new account is selected and
    // every page refreshed. True when an account was created.
    bool NouveauCompte();
    // The selected account; -1 when the dossier has none.
    int CompteSelectionne() const;
    // Selects that account's row (nothing when the grid does not hold it).
    void SelectionneCompte(int codeCompte);

protected:
    void ActualiseCommandes() override;

private:
    QWidget* creeSynthese();
    // The pie of the current balances; `masque` writes an amount in the dossier currency.
    void actualiseSynthese(const QString& masque);
    void actualiseColonnes();
    void montreMenuContextuel(const QPoint& position);
    // Refreshes this page, then tells the main window that accounts changed.
    void signaleModification(int codeCompte);

    void proprietesCompte();
    void supprimeCompte();
    void solderCompte();
    void serviceEnLigne();
    void voirOperations();
    void nouvelleOperation();
    void nouveauVirement();
    void importerFichier();
    // No account yet: the question titled `titre` offers to create one; true when an account is
    // selected afterwards, so that the command goes on.
    bool compteDisponible(const QString& titre, const QString& texte);

    TModeleGestionnaireComptes* m_modele = nullptr;
    QTableView* m_grille = nullptr;
    QMenu* m_menuContextuel = nullptr;
    QList<QAction*> m_actionsCompte; // need an account

    QLabel* m_lTotalSoldeEnCours = nullptr;
    QLabel* m_lTotalSoldePointe = nullptr;
    QLabel* m_lTotalSoldeAVenir = nullptr;
    QLabel* m_lNombreOperations = nullptr;
    QChartView* m_graphique = nullptr;
    QWidget* m_partsGraphique = nullptr; // the slices' names
    QLabel* m_lLegendeGraphique = nullptr;
};
