/*
 * Shows one account's ledger: a grid of its operations loaded through TModeleLivreComptes under
 * the filter m_filtre, tabs for filters, search, totals and balances at a date, and a side pane
 * with the account chooser, its balances, the statement reconciliation and a list of every
 * account. The account shown lives in m_codeCompte and m_compte; changeCompte, appliqueFiltre,
 * razFiltres and Rafraichit all funnel into chargeOperations, which reloads the model, picks a
 * row, then updates totals and command states. Commands that write go through apresEcriture to
 * notify other pages and reselect a row. Commands are built first and found by name in m_actions,
 * since the grid, menu and pane all look them up there.
 */
#include "accounts/CadreLivreComptes.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "accounts/ModeleLivreComptes.h"
#include "accounts/OngletsLivreComptes.h"
#include "accounts/ProprietesCompte.h"
#include "accounts/SaisieOperation.h"
#include "accounts/SaisieVirement.h"
#include "app/Global.h"
#include "base/Commande.h"
#include "base/DelegueCellules.h"
#include "base/Formulaire.h"
#include "base/Logos.h"
#include "base/MsgDlg.h"
#include "base/Palette.h"
#include "base/Sablier.h"
#include "base/TaskDialog.h"
#include "base/VoletCommandes.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "store/LibParametres.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// Key under which gardeDisposition keeps the ledger grid's column layout.
const QString kGrille = QStringLiteral("LIVRECOMPTES");
// The wait before the balances at the selected operation are computed: keyboard scrolling
// through the grid computes them once, where it stops.
constexpr int kDelaiSoldesADate = 60;

const QString kTexteAucunCompte = QStringLiteral(
    "Pour pouvoir saisir des opérations bancaires ou des échéances, vous devez créer au moins un compte.");

// Any count of zero or below reads "Aucune opération"; 1 is singular and larger counts use the
// plural form.
QString texteNombreOperations(int n) {
    if (n <= 0)
        return QStringLiteral("Aucune opération");
    if (n == 1)
        return QStringLiteral("1 opération");
    return QStringLiteral("%1 opérations").arg(n);
}

} // namespace

// Order matters: commands must exist before creeContenu and creeVolet look them up by name, and
// the chooser must be filled before the first account is picked. The first listed account is
// shown, or account 0, meaning none, when the dossier has no account.
TfrmLivreComptes::TfrmLivreComptes(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre)
    : TCadrePage(dossier, parent, registre), m_requetes(dossier.requetesLivre()) {
    setObjectName(QStringLiteral("frmLivreComptes"));
    m_modele = new TModeleLivreComptes(dossier, this);
    creeCommandes();
    creeVolet(creeContenu());
    m_minuterieSoldes = new QTimer(this);
    m_minuterieSoldes->setSingleShot(true);
    m_minuterieSoldes->setInterval(kDelaiSoldesADate);
    // A single-shot timer restarted on each move, so the balances at date are computed only after
    // the selection settles.
    connect(m_minuterieSoldes, &QTimer::timeout, this, &TfrmLivreComptes::calculeSoldesADate);

    gardeDisposition(kGrille, m_grille->horizontalHeader(), TModeleLivreComptes::Champs());
    m_onglets->ChargeCategories();
    m_onglets->setCurrentIndex(TOngletsLivreComptes::OngletFiltres);
    afficheContrevaleur();
    chargeComptes();
    afficheApercu();
    if (m_lcbComptes->count() > 0)
        changeCompte(m_lcbComptes->itemData(0).toInt());
    else
        changeCompte(0);
}

TfrmLivreComptes::~TfrmLivreComptes() = default;

// Wraps creeCommande for a member function with zero or one shortcut; an empty sequence gives no
// shortcut. The action is stored in m_actions, where the menu, pane and ActualiseCommandes find it
// by name.
QAction* TfrmLivreComptes::commande(const char* nom, const QString& libelle, const QKeySequence& touche,
                                    void (TfrmLivreComptes::*effet)()) {
    QAction* action =
        creeCommande(nom, libelle, touche.isEmpty() ? QList<QKeySequence>() : QList{touche}, [this, effet] {
            (this->*effet)();
            return Donnees();
        });
    m_actions.insert(action->objectName(), action);
    return action;
}

// Focus returns to the grid, so the Enter shortcut on the grid, which is a WidgetShortcut, works
// right after any command.
void TfrmLivreComptes::apresCommande() {
    DonneFocusGrille();
}

void TfrmLivreComptes::creeCommandes() {
    using F = TfrmLivreComptes;
    // Created without a shortcut, then given the two Ctrl+Enter variants, since commande takes
    // only one sequence.
    QAction* proprietes = commande("aProprietesCompte", QStringLiteral("Propriétés du compte..."),
                                   QKeySequence(), &F::commandeProprietesCompte);
    // The keypad's Enter is Key_Enter: Ctrl with either Enter key opens the properties.
    proprietes->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    commande("aNouvelleOperation", QStringLiteral("Nouvelle opération..."), QKeySequence(Qt::Key_Insert),
             &F::commandeNouvelleOperation);
    commande("aNouveauVirement", QStringLiteral("Nouveau virement..."),
             QKeySequence(Qt::CTRL | Qt::Key_Insert), &F::commandeNouveauVirement);
    commande("aCopierOperation", QStringLiteral("Copier l'opération..."), QKeySequence(Qt::Key_F8),
             &F::commandeCopierOperation);
    QAction* modifier = commande("aModifierOperation", QStringLiteral("Modifier l'opération..."),
                                 QKeySequence(), &F::commandeModifierOperation);
    modifier->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Enter modifies from the grid only: in the filter fields it applies the filter.
    modifier->setShortcutContext(Qt::WidgetShortcut);
    commande("aPlanifierOperation", QStringLiteral("Planifier dans l'échéancier..."),
             QKeySequence(Qt::Key_F9), &F::commandePlanifierOperation);
    commande("aSupprimerOperation", QStringLiteral("Supprimer l'opération"),
             QKeySequence(Qt::CTRL | Qt::Key_Delete), &F::commandeSupprimerOperation);
    commande("aPointerOperation", QStringLiteral("Pointer l'opération"), QKeySequence(Qt::Key_F6),
             &F::commandePointerOperation);
    commande("aAnnulerOperation", QStringLiteral("Annuler l'opération"), QKeySequence(),
             &F::commandeAnnulerOperation);
    commande("aServiceEnLigne", QStringLiteral("Accéder au service en ligne"),
             QKeySequence(Qt::CTRL | Qt::Key_E), &F::commandeServiceEnLigne);
    commande("aImporterFichier", QStringLiteral("Importer un fichier..."), QKeySequence(Qt::CTRL | Qt::Key_F),
             &F::commandeImporterFichier);
    // Inserted by hand under its name because its lambda captures m_codeCompte rather than calling
    // a member.
    m_actions.insert(QStringLiteral("aImprimerReleve"),
                     creeCommande("aImprimerReleve", QStringLiteral("Imprimer un relevé..."),
                                  {QKeySequence(Qt::CTRL | Qt::Key_I)}, [this] {
                                      lanceCommande(IdCommande::EtatReleveComptes, m_codeCompte);
                                      return Donnees();
                                  }));
    // These two have no label and appear in no menu: F2 reaches the transfer counterpart, and
    // aNouveauCompte serves as the creation step of proposeCreationCompte.
    commande("aContrepartieVirement", QString(), QKeySequence(Qt::Key_F2), &F::commandeContrepartieVirement);
    commande("aNouveauCompte", QString(), QKeySequence(), &F::commandeNouveauCompte);

    m_menuContextuel = new QMenu(this);
    m_menuContextuel->setObjectName(QStringLiteral("pmLivreComptes"));
    // Adds a command by name; every name used must already be in m_actions or a null action is
    // added.
    const auto ajoute = [this](const char* nom) {
        m_menuContextuel->addAction(m_actions.value(QLatin1String(nom)));
    };
    ajoute("aNouvelleOperation");
    ajoute("aNouveauVirement");
    m_menuContextuel->addSeparator();
    for (const char* nom :
         {"aModifierOperation", "aCopierOperation", "aPlanifierOperation", "aSupprimerOperation"})
        ajoute(nom);
    m_menuContextuel->addSeparator();
    ajoute("aAnnulerOperation");
    ajoute("aPointerOperation");
    m_menuContextuel->addSeparator();
    ajoute("aImprimerReleve");
    m_menuContextuel->addSeparator();
    ajoute("aProprietesCompte");
}

// Builds the operation grid and the tabs and wires them to the page; returns the splitter holding
// both.
QWidget* TfrmLivreComptes::creeContenu() {
    m_grille = new QTableView;
    m_grille->setObjectName(QStringLiteral("cxLivreComptes"));
    m_grille->setModel(m_modele);
    m_grille->setItemDelegate(new TDelegueCellules(m_grille));
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grille->setSortingEnabled(false);
    m_grille->setWordWrap(false);
    m_grille->setAlternatingRowColors(true);
    QPalette palette = m_grille->palette();
    palette.setColor(QPalette::AlternateBase, QColor(236, 236, 236));
    m_grille->setPalette(palette);
    m_grille->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* lignes = m_grille->verticalHeader();
    lignes->setVisible(false);
    lignes->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one text line plus 6 pixels, so every row is the same size whatever its
    // content.
    lignes->setDefaultSectionSize(m_grille->fontMetrics().height() + 6);
    QHeaderView* colonnes = m_grille->horizontalHeader();
    colonnes->setSectionsMovable(true);
    colonnes->setHighlightSections(false);
    colonnes->setStretchLastSection(true);
    // Default widths for the twelve model columns; the last section also stretches to fill the
    // grid.
    const int largeurs[] = {80, 110, 60, 170, 170, 24, 80, 95, 95, 95, 24, 200};
    for (int i = 0; i < TModeleLivreComptes::NombreColonnes; ++i)
        colonnes->resizeSection(i, largeurs[i]);
    // The modify action is added to the grid itself so its WidgetShortcut Enter fires only while
    // the grid has focus.
    m_grille->addAction(m_actions.value(QStringLiteral("aModifierOperation")));

    connect(m_grille, &QTableView::doubleClicked, this,
            [this] { m_actions.value(QStringLiteral("aModifierOperation"))->trigger(); });
    connect(m_grille, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        m_menuContextuel->popup(m_grille->viewport()->mapToGlobal(point));
    });
    // Every move of the current row refreshes the balances at date tab when it is shown.
    connect(m_grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmLivreComptes::selectionChangee);

    m_onglets = new TOngletsLivreComptes(m_dossier);
    connect(m_onglets, &TOngletsLivreComptes::appliquer, this, [this] {
        ExecuteCommande({QStringLiteral("Appliquer le filtre"), [this] {
                             appliqueFiltre();
                             return Donnees();
                         }});
    });
    connect(m_onglets, &TOngletsLivreComptes::raz, this, [this] {
        ExecuteCommande({QStringLiteral("Réinitialiser les filtres"), [this] {
                             razFiltres();
                             return Donnees();
                         }});
    });
    connect(m_onglets, &TOngletsLivreComptes::totauxDemandesChange, this, [this] {
        ExecuteCommande({QStringLiteral("Afficher les totaux"), [this] {
                             afficheTotaux();
                             return Donnees();
                         }});
    });
    // Only entering the balances at date tab triggers work; other tab changes are ignored.
    connect(m_onglets, &QTabWidget::currentChanged, this, [this](int onglet) {
        if (onglet != TOngletsLivreComptes::OngletSoldesADate)
            return;
        // The balances at an operation are read on the whole account.
        ExecuteCommande({QStringLiteral("Afficher les soldes à date"), [this] {
                             razFiltres();
                             calculeSoldesADate();
                             return Donnees();
                         }});
    });
    connect(m_onglets, &TOngletsLivreComptes::rechercher, this, [this] {
        // An invalid search leaves the tabs as they are and nothing runs.
        const std::optional<RechercheLivre> recherche = m_onglets->LitRecherche();
        if (!recherche)
            return;
        ExecuteCommande({QStringLiteral("Rechercher"), [this, &recherche] {
                             std::optional<SablierActif> sablier(std::in_place);
                             const int ligne = m_grille->currentIndex().row();
                             PositionLivre depuis = m_modele->position(ligne);
                             const bool enAvant = m_onglets->rechercheEnAvant();
                             // With no selection the search starts from the earliest or the latest
                             // possible date, depending on direction.
                             if (ligne < 0) // nothing selected: from one end of the list
                                 depuis = enAvant ? PositionLivre{QDate(1, 1, 1), 0}
                                                  : PositionLivre{QDate(9999, 12, 31), 0};
                             const int trouvee =
                                 m_requetes.RechercheSuivante(m_filtre, *recherche, depuis, enAvant);
                             // A hit outside the loaded rows fails to select and ends the search
                             // like no hit at all; the hourglass is dropped before the message
                             // box.
                             if (trouvee < 0 || !SelectionneOperation(trouvee)) {
                                 sablier.reset();
                                 MessageInformation(QStringLiteral("Rechercher une opération"),
                                                    QStringLiteral("Fin de la recherche"), QString());
                             }
                             return Donnees();
                         }});
    });

    auto* separateur = new QSplitter(Qt::Vertical);
    separateur->setObjectName(QStringLiteral("spLivreComptes"));
    separateur->addWidget(m_grille);
    separateur->addWidget(m_onglets);
    // The grid takes the extra height and the tabs keep theirs; neither pane can be collapsed to
    // nothing.
    separateur->setStretchFactor(0, 1);
    separateur->setStretchFactor(1, 0);
    separateur->setChildrenCollapsible(false);
    return separateur;
}

// Builds the pane's four groups: account detail, entry commands, reconciliation and the overview
// of all accounts.
void TfrmLivreComptes::creeVolet(QWidget* contenu) {
    TVoletCommandes* volet = installeVolet(contenu);

    TGroupeVolet* detail = volet->ajouteGroupe("gDetailCompte", QStringLiteral("Détail du compte"));
    m_lcbComptes = new QComboBox;
    m_lcbComptes->setObjectName(QStringLiteral("lcbComptes"));
    m_lcbComptes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lcbComptes->setMinimumContentsLength(12);
    detail->ajouteWidget(m_lcbComptes);
    m_imgLogo = new QToolButton;
    m_imgLogo->setObjectName(QStringLiteral("imgLogoBanque"));
    m_imgLogo->setAutoRaise(true);
    m_imgLogo->setCursor(Qt::PointingHandCursor);
    m_imgLogo->setToolTip(QStringLiteral("Accéder au service en ligne"));
    // Hidden until afficheEntete loads a logo; clicking it runs the same command as "Accéder au
    // service en ligne".
    m_imgLogo->setVisible(false);
    connect(m_imgLogo, &QToolButton::clicked, m_actions.value(QStringLiteral("aServiceEnLigne")),
            &QAction::trigger);
    detail->ajouteWidget(m_imgLogo);
    auto* soldes = new QWidget;
    auto* grille = new QGridLayout(soldes);
    grille->setContentsMargins(0, 2, 0, 2);
    m_lSoldeEnCours = LibelleValeur("lSoldeEnCours");
    m_lSoldePointe = LibelleValeur("lSoldePointe");
    m_lSoldeAVenir = LibelleValeur("lSoldeAVenir");
    grille->addWidget(Libelle(QStringLiteral("Solde en cours:")), 0, 0);
    grille->addWidget(m_lSoldeEnCours, 0, 1);
    grille->addWidget(Libelle(QStringLiteral("Solde pointé:")), 1, 0);
    grille->addWidget(m_lSoldePointe, 1, 1);
    grille->addWidget(Libelle(QStringLiteral("Solde à venir:")), 2, 0);
    grille->addWidget(m_lSoldeAVenir, 2, 1);
    m_lNombreOperations = new QLabel;
    m_lNombreOperations->setObjectName(QStringLiteral("lNombreOperations"));
    m_lNombreOperations->setTextFormat(Qt::PlainText);
    grille->addWidget(m_lNombreOperations, 3, 0, 1, 2);
    detail->ajouteWidget(soldes);
    detail->ajouteAction(m_actions.value(QStringLiteral("aProprietesCompte")));
    // activated fires only on a user's choice, so programmatic index changes in chargeComptes and
    // changeCompte do not re-enter here.
    connect(m_lcbComptes, &QComboBox::activated, this, [this](int index) {
        ExecuteCommande({QStringLiteral("Choisir le compte"), [this, index] {
                             changeCompte(m_lcbComptes->itemData(index).toInt());
                             return Donnees();
                         }});
    });

    TGroupeVolet* saisir = volet->ajouteGroupe("gSaisir", QStringLiteral("Saisir mes opérations"));
    for (const char* nom :
         {"aNouvelleOperation", "aNouveauVirement", "aCopierOperation", "aModifierOperation",
          "aPlanifierOperation", "aSupprimerOperation", "aImprimerReleve"})
        saisir->ajouteAction(m_actions.value(QLatin1String(nom)));

    TGroupeVolet* pointer = volet->ajouteGroupe("gPointer", QStringLiteral("Pointer mes opérations"));
    auto* releve = new QWidget;
    auto* grilleReleve = new QGridLayout(releve);
    grilleReleve->setContentsMargins(0, 2, 0, 2);
    m_eSoldeReleve = new QLineEdit;
    m_eSoldeReleve->setObjectName(QStringLiteral("cxceSoldeReleve"));
    m_eSoldeReleve->setAlignment(Qt::AlignRight);
    m_eSoldeReleve->setMaximumWidth(100);
    m_lResteAPointer = LibelleValeur("lResteAPointer");
    grilleReleve->addWidget(Libelle(QStringLiteral("Solde du relevé:")), 0, 0);
    grilleReleve->addWidget(m_eSoldeReleve, 0, 1);
    grilleReleve->addWidget(Libelle(QStringLiteral("Reste à pointer:")), 1, 0);
    grilleReleve->addWidget(m_lResteAPointer, 1, 1);
    pointer->ajouteWidget(releve);
    // The remaining amount is recomputed on every keystroke; validation waits for the end of
    // editing.
    connect(m_eSoldeReleve, &QLineEdit::textChanged, this, &TfrmLivreComptes::afficheResteAPointer);
    connect(m_eSoldeReleve, &QLineEdit::editingFinished, this, [this] {
        const QString texte = m_eSoldeReleve->text().trimmed();
        // No error for empty text, for a valid amount, or when the field is not in the active
        // window, so switching windows does not raise the message. TexteEnReel is given NaN as
        // fallback, so a NaN result marks text that is not an amount.
        if (texte.isEmpty() || !qIsNaN(TexteEnReel(texte, qQNaN())) || !m_eSoldeReleve->isActiveWindow())
            return;
        RefuseTexte(m_eSoldeReleve, QStringLiteral("Solde du relevé"),
                    QStringLiteral("Le montant '%1' n'est pas valide").arg(texte),
                    QStringLiteral("Saisissez le solde de votre relevé bancaire, par exemple 1 234,56."));
    });
    for (const char* nom : {"aPointerOperation", "aAnnulerOperation", "aServiceEnLigne", "aImporterFichier"})
        pointer->ajouteAction(m_actions.value(QLatin1String(nom)));

    TGroupeVolet* apercu = volet->ajouteGroupe("gApercuComptes", QStringLiteral("Aperçu des comptes"));
    // Three columns: account name, current balance, currency symbol; the account code rides in
    // column 0's UserRole.
    m_apercu = new QTableWidget(0, 3);
    m_apercu->setObjectName(QStringLiteral("cxApercuComptes"));
    m_apercu->horizontalHeader()->setVisible(false);
    m_apercu->verticalHeader()->setVisible(false);
    m_apercu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_apercu->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_apercu->setShowGrid(false);
    m_apercu->setFrameShape(QFrame::NoFrame);
    m_apercu->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_apercu->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_apercu->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_apercu->verticalHeader()->setDefaultSectionSize(m_apercu->fontMetrics().height() + 4);
    // Double-clicking any cell of a row shows that row's account in the ledger.
    connect(m_apercu, &QTableWidget::cellDoubleClicked, this, [this](int ligne) {
        const int code = m_apercu->item(ligne, 0)->data(Qt::UserRole).toInt();
        ExecuteCommande({QStringLiteral("Afficher le compte"), [this, code] {
                             AfficheCompte(code);
                             return Donnees();
                         }});
    });
    apercu->ajouteWidget(m_apercu);
}

// --- Loading ---------------------------------------------------------------------------------

void TfrmLivreComptes::chargeComptes() {
    // Signals are blocked while the chooser is refilled. An unknown m_codeCompte gives index -1,
    // which leaves no item current.
    const QSignalBlocker bloque(m_lcbComptes);
    m_lcbComptes->clear();
    for (const Compte& c : m_dossier.dmComptes().ListeComptes())
        m_lcbComptes->addItem(c.libelleCompte, c.codeCompte);
    const int index = m_lcbComptes->findData(m_codeCompte);
    m_lcbComptes->setCurrentIndex(index);
}

// An account missing from the chooser may have been created since the last load, so the lists are
// reloaded once before giving up.
void TfrmLivreComptes::AfficheCompte(int codeCompte) {
    if (m_lcbComptes->findData(codeCompte) < 0) {
        chargeComptes();
        afficheApercu();
    }
    if (m_lcbComptes->findData(codeCompte) < 0)
        return;
    changeCompte(codeCompte);
}

// Switches the ledger to another account: the statement balance is cleared and the account filter
// set, while other filter criteria in m_filtre stay as they are.
void TfrmLivreComptes::changeCompte(int codeCompte) {
    SablierActif sablier;
    m_codeCompte = codeCompte;
    m_lcbComptes->setCurrentIndex(m_lcbComptes->findData(codeCompte));
    {
        // Blocked so afficheResteAPointer does not run against the previous account; afficheEntete
        // recomputes it once m_compte is updated.
        const QSignalBlocker bloque(m_eSoldeReleve);
        m_eSoldeReleve->clear();
    }
    m_filtre.codeCompte = codeCompte;
    afficheEntete();
    // No operation to keep: INT_MAX selects the last row.
    chargeOperations(-1, INT_MAX);
}

// An invalid filter from the tabs leaves the current one and the grid untouched.
void TfrmLivreComptes::appliqueFiltre() {
    const std::optional<FiltreLivre> filtre = m_onglets->LitFiltre(m_codeCompte);
    if (!filtre)
        return;
    SablierActif sablier;
    m_filtre = *filtre;
    chargeOperations(-1, INT_MAX);
}

// The selected operation is read before the reload so it stays selected if the full list still
// holds it.
void TfrmLivreComptes::razFiltres() {
    m_onglets->Raz();
    const int selectionnee = operationSelectionnee();
    SablierActif sablier;
    m_filtre = FiltreLivre();
    m_filtre.codeCompte = m_codeCompte;
    chargeOperations(selectionnee, INT_MAX);
}

// Reloads the grid on the current filter and selects the operation given, else the row given
// (clamped: INT_MAX is the last, the most recent operation).
void TfrmLivreComptes::chargeOperations(int codeASelectionner, int ligneParDefaut) {
    // Example: an empty result gives clamp(INT_MAX, 0, 0) = 0, and selectionneLigne(0) then finds
    // no row and only refreshes the balances tab.
    m_modele->Charge(m_filtre);
    int ligne = codeASelectionner > 0 ? m_modele->ligneCode(codeASelectionner) : -1;
    if (ligne < 0)
        ligne = std::clamp(ligneParDefaut, 0, std::max(0, m_modele->rowCount() - 1));
    selectionneLigne(ligne);
    afficheTotaux();
    ActualiseCommandes();
}

// An out-of-range row selects nothing but still runs selectionChangee, so the balances at date tab
// is cleared as well.
void TfrmLivreComptes::selectionneLigne(int ligne) {
    if (ligne < 0 || ligne >= m_modele->rowCount()) {
        selectionChangee();
        return;
    }
    const QModelIndex index = m_modele->index(ligne, 0);
    m_grille->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    // The last row is scrolled to the bottom so the grid ends at the most recent operation.
    m_grille->scrollTo(index, ligne == m_modele->rowCount() - 1 ? QAbstractItemView::PositionAtBottom
                                                                : QAbstractItemView::EnsureVisible);
}

// The code of the current row's operation; callers treat any value not above 0 as no operation.
int TfrmLivreComptes::operationSelectionnee() const {
    return m_modele->codeLigne(m_grille->currentIndex().row());
}

// False when the operation is not in the filtered rows loaded in the grid.
bool TfrmLivreComptes::SelectionneOperation(int codeOperation) {
    const int ligne = m_modele->ligneCode(codeOperation);
    if (ligne < 0)
        return false;
    selectionneLigne(ligne);
    return true;
}

// Reloads everything after outside changes, keeping the account, then the selected operation, else
// the same row index.
void TfrmLivreComptes::Rafraichit() {
    SablierActif sablier;
    const int selectionnee = operationSelectionnee();
    const int ligne = m_grille->currentIndex().row();
    chargeComptes();
    afficheApercu();
    if (m_lcbComptes->findData(m_codeCompte) < 0) {
        // The account shown was deleted: the first one, or none.
        changeCompte(m_lcbComptes->count() > 0 ? m_lcbComptes->itemData(0).toInt() : 0);
        return;
    }
    m_onglets->ChargeCategories();
    afficheContrevaleur();
    afficheEntete();
    chargeOperations(selectionnee, ligne < 0 ? INT_MAX : ligne);
}

void TfrmLivreComptes::DonneFocusGrille() {
    m_grille->setFocus();
}

// The counter-value column follows the dossier preference.
void TfrmLivreComptes::afficheContrevaleur() {
    m_grille->setColumnHidden(TModeleLivreComptes::ColContrevaleur,
                              !m_dossier.dmParametres().preferences.affichageContrevaleur);
}

// Without an account a default Compte supplies the mask and alerts, and every label is left empty.
void TfrmLivreComptes::afficheEntete() {
    m_compte = m_codeCompte > 0 ? m_dossier.dmComptes().RechercheCompte(m_codeCompte) : std::nullopt;
    const Compte compte = m_compte.value_or(Compte());
    const QString masque = m_dossier.dmDevises().FormatMontantDevise(compte.codeDevise, true);
    const AlertesSoldes alertes = AlertesCompte(compte);
    const auto montre = [&](QLabel* l, double solde, bool alerte) {
        l->setText(m_compte ? FormateMontant(solde, masque) : QString());
        // A balance flagged by AlertesCompte is shown in red; the style is cleared otherwise.
        l->setStyleSheet(alerte ? Palette::StyleTexte(Palette::Rouge()) : QString());
    };
    montre(m_lSoldeEnCours, compte.soldeEnCours, alertes.soldeEnCours);
    montre(m_lSoldePointe, compte.soldePointe, alertes.soldePointe);
    montre(m_lSoldeAVenir, compte.soldeAVenir, alertes.soldeAVenir);
    m_lNombreOperations->setText(m_compte ? texteNombreOperations(compte.nombreOperations) : QString());
    const QPixmap logo = ChargeLogo(compte.logoBanque, QSize(120, 48));
    m_imgLogo->setIcon(logo);
    m_imgLogo->setIconSize(logo.size());
    // A null pixmap hides the logo button.
    m_imgLogo->setVisible(!logo.isNull());
    // Last because the remaining amount depends on m_compte just loaded.
    afficheResteAPointer();
}

// Rebuilds the overview table from the current account list, one row per account.
void TfrmLivreComptes::afficheApercu() {
    const QList<Compte> comptes = m_dossier.dmComptes().ListeComptes();
    TdmDevises& devises = m_dossier.dmDevises();
    m_apercu->setRowCount(int(comptes.size()));
    for (int i = 0; i < comptes.size(); ++i) {
        const Compte& c = comptes.at(i);
        const std::optional<Devise> devise = devises.RechercheDevise(c.codeDevise);
        auto* nom = new QTableWidgetItem(c.libelleCompte);
        nom->setData(Qt::UserRole, c.codeCompte);
        auto* solde = new QTableWidgetItem(
            FormateMontant(c.soldeEnCours, devises.FormatMontantDevise(c.codeDevise, false)));
        solde->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (AlertesCompte(c).soldeEnCours)
            solde->setForeground(Palette::Rouge());
        // Falls back to the currency code when RechercheDevise finds no currency.
        auto* symbole = new QTableWidgetItem(devise ? devise->symboleDevise : c.codeDevise);
        m_apercu->setItem(i, 0, nom);
        m_apercu->setItem(i, 1, solde);
        m_apercu->setItem(i, 2, symbole);
    }
    // Height fits all rows plus 4 pixels, with at least one row's height even when there is no
    // account.
    m_apercu->setFixedHeight(
        m_apercu->verticalHeader()->defaultSectionSize() * std::max<int>(1, comptes.size()) + 4);
}

// Compares the statement balance typed by the user with the reconciled balance; empty text is
// passed on as no statement.
void TfrmLivreComptes::afficheResteAPointer() {
    const QString texte = m_eSoldeReleve->text().trimmed();
    const std::optional<double> releve =
        texte.isEmpty() ? std::nullopt : std::optional<double>(TexteEnReel(texte, qQNaN()));
    if (releve && qIsNaN(*releve)) { // not an amount: no figure until it is corrected
        m_lResteAPointer->clear();
        return;
    }
    const double reste = ResteAPointer(releve, m_compte ? m_compte->soldePointe : 0.0);
    const QString devise = m_compte ? m_compte->codeDevise : QString();
    m_lResteAPointer->setText(FormateMontant(reste, m_dossier.dmDevises().FormatMontantDevise(devise, true)));
    // Green only at exactly zero, red for any other remaining amount.
    m_lResteAPointer->setStyleSheet(Palette::StyleTexte(reste == 0.0 ? Palette::Vert() : Palette::Rouge()));
}

// Totals are computed only when the tabs ask for them; otherwise the tabs are cleared with
// nullopt.
void TfrmLivreComptes::afficheTotaux() {
    if (!m_onglets->totauxDemandes()) {
        m_onglets->AfficheTotaux(std::nullopt, QString());
        return;
    }
    SablierActif sablier;
    const QString devise = m_compte ? m_compte->codeDevise : QString();
    m_onglets->AfficheTotaux(m_requetes.Totaux(m_filtre),
                             m_dossier.dmDevises().FormatMontantDevise(devise, true));
}

// Shows the date at once and restarts the timer: ten arrow presses 30 ms apart give one
// computation, 60 ms after the last one.
void TfrmLivreComptes::selectionChangee() {
    if (m_onglets->currentIndex() != TOngletsLivreComptes::OngletSoldesADate)
        return;
    m_onglets->AfficheCalculSoldes(m_modele->position(m_grille->currentIndex().row()).date);
    m_minuterieSoldes->start();
}

// Stops the timer since this also runs directly when the tab opens. With no operation selected the
// tab is cleared.
void TfrmLivreComptes::calculeSoldesADate() {
    m_minuterieSoldes->stop();
    const PositionLivre position = m_modele->position(m_grille->currentIndex().row());
    const QString devise = m_compte ? m_compte->codeDevise : QString();
    const QString masque = m_dossier.dmDevises().FormatMontantDevise(devise, true);
    if (position.codeOperation <= 0) {
        m_onglets->AfficheSoldesADate(QDate(), std::nullopt, masque);
        return;
    }
    SablierActif sablier;
    m_onglets->AfficheSoldesADate(position.date, m_requetes.SoldesAOperation(m_codeCompte, position), masque);
}

// Each command falls into one of three groups: those that need an account, those always enabled,
// and those that need at least one row.
void TfrmLivreComptes::ActualiseCommandes() {
    const bool compte = m_codeCompte > 0;
    const bool lignes = m_modele->rowCount() > 0;
    const auto active = [this](const char* nom, bool actif) {
        ActiveCommande(m_actions.value(QLatin1String(nom)), actif);
    };
    for (const char* nom : {"aProprietesCompte", "aServiceEnLigne", "aImprimerReleve"})
        active(nom, compte);
    // Without an account these offer to create one first.
    for (const char* nom : {"aNouvelleOperation", "aNouveauVirement", "aImporterFichier", "aNouveauCompte"})
        active(nom, true);
    for (const char* nom :
         {"aModifierOperation", "aCopierOperation", "aPlanifierOperation", "aSupprimerOperation",
          "aPointerOperation", "aAnnulerOperation", "aContrepartieVirement"})
        active(nom, lignes);
}

// Tells other pages that operations and accounts changed, then reselects as chargeOperations does:
// the code if it is listed, else the row clamped to the list size.
void TfrmLivreComptes::apresEcriture(int codeASelectionner, int ligneParDefaut) {
    signaleEcriture(Donnee::Operations | Donnee::Comptes);
    SablierActif sablier;
    int ligne = codeASelectionner > 0 ? m_modele->ligneCode(codeASelectionner) : -1;
    if (ligne < 0)
        ligne = std::clamp(ligneParDefaut, 0, std::max(0, m_modele->rowCount() - 1));
    selectionneLigne(ligne);
}

// Runs only when deferred operations are due. The notice depends on the preference, and
// ExecuteNePlusAfficher gets the preference by reference; the integration itself happens whether
// or not the notice is shown.
void TfrmLivreComptes::RappelOuverture() {
    TdmOperations& operations = m_dossier.dmOperations();
    if (operations.OperationsDiffereesAEcheance().isEmpty())
        return;
    Preferences& preferences = m_dossier.dmParametres().preferences;
    if (preferences.differeesRappelOuverture) {
        TaskDialog boite(FenetreProprietaire());
        boite.setObjectName(QStringLiteral("tdRappelDifferees"));
        boite.setWindowTitle(QStringLiteral("Des opérations différées sont arrivées à échéance"));
        boite.setIcone(IconeTache::Information);
        boite.setInstruction(QStringLiteral("Des opérations différées sont arrivées à échéance"));
        boite.setTexte(
            QStringLiteral("Ces opérations vont maintenant être intégrées dans le solde \"En cours\" de "
                           "vos comptes."));
        boite.setBoutons(QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        ExecuteNePlusAfficher(boite, preferences.differeesRappelOuverture);
    }
    {
        SablierActif sablier;
        operations.IntegreOperationsDiffereesEchues();
    }
    Rafraichit();
}

// --- Commands --------------------------------------------------------------------------------

bool TfrmLivreComptes::verifieCompte() {
    // Any positive code counts as an account; 0 means none is shown.
    if (m_codeCompte > 0)
        return true;
    MessageErreur(
        QStringLiteral("Sélectionner un compte"),
        QStringLiteral("Sélectionnez un compte dans le livre de comptes"),
        QStringLiteral(
            "Le livre de comptes permet de consulter, modifier, supprimer et pointer les opérations "
            "d'un compte. Sélectionnez un compte dans la liste."),
        IconeTache::Information,
        QStringLiteral("Vous pouvez sélectionner rapidement un compte à partir de la liste des comptes du "
                       "Tableau de bord en double cliquant sur le compte à éditer"));
    return false;
}

// Needs both an account and a selected operation; each command supplies its own error wording.
bool TfrmLivreComptes::verifieLignes(const QString& titre, const QString& instruction, const QString& texte) {
    if (!verifieCompte())
        return false;
    if (operationSelectionnee() > 0)
        return true;
    MessageErreur(titre, instruction, texte);
    return false;
}

// True when an account exists; otherwise offers to create one and tells whether one exists now.
bool TfrmLivreComptes::proposeCreationCompte(const QString& titre, const QString& texte) {
    // commandeNouveauCompte is the creation step, so the ledger switches to the new account.
    return ProposeCreationCompte(m_dossier, titre, texte, [this] { commandeNouveauCompte(); });
}

void TfrmLivreComptes::commandeProprietesCompte() {
    if (!verifieCompte())
        return;
    // After a save the same operation and row are kept.
    TfProprietesCompte dialogue(m_dossier, m_codeCompte, this);
    if (dialogue.execute() == QDialog::Accepted)
        apresEcriture(operationSelectionnee(), m_grille->currentIndex().row());
}

// Runs an entry dialog; after a booking the pages reload and the operation booked last (its half
// in the shown account for a transfer) is selected.
void TfrmLivreComptes::saisit(ModeSaisie mode, int code, bool virement) {
    int ecrite = -1;
    if (virement) {
        TfSaisieVirement dialogue(m_dossier, mode, code, this);
        // The dialog is shown only if it loaded; nothing happens when it failed to load or nothing
        // was saved.
        if (!dialogue.chargee() || (dialogue.execute(), !dialogue.aEnregistre()))
            return;
        // A transfer books two operations; the half in the account shown is selected, the credit
        // when it belongs here and the debit otherwise.
        ecrite = m_dossier.dmOperations().DonneCompteOperation(dialogue.codeOperationCredit()) == m_codeCompte
                     ? dialogue.codeOperationCredit()
                     : dialogue.codeOperationDebit();
    } else {
        TfSaisieOperation dialogue(m_dossier, mode, code, this);
        if (!dialogue.chargee() || (dialogue.execute(), !dialogue.aEnregistre()))
            return;
        ecrite = dialogue.codeOperation();
    }
    apresEcriture(ecrite, m_grille->currentIndex().row());
}

void TfrmLivreComptes::commandeNouvelleOperation() {
    // With no account shown the dialog gets -1 instead of an account code.
    if (proposeCreationCompte(QStringLiteral("Saisir des opérations"), kTexteAucunCompte))
        saisit(ModeSaisie::Nouveau, m_codeCompte > 0 ? m_codeCompte : -1, false);
}

void TfrmLivreComptes::commandeNouveauVirement() {
    if (proposeCreationCompte(QStringLiteral("Saisir des opérations"), kTexteAucunCompte))
        saisit(ModeSaisie::Nouveau, m_codeCompte > 0 ? m_codeCompte : -1, true);
}

void TfrmLivreComptes::commandeCopierOperation() {
    if (!verifieLignes(QStringLiteral("Copier une opération"),
                       QStringLiteral("Il n'y a aucune opération à copier dans ce compte"), QString()))
        return;
    // A transfer row is copied through the transfer dialog, any other row through the operation
    // dialog.
    const std::optional<LigneLivre> ligne = m_modele->operation(m_grille->currentIndex().row());
    if (ligne)
        saisit(ModeSaisie::Copie, ligne->codeOperation, ligne->typeOperation == TYPE_VIREMENT);
}

void TfrmLivreComptes::commandeModifierOperation() {
    if (!verifieLignes(QStringLiteral("Modifier une opération"),
                       QStringLiteral("Il n'y a aucune opération à modifier dans ce compte"), QString()))
        return;
    // As for copying, the dialog follows the row's type.
    const std::optional<LigneLivre> ligne = m_modele->operation(m_grille->currentIndex().row());
    if (ligne)
        saisit(ModeSaisie::Modification, ligne->codeOperation, ligne->typeOperation == TYPE_VIREMENT);
}

void TfrmLivreComptes::commandePlanifierOperation() {
    if (!verifieCompte())
        return;
    // Only the echeance data is reported changed, since the ledger's operations are not altered.
    if (const int code = operationSelectionnee(); code > 0) {
        // A transfer half opens the scheduled transfer dialog.
        if (lanceCommande(IdCommande::PlanifierOperation, code))
            Q_EMIT donneesModifiees(Donnee::Echeances);
        return;
    }
    if (QuestionOuiNon(
            QStringLiteral("Planifier une opération"),
            QStringLiteral("Voulez-vous saisir une nouvelle opération dans l'échéancier ?"),
            QStringLiteral(
                "Il n'y a aucune opération à planifier dans ce compte. Vous pouvez enregistrer une "
                "nouvelle échéance directement depuis l'échéancier des paiements.")) != QDialogButtonBox::Yes)
        return;
    // Through the main window's page command, then the schedule page's own "new" command.
    lanceCommande(IdCommande::PageEcheancier);
    // The schedule page is opened first so the new echeance command applies to it.
    lanceCommande(IdCommande::NouvelleEcheance);
}

void TfrmLivreComptes::commandeSupprimerOperation() {
    if (!verifieLignes(QStringLiteral("Supprimer une opération"),
                       QStringLiteral("Il n'y a aucune opération à supprimer dans ce compte"), QString()))
        return;
    Preferences& preferences = m_dossier.dmParametres().preferences;
    // Confirmation is asked only while the preference is on; the dialog's "do not show again" can
    // turn it off.
    if (preferences.saisieConfSupprOperation) {
        TaskDialog boite(FenetreProprietaire());
        boite.setObjectName(QStringLiteral("tdConfirmerSuppressionOperation"));
        boite.setWindowTitle(QStringLiteral("Supprimer une opération"));
        boite.setIcone(IconeTache::Question);
        boite.setInstruction(QStringLiteral("Confirmez-vous la suppression de cette opération ?"));
        boite.setTexte(QStringLiteral("La suppression d'une opération mettra automatiquement à jour les "
                                      "soldes du compte dans lequel celle-ci "
                                      "est passée. Dans le cas d'un virement, le solde du compte de "
                                      "contrepartie sera également mis à jour."));
        boite.setPied(IconeTache::Avertissement, QString());
        boite.setBoutons(QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::No);
        if (ExecuteNePlusAfficher(boite, preferences.saisieConfSupprOperation) != QDialogButtonBox::Yes)
            return;
    }
    // The selection goes to the previous row, or stays first when the first row goes.
    const int ligne = m_grille->currentIndex().row();
    const int code = operationSelectionnee();
    // Example: deleting row 5 targets the operation on row 4 with row 4 as fallback; deleting row
    // 0 targets the one on row 1, which becomes row 0, with max(0, -1) = 0 as fallback.
    const int suivante = m_modele->codeLigne(ligne > 0 ? ligne - 1 : ligne + 1);
    {
        SablierActif sablier;
        m_dossier.dmOperations().SupprimeOperation(code);
    }
    apresEcriture(suivante, std::max(0, ligne - 1));
}

void TfrmLivreComptes::commandePointerOperation() {
    if (!verifieLignes(
            QStringLiteral("Pointer une opération"),
            QStringLiteral("Il n'y a aucune opération à pointer dans ce compte"),
            QStringLiteral("Pointez une opération lorsque celle ci est prise en compte par votre banque. "
                           "Les opérations pointées entre dans le calcul du solde en banque du compte.")))
        return;
    const int ligne = m_grille->currentIndex().row();
    const int code = operationSelectionnee();
    {
        SablierActif sablier;
        m_dossier.dmOperations().PointeOperation(code);
    }
    if (m_onglets->filtreEtatPointage()) {
        // The selection stays; when the row left the list, the one that took its place is selected.
        apresEcriture(code, ligne);
        return;
    }
    // Without the pointing filter the selection moves to the next row, so successive F6 presses
    // walk down the list; past the end the row is clamped to the last.
    apresEcriture(m_modele->codeLigne(ligne + 1), ligne + 1);
}

void TfrmLivreComptes::commandeAnnulerOperation() {
    if (!verifieLignes(
            QStringLiteral("Annuler une opération"),
            QStringLiteral("Il n'y a aucune opération à annuler dans ce compte"),
            QStringLiteral("Annulez une opération pour ne pas la prendre en compte dans le calcul des "
                           "soldes du compte. Utilisez la même fonction pour réactiver une opération "
                           "annulée.")))
        return;
    const int ligne = m_grille->currentIndex().row();
    const int code = operationSelectionnee();
    {
        SablierActif sablier;
        m_dossier.dmOperations().AnnuleOperation(code);
    }
    // The operation stays selected, its state toggled.
    apresEcriture(code, ligne);
}

void TfrmLivreComptes::commandeServiceEnLigne() {
    if (verifieCompte())
        AccedeServiceEnLigne(m_dossier, m_codeCompte, [this] { commandeProprietesCompte(); });
}

void TfrmLivreComptes::commandeImporterFichier() {
    if (!proposeCreationCompte(
            QStringLiteral("Importer des opérations"),
            QStringLiteral("Pour pouvoir importer un fichier QIF ou OFX, vous devez au préalable créer "
                           "au moins un compte pour y stocker les opérations importées.")))
        return;
    if (lanceCommande(IdCommande::ImporterFichier, m_codeCompte > 0 ? m_codeCompte : -1))
        apresEcriture(operationSelectionnee(), m_grille->currentIndex().row());
}

void TfrmLivreComptes::commandeContrepartieVirement() {
    // Beeps unless the current row is a transfer whose other half exists and belongs to an
    // account.
    const std::optional<LigneLivre> ligne = m_modele->operation(m_grille->currentIndex().row());
    TdmOperations& operations = m_dossier.dmOperations();
    int autre = -1;
    if (ligne && ligne->typeOperation == TYPE_VIREMENT)
        autre = ligne->sensOperation == SENS_DEBIT ? operations.DonneCreditVirement(ligne->codeOperation)
                                                   : operations.DonneDebitVirement(ligne->codeOperation);
    const int compte = autre > 0 ? operations.DonneCompteOperation(autre) : -1;
    if (compte <= 0) {
        QApplication::beep();
        return;
    }
    SablierActif sablier;
    // Filters are cleared so the other half is sure to be listed once its account is shown.
    m_onglets->Raz();
    m_filtre = FiltreLivre();
    AfficheCompte(compte);
    SelectionneOperation(autre);
}

// On OK the ledger shows the new account.
void TfrmLivreComptes::commandeNouveauCompte() {
    TfProprietesCompte dialogue(m_dossier, 0, this);
    if (dialogue.execute() != QDialog::Accepted || dialogue.codeCompte() <= 0)
        return;
    // Other pages are told first; AfficheCompte then finds the new code missing, reloads the lists
    // and switches to it.
    apresEcriture(-1, INT_MAX);
    AfficheCompte(dialogue.codeCompte());
}
