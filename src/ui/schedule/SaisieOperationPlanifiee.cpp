#include "schedule/SaisieOperationPlanifiee.h"

#include "accounts/ChampsOperation.h"
#include "accounts/GrilleVentilation.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "accounts/LibVentilation.h"
#include "app/Aide.h"
#include "app/Commande.h"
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
    : TfAncModale(parent), m_dossier(dossier), m_mode(mode) {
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
    m_cbDevise = new QComboBox(this);
    m_cbDevise->setObjectName(QStringLiteral("cbDevise"));
    m_grille = new TGrilleVentilation(m_dossier, this);
    m_grille->vue()->setObjectName(QStringLiteral("tvVentilation"));
    QPushButton* bCalculatrice = CreeBoutonCalculatrice(this);
    m_mCommentaires = new QPlainTextEdit(this);
    m_mCommentaires->setObjectName(QStringLiteral("mCommentaires"));
    m_mCommentaires->setTabChangesFocus(true);
    m_mCommentaires->setFixedHeight(m_mCommentaires->fontMetrics().lineSpacing() * 3 + 12);
    QPushButton* bLibelleAutomatique = CreeBoutonLibelleAutomatique(m_mCommentaires, this);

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

    auto* commentaires = new QHBoxLayout;
    commentaires->addWidget(m_mCommentaires, 1);
    auto* colonneLibelle = new QVBoxLayout;
    colonneLibelle->addWidget(bLibelleAutomatique);
    colonneLibelle->addStretch(1);
    commentaires->addLayout(colonneLibelle);

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_planification);
    gauche->addLayout(champs);
    gauche->addWidget(LibelleChamp(QStringLiteral("Catégories:"), m_grille->vue(), this, u'a'));
    gauche->addWidget(m_grille, 1);
    gauche->addWidget(LibelleChamp(QStringLiteral("Commentaires:"), m_mCommentaires, this, u'm'));
    gauche->addLayout(commentaires);

    const BoutonsSaisie boutons = CreeBoutonsSaisie(this, m_mode == ModeSaisieEcheance::Nouvelle);
    m_bEnregistrerContinuer = boutons.enregistrerContinuer;
    m_bEnregistrerQuitter = boutons.enregistrerQuitter;
    // A loan repayment has no help topic of its own.
    boutons.aide->setVisible(m_mode != ModeSaisieEcheance::RemboursementEmprunt);

    auto* racine = new QHBoxLayout(this);
    racine->addLayout(gauche, 1);
    racine->addLayout(boutons.colonne);

    const QList<QWidget*> ordre{m_planification->dateProchaine(),
                                m_cbCompte,
                                m_cbTiers,
                                m_cbModePaiement,
                                m_cxceDebit,
                                m_cxceCredit,
                                m_cbDevise,
                                bCalculatrice,
                                m_grille->vue(),
                                m_grille->findChild<QPushButton*>(QStringLiteral("bAjouterLigne")),
                                m_grille->findChild<QPushButton*>(QStringLiteral("bSupprimerLigne")),
                                m_mCommentaires,
                                bLibelleAutomatique,
                                m_bEnregistrerContinuer,
                                m_bEnregistrerQuitter,
                                boutons.annulerQuitter,
                                boutons.aide};
    for (int i = 1; i < ordre.size(); ++i)
        setTabOrder(ordre.at(i - 1), ordre.at(i));

    TEditeurMontant::LiePaire(m_cxceDebit, m_cxceCredit);
    m_grille->lieMontants(m_cxceDebit, m_cxceCredit);
    SurSortie(m_cbCompte, [this] { quitteCompte(); });
    SurSortieTiers(m_cbTiers, [this] { quitteTiers(); });
    SurSortie(m_cbModePaiement, [this] { NormaliseTexteListe(m_cbModePaiement); });
    connect(m_bEnregistrerContinuer, &QPushButton::clicked, this, [this] {
        if (enregistre())
            videPourSuivante();
    });
    connect(m_bEnregistrerQuitter, &QPushButton::clicked, this, [this] {
        if (enregistre())
            accept();
    });
    connect(boutons.annulerQuitter, &QPushButton::clicked, this, &QDialog::reject);
    connect(boutons.aide, &QPushButton::clicked, this, [this] {
        // A loan's repayment has no help page of its own: its button is hidden.
        if (m_mode != ModeSaisieEcheance::RemboursementEmprunt)
            AfficheAidePage(PageAideEcheance(m_mode, QStringLiteral("EcheancesCreer")));
    });
}

void TfSaisieOperationPlanifiee::charge(int code) {
    RemplitListe(m_cbModePaiement, LibellesPaiements(m_dossier));
    RemplitListe(m_cbTiers, LibellesTiersCreer(m_dossier));
    m_cbDevise->addItems(LibellesDevises(m_dossier));
    m_cbDevise->setCurrentIndex(-1);
    for (QComboBox* liste : {m_cbModePaiement, m_cbTiers})
        liste->setEditText(QString());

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

void TfSaisieOperationPlanifiee::quitteCompte() {
    NormaliseTexteListe(m_cbCompte);
    if (!m_cbModePaiement->currentText().trimmed().isEmpty() && m_cbDevise->currentIndex() >= 0)
        return;
    TdmComptes& comptes = m_dossier.dmComptes();
    const int code = comptes.CodeCompteParLibelle(m_cbCompte->currentText().trimmed());
    const std::optional<Compte> compte = code > 0 ? comptes.RechercheCompte(code) : std::nullopt;
    if (!compte)
        return;
    if (m_cbModePaiement->currentText().trimmed().isEmpty())
        m_cbModePaiement->setEditText(compte->modePaiementDefaut);
    if (m_cbDevise->currentIndex() < 0 && m_cbDevise->isEnabled())
        ChoisitDevise(m_dossier, m_cbDevise, compte->codeDevise);
}

void TfSaisieOperationPlanifiee::quitteTiers() {
    QuitteTiers(m_dossier, m_cbTiers);
    const QString tiers = m_cbTiers->currentText();
    // Assisted entry belongs to a new schedule only.
    const ModeSaisie mode =
        m_mode == ModeSaisieEcheance::Nouvelle ? ModeSaisie::Nouveau : ModeSaisie::Modification;
    if (!SaisieAssistee(m_dossier, mode, tiers, m_mCommentaires->toPlainText(), m_tiersRempli))
        return;
    const int compte = m_dossier.dmComptes().CodeCompteParLibelle(m_cbCompte->currentText().trimmed());
    if (compte <= 0)
        return;
    const std::optional<Operation> derniere =
        m_dossier.dmOperations().RechercheDerniereOperationParTiers(compte, tiers);
    if (!derniere)
        return;
    m_cbModePaiement->setEditText(derniere->modePaiement);
    const bool debit = derniere->sensOperation == SENS_DEBIT;
    m_cxceDebit->setMontant(debit ? std::optional(derniere->montantDeviseOperation) : std::nullopt);
    m_cxceCredit->setMontant(debit ? std::nullopt : std::optional(derniere->montantDeviseOperation));
    ChoisitDevise(m_dossier, m_cbDevise, derniere->codeDevise);
    m_mCommentaires->setPlainText(derniere->commentaires);
    m_grille->setMontantOperation(m_cxceDebit->valeur(), m_cxceCredit->valeur());
    m_grille->setLignes(derniere->codeVentilation > 0
                            ? m_dossier.dmVentilation().ChargeVentilation(derniere->codeVentilation)
                            : QList<SaisieLigneVentilation>{});
}

void TfSaisieOperationPlanifiee::focalise(ChampEcheance champ, int ligne) {
    if (m_planification->focalise(champ))
        return;
    switch (champ) {
    case ChampEcheance::Compte:
    case ChampEcheance::CompteCredit:
        m_cbCompte->setFocus(Qt::OtherFocusReason);
        break;
    case ChampEcheance::Montant:
        (m_cxceCredit->valeur() != 0.0 ? m_cxceCredit : m_cxceDebit)->setFocus(Qt::OtherFocusReason);
        break;
    case ChampEcheance::Devise:
        m_cbDevise->setFocus(Qt::OtherFocusReason);
        break;
    case ChampEcheance::VentilationCategorie:
        m_grille->focaliseCellule(ligne, ColonneVentilation::Categorie);
        break;
    case ChampEcheance::VentilationSousCategorie:
        m_grille->focaliseCellule(ligne, ColonneVentilation::SousCategorie);
        break;
    case ChampEcheance::VentilationMontant:
        m_grille->focaliseMontant(ligne);
        break;
    case ChampEcheance::Ventilation:
        m_grille->vue()->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

bool TfSaisieOperationPlanifiee::enregistre() {
    ValeursOperationPlanifiee v = valeurs();
    const ControleEcheance controle = m_dossier.dmEcheances().ControleOperationPlanifiee(
        v, [](const ContenuMessage& question) { return QuestionOuiNon(question) == QDialogButtonBox::Yes; });
    // What the checks completed is shown, accepted or not.
    m_planification->montre(v);
    m_cbTiers->setEditText(v.libelleTiers);
    m_cbModePaiement->setEditText(v.modePaiement);
    m_cbCompte->setEditText(v.libelleCompte);
    if (!controle.accepte) {
        if (controle.avertissement)
            MessageAvertissement(*controle.avertissement);
        focalise(controle.champ, controle.ligne);
        return false;
    }
    ResultatEcheance resultat;
    if (!ExecuteCommande([&] { resultat = m_dossier.dmEcheances().EnregistreOperationPlanifiee(v); }))
        return false;
    // Refused when the account or the schedule went meanwhile (from another window).
    if (!resultat) {
        MessageErreur(*resultat.refus);
        focalise(resultat.champ, -1);
        return false;
    }
    m_codeEcheanceEnregistree = resultat.valeur;
    return true;
}

void TfSaisieOperationPlanifiee::videPourSuivante() {
    m_tiersRempli.clear();
    m_planification->videPourSuivante();
    m_cbModePaiement->setEditText(QString());
    m_cbTiers->setEditText(QString());
    m_cxceDebit->setMontant(std::nullopt);
    m_cxceCredit->setMontant(std::nullopt);
    m_mCommentaires->clear();
    m_grille->setMontantOperation(0.0, 0.0);
    m_grille->vide();
    m_planification->dateProchaine()->setFocus(Qt::OtherFocusReason);
}
