#pragma once

#include "accounts/ControleSaisie.h"
#include "accounts/LibOperations.h"
#include "app/AncModale.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TChampDate;
class TEditeurMontant;
class TdmDossier;

// "Nouveaux virements": types, changes, copies a transfer between two accounts of the dossier or
// books the next occurrence of a scheduled transfer, checks it and books both halves and their
// link through the operation store.
//
// How the pages open it (modally; true when at least one booking was written):
//   TfSaisieVirement::Saisit(dossier, ModeSaisie::Nouveau, codeCompte)      new transfer from that account
//   (-1: none) TfSaisieVirement::Saisit(dossier, ModeSaisie::Modification, codeOp)     change the transfer of
//   either half TfSaisieVirement::Saisit(dossier, ModeSaisie::Copie, codeOp)            a copy of the
//   transfer of either half TfSaisieVirement::Saisit(dossier, ModeSaisie::Echeance, codeEcheance)   book the
//   scheduled transfer's next occurrence
// TfSaisieOperation::Saisit sends transfer halves and scheduled transfers here by itself.
class TfSaisieVirement final : public TfAncModale {
    Q_OBJECT
public:
    // `code`: the account the money leaves (new), either half (modify, copy) or the scheduled
    // transfer (schedule). Check chargee() before showing it.
    TfSaisieVirement(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

    static bool Saisit(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

    // False when the transfer or schedule to show could not be loaded (the refusal was shown):
    // gone, or an incomplete transfer whose other half or link is missing.
    bool chargee() const { return m_chargee; }
    bool aEnregistre() const { return m_enregistrements > 0; }
    // The halves last booked; -1 before.
    int codeOperationDebit() const { return m_codeDebit; }
    int codeOperationCredit() const { return m_codeCredit; }
    ModeSaisie mode() const { return m_mode; }

    // The values of the controls, as booking takes them.
    SaisieVirement saisie() const;

private:
    void construit();
    void charge(int code);
    void quitteTiers();
    void proposeCheque(int carnet);
    void proposeCommentaire();
    bool enregistre();
    void enregistreEtContinue();
    void enregistreEtQuitte();
    void videPourSuivant();
    void focalise(ChampOperation champ);

    TdmDossier& m_dossier;
    ModeSaisie m_mode;
    int m_codeDebit = -1;
    int m_codeCredit = -1;
    int m_codeEcheance = -1;
    int m_carnet = 0;
    int m_enregistrements = 0;
    bool m_chargee = true;
    QString m_tiersRempli; // the payee the form was last filled from

    TChampDate* m_cxdeDateOperation;
    QComboBox* m_cbTiers;
    TEditeurMontant* m_cxceMontant;
    QComboBox* m_cbDevise;
    QComboBox* m_cbDuCompte;
    TChampDate* m_cxdeDateDebit;
    QCheckBox* m_cbDebitPointe;
    QComboBox* m_cbSurCompte;
    TChampDate* m_cxdeDateCredit;
    QCheckBox* m_cbCreditPointe;
    QComboBox* m_cbModePaiement;
    QLineEdit* m_eNumeroCheque;
    QPlainTextEdit* m_mCommentaires;
    QPushButton* m_bEnregistrerContinuer;
    QPushButton* m_bEnregistrerQuitter;
    QPushButton* m_bAnnulerQuitter;
};
