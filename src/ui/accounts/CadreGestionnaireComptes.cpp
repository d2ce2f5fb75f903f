/*
 * Shows the accounts manager page: a read-only grid of accounts filled from
 * ChargeVueGestionnaireComptes, a side pane with the dossier totals, the operation count and a pie
 * of the positive current balances, and the account commands in both the pane and a context menu.
 * Rafraichit is the single reload path: it refills the model, restores the selection, rewrites the
 * totals and chart, then enables or disables the account commands. Each command that changes data
 * ends in signaleModification, which reloads this page, selects the touched account and emits
 * donneesModifiees so other pages can follow. Opening an account's ledger is only requested
 * through the demandeLivreComptes signal.
 */
#include "accounts/CadreGestionnaireComptes.h"

#include "accounts/ModeleGestionnaireComptes.h"
#include "accounts/ProprietesCompte.h"
#include "accounts/SaisieOperation.h"
#include "accounts/SaisieVirement.h"
#include "app/Global.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "base/Res.h"
#include "base/Sablier.h"
#include "base/VoletCommandes.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "lists/ModelesListes.h"
#include "reports/ToolChart.h"
#include "store/LibParametres.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Key under which gardeDisposition keeps the grid's column layout.
const QString NomGrille = QStringLiteral("GESTCOMPTES");
// Account names are long: two to a row under the pie.
constexpr int kColonnesLegende = 2;
// Shared by new operation and new transfer as the detail of the question asked when the dossier
// has no account.
const QString TexteSaisieSansCompte = QStringLiteral(
    "Pour pouvoir saisir des opérations bancaires ou des échéances, vous devez créer au moins un compte.");

// Picks singular or plural French wording: 0 gives "Aucune opération", 1 gives "1 opération", 42
// gives "42 opérations".
QString texteNombreOperations(qint64 nombre) {
    if (nombre == 0)
        return QStringLiteral("Aucune opération");
    if (nombre == 1)
        return QStringLiteral("1 opération");
    return QStringLiteral("%1 opérations").arg(nombre);
}

bool soldesNuls(const Compte& c) {
    // Compared to the cent: a float residue shown as 0,00 is a zero balance to the user.
    return ArrondiDecimales(2, c.soldeEnCours) == 0.0 && ArrondiDecimales(2, c.soldePointe) == 0.0 &&
           ArrondiDecimales(2, c.soldeAVenir) == 0.0;
}

// Value label for the summary totals, set in bold so the amounts stand out from their captions.
QLabel* valeurSynthese(const char* nom) {
    QLabel* l = LibelleValeur(nom);
    QFont gras = l->font();
    gras.setBold(true);
    l->setFont(gras);
    return l;
}

} // namespace

// Builds the grid, the pane and the commands, then loads the data once through Rafraichit, so the
// page is filled as soon as it is constructed.
TfrmGestionnaireComptes::TfrmGestionnaireComptes(TdmDossier& dossier, QWidget* parent,
                                                 TRegistreCommandes* registre)
    : TCadrePage(dossier, parent, registre) {
    setObjectName(QStringLiteral("frmGestionnaireComptes"));

    // The model is parented to the page, so it lives as long as the page does.
    m_modele = new TModeleGestionnaireComptes(this);
    m_grille = new QTableView;
    m_grille->setObjectName(QStringLiteral("cxgComptes"));
    m_grille->setModel(m_modele);
    // Whole rows, one at a time and never edited in place: CompteSelectionne reads a single
    // current row.
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grille->setAlternatingRowColors(true);
    QPalette palette = m_grille->palette();
    palette.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF0, 0xF0));
    m_grille->setPalette(palette);
    // CustomContextMenu makes the grid emit customContextMenuRequested, which montreMenuContextuel
    // turns into the popup.
    m_grille->setContextMenuPolicy(Qt::CustomContextMenu);
    CompacteGrille(m_grille);
    QHeaderView* entete = m_grille->horizontalHeader();
    entete->setHighlightSections(false);
    // Default widths in pixels, one per model column in column order; the narrow 24 pixel column
    // is the second.
    const int largeurs[TModeleGestionnaireComptes::NombreColonnes] = {200, 24,  150, 120, 110, 110,
                                                                      110, 110, 110, 110, 80};
    for (int i = 0; i < TModeleGestionnaireComptes::NombreColonnes; ++i)
        entete->resizeSection(i, largeurs[i]);
    // The default widths are set before the layout is handed to gardeDisposition under NomGrille.
    gardeDisposition(NomGrille, entete, TModeleGestionnaireComptes::Champs());

    TVoletCommandes* volet = installeVolet(m_grille);
    volet->ajouteGroupe("gbSynthese", QStringLiteral("Synthèse"))->ajouteWidget(creeSynthese());

    // Each command lambda returns an empty Donnees(); commands that change data report it
    // themselves through signaleModification.
    QAction* aNouveauCompte = creeCommande("aNouveauCompte", QStringLiteral("Nouveau compte..."),
                                           {QKeySequence(Qt::Key_Insert)}, [this] {
                                               NouveauCompte();
                                               return Donnees();
                                           });
    // Only "Nouveau compte" is offered to the registry under an IdCommande, so other pages can
    // reach it.
    offreCommande(IdCommande::NouveauCompte, aNouveauCompte);
    // Alt with either Enter key opens the properties, while plain Enter opens the ledger.
    QAction* aProprietes =
        creeCommande("aProprietesCompte", QStringLiteral("Propriétés du compte..."),
                     {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)}, [this] {
                         proprietesCompte();
                         return Donnees();
                     });
    QAction* aSupprimer = creeCommande("aSupprimerCompte", QStringLiteral("Supprimer le compte"),
                                       {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] {
                                           supprimeCompte();
                                           return Donnees();
                                       });
    QAction* aSolder =
        creeCommande("aSolderCompte", QStringLiteral("Solder le compte"), {QKeySequence(Qt::Key_F6)}, [this] {
            solderCompte();
            return Donnees();
        });
    QAction* aService = creeCommande("aServiceEnLigne", QStringLiteral("Accéder au service en ligne"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] {
                                         serviceEnLigne();
                                         return Donnees();
                                     });
    QAction* aImprimer = creeCommande("aImprimerSoldes", QStringLiteral("Imprimer les soldes..."),
                                      {QKeySequence(Qt::CTRL | Qt::Key_I)}, [this] {
                                          // The selected account is passed to the printing
                                          // command; it is -1 when the dossier has no account.
                                          lanceCommande(IdCommande::EtatSoldesComptes, CompteSelectionne());
                                          return Donnees();
                                      });
    QAction* aVoir = creeCommande("aVoirOperations", QStringLiteral("Ouvrir le livre de comptes"),
                                  {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, [this] {
                                      voirOperations();
                                      return Donnees();
                                  });
    QAction* aOperation = creeCommande("aNouvelleOperation", QStringLiteral("Nouvelle opération..."),
                                       {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] {
                                           nouvelleOperation();
                                           return Donnees();
                                       });
    QAction* aVirement = creeCommande("aNouveauVirement", QStringLiteral("Nouveau virement..."),
                                      {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, [this] {
                                          nouveauVirement();
                                          return Donnees();
                                      });
    QAction* aImporter = creeCommande("aImporterFichier", QStringLiteral("Importer un fichier"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] {
                                          importerFichier();
                                          return Donnees();
                                      });
    // The commands that need an account; ActualiseCommandes disables them all when the grid is
    // empty, while aNouveauCompte stays left out so an account can still be created.
    m_actionsCompte = {aProprietes, aSupprimer, aSolder,   aService, aImprimer,
                       aVoir,       aOperation, aVirement, aImporter};
    aNouveauCompte->setIcon(IconePetite(ImageRes::Comptes));
    aVoir->setIcon(IconePetite(ImageRes::LivreComptes));

    TGroupeVolet* gerer = volet->ajouteGroupe("gbGererComptes", QStringLiteral("Gérer mes comptes"));
    for (QAction* a : {aNouveauCompte, aProprietes, aSupprimer, aSolder, aService, aImprimer})
        gerer->ajouteAction(a);
    TGroupeVolet* saisir = volet->ajouteGroupe("gbSaisirOperations", QStringLiteral("Saisir mes opérations"));
    for (QAction* a : {aVoir, aOperation, aVirement, aImporter})
        saisir->ajouteAction(a);

    // The context menu reuses the same QAction objects as the pane, so enabling and shortcuts stay
    // in step.
    m_menuContextuel = new QMenu(this);
    m_menuContextuel->setObjectName(QStringLiteral("pmComptes"));
    m_menuContextuel->addAction(aVoir);
    m_menuContextuel->addSeparator();
    m_menuContextuel->addActions({aOperation, aVirement});
    m_menuContextuel->addSeparator();
    m_menuContextuel->addActions({aNouveauCompte, aProprietes, aSupprimer, aSolder});
    m_menuContextuel->addSeparator();
    m_menuContextuel->addActions({aService, aImprimer, aImporter});
    connect(m_grille, &QWidget::customContextMenuRequested, this,
            &TfrmGestionnaireComptes::montreMenuContextuel);
    // Double-clicking a row opens its ledger, the same as Enter.
    connect(m_grille, &QAbstractItemView::doubleClicked, aVoir, &QAction::trigger);

    Rafraichit();
}

// Builds the pane's summary block: three caption and value rows, the operation count, the chart
// view, the slice legend and the caption under it.
QWidget* TfrmGestionnaireComptes::creeSynthese() {
    auto* synthese = new QWidget;
    synthese->setObjectName(QStringLiteral("pSynthese"));
    auto* grille = new QGridLayout;
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(4);
    m_lTotalSoldeEnCours = valeurSynthese("lTotalSoldeEnCours");
    m_lTotalSoldePointe = valeurSynthese("lTotalSoldePointe");
    m_lTotalSoldeAVenir = valeurSynthese("lTotalSoldeAVenir");
    const std::pair<QString, QLabel*> totaux[] = {
        {QStringLiteral("Total soldes en cours:"), m_lTotalSoldeEnCours},
        {QStringLiteral("Total soldes pointés:"), m_lTotalSoldePointe},
        {QStringLiteral("Total soldes à venir:"), m_lTotalSoldeAVenir},
    };
    int ligne = 0;
    // ligne is incremented after each value is placed, so the three totals take rows 0, 1 and 2.
    for (const auto& [libelle, valeur] : totaux) {
        grille->addWidget(new QLabel(libelle), ligne, 0);
        grille->addWidget(valeur, ligne++, 1);
    }
    m_lNombreOperations = new QLabel;
    m_lNombreOperations->setObjectName(QStringLiteral("lNombreOperations"));
    m_lNombreOperations->setTextFormat(Qt::PlainText);

    // Starts with an empty pie; actualiseSynthese replaces the chart on each refresh.
    m_graphique = CreeVueGraphique(CreeCamembert({}, false, false));
    m_graphique->setObjectName(QStringLiteral("chSoldes"));
    m_graphique->setFixedHeight(170);
    m_partsGraphique = new QWidget;
    m_partsGraphique->setObjectName(QStringLiteral("lgSoldes"));
    m_lLegendeGraphique = new QLabel;
    m_lLegendeGraphique->setObjectName(QStringLiteral("lLegendeGraphique"));
    m_lLegendeGraphique->setTextFormat(Qt::PlainText);
    m_lLegendeGraphique->setWordWrap(true);
    QFont petite = m_lLegendeGraphique->font();
    // The caption under the chart is shown at 90 percent of the normal font size.
    petite.setPointSizeF(petite.pointSizeF() * 0.9);
    m_lLegendeGraphique->setFont(petite);

    auto* colonne = new QVBoxLayout(synthese);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addLayout(grille);
    colonne->addWidget(m_lNombreOperations);
    colonne->addWidget(m_graphique);
    colonne->addWidget(m_partsGraphique);
    colonne->addWidget(m_lLegendeGraphique);
    return synthese;
}

// Runs as a named command; the selected code and row are read before the model is refilled, since
// both are lost by remplit.
void TfrmGestionnaireComptes::Rafraichit() {
    ExecuteCommande({QStringLiteral("Actualiser les comptes"), [this] {
                         SablierActif sablier;
                         const int code = CompteSelectionne();
                         const int rang = m_grille->currentIndex().row();
                         VueGestionnaireComptes vue = ChargeVueGestionnaireComptes(m_dossier);
                         TdmDevises& devises = m_dossier.dmDevises();
                         const QString masque = devises.FormatMontantDevise(vue.deviseDossier, true);
                         // The dossier currency mask formats the converted balances, the
                         // counter-value mask the counter-value columns.
                         m_modele->remplit(std::move(vue.lignes), masque,
                                           devises.FormatMontantDevise(vue.deviseContrevaleur, true));
                         actualiseColonnes();
                         const int nombre = m_modele->rowCount();
                         // The same account is reselected when it is still listed; otherwise the
                         // old row is kept, clamped to the new size. Example: row 4 of 5 was
                         // deleted, so nombre is 4 and clamp(4, 0, 3) selects row 3; with no
                         // previous row, clamp(-1, 0, 3) selects row 0.
                         int nouveauRang = m_modele->ligneCode(code);
                         if (nouveauRang < 0 && nombre > 0)
                             nouveauRang = std::clamp(rang, 0, nombre - 1);
                         if (nouveauRang >= 0)
                             m_grille->setCurrentIndex(m_modele->index(nouveauRang, 0));

                         // totauxDossier holds the current, reconciled and future totals in that
                         // order, all in the dossier currency.
                         m_lTotalSoldeEnCours->setText(FormateMontant(vue.totauxDossier[0], masque));
                         m_lTotalSoldePointe->setText(FormateMontant(vue.totauxDossier[1], masque));
                         m_lTotalSoldeAVenir->setText(FormateMontant(vue.totauxDossier[2], masque));
                         m_lNombreOperations->setText(texteNombreOperations(vue.nombreOperations));
                         actualiseSynthese(masque);
                         return Donnees();
                     }});
    // Called after the reload so the command states follow the new row count.
    ActualiseCommandes();
}

// Rebuilds the chart from the model rows just loaded, so it always matches the grid.
void TfrmGestionnaireComptes::actualiseSynthese(const QString& masque) {
    // Only positive balances can be slices of a whole; the caption says which accounts are left out.
    QList<PartGraphique> parts;
    int exclus = 0;
    for (int i = 0; i < m_modele->rowCount(); ++i) {
        const LigneGestionnaireComptes& l = m_modele->ligne(i);
        // Rounded to the cent before the test, so a balance of 0.004 counts as zero and is left
        // out of the pie.
        const double solde = ArrondiDecimales(2, l.soldesDossier[0]);
        if (solde > 0.0)
            parts.append({l.compte.libelleCompte, solde, {}});
        else
            ++exclus;
    }
    QChart* graphique = CreeCamembert(parts, false, false);
    // The hover handler is attached only when the chart holds a pie series; an empty or other
    // chart gets no tooltip.
    if (auto* serie = graphique->series().isEmpty()
                          ? nullptr
                          : qobject_cast<QPieSeries*>(graphique->series().constFirst())) {
        // masque is captured by value since the handler runs long after this call returns; leaving
        // a slice clears the tooltip.
        connect(serie, &QPieSeries::hovered, m_graphique, [this, masque](QPieSlice* tranche, bool survole) {
            m_graphique->setToolTip(survole ? tranche->label() + QStringLiteral(" : ") +
                                                  FormateMontant(tranche->value(), masque)
                                            : QString());
        });
    }
    RemplaceGraphique(m_graphique, graphique);
    // With no positive balance the chart is hidden and only the caption explains why.
    m_graphique->setVisible(!parts.isEmpty());
    LegendeParts(m_partsGraphique, parts, kColonnesLegende);

    QString legende;
    // Example: three accounts with one overdrawn give two slices and the caption for one excluded
    // account; with no account at all the caption is empty and hidden.
    if (parts.isEmpty())
        legende = m_modele->rowCount() == 0 ? QString()
                                            : QStringLiteral("Aucun compte n'a un solde en cours positif : "
                                                             "le graphique n'a rien à représenter.");
    else if (exclus == 0)
        legende = QStringLiteral("Répartition des soldes en cours.");
    else if (exclus == 1)
        legende = QStringLiteral("Répartition des soldes en cours positifs : 1 compte au solde nul ou "
                                 "négatif n'est pas représenté.");
    else
        legende = QStringLiteral("Répartition des soldes en cours positifs : %1 comptes au solde nul ou "
                                 "négatif ne sont pas représentés.")
                      .arg(exclus);
    m_lLegendeGraphique->setText(legende);
    m_lLegendeGraphique->setVisible(!legende.isEmpty());
}

// Only the columns the model marks as counter-value are touched; they show when the
// affichageContrevaleur preference is on.
void TfrmGestionnaireComptes::actualiseColonnes() {
    const bool contrevaleur = m_dossier.dmParametres().preferences.affichageContrevaleur;
    for (int i = 0; i < TModeleGestionnaireComptes::NombreColonnes; ++i)
        if (TModeleGestionnaireComptes::EstContrevaleur(i))
            m_grille->setColumnHidden(i, !contrevaleur);
}

// All commands in m_actionsCompte share one state: enabled exactly when the grid holds at least
// one account.
void TfrmGestionnaireComptes::ActualiseCommandes() {
    const bool aucun = m_modele->rowCount() == 0;
    for (QAction* a : std::as_const(m_actionsCompte))
        ActiveCommande(a, !aucun);
}

void TfrmGestionnaireComptes::DonneFocusGrille() {
    m_grille->setFocus();
}

// Maps the current row to its account code through the model; with no current row the row is -1.
int TfrmGestionnaireComptes::CompteSelectionne() const {
    return m_modele->codeLigne(m_grille->currentIndex().row());
}

// Leaves the selection unchanged when the account is not in the grid.
void TfrmGestionnaireComptes::SelectionneCompte(int codeCompte) {
    const int rang = m_modele->ligneCode(codeCompte);
    if (rang >= 0)
        m_grille->setCurrentIndex(m_modele->index(rang, 0));
}

// The position arrives in viewport coordinates and is mapped to the screen before the popup.
void TfrmGestionnaireComptes::montreMenuContextuel(const QPoint& position) {
    m_menuContextuel->popup(m_grille->viewport()->mapToGlobal(position));
}

// Reloads first so the account is in the model before it is selected; the emitted flags tell other
// pages that both accounts and operations changed.
void TfrmGestionnaireComptes::signaleModification(int codeCompte) {
    Rafraichit();
    SelectionneCompte(codeCompte);
    Q_EMIT donneesModifiees(Donnee::Comptes | Donnee::Operations);
}

// Code 0 opens the properties dialog for a new account; on OK the dialog's code is selected after
// the reload.
bool TfrmGestionnaireComptes::NouveauCompte() {
    TfProprietesCompte dialogue(m_dossier, 0, this);
    if (dialogue.execute() != QDialog::Accepted)
        return false;
    signaleModification(dialogue.codeCompte());
    return true;
}

// Asks only when nothing is selected. After creation the selection is read again, since
// NouveauCompte selects the new account through signaleModification; a cancelled dialog returns
// false and the calling command stops.
bool TfrmGestionnaireComptes::compteDisponible(const QString& titre, const QString& texte) {
    if (CompteSelectionne() >= 0)
        return true;
    if (QuestionOuiNon(
            titre, QStringLiteral("Aucun compte n'a été créé. Souhaitez-vous créer un compte maintenant ?"),
            texte) != QDialogButtonBox::Yes)
        return false;
    return NouveauCompte() && CompteSelectionne() >= 0;
}

// With no account the question offers creation instead of opening the dialog; the dialog's
// returned code is selected after a save.
void TfrmGestionnaireComptes::proprietesCompte() {
    const int code = CompteSelectionne();
    if (code < 0) {
        if (QuestionOuiNon(
                QStringLiteral("Créer un compte"),
                QStringLiteral("Aucun compte n'a été créé. Voulez-vous créer un compte maintenant ?"),
                QString()) == QDialogButtonBox::Yes)
            NouveauCompte();
        return;
    }
    TfProprietesCompte dialogue(m_dossier, code, this);
    if (dialogue.execute() == QDialog::Accepted)
        signaleModification(dialogue.codeCompte());
}

// Checks in order: a selected account, the data module's verdict, then the user's confirmation; a
// refusal shows the verdict's own message.
void TfrmGestionnaireComptes::supprimeCompte() {
    const QString titre = QStringLiteral("Supprimer un compte");
    const int code = CompteSelectionne();
    if (code < 0) {
        MessageErreur(titre,
                      QStringLiteral("Il n'y a aucun compte à supprimer dans le gestionnaire de comptes"),
                      QString());
        return;
    }
    TdmComptes& comptes = m_dossier.dmComptes();
    const Verdict<ChampCompte> verdict = comptes.ControleSuppressionCompte(code);
    if (!verdict.accepte()) {
        MessageErreur(*verdict.refus);
        return;
    }
    if (QuestionOuiNon(
            titre, QStringLiteral("Confirmez-vous la suppression de ce compte ?"),
            QStringLiteral("Seuls les comptes non utilisés, ne comportant aucune opération ou aucune "
                           "échéance, peuvent être supprimés.")) != QDialogButtonBox::Yes)
        return;
    comptes.SupprimeCompte(code);
    // With -1 no account is asked for, so Rafraichit keeps the old row position clamped to the
    // shorter list.
    signaleModification(-1);
}

// Toggles the account between open and closed with the same command.
void TfrmGestionnaireComptes::solderCompte() {
    const QString titre = QStringLiteral("Solder un compte");
    const int code = CompteSelectionne();
    if (code < 0) {
        MessageErreur(
            titre, QStringLiteral("Aucun compte à solder dans le gestionnaire de comptes"),
            QStringLiteral("Soldez un compte pour le rendre temporairement non modifiable. Utilisez la "
                           "même fonction pour le réactiver."));
        return;
    }
    TdmComptes& comptes = m_dossier.dmComptes();
    const std::optional<Compte> compte = comptes.RechercheCompte(code);
    // The account may no longer exist; the grid is reloaded instead of acting on it.
    if (!compte) {
        Rafraichit();
        return;
    }
    // Only an open account with a balance other than zero to the cent asks for confirmation;
    // reopening a closed account, or closing one whose balances are all zero, toggles at once.
    if (compte->etatCompte == COMPTE_OUVERT && !soldesNuls(*compte) &&
        QuestionOuiNon(
            titre,
            QStringLiteral("Les soldes de ce compte ne sont pas nuls. Souhaitez-vous solder ce compte ?"),
            QStringLiteral("Soldez un compte pour le rendre temporairement non modifiable. Vous pourrez "
                           "réouvrir ce compte ultérieurement en utilisant la même fonction.")) !=
            QDialogButtonBox::Yes)
        return;
    comptes.BasculeEtatCompte(code);
    signaleModification(code);
}

void TfrmGestionnaireComptes::serviceEnLigne() {
    const int code = CompteSelectionne();
    if (code < 0) {
        MessageErreur(
            QStringLiteral("Sélectionner un compte"),
            QStringLiteral("Sélectionnez un compte dans le livre de comptes"),
            QStringLiteral("Le livre de comptes permet de consulter, modifier, supprimer et pointer les "
                           "opérations d'un compte. Sélectionnez un compte dans la liste."),
            IconeTache::Information,
            QStringLiteral("Vous pouvez sélectionner rapidement un compte à partir de la liste des comptes "
                           "du Tableau de bord en double cliquant sur le compte à éditer"));
        return;
    }
    // The properties dialog is handed to AccedeServiceEnLigne as a callback that it may run.
    AccedeServiceEnLigne(m_dossier, code, [this] { proprietesCompte(); });
}

// The ledger is not opened here; the page only emits the account code to whoever listens.
void TfrmGestionnaireComptes::voirOperations() {
    const int code = CompteSelectionne();
    if (code >= 0)
        Q_EMIT demandeLivreComptes(code);
}

// The code is read after compteDisponible because that call may have just created and selected an
// account.
void TfrmGestionnaireComptes::nouvelleOperation() {
    if (!compteDisponible(QStringLiteral("Saisir des opérations"), TexteSaisieSansCompte))
        return;
    const int code = CompteSelectionne();
    if (TfSaisieOperation::Saisit(m_dossier, ModeSaisie::Nouveau, code, this))
        signaleModification(code);
}

void TfrmGestionnaireComptes::importerFichier() {
    if (!compteDisponible(
            QStringLiteral("Importer des opérations"),
            QStringLiteral("Pour pouvoir importer un fichier QIF ou OFX, vous devez au préalable "
                           "créer au moins un compte pour y stocker les opérations importées.")))
        return;
    const int code = CompteSelectionne();
    // The page reloads only when the import command reports success.
    if (lanceCommande(IdCommande::ImporterFichier, code))
        signaleModification(code);
}

void TfrmGestionnaireComptes::nouveauVirement() {
    if (!compteDisponible(QStringLiteral("Saisir des opérations"), TexteSaisieSansCompte))
        return;
    const int code = CompteSelectionne();
    // The selected account is passed to the transfer dialog in new mode.
    if (TfSaisieVirement::Saisit(m_dossier, ModeSaisie::Nouveau, code, this))
        signaleModification(code);
}
