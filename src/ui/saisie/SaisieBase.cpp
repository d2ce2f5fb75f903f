/*
 * Builds the pieces the entry dialogs share: the comments box with its automatic-label button, and
 * the column of save, cancel and help buttons. It fills the payment mode, third-party and currency
 * lists, and on leaving the account or third-party field it copies defaults from the account or
 * values from an earlier operation. `creeCommentaires` must run before the layouts and the Tab
 * order use the comments box, and `disposeAvecBoutons` before `ordonneTabulation`, which chains
 * the buttons. Saving checks every date field, calls the subclass's `enregistre` and counts
 * successful saves. "Continue" then clears the common fields and lets the subclass prepare the
 * next entry; "quit" closes the dialog.
 */
#include "saisie/SaisieBase.h"

#include "accounts/LibComptes.h"
#include "base/Aide.h"
#include "base/EditeurDate.h"
#include "base/Formulaire.h"
#include "dossier/Dossier.h"
#include "lists/LibTiers.h"
#include "saisie/ChampsOperation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfSaisieBase::TfSaisieBase(TdmDossier& dossier, const char* nom, const QString& titre, QWidget* parent)
    : TfAncModale(parent), m_dossier(dossier) {
    setObjectName(QLatin1String(nom));
    setWindowTitle(titre);
}

void TfSaisieBase::ouvre() {
    // Opens the dialog only once `m_chargee` has been set.
    if (m_chargee)
        execute();
}

void TfSaisieBase::creeCommentaires() {
    m_mCommentaires = new QPlainTextEdit(this);
    m_mCommentaires->setObjectName(QStringLiteral("mCommentaires"));
    m_mCommentaires->setTabChangesFocus(true);
    // Three text lines tall, plus 12 pixels.
    m_mCommentaires->setFixedHeight(m_mCommentaires->fontMetrics().lineSpacing() * 3 + 12);
    m_bLibelleAutomatique = CreeBoutonLibelleAutomatique(m_mCommentaires, this);
}

QLayout* TfSaisieBase::ligneCommentaires() {
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(m_mCommentaires, 1);
    auto* colonneLibelle = new QVBoxLayout;
    colonneLibelle->addWidget(m_bLibelleAutomatique);
    colonneLibelle->addStretch(1);
    ligne->addLayout(colonneLibelle);
    return ligne;
}

void TfSaisieBase::ajouteCommentaires(QVBoxLayout* gauche, QChar raccourci) {
    gauche->addWidget(LibelleChamp(QStringLiteral("Commentaires:"), m_mCommentaires,
                                   {.parent = this, .raccourci = raccourci}));
    // The label and its shortcut come first, then the comments box with its button on the right.
    gauche->addLayout(ligneCommentaires());
}

void TfSaisieBase::disposeAvecBoutons(QLayout* gauche, bool nouvelle) {
    const BoutonsSaisie boutons = CreeBoutonsSaisie(this, nouvelle);
    m_bEnregistrerContinuer = boutons.enregistrerContinuer;
    m_bEnregistrerQuitter = boutons.enregistrerQuitter;
    m_bAnnulerQuitter = boutons.annulerQuitter;
    m_bAide = boutons.aide;
    // The help button is hidden when there is no help page; a click checks the page again before
    // showing help.
    if (pageAide().isEmpty())
        m_bAide->hide();

    auto* racine = new QHBoxLayout(this);
    racine->addLayout(gauche, 1);
    racine->addLayout(boutons.colonne);

    connect(m_bEnregistrerContinuer, &QPushButton::clicked, this, &TfSaisieBase::enregistreEtContinue);
    connect(m_bEnregistrerQuitter, &QPushButton::clicked, this, &TfSaisieBase::enregistreEtQuitte);
    connect(m_bAnnulerQuitter, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_bAide, &QPushButton::clicked, this, [this] {
        if (const QString page = pageAide(); !page.isEmpty())
            AfficheAidePage(page);
    });
}

void TfSaisieBase::ordonneTabulation(QList<QWidget*> champs) {
    // The given fields come first, then the comments, the automatic-label button and the four
    // buttons. Each widget is chained to the one before it.
    champs << m_mCommentaires << m_bLibelleAutomatique << m_bEnregistrerContinuer << m_bEnregistrerQuitter
           << m_bAnnulerQuitter << m_bAide;
    for (int i = 1; i < champs.size(); ++i)
        setTabOrder(champs.at(i - 1), champs.at(i));
}

void TfSaisieBase::remplitListes() {
    RemplitListe(m_cbModePaiement, LibellesPaiements(m_dossier));
    RemplitListe(m_cbTiers, LibellesTiersCreer(m_dossier));
    m_cbTiers->lineEdit()->setMaxLength(kLongueurLibelleTiers);
    m_cbDevise->addItems(LibellesDevises(m_dossier));
    // No currency is selected, so that leaving the account or reusing an earlier operation can
    // choose one.
    m_cbDevise->setCurrentIndex(-1);
    for (QComboBox* liste : {m_cbModePaiement, m_cbTiers})
        liste->setEditText(QString());
}

void TfSaisieBase::quitteCompte(QComboBox* cbCompte) {
    NormaliseTexteListe(cbCompte);
    // Nothing to do when both the payment mode and the currency are already set.
    if (!m_cbModePaiement->currentText().trimmed().isEmpty() && m_cbDevise->currentIndex() >= 0)
        return;
    const std::optional<Compte> compte = compteNomme(cbCompte);
    if (!compte)
        return;
    // Only empty fields are filled from the account; the currency is also skipped when its list is
    // disabled.
    if (m_cbModePaiement->currentText().trimmed().isEmpty())
        m_cbModePaiement->setEditText(compte->modePaiementDefaut);
    if (m_cbDevise->currentIndex() < 0 && m_cbDevise->isEnabled())
        ChoisitDevise(m_dossier, m_cbDevise, compte->codeDevise);
}

std::optional<Compte> TfSaisieBase::compteNomme(const QComboBox* cbCompte) {
    TdmComptes& comptes = m_dossier.dmComptes();
    const int code = comptes.CodeCompteParLibelle(cbCompte->currentText().trimmed());
    // A code of 0 or less means no account has that label.
    return code > 0 ? comptes.RechercheCompte(code) : std::nullopt;
}

std::optional<Operation> TfSaisieBase::quitteTiersOperation(bool nouvelle, const QComboBox* cbCompte) {
    // Reuses the most recent operation with this third party on the account, but only when
    // assisted entry applies and the account label matches an account.
    if (!tiersAssiste(nouvelle))
        return std::nullopt;
    const int compte = m_dossier.dmComptes().CodeCompteParLibelle(cbCompte->currentText().trimmed());
    if (compte <= 0)
        return std::nullopt;
    return reprend(
        m_dossier.dmOperations().RechercheDerniereOperationParTiers(compte, m_cbTiers->currentText()));
}

std::optional<Operation> TfSaisieBase::quitteTiersVirement(bool nouvelle) {
    if (!tiersAssiste(nouvelle))
        return std::nullopt;
    return reprend(m_dossier.dmOperations().RechercheDernierVirementParTiers(m_cbTiers->currentText()));
}

bool TfSaisieBase::tiersAssiste(bool nouvelle) {
    QuitteTiers(m_dossier, m_cbTiers);
    // Normalises the third-party field first, then lets SaisieAssistee decide from the mode, the
    // third party, the comments and `m_tiersRempli`.
    return SaisieAssistee(m_dossier, nouvelle ? ModeSaisie::Nouveau : ModeSaisie::Modification,
                          m_cbTiers->currentText(), m_mCommentaires->toPlainText(), m_tiersRempli);
}

std::optional<Operation> TfSaisieBase::reprend(std::optional<Operation> o) {
    // Copies the payment mode, currency and comments of the operation found, and returns it
    // unchanged to the caller.
    if (o) {
        m_cbModePaiement->setEditText(o->modePaiement);
        ChoisitDevise(m_dossier, m_cbDevise, o->codeDevise);
        m_mCommentaires->setPlainText(o->commentaires);
    }
    return o;
}

TfSaisieBase::Communs TfSaisieBase::communs() const {
    // In the order of Communs: third party, payment mode, currency code, comments.
    return {m_cbTiers->currentText(), m_cbModePaiement->currentText(), DeviseChoisie(m_dossier, m_cbDevise),
            m_mCommentaires->toPlainText()};
}

void TfSaisieBase::montreCommuns(const Communs& c) {
    m_cbModePaiement->setEditText(c.modePaiement);
    m_cbTiers->setEditText(c.libelleTiers);
    ChoisitDevise(m_dossier, m_cbDevise, c.codeDevise);
    m_mCommentaires->setPlainText(c.commentaires);
}

void TfSaisieBase::montreCompletes(const QString& libelleTiers, const QString& modePaiement) {
    m_cbTiers->setEditText(libelleTiers);
    m_cbModePaiement->setEditText(modePaiement);
}

namespace {

template <typename Champ>
bool focaliseCompteMontant(Champ champ, QWidget* compte, QWidget* compteCredit, QWidget* montant,
                           QWidget* devise) {
    return FocaliseChamp(champ, {{Champ::Compte, compte},
                                 {Champ::CompteCredit, compteCredit},
                                 {Champ::Montant, montant},
                                 {Champ::Devise, devise}});
}

} // namespace

bool TfSaisieBase::focaliseCommun(ChampOperation champ, QWidget* compte, QWidget* compteCredit,
                                  QWidget* montant) {
    return focaliseCompteMontant(champ, compte, compteCredit, montant, m_cbDevise);
}

bool TfSaisieBase::focaliseCommun(ChampEcheance champ, QWidget* compte, QWidget* compteCredit,
                                  QWidget* montant) {
    return focaliseCompteMontant(champ, compte, compteCredit, montant, m_cbDevise);
}

bool TfSaisieBase::enregistreEtCompte() {
    // Every date field in the dialog must pass its check; the first failure stops the save.
    for (TChampDate* date : findChildren<TChampDate*>())
        if (!date->verifie())
            return false;
    if (!enregistre())
        return false;
    // Only successful saves are counted.
    ++m_enregistrements;
    return true;
}

void TfSaisieBase::enregistreEtContinue() {
    if (!enregistreEtCompte())
        return;
    // After a save the dialog stays open: the common fields and the remembered third party are
    // cleared, then the subclass prepares the next entry.
    m_tiersRempli.clear();
    m_cbModePaiement->setEditText(QString());
    m_cbTiers->setEditText(QString());
    m_mCommentaires->clear();
    videPourSuivante();
}

void TfSaisieBase::enregistreEtQuitte() {
    // Closes only when the save succeeded.
    if (enregistreEtCompte())
        accept();
}
