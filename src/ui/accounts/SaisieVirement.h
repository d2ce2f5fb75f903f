#pragma once

#include "accounts/ControleSaisie.h"
#include "accounts/LibOperations.h"
#include "saisie/SaisieBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TChampDate;
class TEditeurMontant;

// "Nouveaux virements": types, changes, copies a transfer between two accounts of the dossier or
// books the next occurrence of a scheduled transfer, checks it and books both halves and their
// link through the operation store.
//
// How the pages open it: TfSaisieVirement::Saisit(dossier, mode, code) runs it modally and
// answers true when at least one booking was written. `code` is, by mode:
// - ModeSaisie::Nouveau: the account the money leaves (-1: none);
// - ModeSaisie::Modification, ModeSaisie::Copie: either half of the transfer to change or copy;
// - ModeSaisie::Echeance: the scheduled transfer whose next occurrence is booked.
// TfSaisieOperation::Saisit sends transfer halves and scheduled transfers here by itself.
class TfSaisieVirement final : public TfSaisieBase {
    Q_OBJECT
public:
    // `code`: the account the money leaves (new), either half (modify, copy) or the scheduled
    // transfer (schedule). Check chargee() before showing it; it refuses as well an incomplete
    // transfer whose other half or link is missing.
    TfSaisieVirement(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

    static bool Saisit(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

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
    void quitteCompteDebit();
    void proposeCheque(int carnet);
    bool enregistre() override;
    void videPourSuivante() override;
    QString pageAide() const override;
    void focalise(ChampOperation champ);

    ModeSaisie m_mode;
    int m_codeDebit = -1;
    int m_codeCredit = -1;
    int m_codeEcheance = -1;
    int m_carnet = 0;
    // A new transfer's currency follows the debited account until the user picks one; the
    // account whose currency was last proposed.
    bool m_deviseChoisie = false;
    QString m_compteDevise;

    TChampDate* m_cxdeDateOperation;
    TEditeurMontant* m_cxceMontant;
    QComboBox* m_cbDuCompte;
    TChampDate* m_cxdeDateDebit;
    QCheckBox* m_cbDebitPointe;
    QComboBox* m_cbSurCompte;
    TChampDate* m_cxdeDateCredit;
    QCheckBox* m_cbCreditPointe;
    QLabel* m_lDebitAnnule;
    QLabel* m_lCreditAnnule;
    QLineEdit* m_eNumeroCheque;
};
