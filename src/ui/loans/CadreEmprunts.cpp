/*
 * Builds and drives the loans page. The constructor creates the loan commands and a command pane
 * holding the loan combo and the detail and situation groups; creeContenu adds a splitter with the
 * amortisation grid, its footer and a curve chart. ChoisitEmprunt is the hub: it loads the chosen
 * loan from the dossier's loan module into m_emprunt, sets m_masque from the loan's currency, and
 * fills the table model. It then runs the detail, situation and chart displays and updates the
 * commands. Each command returns the Donnees flags it changed, or an empty set when it stops or is
 * cancelled.
 */
#include "loans/CadreEmprunts.h"

#include "app/Horloge.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/Logos.h"
#include "base/MsgDlg.h"
#include "base/Sablier.h"
#include "base/TexteVideGrille.h"
#include "base/VoletCommandes.h"
#include "dossier/Dossier.h"
#include "lists/ChampsSaisie.h"
#include "lists/LibDevises.h"
#include "loans/ModeleAmortissements.h"
#include "loans/PiedGrille.h"
#include "loans/ProprietesEmprunt.h"
#include "reports/ToolChart.h"
#include "schedule/LibEcheances.h"
#include "schedule/SaisieOperationPlanifiee.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kGrille = QStringLiteral("EMPRUNTS");
const QString kTitreSelection = QStringLiteral("Sélectionner un emprunt");
const QString kTitreSuppression = QStringLiteral("Supprimer un emprunt");
const QSize kTailleLogo(120, 60);
// The pie's names in two columns under it: the pane is too narrow for four side by side.
constexpr int kColonnesLegende = 2;

} // namespace

TfrmEmprunts::TfrmEmprunts(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre)
    : TCadrePage(dossier, parent, registre) {
    setObjectName(QStringLiteral("frmEmprunts"));
    // Each command's lambda returns the data flags its work changed, which lets the caller know
    // what to reload; the print command's lambda returns an empty Donnees.
    m_aNouvelEmprunt = creeCommande(
        "aNouvelEmprunt", QStringLiteral("Nouvel emprunt..."), {QKeySequence(Qt::Key_Insert)},
        [this] { return NouvelEmprunt(); }, QStringLiteral("Créer un nouvel emprunt"));
    m_aProprietesEmprunt = creeCommande(
        "aProprietesEmprunt", QStringLiteral("Propriétés de l'emprunt..."),
        {QKeySequence(Qt::ALT | Qt::Key_Return)}, [this] { return ProprietesEmprunt(); },
        QStringLiteral("Modifier les caractéristiques de l'emprunt"));
    m_aCopierEmprunt = creeCommande(
        "aCopierEmprunt", QStringLiteral("Copier l'emprunt..."), {QKeySequence(Qt::Key_F8)},
        [this] { return CopierEmprunt(); }, QStringLiteral("Créer un nouvel emprunt à partir de celui-ci"));
    m_aSupprimerEmprunt = creeCommande(
        "aSupprimerEmprunt", QStringLiteral("Supprimer l'emprunt"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        [this] { return SupprimerEmprunt(); },
        QStringLiteral("Supprimer l'emprunt et son tableau d'amortissement"));
    m_aEcheanceRemboursement = creeCommande(
        "aEcheanceRemboursement", QStringLiteral("Echéance de remboursement..."), {},
        [this] { return EcheanceRemboursement(); },
        QStringLiteral("Planifier le remboursement de l'emprunt dans l'échéancier"));
    // The print command passes the chosen loan's code to the report command. ActualiseCommandes
    // enables this action only while a loan is chosen.
    m_aImprimerEmprunt = creeCommande(
        "aImprimerEmprunt", QStringLiteral("Imprimer l'emprunt"), {QKeySequence(Qt::CTRL | Qt::Key_I)},
        [this] {
            lanceCommande(IdCommande::EtatEmprunt, m_emprunt.codeEmprunt);
            return Donnees();
        },
        QStringLiteral("Imprimer le tableau d'amortissement de l'emprunt"));

    TVoletCommandes* volet = installeVolet(creeContenu());
    TGroupeVolet* mesEmprunts = volet->ajouteGroupe("gpMesEmprunts", QStringLiteral("Mes emprunts"));
    m_cbEmprunts = new QComboBox;
    m_cbEmprunts->setObjectName(QStringLiteral("cbEmprunts"));
    m_cbEmprunts->setToolTip(QStringLiteral("Choisir l'emprunt à afficher"));
    // A long label must not widen the pane: the list shows it whole when it drops down.
    m_cbEmprunts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo keeps room for at least 12 characters, whatever the length of the loan labels.
    m_cbEmprunts->setMinimumContentsLength(12);
    mesEmprunts->ajouteWidget(m_cbEmprunts);
    for (QAction* a : {m_aNouvelEmprunt, m_aProprietesEmprunt, m_aCopierEmprunt, m_aSupprimerEmprunt,
                       m_aEcheanceRemboursement, m_aImprimerEmprunt})
        mesEmprunts->ajouteAction(a);
    volet->ajouteGroupe("gpDetailEmprunt", QStringLiteral("Détail de l'emprunt"))->ajouteWidget(creeDetail());
    m_gpRemboursements = volet->ajouteGroupe("gpRemboursements", QStringLiteral("Mes remboursements"), false);
    m_gpRemboursements->ajouteWidget(creeSituation());

    // activated is emitted only when the user picks an entry. Every programmatic setCurrentIndex
    // below runs under a QSignalBlocker, so reloading the list never comes back through this slot.
    connect(m_cbEmprunts, &QComboBox::activated, this, [this](int index) {
        ExecuteCommande({QStringLiteral("Choisir l'emprunt"), [&] {
                             ChoisitEmprunt(m_cbEmprunts->itemData(index).toInt());
                             return Donnees();
                         }});
    });

    // The column layout is kept under the grid name kGrille, with one field name per column. It
    // needs m_grille, which creeContenu created inside the installeVolet call above.
    gardeDisposition(kGrille, m_grille->horizontalHeader(), TModeleAmortissements::Champs());
    // Comes last because it fills every widget built above: the combo, the model, the labels and
    // the charts.
    Rafraichit();
}

// Makes one value label and adds it as a form row. It is recorded in m_valeurs under its object
// name, which the display methods use to find it again. A name used twice would replace the
// earlier label in the map, because QMap::insert overwrites.
QLabel* TfrmEmprunts::valeur(QWidget* parent, QFormLayout* formulaire, const QString& libelle,
                             const char* nom) {
    QLabel* l = LibelleValeur(nom, parent);
    formulaire->addRow(libelle, l);
    m_valeurs.insert(QLatin1String(nom), l);
    return l;
}

QWidget* TfrmEmprunts::creeDetail() {
    auto* detail = new QWidget;
    auto* disposition = new QVBoxLayout(detail);
    disposition->setContentsMargins(0, 0, 0, 0);
    m_iLogo = new QLabel;
    m_iLogo->setObjectName(QStringLiteral("iLogo"));
    m_iLogo->setFixedSize(kTailleLogo);
    m_iLogo->setAlignment(Qt::AlignCenter);
    // The logo stays hidden until afficheDetail loads a non-null pixmap.
    m_iLogo->hide();
    disposition->addWidget(m_iLogo, 0, Qt::AlignHCenter);
    m_lMotif = new QLabel;
    m_lMotif->setObjectName(QStringLiteral("lMotifEmprunt"));
    // The motive is shown as plain text, so no markup in it is ever interpreted.
    m_lMotif->setTextFormat(Qt::PlainText);
    m_lMotif->setWordWrap(true);
    QFont italique = m_lMotif->font();
    italique.setItalic(true);
    m_lMotif->setFont(italique);
    disposition->addWidget(m_lMotif);
    auto* formulaire = new QFormLayout;
    formulaire->setContentsMargins(0, 0, 0, 0);
    formulaire->setHorizontalSpacing(4);
    formulaire->setVerticalSpacing(1);
    valeur(detail, formulaire, QStringLiteral("Montant emprunté:"), "lMontantEmprunte");
    valeur(detail, formulaire, QStringLiteral("Taux nominal annuel:"), "lTauxNominalAnnuel");
    valeur(detail, formulaire, QStringLiteral("Nombre d'échéances:"), "lNombreEcheances");
    valeur(detail, formulaire, QStringLiteral("Echéance hors assurance:"), "lMontantEcheance");
    valeur(detail, formulaire, QStringLiteral("Total Intérêts:"), "lMontantTotalInterets");
    valeur(detail, formulaire, QStringLiteral("Total Assurance:"), "lMontantTotalAssurance");
    valeur(detail, formulaire, QStringLiteral("Frais de dossier:"), "lMontantFrais");
    // The total cost is the only bold value in the form.
    QLabel* cout = valeur(detail, formulaire, QStringLiteral("Coût de l'emprunt:"), "lCoutEmprunt");
    QFont gras = cout->font();
    gras.setBold(true);
    cout->setFont(gras);
    disposition->addLayout(formulaire);
    // The pie chart starts empty; afficheGraphiques replaces its chart each time a loan is shown
    // or the 3D box is toggled.
    m_vueCamembert = CreeVueGraphique(CreeCamembert({}, true, false));
    m_vueCamembert->setObjectName(QStringLiteral("chCoutEmprunt"));
    // A fixed height: the view's own size hint is far taller and pushed the pie out of the pane.
    m_vueCamembert->setFixedHeight(170);
    // The Ignored horizontal policy lets the pane's width decide the chart's width, instead of the
    // view's own hint.
    m_vueCamembert->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    disposition->addWidget(m_vueCamembert);
    // An empty container for now; LegendeParts fills it in kColonnesLegende columns.
    m_legendeCamembert = new QWidget;
    m_legendeCamembert->setObjectName(QStringLiteral("lgCoutEmprunt"));
    disposition->addWidget(m_legendeCamembert);
    return detail;
}

QWidget* TfrmEmprunts::creeSituation() {
    auto* situation = new QWidget;
    auto* formulaire = new QFormLayout(situation);
    formulaire->setContentsMargins(0, 0, 0, 0);
    formulaire->setHorizontalSpacing(4);
    formulaire->setVerticalSpacing(1);
    m_deSituation = new TChampDate;
    m_deSituation->setObjectName(QStringLiteral("deSituation"));
    m_deSituation->setToolTip(QStringLiteral("Date à laquelle la situation de l'emprunt est calculée"));
    // The date is set before the textChanged connection below, so building the page does not
    // compute a situation; videPanneaux resets it the same way.
    m_deSituation->setDate(m_dossier.horloge().aujourdhui());
    formulaire->addRow(QStringLiteral("Situation en date du :"), m_deSituation);
    valeur(situation, formulaire, QStringLiteral("Capital remboursé:"), "lCapitalRembourse");
    valeur(situation, formulaire, QStringLiteral("Capital restant dû:"), "lCapitalRestantDu");
    valeur(situation, formulaire, QStringLiteral("Total Intérêts versés:"), "lInteretsVerses");
    valeur(situation, formulaire, QStringLiteral("Total Assurance:"), "lAssuranceVersee");
    valeur(situation, formulaire, QStringLiteral("Reste à rembourser:"), "lResteARembourser");
    // textChanged fires on every keystroke. Only a complete, valid date runs afficheSituation, so
    // a partly typed date leaves the figures as they are.
    connect(m_deSituation, &QLineEdit::textChanged, this, [this] {
        if (m_deSituation->date().isValid())
            ExecuteCommande({QStringLiteral("Afficher la situation"), [this] {
                                 afficheSituation();
                                 return Donnees();
                             }});
    });
    return situation;
}

QWidget* TfrmEmprunts::creeContenu() {
    auto* separateur = new QSplitter(Qt::Vertical);
    separateur->setObjectName(QStringLiteral("spEmprunts"));
    auto* haut = new QWidget;
    auto* dispositionHaut = new QVBoxLayout(haut);
    dispositionHaut->setContentsMargins(0, 0, 0, 0);
    dispositionHaut->setSpacing(0);
    // The model is parented to the page, so it lives as long as the page.
    m_modele = new TModeleAmortissements(this);
    m_grille = new QTableView;
    m_grille->setObjectName(QStringLiteral("cxgAmortissements"));
    m_grille->setModel(m_modele);
    // The grid is read-only and selects exactly one whole row at a time.
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setAlternatingRowColors(true);
    // Rows stay in the order of the table, the same order the curve chart walks.
    m_grille->setSortingEnabled(false);
    m_grille->setWordWrap(false);
    m_grille->verticalHeader()->hide();
    // Each row is one text line high plus 6 pixels.
    m_grille->verticalHeader()->setDefaultSectionSize(m_grille->fontMetrics().height() + 6);
    m_grille->horizontalHeader()->setSectionsMovable(true);
    m_grille->horizontalHeader()->setHighlightSections(false);
    // The tick, number and date columns get fixed widths; every column from CapitalDu to the last
    // one gets an amount width.
    m_grille->setColumnWidth(TModeleAmortissements::Passee, 24);
    m_grille->setColumnWidth(TModeleAmortissements::Numero, 44);
    m_grille->setColumnWidth(TModeleAmortissements::Date, 84);
    // Amount columns: as wide as "999 999,99 €" or their caption, whichever is wider.
    const int largeurMontant = m_grille->fontMetrics().horizontalAdvance(QStringLiteral("999 999,99 €")) + 16;
    // Example: if the sample amount measures 80 px, the width is 96; a caption whose hint is 110
    // px gets 110. The loop assumes the amount columns run from CapitalDu up to NombreColonnes.
    for (int c = TModeleAmortissements::CapitalDu; c < TModeleAmortissements::NombreColonnes; ++c)
        m_grille->setColumnWidth(c,
                                 std::max(largeurMontant, m_grille->horizontalHeader()->sectionSizeHint(c)));
    // The context menu reuses the pane's actions, so its entries are enabled or disabled exactly
    // as the pane's are.
    m_grille->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grille, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu menu(this);
        menu.addAction(m_aNouvelEmprunt);
        menu.addSeparator();
        menu.addActions({m_aProprietesEmprunt, m_aCopierEmprunt, m_aSupprimerEmprunt});
        menu.addSeparator();
        menu.addAction(m_aEcheanceRemboursement);
        menu.addSeparator();
        menu.addAction(m_aImprimerEmprunt);
        menu.exec(m_grille->viewport()->mapToGlobal(position));
    });
    InstalleTexteVide(m_grille);
    dispositionHaut->addWidget(m_grille);
    // The footer asks the model for each column's text through this lambda. TotalColonne answers
    // empty for the columns that have no total, and for every column while the table is empty.
    m_pied = new TPiedGrille(m_grille, [this](int colonne) { return m_modele->TotalColonne(colonne); });
    m_pied->setObjectName(QStringLiteral("piedAmortissements"));
    dispositionHaut->addWidget(m_pied);
    separateur->addWidget(haut);

    auto* bas = new QWidget;
    auto* dispositionBas = new QVBoxLayout(bas);
    dispositionBas->setContentsMargins(0, 2, 0, 0);
    // Flat curves are lines, 3D ones shaded areas: the chart is built again.
    m_cb3D = CreeCase3D(this, [this](bool) { afficheGraphiques(); });
    dispositionBas->addWidget(m_cb3D);
    m_vueCourbes = CreeVueGraphique(CreeCourbes({}, {}, true));
    m_vueCourbes->setObjectName(QStringLiteral("chAmortissements"));
    dispositionBas->addWidget(m_vueCourbes, 1);
    separateur->addWidget(bas);
    // The splitter gives the grid three parts of the height and the charts two.
    separateur->setStretchFactor(0, 3);
    separateur->setStretchFactor(1, 2);
    return separateur;
}

// The combo is cleared and refilled with its signals blocked, then reselects the current loan by
// code. findData returns -1 when the code is absent (0, or a loan that is gone), which leaves no
// entry selected.
void TfrmEmprunts::remplitListe() {
    const QSignalBlocker bloque(m_cbEmprunts);
    m_cbEmprunts->clear();
    for (const Emprunt& e : m_dossier.dmEmprunts().ListeEmprunts())
        m_cbEmprunts->addItem(e.libelleEmprunt, e.codeEmprunt);
    m_cbEmprunts->setCurrentIndex(m_cbEmprunts->findData(m_emprunt.codeEmprunt));
}

// If the current loan is no longer listed but loans remain, the first one is taken; with an empty
// list, ChoisitEmprunt(0) clears the page.
void TfrmEmprunts::Rafraichit() {
    remplitListe();
    if (m_cbEmprunts->currentIndex() < 0 && m_cbEmprunts->count() > 0)
        m_cbEmprunts->setCurrentIndex(0);
    ChoisitEmprunt(m_cbEmprunts->currentIndex() >= 0 ? m_cbEmprunts->currentData().toInt() : 0);
}

void TfrmEmprunts::DonneFocusGrille() {
    m_grille->setFocus();
}

QString TfrmEmprunts::montant(double valeur) const {
    return FormateMontant(valeur, m_masque);
}

// A code of zero or below skips the lookup, and so does a code the module does not find: both end
// in a default Emprunt with no loan chosen.
void TfrmEmprunts::ChoisitEmprunt(int codeEmprunt) {
    SablierActif sablier;
    const std::optional<Emprunt> emprunt =
        codeEmprunt > 0 ? m_dossier.dmEmprunts().RechercheEmprunt(codeEmprunt) : std::nullopt;
    m_emprunt = emprunt.value_or(Emprunt());
    {
        const QSignalBlocker bloque(m_cbEmprunts);
        // The combo follows the loan chosen here without emitting activated.
        m_cbEmprunts->setCurrentIndex(m_cbEmprunts->findData(m_emprunt.codeEmprunt));
    }
    // With no loan there are no table, figures or charts to show; the panels are emptied and the
    // commands that need a loan are disabled.
    if (!emprunt) {
        videPanneaux();
        ActualiseCommandes();
        return;
    }
    // The mask must be set before FixeTableau and the display calls, because both montant here and
    // the model's amounts format with it.
    m_masque = m_dossier.dmDevises().FormatMontantDevise(m_emprunt.codeDevise, true);
    m_modele->FixeTableau(m_dossier.dmEmprunts().DonneAmortissements(m_emprunt.codeEmprunt), m_masque,
                          m_dossier.horloge().aujourdhui());
    m_pied->update();
    afficheDetail();
    afficheSituation();
    afficheGraphiques();
    // The first instalment becomes current and the grid scrolls to the top for each loan shown.
    if (m_modele->rowCount() > 0) {
        m_grille->setCurrentIndex(m_modele->index(0, TModeleAmortissements::Numero));
        m_grille->scrollToTop();
    }
    ActualiseCommandes();
}

void TfrmEmprunts::afficheDetail() {
    // A logo that does not load gives a null pixmap, and the label is hidden.
    const QPixmap logo = ChargeLogo(m_emprunt.logoOrganismePreteur, kTailleLogo);
    m_iLogo->setPixmap(logo);
    m_iLogo->setVisible(!logo.isNull());
    m_lMotif->setText(m_emprunt.motifEmprunt);
    m_valeurs[QStringLiteral("lMontantEmprunte")]->setText(montant(m_emprunt.montantEmprunte));
    // The rate is formatted with the default amount mask, not with the loan's currency mask.
    m_valeurs[QStringLiteral("lTauxNominalAnnuel")]->setText(
        FormateMontant(m_emprunt.tauxNominalAnnuel, MasqueMontant()));
    m_valeurs[QStringLiteral("lNombreEcheances")]->setText(QString::number(m_emprunt.nombreEcheances));
    m_valeurs[QStringLiteral("lMontantEcheance")]->setText(montant(m_emprunt.montantEcheance));
    m_valeurs[QStringLiteral("lMontantTotalInterets")]->setText(montant(m_emprunt.montantTotalInterets));
    m_valeurs[QStringLiteral("lMontantTotalAssurance")]->setText(montant(m_emprunt.montantTotalAssurance));
    m_valeurs[QStringLiteral("lMontantFrais")]->setText(montant(m_emprunt.montantFrais));
    m_valeurs[QStringLiteral("lCoutEmprunt")]->setText(montant(CoutEmprunt(m_emprunt)));
}

void TfrmEmprunts::afficheSituation() {
    // With no loan chosen there is no situation to compute, and the labels keep whatever they
    // hold.
    if (m_emprunt.codeEmprunt <= 0)
        return;
    // The situation is computed at the date currently typed in the date field.
    const SituationEmprunt s =
        m_dossier.dmEmprunts().DonneSituationEmprunt(m_emprunt.codeEmprunt, m_deSituation->date());
    m_valeurs[QStringLiteral("lCapitalRembourse")]->setText(montant(s.capitalRembourse));
    m_valeurs[QStringLiteral("lCapitalRestantDu")]->setText(montant(s.capitalRestantDu));
    m_valeurs[QStringLiteral("lInteretsVerses")]->setText(montant(s.interetsVerses));
    m_valeurs[QStringLiteral("lAssuranceVersee")]->setText(montant(s.assuranceVersee));
    m_valeurs[QStringLiteral("lResteARembourser")]->setText(montant(s.resteARembourser));
}

void TfrmEmprunts::afficheGraphiques() {
    const bool avec3D = m_cb3D->isChecked();
    // With no loan, both charts and the legend are rebuilt empty, still following the 3D box.
    if (m_emprunt.codeEmprunt <= 0) {
        RemplaceGraphique(m_vueCamembert, CreeCamembert({}, avec3D, false));
        LegendeParts(m_legendeCamembert, {}, kColonnesLegende);
        RemplaceGraphique(m_vueCourbes, CreeCourbesDates({}, {}, avec3D));
        return;
    }
    // A slice below zero (a table whose last interest went negative) is drawn empty: the figures
    // of the detail stay as they are.
    const QList<PartGraphique> parts{{QStringLiteral("Capital"), m_emprunt.montantEmprunte, {}},
                                     {QStringLiteral("Intérêts"), m_emprunt.montantTotalInterets, {}},
                                     {QStringLiteral("Assurance"), m_emprunt.montantTotalAssurance, {}},
                                     {QStringLiteral("Frais"), m_emprunt.montantFrais, {}}};
    RemplaceGraphique(m_vueCamembert, CreeCamembert(parts, avec3D, false));
    LegendeParts(m_legendeCamembert, parts, kColonnesLegende);
    // The table is read from the model, so this must run after FixeTableau in ChoisitEmprunt.
    const TableauAmortissement& tableau = m_modele->Tableau();
    QList<QDate> dates;
    SerieGraphique capital{QStringLiteral("Capital à rembourser"), {}, {}};
    SerieGraphique interets{QStringLiteral("Intérêts versés"), {}, {}};
    SerieGraphique assurance{QStringLiteral("Assurance versée"), {}, {}};
    dates.reserve(tableau.lignes.size());
    // Interest and insurance are plotted as running totals. Example: instalments of 100, 98 and 96
    // interest plot 100, 198 and 294.
    double cumulInterets = 0.0;
    double cumulAssurance = 0.0;
    for (const Amortissement& l : tableau.lignes) {
        dates.append(l.dateEcheance);
        // Capital left after each instalment. Example: 10 000 due with 400 amortised plots 9 600,
        // the same figure as the grid's last column.
        capital.valeurs.append(l.montantCapitalDu - l.montantAmortissement);
        cumulInterets += l.montantInterets;
        cumulAssurance += l.montantAssurance;
        interets.valeurs.append(cumulInterets);
        assurance.valeurs.append(cumulAssurance);
    }
    RemplaceGraphique(m_vueCourbes, CreeCourbesDates(dates, {capital, interets, assurance}, avec3D));
}

void TfrmEmprunts::videPanneaux() {
    m_modele->Vide();
    m_pied->update();
    m_iLogo->clear();
    m_iLogo->hide();
    m_lMotif->clear();
    for (QLabel* l : std::as_const(m_valeurs))
        l->clear();
    {
        // The date goes back to today with signals blocked, so textChanged does not run
        // afficheSituation.
        const QSignalBlocker bloque(m_deSituation);
        m_deSituation->setDate(m_dossier.horloge().aujourdhui());
    }
    // m_emprunt has code 0 here, so this draws the empty charts.
    afficheGraphiques();
}

void TfrmEmprunts::ActualiseCommandes() {
    // These commands need a chosen loan; the new-loan action is not changed here.
    const bool choisi = m_emprunt.codeEmprunt > 0;
    for (QAction* a : {m_aProprietesEmprunt, m_aCopierEmprunt, m_aSupprimerEmprunt, m_aImprimerEmprunt})
        a->setEnabled(choisi);
    m_aEcheanceRemboursement->setEnabled(choisi);
}

bool TfrmEmprunts::verifieChoix(const QString& titre, const QString& instruction) {
    // When no loan is chosen, the command shows a warning with its own title and instruction and
    // returns false, so the caller stops and reports no change.
    if (m_emprunt.codeEmprunt > 0)
        return true;
    MessageAvertissement(titre, instruction, QString());
    return false;
}

// New or copied: the loan saved is chosen.
Donnees TfrmEmprunts::creeEmprunt(ModeEmprunt mode, int codeModele) {
    // A dialog that is not accepted leaves the page untouched and reports no change.
    TfProprietesEmprunt dialogue(m_dossier, mode, codeModele, this);
    if (dialogue.execute() != QDialog::Accepted)
        return {};
    // The saved code is stored first so that remplitListe reselects the new loan in the combo.
    m_emprunt.codeEmprunt = dialogue.CodeEmprunt();
    remplitListe();
    // The loan is then chosen again by looking up the label the dialog returns, which reloads
    // every panel for it.
    ChoisitEmprunt(m_dossier.dmEmprunts().CodeEmpruntParLibelle(dialogue.Libelle()));
    return Donnee::Emprunts | Donnee::Echeances;
}

Donnees TfrmEmprunts::NouvelEmprunt() {
    return creeEmprunt(ModeEmprunt::Nouveau, 0);
}

Donnees TfrmEmprunts::CopierEmprunt() {
    if (!verifieChoix(kTitreSelection, QStringLiteral("Sélectionnez un emprunt dans la liste des emprunts")))
        return {};
    return creeEmprunt(ModeEmprunt::Copie, m_emprunt.codeEmprunt);
}

Donnees TfrmEmprunts::ProprietesEmprunt() {
    if (!verifieChoix(kTitreSelection, QStringLiteral("Sélectionnez un emprunt dans la liste des emprunts")))
        return {};
    TfProprietesEmprunt dialogue(m_dossier, ModeEmprunt::Modification, m_emprunt.codeEmprunt, this);
    if (dialogue.execute() != QDialog::Accepted)
        return {};
    Rafraichit();
    return Donnee::Emprunts | Donnee::Echeances;
}

Donnees TfrmEmprunts::SupprimerEmprunt() {
    if (!verifieChoix(kTitreSuppression,
                      QStringLiteral("Sélectionnez l'emprunt à supprimer dans la liste des emprunts")))
        return {};
    // Anything but Yes stops the deletion with no change.
    if (QuestionOuiNon(
            kTitreSuppression, QStringLiteral("Confirmez-vous la suppression de cet emprunt ?"),
            QStringLiteral("La suppression d'un emprunt ne supprimera pas les opérations bancaires de "
                           "remboursement éventuellement déjà enregistrées dans vos compte.")) !=
        QDialogButtonBox::Yes)
        return {};
    // The deletion goes through the schedule module, not the loan module.
    m_dossier.dmEcheances().SupprimeEmprunt(m_emprunt.codeEmprunt);
    // This page is left with no loan chosen. Its repayment schedule went with it: the schedule
    // page reloads too.
    m_emprunt = Emprunt();
    remplitListe();
    ChoisitEmprunt(0);
    return Donnee::Emprunts | Donnee::Echeances;
}

Donnees TfrmEmprunts::EcheanceRemboursement() {
    if (!verifieChoix(kTitreSelection, QStringLiteral("Sélectionnez un emprunt dans la liste des emprunts")))
        return {};
    // Its schedule when it still exists, even once the loan is repaid; otherwise (none yet, or
    // deleted since) a new one in loan mode, which the save hooks to the loan, unless nothing is
    // left to repay.
    const int echeance = m_emprunt.codeEcheance;
    // The schedule counts as existing only if its code is positive and the schedule module still
    // finds it.
    const bool existe = echeance > 0 && m_dossier.dmEcheances().RechercheEcheance(echeance).has_value();
    // Example: codeEcheance 0 on a fully repaid loan shows the information message and creates
    // nothing.
    if (!existe && m_dossier.dmEmprunts().EmpruntRembourse(m_emprunt.codeEmprunt)) {
        MessageInformation(TdmEmprunts::MessageEmpruntRembourse(QStringLiteral("Echéance de remboursement")));
        return {};
    }
    const int code =
        existe
            ? TfSaisieOperationPlanifiee::Saisit(m_dossier, ModeSaisieEcheance::Modification, echeance, this)
            : TfSaisieOperationPlanifiee::PlanifieRemboursementEmprunt(m_dossier, m_emprunt.codeEmprunt,
                                                                       this);
    // A code of zero or below means nothing was saved, so nothing is refreshed.
    if (code <= 0)
        return {};
    // Rereads the loan, so m_emprunt, codeEcheance included, reflects what was saved.
    Rafraichit();
    return Donnee::Emprunts | Donnee::Echeances;
}
