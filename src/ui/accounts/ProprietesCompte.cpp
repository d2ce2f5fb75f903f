/*
 * Builds the dialog that creates an account (code zero or below) or edits an existing one, and
 * hosts two helpers used elsewhere for accounts. The constructor builds the tabs, fills the choice
 * lists, then loads the stored account, in that order. On OK, valide collects every field through
 * saisie and hands the result to the account store inside a named command. A refusal puts the
 * focus back on the field it names and keeps the dialog open. ProposeCreationCompte and
 * AccedeServiceEnLigne take callbacks that open this dialog, so they need no access to it.
 */
#include "accounts/ProprietesCompte.h"

#include "base/Commande.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/Logos.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "lists/LibPaiements.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace {

// Creates a line edit owned by parent and gives it the object name passed in.
QLineEdit* champTexte(const char* nom, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nom));
    return e;
}

// A balance or limit that may stay empty, in the account's currency.
TEditeurMontant* champMontant(const char* nom, QWidget* parent) {
    auto* e = new TEditeurMontant(parent);
    e->setObjectName(QLatin1String(nom));
    e->setSigne();
    // The sign is allowed so that alert thresholds and opening balances can be negative.
    e->setMaximumWidth(140);
    return e;
}

// Creates a titled group box owned by parent, with the given object name.
QGroupBox* groupe(const QString& titre, const char* nom, QWidget* parent) {
    auto* g = new QGroupBox(titre, parent);
    g->setObjectName(QLatin1String(nom));
    return g;
}

} // namespace

// Any code of zero or below means a new account: for example, -1 gives m_codeCompte 0 and
// m_nouveau true.
TfProprietesCompte::TfProprietesCompte(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfDialogueProprietes(parent), m_dossier(dossier), m_codeCompte(std::max(codeCompte, 0)),
      m_nouveau(codeCompte <= 0) {
    setObjectName(QStringLiteral("fProprietesCompte"));
    setWindowTitle(m_nouveau ? QStringLiteral("Nouveau compte") : QStringLiteral("Propriétés du compte"));

    // Tabs appear in the order of the ajouteOnglet calls; the notes tab comes last, and its editor
    // is kept for charge and saisie.
    QTabWidget* pages = creeOnglets("pcProprietes");
    ajouteOnglet(creeOngletDescription(), QStringLiteral("Description"));
    ajouteOnglet(creeOngletDomiciliation(), QStringLiteral("Domiciliation"));
    ajouteOnglet(creeOngletCheques(), QStringLiteral("Chèques"));
    ajouteOnglet(creeOngletServiceEnLigne(), QStringLiteral("Service en ligne"));
    m_mCommentaire = ajouteOngletNotes("mCommentaire", QStringLiteral("&Notes:"));

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(pages);
    // OK runs valide instead of closing straight away, so the dialog closes only after the account
    // is stored.
    disposition->addWidget(creeBoutons([this] { valide(); }));

    // The lists come first, so that the account's values find their entries.
    remplitListes();
    // An account that cannot be found loads as a default Compte, which leaves the fields empty.
    if (!m_nouveau)
        charge(m_dossier.dmComptes().RechercheCompte(m_codeCompte).value_or(Compte{}));
    // The currency can be picked only when creating; valide also checks this state before moving
    // the focus to the currency box.
    m_cbDevise->setEnabled(m_nouveau);
    // Draws the picture once for the entry now selected, even if loading left the logo index
    // unchanged and emitted no signal.
    afficheLogo();
    pages->setCurrentIndex(0);
    m_eLibelleCompte->setFocus();
}

QWidget* TfProprietesCompte::creeOngletDescription() {
    auto* onglet = new QWidget;
    onglet->setObjectName(QStringLiteral("tsDescription"));

    auto* gbDescription = groupe(QStringLiteral("Description du compte"), "gbDescription", onglet);
    m_eLibelleCompte = champTexte("eLibelleCompte", gbDescription);
    m_eLibelleCompte->setMinimumWidth(260);
    m_cbModePaiement = new QComboBox(gbDescription);
    m_cbModePaiement->setObjectName(QStringLiteral("cbModePaiementDefaut"));
    // Editable without insertion: the user may type a mode that is not in the list, and typing
    // never adds an entry; saisie reads the typed text, trimmed.
    m_cbModePaiement->setEditable(true);
    m_cbModePaiement->setInsertPolicy(QComboBox::NoInsert);
    m_cbDevise = new QComboBox(gbDescription);
    m_cbDevise->setObjectName(QStringLiteral("cbDevise"));
    m_cbCompteSolde = new QCheckBox(QStringLiteral("Compte soldé (les opérations passées dans ce compte ne "
                                                   "peuvent plus être modifiées)"),
                                    gbDescription);
    m_cbCompteSolde->setObjectName(QStringLiteral("cbCompteSolde"));
    auto* formDescription = new QFormLayout(gbDescription);
    formDescription->addRow(LibelleChamp(QStringLiteral("&Libellé du compte:"), m_eLibelleCompte),
                            m_eLibelleCompte);
    formDescription->addRow(LibelleChamp(QStringLiteral("&Mode de paiement:"), m_cbModePaiement),
                            m_cbModePaiement);
    formDescription->addRow(LibelleChamp(QStringLiteral("&Devise:"), m_cbDevise), m_cbDevise);
    formDescription->addRow(m_cbCompteSolde);

    auto* gbSoldes = groupe(QStringLiteral("Soldes"), "gbSoldes", onglet);
    m_eSoldeInitial = champMontant("eSoldeInitial", gbSoldes);
    m_eSoldeMinimal = champMontant("eSoldeMinimal", gbSoldes);
    m_eSoldeMaximal = champMontant("eSoldeMaximal", gbSoldes);
    auto* formSoldes = new QFormLayout;
    formSoldes->addRow(LibelleChamp(QStringLiteral("Solde de &départ:"), m_eSoldeInitial), m_eSoldeInitial);
    formSoldes->addRow(LibelleChamp(QStringLiteral("Solde mi&nimal:"), m_eSoldeMinimal), m_eSoldeMinimal);
    formSoldes->addRow(LibelleChamp(QStringLiteral("Solde ma&ximal:"), m_eSoldeMaximal), m_eSoldeMaximal);
    auto* note =
        new QLabel(QStringLiteral("Les soldes de départ et les soldes d'alertes\nsont exprimés dans la "
                                  "devise du compte."),
                   gbSoldes);
    note->setObjectName(QStringLiteral("lNoteSoldes"));
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* ligneSoldes = new QHBoxLayout(gbSoldes);
    ligneSoldes->addLayout(formSoldes);
    ligneSoldes->addSpacing(12);
    ligneSoldes->addWidget(note, 1);

    auto* gbLogo = groupe(QStringLiteral("Logo"), "gbLogo", onglet);
    m_cbLogo = new QComboBox(gbLogo);
    m_cbLogo->setObjectName(QStringLiteral("cbLogoBanque"));
    m_cbLogo->setMinimumWidth(180);
    m_iLogo = new QLabel(gbLogo);
    m_iLogo->setObjectName(QStringLiteral("iLogoBanque"));
    // afficheLogo asks ChargeLogo for a picture of exactly this size.
    m_iLogo->setFixedSize(120, 48);
    m_iLogo->setAlignment(Qt::AlignCenter);
    auto* formLogo = new QFormLayout;
    formLogo->addRow(LibelleChamp(QStringLiteral("&Image du logo:"), m_cbLogo), m_cbLogo);
    auto* ligneLogo = new QHBoxLayout(gbLogo);
    ligneLogo->addLayout(formLogo);
    ligneLogo->addSpacing(12);
    ligneLogo->addWidget(m_iLogo);
    ligneLogo->addStretch(1);
    // Each change of logo entry redraws the picture straight away.
    connect(m_cbLogo, &QComboBox::currentIndexChanged, this, &TfProprietesCompte::afficheLogo);

    auto* colonne = new QVBoxLayout(onglet);
    colonne->addWidget(gbDescription);
    colonne->addWidget(gbSoldes);
    colonne->addWidget(gbLogo);
    colonne->addStretch(1);
    return onglet;
}

QWidget* TfProprietesCompte::creeOngletDomiciliation() {
    auto* onglet = new QWidget;
    onglet->setObjectName(QStringLiteral("tsDomiciliation"));

    auto* gbDomiciliation = groupe(QStringLiteral("Domiciliation"), "gbDomiciliation", onglet);
    m_eIntituleCompte = champTexte("eIntituleCompte", gbDomiciliation);
    m_eAdresse1 = champTexte("eAdresseDomiciliation1", gbDomiciliation);
    m_eAdresse2 = champTexte("eAdresseDomiciliation2", gbDomiciliation);
    m_eAdresse3 = champTexte("eAdresseDomiciliation3", gbDomiciliation);
    m_eCodePostal = champTexte("eCodePostalDomiciliation", gbDomiciliation);
    m_eCodePostal->setMaximumWidth(90);
    m_eVille = champTexte("eVilleDomiciliation", gbDomiciliation);
    // The town is typed in capitals.
    connect(m_eVille, &QLineEdit::textEdited, this, [this](const QString& texte) {
        // textEdited fires only on user edits, not on setText, so this handler does not loop and
        // charge does not upper-case a stored town. The cursor is saved because setText moves it
        // to the end, which would break typing in the middle of the text.
        const int curseur = m_eVille->cursorPosition();
        m_eVille->setText(texte.toUpper());
        m_eVille->setCursorPosition(curseur);
    });
    auto* formDomiciliation = new QFormLayout(gbDomiciliation);
    formDomiciliation->addRow(LibelleChamp(QStringLiteral("&Intitulé du compte:"), m_eIntituleCompte),
                              m_eIntituleCompte);
    formDomiciliation->addRow(LibelleChamp(QStringLiteral("&Adresse:"), m_eAdresse1), m_eAdresse1);
    // Rows with an empty label keep the second and third address lines lined up under the first.
    formDomiciliation->addRow(QString(), m_eAdresse2);
    formDomiciliation->addRow(QString(), m_eAdresse3);
    formDomiciliation->addRow(LibelleChamp(QStringLiteral("&Code postal:"), m_eCodePostal), m_eCodePostal);
    formDomiciliation->addRow(LibelleChamp(QStringLiteral("&Ville:"), m_eVille), m_eVille);

    auto* gbBanque = groupe(QStringLiteral("Coordonnées bancaires"), "gbCoordonneesBancaires", onglet);
    m_eLibelleBanque = champTexte("eLibelleBanque", gbBanque);
    m_eCodeBanque = champTexte("eCodeBanque", gbBanque);
    m_eCodeGuichet = champTexte("eCodeGuichet", gbBanque);
    m_eNumeroCompte = champTexte("eNumeroCompte", gbBanque);
    m_eCleRIB = champTexte("eCleRIB", gbBanque);
    m_eCleRIB->setMaximumWidth(60);
    m_eCodeIBAN = champTexte("eCodeIBAN", gbBanque);
    m_eCodeSWIFT = champTexte("eCodeSWIFT", gbBanque);
    auto* formBanque = new QFormLayout(gbBanque);
    formBanque->addRow(LibelleChamp(QStringLiteral("&Banque/Agence:"), m_eLibelleBanque), m_eLibelleBanque);
    formBanque->addRow(LibelleChamp(QStringLiteral("C&ode banque:"), m_eCodeBanque), m_eCodeBanque);
    formBanque->addRow(LibelleChamp(QStringLiteral("Code &guichet:"), m_eCodeGuichet), m_eCodeGuichet);
    formBanque->addRow(LibelleChamp(QStringLiteral("&Numéro de compte:"), m_eNumeroCompte), m_eNumeroCompte);
    formBanque->addRow(LibelleChamp(QStringLiteral("Clé &RIB/RIP:"), m_eCleRIB), m_eCleRIB);
    formBanque->addRow(LibelleChamp(QStringLiteral("Code &IBAN:"), m_eCodeIBAN), m_eCodeIBAN);
    formBanque->addRow(LibelleChamp(QStringLiteral("&SWIFT:"), m_eCodeSWIFT), m_eCodeSWIFT);

    auto* colonne = new QVBoxLayout(onglet);
    colonne->addWidget(gbDomiciliation);
    colonne->addWidget(gbBanque);
    colonne->addStretch(1);
    return onglet;
}

QWidget* TfProprietesCompte::creeOngletCheques() {
    auto* onglet = new QWidget;
    onglet->setObjectName(QStringLiteral("tsCheques"));
    auto* form = new QFormLayout(onglet);
    // Indexed by the loop counter, so entry i labels spin box i.
    const QString libelles[] = {QStringLiteral("Dernier numéro de chèque &1:"),
                                QStringLiteral("Dernier numéro de chèque &2:"),
                                QStringLiteral("Dernier numéro de chèque &3:")};
    for (int i = 0; i < 3; ++i) {
        auto* s = new QSpinBox(onglet);
        s->setObjectName(QStringLiteral("seDernierNumeroCheque%1").arg(i + 1));
        // The lower bound of zero forbids negative cheque numbers, and the upper bound is the full
        // int range.
        s->setRange(0, std::numeric_limits<int>::max());
        s->setMinimumWidth(120);
        // charge and saisie map slots 0 to 2 onto dernierNumeroCheque1 to 3.
        m_seCheque[i] = s;
        form->addRow(LibelleChamp(libelles[i], s), s);
    }
    return onglet;
}

QWidget* TfProprietesCompte::creeOngletServiceEnLigne() {
    auto* onglet = new QWidget;
    onglet->setObjectName(QStringLiteral("tsServiceEnLigne"));
    m_eAdresseServiceEnLigne = champTexte("eAdresseServiceEnLigne", onglet);
    m_eIdentifiantServiceEnLigne = champTexte("eIdentifiantServiceEnLigne", onglet);
    auto* colonne = new QVBoxLayout(onglet);
    colonne->addWidget(LibelleChamp(QStringLiteral("&Adresse du site internet du service en ligne:"),
                                    m_eAdresseServiceEnLigne));
    colonne->addWidget(m_eAdresseServiceEnLigne);
    colonne->addSpacing(8);
    colonne->addWidget(
        LibelleChamp(QStringLiteral("&Identifiant de connexion au service:"), m_eIdentifiantServiceEnLigne));
    colonne->addWidget(m_eIdentifiantServiceEnLigne);
    colonne->addStretch(1);
    return onglet;
}

// Must run before charge, which looks up the account's values among these entries.
void TfProprietesCompte::remplitListes() {
    m_cbModePaiement->addItems(m_dossier.dmPaiements().LibellesPaiements());
    // No selection and an empty edit text, so a new account starts with no payment mode rather
    // than the first one in the list.
    m_cbModePaiement->setCurrentIndex(-1);
    m_cbModePaiement->setEditText(QString());
    // Each entry carries the currency code as its data; charge looks up by that data and saisie
    // reads it back.
    for (const Devise& d : m_dossier.dmDevises().ListeDevises())
        m_cbDevise->addItem(d.libelleDevise, d.codeDevise);
    // Index -1 means no currency chosen, which saisie turns into an empty code.
    m_cbDevise->setCurrentIndex(-1);
    // The empty first entry stands for no logo; charge falls back to it.
    m_cbLogo->addItem(QString());
    m_cbLogo->addItems(ListeLogos());
}

void TfProprietesCompte::charge(const Compte& c) {
    m_eLibelleCompte->setText(c.libelleCompte);
    m_cbModePaiement->setEditText(c.modePaiementDefaut);
    // A code absent from the list gives findData -1, so no currency is selected.
    m_cbDevise->setCurrentIndex(m_cbDevise->findData(c.codeDevise));
    m_cbCompteSolde->setChecked(c.etatCompte == COMPTE_SOLDE);
    m_eSoldeInitial->setMontant(c.soldeInitial);
    m_eSoldeMinimal->setMontant(c.soldeMinimal);
    m_eSoldeMaximal->setMontant(c.soldeMaximal);
    // A stored logo that is no longer offered is kept as it is.
    if (!c.logoBanque.isEmpty() && m_cbLogo->findText(c.logoBanque) < 0)
        m_cbLogo->addItem(c.logoBanque);
    // findText on an empty name finds the empty first entry (0); a name found at position 3
    // selects 3; max guards against -1 all the same.
    m_cbLogo->setCurrentIndex(std::max(0, m_cbLogo->findText(c.logoBanque)));

    m_eIntituleCompte->setText(c.intituleCompte);
    m_eAdresse1->setText(c.adresseDomiciliation1);
    m_eAdresse2->setText(c.adresseDomiciliation2);
    m_eAdresse3->setText(c.adresseDomiciliation3);
    m_eCodePostal->setText(c.codePostalDomiciliation);
    m_eVille->setText(c.villeDomiciliation);
    m_eLibelleBanque->setText(c.libelleBanque);
    m_eCodeBanque->setText(c.codeBanque);
    m_eCodeGuichet->setText(c.codeGuichet);
    m_eNumeroCompte->setText(c.numeroCompte);
    m_eCleRIB->setText(c.cleRIB);
    m_eCodeIBAN->setText(c.codeIBAN);
    m_eCodeSWIFT->setText(c.codeSWIFT);
    m_seCheque[0]->setValue(c.dernierNumeroCheque1);
    m_seCheque[1]->setValue(c.dernierNumeroCheque2);
    m_seCheque[2]->setValue(c.dernierNumeroCheque3);
    m_eAdresseServiceEnLigne->setText(c.adresseServiceEnLigne);
    m_eIdentifiantServiceEnLigne->setText(c.identifiantServiceEnLigne);
    m_mCommentaire->setPlainText(c.commentaire);
}

// Gives a different help page for creating and for editing.
QString TfProprietesCompte::pageAide() const {
    return m_nouveau ? QStringLiteral("ComptesCreer") : QStringLiteral("ComptesModifier");
}

Compte TfProprietesCompte::saisie() const {
    Compte c;
    // A new account is sent with code 0; valide copies codeCompte back from this object after
    // saving, so the caller can read the stored code.
    c.codeCompte = m_nouveau ? 0 : m_codeCompte;
    c.libelleCompte = m_eLibelleCompte->text();
    // Trimmed so that a typed mode with stray spaces compares equal to a list entry.
    c.modePaiementDefaut = m_cbModePaiement->currentText().trimmed();
    c.codeDevise = m_cbDevise->currentIndex() >= 0 ? m_cbDevise->currentData().toString() : QString();
    c.etatCompte = m_cbCompteSolde->isChecked() ? COMPTE_SOLDE : COMPTE_OUVERT;
    c.soldeInitial = m_eSoldeInitial->valeur();
    c.soldeMinimal = m_eSoldeMinimal->montant();
    c.soldeMaximal = m_eSoldeMaximal->montant();
    c.logoBanque = m_cbLogo->currentText();
    c.intituleCompte = m_eIntituleCompte->text();
    c.adresseDomiciliation1 = m_eAdresse1->text();
    c.adresseDomiciliation2 = m_eAdresse2->text();
    c.adresseDomiciliation3 = m_eAdresse3->text();
    c.codePostalDomiciliation = m_eCodePostal->text();
    c.villeDomiciliation = m_eVille->text();
    c.libelleBanque = m_eLibelleBanque->text();
    c.codeBanque = m_eCodeBanque->text();
    c.codeGuichet = m_eCodeGuichet->text();
    c.numeroCompte = m_eNumeroCompte->text();
    c.cleRIB = m_eCleRIB->text();
    c.codeIBAN = m_eCodeIBAN->text();
    c.codeSWIFT = m_eCodeSWIFT->text();
    c.dernierNumeroCheque1 = m_seCheque[0]->value();
    c.dernierNumeroCheque2 = m_seCheque[1]->value();
    c.dernierNumeroCheque3 = m_seCheque[2]->value();
    // The address is trimmed before it is stored, since AccedeServiceEnLigne opens it as a link.
    c.adresseServiceEnLigne = m_eAdresseServiceEnLigne->text().trimmed();
    c.identifiantServiceEnLigne = m_eIdentifiantServiceEnLigne->text();
    c.commentaire = m_mCommentaire->toPlainText();
    return c;
}

void TfProprietesCompte::afficheLogo() {
    // Asks for a picture matching the selected logo name and the label's fixed size; the empty
    // entry is passed on as an empty name.
    m_iLogo->setPixmap(ChargeLogo(m_cbLogo->currentText(), m_iLogo->size()));
}

void TfProprietesCompte::valide() {
    // Leaving the field being edited puts its text in shape before it is read.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("bOK")))
        ok->setFocus(Qt::OtherFocusReason);
    // Read after the focus change above, so a field finished by losing focus is read in its final
    // form.
    Compte compte = saisie();
    bool ecrit = false;
    // The store call runs inside a named command; ecrit is set only when the lambda reaches the
    // accepted branch, so a refusal leaves the dialog open.
    ExecuteCommande({QStringLiteral("Enregistrer le compte"), [&] {
                         const Verdict<ChampCompte> verdict = m_dossier.dmComptes().EnregistreCompte(compte);
                         if (!verdict.accepte()) {
                             // The faulty field defaults to the account label; the opening balance
                             // and currency refusals point to their own boxes.
                             QWidget* fautif = m_eLibelleCompte;
                             if (verdict.champ == ChampCompte::SoldeInitial)
                                 fautif = m_eSoldeInitial;
                             else if (verdict.champ == ChampCompte::CodeDevise && m_cbDevise->isEnabled())
                                 fautif = m_cbDevise;
                             montreRefus(*verdict.refus, fautif, GraviteRefus::Erreur);
                             // An empty Donnees reports that nothing was changed, while
                             // Donnee::Comptes reports that the accounts changed.
                             return Donnees();
                         }
                         ecrit = true;
                         return Donnees(Donnee::Comptes);
                     }});
    if (!ecrit)
        return;
    // Keeps the code the saved account now carries before closing with an accepted result.
    m_codeCompte = compte.codeCompte;
    accept();
}

// Returns true at once when accounts already exist. Otherwise it asks; No returns false, and Yes
// runs cree and returns true only if an account now exists, so cancelling the creation dialog
// still gives false.
bool ProposeCreationCompte(TdmDossier& dossier, const QString& titre, const QString& texte,
                           const std::function<void()>& cree) {
    if (!dossier.dmComptes().ListeComptes().isEmpty())
        return true;
    if (QuestionOuiNon(
            titre, QStringLiteral("Aucun compte n'a été créé. Souhaitez-vous créer un compte maintenant ?"),
            texte) != QDialogButtonBox::Yes)
        return false;
    cree();
    return !dossier.dmComptes().ListeComptes().isEmpty();
}

// When the account's online access is set up, a non-empty login is copied to the clipboard, so an
// empty one never clears it, and the address is opened in the system's handler. Otherwise the user
// is offered to configure it, and the proprietes callback runs only on Yes.
void AccedeServiceEnLigne(TdmDossier& dossier, int codeCompte, const std::function<void()>& proprietes) {
    if (const std::optional<ServiceEnLigne> service = dossier.dmComptes().AccedeServiceEnLigne(codeCompte)) {
        if (!service->identifiant.isEmpty())
            QGuiApplication::clipboard()->setText(service->identifiant);
        QDesktopServices::openUrl(service->adresse);
        return;
    }
    if (QuestionOuiNon(
            QStringLiteral("Accès au service en ligne"),
            QStringLiteral(
                "Souhaitez-vous configurer l'accès au service en ligne pour ce compte maintenant ?"),
            QStringLiteral("L'accès au service en ligne doit d'abord être configuré pour chaque compte pour "
                           "pouvoir utiliser cette fonctionnalité.")) == QDialogButtonBox::Yes)
        proprietes();
}
