#include "schedule/SaisieOperationPlanifiee.h"

#include "accounts/ChampsOperation.h"
#include "accounts/GrilleVentilation.h"
#include "accounts/LibOperations.h"
#include "app/EditeurDate.h"
#include "app/EditeurMontant.h"
#include "app/MsgDlg.h"
#include "dossier/Dossier.h"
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
    : TfSaisieBase(dossier, parent), m_mode(mode) {
    setObjectName(QStringLiteral("fSaisieOperationPlanifiee"));
    setWindowTitle(TitreSaisieOperationPlanifiee(mode));
    construit();
    charge(code);
}

int TfSaisieOperationPlanifiee::Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                                       QWidget* parent) {
    if ((mode == ModeSaisieEcheance::Modification || mode == ModeSaisieEcheance::Copie) &&
        dossier.dmEcheances().DonneTypeEcheance(code) == ECHEANCE_VIREMENT)
        return TfSaisieVirementPlanifie::Saisit(dossier, mode, code, parent);
    if (mode == ModeSaisieEcheance::Planification) {
        const std::optional<Operation> o = dossier.dmOperations().DonneOperation(code);
        if (o && o->typeOperation == TYPE_VIREMENT)
            return TfSaisieVirementPlanifie::Saisit(dossier, mode, code, parent);
    }
    TfSaisieOperationPlanifiee dialogue(dossier, mode, code, parent);
    if (!dialogue.chargee())
        return -1;
    dialogue.execute();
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
    m_cxceDebit = new TEditeurMontant(this);
    m_cxceDebit->setObjectName(QStringLiteral("cxceDebit"));
    m_cxceCredit = new TEditeurMontant(this);
    m_cxceCredit->setObjectName(QStringLiteral("cxceCredit"));
    m_cbDevise = CreeListeDevise(this);
    m_grille = new TGrilleVentilation(m_dossier, this);
    m_grille->vue()->setObjectName(QStringLiteral("tvVentilation"));
    QPushButton* bCalculatrice = CreeBoutonCalculatrice(this);
    creeCommentaires();

    auto* champs = new QGridLayout;
    champs->setColumnStretch(1, 1);
    champs->setColumnStretch(3, 1);
    champs->addWidget(LibelleChamp(QStringLiteral("Compte:"), m_cbCompte, this, u'C'), 0, 0);
    champs->addWidget(m_cbCompte, 0, 1, 1, 4);
    champs->addWidget(LibelleChamp(QStringLiteral("Tiers:"), m_cbTiers, this, u'T'), 1, 0);
    champs->addWidget(m_cbTiers, 1, 1, 1, 4);
    champs->addWidget(LibelleChamp(QStringLiteral("Mode de paiement:"), m_cbModePaiement, this, u'M'), 2, 0);
    champs->addWidget(m_cbModePaiement, 2, 1, 1, 4);
    QLabel* lDebit = LibelleChamp(QStringLiteral("Débit:"), m_cxceDebit, this, u'b');
    champs->addWidget(lDebit, 3, 0);
    champs->addWidget(m_cxceDebit, 3, 1);
    QLabel* lCredit = LibelleChamp(QStringLiteral("Crédit:"), m_cxceCredit, this, u't');
    lCredit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    champs->addWidget(lCredit, 3, 2);
    champs->addWidget(m_cxceCredit, 3, 3);
    auto* devise = new QHBoxLayout;
    QLabel* lDevise = LibelleChamp(QStringLiteral("Devise:"), m_cbDevise, this, u'e');
    devise->addWidget(lDevise);
    devise->addWidget(m_cbDevise, 1);
    devise->addWidget(bCalculatrice);
    champs->addLayout(devise, 4, 1, 1, 3);
    m_montantEtDevise = {lDebit, m_cxceDebit, lCredit, m_cxceCredit, lDevise, m_cbDevise};

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_planification);
    gauche->addLayout(champs);
    gauche->addWidget(LibelleChamp(QStringLiteral("Catégories:"), m_grille->vue(), this, u'a'));
    gauche->addWidget(m_grille, 1);
    ajouteCommentaires(gauche, u'm');
    disposeAvecBoutons(gauche, m_mode == ModeSaisieEcheance::Nouvelle);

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
    if (!v) {
        MessageErreur(
            windowTitle(),
            m_mode == ModeSaisieEcheance::Planification
                ? QStringLiteral("Cette opération n'existe plus")
                : (m_mode == ModeSaisieEcheance::RemboursementEmprunt
                       ? QStringLiteral("Cet emprunt n'existe plus")
                       : QStringLiteral("Cette opération planifiée n'existe plus")),
            QStringLiteral("Elle a été supprimée entre temps. Actualisez la liste puis recommencez."));
        m_chargee = false;
        return;
    }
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
    m_cbModePaiement->setEditText(v.modePaiement);
    m_cbTiers->setEditText(v.libelleTiers);
    m_cxceDebit->setMontant(v.debit != 0.0 ? std::optional(v.debit) : std::nullopt);
    m_cxceCredit->setMontant(v.credit != 0.0 ? std::optional(v.credit) : std::nullopt);
    ChoisitDevise(m_dossier, m_cbDevise, v.codeDevise);
    m_mCommentaires->setPlainText(v.commentaires);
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
    v.modePaiement = m_cbModePaiement->currentText();
    v.libelleTiers = m_cbTiers->currentText();
    v.debit = m_cxceDebit->valeur();
    v.credit = m_cxceCredit->valeur();
    v.codeDevise = DeviseChoisie(m_dossier, m_cbDevise);
    v.commentaires = m_mCommentaires->toPlainText();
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
    if (m_planification->focalise(champ) || m_grille->focalise(champ, ligne))
        return;
    FocaliseChamp(champ,
                  {{ChampEcheance::Compte, m_cbCompte},
                   {ChampEcheance::CompteCredit, m_cbCompte},
                   {ChampEcheance::Montant, m_cxceCredit->valeur() != 0.0 ? m_cxceCredit : m_cxceDebit},
                   {ChampEcheance::Devise, m_cbDevise}});
}

bool TfSaisieOperationPlanifiee::enregistre() {
    ValeursOperationPlanifiee v = valeurs();
    const ControleEcheance controle = m_dossier.dmEcheances().ControleOperationPlanifiee(v, ConfirmeEcheance);
    // What the checks completed is shown, accepted or not.
    m_planification->montre(v);
    m_cbTiers->setEditText(v.libelleTiers);
    m_cbModePaiement->setEditText(v.modePaiement);
    m_cbCompte->setEditText(v.libelleCompte);
    const std::optional<int> code = EnregistreApresControle(
        controle, [&] { return m_dossier.dmEcheances().EnregistreOperationPlanifiee(v); },
        [this](ChampEcheance champ, int ligne) { focalise(champ, ligne); });
    if (!code)
        return false;
    m_codeEcheanceEnregistree = *code;
    return true;
}

void TfSaisieOperationPlanifiee::videPourSuivante() {
    m_planification->videPourSuivante();
    m_cxceDebit->setMontant(std::nullopt);
    m_cxceCredit->setMontant(std::nullopt);
    m_grille->setMontantOperation(0.0, 0.0);
    m_grille->vide();
    m_planification->dateProchaine()->setFocus(Qt::OtherFocusReason);
}
