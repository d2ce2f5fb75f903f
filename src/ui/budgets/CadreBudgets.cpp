/*
 * Runs the budgets page: a combo in the command pane picks a budget, ChoisitBudget has the budgets
 * data module build that budget's work table for this page, the model is reloaded from it, and the
 * grid shows it. Each typed month cell reaches stockeLigne through the callbacks handed to the
 * model, which saves the row's twelve amounts as one command. The three fill commands compute a
 * new row from the focused month and store it the same way. Anything that rereads or replaces the
 * grid first commits an open cell editor through valideSaisie. m_codeBudget, 0 for none, drives
 * the combo selection, the enabled commands and the work table.
 */
#include "budgets/CadreBudgets.h"

#include "app/OrdreFrancais.h"
#include "base/Commande.h"
#include "base/MsgDlg.h"
#include "base/Sablier.h"
#include "base/TexteVideGrille.h"
#include "base/VoletCommandes.h"
#include "budgets/CreerBudget.h"
#include "budgets/ModeleBudget.h"
#include "budgets/ProprietesBudget.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace {

// Key under which gardeDisposition keeps the grid's header layout.
const QString kGrille = QStringLiteral("BUDGETS");
const QString kTitreSuppression = QStringLiteral("Supprimer un budget");

} // namespace

// Commits the open editor's text to the model, which parses and stores it, then closes the editor
// without moving to another cell; outside editing it does nothing.
void TGrilleBudget::valideSaisie() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editeur = indexWidget(currentIndex())) {
        commitData(editeur);
        closeEditor(editeur, QAbstractItemDelegate::NoHint);
    }
}

void TGrilleBudget::keyPressEvent(QKeyEvent* event) {
    const QModelIndex courant = currentIndex();
    // Delete empties the focused cell only when no editor is open, so inside an editor it still
    // deletes characters; read-only lines and non-month cells lack ItemIsEditable and fall through
    // to the default handling.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && state() != EditingState &&
        courant.isValid() && (model()->flags(courant) & Qt::ItemIsEditable)) {
        // setData defaults to Qt::EditRole, so the empty text goes through the model's setData
        // like a typed one and is parsed and stored as that month's amount.
        model()->setData(courant, QString());
        return;
    }
    QTableView::keyPressEvent(event);
}

TfrmBudgets::TfrmBudgets(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre)
    : TCadrePage(dossier, parent, registre) {
    setObjectName(QStringLiteral("frmBudgets"));
    // Every command handler built here returns an empty Donnees; in this file only the command run
    // by stockeLigne reports Donnee::Budgets, after a row is saved.
    m_aNouveauBudget = creeCommande(
        "aNouveauBudget", QStringLiteral("Nouveau budget..."), {QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        [this] {
            NouveauBudget();
            return Donnees();
        },
        QStringLiteral("Créer un nouveau budget"));
    m_aProprietesBudget = creeCommande(
        "aProprietesBudget", QStringLiteral("Propriétés du budget..."),
        {QKeySequence(Qt::ALT | Qt::Key_Return)},
        [this] {
            ProprietesBudget();
            return Donnees();
        },
        QStringLiteral("Modifier le libellé, l'année ou la devise du budget"));
    m_aSupprimerBudget = creeCommande(
        "aSupprimerBudget", QStringLiteral("Supprimer le budget"), {},
        [this] {
            SupprimerBudget();
            return Donnees();
        },
        QStringLiteral("Supprimer le budget et ses montants"));
    m_aImprimerBudget = creeCommande(
        "aImprimerBudget", QStringLiteral("Imprimer le budget..."), {},
        [this] {
            lanceCommande(IdCommande::EtatBudget, m_codeBudget);
            return Donnees();
        },
        QStringLiteral("Imprimer le budget"));
    m_aSuiviBudget = creeCommande(
        "aSuiviBudget", QStringLiteral("Suivi budgétaire..."), {},
        [this] {
            lanceCommande(IdCommande::EtatSuiviBudget, m_codeBudget);
            return Donnees();
        },
        QStringLiteral("Comparer le budgété et le réalisé"));
    m_aRepartirMontant = creeCommande(
        "aRepartirMontant", QStringLiteral("Répartir le montant"), {},
        [this] {
            RepartirMontant();
            return Donnees();
        },
        QStringLiteral("Répartir le montant annuel saisi dans la cellule sur les douze mois"));
    m_aRecopierDroite = creeCommande(
        "aRecopierDroite", QStringLiteral("Recopier à droite"), {},
        [this] {
            RecopierDroite();
            return Donnees();
        },
        QStringLiteral("Recopier le montant de la cellule sur les mois suivants"));
    m_aRecopierGauche = creeCommande(
        "aRecopierGauche", QStringLiteral("Recopier à gauche"), {},
        [this] {
            RecopierGauche();
            return Donnees();
        },
        QStringLiteral("Recopier le montant de la cellule sur les mois précédents"));

    // The model gets two callbacks: one storing a row's twelve amounts through stockeLigne, one
    // showing a refused entry.
    m_modele = new TModeleBudget(m_dossier.dmBudgets(), this);
    m_modele->FixeSaisie(
        [this](int ligne, const MontantsMois& montants) { return stockeLigne(ligne, montants); },
        [this](const ContenuMessage& refus) {
            // Shown once the cell editor has closed: a box opened while it commits
            // would take its focus and have it commit again.
            QTimer::singleShot(0, this, [refus] { MessageAvertissement(refus); });
        });
    m_grille = new TGrilleBudget;
    m_grille->setObjectName(QStringLiteral("cxgBudget"));
    m_grille->setModel(m_modele);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing on a month cell open its editor straight away.
    m_grille->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    m_grille->setWordWrap(false);
    m_grille->verticalHeader()->hide();
    // Rows are six pixels taller than a line of the grid's font.
    m_grille->verticalHeader()->setDefaultSectionSize(m_grille->fontMetrics().height() + 6);
    m_grille->horizontalHeader()->setSectionsMovable(true);
    m_grille->horizontalHeader()->setHighlightSections(false);
    m_grille->setColumnWidth(TModeleBudget::Categorie, 220);
    m_grille->setColumnWidth(TModeleBudget::Type, 24);
    m_grille->setColumnWidth(TModeleBudget::Total, 100);
    for (int c = TModeleBudget::Janvier; c <= TModeleBudget::Decembre; ++c)
        m_grille->setColumnWidth(c, 84);
    InstalleTexteVide(m_grille);
    m_grille->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built on each request from the same actions as the pane, so the enabled state
    // set in ActualiseCommandes shows in it too; exec blocks until the menu closes.
    connect(m_grille, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu menu(this);
        menu.addActions({m_aNouveauBudget, m_aProprietesBudget, m_aSupprimerBudget});
        menu.addSeparator();
        menu.addActions({m_aImprimerBudget, m_aSuiviBudget});
        menu.addSeparator();
        menu.addActions({m_aRepartirMontant, m_aRecopierDroite, m_aRecopierGauche});
        menu.exec(m_grille->viewport()->mapToGlobal(position));
    });

    TVoletCommandes* volet = installeVolet(m_grille);
    TGroupeVolet* monBudget = volet->ajouteGroupe("gpMonBudget", QStringLiteral("Mon budget"));
    m_cbBudgets = new QComboBox;
    m_cbBudgets->setObjectName(QStringLiteral("cbBudgets"));
    m_cbBudgets->setToolTip(QStringLiteral("Choisir le budget à afficher"));
    // Two columns, label and year; the label item carries the budget code under Qt::UserRole,
    // which findData searches by default, and the combo shows the label column.
    auto* budgets = new QStandardItemModel(0, 2, m_cbBudgets);
    m_cbBudgets->setModel(budgets);
    // A tree view without root decoration lets the drop-down list show both columns side by side.
    auto* vue = new QTreeView;
    vue->setHeaderHidden(true);
    vue->setRootIsDecorated(false);
    vue->setAllColumnsShowFocus(true);
    m_cbBudgets->setView(vue);
    monBudget->ajouteWidget(m_cbBudgets);
    for (QAction* a :
         {m_aNouveauBudget, m_aProprietesBudget, m_aSupprimerBudget, m_aImprimerBudget, m_aSuiviBudget})
        monBudget->ajouteAction(a);
    TGroupeVolet* saisir = volet->ajouteGroupe("gpSaisirBudget", QStringLiteral("Saisir mon budget"));
    for (QAction* a : {m_aRepartirMontant, m_aRecopierDroite, m_aRecopierGauche})
        saisir->ajouteAction(a);
    // activated fires only on the user's choice, not when setCurrentIndex is called, so the code's
    // own selection changes start no command.
    connect(m_cbBudgets, &QComboBox::activated, this, [this](int index) {
        ExecuteCommande({QStringLiteral("Choisir le budget"), [&] {
                             ChoisitBudget(m_cbBudgets->itemData(index).toInt());
                             return Donnees();
                         }});
        ActualiseCommandes();
    });

    // The header's column order and widths are kept under kGrille, with one field name from Champs
    // per column.
    gardeDisposition(kGrille, m_grille->horizontalHeader(), TModeleBudget::Champs());
    // m_codeBudget is still 0 here, so no combo item is selected and the budget commands start
    // disabled.
    remplitListe();
    ActualiseCommandes();
}

TfrmBudgets::~TfrmBudgets() {
    // Clears the work table built under EDITION_PAGE_BUDGET, as ChoisitBudget and SupprimerBudget
    // also do when no budget is shown.
    m_dossier.dmBudgets().VideEditionBudget(EDITION_PAGE_BUDGET);
}

void TfrmBudgets::remplitListe() {
    QList<Budget> liste = m_dossier.dmBudgets().ListeBudgets();
    TrieParLibelle(liste, [](const Budget& b) { return b.libelleBudget; });
    // Blocks the combo's signals while its rows are rebuilt and its selection restored.
    const QSignalBlocker bloque(m_cbBudgets);
    auto* modele = static_cast<QStandardItemModel*>(m_cbBudgets->model());
    modele->removeRows(0, modele->rowCount());
    for (const Budget& b : liste) {
        auto* libelle = new QStandardItem(b.libelleBudget);
        libelle->setData(b.codeBudget, Qt::UserRole);
        auto* annee = new QStandardItem(QString::number(b.annee));
        modele->appendRow({libelle, annee});
    }
    // If the chosen budget is no longer listed, findData gives -1 and the combo shows no
    // selection.
    m_cbBudgets->setCurrentIndex(m_cbBudgets->findData(m_codeBudget));
}

QString TfrmBudgets::masqueBudget() {
    const std::optional<Budget> budget = m_dossier.dmBudgets().RechercheBudget(m_codeBudget);
    return m_dossier.dmDevises().FormatMontantDevise(budget ? budget->codeDevise : QString(), true);
}

void TfrmBudgets::Rafraichit() {
    // Commits a pending entry before the grid is rebuilt, otherwise the typed text would be lost
    // when the model is reset.
    m_grille->valideSaisie();
    remplitListe();
    // A budget that vanished from the list leaves the combo at -1, so the page falls back to no
    // budget.
    const int budget = m_cbBudgets->currentIndex() >= 0 ? m_codeBudget : 0;
    // Taken before ChoisitBudget resets the model and moves the focus to January of the start row.
    const QModelIndex courant = m_grille->currentIndex();
    ChoisitBudget(budget);
    // Rebuilt, the grid stays on the cell the user was on.
    if (budget > 0 && courant.isValid() && courant.row() < m_modele->rowCount())
        m_grille->setCurrentIndex(m_modele->index(courant.row(), courant.column()));
}

void TfrmBudgets::DonneFocusGrille() {
    m_grille->setFocus();
}

void TfrmBudgets::ChoisitBudget(int codeBudget) {
    SablierActif sablier;
    TdmBudgets& budgets = m_dossier.dmBudgets();
    // A code of zero or less, or one the data module no longer finds, becomes 0.
    m_codeBudget = codeBudget > 0 && budgets.RechercheBudget(codeBudget) ? codeBudget : 0;
    {
        const QSignalBlocker bloque(m_cbBudgets);
        m_cbBudgets->setCurrentIndex(m_cbBudgets->findData(m_codeBudget));
    }
    // With no budget the work table is emptied before the reload, so the model counts zero rows.
    if (m_codeBudget == 0) {
        budgets.VideEditionBudget(EDITION_PAGE_BUDGET);
        m_modele->Recharge(masqueBudget());
        ActualiseCommandes();
        return;
    }
    // The work table must be built before Recharge, which takes its row count from it; a negative
    // start row means there is no row to focus.
    const int depart = budgets.ConstruitEditionBudget(EDITION_PAGE_BUDGET, m_codeBudget);
    m_modele->Recharge(masqueBudget());
    ActualiseCommandes();
    if (depart >= 0) {
        const QModelIndex janvier = m_modele->index(depart, TModeleBudget::Janvier);
        m_grille->setCurrentIndex(janvier);
        m_grille->scrollTo(janvier);
    }
    m_grille->setFocus();
}

void TfrmBudgets::ActualiseCommandes() {
    // Nouveau budget is the only command that stays enabled without a chosen budget.
    const bool choisi = m_codeBudget > 0;
    for (QAction* a : {m_aProprietesBudget, m_aSupprimerBudget, m_aImprimerBudget, m_aSuiviBudget,
                       m_aRepartirMontant, m_aRecopierDroite, m_aRecopierGauche})
        a->setEnabled(choisi);
}

bool TfrmBudgets::stockeLigne(int ligne, const MontantsMois& montants) {
    // The pointer refers into the work table and is read inside the command before any refresh.
    const LigneEditionBudget* l = m_modele->Ligne(ligne);
    if (!l || m_codeBudget <= 0)
        return false;
    bool stocke = false;
    // Runs as one named command that reports Donnee::Budgets only when the data module stored the
    // row; the flag returned is that store result, not the command's outcome.
    ExecuteCommande({QStringLiteral("Saisir la ligne du budget"), [&] {
                         stocke = m_dossier.dmBudgets().SaisitLigneBudget(m_codeBudget, l->codeCategorie,
                                                                          montants);
                         return stocke ? Donnees(Donnee::Budgets) : Donnees();
                     }});
    return stocke;
}

void TfrmBudgets::remplit(MontantsMois (*remplissage)(const MontantsMois&, int)) {
    // The editor is committed first so the amount just typed is in l->budgete before it is spread
    // or copied.
    m_grille->valideSaisie();
    const QModelIndex courant = m_grille->currentIndex();
    const LigneEditionBudget* l = m_modele->Ligne(courant.row());
    // Only month cells of modifiable lines can be filled.
    if (!l || !l->ligneModifiable || !TModeleBudget::EstMois(courant.column()))
        return;
    // Turns the column into a month from 0 for January to 11; the March column gives 2.
    const int mois = courant.column() - TModeleBudget::Janvier;
    // With no amount in that month there is nothing to spread or copy.
    if (!l->budgete[std::size_t(mois)])
        return;
    // The helper returns the new twelve amounts from the current ones and the month; the grid is
    // repainted only when they were stored.
    if (stockeLigne(courant.row(), remplissage(l->budgete, mois)))
        m_modele->MontantsModifies();
}

void TfrmBudgets::RepartirMontant() {
    remplit(&::RepartitMontant);
}

void TfrmBudgets::RecopierDroite() {
    remplit(&::RecopieADroite);
}

void TfrmBudgets::RecopierGauche() {
    remplit(&::RecopieAGauche);
}

void TfrmBudgets::NouveauBudget() {
    // Commits a pending entry before the dialog opens, since the grid is rebuilt once the budget
    // exists.
    m_grille->valideSaisie();
    TfCreerBudget dialogue(m_dossier, this);
    if (dialogue.execute() != QDialog::Accepted)
        return;
    // Set before remplitListe so the combo selects the new budget in the refilled list.
    m_codeBudget = dialogue.CodeBudget();
    remplitListe();
    // The budget is looked up again by its trimmed label; a code that matches no budget leaves the
    // page with none.
    ChoisitBudget(m_dossier.dmBudgets().CodeBudgetParLibelle(dialogue.Libelle()));
}

void TfrmBudgets::ProprietesBudget() {
    m_grille->valideSaisie();
    if (m_codeBudget <= 0) {
        MessageAvertissement(QStringLiteral("Sélectionner un budget"),
                             QStringLiteral("Sélectionnez un budget dans la liste des budgets"), QString());
        return;
    }
    TfProprietesBudget dialogue(m_dossier, m_codeBudget, this);
    if (dialogue.execute() != QDialog::Accepted)
        return;
    // The grid stays as it is; its amounts take the symbol of the currency now chosen.
    remplitListe();
    // Only the currency format changes: rows and focus are kept and the amounts are repainted.
    m_modele->FixeMasque(masqueBudget());
}

void TfrmBudgets::SupprimerBudget() {
    m_grille->valideSaisie();
    if (m_codeBudget <= 0) {
        MessageAvertissement(kTitreSuppression,
                             QStringLiteral("Sélectionnez le budget à supprimer dans la liste des budgets"),
                             QString());
        return;
    }
    // Any answer but Yes cancels the deletion.
    if (QuestionOuiNon(kTitreSuppression, QStringLiteral("Confirmez-vous la suppression de ce budget ?"),
                       QStringLiteral("La suppression du budget va entraîner la perte des montants budgétés "
                                      "saisis.")) != QDialogButtonBox::Yes)
        return;
    m_dossier.dmBudgets().SupprimeBudget(m_codeBudget);
    m_codeBudget = 0;
    // The work table is emptied before Recharge so the model reads zero rows; the list is refilled
    // afterwards, so the deleted budget is gone and nothing is selected.
    m_dossier.dmBudgets().VideEditionBudget(EDITION_PAGE_BUDGET);
    m_modele->Recharge(masqueBudget());
    remplitListe();
    ActualiseCommandes();
}
