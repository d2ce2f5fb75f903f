/*
 * Handles a scheduled operation that is not a transfer. Saisit sends transfers to the transfer
 * dialog; otherwise it builds this dialog, which creates its widgets and then loads values by
 * mode: a stored schedule, an operation to schedule, a loan repayment, or blank fields. On save,
 * enregistre reads every field into a ValeursOperationPlanifiee, runs the schedule module's
 * checks, shows the completed values back, then saves through EnregistreApresControle and keeps
 * the code it returns. Loan schedules have their calendar, amounts and currency locked.
 */
#include "schedule/SaisieOperationPlanifiee.h"

#include "accounts/LibOperations.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "saisie/ChampsOperation.h"
#include "saisie/GrilleVentilation.h"
#include "schedule/ChampsPlanification.h"
#include "schedule/SaisieVirementPlanifie.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfSaisieOperationPlanifiee::TfSaisieOperationPlanifiee(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                                                       QWidget* parent)
    : TfSaisieBase(dossier, "fSaisieOperationPlanifiee", TitreSaisieOperationPlanifiee(mode), parent),
      m_mode(mode) {
    // The widgets must exist before charge fills them.
    construit();
    charge(code);
}

int TfSaisieOperationPlanifiee::Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                                       QWidget* parent) {
    // For Modification and Copie the stored schedule's type decides, and for Planification the
    // operation's type decides; Nouvelle and RemboursementEmprunt always stay in this dialog.
    if ((mode == ModeSaisieEcheance::Modification || mode == ModeSaisieEcheance::Copie) &&
        dossier.dmEcheances().DonneTypeEcheance(code) == ECHEANCE_VIREMENT)
        return TfSaisieVirementPlanifie::Saisit(dossier, mode, code, parent);
    if (mode == ModeSaisieEcheance::Planification) {
        const std::optional<Operation> o = dossier.dmOperations().DonneOperation(code);
        if (o && o->typeOperation == TYPE_VIREMENT)
            return TfSaisieVirementPlanifie::Saisit(dossier, mode, code, parent);
    }
    TfSaisieOperationPlanifiee dialogue(dossier, mode, code, parent);
    dialogue.ouvre();
    return dialogue.codeEcheance();
}

int TfSaisieOperationPlanifiee::PlanifieOperation(TdmDossier& dossier, int codeOperation, QWidget* parent) {
    return Saisit(dossier, ModeSaisieEcheance::Planification, codeOperation, parent);
}

int TfSaisieOperationPlanifiee::PlanifieRemboursementEmprunt(TdmDossier& dossier, int codeEmprunt,
                                                             QWidget* parent) {
    return Saisit(dossier, ModeSaisieEcheance::RemboursementEmprunt, codeEmprunt, parent);
}

void TfSaisieOperationPlanifiee::construit() {
    m_planification = new TGroupePlanification(m_dossier, this);
    m_cbCompte = CreeListeSaisie("cbCompte", this);
    m_cbTiers = CreeListeSaisie("cbTiers", this);
    m_cbModePaiement = CreeListeSaisie("cbModePaiement", this);
    m_cxceDebit = CreeChamp<TEditeurMontant>("cxceDebit", this);
    m_cxceCredit = CreeChamp<TEditeurMontant>("cxceCredit", this);
    m_cbDevise = CreeChamp<QComboBox>("cbDevise", this);
    m_grille = new TGrilleVentilation(m_dossier, this);
    m_grille->vue()->setObjectName(QStringLiteral("tvVentilation"));
    QPushButton* bCalculatrice = CreeBoutonCalculatrice(this);
    creeCommentaires();

    auto* champs = new QGridLayout;
    champs->setColumnStretch(1, 1);
    champs->setColumnStretch(3, 1);
    AjouteChamp(champs, 0, 0, QStringLiteral("Compte:"), m_cbCompte, u'C', 4);
    AjouteChamp(champs, 1, 0, QStringLiteral("Tiers:"), m_cbTiers, u'T', 4);
    AjouteChamp(champs, 2, 0, QStringLiteral("Mode de paiement:"), m_cbModePaiement, u'M', 4);
    QLabel* lDebit = AjouteChamp(champs, 3, 0, QStringLiteral("Débit:"), m_cxceDebit, u'b');
    QLabel* lCredit = AjouteChamp(champs, 3, 2, QStringLiteral("Crédit:"), m_cxceCredit, u't');
    lCredit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* devise = new QHBoxLayout;
    QLabel* lDevise =
        LibelleChamp(QStringLiteral("Devise:"), m_cbDevise, {.parent = this, .raccourci = u'e'});
    devise->addWidget(lDevise);
    devise->addWidget(m_cbDevise, 1);
    devise->addWidget(bCalculatrice);
    champs->addLayout(devise, 4, 1, 1, 3);
    // Gathered so that charge can enable or disable amounts and currency in one loop.
    m_montantEtDevise = {lDebit, m_cxceDebit, lCredit, m_cxceCredit, lDevise, m_cbDevise};

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_planification);
    gauche->addLayout(champs);
    gauche->addWidget(
        LibelleChamp(QStringLiteral("Catégories:"), m_grille->vue(), {.parent = this, .raccourci = u'a'}));
    gauche->addWidget(m_grille, 1);
    ajouteCommentaires(gauche, u'm');
    // Only a new schedule passes true here.
    disposeAvecBoutons(gauche, m_mode == ModeSaisieEcheance::Nouvelle);

    // Tabbing starts at the next date and ends with the split grid's own order.
    ordonneTabulation(QList<QWidget*>{m_planification->dateProchaine(), m_cbCompte, m_cbTiers,
                                      m_cbModePaiement, m_cxceDebit, m_cxceCredit, m_cbDevise, bCalculatrice}
                      << m_grille->ordreTabulation());

    TEditeurMontant::LiePaire(m_cxceDebit, m_cxceCredit);
    m_grille->lieMontants(m_cxceDebit, m_cxceCredit);
    SurSortie(m_cbCompte, [this] { quitteCompte(m_cbCompte); });
    SurSortieTiers(m_cbTiers, [this] { quitteTiers(); });
    SurSortie(m_cbModePaiement, [this] { NormaliseTexteListe(m_cbModePaiement); });
}

QString TfSaisieOperationPlanifiee::pageAide() const {
    // A loan's repayment has no help page of its own: its button is hidden.
    return m_mode == ModeSaisieEcheance::RemboursementEmprunt
               ? QString()
               : PageAideEcheance(m_mode, QStringLiteral("EcheancesCreer"));
}

void TfSaisieOperationPlanifiee::charge(int code) {
    // The lists are filled even when loading fails below.
    remplitListes();

    TdmEcheances& echeances = m_dossier.dmEcheances();
    std::optional<ValeursOperationPlanifiee> v;
    switch (m_mode) {
    case ModeSaisieEcheance::Modification:
    case ModeSaisieEcheance::Copie:
        v = echeances.ChargeOperationPlanifiee(code, m_mode);
        break;
    case ModeSaisieEcheance::Planification:
        v = echeances.PrepareOperationPlanifiee(code);
        break;
    case ModeSaisieEcheance::RemboursementEmprunt:
        v = echeances.PrepareRemboursementEmprunt(code);
        break;
    case ModeSaisieEcheance::Nouvelle:
        v = ValeursOperationPlanifiee{};
        break;
    }
    // A schedule, operation or loan deleted meanwhile is reported; m_chargee records that the
    // dialog holds no values.
    if (!v) {
        AnnonceDepartDisparu(windowTitle(), m_mode);
        m_chargee = false;
        return;
    }
    // The dialog's mode replaces whatever the loader set.
    v->mode = m_mode;
    m_codeEcheance = v->codeEcheance;
    m_codeEmprunt = v->codeEmprunt;
    montre(*v);
    // A loan schedule follows its amortisation table.
    const bool emprunt = m_mode == ModeSaisieEcheance::RemboursementEmprunt ||
                         (m_mode == ModeSaisieEcheance::Modification && v->codeEmprunt != 0);
    m_planification->verrouilleCalendrier(emprunt);
    for (QWidget* w : std::as_const(m_montantEtDevise))
        w->setEnabled(!emprunt);
    m_planification->libelle()->setFocus(Qt::OtherFocusReason);
}

void TfSaisieOperationPlanifiee::montre(const ValeursOperationPlanifiee& v) {
    m_planification->montre(v);
    RemplitListe(m_cbCompte, LibellesComptes(m_dossier));
    m_cbCompte->setEditText(v.libelleCompte);
    NormaliseTexteListe(m_cbCompte);
    montreCommuns(v);
    // A zero amount is shown as an empty field rather than 0.
    m_cxceDebit->setMontant(v.debit != 0.0 ? std::optional(v.debit) : std::nullopt);
    m_cxceCredit->setMontant(v.credit != 0.0 ? std::optional(v.credit) : std::nullopt);
    // The grid receives the operation's amounts before its lines.
    m_grille->setMontantOperation(v.debit, v.credit);
    m_grille->setLignes(v.ventilation);
}

ValeursOperationPlanifiee TfSaisieOperationPlanifiee::valeurs() const {
    ValeursOperationPlanifiee v;
    v.mode = m_mode;
    v.codeEcheance = m_codeEcheance;
    v.codeEmprunt = m_codeEmprunt;
    m_planification->lit(v);
    v.libelleCompte = m_cbCompte->currentText();
    litCommuns(v);
    v.debit = m_cxceDebit->valeur();
    v.credit = m_cxceCredit->valeur();
    v.ventilation = m_grille->lignes();
    return v;
}

void TfSaisieOperationPlanifiee::quitteTiers() {
    // Assisted entry belongs to a new schedule only.
    const std::optional<Operation> derniere =
        quitteTiersOperation(m_mode == ModeSaisieEcheance::Nouvelle, m_cbCompte);
    if (derniere)
        MontreMontantVentile(m_dossier, *derniere, m_cxceDebit, m_cxceCredit, m_grille);
}

void TfSaisieOperationPlanifiee::focalise(ChampEcheance champ, int ligne) {
    // The amount to focus is the credit when it is nonzero, and the debit otherwise.
    TEditeurMontant* montant = m_cxceCredit->valeur() != 0.0 ? m_cxceCredit : m_cxceDebit;
    // The planning group is tried first, then the split grid, then the fields common to
    // operations.
    if (!m_planification->focalise(champ) && !m_grille->focalise(champ, ligne))
        focaliseCommun(champ, m_cbCompte, m_cbCompte, montant);
}

bool TfSaisieOperationPlanifiee::enregistre() {
    // v is not const: the checks complete it, and the completed values are shown even when they
    // are refused.
    ValeursOperationPlanifiee v = valeurs();
    const ControleEcheance controle = m_dossier.dmEcheances().ControleOperationPlanifiee(v, ConfirmeEcheance);
    // What the checks completed is shown, accepted or not.
    m_planification->montre(v);
    montreCompletes(v);
    m_cbCompte->setEditText(v.libelleCompte);
    const std::optional<int> code = EnregistreApresControle(
        controle, [&] { return m_dossier.dmEcheances().EnregistreOperationPlanifiee(v); },
        [this](ChampEcheance champ, int ligne) { focalise(champ, ligne); });
    // On a refusal or a failed save, false is returned and the saved code keeps its previous
    // value.
    if (!code)
        return false;
    m_codeEcheanceEnregistree = *code;
    return true;
}

void TfSaisieOperationPlanifiee::videPourSuivante() {
    // The account, third party, payment mode, frequency and next date are kept; the amounts and
    // split are cleared, and the focus returns to the next date.
    m_planification->videPourSuivante();
    m_cxceDebit->setMontant(std::nullopt);
    m_cxceCredit->setMontant(std::nullopt);
    m_grille->setMontantOperation(0.0, 0.0);
    m_grille->vide();
    m_planification->dateProchaine()->setFocus(Qt::OtherFocusReason);
}
