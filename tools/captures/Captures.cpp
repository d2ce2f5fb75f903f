// Renders the main window and every dialog to PNG files, with no person at the keyboard: each
// dialog the program opens is handed to the responder, photographed, then answered.
// Usage: trevalis-captures FOLDER   (run with QT_QPA_PLATFORM=offscreen)
#include "Photographe.h"
#include "accounts/CadreLivreComptes.h"
#include "accounts/LibComptes.h"
#include "accounts/RequetesLivre.h"
#include "accounts/SaisieOperation.h"
#include "accounts/SaisieVirement.h"
#include "app/Horloge.h"
#include "base/Aide.h"
#include "base/Application.h"
#include "base/CadrePage.h"
#include "base/EditeurMontant.h"
#include "base/MsgDlg.h"
#include "base/Repondeur.h"
#include "base/TaskDialog.h"
#include "base/VoletCommandes.h"
#include "budgets/CadreBudgets.h"
#include "demo/GenerateurDemo.h"
#include "demo/RelevesDemo.h"
#include "dossier/Dossier.h"
#include "exchange/AssistantImport.h"
#include "exchange/DialogueExportCpteCsv.h"
#include "exchange/DialogueExportCpteQif.h"
#include "lists/ChangeDevise.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "lists/LibPaiements.h"
#include "lists/ListeCategories.h"
#include "lists/ListeDevises.h"
#include "lists/ListePaiements.h"
#include "lists/ListeTiers.h"
#include "loans/CadreEmprunts.h"
#include "loans/LibEmprunts.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"
#include "schedule/CadreEcheancier.h"
#include "schedule/LibEcheances.h"
#include "schedule/SaisieOperationPlanifiee.h"
#include "shell/Main4.h"
#include "shell/SplashScreen.h"
#include "store/LibParametres.h"
#include "store/Registr.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <functional>

namespace {

// Photographs the progress boxes as they appear (they are not modal loops of their own).
class GuetteurProgression final : public QObject {
public:
    // Keeps a reference to the photographer without owning it, so the photographer must outlive
    // this filter; in main it is declared first.
    explicit GuetteurProgression(Photographe& p) : m_p(p) {}

protected:
    // Once installed on the application, this filter sees the Show event of every object, and only
    // progress dialogs are photographed, named after their window title.
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Show)
            if (auto* progression = qobject_cast<QProgressDialog*>(objet))
                m_p.photographie(*progression, progression->windowTitle());
        // Returning false passes the event on, so the progress dialog still appears and works as
        // usual.
        return false;
    }

private:
    Photographe& m_p;
};

// The ledger on the demo dossier: a month filtered with its totals, a search, the balances at an
// older operation and a reconciliation under way.
void photographieLivre(Photographe& p, TfMain4& f) {
    // Opens the ledger page through its action; if no ledger widget then exists, nothing below is
    // photographed.
    declenche(f, "aPageLivreComptes");
    auto* livre = f.findChild<TfrmLivreComptes*>();
    if (!livre)
        return;
    const auto enfant = [livre](const char* nom) { return livre->findChild<QWidget*>(QLatin1String(nom)); };
    // Setting the text alone does not emit textEdited, so the signal is emitted by hand to make
    // the filter fields react as if the user had typed.
    const auto saisit = [&](const char* nom, const QString& texte) {
        auto* e = static_cast<QLineEdit*>(enfant(nom));
        e->setText(texte);
        Q_EMIT e->textEdited(texte);
    };
    // Runs the event loop for about 150 ms so that queued and timer-driven updates, such as the
    // balances recomputed on a new selection, are painted before the capture.
    const auto attend = [] {
        QElapsedTimer chrono;
        chrono.start();
        while (chrono.elapsed() < 150)
            QApplication::processEvents();
    };
    auto* onglets = static_cast<QTabWidget*>(enfant("pcOnglets"));
    // February 2024 is a leap month, hence the 29th as its last day.
    saisit("eDateDebut", QStringLiteral("01/02/2024"));
    saisit("eDateFin", QStringLiteral("29/02/2024"));
    static_cast<QCheckBox*>(enfant("cbCalculerTotaux"))->setChecked(true);
    static_cast<QPushButton*>(enfant("bAppliquer"))->click();
    p.photographie(f, QStringLiteral("livre-filtre-fevrier"));
    // Resets the filter first, so the search and the later tabs work on the whole ledger and not
    // only February.
    static_cast<QPushButton*>(enfant("bRAZ"))->click();
    onglets->setCurrentIndex(1);
    static_cast<QLineEdit*>(enfant("eRecherche"))->setText(QStringLiteral("boulangerie"));
    static_cast<QPushButton*>(enfant("bRechercher"))->click();
    p.photographie(f, QStringLiteral("livre-recherche"));
    onglets->setCurrentIndex(2);
    auto* grille = static_cast<QTableView*>(enfant("cxLivreComptes"));
    // Selects the row 25 from the end, clamped at row 0: with 100 rows it selects row 75, with 10
    // rows max(0, -15) gives row 0.
    grille->selectRow(std::max(0, grille->model()->rowCount() - 25));
    attend();
    p.photographie(f, QStringLiteral("livre-soldes-a-date"));
    onglets->setCurrentIndex(0);
    grille->selectRow(grille->model()->rowCount() - 1);
    // A statement balance typed with the last row selected shows the reconciliation under way.
    static_cast<QLineEdit*>(enfant("cxceSoldeReleve"))->setText(QStringLiteral("1 250,00"));
    p.photographie(f, QStringLiteral("livre-rapprochement"));
    // Emptied afterwards so the statement balance does not linger into later captures of the
    // ledger.
    static_cast<QLineEdit*>(enfant("cxceSoldeReleve"))->clear();
}

// The dashboard scrolled to its lower panels, the tasks page on a formatted note, the task dialog
// (new and existing) and the reminder at opening.
void photographieTaches(Photographe& p, TfMain4& f) {
    // Both dashboard panes are scrolled to their maximum so the capture shows their lower panels.
    declenche(f, "aPageTableauBord");
    for (const char* volet : {"voletGauche", "voletDroite"})
        if (auto* defilement = f.findChild<QScrollArea*>(QLatin1String(volet)))
            defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->maximum());
    p.photographie(f, QStringLiteral("page-TableauBord-bas"));
    // Scrolled back to the top so later captures of the dashboard show its upper part again.
    for (const char* volet : {"voletGauche", "voletDroite"})
        if (auto* defilement = f.findChild<QScrollArea*>(QLatin1String(volet)))
            defilement->verticalScrollBar()->setValue(0);
    declenche(f, "aPageTaches");
    auto* page = f.findChild<TCadrePage*>(QStringLiteral("frmTaches"));
    // Without the tasks page nothing else here is captured.
    if (!page)
        return;
    // Selects the rows whose third column starts with "Renouveler"; when several match, the last
    // one stays selected.
    if (auto* grille = page->findChild<QTableView*>(QStringLiteral("cxgTaches")))
        for (int i = 0; i < grille->model()->rowCount(); ++i)
            if (grille->model()->index(i, 2).data().toString().startsWith(QStringLiteral("Renouveler")))
                grille->selectRow(i);
    p.photographie(f, QStringLiteral("page-Taches-note"));
    // The properties dialog of the selected task, then a new task; with no handler set, both go to
    // the responder's default answer.
    for (const char* commande : {"aProprietesTaches", "aNouvelleTache"})
        if (auto* a = page->findChild<QAction*>(QLatin1String(commande)))
            a->trigger();
    // Shows the opening reminder directly, without reopening the dossier.
    page->RappelOuverture();
}

// Each named menu is popped up near the top-left of the window, photographed, then hidden before
// the next.
void photographieMenus(Photographe& p, TfMain4& f) {
    for (const char* nom : {"tbxsFichier", "tbxmruMain", "tbxsReparer", "tbxsExporter", "tbxsPage",
                            "tbxsOutils", "tbxsResultats", "tbxsAide"}) {
        QMenu* menu = f.findChild<QMenu*>(QLatin1String(nom));
        // Absent menus, menus whose entry is hidden and empty menus are skipped, so the set
        // captured depends on whether a dossier is open.
        if (!menu || !menu->menuAction()->isVisible() || menu->actions().isEmpty())
            continue;
        menu->popup(f.mapToGlobal(QPoint(40, 40)));
        // The help menu is saved as "menu-Aide" whatever its title; every other menu is named
        // after its title.
        p.photographie(*menu,
                       QStringLiteral("menu-") + (menu == f.findChild<QMenu*>(QStringLiteral("tbxsAide"))
                                                      ? QStringLiteral("Aide")
                                                      : menu->title()));
        menu->hide();
    }
}

// The reference lists of the demo dossier, each with a row being edited and the question or
// refusal that follows; then the same lists emptied, in a scratch dossier.
void photographieListes(Photographe& p, TfMain4& f, const QString& cheminVide, const Horloge& horloge) {
    // Handler for every dialog the four list actions open, including the boxes those dialogs open
    // in turn, which re-enter it.
    p.surDialogue = [&p](QDialog& d) {
        const QString nom = Photographe::nomDialogue(d);
        // Question and refusal boxes and the rate dialog are only photographed and cancelled, so
        // they never run the editing steps below.
        if (qobject_cast<TaskDialog*>(&d) || d.objectName() == QLatin1String("fChangeDevise"))
            return p.photographieEtAnnule(d, nom);
        // Selects the first sub-category of the first top-level category, when both exist.
        if (auto* arbre = d.findChild<QTreeWidget*>(QStringLiteral("tvCategories")))
            if (arbre->topLevelItemCount() > 0 && arbre->topLevelItem(0)->childCount() > 0)
                arbre->setCurrentItem(arbre->topLevelItem(0)->child(0));
        // Selects the USD row, so the rate button below works on that currency.
        if (auto* grille = d.findChild<QTableView*>(QStringLiteral("cxgDevises")))
            for (int i = 0; i < grille->model()->rowCount(); ++i)
                if (grille->model()->index(i, 0).data().toString() == QLatin1String("USD"))
                    grille->setCurrentIndex(grille->model()->index(i, 0));
        p.photographie(d, nom);
        // Clicking this opens the rate dialog, which re-enters the handler and is caught by the
        // check above.
        if (auto* bModifierTaux = d.findChild<QPushButton*>(QStringLiteral("bModifierTaux")))
            bModifierTaux->click();
        // A label emptied and saved: the refusal; then "Ajouter": the pending-changes question.
        for (auto* libelle : d.findChildren<QLineEdit*>())
            if (libelle->objectName().startsWith(QLatin1String("eLibelle"))) {
                libelle->setText(QString());
                Q_EMIT libelle->textEdited(QString());
                p.photographie(d, nom + QStringLiteral("-modification"));
                // OK on an empty label brings the refusal box, then Ajouter brings the
                // pending-changes question; both are photographed by the handler's first branch.
                d.findChild<QPushButton*>(QStringLiteral("bOK"))->click();
                d.findChild<QPushButton*>(QStringLiteral("bAjouter"))->click();
                break;
            }
        // Hidden and answered Rejected so the modal call that opened the dialog returns as
        // cancelled.
        d.hide();
        return int(QDialog::Rejected);
    };
    for (const char* action :
         {"aOutilsCategories", "aOutilsTiers", "aOutilsModesPaiements", "aOutilsDevises"})
        declenche(f, action);
    // Cleared so later dialogs go back to the responder's default answer.
    p.surDialogue = nullptr;

    // A scratch dossier on the same fixed clock, separate from the demo dossier opened in the
    // window.
    TdmDossier vide(horloge);
    // If the file cannot be created or does not open as Ouvert, the empty-list captures are
    // skipped.
    if (!TdmDossier::CreeFichier(cheminVide, horloge) ||
        vide.OuvreFichier(cheminVide).etat != EtatOuverture::Ouvert)
        return;
    TdmCategories& categories = vide.dmCategories();
    // Sub-categories are deleted before their parent; a refused deletion is ignored and its row
    // stays, as the comment inside says.
    for (const NoeudCategorie& n : categories.ArbreCategories()) {
        // A row whose deletion is refused just stays on the screens of the empty dossier.
        for (const Categorie& sous : n.sousCategories)
            static_cast<void>(categories.SupprimeCategorie(sous.code));
        static_cast<void>(categories.SupprimeCategorie(n.categorie.code));
    }
    for (const LibelleCode& l : vide.dmPaiements().ListePaiements())
        static_cast<void>(vide.dmPaiements().SupprimePaiement(l.code));
    // Removes every USD rate so the rate dialog below opens on an empty history.
    vide.dmDevises().SupprimeTousTauxDevise(QStringLiteral("USD"));
    {
        // Each dialog lives in its own block, so it is destroyed before the next one is built.
        TfListeCategories dialogue(vide.dmCategories());
        p.photographie(dialogue, QStringLiteral("Liste-des-categories-vide"));
    }
    {
        TfListeTiers dialogue(vide.dmTiers());
        p.photographie(dialogue, QStringLiteral("Liste-des-tiers-vide"));
    }
    {
        TfListePaiements dialogue(vide.dmPaiements());
        p.photographie(dialogue, QStringLiteral("Modes-de-paiement-vide"));
    }
    {
        TfListeDevises dialogue(vide);
        auto* grille = dialogue.findChild<QTableView*>(QStringLiteral("cxgDevises"));
        // Selects the row equal to the dossier's euro code, so the capture shows the euro currency
        // selected.
        for (int i = 0; i < grille->model()->rowCount(); ++i)
            if (grille->model()->index(i, 0).data().toString() == TdmDossier::DonneDeviseEuro())
                grille->setCurrentIndex(grille->model()->index(i, 0));
        p.photographie(dialogue, QStringLiteral("Liste-des-devises-euro"));
    }
    {
        TfChangeDevise dialogue(vide, QStringLiteral("USD"), horloge.aujourdhui());
        p.photographie(dialogue, QStringLiteral("Taux-de-change-de-la-devise-vide"));
    }
    // Closes the scratch dossier before returning.
    vide.FermeFichier();
}

// The import wizard on statements made for the demo dossier's first account (an OFX file of two
// statements, then a QIF file with split lines), the OFX one imported; then the export dialogs and
// the date box's refusal.
void photographieEchange(Photographe& p, TfMain4& f, const QString& travail) {
    // The statements are built for the first account of the dossier shown in the window; with no
    // account nothing is captured.
    TdmDossier& d = f.dossier();
    const QList<Compte> comptes = d.dmComptes().ListeComptes();
    if (comptes.isEmpty())
        return;
    const int compte = comptes.constFirst().codeCompte;
    // Writes the bytes to a file in the work folder and returns its full path.
    const auto ecrit = [&](const QString& nom, const QByteArray& contenu) {
        const QString chemin = QDir(travail).filePath(nom);
        QFile fichier(chemin);
        if (fichier.open(QIODevice::WriteOnly))
            fichier.write(contenu);
        return chemin;
    };
    const QString ofx = ecrit(QStringLiteral("Releve-demo.ofx"), ReleveOFXDemo(d, compte, 40));
    const QString qif = ecrit(QStringLiteral("Releve-demo.qif"), ReleveQIFDemo(d.horloge().aujourdhui(), 30));
    {
        // The OFX wizard is taken through three Suivant steps; the third one imports, and it is
        // hidden afterwards.
        TfImportFichier assistant(d, compte, &f);
        assistant.ChoisitFichier(ofx);
        p.photographie(assistant, QStringLiteral("Importer-un-fichier-etape-1-OFX"));
        assistant.Suivant();
        p.photographie(assistant, QStringLiteral("Importer-un-fichier-etape-2"));
        assistant.Suivant();
        p.photographie(assistant, QStringLiteral("Importer-un-fichier-etape-3-rapprochement"));
        assistant.Suivant();
        assistant.hide();
    }
    {
        // The QIF wizard is taken only up to its third step with rbCreer chosen, so its statement
        // is not imported.
        TfImportFichier assistant(d, compte, &f);
        assistant.ChoisitFichier(qif);
        p.photographie(assistant, QStringLiteral("Importer-un-fichier-etape-1-QIF"));
        assistant.Suivant();
        assistant.findChild<QRadioButton*>(QStringLiteral("rbCreer"))->setChecked(true);
        assistant.Suivant();
        p.photographie(assistant, QStringLiteral("Importer-un-fichier-etape-3-creation"));
        assistant.hide();
    }
    // Pages are refreshed so the ledger capture shows the operations just imported.
    f.RafraichitPages();
    declenche(f, "aPageLivreComptes");
    p.photographie(f, QStringLiteral("page-LivreComptes-apres-import"));

    {
        TfExportCpteCSV csv(d, compte, &f);
        // The CSV export is set to the current-year period and a file name in the work folder
        // before its capture.
        csv.findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_ANNEE_EN_COURS);
        csv.findChild<QLineEdit*>(QStringLiteral("eNomFichier"))
            ->setText(QDir(travail).filePath(QStringLiteral("Export.txt")));
        p.photographie(csv, QStringLiteral("Exporter-dans-un-fichier-texte"));
        csv.hide();
    }
    {
        TfExportCpteQif export_(d, compte, &f);
        export_.findChild<QLineEdit*>(QStringLiteral("eNomFichier"))
            ->setText(QDir(travail).filePath(QStringLiteral("Export.qif")));
        p.photographie(export_, QStringLiteral("Exporter-au-format-QIF"));
        // An impossible date, 31 February, then Controle: the refusal box goes to the responder.
        auto* debut = export_.findChild<TSmartDateEdit*>(QStringLiteral("eDateDebut"));
        debut->setText(QStringLiteral("31/02/2024"));
        debut->Controle();
        export_.hide();
    }
}

// The loan dialog in its three modes, each after a calculation, the loans page on the demo home
// loan with its situation shown; the budget dialogs and the budgets page on the demo budget.
// The schedule page with a due schedule selected, both scheduling dialogs in their modes and with
// each family of frequencies, a refused check, entering an occurrence and the reminder.
void photographieEcheancier(Photographe& p, TfMain4& f) {
    declenche(f, "aPageEcheancier");
    auto* page = f.findChild<TfrmEcheancier*>();
    TdmDossier& dossier = f.dossier();
    // The due schedules are read once here and reused at the end to select the same occurrence
    // again.
    const QList<EcheanceASaisir> dues = dossier.dmEcheances().qEcheancesASaisir();
    if (!dues.isEmpty())
        page->SelectionneEcheance(dues.constFirst().codeEcheance);
    p.photographie(f, QStringLiteral("page-Echeancier-echeance-due"));
    // Triggers an action of the schedule page by its object name.
    const auto action = [page](const char* nom) { page->findChild<QAction*>(QLatin1String(nom))->trigger(); };

    // A new scheduled operation, once per family of frequencies (the one-off hides count and end).
    p.surDialogue = [&](QDialog& d) {
        if (qobject_cast<TaskDialog*>(&d))
            return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
        d.findChild<QLineEdit*>(QStringLiteral("eLibelleEcheance"))
            ->setText(QStringLiteral("Cours de piano"));
        auto* compte = d.findChild<QComboBox*>(QStringLiteral("cbCompte"));
        if (compte->count() > 0)
            compte->setCurrentIndex(0);
        auto* periodicite = d.findChild<QComboBox*>(QStringLiteral("cbPeriodiciteEcheance"));
        // Each frequency code is used directly as the combo index, and the capture name gets the
        // shown frequency text as suffix.
        for (const int code : {PERIODICITE_UNIQUE, PERIODICITE_SEMAINE, PERIODICITE_3_MOIS}) {
            periodicite->setCurrentIndex(code);
            p.photographie(d, Photographe::nomDialogue(d) + QLatin1Char('-') + periodicite->currentText());
        }
        // No account: the check refuses and says why.
        compte->setEditText(QString());
        d.findChild<QPushButton*>(QStringLiteral("bEnregistrerQuitter"))->click();
        d.hide();
        return int(QDialog::Rejected);
    };
    action("aNouvelleOperation");
    // For the new transfer, a frequency of two weeks is set only when none is chosen (index -1).
    p.surDialogue = [&](QDialog& d) {
        if (auto* periodicite = d.findChild<QComboBox*>(QStringLiteral("cbPeriodiciteEcheance"));
            periodicite && periodicite->currentIndex() < 0)
            periodicite->setCurrentIndex(PERIODICITE_2_SEMAINES);
        return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
    };
    action("aNouveauVirement");
    p.surDialogue = nullptr;
    // Modify and copy a debit, then a transfer.
    for (const bool virement : {false, true}) {
        for (const Echeance& e : dossier.dmEcheances().ListeEcheances())
            if ((e.typeEcheance == ECHEANCE_VIREMENT) == virement && e.codeEmprunt == 0) {
                page->SelectionneEcheance(e.codeEcheance);
                break;
            }
        // With no handler set, the modify and copy dialogs go to the responder's default answer.
        action("aModifierOperation");
        action("aCopierOperation");
    }
    // Planned from a ledger operation and from a loan.
    FiltreLivre filtre;
    // value(0) gives a default Compte when the list is empty, so no out-of-range access happens.
    filtre.codeCompte = dossier.dmComptes().ListeComptes().value(0).codeCompte;
    const QVector<int> codes = dossier.requetesLivre().CodesOperations(filtre);
    int operation = 0;
    // Only the last 50 operation codes are read: with 3000 codes, mid(2950). The loop keeps the
    // last ordinary operation among them.
    for (const LigneLivre& l :
         dossier.requetesLivre().DonneLignes(codes.mid(std::max<qsizetype>(0, codes.size() - 50))))
        if (l.typeOperation == TYPE_ORDINAIRE)
            operation = l.codeOperation;
    if (operation > 0)
        TfSaisieOperationPlanifiee::PlanifieOperation(dossier, operation, page);
    // Plans the repayment of the first loan not yet repaid, then stops.
    for (const Emprunt& e : dossier.dmEmprunts().ListeEmprunts())
        if (!dossier.dmEmprunts().EmpruntRembourse(e.codeEmprunt)) {
            TfSaisieOperationPlanifiee::PlanifieRemboursementEmprunt(dossier, e.codeEmprunt, page);
            break;
        }
    // Entering the due occurrence (cancelled), then the reminder of the due ones.
    if (!dues.isEmpty())
        page->SelectionneEcheance(dues.constFirst().codeEcheance);
    action("aSaisirOperation");
    // The preference is forced on so the reminder shows, then put back to its earlier value.
    const bool rappel = dossier.dmParametres().preferences.echeancesRappelOuverture;
    dossier.dmParametres().preferences.echeancesRappelOuverture = true;
    page->RappelOuverture();
    dossier.dmParametres().preferences.echeancesRappelOuverture = rappel;
}

// Fills, calculates and photographs the loan dialog in each of its modes, then the loans and
// budgets pages and the budget dialogs.
void photographieEmpruntsBudgets(Photographe& p, TfMain4& f) {
    declenche(f, "aPageEmprunts");
    auto* emprunts = f.findChild<TfrmEmprunts*>();
    // Optionally empties one field so the calculation has to derive it, then calculates,
    // photographs both tabs and cancels the dialog.
    const auto calcule = [&p](QDialog& d, const char* videur, const QString& nom) {
        if (videur) {
            auto* champ = d.findChild<QLineEdit*>(QLatin1String(videur));
            champ->clear();
            Q_EMIT champ->textEdited(QString());
        }
        d.findChild<QPushButton*>(QStringLiteral("bCalculer"))->click();
        p.photographie(d, nom);
        if (auto* onglets = d.findChild<QTabWidget*>(QStringLiteral("pcEmprunt"))) {
            onglets->setCurrentIndex(1);
            p.photographie(d, nom + QStringLiteral("-domiciliation"));
        }
        d.hide();
        return int(QDialog::Rejected);
    };
    // New loan: each field is typed with textEdited so the dialog reacts as if typed by hand; the
    // second logo is chosen when there is more than one.
    p.surDialogue = [&](QDialog& d) {
        if (qobject_cast<TaskDialog*>(&d))
            return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
        for (const auto& [nom, texte] :
             {std::pair{"eLibelleEmprunt", "Travaux de la cuisine"},
              std::pair{"eMotifEmprunt", "Cuisine équipée"}, std::pair{"cxceMontantEmprunte", "12000"},
              std::pair{"cxceTauxNominalAnnuel", "4,2"}, std::pair{"cxceNombreEcheances", "36"}}) {
            auto* champ = d.findChild<QLineEdit*>(QLatin1String(nom));
            champ->setText(QString::fromUtf8(texte));
            Q_EMIT champ->textEdited(champ->text());
        }
        if (auto* logo = d.findChild<QComboBox*>(QStringLiteral("cbLogo")); logo && logo->count() > 1)
            logo->setCurrentIndex(1);
        // Calculates with no field emptied; the name comes from the dialog.
        return calcule(d, nullptr, Photographe::nomDialogue(d));
    };
    emprunts->findChild<QAction*>(QStringLiteral("aNouvelEmprunt"))->trigger();
    // Properties mode: the instalment amount is emptied, so the calculation produces it.
    p.surDialogue = [&](QDialog& d) {
        return calcule(d, "cxceMontantEcheance", Photographe::nomDialogue(d));
    };
    emprunts->findChild<QAction*>(QStringLiteral("aProprietesEmprunt"))->trigger();
    // Copy mode: the annual rate is emptied, so the calculation produces it.
    p.surDialogue = [&](QDialog& d) {
        return calcule(d, "cxceTauxNominalAnnuel", Photographe::nomDialogue(d));
    };
    emprunts->findChild<QAction*>(QStringLiteral("aCopierEmprunt"))->trigger();
    p.surDialogue = nullptr;
    // Selects the demo loan by its label and unfolds its repayments before the page capture.
    emprunts->ChoisitEmprunt(
        f.dossier().dmEmprunts().CodeEmpruntParLibelle(QStringLiteral("Prêt immobilier")));
    if (auto* remboursements = emprunts->findChild<TGroupeVolet*>(QStringLiteral("gpRemboursements")))
        remboursements->setDeplie(true);
    p.photographie(f, QStringLiteral("page-Emprunts-pret-immobilier"));
    // The deletion's confirmation goes to the responder's default answer.
    emprunts->findChild<QAction*>(QStringLiteral("aSupprimerEmprunt"))->trigger();

    declenche(f, "aPageBudgets");
    auto* budgets = f.findChild<TfrmBudgets*>();
    // The demo budget is looked up by the label "Budget" plus the clock's year: on 15/03/2024 that
    // is "Budget 2024".
    budgets->ChoisitBudget(f.dossier().dmBudgets().CodeBudgetParLibelle(
        QStringLiteral("Budget %1").arg(f.dossier().horloge().aujourdhui().year())));
    p.photographie(f, QStringLiteral("page-Budgets-budget-demo"));
    p.surDialogue = [&](QDialog& d) {
        if (qobject_cast<TaskDialog*>(&d))
            return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
        // Only an empty label, that of a new budget, is filled in with its name and 2023 dates;
        // the properties of an existing budget keep their values.
        if (auto* libelle = d.findChild<QLineEdit*>(QStringLiteral("eLibelleBudget"));
            libelle && libelle->text().isEmpty()) {
            libelle->setText(QStringLiteral("Budget prévisionnel"));
            for (const auto& [nom, date] :
                 {std::pair{"deDebut", "01/01/2023"}, std::pair{"deFin", "31/12/2023"}}) {
                auto* champ = d.findChild<QLineEdit*>(QLatin1String(nom));
                champ->setText(QString::fromLatin1(date));
                Q_EMIT champ->textEdited(champ->text());
            }
        }
        return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
    };
    for (const char* commande : {"aNouveauBudget", "aProprietesBudget", "aSupprimerBudget"})
        budgets->findChild<QAction*>(QLatin1String(commande))->trigger();
    p.surDialogue = nullptr;
}

// The operation entry dialog in each mode on an operation split over three categories, its tag
// menu and a refused check; the transfer dialog new and modified.
void photographieSaisies(Photographe& p, TdmDossier& dossier) {
    const QList<Compte> comptes = dossier.dmComptes().ListeComptes();
    // Two accounts are needed for the transfer at the end.
    if (comptes.size() < 2)
        return;
    const int compte = comptes.at(0).codeCompte;
    SaisieOperation s;
    s.codeCompte = compte;
    s.codeDevise = comptes.at(0).codeDevise;
    // Two days before the fixed clock's day: 15/03/2024 gives 13/03/2024, since the clock moves
    // only later in main.
    s.dateOperation = dossier.horloge().aujourdhui().addDays(-2);
    s.libelleTiers = QStringLiteral("Hypermarché du centre");
    s.modePaiement = QStringLiteral("Carte bancaire");
    s.debit = 184.30;
    s.commentaires = QStringLiteral("Courses de la semaine");
    // The three split lines add up to the debit: 120.00 + 49.90 + 14.40 = 184.30.
    s.ventilation = {
        {QStringLiteral("Alimentation"),
         QStringLiteral("Supermarché"),
         120.0,
         {},
         QStringLiteral("Provisions")},
        {QStringLiteral("Habillement"), {}, 49.90, {}, QStringLiteral("Chaussures")},
        {QStringLiteral("Loisirs"), QStringLiteral("Culture"), 14.40, {}, QStringLiteral("Livre")}};
    // If the operation is refused, none of the entry dialogs are captured.
    if (!dossier.dmOperations().EnregistreOperation(s).accepte())
        return;
    {
        TfSaisieOperation d(dossier, ModeSaisie::Nouveau, compte);
        p.photographie(d, QStringLiteral("Nouvelles-operations-bancaires"));
        // The automatic-label menu of its button, then the submenu of its first action, opened to
        // the right of the menu.
        QMenu* menu = d.findChild<QPushButton*>(QStringLiteral("bLibelleAutomatique"))->menu();
        menu->popup(d.mapToGlobal(QPoint(60, 60)));
        p.photographie(*menu, QStringLiteral("Libelle-automatique"));
        QMenu* dates = menu->actions().constFirst()->menu();
        dates->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
        p.photographie(*dates, QStringLiteral("Libelle-automatique-date-operation"));
        dates->hide();
        menu->hide();
        // The checks' boxes, photographed by the responder: a zero amount (answered No), then a
        // category that does not exist.
        d.findChild<QComboBox*>(QStringLiteral("cbTiers"))->setEditText(QStringLiteral("Librairie"));
        QAbstractItemModel* grille = d.findChild<QTableView*>(QStringLiteral("cxVentilation"))->model();
        grille->setData(grille->index(0, 0), QStringLiteral("Lectures"));
        d.findChild<QPushButton*>(QStringLiteral("bEnregistrerQuitter"))->click();
        d.findChild<TEditeurMontant*>(QStringLiteral("cxceDebit"))->setMontant(18.5);
        d.findChild<QPushButton*>(QStringLiteral("bEnregistrerQuitter"))->click();
    }
    // The saved operation reopened for modification, then for copy, each named after its window
    // title.
    for (const ModeSaisie mode : {ModeSaisie::Modification, ModeSaisie::Copie}) {
        TfSaisieOperation d(dossier, mode, s.codeOperation);
        p.photographie(d, d.windowTitle());
    }
    // The entry of the first schedule that is not a transfer, then stops.
    for (const Echeance& e : dossier.dmEcheances().ListeEcheances())
        if (e.typeEcheance != ECHEANCE_VIREMENT) {
            TfSaisieOperation d(dossier, ModeSaisie::Echeance, e.codeEcheance);
            p.photographie(d, QStringLiteral("Saisie-echeance-operation"));
            break;
        }
    {
        TfSaisieVirement d(dossier, ModeSaisie::Nouveau, compte);
        p.photographie(d, d.windowTitle());
    }
    // 250.00 from the first account to the second, in the first account's currency.
    SaisieVirement v;
    v.codeCompteDebit = compte;
    v.codeCompteCredit = comptes.at(1).codeCompte;
    v.codeDevise = comptes.at(0).codeDevise;
    v.montant = 250.0;
    v.modePaiement = QStringLiteral("Virement");
    v.commentaires = QStringLiteral("Virement du compte %1 sur %2")
                         .arg(comptes.at(0).libelleCompte, comptes.at(1).libelleCompte);
    if (dossier.dmOperations().EnregistreVirement(v).accepte()) {
        // Opened on the credit side of the saved transfer.
        TfSaisieVirement d(dossier, ModeSaisie::Modification, v.codeOperationCredit);
        p.photographie(d, d.windowTitle());
    }
}

// The properties of the first account of the accounts page, tab by tab, and a
// new account refused for want of a currency.
void photographieProprietesCompte(Photographe& p, TfMain4& f) {
    declenche(f, "aPageGestionnaireComptes");
    // After the action, the visible page is the accounts page whose actions are used below.
    TCadrePage* page = f.pageVisible();
    p.surDialogue = [&p](QDialog& d) {
        // Each tab of the properties dialog is photographed under its own tab text.
        auto* onglets = d.findChild<QTabWidget*>(QStringLiteral("pcProprietes"));
        for (int i = 0; onglets && i < onglets->count(); ++i) {
            onglets->setCurrentIndex(i);
            p.photographie(d, QStringLiteral("Proprietes-du-compte-") + onglets->tabText(i));
        }
        d.hide();
        return int(QDialog::Rejected);
    };
    page->findChild<QAction*>(QStringLiteral("aProprietesCompte"))->trigger();
    // New account: the properties dialog gets a label and OK; with no currency its refusal box
    // re-enters this handler and is captured first.
    p.surDialogue = [&p](QDialog& d) {
        if (d.objectName() != QLatin1String("fProprietesCompte"))
            return p.photographieEtAnnule(d, QStringLiteral("Nouveau-compte-sans-devise"));
        d.findChild<QLineEdit*>(QStringLiteral("eLibelleCompte"))->setText(QStringLiteral("Compte joint"));
        d.findChild<QPushButton*>(QStringLiteral("bOK"))->click();
        p.photographie(d, QStringLiteral("Nouveau-compte"));
        d.hide();
        return int(QDialog::Rejected);
    };
    page->findChild<QAction*>(QStringLiteral("aNouveauCompte"))->trigger();
    p.surDialogue = nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Scratch folder for settings, dossiers and exports; Qt removes it when main ends.
    QTemporaryDir travail;
    // The program's settings go to a scratch folder: the user's own are never touched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       travail.filePath(QStringLiteral("reglages")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       travail.filePath(QStringLiteral("reglages")));
    // Runs after the redirection so the program reads and writes only the scratch settings.
    InitialiseApplication(application);

    // Defaults to "captures" in the working folder when no argument is given.
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("captures");
    QDir().mkpath(sortie);
    // Old PNG files are removed so the folder holds only this run's captures.
    for (const QString& ancien : QDir(sortie).entryList({QStringLiteral("*.png")}))
        QFile::remove(QDir(sortie).filePath(ancien));
    Photographe p(sortie);
    // For the lifetime of main, every dialog is answered by the photographer and every file
    // request by surFichier, or an empty name when none is set.
    Repondeur::Garde garde(
        [&p](QDialog& d) { return p.repond(d); },
        [&p](const DemandeFichier& demande) { return p.surFichier ? p.surFichier(demande) : QString(); });

    TfSplashScreen splash;
    p.photographie(splash, QStringLiteral("demarrage"));
    splash.close();

    // A fixed clock, 15/03/2024 at 09:30, so dates shown in the captures do not depend on the day
    // of the run.
    HorlogeFixe horloge(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
    // Written before the window is built, so it opens unmaximised and proposes the scratch folder.
    EcritRegistreBooleen(QString(), QStringLiteral("Maximized"), false);
    EcritRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), travail.path());
    TfMain4 fenetre(&horloge);
    // Fixed position and size give captures of a constant size, 1200 by 800.
    fenetre.setGeometry(40, 40, 1200, 800);

    // Start-up on a missing file: the error box, then the open dialog (cancelled).
    fenetre.FixeDemarrage({travail.filePath(QStringLiteral("Introuvable.tvd"))}, nullptr, 0);
    fenetre.show();
    QApplication::processEvents();
    p.photographie(fenetre, QStringLiteral("fenetre-sans-dossier"));
    photographieMenus(p, fenetre);

    // A new dossier: the save dialog answered, both questions photographed and declined.
    const QString demo = travail.filePath(QStringLiteral("Demo.tvd"));
    // The save dialog of a new dossier gets the demo path; cleared right after so later file
    // requests get an empty name.
    p.surFichier = [&](const DemandeFichier&) { return demo; };
    declenche(fenetre, "aFichierNouveau");
    p.surFichier = nullptr;
    ParametresDemo parametres;
    parametres.nombreOperations = 3000;
    // 3000 demo operations; on refusal the message goes to stderr and the program exits with 1.
    if (const ResultatDemo demo = GenereDossierDemo(fenetre.dossier(), parametres); demo.refus) {
        QTextStream(stderr) << demo.refus->message.instruction << " : " << demo.refus->message.texte << "\n";
        return 1;
    }
    fenetre.RafraichitPages();

    const char* pages[] = {"aPageTableauBord",  "aPageGestionnaireComptes",
                           "aPageLivreComptes", "aPageEcheancier",
                           "aPageBudgets",      "aPageEmprunts",
                           "aPageTaches"};
    for (const char* page : pages) {
        declenche(fenetre, page);
        // page + 5 skips the "aPage" prefix: "aPageTableauBord" gives "page-TableauBord".
        p.photographie(fenetre, QStringLiteral("page-") + QLatin1String(page + 5));
    }
    photographieLivre(p, fenetre);
    photographieProprietesCompte(p, fenetre);
    // Menus again, now with a dossier open, so entries hidden before may be captured.
    declenche(fenetre, "aPageTableauBord");
    photographieMenus(p, fenetre);
    photographieEcheancier(p, fenetre);
    photographieEmpruntsBudgets(p, fenetre);
    photographieTaches(p, fenetre);

    photographieListes(p, fenetre, travail.filePath(QStringLiteral("Vide.tvd")), horloge);
    photographieEchange(p, fenetre, travail.path());
    photographieSaisies(p, fenetre.dossier());
    PhotographieEtats(p, fenetre, travail.path());

    // Dialogs of the dossier.
    declenche(fenetre, "aFichierMotPasse");
    // Each preferences tab is photographed with spaces in its title turned into hyphens.
    p.surDialogue = [&](QDialog& d) {
        if (auto* onglets = d.findChild<QTabWidget*>(QStringLiteral("pcOptions")))
            for (int i = 0; i < onglets->count(); ++i) {
                onglets->setCurrentIndex(i);
                p.photographie(d, QStringLiteral("Preferences-") +
                                      onglets->tabText(i).replace(QLatin1Char(' '), QLatin1Char('-')));
            }
        d.hide();
        return int(QDialog::Rejected);
    };
    declenche(fenetre, "aOutilsPreferences");
    p.surDialogue = nullptr;
    // Saving once with the reminder on, once with it off, then the preference is set back on.
    declenche(fenetre, "aFichierSauvegarder");
    fenetre.dossier().dmParametres().preferences.sauvegardeRappel = false;
    declenche(fenetre, "aFichierSauvegarder");
    fenetre.dossier().dmParametres().preferences.sauvegardeRappel = true;
    declenche(fenetre, "aAideAProposDe");

    // The backup reminder, without then with a previous backup.
    horloge.fixe(horloge.maintenant().addDays(45));
    fenetre.RappelSauvegarde();
    if (!fenetre.dossier().SauvegardeVers(travail.filePath(QStringLiteral("Sauvegarde.tvd")),
                                          horloge.maintenant().addDays(-40)))
        return 1;
    fenetre.RappelSauvegarde();

    // The refresh of converted amounts with its progress box.
    GuetteurProgression guetteur(p);
    application.installEventFilter(&guetteur);
    declenche(fenetre, "aFichierReparerActualiserOperations");
    application.removeEventFilter(&guetteur);

    // The general error box of a database failure.
    constexpr int kErreurGeneraleMoteur = 1;
    // Shows the general database error box with a made-up SQLite message.
    AfficheErreurBase(DbError(kErreurGeneraleMoteur, QStringLiteral("no such table: Comptes")));

    // A protected dossier: the password dialog, a wrong password and its warning, then cancel.
    if (!fenetre.dossier().FixeMotPasse(QStringLiteral("Secret")))
        return 1;
    fenetre.FermeFichier(false);
    p.surDialogue = [&](QDialog& d) {
        if (d.objectName() != QLatin1String("fMotPasse"))
            return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
        d.findChild<QLineEdit*>(QStringLiteral("eMotPasse"))->setText(QStringLiteral("faux"));
        p.photographie(d, QStringLiteral("Mot-de-passe"));
        // Cleared before OK, so the wrong-password warning and any further prompt get the
        // responder's default answer.
        p.surDialogue = nullptr;
        d.findChild<QPushButton*>(QStringLiteral("bOK"))->click();
        d.hide();
        return int(QDialog::Rejected);
    };
    fenetre.OuvreFichier(demo);
    p.surDialogue = nullptr;

    // Help: contents, index and a topic.
    AfficheAideSommaire();
    // The help window is shared, so each capture photographs the same instance after it has moved
    // to a new page.
    p.photographie(*TfAide::instance(), QStringLiteral("aide-sommaire"));
    AfficheAideIndex();
    p.photographie(*TfAide::instance(), QStringLiteral("aide-index"));
    AfficheAidePage(QStringLiteral("Preferences"));
    p.photographie(*TfAide::instance(), QStringLiteral("aide-preferences"));
    TfAide::instance()->close();

    fenetre.close();
    QTextStream(stdout) << p.fichiers().size() << " captures dans " << QDir(sortie).absolutePath() << "\n";
    // Exits with 1 when not a single capture was written.
    return p.fichiers().isEmpty() ? 1 : 0;
}
