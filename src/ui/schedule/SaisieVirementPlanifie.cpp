#include "schedule/SaisieVirementPlanifie.h"

#include "accounts/ChampsOperation.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Aide.h"
#include "app/Commande.h"
#include "app/EditeurDate.h"
#include "app/EditeurMontant.h"
#include "app/MsgDlg.h"
#include "dossier/Dossier.h"
#include "schedule/ChampsPlanification.h"
#include "store/LibParametres.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TfSaisieVirementPlanifie::TfSaisieVirementPlanifie(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                                                   QWidget* parent)
    : TfAncModale(parent), m_dossier(dossier), m_mode(mode) {
    setObjectName(QStringLiteral("fSaisieVirementPlanifie"));
    setWindowTitle(TitreSaisieVirementPlanifie(mode));
    construit();
    charge(code);
}

int TfSaisieVirementPlanifie::Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                                     QWidget* parent) {
    TfSaisieVirementPlanifie dialogue(dossier, mode, code, parent);
    if (!dialogue.chargee())
        return -1;
    dialogue.execute();
    return dialogue.codeEcheance();
}

void TfSaisieVirementPlanifie::construit() {
    m_planification = new TGroupePlanification(m_dossier, this);
    m_cbDuCompte = CreeListeSaisie("cbDuCompte", this);
    m_cbSurCompte = CreeListeSaisie("cbSurCompte", this);
    m_cxceMontant = new TEditeurMontant(this);
    m_cxceMontant->setObjectName(QStringLiteral("cxceMontant"));
    m_cbTiers = CreeListeSaisie("cbTiers", this);
    m_cbModePaiement = CreeListeSaisie("cbModePaiement", this);
    m_cbDevise = new QComboBox(this);
    m_cbDevise->setObjectName(QStringLiteral("cbDevise"));
    QPushButton* bCalculatrice = CreeBoutonCalculatrice(this);
    m_mCommentaires = new QPlainTextEdit(this);
    m_mCommentaires->setObjectName(QStringLiteral("mCommentaires"));
    m_mCommentaires->setTabChangesFocus(true);
    m_mCommentaires->setFixedHeight(m_mCommentaires->fontMetrics().lineSpacing() * 3 + 12);
    QPushButton* bLibelleAutomatique = CreeBoutonLibelleAutomatique(m_mCommentaires, this);

    auto* champs = new QGridLayout;
    champs->setColumnStretch(1, 1);
    champs->addWidget(LibelleChamp(QStringLiteral("Du compte:"), m_cbDuCompte, this, u'D'), 0, 0);
    champs->addWidget(m_cbDuCompte, 0, 1, 1, 3);
    champs->addWidget(LibelleChamp(QStringLiteral("Sur le compte:"), m_cbSurCompte, this, u'S'), 1, 0);
    champs->addWidget(m_cbSurCompte, 1, 1, 1, 3);
    champs->addWidget(LibelleChamp(QStringLiteral("Virer la somme de:"), m_cxceMontant, this, u'V'), 2, 0);
    champs->addWidget(m_cxceMontant, 2, 1);
    champs->addWidget(LibelleChamp(QStringLiteral("Devise:"), m_cbDevise, this, u'e'), 2, 2);
    auto* devise = new QHBoxLayout;
    devise->addWidget(m_cbDevise, 1);
    devise->addWidget(bCalculatrice);
    champs->addLayout(devise, 2, 3);
    champs->addWidget(LibelleChamp(QStringLiteral("Tiers:"), m_cbTiers, this, u'T'), 3, 0);
    champs->addWidget(m_cbTiers, 3, 1, 1, 3);
    champs->addWidget(LibelleChamp(QStringLiteral("Mode de paiement:"), m_cbModePaiement, this, u'M'), 4, 0);
    champs->addWidget(m_cbModePaiement, 4, 1, 1, 3);

    auto* commentaires = new QHBoxLayout;
    commentaires->addWidget(m_mCommentaires, 1);
    auto* colonneLibelle = new QVBoxLayout;
    colonneLibelle->addWidget(bLibelleAutomatique);
    colonneLibelle->addStretch(1);
    commentaires->addLayout(colonneLibelle);

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_planification);
    gauche->addLayout(champs);
    gauche->addWidget(LibelleChamp(QStringLiteral("Commentaires:"), m_mCommentaires, this, u'm'));
    gauche->addLayout(commentaires);
    gauche->addStretch(1);

    const BoutonsSaisie boutons = CreeBoutonsSaisie(this, m_mode == ModeSaisieEcheance::Nouvelle);
    auto* racine = new QHBoxLayout(this);
    racine->addLayout(gauche, 1);
    racine->addLayout(boutons.colonne);

    const QList<QWidget*> ordre{m_planification->dateProchaine(),
                                m_cbDuCompte,
                                m_cbSurCompte,
                                m_cxceMontant,
                                m_cbDevise,
                                bCalculatrice,
                                m_cbTiers,
                                m_cbModePaiement,
                                m_mCommentaires,
                                bLibelleAutomatique,
                                boutons.enregistrerContinuer,
                                boutons.enregistrerQuitter,
                                boutons.annulerQuitter,
                                boutons.aide};
    for (int i = 1; i < ordre.size(); ++i)
        setTabOrder(ordre.at(i - 1), ordre.at(i));

    SurSortie(m_cbDuCompte, [this] { NormaliseTexteListe(m_cbDuCompte); });
    SurSortie(m_cbSurCompte, [this] { NormaliseTexteListe(m_cbSurCompte); });
    SurSortieTiers(m_cbTiers, [this] { quitteTiers(); });
    SurSortie(m_cbModePaiement, [this] { NormaliseTexteListe(m_cbModePaiement); });
    SurEntree(m_mCommentaires, [this] { proposeCommentaire(); });
    connect(boutons.enregistrerContinuer, &QPushButton::clicked, this, [this] {
        if (enregistre())
            videPourSuivant();
    });
    connect(boutons.enregistrerQuitter, &QPushButton::clicked, this, [this] {
        if (enregistre())
            accept();
    });
    connect(boutons.annulerQuitter, &QPushButton::clicked, this, &QDialog::reject);
    connect(boutons.aide, &QPushButton::clicked, this,
            [this] { AfficheAidePage(PageAideEcheance(m_mode, QStringLiteral("VirementsPlanifiesCreer"))); });
}

void TfSaisieVirementPlanifie::charge(int code) {
    RemplitListe(m_cbModePaiement, LibellesPaiements(m_dossier));
    RemplitListe(m_cbTiers, LibellesTiersCreer(m_dossier));
    m_cbDevise->addItems(LibellesDevises(m_dossier));
    m_cbDevise->setCurrentIndex(-1);

    TdmEcheances& echeances = m_dossier.dmEcheances();
    std::optional<ValeursVirementPlanifie> v;
    switch (m_mode) {
    case ModeSaisieEcheance::Modification:
    case ModeSaisieEcheance::Copie:
        v = echeances.ChargeVirementPlanifie(code, m_mode);
        break;
    case ModeSaisieEcheance::Planification:
        v = echeances.PrepareVirementPlanifie(code);
        // A transfer without its other half or its link cannot give both accounts: refused now,
        // rather than after the user typed the rest.
        if (v && (v->libelleCompteDebit.isEmpty() || v->libelleCompteCredit.isEmpty())) {
            MessageErreur(windowTitle(), QStringLiteral("Ce virement est incomplet"),
                          QStringLiteral("L'une des deux opérations de ce virement, ou le lien qui les unit, "
                                         "n'existe plus : le virement ne peut pas être planifié. Réparez le "
                                         "fichier ou saisissez un nouveau virement planifié."));
            m_chargee = false;
            return;
        }
        break;
    case ModeSaisieEcheance::Nouvelle:
    case ModeSaisieEcheance::RemboursementEmprunt:
        v = ValeursVirementPlanifie{};
        v->modePaiement = QStringLiteral("Virement");
        v->codeDevise = m_dossier.DonneDeviseDossier();
        break;
    }
    if (!v) {
        MessageErreur(
            windowTitle(),
            m_mode == ModeSaisieEcheance::Planification
                ? QStringLiteral("Cette opération n'existe plus")
                : QStringLiteral("Cette opération planifiée n'existe plus"),
            QStringLiteral("Elle a été supprimée entre temps. Actualisez la liste puis recommencez."));
        m_chargee = false;
        return;
    }
    v->mode = m_mode;
    m_codeEcheance = v->codeEcheance;
    montre(*v);
    m_planification->libelle()->setFocus(Qt::OtherFocusReason);
}

void TfSaisieVirementPlanifie::montre(const ValeursVirementPlanifie& v) {
    m_planification->montre(v);
    const QStringList comptes = LibellesComptes(m_dossier);
    RemplitListe(m_cbDuCompte, comptes);
    RemplitListe(m_cbSurCompte, comptes);
    m_cbDuCompte->setEditText(v.libelleCompteDebit);
    m_cbSurCompte->setEditText(v.libelleCompteCredit);
    m_cbModePaiement->setEditText(v.modePaiement);
    m_cbTiers->setEditText(v.libelleTiers);
    m_cxceMontant->setMontant(v.montant != 0.0 ? std::optional(v.montant) : std::nullopt);
    ChoisitDevise(m_dossier, m_cbDevise, v.codeDevise);
    m_mCommentaires->setPlainText(v.commentaires);
}

ValeursVirementPlanifie TfSaisieVirementPlanifie::valeurs() const {
    ValeursVirementPlanifie v;
    v.mode = m_mode;
    v.codeEcheance = m_codeEcheance;
    m_planification->lit(v);
    v.libelleCompteDebit = m_cbDuCompte->currentText();
    v.libelleCompteCredit = m_cbSurCompte->currentText();
    v.montant = m_cxceMontant->valeur();
    v.modePaiement = m_cbModePaiement->currentText();
    v.libelleTiers = m_cbTiers->currentText();
    v.codeDevise = DeviseChoisie(m_dossier, m_cbDevise);
    v.commentaires = m_mCommentaires->toPlainText();
    return v;
}

void TfSaisieVirementPlanifie::quitteTiers() {
    QuitteTiers(m_dossier, m_cbTiers);
    const QString tiers = m_cbTiers->currentText();
    const ModeSaisie mode =
        m_mode == ModeSaisieEcheance::Nouvelle ? ModeSaisie::Nouveau : ModeSaisie::Modification;
    if (!SaisieAssistee(m_dossier, mode, tiers, m_mCommentaires->toPlainText(), m_tiersRempli))
        return;
    TdmOperations& operations = m_dossier.dmOperations();
    const std::optional<Operation> moitie = operations.RechercheDernierVirementParTiers(tiers);
    if (!moitie)
        return;
    m_cbModePaiement->setEditText(moitie->modePaiement);
    m_cxceMontant->setMontant(moitie->montantDeviseOperation);
    ChoisitDevise(m_dossier, m_cbDevise, moitie->codeDevise);
    m_mCommentaires->setPlainText(moitie->commentaires);
    const bool debit = moitie->sensOperation == SENS_DEBIT;
    const int autre = debit ? operations.DonneCreditVirement(moitie->codeOperation)
                            : operations.DonneDebitVirement(moitie->codeOperation);
    const int compteAutre = autre > 0 ? operations.DonneCompteOperation(autre) : -1;
    TdmComptes& comptes = m_dossier.dmComptes();
    const QString libelleMoitie = comptes.DonneLibelleCompte(moitie->codeCompte);
    const QString libelleAutre = compteAutre > 0 ? comptes.DonneLibelleCompte(compteAutre) : QString();
    m_cbDuCompte->setEditText(debit ? libelleMoitie : libelleAutre);
    m_cbSurCompte->setEditText(debit ? libelleAutre : libelleMoitie);
}

void TfSaisieVirementPlanifie::proposeCommentaire() {
    const QString du = m_cbDuCompte->currentText().trimmed();
    const QString sur = m_cbSurCompte->currentText().trimmed();
    if (!m_mCommentaires->toPlainText().trimmed().isEmpty() ||
        !m_dossier.dmParametres().preferences.saisieLibVirAuto || du.isEmpty() || sur.isEmpty())
        return;
    m_mCommentaires->setPlainText(QStringLiteral("Virement du compte %1 sur %2").arg(du, sur));
    m_mCommentaires->moveCursor(QTextCursor::End);
}

void TfSaisieVirementPlanifie::focalise(ChampEcheance champ) {
    if (m_planification->focalise(champ))
        return;
    switch (champ) {
    case ChampEcheance::Compte:
        m_cbDuCompte->setFocus(Qt::OtherFocusReason);
        break;
    case ChampEcheance::CompteCredit:
        m_cbSurCompte->setFocus(Qt::OtherFocusReason);
        break;
    case ChampEcheance::Montant:
        m_cxceMontant->setFocus(Qt::OtherFocusReason);
        break;
    case ChampEcheance::Devise:
        m_cbDevise->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

bool TfSaisieVirementPlanifie::enregistre() {
    ValeursVirementPlanifie v = valeurs();
    const ControleEcheance controle = m_dossier.dmEcheances().ControleVirementPlanifie(
        v, [](const ContenuMessage& question) { return QuestionOuiNon(question) == QDialogButtonBox::Yes; });
    m_planification->montre(v);
    m_cbTiers->setEditText(v.libelleTiers);
    m_cbModePaiement->setEditText(v.modePaiement);
    if (!controle.accepte) {
        if (controle.avertissement)
            MessageAvertissement(*controle.avertissement);
        focalise(controle.champ);
        return false;
    }
    ResultatEcheance resultat;
    if (!ExecuteCommande([&] { resultat = m_dossier.dmEcheances().EnregistreVirementPlanifie(v); }))
        return false;
    // Refused when the account or the schedule went meanwhile (from another window).
    if (!resultat) {
        MessageErreur(*resultat.refus);
        focalise(resultat.champ);
        return false;
    }
    m_codeEcheanceEnregistree = resultat.valeur;
    return true;
}

void TfSaisieVirementPlanifie::videPourSuivant() {
    m_tiersRempli.clear();
    m_planification->videPourSuivante();
    m_cbModePaiement->setEditText(QString());
    m_cbTiers->setEditText(QString());
    m_cxceMontant->setMontant(std::nullopt);
    m_mCommentaires->clear();
    m_cbSurCompte->setEditText(QString());
    m_planification->dateProchaine()->setFocus(Qt::OtherFocusReason);
}
