#pragma once

#include "accounts/ControleSaisie.h"
#include "accounts/LibOperations.h"
#include "saisie/SaisieBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TChampDate;
class TEditeurMontant;
class TGrilleVentilation;

// "Nouvelles opérations bancaires": types, changes, copies an ordinary operation or books the
// next occurrence of a scheduled one, with its split over categories, checks it and books it
// through the operation store (which converts, derives the state and moves the balances).
//
// How the pages open it: TfSaisieOperation::Saisit(dossier, mode, code) runs it modally and
// answers true when at least one booking was written, so that the caller asks for a refresh.
// `code` is, by mode:
// - ModeSaisie::Nouveau: the account of the new operation (-1: none);
// - ModeSaisie::Modification, ModeSaisie::Copie: the operation to change or copy (a transfer
//   half opens the transfer dialog);
// - ModeSaisie::Echeance: the schedule whose next occurrence is booked (a scheduled transfer
//   opens the transfer dialog).
class TfSaisieOperation final : public TfSaisieBase {
    Q_OBJECT
public:
    // `code`: the account to preselect (new), the operation (modify, copy) or the scheduled
    // operation (schedule). Check chargee() before showing it.
    TfSaisieOperation(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

    // Opens the right entry dialog for that mode and code (see above).
    static bool Saisit(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

    // The operation last booked; -1 before.
    int codeOperation() const { return m_codeOperation; }
    ModeSaisie mode() const { return m_mode; }

    // The values of the controls, as booking takes them.
    SaisieOperation saisie() const;

private:
    void construit();
    void charge(int code);
    void chargeOperation(const Operation& o, bool avecDateValeur);
    void quitteTiers();
    void basculeDebitDiffere(bool coche);
    void proposeCheque(int carnet);
    bool enregistre() override;
    void videPourSuivante() override;
    QString pageAide() const override;
    void focalise(ChampOperation champ, int ligne);

    ModeSaisie m_mode;
    int m_codeCompte = -1;
    int m_codeOperation = -1;
    int m_codeEcheance = -1;
    int m_carnet = 0;

    QComboBox* m_cbCompte;
    TChampDate* m_cxdeDateOperation;
    QCheckBox* m_cbDebitDiffereCarte;
    TChampDate* m_cxdeDateDebit;
    QLineEdit* m_eNumeroCheque;
    TEditeurMontant* m_cxceDebit;
    TEditeurMontant* m_cxceCredit;
    QCheckBox* m_cbPointee;
    QLabel* m_lAnnulee;
    TGrilleVentilation* m_grille;
};
