#pragma once

#include "base/CadrePage.h"

class QAction;
class QSplitter;
class TEditeurNote;
class TGrilleLecture;
class TModeleTaches;

// The tasks page: every task by due date with its state picture, the note of the selected task
// under a movable splitter, and the commands new, modify, delete and finished.
class TfrmTaches final : public TCadrePage {
    Q_OBJECT
public:
    TfrmTaches(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre = nullptr);

    void Rafraichit() override;
    Donnees DonneesMontrees() const override { return Donnee::Taches; }
    void DonneFocusGrille() override;
    // When TACHES_RAPPELOUVERTURE is on and a task to do falls due before today + N: the tasks
    // page is shown and the box "Rappel" tells it; its check box turns the reminder off.
    void RappelOuverture() override;

    Donnees NouvelleTache();
    Donnees ModifieTache();
    Donnees SupprimeTache();
    Donnees BasculeTacheTerminee();

protected:
    void ActualiseCommandes() override;

private:
    // Re-reads the tasks, makes the task with `code` current (else the row `ligneRepli`, else the
    // first), enables the commands and shows the note.
    void recharge(int code, int ligneRepli = 0);
    void afficheNote();

    TGrilleLecture* m_cxgTaches = nullptr;
    TModeleTaches* m_modele = nullptr;
    TEditeurNote* m_reNote = nullptr;
    QSplitter* m_spTaches = nullptr;
    QAction* m_aNouvelleTache = nullptr;
    QAction* m_aProprietesTaches = nullptr;
    QAction* m_aSupprimerTache = nullptr;
    QAction* m_aTacheTerminee = nullptr;
};
