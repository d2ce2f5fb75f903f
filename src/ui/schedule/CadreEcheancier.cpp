/*
 * Builds the schedule page: a read-only, single-selection table over TModeleEcheancier, a side
 * panel with a calendar of next dates and two groups of commands, and a context menu that reuses
 * the same actions. Each action's lambda calls one private handler, and every handler that writes
 * to the dossier reports the kinds of data it touched through signaleEcriture. Rafraichit reloads
 * the model and calendar, restores the selection by schedule code (or else by old row number),
 * moves the calendar to that row's date and enables the commands. Construction order matters: the
 * model comes before the grid, the grid and actions before the menu and panel, and Rafraichit runs
 * last.
 */
#include "schedule/CadreEcheancier.h"

#include "accounts/LibComptes.h"
#include "accounts/ProprietesCompte.h"
#include "accounts/SaisieOperation.h"
#include "app/Dates.h"
#include "base/DelegueCellules.h"
#include "base/MsgDlg.h"
#include "base/TaskDialog.h"
#include "base/TexteVideGrille.h"
#include "base/VoletCommandes.h"
#include "dossier/Dossier.h"
#include "lists/ModelesListes.h"
#include "schedule/CalendrierEcheances.h"
#include "schedule/ModeleEcheancier.h"
#include "schedule/SaisieOperationPlanifiee.h"
#include "schedule/SaisieVirementPlanifie.h"
#include "store/LibParametres.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Key passed to gardeDisposition together with the header and the model's field list.
const QString kNomGrille = QStringLiteral("ECHEANCIER");

} // namespace

TfrmEcheancier::TfrmEcheancier(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre)
    : TCadrePage(dossier, parent, registre) {
    setObjectName(QStringLiteral("frmEcheancier"));
    // The model must exist before creeGrille, which sets it on the view and then connects to the
    // view's selection model; that selection model only exists once a model is set.
    m_modele = new TModeleEcheancier(m_dossier, this);
    creeGrille();

    // Each command returns an empty Donnees; a handler that writes reports its own changes with
    // signaleEcriture instead.
    m_aNouvelleOperation =
        creeCommande("aNouvelleOperation", QStringLiteral("Nouvelle opération planifiée..."),
                     {QKeySequence(Qt::Key_Insert)}, [this] {
                         nouvelleOperation();
                         return Donnees();
                     });
    // Only this action is offered under an IdCommande (NouvelleEcheance); the other actions are
    // reached only from this page's menu, panel and shortcuts.
    offreCommande(IdCommande::NouvelleEcheance, m_aNouvelleOperation);
    m_aNouveauVirement = creeCommande("aNouveauVirement", QStringLiteral("Nouveau virement planifié..."),
                                      {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, [this] {
                                          nouveauVirement();
                                          return Donnees();
                                      });
    m_aModifierOperation =
        creeCommande("aModifierOperation", QStringLiteral("Modifier l'opération planifiée..."), {}, [this] {
            modifieEcheance();
            return Donnees();
        });
    m_aModifierOperation->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_aCopierOperation = creeCommande("aCopierOperation", QStringLiteral("Copier l'opération planifiée..."),
                                      {QKeySequence(Qt::Key_F8)}, [this] {
                                          copieEcheance();
                                          return Donnees();
                                      });
    m_aSupprimerOperation =
        creeCommande("aSupprimerOperation", QStringLiteral("Supprimer l'opération planifiée"),
                     {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] {
                         supprimeEcheance();
                         return Donnees();
                     });
    m_aReplanifierOperation = creeCommande("aReplanifierOperation", QStringLiteral("Replanifier l'échéance"),
                                           {QKeySequence(Qt::CTRL | Qt::Key_R)}, [this] {
                                               replanifieEcheance();
                                               return Donnees();
                                           });
    m_aSaisirOperation =
        creeCommande("aSaisirOperation", QStringLiteral("Saisir l'opération..."), {}, [this] {
            saisitOperation();
            return Donnees();
        });
    m_aSaisirEcheances = creeCommande("aSaisirEcheances", QStringLiteral("Saisir toutes les opérations..."),
                                      {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] {
                                          saisitEcheances();
                                          return Donnees();
                                      });
    // Printing is not handled on this page; it is passed on as IdCommande::EtatEcheancier.
    m_aImprimerEcheancier = creeCommande("aImprimerEcheancier", QStringLiteral("Imprimer l'échéancier..."),
                                         {QKeySequence(Qt::CTRL | Qt::Key_I)}, [this] {
                                             lanceCommande(IdCommande::EtatEcheancier);
                                             return Donnees();
                                         });

    m_menuContextuel = new QMenu(this);
    m_menuContextuel->setObjectName(QStringLiteral("pmEcheancier"));
    m_menuContextuel->addActions({m_aNouvelleOperation, m_aNouveauVirement});
    m_menuContextuel->addSeparator();
    m_menuContextuel->addActions(
        {m_aModifierOperation, m_aCopierOperation, m_aSupprimerOperation, m_aReplanifierOperation});
    m_menuContextuel->addSeparator();
    m_menuContextuel->addActions({m_aSaisirOperation, m_aSaisirEcheances});
    m_menuContextuel->addSeparator();
    m_menuContextuel->addAction(m_aImprimerEcheancier);
    // With CustomContextMenu the grid emits a position relative to its viewport, so that position
    // is mapped from the viewport, not from the grid.
    m_grille->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grille, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        m_menuContextuel->popup(m_grille->viewport()->mapToGlobal(position));
    });
    connect(m_grille, &QAbstractItemView::doubleClicked, m_aModifierOperation, &QAction::trigger);

    // creeVolet puts m_grille inside the panel's content and lists the actions, so both must
    // already exist; Rafraichit then loads the data and places the selection.
    creeVolet();
    Rafraichit();
}

void TfrmEcheancier::creeGrille() {
    m_grille = new QTableView;
    InstalleTexteVide(m_grille);
    m_grille->setObjectName(QStringLiteral("cxGrilleEcheancier"));
    m_grille->setModel(m_modele);
    m_grille->setItemDelegate(new TDelegueCellules(m_grille));
    CompacteGrille(m_grille);
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grille->setAlternatingRowColors(true);
    // Sorting stays off so view rows equal model rows: EcheanceSelectionnee, ligneSelectionnee and
    // SelectionneEcheance pass the view's row numbers straight to the model.
    m_grille->setSortingEnabled(false);
    // Without Tab key navigation, Tab moves the focus out of the grid instead of from cell to
    // cell.
    m_grille->setTabKeyNavigation(false);
    QHeaderView* entete = m_grille->horizontalHeader();
    entete->setSectionsMovable(true);
    entete->setHighlightSections(false);
    entete->setStretchLastSection(true);
    // Default pixel widths by column, set before gardeDisposition receives the header.
    const struct {
        int colonne;
        int largeur;
    } largeurs[] = {
        {TModeleEcheancier::ColEnveloppe, 26},    {TModeleEcheancier::ColDate, 80},
        {TModeleEcheancier::ColPeriodicite, 130}, {TModeleEcheancier::ColEcheanceSuivante, 80},
        {TModeleEcheancier::ColLibelle, 170},     {TModeleEcheancier::ColPaiement, 100},
        {TModeleEcheancier::ColTiers, 140},       {TModeleEcheancier::ColCategories, 170},
        {TModeleEcheancier::ColVirement, 26},     {TModeleEcheancier::ColMontant, 90},
        {TModeleEcheancier::ColContrevaleur, 95}, {TModeleEcheancier::ColDevise, 32},
        {TModeleEcheancier::ColCompte, 170},      {TModeleEcheancier::ColCommentaires, 200},
    };
    for (const auto& l : largeurs)
        entete->resizeSection(l.colonne, l.largeur);
    gardeDisposition(kNomGrille, entete, TModeleEcheancier::Champs());
    // Connected after setModel, because setModel replaces the selection model; each change of
    // current row moves the calendar.
    connect(m_grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { suitSelection(); });
}

// The grid goes into a margin-free container handed to installeVolet; the panel then holds the
// calendar with its day label, and the two command groups.
void TfrmEcheancier::creeVolet() {
    auto* contenu = new QWidget;
    auto* disposition = new QVBoxLayout(contenu);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(m_grille);
    TVoletCommandes* volet = installeVolet(contenu);

    TGroupeVolet* echeancier = volet->ajouteGroupe("gpEcheancier", QStringLiteral("Echéancier"));
    m_calendrier = new TCalendrierEcheances(m_dossier);
    echeancier->ajouteWidget(m_calendrier);
    m_lEcheancesJour = new QLabel;
    m_lEcheancesJour->setObjectName(QStringLiteral("lEcheancesJour"));
    m_lEcheancesJour->setTextFormat(Qt::PlainText);
    m_lEcheancesJour->setWordWrap(true);
    echeancier->ajouteWidget(m_lEcheancesJour);
    // The label gets one bullet line per schedule falling on the chosen day; a day with none
    // leaves it empty. Plain text keeps labels from being read as rich text.
    connect(m_calendrier, &QCalendarWidget::selectionChanged, this, [this] {
        QStringList libelles;
        for (const EcheanceCalendrier& e : m_calendrier->echeancesDuJour(m_calendrier->selectedDate()))
            libelles << QStringLiteral("• ") + e.libelle;
        m_lEcheancesJour->setText(libelles.join(QLatin1Char('\n')));
    });
    // A schedule picked in the calendar selects its row; when the list does not hold that code,
    // nothing changes.
    connect(m_calendrier, &TCalendrierEcheances::echeanceChoisie, this,
            [this](int code) { SelectionneEcheance(code); });

    TGroupeVolet* paiements =
        volet->ajouteGroupe("gpPaiementsPlanifies", QStringLiteral("Mes paiements planifiés"));
    for (QAction* a : {m_aNouvelleOperation, m_aNouveauVirement, m_aModifierOperation, m_aCopierOperation,
                       m_aSupprimerOperation, m_aReplanifierOperation})
        paiements->ajouteAction(a);
    TGroupeVolet* echeances = volet->ajouteGroupe("gpEcheances", QStringLiteral("Mes échéances"));
    for (QAction* a : {m_aSaisirOperation, m_aSaisirEcheances, m_aImprimerEcheancier})
        echeances->ajouteAction(a);
}

// The code and row are read before Recharge, since reloading can reset the view's current index.
void TfrmEcheancier::Rafraichit() {
    const int selection = EcheanceSelectionnee();
    const int rang = m_grille->currentIndex().row();
    m_modele->Recharge();
    // Applied on every refresh so a change to the preference shows at the next refresh.
    m_grille->setColumnHidden(TModeleEcheancier::ColContrevaleur,
                              !m_dossier.dmParametres().preferences.affichageContrevaleur);
    m_calendrier->Recharge();
    // The schedule is found again by code; failing that, the same row number is kept within range.
    // Example: row 5 was selected, that schedule was deleted and 4 rows remain, so clamp(5, 0, 3)
    // selects row 3. An empty list gets no selection.
    if (!SelectionneEcheance(selection) && m_modele->rowCount() > 0)
        m_grille->setCurrentIndex(
            m_modele->index(std::clamp(rang, 0, m_modele->rowCount() - 1), TModeleEcheancier::ColDate));
    // Called directly because currentRowChanged may not fire when the restored row has the same
    // number as before.
    suitSelection();
    ActualiseCommandes();
}

void TfrmEcheancier::DonneFocusGrille() {
    m_grille->setFocus();
}

bool TfrmEcheancier::SelectionneEcheance(int codeEcheance) {
    // ligneCode gives a negative row for a code the model does not hold.
    const int rang = m_modele->ligneCode(codeEcheance);
    if (rang < 0)
        return false;
    const QModelIndex index = m_modele->index(rang, TModeleEcheancier::ColDate);
    m_grille->setCurrentIndex(index);
    // Only the rows scroll: the columns stay where the user left them.
    const int colonnes = m_grille->horizontalScrollBar()->value();
    m_grille->scrollTo(index);
    m_grille->horizontalScrollBar()->setValue(colonnes);
    return true;
}

int TfrmEcheancier::EcheanceSelectionnee() const {
    const QModelIndex courant = m_grille->currentIndex();
    // -1 without a current index; callers test for a negative code.
    return courant.isValid() ? m_modele->codeLigne(courant.row()) : -1;
}

const LigneEcheancier* TfrmEcheancier::ligneSelectionnee() const {
    const QModelIndex courant = m_grille->currentIndex();
    // nullptr without a current row; replanifieEcheance relies on this to show its refusal.
    return courant.isValid() ? m_modele->ligne(courant.row()) : nullptr;
}

void TfrmEcheancier::suitSelection() {
    // Without a current row the calendar keeps its date.
    if (const LigneEcheancier* ligne = ligneSelectionnee())
        m_calendrier->montreDate(ligne->echeance.dateProchaineEcheance);
}

// Row-dependent commands need at least one row. "Saisir toutes les opérations" follows the row
// count, not whether any schedule is due; saisitEcheances shows a message when none is. The two
// "new" actions stay enabled.
void TfrmEcheancier::ActualiseCommandes() {
    const bool avecLigne = m_modele->rowCount() > 0;
    for (QAction* a :
         {m_aModifierOperation, m_aCopierOperation, m_aSupprimerOperation, m_aReplanifierOperation,
          m_aSaisirOperation, m_aSaisirEcheances, m_aImprimerEcheancier})
        a->setEnabled(avecLigne);
}

// After each command the focus goes back to the list.
void TfrmEcheancier::apresCommande() {
    m_grille->setFocus();
}

// Deletes the selected schedule, asking first only while saisieConfSupprEcheance is set. That same
// preference is passed to ExecuteNePlusAfficher with the question.
void TfrmEcheancier::supprimeEcheance() {
    const QString titre = QStringLiteral("Supprimer une échéance");
    const int code = EcheanceSelectionnee();
    if (code < 0) {
        MessageAvertissement(titre, QStringLiteral("Il n'y a aucune échéance à supprimer dans l'échéancier"),
                             QString());
        return;
    }
    Preferences& preferences = m_dossier.dmParametres().preferences;
    if (preferences.saisieConfSupprEcheance) {
        TaskDialog question(FenetreProprietaire());
        question.setObjectName(QStringLiteral("tdConfirmerSuppressionEcheance"));
        question.setWindowTitle(titre);
        question.setIcone(IconeTache::Question);
        question.setInstruction(QStringLiteral("Confirmez-vous la suppression de cette échéance ?"));
        question.setTexte(
            QStringLiteral("En supprimant cette échéance, vous ne serez plus averti lorsque cette "
                           "recette ou cette dépense se réalisera dans l'avenir."));
        question.setBoutons(QDialogButtonBox::Yes | QDialogButtonBox::No);
        // Any answer other than Yes, including closing the dialog, keeps the schedule.
        if (ExecuteNePlusAfficher(question, preferences.saisieConfSupprEcheance) != QDialogButtonBox::Yes)
            return;
    }
    m_dossier.dmEcheances().SupprimeEcheance(code);
    signaleEcriture(Donnee::Echeances);
}

// Moves the selected schedule to its next date without booking the current one. It refuses when
// there is no row, for a loan repayment, or when no next date exists.
void TfrmEcheancier::replanifieEcheance() {
    const QString titre = QStringLiteral("Replanifier une échéance");
    const LigneEcheancier* ligne = ligneSelectionnee();
    if (!ligne) {
        MessageAvertissement(
            titre, QStringLiteral("Il n'y a aucune échéance à replanifier dans l'échéancier"),
            QStringLiteral(
                "Replanifier une échéance permet de calculer sa prochaine échéance en fonction de sa "
                "date d'échéance actuelle et de sa périodicité. Il n'y a aucune échéance à "
                "replanifier dans l'échéancier."));
        return;
    }
    // A codeEmprunt of 1 or more links the schedule to a loan; 0 or below passes.
    if (ligne->echeance.codeEmprunt >= 1) {
        MessageAvertissement(
            QStringLiteral("Echéance de remboursement d'emprunt"),
            QStringLiteral("Les échéances de remboursement d'emprunt ne sont pas replanifiables"),
            QStringLiteral("Cette opération planifiée est associée à un emprunt. Elle ne peut pas être "
                           "replanifiée."));
        return;
    }
    const int code = ligne->echeance.codeEcheance;
    // The next date is computed before asking, so the date shown in the question is the one saved.
    const ProchaineEcheance suivante = m_dossier.dmEcheances().CalculeProchaineEcheance(code);
    if (!suivante.existe) {
        MessageAvertissement(
            titre, QStringLiteral("Cette opération planifiée n'a pas de prochaine échéance"),
            QStringLiteral(
                "Vérifiez le nombre d'échéances restantes ainsi que la date de fin de validité des "
                "échéances. Modifiez les si nécessaire pour pouvoir replanfier cette opération."));
        return;
    }
    if (QuestionOuiNon(
            titre,
            QStringLiteral("Confirmez-vous la planification de cette échéance au %1 ?")
                .arg(suivante.date.toString(FORMAT_DATE)),
            QStringLiteral("L'échéance sera planifiée à cette nouvelle date et l'échéance en cours ne "
                           "sera pas saisie.")) != QDialogButtonBox::Yes)
        return;
    m_dossier.dmEcheances().ReplanifieEcheance(code, suivante.date);
    signaleEcriture(Donnee::Echeances);
}

namespace {

// Footer shared by the two "nothing to enter" messages.
const QString kPiedEnveloppe =
    QStringLiteral("Les opérations planifiées arrivées à échéance sont symbolisées par "
                   "une petite enveloppe ouverte dans l'échéancier des paiements");

} // namespace

// An unknown schedule (negative type) gives false with no message. A finished one gives a warning
// and false. Otherwise the operation entry dialog opens in ModeSaisie::Echeance, and its result is
// returned.
bool TfrmEcheancier::saisitEcheance(int codeEcheance) {
    TdmEcheances& echeances = m_dossier.dmEcheances();
    if (echeances.DonneTypeEcheance(codeEcheance) < 0)
        return false;
    // When the lookup finds nothing, the end-date check is skipped and the entry dialog still
    // opens.
    const std::optional<Echeance> echeance = echeances.RechercheEcheance(codeEcheance);
    // Its next date lies past its end: the schedule is over, that date is no occurrence.
    if (echeance && EcheanceTerminee(*echeance)) {
        MessageAvertissement(
            QStringLiteral("Saisir l'opération dans le compte"),
            QStringLiteral("Cette opération planifiée est terminée"),
            QStringLiteral("Sa prochaine échéance du %1 tombe après la date de sa dernière échéance, le %2. "
                           "Modifiez la date de dernière échéance pour pouvoir la saisir, ou supprimez-la.")
                .arg(echeance->dateProchaineEcheance.toString(FORMAT_DATE),
                     echeance->dateDerniereEcheance.toString(FORMAT_DATE)));
        return false;
    }
    return TfSaisieOperation::Saisit(m_dossier, ModeSaisie::Echeance, codeEcheance, this);
}

void TfrmEcheancier::saisitOperation() {
    const int code = EcheanceSelectionnee();
    if (code < 0) {
        MessageAvertissement(
            QStringLiteral("Saisir l'opération dans le compte"),
            QStringLiteral("Il n'y a aucune opération planifiée à saisir dans les comptes"),
            QStringLiteral("Saisir les échéances permet d'enregistrer les opérations planifiées (arrivées à "
                           "échéance ou non) dans leur compte respectif et de calculer la prochaine date "
                           "d'échéance pour chaque opération planifiée."),
            IconeTache::Information, kPiedEnveloppe);
        return;
    }
    // Booking writes an operation, changes account figures and moves the schedule on, hence the
    // three kinds of data.
    if (saisitEcheance(code))
        signaleEcriture(Donnee::Echeances | Donnee::Operations | Donnee::Comptes);
}

void TfrmEcheancier::saisitEcheances() {
    // Read once: a schedule still due after its entry waits for the next run.
    const QList<EcheanceASaisir> dues = m_dossier.dmEcheances().qEcheancesASaisir();
    // An empty due list gives the information message and no dialog.
    if (dues.isEmpty()) {
        MessageAvertissement(
            QStringLiteral("Saisir les opérations à échéance dans les comptes"),
            QStringLiteral("Il n'y a aucune opération arrivée à échance à saisir dans les comptes"),
            QStringLiteral(
                "Saisir toutes les opérations arrivées à échéance permet d'enregistrer les opérations "
                "arrivées à échéance dans leur compte respectif et de calculer la prochaine date "
                "d'échéance pour chaque opération planifiée."),
            IconeTache::Information, kPiedEnveloppe);
        return;
    }
    bool saisie = false;
    for (const EcheanceASaisir& due : dues)
        saisie = saisitEcheance(due.codeEcheance) || saisie;
    // One signal after the loop, only when at least one entry was booked.
    if (saisie)
        signaleEcriture(Donnee::Echeances | Donnee::Operations | Donnee::Comptes);
}

// Runs only while echeancesRappelOuverture is set and at least one schedule is due; the same
// preference goes to ExecuteNePlusAfficher with the reminder.
void TfrmEcheancier::RappelOuverture() {
    Preferences& preferences = m_dossier.dmParametres().preferences;
    if (!preferences.echeancesRappelOuverture || m_dossier.dmEcheances().qEcheancesASaisir().isEmpty())
        return;
    // The page is asked to show itself before the reminder opens over it.
    Q_EMIT demandeAffichage();
    TaskDialog rappel(FenetreProprietaire());
    rappel.setObjectName(QStringLiteral("tdRappelEcheances"));
    rappel.setWindowTitle(QStringLiteral("Des opérations planifiées arrivent à échéance"));
    rappel.setIcone(IconeTache::Information);
    rappel.setInstruction(
        QStringLiteral("Des opérations planifiées arrivent à échéance dans les %1 prochains jours")
            .arg(preferences.echeancesNbJoursAvantRappel));
    rappel.setTexte(
        QStringLiteral("Vous pouvez saisir immédiatement ces opérations arrivées à échéance dans vos "
                       "comptes, accéder à l'échéancier pour consulter ces opérations ou choisir de "
                       "les saisir ultérieurement. Que souhaitez vous faire ?"));
    rappel.ajouteChoix(QStringLiteral("Saisir ces opérations arrivées à échéance immédiatement"));
    rappel.ajouteChoix(QStringLiteral("Saisir ces opérations arrivées à échéance ultérieurement"));
    // The first choice, "immédiatement", is preselected, and Ok is the default button.
    rappel.setChoix(0);
    rappel.setBoutons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Ok);
    rappel.setDetails(
        QStringLiteral("Les opérations planifiées arrivées à échéances saisies dans leur compte "
                       "respectif seront automatiquement replanifiées en fonction de leur "
                       "périodicité définie dans l'échéancier"),
        false);
    const QDialogButtonBox::StandardButton reponse =
        ExecuteNePlusAfficher(rappel, preferences.echeancesRappelOuverture);
    // Only Ok with the first choice books anything; saisitEcheances then reads the due list again
    // and shows each entry dialog in turn. Cancel or the second choice leaves everything as it is.
    if (reponse == QDialogButtonBox::Ok && rappel.choixSelectionne() == 0)
        saisitEcheances();
}

void TfrmEcheancier::nouvelleOperation() {
    nouvelleEcheance(false);
}

void TfrmEcheancier::nouveauVirement() {
    nouvelleEcheance(true);
}

// When ProposeCreationCompte returns false, no dialog opens. Its callback opens the account
// properties for code 0 and signals Comptes only when an account code above 0 results.
void TfrmEcheancier::nouvelleEcheance(bool virement) {
    if (!ProposeCreationCompte(
            m_dossier, QStringLiteral("Saisir des échéances"),
            QStringLiteral("Pour pouvoir enregistrer des opérations planifiées, vous devez "
                           "créer au moins un compte."),
            [this] {
                TfProprietesCompte compte(m_dossier, 0, this);
                compte.execute();
                if (compte.codeCompte() > 0)
                    signaleEcriture(Donnee::Comptes);
            }))
        return;
    // Code -1 with ModeSaisieEcheance::Nouvelle asks for a new schedule; a result above 0 is the
    // code it was saved under.
    const int code =
        virement ? TfSaisieVirementPlanifie::Saisit(m_dossier, ModeSaisieEcheance::Nouvelle, -1, this)
                 : TfSaisieOperationPlanifiee::Saisit(m_dossier, ModeSaisieEcheance::Nouvelle, -1, this);
    if (code > 0) {
        signaleEcriture(Donnee::Echeances);
        // The new schedule is selected by its returned code; SelectionneEcheance returns false if
        // the list does not hold it yet.
        SelectionneEcheance(code);
    }
}

// Without a selection, the user is offered a new scheduled operation (not a transfer). Otherwise
// the selected code opens in TfSaisieOperationPlanifiee in Modification mode, and the row is
// selected again after a save.
void TfrmEcheancier::modifieEcheance() {
    const int code = EcheanceSelectionnee();
    if (code < 0) {
        if (QuestionOuiNon(
                QStringLiteral("Modifier une échéance"),
                QStringLiteral("Aucune échéance à modifier. Voulez-vous saisir une nouvelle échéance "
                               "maintenant ?"),
                QString()) == QDialogButtonBox::Yes)
            nouvelleOperation();
        return;
    }
    if (TfSaisieOperationPlanifiee::Saisit(m_dossier, ModeSaisieEcheance::Modification, code, this) > 0) {
        signaleEcriture(Donnee::Echeances);
        SelectionneEcheance(code);
    }
}

// The dialog opens in Copie mode on the selected code and returns the copy's own code, which is
// the one selected afterwards.
void TfrmEcheancier::copieEcheance() {
    const int code = EcheanceSelectionnee();
    if (code < 0) {
        MessageAvertissement(QStringLiteral("Copier une échéance"),
                             QStringLiteral("Il n'y a aucune échéance à copier dans l'échéancier"),
                             QString());
        return;
    }
    const int copie = TfSaisieOperationPlanifiee::Saisit(m_dossier, ModeSaisieEcheance::Copie, code, this);
    if (copie > 0) {
        signaleEcriture(Donnee::Echeances);
        SelectionneEcheance(copie);
    }
}
