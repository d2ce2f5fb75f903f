/*
 * Shows every task in a read-only grid above a read-only note viewer, split vertically, with four
 * commands offered both in a side panel group and in the grid's context menu. Each command that
 * changes tasks works through the dossier's task store, then calls recharge. recharge rereads all
 * tasks with today's date and the reminder delay, puts a row back under the cursor, updates which
 * commands are enabled and shows that task's note. A command returns Donnee::Taches when it
 * changed something and an empty set when it was cancelled or had no row to act on.
 * RappelOuverture stands apart: on opening it can bring this page forward with a reminder box.
 */
#include "tasks/CadreTaches.h"

#include "app/Horloge.h"
#include "base/MsgDlg.h"
#include "base/TaskDialog.h"
#include "base/VoletCommandes.h"
#include "dossier/Dossier.h"
#include "store/LibParametres.h"
#include "tasks/DetailTache.h"
#include "tasks/GrilleLecture.h"
#include "tasks/LibTaches.h"
#include "tasks/ModeleTaches.h"
#include "tasks/VueNote.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>

namespace {
// Key under which the grid's column layout is handed to gardeDisposition.
const QString kGrille = QStringLiteral("TACHES");
}

TfrmTaches::TfrmTaches(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre)
    : TCadrePage(dossier, parent, registre) {
    setObjectName(QStringLiteral("frmTaches"));

    m_spTaches = new QSplitter(Qt::Vertical);
    m_spTaches->setObjectName(QStringLiteral("spTaches"));
    m_cxgTaches = new TGrilleLecture;
    m_cxgTaches->setObjectName(QStringLiteral("cxgTaches"));
    // Parented to the page, so the page owns the model while the grid only shows it.
    m_modele = new TModeleTaches(this);
    m_cxgTaches->setModel(m_modele);
    m_cxgTaches->horizontalHeader()->setStretchLastSection(true);
    m_cxgTaches->setColumnWidth(TModeleTaches::Image, 28);
    m_cxgTaches->setColumnWidth(TModeleTaches::DateEcheance, 110);
    m_reNote = new TEditeurNote;
    m_reNote->setObjectName(QStringLiteral("reNoteTache"));
    // Notes are only read here; they are edited in the task dialog, which the page opens.
    m_reNote->setReadOnly(true);
    m_reNote->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_spTaches->addWidget(m_cxgTaches);
    m_spTaches->addWidget(m_reNote);
    // With factors 3 and 2, the grid takes three fifths of any extra height and the note takes two
    // fifths.
    m_spTaches->setStretchFactor(0, 3);
    m_spTaches->setStretchFactor(1, 2);
    gardeDisposition(kGrille, m_cxgTaches->horizontalHeader(), TModeleTaches::Champs());

    // Each command gets its name, text, shortcuts and a function that returns the kinds of data it
    // changed.
    m_aNouvelleTache = creeCommande("aNouvelleTache", QStringLiteral("Nouvelle tâche"),
                                    {QKeySequence(Qt::Key_Insert)}, [this] { return NouvelleTache(); });
    // Both Return and the keypad's Enter open the current task.
    m_aProprietesTaches = creeCommande("aProprietesTaches", QStringLiteral("Modifier la tâche"),
                                       {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                                       [this] { return ModifieTache(); });
    m_aSupprimerTache =
        creeCommande("aSupprimerTache", QStringLiteral("Supprimer la tâche"),
                     {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] { return SupprimeTache(); });
    m_aTacheTerminee = creeCommande("aTacheTerminee", QStringLiteral("Tâche terminée"),
                                    {QKeySequence(Qt::Key_F6)}, [this] { return BasculeTacheTerminee(); });

    // The side panel and the context menu hold the same QAction objects, so enabling or disabling
    // an action shows in both places at once.
    TVoletCommandes* volet = installeVolet(m_spTaches);
    TGroupeVolet* groupe = volet->ajouteGroupe("gbMesTaches", QStringLiteral("Mes tâches"));
    for (QAction* a : {m_aNouvelleTache, m_aProprietesTaches, m_aSupprimerTache, m_aTacheTerminee})
        groupe->ajouteAction(a);

    m_cxgTaches->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on the stack for each request. The position comes in viewport
    // coordinates, which is why it is mapped from the viewport rather than from the grid.
    connect(m_cxgTaches, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu menu(this);
        menu.addAction(m_aNouvelleTache);
        menu.addAction(m_aProprietesTaches);
        menu.addSeparator();
        menu.addAction(m_aSupprimerTache);
        menu.addSeparator();
        menu.addAction(m_aTacheTerminee);
        menu.exec(m_cxgTaches->viewport()->mapToGlobal(position));
    });
    // A double click goes through the action, so it does nothing while that action is disabled.
    connect(m_cxgTaches, &QAbstractItemView::doubleClicked, m_aProprietesTaches, &QAction::trigger);
    // The selection model only exists once setModel has run, so this connection has to come after
    // it.
    connect(m_cxgTaches->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmTaches::afficheNote);
    // The three row commands start enabled only if the model already has rows.
    ActualiseCommandes();
}

void TfrmTaches::Rafraichit() {
    // Keeps the same task current across the reload. With no current row the code is -1, so the
    // first row is chosen.
    recharge(m_cxgTaches->codeCourant());
}

void TfrmTaches::DonneFocusGrille() {
    m_cxgTaches->setFocus();
}

void TfrmTaches::recharge(int code, int ligneRepli) {
    const Preferences& preferences = m_dossier.dmParametres().preferences;
    // The model gets the whole list together with today's date from the dossier's clock and the
    // reminder delay from the preferences.
    m_modele->charge(m_dossier.dmTaches().ListeTaches(), m_dossier.horloge().aujourdhui(),
                     preferences.tachesNbJoursAvantRappel);
    // Fallback when the code is not found: ligneRepli is clamped into the rows that now exist. For
    // example, deleting the last of 5 tasks (row 4) reloads 4 rows, so row 4 clamps to 3, the new
    // last task. With no rows at all, nothing is selected.
    if (!m_cxgTaches->selectionneCode(code) && m_modele->rowCount() > 0) {
        const int ligne = std::clamp(ligneRepli, 0, m_modele->rowCount() - 1);
        m_cxgTaches->selectRow(ligne);
        // In Qt, selection and current index are kept apart. codeCourant and afficheNote read the
        // current index, so it is set as well as the selection.
        m_cxgTaches->setCurrentIndex(m_modele->index(ligne, 0));
    }
    ActualiseCommandes();
    // Called directly because after a reload the current row can keep its number while holding
    // another task, and then currentRowChanged need not fire.
    afficheNote();
}

void TfrmTaches::ActualiseCommandes() {
    // New task stays enabled at all times; the other three need at least one row.
    const bool ligne = m_modele->rowCount() > 0;
    for (QAction* a : {m_aProprietesTaches, m_aSupprimerTache, m_aTacheTerminee})
        a->setEnabled(ligne);
}

void TfrmTaches::afficheNote() {
    // Row -1 (no current row) gives a null task, and then the note is cleared with an empty
    // string.
    const Tache* tache = m_modele->tache(m_cxgTaches->currentIndex().row());
    ChargeNote(*m_reNote->document(), tache ? tache->commentaires : QString());
}

Donnees TfrmTaches::NouvelleTache() {
    // Code 0 opens the dialog in creation mode.
    TfDetailTache dialogue(m_dossier, 0, this);
    if (dialogue.execute() != QDialog::Accepted)
        return {};
    // The dialog reports the saved task's code, so the new task becomes the current row.
    recharge(dialogue.codeTache());
    return Donnee::Taches;
}

Donnees TfrmTaches::ModifieTache() {
    const int code = m_cxgTaches->codeCourant();
    // No current row gives -1. The command then beeps and reports no change.
    if (code <= 0) {
        QApplication::beep();
        return {};
    }
    TfDetailTache dialogue(m_dossier, code, this);
    if (dialogue.execute() != QDialog::Accepted)
        return {};
    recharge(code);
    return Donnee::Taches;
}

Donnees TfrmTaches::SupprimeTache() {
    const int code = m_cxgTaches->codeCourant();
    if (code <= 0) {
        QApplication::beep();
        return {};
    }
    // Only an explicit Yes deletes; any other answer leaves the task.
    if (QuestionOuiNon(TdmTaches::QuestionSuppressionTache()) != QDialogButtonBox::Yes)
        return {};
    // The row is read before deleting, so the selection can land on the task that takes its place.
    const int ligne = m_cxgTaches->currentIndex().row();
    m_dossier.dmTaches().SupprimeTache(code);
    recharge(-1, ligne);
    return Donnee::Taches;
}

Donnees TfrmTaches::BasculeTacheTerminee() {
    const int code = m_cxgTaches->codeCourant();
    if (code <= 0) {
        QApplication::beep();
        return {};
    }
    // The task's position in the list may change once its state flips, so it is found again by its
    // code rather than by its row.
    m_dossier.dmTaches().BasculeEtatTache(code);
    recharge(code);
    return Donnee::Taches;
}

void TfrmTaches::RappelOuverture() {
    Preferences& preferences = m_dossier.dmParametres().preferences;
    if (!preferences.tachesRappelOuverture)
        return;
    // Returns quietly when no task falls due within the reminder delay.
    if (m_dossier.dmTaches().TachesAEcheance(preferences.tachesNbJoursAvantRappel).isEmpty())
        return;
    // The tasks page is brought forward before the box opens, so the list is visible behind the
    // message.
    lanceCommande(IdCommande::PageTaches);
    const ContenuMessage message = TdmTaches::MessageRappelTaches();
    TaskDialog dialogue(FenetreProprietaire());
    dialogue.setObjectName(QStringLiteral("tdRappelTachesEcheances"));
    dialogue.setWindowTitle(message.titre);
    dialogue.setIcone(IconeTache::Avertissement);
    dialogue.setInstruction(message.instruction);
    dialogue.setTexte(message.texte);
    dialogue.setBoutons(QDialogButtonBox::Ok);
    // The preference is passed by reference, so the box's check box can switch the reminder off.
    ExecuteNePlusAfficher(dialogue, preferences.tachesRappelOuverture);
}
