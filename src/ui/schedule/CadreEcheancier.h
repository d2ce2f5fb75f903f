#pragma once

#include "base/CadrePage.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class TCalendrierEcheances;
class TModeleEcheancier;
struct LigneEcheancier;

// The schedule page: every scheduled operation and transfer in a list ordered by next date, a
// month calendar of the next dates that follows the selected row, and the commands that create,
// change, copy, delete and reschedule schedules and enter their occurrences into the accounts.
class TfrmEcheancier final : public TCadrePage {
    Q_OBJECT
public:
    TfrmEcheancier(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre = nullptr);

    void Rafraichit() override;
    Donnees DonneesMontrees() const override {
        return Donnee::Echeances | Donnee::Comptes | Donnee::Listes | Donnee::Preferences;
    }
    void DonneFocusGrille() override;
    // The reminder of due schedules (tdRappelEcheances), under ECHEANCES_RAPPELOUVERTURE.
    void RappelOuverture() override;

    // Selects the schedule's row (and moves the calendar to its date); false when the list does
    // not hold it.
    bool SelectionneEcheance(int codeEcheance);
    // The schedule of the selected row; -1 without one.
    int EcheanceSelectionnee() const;

protected:
    void ActualiseCommandes() override;

private:
    void creeGrille();
    void creeVolet();
    void suitSelection();
    // Runs a command through the command boundary and gives the list the focus back.
    void apresCommande() override;

    const LigneEcheancier* ligneSelectionnee() const;

    void nouvelleOperation();
    void nouveauVirement();
    // Opens the new-schedule dialog of that kind, first offering to create an account when the
    // dossier has none.
    void nouvelleEcheance(bool virement);
    void modifieEcheance();
    void copieEcheance();
    void supprimeEcheance();
    void replanifieEcheance();
    void saisitOperation();
    void saisitEcheances();
    // Opens the entry dialog of the schedule's next occurrence; true when it was booked.
    bool saisitEcheance(int codeEcheance);

    QTableView* m_grille = nullptr;
    TModeleEcheancier* m_modele = nullptr;
    TCalendrierEcheances* m_calendrier = nullptr;
    QLabel* m_lEcheancesJour = nullptr;
    QMenu* m_menuContextuel = nullptr;

    QAction* m_aNouvelleOperation = nullptr;
    QAction* m_aNouveauVirement = nullptr;
    QAction* m_aModifierOperation = nullptr;
    QAction* m_aCopierOperation = nullptr;
    QAction* m_aSupprimerOperation = nullptr;
    QAction* m_aReplanifierOperation = nullptr;
    QAction* m_aSaisirOperation = nullptr;
    QAction* m_aSaisirEcheances = nullptr;
    QAction* m_aImprimerEcheancier = nullptr;
};
