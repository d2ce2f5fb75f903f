/*
 * Builds the dashboard page. A fixed-width left column holds groups of links and summaries:
 * financial situation, scheduled tasks, entry commands, reports, tools and news. A stretching
 * right column holds the accounts grid with a totals footer, the upcoming schedules grid and a
 * category bar chart. The constructor builds both columns, registers the three grids' column
 * layouts under fixed keys and lines the footer up with the accounts grid. Rafraichit reloads the
 * three models from the dossier, fills the footer and shows or hides groups from the preferences.
 * The situation and the chart are computed only when their group is shown and expanded, with a
 * flag deferring them to showEvent while the page is hidden. Entry commands check that an account
 * exists, open their dialog, refresh and report what changed.
 */
#include "tasks/CadreTableauBord.h"

#include "accounts/LibComptes.h"
#include "accounts/ProprietesCompte.h"
#include "accounts/SaisieOperation.h"
#include "accounts/SaisieVirement.h"
#include "app/Horloge.h"
#include "base/Formulaire.h"
#include "base/Sablier.h"
#include "base/VoletCommandes.h"
#include "dossier/Dossier.h"
#include "exchange/OuvertureEchange.h"
#include "lists/LibDevises.h"
#include "reports/ToolChart.h"
#include "schedule/LibEcheances.h"
#include "store/LibParametres.h"
#include "tasks/GrilleLecture.h"
#include "tasks/LibTaches.h"
#include "tasks/ModeleTaches.h"
#include "tasks/ModelesTableauBord.h"
#include "tasks/TableauBord.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

namespace {

// Keys passed to gardeDisposition, one for each grid whose column layout is kept.
const QString kGrilleComptes = QStringLiteral("TABLEAUBORD_CPTES");
const QString kGrilleEcheances = QStringLiteral("TABLEAUBORD_ECHEANCES");
const QString kGrilleTaches = QStringLiteral("TABLEAUBORD_TACHES");
// Starting width only; showEvent replaces it each time the page is shown.
constexpr int kLargeurGauche = 350;
// Shown, the left column takes half the window less this.
constexpr int kRetraitGauche = 100;
// Lower bound for the task due-date column; the header's own size hint wins when larger.
constexpr int kLargeurDate = 90;
// Shared by the new-operation and new-transfer commands when the dossier has no account yet.
const QString kTexteSansCompte = QStringLiteral(
    "Pour pouvoir saisir des opérations bancaires ou des échéances, vous devez créer au moins un compte.");

const QString kTexteInformations = QStringLiteral(
    "Retrouvez les nouveautés de Trevalis, des conseils pour bien tenir vos comptes et les réponses aux "
    "questions fréquentes sur le site web d'Orbelle informatique.\n\nTrevalis ne se connecte jamais à "
    "Internet de lui-même : le site ne s'ouvre dans votre navigateur que lorsque vous cliquez sur le lien "
    "ci-dessous.");

// Zero and positive values are shown in green and negative values in red, so 0.00 is green and
// -0.01 is red.
void colore(QLabel* etiquette, const QString& texte, double valeur) {
    etiquette->setText(texte);
    etiquette->setStyleSheet(valeur >= 0 ? QStringLiteral("color: #008000; font-weight: bold;")
                                         : QStringLiteral("color: #D00000; font-weight: bold;"));
}

} // namespace

// The grids must exist before their header layouts are registered, so both columns are built
// first. The footer is synchronised last so that it starts with the grid's widths.
TfrmTableauBord::TfrmTableauBord(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre)
    : TCadrePage(dossier, parent, registre),
      m_tableauBord(std::make_unique<TdmTableauBord>(dossier.tableauBord())) {
    setObjectName(QStringLiteral("frmTableauBord"));
    auto* disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    auto* gauche = new TVoletCommandes;
    m_voletGauche = gauche;
    gauche->setObjectName(QStringLiteral("voletGauche"));
    // Fixed so that the right column, with stretch 1, takes all the spare width.
    gauche->setFixedWidth(kLargeurGauche);
    auto* droite = new TVoletCommandes;
    droite->setObjectName(QStringLiteral("voletDroite"));
    droite->setMinimumWidth(400);
    droite->setMaximumWidth(QWIDGETSIZE_MAX);
    disposition->addWidget(gauche);
    disposition->addWidget(droite, 1);
    construitGauche(gauche);
    construitDroite(droite);

    gardeDisposition(kGrilleComptes, m_cxgComptes->horizontalHeader(), TModeleComptesTableauBord::Champs());
    gardeDisposition(kGrilleEcheances, m_cxgEcheances->horizontalHeader(),
                     TModeleEcheancesTableauBord::Champs());
    gardeDisposition(kGrilleTaches, m_cxgTaches->horizontalHeader(), TModeleTaches::Champs());
    synchronisePied();
}

TfrmTableauBord::~TfrmTableauBord() = default;

void TfrmTableauBord::construitGauche(TVoletCommandes* colonne) {
    m_gbSituationFinanciere =
        colonne->ajouteGroupe("gbSituationFinanciere", QStringLiteral("Ma situation financière"));
    auto* situation = new QWidget;
    auto* grille = new QGridLayout(situation);
    grille->setContentsMargins(0, 2, 0, 2);
    m_lLiquidites = Libelle(QString(), {.nom = "lLiquidites"});
    m_lEmprunts = Libelle(QString(), {.nom = "lEmprunts"});
    m_lSolde = Libelle(QString(), {.nom = "lSolde"});
    // Each row pairs a caption with a right-aligned value label that calculeSituation fills later.
    const std::pair<QString, QLabel*> lignes[] = {
        {QStringLiteral("Total des liquidités:"), m_lLiquidites},
        {QStringLiteral("Total emprunts à rembourser"), m_lEmprunts},
        {QStringLiteral("Solde:"), m_lSolde}};
    int rang = 0;
    for (const auto& [titre, valeur] : lignes) {
        grille->addWidget(Libelle(titre), rang, 0);
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grille->addWidget(valeur, rang, 1);
        ++rang;
    }
    m_gbSituationFinanciere->ajouteWidget(situation);
    // Expanding the group computes the figures at once; while collapsed, calculeSituation returns
    // without work.
    connect(m_gbSituationFinanciere, &TGroupeVolet::deplieChange, this, [this](bool deplie) {
        if (deplie)
            calculeSituation();
    });

    TGroupeVolet* taches = colonne->ajouteGroupe("gbTachesPlanifiees", QStringLiteral("Tâches planifiées"));
    m_cxgTaches = new TGrilleLecture;
    m_cxgTaches->setObjectName(QStringLiteral("cxgTaches"));
    m_modeleTaches = new TModeleTaches(this);
    m_cxgTaches->setModel(m_modeleTaches);
    m_cxgTaches->horizontalHeader()->setStretchLastSection(true);
    // Narrow column for the task's image.
    m_cxgTaches->setColumnWidth(TModeleTaches::Image, 24);
    // Wide enough for a date and for its whole caption, whatever the font.
    m_cxgTaches->setColumnWidth(TModeleTaches::DateEcheance,
                                std::max(kLargeurDate, m_cxgTaches->horizontalHeader()->sectionSizeHint(
                                                           TModeleTaches::DateEcheance)));
    taches->ajouteWidget(m_cxgTaches);
    // The group's link opens the full tasks page.
    taches->ajouteAction(lienCommande(IdCommande::PageTaches, QStringLiteral("Tâches planifiées")));

    TGroupeVolet* saisie =
        colonne->ajouteGroupe("gbSaisirOperations", QStringLiteral("Saisir mes opérations"));
    m_aNouvelleOperation =
        creeCommande("aNouvelleOperation", QStringLiteral("Nouvelle opération..."),
                     {QKeySequence(Qt::Key_Insert)}, [this] { return NouvelleOperation(); });
    m_aNouveauVirement =
        creeCommande("aNouveauVirement", QStringLiteral("Nouveau virement..."),
                     {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, [this] { return NouveauVirement(); });
    m_aImporterFichier =
        creeCommande("aImporterFichier", QStringLiteral("Importer un fichier..."),
                     {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { return ImporterFichier(); });
    // The three entry commands keep their shortcuts (Insert, Ctrl+Insert, Ctrl+F) and are also
    // shown as links in the group.
    for (QAction* a : {m_aNouvelleOperation, m_aNouveauVirement, m_aImporterFichier}) {
        a->setIconText(a->text()); // a link shows its text whole, "..." included
        saisie->ajouteAction(a);
    }

    TGroupeVolet* resultats = colonne->ajouteGroupe("gbResultats", QStringLiteral("Résultats"));
    const std::pair<IdCommande, const char*> etats[] = {
        {IdCommande::ResultatsSoldesComptes, "Soldes des comptes..."},
        {IdCommande::ResultatsEvolutionSoldes, "Evolution des soldes des comptes..."},
        {IdCommande::ResultatsReleveComptes, "Relevé de comptes..."},
        {IdCommande::ResultatsRecettesDepensesCategorie, "Recettes et dépenses par catégorie..."},
        {IdCommande::ResultatsEvolutionRecettesDepenses, "Evolution des recettes et dépenses..."},
        {IdCommande::ResultatsSuiviBudget, "Suivi budgétaire..."}};
    // Captions are decoded as UTF-8, so the accented literals must be stored in that encoding.
    for (const auto& [id, texte] : etats)
        resultats->ajouteAction(lienCommande(id, QString::fromUtf8(texte)));

    TGroupeVolet* outils = colonne->ajouteGroupe("gbOutils", QStringLiteral("Outils"));
    const std::pair<IdCommande, const char*> listes[] = {
        {IdCommande::OutilsCategories, "Liste des catégories..."},
        {IdCommande::OutilsTiers, "Liste des tiers..."},
        {IdCommande::OutilsDevises, "Devises et taux de change..."},
        {IdCommande::FichierMotPasse, "Mot de passe..."},
        {IdCommande::OutilsPreferences, "Préférences..."},
        {IdCommande::OutilsCalculatrice, "Calculatrice"}};
    for (const auto& [id, texte] : listes)
        outils->ajouteAction(lienCommande(id, QString::fromUtf8(texte)));

    // Kept as a member so that Rafraichit can hide it according to the preferences.
    m_gbInformationsDirect =
        colonne->ajouteGroupe("gbInformationsDirect", QStringLiteral("Informations en direct"));
    QLabel* informations = Libelle(kTexteInformations, {.nom = "lInformations"});
    informations->setWordWrap(true);
    m_gbInformationsDirect->ajouteWidget(informations);
    m_gbInformationsDirect->ajouteAction(
        lienCommande(IdCommande::AidePageWeb, QStringLiteral("Site web Orbelle informatique")));
}

void TfrmTableauBord::construitDroite(TVoletCommandes* colonne) {
    TGroupeVolet* comptes = colonne->ajouteGroupe("gbMesComptes", QStringLiteral("Mes comptes"));
    auto* blocComptes = new QWidget;
    auto* pile = new QVBoxLayout(blocComptes);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    m_cxgComptes = new TGrilleLecture;
    m_cxgComptes->setObjectName(QStringLiteral("cxgComptes"));
    m_modeleComptes = new TModeleComptesTableauBord(this);
    m_cxgComptes->setModel(m_modeleComptes);
    m_cxgComptes->setColumnWidth(TModeleComptesTableauBord::Libelle, 200);
    // Relies on SoldeEnCours through SoldeAVenir being consecutive column numbers; every column
    // between them also gets 115 pixels.
    for (int c = TModeleComptesTableauBord::SoldeEnCours; c <= TModeleComptesTableauBord::SoldeAVenir; ++c)
        m_cxgComptes->setColumnWidth(c, 115);
    m_cxgComptes->setColumnWidth(TModeleComptesTableauBord::NombreOperations, 80);
    // Neither the grid nor the footer shows a horizontal scroll bar, but the grid's offset is
    // still forwarded to the footer below.
    m_cxgComptes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The footer: one row of sums under the grid, following its columns.
    m_cxgComptesPied = new QTableView;
    m_cxgComptesPied->setObjectName(QStringLiteral("cxgComptesPied"));
    // One row with as many columns as the accounts model, so footer column c sits under grid
    // column c.
    m_modelePied = new QStandardItemModel(1, TModeleComptesTableauBord::NombreColonnes, this);
    m_cxgComptesPied->setModel(m_modelePied);
    m_cxgComptesPied->horizontalHeader()->hide();
    m_cxgComptesPied->verticalHeader()->hide();
    m_cxgComptesPied->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cxgComptesPied->setSelectionMode(QAbstractItemView::NoSelection);
    m_cxgComptesPied->setFocusPolicy(Qt::NoFocus);
    m_cxgComptesPied->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cxgComptesPied->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Same row height as the grid; the fixed height of one row plus 4 pixels fits that row with no
    // scroll bar.
    m_cxgComptesPied->verticalHeader()->setDefaultSectionSize(
        m_cxgComptes->verticalHeader()->defaultSectionSize());
    m_cxgComptesPied->setFixedHeight(m_cxgComptes->verticalHeader()->defaultSectionSize() + 4);
    m_cxgComptesPied->setStyleSheet(QStringLiteral("QTableView { background: #EEF2F8; font-weight: bold; }"));
    pile->addWidget(m_cxgComptes);
    pile->addWidget(m_cxgComptesPied);
    comptes->ajouteWidget(blocComptes);
    comptes->ajouteAction(
        lienCommande(IdCommande::PageGestionnaireComptes, QStringLiteral("Gestionnaire de comptes")));
    QHeaderView* entete = m_cxgComptes->horizontalHeader();
    // Any resize or move of a grid column is replayed on the footer, whatever the cause.
    connect(entete, &QHeaderView::sectionResized, this, [this] { synchronisePied(); });
    connect(entete, &QHeaderView::sectionMoved, this, [this] { synchronisePied(); });
    // Keeps the footer's horizontal offset equal to the grid's, so the totals stay under their
    // columns.
    connect(m_cxgComptes->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_cxgComptesPied->horizontalScrollBar(), &QScrollBar::setValue);
    // Opens the ledger of the double-clicked account; rows whose code is negative emit nothing.
    connect(m_cxgComptes, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const int code = m_modeleComptes->codeLigne(index.row()); code >= 0)
            Q_EMIT demandeLivreComptes(code);
    });

    TGroupeVolet* echeances =
        colonne->ajouteGroupe("gbProchainesEcheances", QStringLiteral("Mes prochaines échéances"));
    m_cxgEcheances = new TGrilleLecture;
    m_cxgEcheances->setObjectName(QStringLiteral("cxgEcheances"));
    m_modeleEcheances = new TModeleEcheancesTableauBord(this);
    m_cxgEcheances->setModel(m_modeleEcheances);
    m_cxgEcheances->horizontalHeader()->setStretchLastSection(true);
    m_cxgEcheances->setColumnWidth(TModeleEcheancesTableauBord::Enveloppe, 24);
    m_cxgEcheances->setColumnWidth(TModeleEcheancesTableauBord::Date, 90);
    m_cxgEcheances->setColumnWidth(TModeleEcheancesTableauBord::Montant, 100);
    m_cxgEcheances->setColumnWidth(TModeleEcheancesTableauBord::Symbole, 40);
    echeances->ajouteWidget(m_cxgEcheances);
    echeances->ajouteAction(
        lienCommande(IdCommande::PageEcheancier, QStringLiteral("Echéancier des paiements")));

    m_gbAnalyseExpress = colonne->ajouteGroupe("gbAnalyseExpress", QStringLiteral("Analyse Express"));
    // Starts with an empty chart, which calculeGraphique replaces once the group is shown and
    // expanded.
    m_graphique = CreeVueGraphique(CreeBarresCouleurs({}, true));
    m_graphique->setObjectName(QStringLiteral("chAnalyseExpress"));
    m_graphique->setMinimumHeight(340);
    m_gbAnalyseExpress->ajouteWidget(m_graphique);
    // Toggling the box restyles the chart already shown. Charts built later read the box's state
    // themselves.
    m_cb3D = CreeCase3D(this, [this](bool avec3D) { Applique3D(m_graphique->chart(), avec3D); });
    m_gbAnalyseExpress->ajouteWidget(m_cb3D);
    connect(m_gbAnalyseExpress, &TGroupeVolet::deplieChange, this, [this](bool deplie) {
        if (deplie)
            calculeGraphique();
    });
}

// Goes through the grid's visual positions from left to right. For each position, it moves the
// logical column shown there to the same position in the footer, then copies the grid's width and
// hidden state. If the grid shows column 3 first, position 0 moves the footer's section 3 to
// position 0. Each move comes from a position at or after the current one, so positions already
// settled are never disturbed.
void TfrmTableauBord::synchronisePied() {
    const QHeaderView* entete = m_cxgComptes->horizontalHeader();
    QHeaderView* pied = m_cxgComptesPied->horizontalHeader();
    for (int visuel = 0; visuel < entete->count(); ++visuel) {
        const int colonne = entete->logicalIndex(visuel);
        pied->moveSection(pied->visualIndex(colonne), visuel);
        pied->resizeSection(colonne, entete->sectionSize(colonne));
        pied->setSectionHidden(colonne, entete->isSectionHidden(colonne));
    }
}

void TfrmTableauBord::Rafraichit() {
    const Preferences& preferences = m_dossier.dmParametres().preferences;
    const QDate aujourdhui = m_dossier.horloge().aujourdhui();
    TdmDevises& devises = m_dossier.dmDevises();

    // The selected account's code is read before the reload and selected again after it, so the
    // selection survives a refresh.
    const int compte = m_cxgComptes->codeCourant();
    m_modeleComptes->charge(m_tableauBord->ComptesConvertis(),
                            devises.FormatMontantDevise(m_dossier.DonneDeviseDossier(), false));
    m_cxgComptes->selectionneCode(compte);
    const QStringList totaux = m_modeleComptes->totaux();
    // Column 0 holds the caption and is left-aligned; the amounts are right-aligned. setItem
    // replaces the previous refresh's items.
    for (int c = 0; c < totaux.size(); ++c) {
        auto* item = new QStandardItem(totaux.at(c));
        item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        m_modelePied->setItem(0, c, item);
    }
    // Each grid gets a fixed height from hauteurPour: 12 for accounts, 10 for schedules and 8 for
    // tasks.
    m_cxgComptes->setFixedHeight(m_cxgComptes->hauteurPour(12));

    // Maps each currency code to its symbol; if a code appears twice, QHash::insert keeps the last
    // symbol.
    QHash<QString, QString> symboles;
    for (const Devise& d : devises.ListeDevises())
        symboles.insert(d.codeDevise, d.symboleDevise);
    m_modeleEcheances->charge(m_dossier.dmEcheances().ListeEcheances(), symboles, aujourdhui,
                              preferences.echeancesNbJoursAvantRappel);
    m_cxgEcheances->setFixedHeight(m_cxgEcheances->hauteurPour(10));

    m_modeleTaches->charge(m_dossier.dmTaches().ListeTaches(), aujourdhui,
                           preferences.tachesNbJoursAvantRappel);
    m_cxgTaches->setFixedHeight(m_cxgTaches->hauteurPour(8));

    // These groups follow the preferences only here, so a change made in the preferences dialog
    // shows at the next refresh.
    m_gbSituationFinanciere->setVisible(preferences.tbSituationFinanciere);
    m_gbAnalyseExpress->setVisible(preferences.tbAnalyseExpress);
    m_gbInformationsDirect->setVisible(preferences.tbInfoNews);
    // Marks both panels stale. When the page is hidden, showEvent computes them once it appears.
    m_panneauxPerimes = true;
    if (isVisible())
        calculePanneaux();
}

void TfrmTableauBord::showEvent(QShowEvent* event) {
    TCadrePage::showEvent(event);
    // Half the window's width less kRetraitGauche, never below 0: a 1200-pixel window gives 500.
    // It is recomputed only when the page is shown.
    m_voletGauche->setFixedWidth(std::max(window()->width() / 2 - kRetraitGauche, 0));
    if (m_panneauxPerimes)
        calculePanneaux();
}

// The flag is cleared first. A panel that is hidden or collapsed skips itself and is computed
// later by its deplieChange handler.
void TfrmTableauBord::calculePanneaux() {
    m_panneauxPerimes = false;
    calculeSituation();
    calculeGraphique();
}

void TfrmTableauBord::DonneFocusGrille() {
    m_cxgComptes->setFocus();
}

// isVisibleTo(this) asks about visibility relative to the page, so a group hidden by the
// preferences is skipped even while the page itself is shown.
void TfrmTableauBord::calculeSituation() {
    if (!m_gbSituationFinanciere->isVisibleTo(this) || !m_gbSituationFinanciere->estDeplie())
        return;
    SablierActif sablier;
    // The converted accounts are requested again here rather than reused from Rafraichit.
    const SituationFinanciere situation = m_tableauBord->CalculeSituation(m_tableauBord->ComptesConvertis());
    const QString masque = m_dossier.dmDevises().FormatMontantDevise(m_dossier.DonneDeviseDossier(), false);
    colore(m_lLiquidites, FormateMontant(situation.liquidites, masque), situation.liquidites);
    colore(m_lEmprunts, FormateMontant(situation.empruntsARembourser, masque), situation.empruntsARembourser);
    colore(m_lSolde, FormateMontant(situation.solde, masque), situation.solde);
}

// The signature lists each bar's caption and its amount to two decimals, so bars ("Loyer", 750)
// give ["Loyer", "750.00"]. The chart is rebuilt only the first time or when this list changes. A
// 3D toggle does not change the list; the box's own callback handles it.
void TfrmTableauBord::calculeGraphique() {
    if (!m_gbAnalyseExpress->isVisibleTo(this) || !m_gbAnalyseExpress->estDeplie())
        return;
    QList<PartGraphique> barres;
    QStringList signature; // what the chart shows: drawn again only when it changes
    for (const BarreCategorie& b : m_tableauBord->SyntheseExpress60Jours()) {
        barres.append({b.libelleCategorie, b.montant, {}});
        signature << b.libelleCategorie << QString::number(b.montant, 'f', 2);
    }
    // m_graphiqueAffiche is false the first time, so even an empty list of bars draws a titled
    // chart once.
    if (m_graphiqueAffiche && signature == m_signatureGraphique)
        return;
    m_graphiqueAffiche = true;
    m_signatureGraphique = signature;
    QChart* graphique = CreeBarresCouleurs(barres, m_cb3D->isChecked());
    graphique->setTitle(QStringLiteral("Répartition par catégorie (60 derniers jours)"));
    RemplaceGraphique(m_graphique, graphique);
}

// Gives the result of ProposeCreationCompte. The callback starts account creation through the
// accounts page's command, then reloads the dashboard so that a new account appears.
bool TfrmTableauBord::compteDisponible(const QString& titre, const QString& texte) {
    return ProposeCreationCompte(m_dossier, titre, texte, [this] {
        // The accounts page owns the account creation: its command opens the properties dialog.
        lanceCommande(IdCommande::NouveauCompte);
        Rafraichit();
    });
}

// Gives empty Donnees when no account is available or the entry is not saved. Otherwise it reports
// operations and accounts as changed, after the page has been refreshed.
Donnees TfrmTableauBord::NouvelleOperation() {
    if (!compteDisponible(QStringLiteral("Saisir des opérations"), kTexteSansCompte))
        return {};
    if (!TfSaisieOperation::Saisit(m_dossier, ModeSaisie::Nouveau, m_cxgComptes->codeCourant(), this))
        return {};
    Rafraichit();
    return Donnee::Operations | Donnee::Comptes;
}

Donnees TfrmTableauBord::ImporterFichier() {
    if (m_dossier.dmComptes().ListeComptes().isEmpty()) {
        // Accounts are made on the accounts page: it shows before the offer to create one.
        lanceCommande(IdCommande::PageGestionnaireComptes);
        // The result is ignored: even if an account is created here, the import is not opened and
        // nothing is reported changed.
        compteDisponible(
            QStringLiteral("Importer des opérations"),
            QStringLiteral("Pour pouvoir importer un fichier QIF ou OFX, vous devez au préalable "
                           "créer au moins un compte pour y stocker les opérations importées."));
        return {};
    }
    // The selected account's code is handed to the import; a cancelled or failed import reports no
    // change.
    if (!OuvreImportFichier(m_dossier, m_cxgComptes->codeCourant(), this))
        return {};
    Rafraichit();
    return Donnee::Operations | Donnee::Comptes;
}

// Same flow as NouvelleOperation, with the transfer dialog in place of the operation dialog.
Donnees TfrmTableauBord::NouveauVirement() {
    if (!compteDisponible(QStringLiteral("Saisir des opérations"), kTexteSansCompte))
        return {};
    if (!TfSaisieVirement::Saisit(m_dossier, ModeSaisie::Nouveau, m_cxgComptes->codeCourant(), this))
        return {};
    Rafraichit();
    return Donnee::Operations | Donnee::Comptes;
}
