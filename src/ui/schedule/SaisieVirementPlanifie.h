#pragma once

#include "saisie/SaisieBase.h"
#include "schedule/LibEcheances.h"

class TEditeurMontant;
class TGroupePlanification;

// The scheduled transfer dialog: the "Planification" group, then "Du compte:", "Sur le compte:",
// "Virer la somme de:", payee, payment method, currency and comment; one amount, no split.
// Checked and saved through the schedule store in one transaction.
//   TfSaisieVirementPlanifie::Saisit(dossier, mode, code, parent)
//       new (code unused), modify or copy a schedule, or plan the transfer of either half of a
//       booked transfer; gives the code of the schedule saved, -1 when nothing was saved.
class TfSaisieVirementPlanifie final : public TfSaisieBase {
    Q_OBJECT
public:
    TfSaisieVirementPlanifie(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                             QWidget* parent = nullptr);

    static int Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code, QWidget* parent = nullptr);

    // The schedule last saved; -1 before.
    int codeEcheance() const { return m_codeEcheanceEnregistree; }
    ValeursVirementPlanifie valeurs() const;

private:
    void construit();
    void charge(int code);
    void montre(const ValeursVirementPlanifie& v);
    void quitteTiers();
    bool enregistre() override;
    void videPourSuivante() override;
    QString pageAide() const override;
    void focalise(ChampEcheance champ);

    ModeSaisieEcheance m_mode;
    int m_codeEcheance = 0;
    int m_codeEcheanceEnregistree = -1;

    TGroupePlanification* m_planification;
    QComboBox* m_cbDuCompte;
    QComboBox* m_cbSurCompte;
    TEditeurMontant* m_cxceMontant;
};
