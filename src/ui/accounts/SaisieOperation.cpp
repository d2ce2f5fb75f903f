/*
 * A dialog for entering an ordinary bank operation with its split over categories, or for booking
 * the next occurrence of a non-transfer schedule. Saisit first sends transfers to
 * TfSaisieVirement, then builds this dialog: construit creates and wires the controls and charge
 * fills them, clearing m_chargee when the operation or schedule is gone. On booking, enregistre
 * reads the controls through saisie() and has ControleOperation check and complete the values. It
 * shows those values back and books them through the schedule store or the operation store.
 * videPourSuivante clears the per-operation fields so that another operation can be typed in the
 * same session.
 */
#include "accounts/SaisieOperation.h"

#include "accounts/LibComptes.h"
#include "accounts/SaisieVirement.h"
#include "app/Horloge.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "saisie/ChampsOperation.h"
#include "saisie/GrilleVentilation.h"
#include "schedule/LibEcheances.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfSaisieOperation::TfSaisieOperation(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent)
    : TfSaisieBase(dossier, "fSaisieOperation", TitreSaisieOperation(mode), parent), m_mode(mode) {
    construit();
    // charge writes into the controls that construit creates, so these two calls cannot be
    // swapped.
    charge(code);
}

bool TfSaisieOperation::Saisit(TdmDossier& dossier, ModeSaisie mode, int code, QWidget* parent) {
    // The dialog is chosen from the stored type alone. A missing operation or schedule is not
    // caught here: it falls through to this dialog, whose charge reports it as gone.
    if (mode == ModeSaisie::Modification || mode == ModeSaisie::Copie) {
        const std::optional<Operation> o = dossier.dmOperations().DonneOperation(code);
        if (o && o->typeOperation == TYPE_VIREMENT)
            return TfSaisieVirement::Saisit(dossier, mode, code, parent);
    } else if (mode == ModeSaisie::Echeance &&
               dossier.dmEcheances().DonneTypeEcheance(code) == ECHEANCE_VIREMENT) {
        return TfSaisieVirement::Saisit(dossier, mode, code, parent);
    }
    // The dialog lives on the stack for the modal run. aEnregistre is read after it closes to tell
    // the caller whether something was booked.
    TfSaisieOperation dialogue(dossier, mode, code, parent);
    dialogue.ouvre();
    return dialogue.aEnregistre();
}

void TfSaisieOperation::construit() {
    m_cbCompte = CreeListeSaisie("cbCompte", this);
    m_cxdeDateOperation = CreeChamp<TChampDate>("cxdeDateOperation", this);
    m_cbDebitDiffereCarte = new QCheckBox(QStringLiteral("Débit différé sur carte"), this);
    m_cbDebitDiffereCarte->setObjectName(QStringLiteral("cbDebitDiffereCarte"));
    m_cxdeDateDebit = CreeChamp<TChampDate>("cxdeDateDebit", this);
    m_cbTiers = CreeListeSaisie("cbTiers", this);
    m_cbModePaiement = CreeListeSaisie("cbModePaiement", this);
    m_eNumeroCheque = new QLineEdit(this);
    m_eNumeroCheque->setObjectName(QStringLiteral("eNumeroCheque"));
    m_cxceDebit = CreeChamp<TEditeurMontant>("cxceDebit", this);
    m_cxceCredit = CreeChamp<TEditeurMontant>("cxceCredit", this);
    m_cbDevise = CreeChamp<QComboBox>("cbDevise", this);
    m_cbPointee = new QCheckBox(QStringLiteral("Opération pointée"), this);
    m_cbPointee->setObjectName(QStringLiteral("cbPointee"));
    m_lAnnulee = CreeMarqueAnnulee("lAnnulee", this);
    m_grille = new TGrilleVentilation(m_dossier, this);
    QPushButton* bCalculatrice = CreeBoutonCalculatrice(this);
    creeCommentaires();

    // Each cheque-book control calls proposeCheque with its book number, which fills the cheque
    // number field and records the book in m_carnet.
    QLayout* cheques =
        CreeCarnetsCheques(m_eNumeroCheque, this, [this](int carnet) { proposeCheque(carnet); });

    // Columns 1 and 4 hold the editors and take the extra width, so the labels keep their natural
    // size.
    auto* champs = new QGridLayout;
    champs->setColumnStretch(1, 1);
    champs->setColumnStretch(4, 1);
    AjouteChamp(champs, 0, 0, QStringLiteral("Compte:"), m_cbCompte, u'C', 5);
    AjouteChamp(champs, 1, 0, QStringLiteral("Date de l'opération:"), m_cxdeDateOperation, u'D');
    champs->addWidget(m_cbDebitDiffereCarte, 1, 2);
    AjouteChamp(champs, 1, 3, QStringLiteral("Date de valeur:"), m_cxdeDateDebit, u'v', 2);
    AjouteChamp(champs, 2, 0, QStringLiteral("Tiers:"), m_cbTiers, u'T', 5);
    AjouteChamp(champs, 3, 0, QStringLiteral("Mode de paiement:"), m_cbModePaiement, u'M', 2);
    champs->addWidget(
        LibelleChamp(QStringLiteral("N° Chèque:"), m_eNumeroCheque, {.parent = this, .raccourci = u'N'}), 3,
        3);
    champs->addLayout(cheques, 3, 4, 1, 2);
    AjouteChamp(champs, 4, 0, QStringLiteral("Débit:"), m_cxceDebit, u'b');
    AjouteChamp(champs, 4, 2, QStringLiteral("Crédit:"), m_cxceCredit, u't')
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* devise = new QHBoxLayout;
    devise->addWidget(
        LibelleChamp(QStringLiteral("Devise:"), m_cbDevise, {.parent = this, .raccourci = u'e'}));
    devise->addWidget(m_cbDevise, 1);
    devise->addWidget(bCalculatrice);
    champs->addLayout(devise, 4, 4, 1, 2);
    champs->addWidget(m_cbPointee, 5, 1, 1, 2);
    champs->addWidget(m_lAnnulee, 5, 3, 1, 2);

    auto* gauche = new QVBoxLayout;
    gauche->addLayout(champs);
    gauche->addWidget(
        LibelleChamp(QStringLiteral("Catégories:"), m_grille->vue(), {.parent = this, .raccourci = u'a'}));
    gauche->addWidget(m_grille, 1);
    ajouteCommentaires(gauche, u'e');
    disposeAvecBoutons(gauche, m_mode == ModeSaisie::Nouveau);

    // The tab order runs through the fixed fields, then the grid's own controls, and ends on the
    // calculator button.
    ordonneTabulation(QList<QWidget*>{m_cbCompte, m_cxdeDateOperation, m_cbDebitDiffereCarte, m_cxdeDateDebit,
                                      m_cbTiers, m_cbModePaiement, m_eNumeroCheque, m_cxceDebit, m_cxceCredit,
                                      m_cbDevise, m_cbPointee}
                      << m_grille->ordreTabulation() << bCalculatrice);

    // Both amount editors are tied to each other and to the grid here, before charge loads any
    // amount into them.
    TEditeurMontant::LiePaire(m_cxceDebit, m_cxceCredit);
    m_grille->lieMontants(m_cxceDebit, m_cxceCredit);
    SurSortie(m_cbCompte, [this] { quitteCompte(m_cbCompte); });
    SurSortieTiers(m_cbTiers, [this] { quitteTiers(); });
    SurSortie(m_cbModePaiement, [this] { NormaliseTexteListe(m_cbModePaiement); });
    // When the operation date is left empty or invalid, it becomes today's date from the dossier
    // clock. When the value date is left empty, it becomes the operation date instead.
    connect(m_cxdeDateOperation, &TChampDate::quitte, this, [this] {
        if (!m_cxdeDateOperation->date().isValid())
            m_cxdeDateOperation->setDate(m_dossier.horloge().aujourdhui());
    });
    connect(m_cxdeDateDebit, &TChampDate::quitte, this, [this] {
        if (!m_cxdeDateDebit->date().isValid())
            m_cxdeDateDebit->setDate(m_cxdeDateOperation->date());
    });
    // QCheckBox::clicked is emitted only by user clicks and not by setChecked. The programmatic
    // unchecking in videPourSuivante therefore does not reach basculeDebitDiffere.
    connect(m_cbDebitDiffereCarte, &QCheckBox::clicked, this, &TfSaisieOperation::basculeDebitDiffere);
    // textEdited fires only on typing, not on setText. A number that proposeCheque sets keeps its
    // cheque-book, while a number the user types or changes sets m_carnet back to 0.
    connect(m_eNumeroCheque, &QLineEdit::textEdited, this, [this] { m_carnet = 0; });
}

QString TfSaisieOperation::pageAide() const {
    return PageAideSaisie(m_mode, QStringLiteral("OperationsCreer"));
}

void TfSaisieOperation::charge(int code) {
    // The lists are filled before any branch sets a text, so the loaded tiers and payment method
    // match existing entries.
    remplitListes();

    switch (m_mode) {
    case ModeSaisie::Modification:
    case ModeSaisie::Copie: {
        const std::optional<Operation> o = m_dossier.dmOperations().DonneOperation(code);
        // Only an ordinary operation can be loaded. A deleted operation or any other type shows
        // the error, marks the dialog as not loaded and leaves the controls empty.
        if (!o || o->typeOperation != TYPE_ORDINAIRE) {
            MessageErreur(windowTitle(), QStringLiteral("Cette opération n'existe plus"),
                          QStringLiteral("L'opération a été supprimée, ou n'est pas une opération bancaire "
                                         "ordinaire. Actualisez la liste des opérations."));
            m_chargee = false;
            return;
        }
        // A copy takes neither the value date nor, below, the operation code. Because saisie then
        // sends -1 as the code, the copy is booked as a new operation.
        chargeOperation(*o, m_mode == ModeSaisie::Modification);
        if (m_mode == ModeSaisie::Modification) {
            m_codeOperation = o->codeOperation;
            MontreAnnulation(*o, m_lAnnulee, m_cbPointee);
        }
        break;
    }
    case ModeSaisie::Echeance: {
        const std::optional<Echeance> e = m_dossier.dmEcheances().RechercheEcheance(code);
        // A schedule that has disappeared, or one that has become a transfer, is refused in the
        // same way as a missing operation.
        if (!e || e->typeEcheance == ECHEANCE_VIREMENT) {
            AnnonceEcheanceDisparue(windowTitle());
            m_chargee = false;
            return;
        }
        m_codeEcheance = e->codeEcheance;
        m_codeCompte = e->codeCompte;
        m_cxdeDateOperation->setDate(e->dateProchaineEcheance);
        montreCommuns(*e);
        (e->typeEcheance == ECHEANCE_DEBIT ? m_cxceDebit : m_cxceCredit)
            ->setMontant(e->montantDeviseEcheance);
        // The grid receives the operation amount before its lines, so the loaded split is measured
        // against that amount. A schedule without a split (codeVentilation 0 or less) starts with
        // an empty grid.
        m_grille->setMontantOperation(m_cxceDebit->valeur(), m_cxceCredit->valeur());
        m_grille->setLignes(e->codeVentilation > 0
                                ? m_dossier.dmVentilation().ChargeVentilation(e->codeVentilation)
                                : QList<SaisieLigneVentilation>{});
        break;
    }
    case ModeSaisie::Nouveau:
        // In new mode the code is the account to preselect. Any value of 0 or less selects none,
        // because of the test below.
        m_codeCompte = code;
        break;
    }
    // The account list is filled after the switch so that the m_codeCompte set by any branch can
    // be shown by its label. 0 or -1 leaves the field blank.
    RemplitListe(m_cbCompte, LibellesComptes(m_dossier));
    m_cbCompte->setEditText(m_codeCompte > 0 ? m_dossier.dmComptes().DonneLibelleCompte(m_codeCompte)
                                             : QString());
    NormaliseTexteListe(m_cbCompte);
    // The leave-account reaction runs here only for a new operation with a preselected account.
    // Loaded operations and schedules keep the values they were given.
    if (m_mode == ModeSaisie::Nouveau && m_codeCompte > 0)
        quitteCompte(m_cbCompte);
    // Every branch ends with the grid holding the amounts currently shown in the debit and credit
    // editors.
    m_grille->setMontantOperation(m_cxceDebit->valeur(), m_cxceCredit->valeur());
    m_cbCompte->setFocus(Qt::OtherFocusReason);
}

void TfSaisieOperation::chargeOperation(const Operation& o, bool avecDateValeur) {
    m_codeCompte = o.codeCompte;
    m_cxdeDateOperation->setDate(o.dateOperation);
    montreCommuns(o);
    m_eNumeroCheque->setText(o.numeroCheque);
    // Only ETAT_POINTEE ticks the box. Every other state leaves it unchecked.
    m_cbPointee->setChecked(o.etatOperation == ETAT_POINTEE);
    if (avecDateValeur)
        m_cxdeDateDebit->setDate(o.dateDebit);
    MontreMontantVentile(m_dossier, o, m_cxceDebit, m_cxceCredit, m_grille);
}

SaisieOperation TfSaisieOperation::saisie() const {
    SaisieOperation s;
    s.mode = m_mode;
    // Outside modification the code is -1, so booking creates an operation instead of replacing
    // one.
    s.codeOperation = m_mode == ModeSaisie::Modification ? m_codeOperation : -1;
    s.libelleCompte = m_cbCompte->currentText().trimmed();
    s.dateOperation = m_cxdeDateOperation->date();
    litCommuns(s);
    s.numeroCheque = m_eNumeroCheque->text();
    s.debit = m_cxceDebit->valeur();
    s.credit = m_cxceCredit->valeur();
    s.dateDebit = m_cxdeDateDebit->date();
    s.pointee = m_cbPointee->isChecked();
    // 0 here means the cheque number was typed, cleared, or never taken from a cheque-book.
    s.carnetCheque = m_carnet;
    s.ventilation = m_grille->lignes();
    return s;
}

void TfSaisieOperation::quitteTiers() {
    // An empty result means nothing is to be filled in from a previous operation, and the fields
    // stay as they are.
    const std::optional<Operation> derniere = quitteTiersOperation(m_mode == ModeSaisie::Nouveau, m_cbCompte);
    if (!derniere)
        return;
    // The amounts and split come from that earlier operation. Its cheque number, cheque-book and
    // pointed state belong to it alone, so they are cleared.
    MontreMontantVentile(m_dossier, *derniere, m_cxceDebit, m_cxceCredit, m_grille);
    m_eNumeroCheque->clear();
    m_carnet = 0;
    m_cbPointee->setChecked(false);
}

void TfSaisieOperation::basculeDebitDiffere(bool coche) {
    // Ticking sets the value date to the operation date (12 March gives 12 March) and the payment
    // method to "Carte bancaire". Unticking clears both.
    if (coche) {
        m_cxdeDateDebit->setDate(m_cxdeDateOperation->date());
        m_cbModePaiement->setEditText(QStringLiteral("Carte bancaire"));
    } else {
        m_cxdeDateDebit->setDate({});
        m_cbModePaiement->setEditText(QString());
    }
}

void TfSaisieOperation::proposeCheque(int carnet) {
    // The next number is looked up from the account label as typed and the chosen book. An empty
    // answer leaves both the field and m_carnet unchanged.
    const QString numero = m_dossier.dmComptes().ProchainNumeroCheque(m_cbCompte->currentText(), carnet);
    if (numero.isEmpty())
        return;
    m_eNumeroCheque->setText(numero);
    m_carnet = carnet;
}

void TfSaisieOperation::focalise(ChampOperation champ, int ligne) {
    // A refused amount is focused on Crédit when credit is non-zero and on Débit otherwise. For
    // example, debit 0 and credit 25 focuses Crédit.
    TEditeurMontant* montant = m_cxceCredit->valeur() != 0.0 ? m_cxceCredit : m_cxceDebit;
    // The grid gets the first chance because it owns line-specific fields. The single account
    // control is passed for both account roles, since an ordinary operation has only one account.
    if (m_grille->focalise(champ, ligne) || focaliseCommun(champ, m_cbCompte, m_cbCompte, montant))
        return;
    // An operation has one value date, so both value-date fields of the check point to it.
    FocaliseChamp(champ, {{ChampOperation::DateDebit, m_cxdeDateDebit},
                          {ChampOperation::DateDebitCredit, m_cxdeDateDebit},
                          {ChampOperation::NumeroCheque, m_eNumeroCheque}});
}

bool TfSaisieOperation::enregistre() {
    SaisieOperation s = saisie();
    const ControleSaisie controle =
        ControleOperation(m_dossier.referentielSaisie(), s, QuestionsSaisie(this));
    // What the checks completed is shown, accepted or not.
    m_cxdeDateOperation->setDate(s.dateOperation);
    m_cxdeDateDebit->setDate(s.dateDebit);
    m_cbPointee->setChecked(s.pointee);
    montreCompletes(s);
    m_eNumeroCheque->setText(s.numeroCheque);
    // s is captured by reference, so the booking call receives the values that the check
    // completed. On refusal or failure, false is returned and m_codeOperation keeps its previous
    // value.
    if (!ReserveApresControle(
            controle,
            [&] {
                // An occurrence of a schedule is booked by the schedule module, which moves it on.
                return m_mode == ModeSaisie::Echeance
                           ? m_dossier.dmEcheances().SaisitOccurrence(m_codeEcheance, s)
                           : m_dossier.dmOperations().EnregistreOperation(s);
            },
            [this](ChampOperation champ, int ligne) { focalise(champ, ligne); }))
        return false;
    // The code is read from s after booking. In modification mode it stays the edited operation,
    // so a later booking in the same session goes on targeting that operation.
    m_codeOperation = s.codeOperation;
    return true;
}

void TfSaisieOperation::videPourSuivante() {
    // setChecked does not emit clicked, so the value date is cleared explicitly on the next line.
    m_cbDebitDiffereCarte->setChecked(false);
    m_cxdeDateDebit->setDate({});
    m_eNumeroCheque->clear();
    m_carnet = 0;
    m_cxceDebit->setMontant(std::nullopt);
    m_cxceCredit->setMontant(std::nullopt);
    m_cbPointee->setChecked(false);
    // The grid's operation amount is set to zero before its lines are emptied, which matches the
    // cleared amount editors.
    m_grille->setMontantOperation(0.0, 0.0);
    m_grille->vide();
    // The next operation starts from the account's default payment method again.
    quitteCompte(m_cbCompte);
    // The account, tiers, operation date and currency are kept, and focus returns to the date as
    // the first field likely to change.
    m_cxdeDateOperation->setFocus(Qt::OtherFocusReason);
}
