#pragma once

#include "base/DialogueProprietes.h"
#include "loans/LibEmprunts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TChampDate;
class TChampNombre;
class TdmDossier;

// The loan dialog: new, modify or copy a loan; "Calculer la valeur manquante" fills the one empty
// figure of the four. OK checks every field, then saves the loan and rebuilds its amortisation
// table in one transaction; a new or copied loan is then offered its repayment schedule.
class TfProprietesEmprunt final : public TfDialogueProprietes {
    Q_OBJECT
public:
    // `codeEmprunt` names the loan modified or copied (ignored for a new one).
    TfProprietesEmprunt(TdmDossier& dossier, ModeEmprunt mode, int codeEmprunt = 0,
                        QWidget* parent = nullptr);

    // The code of the loan saved; 0 until OK succeeded.
    int CodeEmprunt() const { return m_emprunt.codeEmprunt; }
    QString Libelle() const { return m_emprunt.libelleEmprunt; }
    QString pageAide() const override;

private:
    QWidget* creeDescription();
    QWidget* creeDomiciliation();
    void charge(int codeEmprunt);
    void remplitPreteurs(const QString& choisi);
    void choisitPreteur();
    void montreLogo();
    void montreAssurance();
    void calcule();
    void valide();
    // After a new or copied loan is saved: offers to schedule its repayment (the scheduled
    // operation dialog in loan mode).
    void proposeEcheanceRemboursement();
    Emprunt saisie() const;
    // The field a refusal about `champ` focuses.
    QWidget* champFautif(ChampEmprunt champ) const;

    TdmDossier& m_dossier;
    ModeEmprunt m_mode;
    Emprunt m_emprunt;
    QString m_libelleInitial;

    QLineEdit* m_eLibelle = nullptr;
    QLineEdit* m_eMotif = nullptr;
    QComboBox* m_cbDevise = nullptr;
    TChampNombre* m_eMontantEmprunte = nullptr;
    TChampNombre* m_eTaux = nullptr;
    TChampNombre* m_eNombreEcheances = nullptr;
    TChampNombre* m_eMontantEcheance = nullptr;
    TChampDate* m_ePremiereEcheance = nullptr;
    QPushButton* m_bCalculer = nullptr;
    QComboBox* m_cbTypeAssurance = nullptr;
    TChampNombre* m_eMontantAssurance = nullptr;
    QLabel* m_lPourcentAnnuel = nullptr;
    TChampNombre* m_eFrais = nullptr;
    QComboBox* m_cbPreteur = nullptr;
    QComboBox* m_cbLogo = nullptr;
    QLabel* m_iLogo = nullptr;
    QPlainTextEdit* m_eCommentaire = nullptr;
};
