/*
 * A dialog for entering a transfer between two accounts, stored as a debit half and a credit half,
 * or for booking the next occurrence of a scheduled transfer. The constructor builds the controls
 * and then loads them: from both stored halves through ChargeVirement, from the schedule, or from
 * defaults in new mode. In new mode the currency follows the debit account until the user picks
 * one in the list (m_deviseChoisie) or a previous transfer brings one with it (m_compteDevise).
 * enregistre checks and completes the values with ControleVirement and shows them back. It then
 * books them through the schedule store or EnregistreVirement and keeps the codes of both halves.
 */
#include "accounts/SaisieVirement.h"

#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "saisie/ChampsOperation.h"
#include "schedule/LibEcheances.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfSaisieVirement::TfSaisieVirement(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent)
    : TfSaisieBase(dossier, "fSaisieVirement", TitreSaisieVirement(mode), parent), m_mode(mode) {
    construit();
    charge(code);
}

bool TfSaisieVirement::Saisit(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent) {
    // Unlike TfSaisieOperation::Saisit, no routing is done by type here. An operation or schedule
    // that is not a transfer is refused by charge.
    TfSaisieVirement dialogue(dossier, mode, code, parent);
    dialogue.ouvre();
    return dialogue.aEnregistre();
}

void TfSaisieVirement::construit() {
    m_cxdeDateOperation = CreeChamp<TChampDate>("cxdeDateOperation", this);
    m_cbTiers = CreeListeSaisie("cbTiers", this);
    m_cxceMontant = CreeChamp<TEditeurMontant>("cxceMontant", this);
    m_cbDevise = CreeChamp<QComboBox>("cbDevise", this);
    QPushButton* bCalculatrice = CreeBoutonCalculatrice(this);
    m_cbDuCompte = CreeListeSaisie("cbDuCompte", this);
    m_cxdeDateDebit = CreeChamp<TChampDate>("cxdeDateDebit", this);
    m_cbDebitPointe = new QCheckBox(QStringLiteral("Débit pointé"), this);
    m_cbDebitPointe->setObjectName(QStringLiteral("cbDebitPointe"));
    m_cbSurCompte = CreeListeSaisie("cbSurCompte", this);
    m_cxdeDateCredit = CreeChamp<TChampDate>("cxdeDateCredit", this);
    m_cbCreditPointe = new QCheckBox(QStringLiteral("Crédit pointé"), this);
    m_cbCreditPointe->setObjectName(QStringLiteral("cbCreditPointe"));
    m_lDebitAnnule = CreeMarqueAnnulee("lDebitAnnule", this);
    m_lCreditAnnule = CreeMarqueAnnulee("lCreditAnnule", this);
    m_cbModePaiement = CreeListeSaisie("cbModePaiement", this);
    m_eNumeroCheque = new QLineEdit(this);
    m_eNumeroCheque->setObjectName(QStringLiteral("eNumeroCheque"));
    creeCommentaires();
    QLayout* cheques =
        CreeCarnetsCheques(m_eNumeroCheque, this, [this](int carnet) { proposeCheque(carnet); });

    auto* haut = new QGridLayout;
    haut->setColumnStretch(1, 1);
    AjouteChamp(haut, 0, 0, QStringLiteral("Date de l'opération:"), m_cxdeDateOperation, u'D');
    AjouteChamp(haut, 1, 0, QStringLiteral("Tiers:"), m_cbTiers, u'T', 3);
    haut->addWidget(LibelleChamp(QStringLiteral("Virer la somme de:"), m_cxceMontant,
                                 {.parent = this, .raccourci = u'V'}),
                    2, 0);
    auto* montant = new QHBoxLayout;
    montant->addWidget(m_cxceMontant, 1);
    montant->addWidget(
        LibelleChamp(QStringLiteral("Devise:"), m_cbDevise, {.parent = this, .raccourci = u'e'}));
    montant->addWidget(m_cbDevise, 1);
    montant->addWidget(bCalculatrice);
    haut->addLayout(montant, 2, 1, 1, 3);

    // Builds the frame for one side of the transfer. Debit and credit use the same layout and
    // differ only in their titles, shortcut, controls and object name.
    const auto cadreCompte = [this](const QString& titre, const QString& legende, QChar raccourci,
                                    QComboBox* compte, TChampDate* date, QCheckBox* pointe, QLabel* annule,
                                    const char* nom) {
        auto* cadre = new QGroupBox(titre, this);
        cadre->setObjectName(QLatin1String(nom));
        auto* grille = new QGridLayout(cadre);
        grille->setColumnStretch(1, 1);
        AjouteChamp(grille, 0, 0, legende, compte, raccourci, 3);
        AjouteChamp(grille, 1, 0, QStringLiteral("Date de valeur:"), date);
        grille->addWidget(pointe, 1, 2);
        grille->addWidget(annule, 1, 3);
        return cadre;
    };
    QGroupBox* debit = cadreCompte(QStringLiteral("Compte débité"), QStringLiteral("Du compte:"), u'c',
                                   m_cbDuCompte, m_cxdeDateDebit, m_cbDebitPointe, m_lDebitAnnule, "gbDebit");
    QGroupBox* credit =
        cadreCompte(QStringLiteral("Compte crédité"), QStringLiteral("Sur le compte:"), u'S', m_cbSurCompte,
                    m_cxdeDateCredit, m_cbCreditPointe, m_lCreditAnnule, "gbCredit");

    auto* bas = new QGridLayout;
    bas->setColumnStretch(1, 1);
    AjouteChamp(bas, 0, 0, QStringLiteral("Mode de paiement:"), m_cbModePaiement, u'M');
    bas->addWidget(
        LibelleChamp(QStringLiteral("N° Chèque:"), m_eNumeroCheque, {.parent = this, .raccourci = u'N'}), 0,
        2);
    bas->addLayout(cheques, 0, 3);
    bas->addWidget(
        LibelleChamp(QStringLiteral("Commentaires:"), m_mCommentaires, {.parent = this, .raccourci = u'e'}),
        1, 0, 1, 4);
    bas->addLayout(ligneCommentaires(), 2, 0, 1, 4);

    auto* gauche = new QVBoxLayout;
    gauche->addLayout(haut);
    gauche->addWidget(debit);
    gauche->addWidget(credit);
    gauche->addLayout(bas);
    gauche->addStretch(1);

    disposeAvecBoutons(gauche, m_mode == ModeSaisie::Nouveau);
    setMinimumWidth(620);

    // The calculator follows the currency in the tab order, ahead of the debit frame.
    ordonneTabulation({m_cxdeDateOperation, m_cbTiers, m_cxceMontant, m_cbDevise, bCalculatrice, m_cbDuCompte,
                       m_cxdeDateDebit, m_cbDebitPointe, m_cbSurCompte, m_cxdeDateCredit, m_cbCreditPointe,
                       m_cbModePaiement, m_eNumeroCheque});

    SurSortieTiers(m_cbTiers, [this] { quitteTiers(); });
    SurSortie(m_cbDuCompte, [this] { quitteCompteDebit(); });
    // QComboBox::activated fires only on a user choice, not when ChoisitDevise sets the currency.
    // The flag therefore records a deliberate choice, and quitteCompteDebit never overrides it
    // afterwards.
    connect(m_cbDevise, &QComboBox::activated, this, [this] { m_deviseChoisie = true; });
    SurSortie(m_cbSurCompte, [this] { NormaliseTexteListe(m_cbSurCompte); });
    SurSortie(m_cbModePaiement, [this] { NormaliseTexteListe(m_cbModePaiement); });
    // On entering the comments, a label built from the two account lists is proposed.
    SurEntree(m_mCommentaires,
              [this] { ProposeLibelleVirement(m_dossier, m_cbDuCompte, m_cbSurCompte, m_mCommentaires); });
    connect(m_cxdeDateOperation, &TChampDate::quitte, this, [this] {
        if (!m_cxdeDateOperation->date().isValid())
            m_cxdeDateOperation->setDate(m_dossier.horloge().aujourdhui());
    });
    // Each value date is captured by its own lambda. Leaving either one empty fills it with the
    // operation date.
    for (TChampDate* date : {m_cxdeDateDebit, m_cxdeDateCredit})
        connect(date, &TChampDate::quitte, this, [this, date] {
            if (!date->date().isValid())
                date->setDate(m_cxdeDateOperation->date());
        });
    // Only typed edits drop the cheque-book. A number set by proposeCheque keeps its m_carnet.
    connect(m_eNumeroCheque, &QLineEdit::textEdited, this, [this] { m_carnet = 0; });
}

QString TfSaisieVirement::pageAide() const {
    return PageAideSaisie(m_mode, QStringLiteral("VirementsCreer"));
}

void TfSaisieVirement::charge(int code) {
    remplitListes();

    // -1 leaves an account field blank when a branch does not set it.
    int compteDebit = -1;
    int compteCredit = -1;
    switch (m_mode) {
    case ModeSaisie::Modification:
    case ModeSaisie::Copie: {
        MoitiesVirement moities;
        // ChargeVirement finds both halves for the code and mode. A refusal carries its own
        // message and leaves the dialog not loaded.
        const Verdict<ChampOperation> verdict =
            m_dossier.dmOperations().ChargeVirement(code, m_mode, moities);
        if (!verdict.accepte()) {
            MessageErreur(*verdict.refus);
            m_chargee = false;
            return;
        }
        const Operation& d = moities.debit;
        compteDebit = d.codeCompte;
        compteCredit = moities.credit.codeCompte;
        m_cxdeDateOperation->setDate(d.dateOperation);
        montreCommuns(d);
        m_eNumeroCheque->setText(d.numeroCheque);
        // The amount and cheque number come from the debit half. Its credit counterpart provides
        // only its account, pointed state and, when modifying, its code and value date.
        m_cxceMontant->setMontant(d.montantDeviseOperation);
        // Pointed states are copied in copy mode too. Value dates, codes and cancellation marks
        // are taken only when modifying.
        m_cbDebitPointe->setChecked(d.etatOperation == ETAT_POINTEE);
        m_cbCreditPointe->setChecked(moities.credit.etatOperation == ETAT_POINTEE);
        if (m_mode == ModeSaisie::Modification) {
            m_codeDebit = d.codeOperation;
            m_codeCredit = moities.credit.codeOperation;
            m_cxdeDateDebit->setDate(d.dateDebit);
            m_cxdeDateCredit->setDate(moities.credit.dateDebit);
            MontreAnnulation(d, m_lDebitAnnule, m_cbDebitPointe);
            MontreAnnulation(moities.credit, m_lCreditAnnule, m_cbCreditPointe);
        }
        break;
    }
    case ModeSaisie::Echeance: {
        const std::optional<Echeance> e = m_dossier.dmEcheances().RechercheEcheance(code);
        // A schedule that is missing, or that is not a transfer, is refused. Its codeCompte is the
        // debited account and codeCompteCredit the credited one.
        if (!e || e->typeEcheance != ECHEANCE_VIREMENT) {
            AnnonceEcheanceDisparue(windowTitle());
            m_chargee = false;
            return;
        }
        m_codeEcheance = e->codeEcheance;
        compteDebit = e->codeCompte;
        compteCredit = e->codeCompteCredit;
        m_cxdeDateOperation->setDate(e->dateProchaineEcheance);
        montreCommuns(*e);
        m_cxceMontant->setMontant(e->montantDeviseEcheance);
        break;
    }
    case ModeSaisie::Nouveau:
        // In new mode the code is the debit account. The currency starts as the dossier's and the
        // payment method as "Virement".
        compteDebit = code;
        ChoisitDevise(m_dossier, m_cbDevise, m_dossier.DonneDeviseDossier());
        m_cbModePaiement->setEditText(QStringLiteral("Virement"));
        break;
    }
    TdmComptes& comptes = m_dossier.dmComptes();
    const QStringList libelles = LibellesComptes(m_dossier);
    // Both account lists are filled from the same labels, so either account can be picked from the
    // full list.
    RemplitListe(m_cbDuCompte, libelles);
    RemplitListe(m_cbSurCompte, libelles);
    m_cbDuCompte->setEditText(compteDebit > 0 ? comptes.DonneLibelleCompte(compteDebit) : QString());
    m_cbSurCompte->setEditText(compteCredit > 0 ? comptes.DonneLibelleCompte(compteCredit) : QString());
    // This runs in every mode for the normalisation of the debit account. It can change the
    // currency only in new mode, where a preselected account replaces the dossier currency with
    // its own.
    quitteCompteDebit();
    m_cxdeDateOperation->setFocus(Qt::OtherFocusReason);
}

SaisieVirement TfSaisieVirement::saisie() const {
    SaisieVirement s;
    s.mode = m_mode;
    // Outside modification both codes are -1, so booking creates two new halves.
    s.codeOperationDebit = m_mode == ModeSaisie::Modification ? m_codeDebit : -1;
    s.codeOperationCredit = m_mode == ModeSaisie::Modification ? m_codeCredit : -1;
    s.dateOperation = m_cxdeDateOperation->date();
    litCommuns(s);
    s.numeroCheque = m_eNumeroCheque->text();
    s.montant = m_cxceMontant->valeur();
    s.carnetCheque = m_carnet;
    s.libelleCompteDebit = m_cbDuCompte->currentText().trimmed();
    s.dateDebitDebit = m_cxdeDateDebit->date();
    s.debitPointe = m_cbDebitPointe->isChecked();
    s.libelleCompteCredit = m_cbSurCompte->currentText().trimmed();
    s.dateDebitCredit = m_cxdeDateCredit->date();
    s.creditPointe = m_cbCreditPointe->isChecked();
    return s;
}

void TfSaisieVirement::quitteTiers() {
    // An empty result leaves the fields as typed.
    const std::optional<Operation> moitie = quitteTiersVirement(m_mode == ModeSaisie::Nouveau);
    if (!moitie)
        return;
    // The amount and both accounts come from the earlier transfer half. Its cheque number,
    // cheque-book and pointed states are cleared because they belonged to that booking.
    m_cxceMontant->setMontant(moitie->montantDeviseOperation);
    m_eNumeroCheque->clear();
    m_carnet = 0;
    m_cbDebitPointe->setChecked(false);
    m_cbCreditPointe->setChecked(false);
    const auto [du, sur] = ComptesVirement(m_dossier, *moitie);
    m_cbDuCompte->setEditText(du);
    m_cbSurCompte->setEditText(sur);
    // The currency came with that transfer: leaving its account must not replace it.
    m_compteDevise = du;
}

void TfSaisieVirement::quitteCompteDebit() {
    // The label is normalised on every exit, whatever the mode.
    NormaliseTexteListe(m_cbDuCompte);
    const QString libelle = m_cbDuCompte->currentText();
    // The currency follows the account only in new mode, only while the user has not chosen one,
    // and only when the label differs from the account that last set it. Leaving "Courant" twice
    // therefore sets the currency once.
    if (m_mode != ModeSaisie::Nouveau || m_deviseChoisie || libelle == m_compteDevise)
        return;
    // An unknown label changes nothing and does not update m_compteDevise, so the next exit with a
    // valid label still applies its currency.
    if (const std::optional<Compte> compte = compteNomme(m_cbDuCompte)) {
        m_compteDevise = libelle;
        ChoisitDevise(m_dossier, m_cbDevise, compte->codeDevise);
    }
}

void TfSaisieVirement::proposeCheque(int carnet) {
    // Cheques are drawn on the debited account, so the next number is looked up from that label.
    const QString numero = m_dossier.dmComptes().ProchainNumeroCheque(m_cbDuCompte->currentText(), carnet);
    if (numero.isEmpty())
        return;
    m_eNumeroCheque->setText(numero);
    m_carnet = carnet;
}

void TfSaisieVirement::focalise(ChampOperation champ) {
    // The line number of the check result is ignored because a transfer has no split grid.
    if (focaliseCommun(champ, m_cbDuCompte, m_cbSurCompte, m_cxceMontant))
        return;
    // DateDebitCredit points to the credit side's own value date.
    FocaliseChamp(champ, {{ChampOperation::DateDebit, m_cxdeDateDebit},
                          {ChampOperation::DateDebitCredit, m_cxdeDateCredit},
                          {ChampOperation::NumeroCheque, m_eNumeroCheque}});
}

bool TfSaisieVirement::enregistre() {
    SaisieVirement s = saisie();
    const ControleSaisie controle = ControleVirement(m_dossier.referentielSaisie(), s, QuestionsSaisie(this));
    // The values completed by the check are written back before the outcome is known, so they are
    // visible on refusal as well.
    m_cxdeDateOperation->setDate(s.dateOperation);
    m_cxdeDateDebit->setDate(s.dateDebitDebit);
    m_cxdeDateCredit->setDate(s.dateDebitCredit);
    m_cbDebitPointe->setChecked(s.debitPointe);
    m_cbCreditPointe->setChecked(s.creditPointe);
    montreCompletes(s);
    m_eNumeroCheque->setText(s.numeroCheque);
    // s is captured by reference, so the schedule store or EnregistreVirement receives the
    // completed values.
    if (!ReserveApresControle(
            controle,
            [&] {
                return m_mode == ModeSaisie::Echeance
                           ? m_dossier.dmEcheances().SaisitOccurrence(m_codeEcheance, s)
                           : m_dossier.dmOperations().EnregistreVirement(s);
            },
            [this](ChampOperation champ, int) { focalise(champ); }))
        return false;
    // Both half codes are read from s after booking. In modification mode they stay the edited
    // pair for any later booking in this session.
    m_codeDebit = s.codeOperationDebit;
    m_codeCredit = s.codeOperationCredit;
    return true;
}

void TfSaisieVirement::videPourSuivante() {
    // Only the amount, the credited account, both value dates and both pointed boxes are cleared
    // here. The date, tiers, debit account, currency and payment method carry over to the next
    // transfer.
    m_cxceMontant->setMontant(std::nullopt);
    m_cbSurCompte->setEditText(QString());
    m_cxdeDateDebit->setDate({});
    m_cxdeDateCredit->setDate({});
    m_cbDebitPointe->setChecked(false);
    m_cbCreditPointe->setChecked(false);
    m_cxdeDateOperation->setFocus(Qt::OtherFocusReason);
}
