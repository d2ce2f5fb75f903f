#pragma once

#include "app/AncModale.h"
#include "schedule/LibEcheances.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TEditeurMontant;
class TGroupePlanification;
class TdmDossier;

// The scheduled transfer dialog: the "Planification" group, then "Du compte:", "Sur le compte:",
// "Virer la somme de:", payee, payment method, currency and comment; one amount, no split.
// Checked and saved through the schedule store in one transaction.
//   TfSaisieVirementPlanifie::Saisit(dossier, mode, code, parent)
//       new (code unused), modify or copy a schedule, or plan the transfer of either half of a
//       booked transfer; gives the code of the schedule saved, -1 when nothing was saved.
class TfSaisieVirementPlanifie final : public TfAncModale {
    Q_OBJECT
public:
    TfSaisieVirementPlanifie(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                             QWidget* parent = nullptr);

    static int Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code, QWidget* parent = nullptr);

    // False when what it starts from could not be loaded (the refusal was shown).
    bool chargee() const { return m_chargee; }
    int codeEcheance() const { return m_codeEcheanceEnregistree; }
    ValeursVirementPlanifie valeurs() const;

private:
    void construit();
    void charge(int code);
    void montre(const ValeursVirementPlanifie& v);
    void quitteTiers();
    void proposeCommentaire();
    bool enregistre();
    void videPourSuivant();
    void focalise(ChampEcheance champ);

    TdmDossier& m_dossier;
    ModeSaisieEcheance m_mode;
    int m_codeEcheance = 0;
    int m_codeEcheanceEnregistree = -1;
    bool m_chargee = true;
    QString m_tiersRempli;

    TGroupePlanification* m_planification;
    QComboBox* m_cbDuCompte;
    QComboBox* m_cbSurCompte;
    TEditeurMontant* m_cxceMontant;
    QComboBox* m_cbTiers;
    QComboBox* m_cbModePaiement;
    QComboBox* m_cbDevise;
    QPlainTextEdit* m_mCommentaires;
};
