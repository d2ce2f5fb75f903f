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
class TGrilleVentilation;
class TdmDossier;

// "Nouvelles opérations bancaires": types, changes, copies an ordinary operation or books the
// next occurrence of a scheduled one, with its split over categories, checks it and books it
// through the operation store (which converts, derives the state and moves the balances).
//
// How the pages open it (each runs the dialog modally and answers true when at least one
// booking was written, so that the caller asks for a refresh):
//   TfSaisieOperation::Saisit(dossier, ModeSaisie::Nouveau, codeCompte)   new operation in that account (-1:
//   none) TfSaisieOperation::Saisit(dossier, ModeSaisie::Modification, codeOp)   change it (a transfer half:
//   the transfer dialog) TfSaisieOperation::Saisit(dossier, ModeSaisie::Copie, codeOp)          a copy of it
//   (a transfer half: the transfer dialog) TfSaisieOperation::Saisit(dossier, ModeSaisie::Echeance,
//   codeEcheance) book the schedule's next occurrence (a scheduled transfer: the transfer dialog)
class TfSaisieOperation final : public TfAncModale {
    Q_OBJECT
public:
    // `code`: the account to preselect (new), the operation (modify, copy) or the scheduled
    // operation (schedule). Check chargee() before showing it.
    TfSaisieOperation(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

    // Opens the right entry dialog for that mode and code (see above).
    static bool Saisit(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent = nullptr);

    // False when the operation or schedule to show could not be loaded (the refusal was shown).
    bool chargee() const { return m_chargee; }
    // True once a booking was written.
    bool aEnregistre() const { return m_enregistrements > 0; }
    // The operation last booked; -1 before.
    int codeOperation() const { return m_codeOperation; }
    ModeSaisie mode() const { return m_mode; }

    // The values of the controls, as booking takes them.
    SaisieOperation saisie() const;

private:
    void construit();
    void charge(int code);
    void chargeOperation(const Operation& o, bool avecDateValeur);
    void remplitLignes(const QList<SaisieLigneVentilation>& lignes);
    void quitteCompte();
    void quitteTiers();
    void basculeDebitDiffere(bool coche);
    void proposeCheque(int carnet);
    // Validates and books; true when booked.
    bool enregistre();
    void enregistreEtContinue();
    void enregistreEtQuitte();
    void videPourSuivante();
    void focalise(ChampOperation champ, int ligne);

    TdmDossier& m_dossier;
    ModeSaisie m_mode;
    int m_codeCompte = -1;
    int m_codeOperation = -1;
    int m_codeEcheance = -1;
    int m_carnet = 0;
    int m_enregistrements = 0;
    bool m_chargee = true;
    QString m_tiersRempli; // the payee the form was last filled from

    QComboBox* m_cbCompte;
    TChampDate* m_cxdeDateOperation;
    QCheckBox* m_cbDebitDiffereCarte;
    TChampDate* m_cxdeDateDebit;
    QComboBox* m_cbTiers;
    QComboBox* m_cbModePaiement;
    QLineEdit* m_eNumeroCheque;
    TEditeurMontant* m_cxceDebit;
    TEditeurMontant* m_cxceCredit;
    QComboBox* m_cbDevise;
    QCheckBox* m_cbPointee;
    TGrilleVentilation* m_grille;
    QPlainTextEdit* m_mCommentaires;
    QPushButton* m_bEnregistrerContinuer;
    QPushButton* m_bEnregistrerQuitter;
    QPushButton* m_bAnnulerQuitter;
};
