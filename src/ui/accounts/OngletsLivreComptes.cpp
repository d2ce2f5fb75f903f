/*
 * Builds the three-tab panel above the ledger: an operation filter with its totals, a text search,
 * and the balances at a date. The panel runs no query itself. The owner reads the user's entries
 * through LitFiltre and LitRecherche, which check the fields and report an error in a message box,
 * and it sends results back through AfficheTotaux, AfficheCalculSoldes and AfficheSoldesADate. Any
 * user edit of a filter field enables Appliquer, and a successful LitFiltre or Raz disables it
 * again, so the button shows whether the grid lags behind the fields. The category combos are
 * filled from the dossier, and the sub-category list follows the chosen category.
 */
#include "accounts/OngletsLivreComptes.h"

#include "accounts/LibOperations.h"
#include "app/Dates.h"
#include "app/Global.h"
#include "app/Refus.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "base/Palette.h"
#include "dossier/Dossier.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The totals and balances keep their width as their figures change.
constexpr int kLargeurValeur = 110;
// Room for dd/MM/yyyy and the calendar button.
constexpr int kLargeurFiltre = 110;

// Creates an editor of any line-edit type, QLineEdit by default. A width of 0 or less leaves the
// width to the layout.
template <typename Champ = QLineEdit> Champ* champ(const char* nom, int largeur = 0) {
    auto* e = new Champ;
    e->setObjectName(QLatin1String(nom));
    if (largeur > 0)
        e->setFixedWidth(largeur);
    return e;
}

// The trailing underscore avoids the keyword case.
QCheckBox* case_(const char* nom, const QString& texte, bool cochee = false) {
    auto* c = new QCheckBox(texte);
    c->setObjectName(QLatin1String(nom));
    c->setChecked(cochee);
    return c;
}

// An empty style sheet restores the default colour, so a label that turned red goes back to normal
// once its alert clears.
void colore(QLabel* l, bool alerte) {
    l->setStyleSheet(alerte ? Palette::StyleTexte(Palette::Rouge()) : QString());
}

} // namespace

// The order of the addTab calls fixes the tab indexes, and totauxDemandes compares the current one
// with OngletFiltres, so this order and that constant must agree. A change of tab is forwarded to
// totauxDemandesChange because the answer of totauxDemandes depends on which tab is shown.
TOngletsLivreComptes::TOngletsLivreComptes(TdmDossier& dossier, QWidget* parent)
    : QTabWidget(parent), m_dossier(dossier) {
    setObjectName(QStringLiteral("pcOnglets"));
    addTab(creeFiltres(), QStringLiteral("Sélectionner des opérations"));
    addTab(creeRecherche(), QStringLiteral("Rechercher une opération"));
    addTab(creeSoldesADate(), QStringLiteral("Soldes à date"));
    connect(this, &QTabWidget::currentChanged, this, &TOngletsLivreComptes::totauxDemandesChange);
}

QWidget* TOngletsLivreComptes::creeFiltres() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSelection"));
    auto* grille = new QGridLayout(page);
    grille->setContentsMargins(6, 6, 6, 6);
    grille->setHorizontalSpacing(6);
    grille->setVerticalSpacing(4);

    m_cbDebits = case_("cbDebits", QStringLiteral("Débits"));
    m_cbCredits = case_("cbCredits", QStringLiteral("Crédits"));
    m_eDateDebut = champ<TChampDate>("eDateDebut", kLargeurFiltre);
    m_eDateFin = champ<TChampDate>("eDateFin", kLargeurFiltre);
    m_eMontantMinimum = champ<TEditeurMontant>("eMontantMinimum", kLargeurFiltre);
    m_eMontantMaximum = champ<TEditeurMontant>("eMontantMaximum", kLargeurFiltre);
    m_cbPointees = case_("cbPointees", QStringLiteral("Pointées"));
    m_cbNonPointees = case_("cbNonPointees", QStringLiteral("Non pointées"));
    m_cbAnnulees = case_("cbAnnulees", QStringLiteral("Annulées"));
    m_cbDifferees = case_("cbDifferees", QStringLiteral("Différées"));
    m_eTiers = champ("eTiers");
    m_ePaiement = champ("ePaiement");
    m_eCommentaire = champ("eCommentaire");
    m_cbCategorie = new QComboBox;
    m_cbCategorie->setObjectName(QStringLiteral("cbCategorie"));
    m_cbSousCategorie = new QComboBox;
    m_cbSousCategorie->setObjectName(QStringLiteral("cbSousCategorie"));
    for (QComboBox* c : {m_cbCategorie, m_cbSousCategorie}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(16);
    }
    m_bAppliquer = new QPushButton(QStringLiteral("Appliquer"));
    m_bAppliquer->setObjectName(QStringLiteral("bAppliquer"));
    // Disabled at first: nothing has been edited yet, so there is nothing to apply.
    m_bAppliquer->setEnabled(false);
    m_bRAZ = new QPushButton(QStringLiteral("RAZ"));
    m_bRAZ->setObjectName(QStringLiteral("bRAZ"));

    auto* sens = new QHBoxLayout;
    sens->addWidget(m_cbDebits);
    sens->addWidget(m_cbCredits);
    sens->addStretch(1);
    // Columns 0 to 3 hold direction, dates, amounts and states; 5 and 6 hold the text and category
    // fields; 7 the buttons; 8 the totals box. The stretch set on columns 6 and 9 gives the text
    // fields and the empty right edge any spare width.
    grille->addLayout(sens, 0, 0, 1, 4);
    grille->addWidget(Libelle(QStringLiteral("Date comprise entre:")), 1, 0);
    grille->addWidget(m_eDateDebut, 1, 1);
    grille->addWidget(Libelle(QStringLiteral("et")), 1, 2);
    grille->addWidget(m_eDateFin, 1, 3);
    grille->addWidget(Libelle(QStringLiteral("Montant compris entre:")), 2, 0);
    grille->addWidget(m_eMontantMinimum, 2, 1);
    grille->addWidget(Libelle(QStringLiteral("et")), 2, 2);
    grille->addWidget(m_eMontantMaximum, 2, 3);
    auto* etats = new QGridLayout;
    etats->addWidget(m_cbPointees, 0, 0);
    etats->addWidget(m_cbNonPointees, 0, 1);
    etats->addWidget(m_cbAnnulees, 1, 0);
    etats->addWidget(m_cbDifferees, 1, 1);
    grille->addLayout(etats, 3, 0, 2, 4);

    grille->addWidget(Libelle(QStringLiteral("Tiers contenant:")), 0, 5);
    grille->addWidget(m_eTiers, 0, 6);
    grille->addWidget(Libelle(QStringLiteral("Paiement contenant:")), 1, 5);
    grille->addWidget(m_ePaiement, 1, 6);
    grille->addWidget(Libelle(QStringLiteral("Commentaire:")), 2, 5);
    grille->addWidget(m_eCommentaire, 2, 6);
    grille->addWidget(Libelle(QStringLiteral("Catégorie:")), 3, 5);
    grille->addWidget(m_cbCategorie, 3, 6);
    grille->addWidget(Libelle(QStringLiteral("Sous catégorie:")), 4, 5);
    grille->addWidget(m_cbSousCategorie, 4, 6);

    auto* boutons = new QVBoxLayout;
    boutons->addWidget(m_bAppliquer);
    boutons->addWidget(m_bRAZ);
    boutons->addStretch(1);
    grille->addLayout(boutons, 0, 7, 3, 1);

    auto* totaux = new QGroupBox;
    totaux->setObjectName(QStringLiteral("gbTotaux"));
    auto* dispositionTotaux = new QGridLayout(totaux);
    m_cbTotaux = case_("cbCalculerTotaux", QStringLiteral("Calculer les totaux de la sélection"));
    m_lTotalDebit = LibelleValeur("lTotalDebit");
    m_lTotalCredit = LibelleValeur("lTotalCredit");
    m_lSolde = LibelleValeur("lTotalSolde");
    for (QLabel* l : {m_lTotalDebit, m_lTotalCredit, m_lSolde})
        l->setMinimumWidth(kLargeurValeur);
    dispositionTotaux->addWidget(m_cbTotaux, 0, 0, 1, 2);
    // The captions are kept so that AfficheTotaux can hide them with their values. Their order
    // (debit, credit, balance) must match valeurs, because the loop below pairs them by index on
    // the same row.
    m_libellesTotaux = {Libelle(QStringLiteral("Total débit:"), {.nom = "lLibelleTotalDebit"}),
                        Libelle(QStringLiteral("Total crédit:"), {.nom = "lLibelleTotalCredit"}),
                        Libelle(QStringLiteral("Solde:"), {.nom = "lLibelleTotalSolde"})};
    const QList<QLabel*> valeurs{m_lTotalDebit, m_lTotalCredit, m_lSolde};
    for (int i = 0; i < valeurs.size(); ++i) {
        dispositionTotaux->addWidget(m_libellesTotaux.at(i), i + 1, 0);
        dispositionTotaux->addWidget(valeurs.at(i), i + 1, 1);
    }
    grille->addWidget(totaux, 0, 8, 5, 1);
    grille->setColumnStretch(6, 1);
    grille->setColumnStretch(9, 1);

    // Ticking one direction unticks the other.
    connect(m_cbDebits, &QCheckBox::toggled, this, [this](bool coche) {
        if (coche)
            m_cbCredits->setChecked(false);
    });
    connect(m_cbCredits, &QCheckBox::toggled, this, [this](bool coche) {
        if (coche)
            m_cbDebits->setChecked(false);
    });
    for (QCheckBox* c : {m_cbDebits, m_cbCredits, m_cbPointees, m_cbNonPointees, m_cbAnnulees, m_cbDifferees})
        connect(c, &QCheckBox::toggled, this, &TOngletsLivreComptes::filtreModifie);
    // textEdited fires only for user edits, not for setText, so the trimming done in LitFiltre and
    // the clearing done in Raz do not re-enable Appliquer. Return in any of these fields acts as a
    // click on Appliquer.
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{m_eDateDebut, m_eDateFin, m_eMontantMinimum, m_eMontantMaximum,
                                           m_eTiers, m_ePaiement, m_eCommentaire}) {
        connect(e, &QLineEdit::textEdited, this, &TOngletsLivreComptes::filtreModifie);
        connect(e, &QLineEdit::returnPressed, m_bAppliquer, &QPushButton::click);
    }
    // The sub-categories are reloaded before the change is marked, so the list matches the new
    // category before the owner can react.
    connect(m_cbCategorie, &QComboBox::currentTextChanged, this, [this] {
        chargeSousCategories();
        filtreModifie();
    });
    connect(m_cbSousCategorie, &QComboBox::currentTextChanged, this, &TOngletsLivreComptes::filtreModifie);
    connect(m_bAppliquer, &QPushButton::clicked, this, &TOngletsLivreComptes::appliquer);
    connect(m_bRAZ, &QPushButton::clicked, this, &TOngletsLivreComptes::raz);
    connect(m_cbTotaux, &QCheckBox::toggled, this, &TOngletsLivreComptes::totauxDemandesChange);
    // The totals start hidden until the owner supplies some.
    AfficheTotaux(std::nullopt, QString());
    return page;
}

QWidget* TOngletsLivreComptes::creeRecherche() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsRecherche"));
    auto* grille = new QGridLayout(page);
    grille->setContentsMargins(6, 6, 6, 6);
    m_eRecherche = champ("eRecherche");
    m_bRechercher = new QPushButton(QStringLiteral("Rechercher"));
    m_bRechercher->setObjectName(QStringLiteral("bRechercher"));
    m_bRechercher->setEnabled(false);
    m_rbEnAvant = new QRadioButton(QStringLiteral("En avant"));
    m_rbEnAvant->setObjectName(QStringLiteral("rbEnAvant"));
    m_rbEnArriere = new QRadioButton(QStringLiteral("En arrière"));
    m_rbEnArriere->setObjectName(QStringLiteral("rbEnArriere"));
    // Searching backwards is the default direction.
    m_rbEnArriere->setChecked(true);
    m_cbCasse = case_("cbDifferencierCasse", QStringLiteral("&Différencier les majuscules des minuscules"));
    m_cbDate = case_("cbRechercheDate", QStringLiteral("D&ate"));
    // Payment mode, payee, comments and cheque number are searched by default; date and amounts
    // are not.
    m_cbModePaiement = case_("cbRechercheModePaiement", QStringLiteral("&Mode de paiement"), true);
    m_cbTiers = case_("cbRechercheTiers", QStringLiteral("&Tiers"), true);
    m_cbCommentaires = case_("cbRechercheCommentaires", QStringLiteral("&Nature/commentaires"), true);
    m_cbNumeroCheque = case_("cbRechercheNumeroCheque", QStringLiteral("&Numéro de chèque"), true);
    m_cbMontantDebit = case_("cbRechercheMontantDebit", QStringLiteral("Montant au &débit"));
    m_cbMontantCredit = case_("cbRechercheMontantCredit", QStringLiteral("Montant au &crédit"));

    grille->addWidget(m_eRecherche, 0, 0, 1, 3);
    grille->addWidget(m_bRechercher, 0, 3);
    grille->addWidget(m_rbEnArriere, 1, 0);
    grille->addWidget(m_rbEnAvant, 1, 1);
    grille->addWidget(m_cbCasse, 1, 2, 1, 2);
    auto* champs = new QGroupBox;
    champs->setObjectName(QStringLiteral("gbChampsRecherche"));
    auto* dispositionChamps = new QGridLayout(champs);
    dispositionChamps->addWidget(m_cbDate, 0, 0);
    dispositionChamps->addWidget(m_cbModePaiement, 0, 1);
    dispositionChamps->addWidget(m_cbTiers, 0, 2);
    dispositionChamps->addWidget(m_cbCommentaires, 1, 0);
    dispositionChamps->addWidget(m_cbNumeroCheque, 1, 1);
    dispositionChamps->addWidget(m_cbMontantDebit, 2, 0);
    dispositionChamps->addWidget(m_cbMontantCredit, 2, 1);
    grille->addWidget(champs, 2, 0, 1, 4);
    grille->setColumnStretch(4, 1);
    grille->setRowStretch(3, 1);

    // The search button is enabled only while there is text, and Return checks the same button, so
    // an empty search is never emitted.
    connect(m_eRecherche, &QLineEdit::textChanged, this,
            [this](const QString& texte) { m_bRechercher->setEnabled(!texte.isEmpty()); });
    connect(m_eRecherche, &QLineEdit::returnPressed, this, [this] {
        if (m_bRechercher->isEnabled())
            Q_EMIT rechercher();
    });
    connect(m_bRechercher, &QPushButton::clicked, this, &TOngletsLivreComptes::rechercher);
    return page;
}

QWidget* TOngletsLivreComptes::creeSoldesADate() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSoldesADate"));
    auto* grille = new QGridLayout(page);
    grille->setContentsMargins(6, 6, 6, 6);
    m_lSoldesAu = Libelle(QString(), {.nom = "lSoldesAu"});
    QFont gras = m_lSoldesAu->font();
    gras.setBold(true);
    m_lSoldesAu->setFont(gras);
    m_lSoldeEnCours = LibelleValeur("lSoldeADateEnCours");
    m_lSoldePointe = LibelleValeur("lSoldeADatePointe");
    m_lSoldeAVenir = LibelleValeur("lSoldeADateAVenir");
    for (QLabel* l : {m_lSoldeEnCours, m_lSoldePointe, m_lSoldeAVenir})
        l->setMinimumWidth(kLargeurValeur);
    m_lNombreOperations = Libelle(QString(), {.nom = "lNombreOperationsADate"});
    grille->addWidget(m_lSoldesAu, 0, 0, 1, 2);
    grille->addWidget(Libelle(QStringLiteral("Solde en cours:")), 1, 0);
    grille->addWidget(m_lSoldeEnCours, 1, 1);
    grille->addWidget(Libelle(QStringLiteral("Solde pointé:")), 2, 0);
    grille->addWidget(m_lSoldePointe, 2, 1);
    grille->addWidget(Libelle(QStringLiteral("Solde à venir:")), 3, 0);
    grille->addWidget(m_lSoldeAVenir, 3, 1);
    grille->addWidget(m_lNombreOperations, 4, 0, 1, 2);
    grille->setColumnStretch(2, 1);
    grille->setRowStretch(5, 1);
    // The page starts with no date and blank values.
    AfficheSoldesADate(QDate(), std::nullopt, QString());
    return page;
}

void TOngletsLivreComptes::filtreModifie() {
    m_bAppliquer->setEnabled(true);
}

// Rebuilds the category list while keeping the typed text. Signals are blocked so the clearing and
// refilling do not fire currentTextChanged, which would reload the sub-categories too early and
// mark the filter as changed. The sub-categories are then reloaded once, explicitly. The first
// blank item stands for no category.
void TOngletsLivreComptes::ChargeCategories() {
    const QString choisie = m_cbCategorie->currentText();
    const QSignalBlocker bloque(m_cbCategorie);
    m_cbCategorie->clear();
    m_cbCategorie->addItem(QString());
    for (const LibelleCode& c : m_dossier.dmCategories().CategoriesPrincipales())
        m_cbCategorie->addItem(c.libelle, c.code);
    m_cbCategorie->setCurrentText(choisie);
    chargeSousCategories();
}

// Sub-categories are listed only when the typed category resolves to a code above 0; otherwise the
// list holds just the blank item. The previous text is put back even if it is no longer listed,
// which the editable combo allows.
void TOngletsLivreComptes::chargeSousCategories() {
    const QString choisie = m_cbSousCategorie->currentText();
    const QSignalBlocker bloque(m_cbSousCategorie);
    m_cbSousCategorie->clear();
    m_cbSousCategorie->addItem(QString());
    const int parent =
        m_dossier.dmCategories().CodeCategorieParLibelle(m_cbCategorie->currentText().trimmed());
    if (parent > 0)
        for (const NoeudCategorie& n : m_dossier.dmCategories().ArbreCategories())
            if (n.categorie.code == parent)
                for (const Categorie& s : n.sousCategories)
                    m_cbSousCategorie->addItem(s.libelle, s.code);
    m_cbSousCategorie->setCurrentText(choisie);
}

// Returns 0 when both boxes are empty (no category filter), the category's code when only the
// category is given, the sub-category's code when both are given, and nothing after reporting an
// error. The trimmed texts are written back to the boxes first, so what the user sees matches what
// was checked.
std::optional<int> TOngletsLivreComptes::litCategorie() {
    const QString categorie = m_cbCategorie->currentText().trimmed();
    const QString sousCategorie = m_cbSousCategorie->currentText().trimmed();
    m_cbCategorie->setCurrentText(categorie);
    m_cbSousCategorie->setCurrentText(sousCategorie);
    if (categorie.isEmpty() && sousCategorie.isEmpty())
        return 0;
    const QString titre = QStringLiteral("Filtrer sur une catégorie");
    TdmCategories& categories = m_dossier.dmCategories();
    // An empty category becomes -1 without any lookup; an unknown one also gives a negative code
    // and is refused just below.
    const int code = categorie.isEmpty() ? -1 : categories.CodeCategorieParLibelle(categorie);
    if (code < 0 && !categorie.isEmpty()) {
        const ContenuMessage m = RefusCategorieInconnue(titre, categorie);
        MessageErreur(titre, m.instruction, m.texte);
        m_cbCategorie->setFocus();
        return std::nullopt;
    }
    if (sousCategorie.isEmpty())
        return code;
    // The sub-category is looked up inside its category only. With no category typed, code is -1
    // and the lookup is skipped, so a sub-category entered alone, e.g. category "" with
    // sub-category "Essence", is refused.
    const int sous = code < 0 ? -1 : categories.CodeSousCategorieParLibelle(code, sousCategorie);
    if (sous < 0) {
        const ContenuMessage m = RefusSousCategorieInconnue(titre, sousCategorie, categorie);
        MessageErreur(titre, m.instruction, m.texte);
        m_cbSousCategorie->setFocus();
        return std::nullopt;
    }
    return sous;
}

// Every text field is trimmed and written back before anything is read. The first invalid field
// stops the reading with a message and gets the focus, and the caller gets nothing. Appliquer is
// disabled only when the whole filter is valid.
std::optional<FiltreLivre> TOngletsLivreComptes::LitFiltre(int codeCompte) {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{m_eTiers, m_ePaiement, m_eCommentaire, m_eDateDebut,
                                                          m_eDateFin, m_eMontantMinimum, m_eMontantMaximum})
        e->setText(e->text().trimmed());
    const std::optional<int> categorie = litCategorie();
    if (!categorie)
        return std::nullopt;
    FiltreLivre f;
    f.codeCompte = codeCompte;
    f.debits = m_cbDebits->isChecked();
    f.credits = m_cbCredits->isChecked();
    for (QLineEdit* e : {m_eDateDebut, m_eDateFin}) {
        // An empty date field sets no bound on that side.
        if (e->text().isEmpty())
            continue;
        const QDate date = TChampDate::LitDate(e->text());
        if (!date.isValid()) {
            MessageErreur(QStringLiteral("Filtrer sur une date"),
                          QStringLiteral("La date '%1' n'est pas valide").arg(e->text()),
                          QStringLiteral("Saisissez une date au format jj/mm/aaaa, par exemple 01/02/2024."));
            e->setFocus();
            return std::nullopt;
        }
        (e == m_eDateDebut ? f.dateDebut : f.dateFin) = date;
    }
    for (TEditeurMontant* e : {m_eMontantMinimum, m_eMontantMaximum}) {
        bool valide = false;
        // Validity is reported apart from the value: a field judged valid but with no amount
        // leaves its bound unset, while an unreadable text stops the reading.
        const std::optional<double> montant = TEditeurMontant::LitMontant(e->text(), &valide);
        if (!valide) {
            MessageErreur(QStringLiteral("Filtrer sur un montant"),
                          QStringLiteral("Le montant '%1' n'est pas valide").arg(e->text()),
                          QStringLiteral("Saisissez un montant, par exemple 1 234,56."));
            e->setFocus();
            return std::nullopt;
        }
        if (montant)
            (e == m_eMontantMinimum ? f.montantMinimum : f.montantMaximum) = *montant;
    }
    // The order of the state boxes: "Pointées", "Non pointées", "Annulées", "Différées".
    if (m_cbPointees->isChecked())
        f.etats << ETAT_POINTEE;
    if (m_cbNonPointees->isChecked())
        f.etats << ETAT_NON_POINTEE;
    if (m_cbAnnulees->isChecked())
        f.etats << ETAT_ANNULEE;
    if (m_cbDifferees->isChecked())
        f.etats << ETAT_DIFFEREE;
    // The three text criteria are passed as typed, already trimmed above.
    f.tiers = m_eTiers->text();
    f.paiement = m_ePaiement->text();
    f.commentaire = m_eCommentaire->text();
    f.codeCategorie = *categorie;
    m_bAppliquer->setEnabled(false);
    return f;
}

// Clears every filter field without re-enabling Appliquer. Each checkbox is blocked while it is
// unticked, and the category combos stay blocked for the whole function. clear() on the line edits
// emits no textEdited. Nothing is applied here; the grid keeps its rows until the owner reloads
// it.
void TOngletsLivreComptes::Raz() {
    const QSignalBlocker b1(m_cbCategorie);
    const QSignalBlocker b2(m_cbSousCategorie);
    for (QCheckBox* c :
         {m_cbDebits, m_cbCredits, m_cbPointees, m_cbNonPointees, m_cbAnnulees, m_cbDifferees}) {
        const QSignalBlocker b(c);
        c->setChecked(false);
    }
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{m_eDateDebut, m_eDateFin, m_eTiers, m_ePaiement, m_eCommentaire})
        e->clear();
    m_eMontantMinimum->setMontant(std::nullopt);
    m_eMontantMaximum->setMontant(std::nullopt);
    m_cbCategorie->setCurrentText(QString());
    // With the category blank, the reload leaves only the blank sub-category item.
    chargeSousCategories();
    m_cbSousCategorie->setCurrentText(QString());
    m_bAppliquer->setEnabled(false);
}

// True when either clearing-state box is ticked, whatever the other state boxes say.
bool TOngletsLivreComptes::filtreEtatPointage() const {
    return m_cbPointees->isChecked() || m_cbNonPointees->isChecked();
}

// A search on amounts needs a number: if either amount box is ticked, text that TexteEnReel cannot
// read (NaN is its fallback value) is refused with a message and nothing is returned. Without
// those boxes, any non-empty text is accepted.
std::optional<RechercheLivre> TOngletsLivreComptes::LitRecherche() {
    if ((m_cbMontantDebit->isChecked() || m_cbMontantCredit->isChecked()) &&
        qIsNaN(TexteEnReel(m_eRecherche->text(), qQNaN()))) {
        RefuseTexte(m_eRecherche, QStringLiteral("Rechercher une opération"),
                    QStringLiteral("Le texte '%1' n'est pas un montant").arg(m_eRecherche->text()),
                    QStringLiteral("Les cases \"Montant au débit\" et \"Montant au crédit\" recherchent un "
                                   "montant : saisissez par exemple 1 234,56, ou décochez-les."));
        return std::nullopt;
    }
    RechercheLivre r;
    r.texte = m_eRecherche->text();
    r.respecterCasse = m_cbCasse->isChecked();
    r.date = m_cbDate->isChecked();
    r.modePaiement = m_cbModePaiement->isChecked();
    r.tiers = m_cbTiers->isChecked();
    r.commentaires = m_cbCommentaires->isChecked();
    r.numeroCheque = m_cbNumeroCheque->isChecked();
    r.montantDebit = m_cbMontantDebit->isChecked();
    r.montantCredit = m_cbMontantCredit->isChecked();
    return r;
}

bool TOngletsLivreComptes::rechercheEnAvant() const {
    return m_rbEnAvant->isChecked();
}

// Totals are wanted only while their box is ticked and the filter tab is shown; both conditions
// emit totauxDemandesChange when they change.
bool TOngletsLivreComptes::totauxDemandes() const {
    return m_cbTotaux->isChecked() && currentIndex() == OngletFiltres;
}

// With no totals, the captions and values are hidden; otherwise they are shown and formatted with
// the given mask.
void TOngletsLivreComptes::AfficheTotaux(const std::optional<TotauxLivre>& totaux, const QString& masque) {
    for (QLabel* l : m_libellesTotaux + QList<QLabel*>{m_lTotalDebit, m_lTotalCredit, m_lSolde})
        l->setVisible(totaux.has_value());
    if (!totaux)
        return;
    m_lTotalDebit->setText(FormateMontant(totaux->debit, masque));
    m_lTotalCredit->setText(FormateMontant(totaux->credit, masque));
    // The balance comes from TotauxLivre::solde, computed from the two totals.
    m_lSolde->setText(FormateMontant(totaux->solde(), masque));
}

// Shown while a computation runs: the date is set, the three values are blanked, and the count
// label carries the waiting message.
void TOngletsLivreComptes::AfficheCalculSoldes(const QDate& date) {
    m_lSoldesAu->setText(QStringLiteral("Soldes au : ") + date.toString(FORMAT_DATE));
    for (QLabel* l : {m_lSoldeEnCours, m_lSoldePointe, m_lSoldeAVenir})
        l->clear();
    m_lNombreOperations->setText(QStringLiteral("Calcul en cours..."));
}

void TOngletsLivreComptes::AfficheSoldesADate(const QDate& date, const std::optional<SoldesADate>& soldes,
                                              const QString& masque) {
    // An invalid date leaves only the caption.
    m_lSoldesAu->setText(QStringLiteral("Soldes au : ") +
                         (date.isValid() ? date.toString(FORMAT_DATE) : QString()));
    // With no balances, every value is cleared, the waiting message included.
    if (!soldes) {
        for (QLabel* l : {m_lSoldeEnCours, m_lSoldePointe, m_lSoldeAVenir, m_lNombreOperations})
            l->clear();
        return;
    }
    m_lSoldeEnCours->setText(FormateMontant(soldes->soldes.soldeEnCours, masque));
    m_lSoldePointe->setText(FormateMontant(soldes->soldes.soldePointe, masque));
    m_lSoldeAVenir->setText(FormateMontant(soldes->soldes.soldeAVenir, masque));
    // The alert flags come with the balances, and each one only picks the colour of its own label.
    colore(m_lSoldeEnCours, soldes->alerteEnCours);
    colore(m_lSoldePointe, soldes->alertePointe);
    colore(m_lSoldeAVenir, soldes->alerteAVenir);
    const int n = soldes->soldes.nombreOperations;
    // The count wording: 0 or less gives "Aucune opération bancaire", 1 the singular, and any
    // other count the plural, e.g. 3 gives "3 opérations bancaires".
    m_lNombreOperations->setText(n <= 0   ? QStringLiteral("Aucune opération bancaire")
                                 : n == 1 ? QStringLiteral("1 opération bancaire")
                                          : QStringLiteral("%1 opérations bancaires").arg(n));
}
