#pragma once

#include "base/DialogueProprietes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TdmDossier;

// "Préférences": edits the open dossier's in-memory preferences and writes its two currencies
// into the Dossier row on OK. The day counts fall back to 30 (backup) and 5 (reminders) when
// their text is not a number.
class TfOptions final : public TfDialogueProprietes {
    Q_OBJECT
public:
    explicit TfOptions(TdmDossier& dossier, QWidget* parent = nullptr);

    QString pageAide() const override;

private:
    void charge();
    void valide();
    void activeDelaiSauvegarde();

    TdmDossier& m_dossier;
    QCheckBox* m_cbSaisieAssistee;
    QCheckBox* m_cbLibVirAuto;
    QCheckBox* m_cbConfSupprOperation;
    QCheckBox* m_cbConfSupprEcheance;
    QCheckBox* m_cbConfDoublonCheque;
    QCheckBox* m_cbEcheancesRappel;
    QLineEdit* m_eEcheancesNbJours;
    QCheckBox* m_cbDiffereesRappel;
    QCheckBox* m_cbTachesRappel;
    QLineEdit* m_eTachesNbJours;
    QCheckBox* m_cbInfoNews;
    QCheckBox* m_cbAnalyseExpress;
    QCheckBox* m_cbSituationFinanciere;
    QComboBox* m_cbDeviseDossier;
    QComboBox* m_cbDeviseContrevaleur;
    QCheckBox* m_cbAffichageContrevaleur;
    QCheckBox* m_cbSauvegardeRappel;
    QLabel* m_lSauvegardeDelai;
    QLineEdit* m_eSauvegardeDelai;
    QWidget* m_udSauvegardeDelai;
    QLabel* m_lSauvegardeJours;
};

// The day count typed in a field: its integer value, or `defaut` when it is not a number.
int LitNombreJours(const QString& texte, int defaut);
