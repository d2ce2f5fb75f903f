/*
 * Builds, fills, reads and saves the scheduled transfer dialog. The constructor lays out the
 * controls with construit, then charge picks the starting values by mode (a stored schedule, one
 * prepared from a booked transfer, or a blank one) and shows them through montre. On save,
 * enregistre gathers the controls with valeurs, has the schedule store check them, shows what the
 * checks completed, then saves and keeps the new code, which Saisit returns once the modal dialog
 * closes. videPourSuivante then clears the fields that change from one entry to the next.
 */
#include "schedule/SaisieVirementPlanifie.h"

#include "accounts/LibOperations.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "saisie/ChampsOperation.h"
#include "schedule/ChampsPlanification.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfSaisieVirementPlanifie::TfSaisieVirementPlanifie(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                                                   QWidget* parent)
    : TfSaisieBase(dossier, "fSaisieVirementPlanifie", TitreSaisieVirementPlanifie(mode), parent),
      m_mode(mode) {
    // construit must run first: charge and montre write into the controls it creates.
    construit();
    charge(code);
}

int TfSaisieVirementPlanifie::Saisit(TdmDossier& dossier, ModeSaisieEcheance mode, int code,
                                     QWidget* parent) {
    // m_codeEcheanceEnregistree starts at -1 and changes only in a successful enregistre, so a
    // dialog closed without saving gives -1.
    TfSaisieVirementPlanifie dialogue(dossier, mode, code, parent);
    dialogue.ouvre();
    return dialogue.codeEcheance();
}

void TfSaisieVirementPlanifie::construit() {
    m_planification = new TGroupePlanification(m_dossier, this);
    m_cbDuCompte = CreeListeSaisie("cbDuCompte", this);
    m_cbSurCompte = CreeListeSaisie("cbSurCompte", this);
    m_cxceMontant = CreeChamp<TEditeurMontant>("cxceMontant", this);
    m_cbTiers = CreeListeSaisie("cbTiers", this);
    m_cbModePaiement = CreeListeSaisie("cbModePaiement", this);
    m_cbDevise = CreeChamp<QComboBox>("cbDevise", this);
    QPushButton* bCalculatrice = CreeBoutonCalculatrice(this);
    creeCommentaires();

    auto* champs = new QGridLayout;
    // Column 1 holds the fields, so it alone takes the extra width.
    champs->setColumnStretch(1, 1);
    AjouteChamp(champs, 0, 0, QStringLiteral("Du compte:"), m_cbDuCompte, u'D', 3);
    AjouteChamp(champs, 1, 0, QStringLiteral("Sur le compte:"), m_cbSurCompte, u'S', 3);
    // Row 2 carries two fields: the amount, then the currency caption in column 2 and the currency
    // box with the calculator button in column 3.
    AjouteChamp(champs, 2, 0, QStringLiteral("Virer la somme de:"), m_cxceMontant, u'V');
    champs->addWidget(
        LibelleChamp(QStringLiteral("Devise:"), m_cbDevise, {.parent = this, .raccourci = u'e'}), 2, 2);
    auto* devise = new QHBoxLayout;
    devise->addWidget(m_cbDevise, 1);
    devise->addWidget(bCalculatrice);
    champs->addLayout(devise, 2, 3);
    AjouteChamp(champs, 3, 0, QStringLiteral("Tiers:"), m_cbTiers, u'T', 3);
    AjouteChamp(champs, 4, 0, QStringLiteral("Mode de paiement:"), m_cbModePaiement, u'M', 3);

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_planification);
    gauche->addLayout(champs);
    ajouteCommentaires(gauche, u'm');
    gauche->addStretch(1);
    // The second argument is true only for a new schedule.
    disposeAvecBoutons(gauche, m_mode == ModeSaisieEcheance::Nouvelle);

    // Tabbing starts at the next date, the same control videPourSuivante focuses for a following
    // entry.
    ordonneTabulation({m_planification->dateProchaine(), m_cbDuCompte, m_cbSurCompte, m_cxceMontant,
                       m_cbDevise, bCalculatrice, m_cbTiers, m_cbModePaiement});

    SurSortie(m_cbDuCompte, [this] { NormaliseTexteListe(m_cbDuCompte); });
    SurSortie(m_cbSurCompte, [this] { NormaliseTexteListe(m_cbSurCompte); });
    // Leaving the payee can fill the amount and both accounts from a transfer half; see
    // quitteTiers.
    SurSortieTiers(m_cbTiers, [this] { quitteTiers(); });
    SurSortie(m_cbModePaiement, [this] { NormaliseTexteListe(m_cbModePaiement); });
    // Entering the comment offers a label built from the two account boxes as they stand at that
    // moment.
    SurEntree(m_mCommentaires,
              [this] { ProposeLibelleVirement(m_dossier, m_cbDuCompte, m_cbSurCompte, m_mCommentaires); });
}

QString TfSaisieVirementPlanifie::pageAide() const {
    return PageAideEcheance(m_mode, QStringLiteral("VirementsPlanifiesCreer"));
}

void TfSaisieVirementPlanifie::charge(int code) {
    // The lists are filled before any value is shown, so the texts montre sets land in lists that
    // already hold their items.
    remplitListes();

    TdmEcheances& echeances = m_dossier.dmEcheances();
    std::optional<ValeursVirementPlanifie> v;
    // Modify and copy load the stored schedule, plan prepares one from the booked operation whose
    // code is given, and new or loan repayment ignore the code and start blank with "Virement" as
    // payment method and the dossier's currency.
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
    // An empty result means the load or preparation found nothing for the code; the dialog is
    // marked as not loaded, just as for an incomplete transfer.
    if (!v) {
        AnnonceDepartDisparu(windowTitle(), m_mode);
        m_chargee = false;
        return;
    }
    // The dialog's mode overrides whatever the store returned, and the schedule code is kept so
    // that valeurs sends it back with the edited values.
    v->mode = m_mode;
    m_codeEcheance = v->codeEcheance;
    montre(*v);
    m_planification->libelle()->setFocus(Qt::OtherFocusReason);
}

void TfSaisieVirementPlanifie::montre(const ValeursVirementPlanifie& v) {
    m_planification->montre(v);
    // Both boxes get the same account labels; the texts are set only after filling so that filling
    // does not replace them.
    const QStringList comptes = LibellesComptes(m_dossier);
    RemplitListe(m_cbDuCompte, comptes);
    RemplitListe(m_cbSurCompte, comptes);
    m_cbDuCompte->setEditText(v.libelleCompteDebit);
    m_cbSurCompte->setEditText(v.libelleCompteCredit);
    montreCommuns(v);
    // A zero amount is shown as an empty field, as for a new schedule, rather than as a zero.
    m_cxceMontant->setMontant(v.montant != 0.0 ? std::optional(v.montant) : std::nullopt);
}

ValeursVirementPlanifie TfSaisieVirementPlanifie::valeurs() const {
    ValeursVirementPlanifie v;
    v.mode = m_mode;
    v.codeEcheance = m_codeEcheance;
    m_planification->lit(v);
    // The account boxes give their text as typed; turning labels into accounts is left to the
    // checks.
    v.libelleCompteDebit = m_cbDuCompte->currentText();
    v.libelleCompteCredit = m_cbSurCompte->currentText();
    v.montant = m_cxceMontant->valeur();
    litCommuns(v);
    return v;
}

void TfSaisieVirementPlanifie::quitteTiers() {
    // Nothing is filled unless quitteTiersVirement gives a transfer half; the flag tells it
    // whether this is a new schedule.
    const std::optional<Operation> moitie = quitteTiersVirement(m_mode == ModeSaisieEcheance::Nouvelle);
    if (!moitie)
        return;
    // The amount is taken in the operation's currency, and ComptesVirement gives the half's debit
    // and credit accounts in that order.
    m_cxceMontant->setMontant(moitie->montantDeviseOperation);
    const auto [du, sur] = ComptesVirement(m_dossier, *moitie);
    m_cbDuCompte->setEditText(du);
    m_cbSurCompte->setEditText(sur);
}

void TfSaisieVirementPlanifie::focalise(ChampEcheance champ) {
    // The planning group is tried first; only a field outside it falls to the common fields, given
    // the three controls specific to a transfer.
    if (!m_planification->focalise(champ))
        focaliseCommun(champ, m_cbDuCompte, m_cbSurCompte, m_cxceMontant);
}

bool TfSaisieVirementPlanifie::enregistre() {
    ValeursVirementPlanifie v = valeurs();
    // The checks may complete v, which is why it is shown again just below whatever the outcome.
    const ControleEcheance controle = m_dossier.dmEcheances().ControleVirementPlanifie(v, ConfirmeEcheance);
    // What the checks completed is shown, accepted or not.
    m_planification->montre(v);
    montreCompletes(v);
    // The store saves only when the check allows it; a refused check focuses the field at fault,
    // and the row index is dropped because this dialog has no split grid.
    const std::optional<int> code = EnregistreApresControle(
        controle, [&] { return m_dossier.dmEcheances().EnregistreVirementPlanifie(v); },
        [this](ChampEcheance champ, int) { focalise(champ); });
    if (!code)
        return false;
    m_codeEcheanceEnregistree = *code;
    return true;
}

// The source account, payee, payment method, currency and comment stay for the next entry; the
// amount and destination account are cleared, as is what the planning group resets.
void TfSaisieVirementPlanifie::videPourSuivante() {
    m_planification->videPourSuivante();
    m_cxceMontant->setMontant(std::nullopt);
    m_cbSurCompte->setEditText(QString());
    m_planification->dateProchaine()->setFocus(Qt::OtherFocusReason);
}
