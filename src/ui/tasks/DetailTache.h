#pragma once

#include "base/DialogueProprietes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QTextCharFormat;
class TChampDate;
class TEditeurNote;
class TdmDossier;

// The task dialog: "Nouvelle tâche planifiée" for a new task (code 0), "Détail d'une tâche
// planifiée" for an existing one. OK checks the label and the date, then saves the task with its
// formatted note; a refusal (a label already used included) keeps the dialog open with what was
// typed and the focus on the faulty field.
class TfDetailTache final : public TfDialogueProprietes {
    Q_OBJECT
public:
    TfDetailTache(TdmDossier& dossier, int codeTache, QWidget* parent = nullptr);

    // The task's code once saved (the new one in creation mode).
    int codeTache() const { return m_codeTache; }
    QString pageAide() const override;

private:
    QWidget* creeBarreNote();
    void valide();
    void appliqueFormat(const QTextCharFormat& format);
    void suitFormat(const QTextCharFormat& format);
    void suitAlignement();

    TdmDossier& m_dossier;
    int m_codeTache;
    QLineEdit* m_eLibelle = nullptr;
    TChampDate* m_deDateEcheance = nullptr;
    TEditeurNote* m_reNote = nullptr;
    QCheckBox* m_cbTerminee = nullptr;
    QAction* m_aGras = nullptr;
    QAction* m_aItalique = nullptr;
    QAction* m_aSouligne = nullptr;
    QAction* m_aAlignerGauche = nullptr;
    QAction* m_aCentrer = nullptr;
    QAction* m_aAlignerDroite = nullptr;
    QFontComboBox* m_cbPolice = nullptr;
    QComboBox* m_cbCouleur = nullptr;
    QComboBox* m_cbTaille = nullptr;
};
