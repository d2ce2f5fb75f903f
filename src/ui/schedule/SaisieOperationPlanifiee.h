#pragma once

#include "saisie/SaisieBase.h"
#include "schedule/LibEcheances.h"

class TEditeurMontant;
class TGrilleVentilation;
class TGroupePlanification;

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
class TfSaisieOperationPlanifiee final : public TfSaisieBase {
    Q_OBJECT
public:
    TfSaisieOperationPlanifiee(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                               QWidget* parent = nullptr);

    static int Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code, QWidget* parent = nullptr);
    static int PlanifieOperation(TdmDossier& dossier, int codeOperation, QWidget* parent = nullptr);
    static int PlanifieRemboursementEmprunt(TdmDossier& dossier, int codeEmprunt, QWidget* parent = nullptr);

    // The schedule last saved; -1 before.
    int codeEcheance() const { return m_codeEcheanceEnregistree; }
    // The values of the controls, as the checks take them.
    ValeursOperationPlanifiee valeurs() const;

private:
    void construit();
    void charge(int code);
    void montre(const ValeursOperationPlanifiee& v);
    void quitteTiers();
    bool enregistre() override;
    void videPourSuivante() override;
    QString pageAide() const override;
    void focalise(ChampEcheance champ, int ligne);

    ModeSaisieEcheance m_mode;
    int m_codeEcheance = 0; // the schedule modified
    int m_codeEmprunt = 0;
    int m_codeEcheanceEnregistree = -1;

    TGroupePlanification* m_planification;
    QComboBox* m_cbCompte;
    TEditeurMontant* m_cxceDebit;
    TEditeurMontant* m_cxceCredit;
    TGrilleVentilation* m_grille;
    QList<QWidget*> m_montantEtDevise; // with their captions: locked for a loan schedule
};
