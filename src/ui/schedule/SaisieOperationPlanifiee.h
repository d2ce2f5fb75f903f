#pragma once

#include "app/AncModale.h"
#include "schedule/LibEcheances.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TEditeurMontant;
class TGrilleVentilation;
class TGroupePlanification;
class TdmDossier;

// The scheduled debit or credit dialog: the "Planification" group (label, frequency, remaining
// count, end date, next date) above the body of the operation entry (account, payee, payment
// method, debit, credit, currency, split grid, comment), checked and saved through the schedule
// store in one transaction.
//
// How other pages open it (modally; each gives the code of the schedule saved, -1 when nothing
// was saved, so that the caller asks for a refresh):
//   TfSaisieOperationPlanifiee::PlanifieOperation(dossier, codeOperation, parent)
//       the ledger's "Planifier dans l'échéancier..." on any operation (a transfer half opens the
//       scheduled transfer dialog);
//   TfSaisieOperationPlanifiee::PlanifieRemboursementEmprunt(dossier, codeEmprunt, parent)
//       the repayment schedule of a loan (the loan learns its schedule in the same save);
//   TfSaisieOperationPlanifiee::Saisit(dossier, mode, code, parent)
//       any mode: the schedule (modify, copy: a scheduled transfer opens its own dialog), the
//       operation (plan) or the loan (repayment); -1 for none in new mode.
class TfSaisieOperationPlanifiee final : public TfAncModale {
    Q_OBJECT
public:
    TfSaisieOperationPlanifiee(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                               QWidget* parent = nullptr);

    static int Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code, QWidget* parent = nullptr);
    static int PlanifieOperation(TdmDossier& dossier, int codeOperation, QWidget* parent = nullptr);
    static int PlanifieRemboursementEmprunt(TdmDossier& dossier, int codeEmprunt, QWidget* parent = nullptr);

    // False when what it starts from could not be loaded (the refusal was shown).
    bool chargee() const { return m_chargee; }
    // The schedule last saved; -1 before.
    int codeEcheance() const { return m_codeEcheanceEnregistree; }
    // The values of the controls, as the checks take them.
    ValeursOperationPlanifiee valeurs() const;

private:
    void construit();
    void charge(int code);
    void montre(const ValeursOperationPlanifiee& v);
    void quitteCompte();
    void quitteTiers();
    bool enregistre();
    void videPourSuivante();
    void focalise(ChampEcheance champ, int ligne);

    TdmDossier& m_dossier;
    ModeSaisieEcheance m_mode;
    int m_codeEcheance = 0; // the schedule modified
    int m_codeEmprunt = 0;
    int m_codeEcheanceEnregistree = -1;
    bool m_chargee = true;
    QString m_tiersRempli;

    TGroupePlanification* m_planification;
    QComboBox* m_cbCompte;
    QComboBox* m_cbTiers;
    QComboBox* m_cbModePaiement;
    TEditeurMontant* m_cxceDebit;
    TEditeurMontant* m_cxceCredit;
    QComboBox* m_cbDevise;
    TGrilleVentilation* m_grille;
    QPlainTextEdit* m_mCommentaires;
    QPushButton* m_bEnregistrerContinuer;
    QPushButton* m_bEnregistrerQuitter;
    QList<QWidget*> m_montantEtDevise; // with their captions: locked for a loan schedule
};
