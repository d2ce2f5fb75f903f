/*
 * Drives the main window TfMain4 from outside: start-up, page cycling, window placement, the
 * recent-files list, and the password, new-file, backup, repair and refresh commands. Each test
 * runs against a fixed clock, HorlogeFixe, and a temporary folder. init clears the test settings
 * before each test and points the default folder at that temporary folder. Each dossier file is
 * created fresh by nouveauDossier. A Repondeurs object answers the window's prompts through its
 * surDialogue, surBoite and surFichier callbacks. It also records, in the order shown, which
 * prompts appeared (ordre) and what they held (boites, demandes), and the assertions compare
 * against those records. LanceCli runs the command-line program against the same file to check
 * sharing and the file's integrity.
 */
#include "LanceCli.h"
#include "RepondeurTest.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "base/CadrePage.h"
#include "demo/GenerateurDemo.h"
#include "dossier/Dossier.h"
#include "shell/Main4.h"
#include "store/LibParametres.h"
#include "store/Registr.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>

namespace {

// The single creation moment for every dossier; the backup tests count elapsed days from it, and
// the reminder footer prints its date.
const QDateTime kCreation(QDate(2024, 3, 15), QTime(9, 30));

QAction* action(TfMain4& f, const char* nom) {
    // The helpers look objects up by object name and return null when none matches. Callers
    // dereference the result directly, so a renamed object stops the test with a crash rather than
    // a clean failure.
    return f.findChild<QAction*>(QLatin1String(nom));
}
QMenu* menuNomme(TfMain4& f, const char* nom) {
    return f.findChild<QMenu*>(QLatin1String(nom));
}
QString titrePage(TfMain4& f) {
    return f.findChild<QLabel*>(QStringLiteral("lTitre"))->text();
}

// Shows the window and lets its deferred start-up step run.
void demarre(TfMain4& fenetre, const QStringList& arguments = {}) {
    // The arguments are given before show because the deferred start-up step reads them. The
    // processEvents call that follows lets that step and its dialogs run before the assertions.
    fenetre.FixeDemarrage(arguments, nullptr, 0);
    fenetre.show();
    QCoreApplication::processEvents();
}

} // namespace

// The main window: start-up, page navigation, window place, recent files, the dossier
// commands and their dialogs, with every dialog answered by the test.
class TestMain4 final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;
    // Holds every dossier file and copy made by the tests, and serves as the default folder that
    // init writes.
    QTemporaryDir m_dir;
    // The window's clock; the backup tests move it forward, so init sets it back before each test.
    HorlogeFixe m_horloge{kCreation};

    // Any earlier file of that name is removed first so CreeFichier starts from nothing. A
    // separate clock stamps the creation date independently of m_horloge, and qFatal ends the run
    // because no test can continue without its file.
    QString nouveauDossier(const QString& nom, const QDateTime& creation = kCreation) {
        const QString chemin = m_dir.filePath(nom);
        QFile::remove(chemin);
        HorlogeFixe horloge(creation);
        if (!TdmDossier::CreeFichier(chemin, horloge))
            qFatal("dossier non créé");
        return chemin;
    }

private Q_SLOTS:
    // QtTest calls init before each test slot, so settings, the default folder and the clock never
    // carry over from one test to the next.
    void init() {
        ReglagesTest::efface();
        EcritRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), m_dir.path());
        m_horloge.fixe(kCreation);
    }

    // No surFichier answer is set, so the open prompt yields no dossier. The prompt must start in
    // the folder that init stored.
    void startWithoutArgumentShowsTheOpenDialogAndCancelLeavesNoDossier() {
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        demarre(fenetre);
        QCOMPARE(r.ordre, QStringList{QStringLiteral("fichier:Ouvrir un fichier Trevalis")});
        QCOMPARE(r.demandes.at(0).filtre, QStringLiteral("Fichiers Trevalis (*.tvd)"));
        QCOMPARE(r.demandes.at(0).repertoire, m_dir.path());
        QVERIFY(!fenetre.dossier().estOuvert());
        // Without a dossier, only the File menu is shown, the navigator toolbar is hidden, and
        // every command that needs an open file is disabled while New stays available.
        for (const char* nom : {"tbxsPage", "tbxsOutils", "tbxsResultats"})
            QVERIFY2(!menuNomme(fenetre, nom)->menuAction()->isVisible(), nom);
        QVERIFY(menuNomme(fenetre, "tbxsFichier")->menuAction()->isVisible());
        QVERIFY(!fenetre.findChild<QToolBar*>(QStringLiteral("tbxtNavigateur"))->isVisible());
        for (const char* nom :
             {"aFichierFermer", "aFichierMotPasse", "aFichierSauvegarder", "aFichierReparerCompacter"})
            QVERIFY2(!action(fenetre, nom)->isEnabled(), nom);
        QVERIFY(action(fenetre, "aFichierNouveau")->isEnabled());
        // With no dossier the title has no file name; compare it with the "name - program" form
        // checked once a file is open.
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Trevalis 5.5"));
        fenetre.close();
    }

    void startWithAMissingFileShowsTheErrorThenTheOpenDialog() {
        Repondeurs r;
        const QString absent = m_dir.filePath(QStringLiteral("absent.tvd"));
        TfMain4 fenetre(&m_horloge);
        demarre(fenetre, {absent});
        // The error box for the missing file comes first, and the open prompt follows it.
        QCOMPARE(r.ordre, (QStringList{QStringLiteral("boite:Ouvrir un fichier"),
                                       QStringLiteral("fichier:Ouvrir un fichier Trevalis")}));
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Le fichier '%1' n'a pas été trouvé").arg(absent));
        QCOMPARE(r.boites.at(0).texte,
                 QStringLiteral(
                     "Vérifiez que ce fichier existe bien, que son nom et son chemin soient corrects et que "
                     "son support, s'il s'agit d'une clé USB par exemple, n'est pas déconnecté."));
        QVERIFY(!fenetre.dossier().estOuvert());
        fenetre.close();
    }

    void startWithAnExistingFileOpensItOnTheDashboard() {
        Repondeurs r;
        const QString chemin = nouveauDossier(QStringLiteral("Comptes.tvd"));
        TfMain4 fenetre(&m_horloge);
        demarre(fenetre, {chemin});
        // An existing file opens without any prompt at all.
        QVERIFY(r.ordre.isEmpty());
        QVERIFY(fenetre.dossier().estOuvert());
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Comptes.tvd - Trevalis 5.5"));
        // The first status panel shows the full path, while the title shows only the file name.
        QCOMPARE(fenetre.findChild<QLabel*>(QStringLiteral("lPanneau0"))->text(), chemin);
        // Page titles carry two trailing spaces; every expected title in these tests keeps them.
        QCOMPARE(titrePage(fenetre), QStringLiteral("Tableau de bord  "));
        QCOMPARE(fenetre.pageVisible()->objectName(), QStringLiteral("frmTableauBord"));
        QVERIFY(action(fenetre, "aPageTableauBord")->isChecked());
        for (const char* nom : {"tbxsPage", "tbxsOutils", "tbxsResultats"})
            QVERIFY2(menuNomme(fenetre, nom)->menuAction()->isVisible(), nom);
        QVERIFY(fenetre.findChild<QToolBar*>(QStringLiteral("tbxtNavigateur"))->isVisible());
        QCOMPARE(fenetre.fichiersRecents().chemins(), QStringList{chemin});
        fenetre.close();
        QVERIFY(!fenetre.dossier().estOuvert());
        // Closing the window writes the recent list to the settings, newest first, under MRU1 in
        // the MRU_Folders section.
        QCOMPARE(LitRegistreTexte(QStringLiteral("MRU_Folders"), QStringLiteral("MRU1"), QString()), chemin);
    }

    // Each row gives a starting page, a navigation command, and the title, frame and header colour
    // expected afterwards. The first two rows show that the cycle wraps both ways between the
    // tasks page and the dashboard, and the next two show that budgets sits between the schedule
    // and the loans.
    void pageCycle_data() {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("commande");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("cadre");
        QTest::addColumn<QColor>("couleur");
        QTest::newRow("next page from the tasks shows the dashboard") << "aPageTaches"
                                                                      << "aPagePageSuivante"
                                                                      << "Tableau de bord  "
                                                                      << "frmTableauBord" << QColor(0x1658A9);
        QTest::newRow("previous page from the dashboard shows the tasks") << "aPageTableauBord"
                                                                          << "aPagePagePrecedente"
                                                                          << "Tâches planifiées  "
                                                                          << "frmTaches" << QColor(0x800080);
        QTest::newRow("next page from the schedule shows the budgets") << "aPageEcheancier"
                                                                       << "aPagePageSuivante"
                                                                       << "Suivi budgétaire  "
                                                                       << "frmBudgets" << QColor(0x0080C0);
        QTest::newRow("previous page from the loans shows the budgets") << "aPageEmprunts"
                                                                        << "aPagePagePrecedente"
                                                                        << "Suivi budgétaire  "
                                                                        << "frmBudgets" << QColor(0x0080C0);
        QTest::newRow("next page from the accounts manager shows the ledger")
            << "aPageGestionnaireComptes"
            << "aPagePageSuivante"
            << "Livre de comptes  "
            << "frmLivreComptes" << QColor(0x006400);
    }

    void pageCycle() {
        QFETCH(QString, depart);
        QFETCH(QString, commande);
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        // A fresh dossier is opened for each row so that no page state is carried across rows.
        QVERIFY(fenetre.OuvreFichier(nouveauDossier(QStringLiteral("Pages.tvd"))));
        fenetre.findChild<QAction*>(depart)->trigger();
        fenetre.findChild<QAction*>(commande)->trigger();
        QTEST(titrePage(fenetre), "titre");
        // The second title label must always mirror the first.
        QCOMPARE(fenetre.findChild<QLabel*>(QStringLiteral("lTitre2"))->text(), titrePage(fenetre));
        QTEST(fenetre.pageVisible()->objectName(), "cadre");
        QVERIFY(fenetre.pageVisible()->isVisibleTo(&fenetre));
        // Each page paints the pHaut header band in its own colour, the one given in the row.
        QTEST(fenetre.findChild<QWidget*>(QStringLiteral("pHaut"))->palette().color(QPalette::Window),
              "couleur");
        // false is the form used when no backup reminder is wanted; backupReminderAtClosing passes
        // true where it checks the reminder.
        fenetre.FermeFichier(false);
    }

    // Three windows are made one after another and share the stored settings; each block destroys
    // its window before the next one reads them.
    void aMaximisedWindowComesBackMaximisedWithItsNormalBounds() {
        Repondeurs r;
        const QRect normale(60, 50, 800, 500);
        {
            TfMain4 fenetre(&m_horloge);
            fenetre.setWindowState(Qt::WindowNoState);
            fenetre.setGeometry(normale);
            demarre(fenetre);
            fenetre.close();
        }
        // A window closed in its normal state stores "0" for Maximized.
        QCOMPARE(LitRegistreTexte(QString(), QStringLiteral("Maximized"), QString()), QStringLiteral("0"));
        {
            TfMain4 fenetre(&m_horloge);
            demarre(fenetre);
            QVERIFY(!fenetre.isMaximized());
            QCOMPARE(fenetre.geometry(), normale);
            fenetre.showMaximized();
            // Lets the window system apply the maximised state before it is checked.
            QCoreApplication::processEvents();
            QVERIFY(fenetre.isMaximized());
            fenetre.close();
        }
        QCOMPARE(LitRegistreTexte(QString(), QStringLiteral("Maximized"), QString()), QStringLiteral("1"));
        // The stored width is still the normal 800, not the maximised size, so the normal bounds
        // survive a maximised close.
        QCOMPARE(LitRegistreEntier(QString(), QStringLiteral("Width"), 0), normale.width());
        {
            TfMain4 fenetre(&m_horloge);
            demarre(fenetre);
            QVERIFY(fenetre.isMaximized());
            fenetre.showNormal();
            QCoreApplication::processEvents();
            // Leaving the maximised state returns the window to exactly the bounds saved two
            // windows earlier.
            QCOMPARE(fenetre.geometry(), normale);
            fenetre.close();
        }
    }

    void theToolbarLayoutSurvivesTheNextOpening() {
        Repondeurs r;
        const QString chemin = nouveauDossier(QStringLiteral("Barres.tvd"));
        {
            TfMain4 fenetre(&m_horloge);
            QVERIFY(fenetre.OuvreFichier(chemin));
            auto* navigateur = fenetre.findChild<QToolBar*>(QStringLiteral("tbxtNavigateur"));
            // The navigator is moved to the left edge before the file closes, so the close has a
            // non-default layout to store.
            fenetre.addToolBar(Qt::LeftToolBarArea, navigateur);
            fenetre.FermeFichier(false);
            // Closing the dossier hides the navigator, as the start-up state requires.
            QVERIFY(!navigateur->isVisibleTo(&fenetre));
        }
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        auto* navigateur = fenetre.findChild<QToolBar*>(QStringLiteral("tbxtNavigateur"));
        // The second window, opening the same dossier, puts the navigator back on the left and
        // shows it.
        QCOMPARE(fenetre.toolBarArea(navigateur), Qt::LeftToolBarArea);
        QVERIFY(navigateur->isVisibleTo(&fenetre));
        fenetre.FermeFichier(false);
    }

    void aTenthDossierDropsTheOldestRecentFile() {
        Repondeurs r;
        QStringList chemins;
        // Ten dossiers are created and opened in order, so the ninth-newest is chemins[1] and
        // chemins[0] is the oldest.
        for (int i = 1; i <= 10; ++i)
            chemins << nouveauDossier(QStringLiteral("Dossier%1.tvd").arg(i));
        {
            TfMain4 fenetre(&m_horloge);
            for (const QString& chemin : std::as_const(chemins))
                QVERIFY(fenetre.OuvreFichier(chemin));
            QStringList attendus;
            for (int i = 9; i >= 1; --i)
                attendus << chemins.at(i);
            // The list holds nine paths, newest first: chemins[9] down to chemins[1], so
            // chemins[0] has dropped out.
            QCOMPARE(fenetre.fichiersRecents().chemins(), attendus);
            const QList<QAction*> entrees = menuNomme(fenetre, "tbxmruMain")->actions();
            QCOMPARE(entrees.size(), 9);
            // Menu entries are numbered with "&1" to "&9" accelerators before the path.
            QCOMPARE(entrees.at(0)->text(), QStringLiteral("&1 ") + chemins.at(9));
            QCOMPARE(entrees.at(8)->text(), QStringLiteral("&9 ") + chemins.at(1));
            // Reopening a listed dossier moves it to the top without losing another one.
            entrees.at(4)->trigger();
            QCOMPARE(fenetre.dossier().chemin(), chemins.at(5));
            QCOMPARE(fenetre.fichiersRecents().chemins().constFirst(), chemins.at(5));
            // Moving chemins[5] to the top does not change the count, which stays at nine.
            QCOMPARE(fenetre.fichiersRecents().chemins().size(), 9);
            fenetre.close();
        }
        QCOMPARE(LitRegistreTexte(QStringLiteral("MRU_Folders"), QStringLiteral("MRU1"), QString()),
                 chemins.at(5));
        // A fresh list loaded from the settings must match what the window wrote: nine paths,
        // without chemins[0].
        TListeFichiersRecents relue;
        relue.Charge();
        QCOMPARE(relue.chemins().size(), 9);
        QVERIFY(!relue.chemins().contains(chemins.at(0)));
    }

    void aRecentFileThatVanishedShowsTheErrorAndStaysListed() {
        Repondeurs r;
        const QString chemin = nouveauDossier(QStringLiteral("Disparu.tvd"));
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        fenetre.FermeFichier(false);
        QVERIFY(QFile::remove(chemin));
        // The only entry is the deleted file.
        menuNomme(fenetre, "tbxmruMain")->actions().at(0)->trigger();
        // A vanished recent file shows the error box only; unlike a bad start-up argument, no open
        // prompt follows.
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Ouvrir un fichier")});
        QCOMPARE(fenetre.fichiersRecents().chemins(), QStringList{chemin});
    }

    void thePasswordDialogRefusesAWrongPasswordAndAcceptsTheRightOne() {
        const QString chemin = nouveauDossier(QStringLiteral("Protege.tvd"));
        {
            // The password is set through a separate dossier in its own block, so that dossier is
            // closed before the window opens the file.
            TdmDossier d(m_horloge);
            QCOMPARE(d.OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
            QVERIFY(d.FixeMotPasse(QStringLiteral("Secret")));
        }
        Repondeurs r;
        QStringList champApresRefus;
        r.surDialogue = [&](QDialog& d) {
            // Every other dialog is refused, so only the password dialog can let the open go
            // ahead.
            if (d.objectName() != QLatin1String("fMotPasse"))
                return int(QDialog::Rejected);
            auto* champ = d.findChild<QLineEdit*>(QStringLiteral("eMotPasse"));
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("bOK"));
            // Two wrong passwords are tried: one differs only in case and one is a prefix. Each
            // press of OK leaves the dialog open, clears the field and shows an error box, which
            // accounts for the two empty strings and the two boxes checked below.
            for (const char* faux : {"secret", "Secre"}) {
                champ->setText(QString::fromUtf8(faux));
                ok->click();
                champApresRefus << champ->text();
            }
            // Spaces around the right password are accepted, so the entry is trimmed before it is
            // checked.
            champ->setText(QStringLiteral("  Secret "));
            ok->click();
            // Returning d.result() reports the dialog's real outcome rather than a fixed answer.
            return d.result();
        };
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        QCOMPARE(champApresRefus, (QStringList{QString(), QString()}));
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Saisie du mot de passe"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Mot de passe incorrect pour ce fichier"));
        QVERIFY(fenetre.dossier().estOuvert());
        QVERIFY(fenetre.dossier().VerifieMotPasse(QStringLiteral("Secret")));
        fenetre.FermeFichier(false);

        // Cancelling the password dialog must fail the open and leave the window in its no-dossier
        // state.
        r.surDialogue = [](QDialog& d) {
            d.reject();
            return d.result();
        };
        QVERIFY(!fenetre.OuvreFichier(chemin));
        QVERIFY(!fenetre.dossier().estOuvert());
        QVERIFY(!menuNomme(fenetre, "tbxsPage")->menuAction()->isVisible());
    }

    void aNewDossierAsksForAPasswordThenForAFirstAccount() {
        Repondeurs r;
        // The file goes in a subfolder so the test can show that the default folder follows the
        // chosen file.
        const QString chemin = m_dir.filePath(QStringLiteral("sous-dossier/Nouveau.tvd"));
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        r.surFichier = [&](const DemandeFichier&) { return chemin; };
        // Only the first-account question is answered Yes; the password question gets No, so no
        // password dialog opens.
        r.surBoite = [](TaskDialog& t) {
            return t.windowTitle() == QStringLiteral("Créer votre premier compte") ? QDialogButtonBox::Yes
                                                                                   : QDialogButtonBox::No;
        };
        TfMain4 fenetre(&m_horloge);
        action(fenetre, "aFichierNouveau")->trigger();
        QCOMPARE(r.demandes.at(0).titre, QStringLiteral("Créer un nouveau fichier Trevalis"));
        // New uses a save prompt, with a filter and a default suffix, rather than an open prompt.
        QVERIFY(r.demandes.at(0).enregistrement);
        QCOMPARE(r.demandes.at(0).filtre, QStringLiteral("Fichier Trevalis (*.tvd)"));
        QCOMPARE(r.demandes.at(0).suffixe, QStringLiteral("tvd"));
        QVERIFY(fenetre.dossier().estOuvert());
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Voulez-vous protéger l'accès à ce fichier par un mot de passe ?"));
        QCOMPARE(r.boites.at(0).iconePied, IconeTache::Avertissement);
        QCOMPARE(
            r.boites.at(1).instruction,
            QStringLiteral("Aucun compte n'a été créé dans ce fichier. Souhaitez-vous créer votre premier "
                           "compte maintenant ?"));
        // Accepting the first-account offer leaves the accounts manager on screen instead of the
        // dashboard.
        QCOMPARE(fenetre.pageVisible()->objectName(), QStringLiteral("frmGestionnaireComptes"));
        // The default folder stored by init is replaced by the new file's folder.
        QCOMPARE(LitRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), QString()),
                 QFileInfo(chemin).absolutePath());
        fenetre.FermeFichier(false);
    }

    // Each row gives the days since creation, whether the "turn off" box gets ticked, and whether
    // a reminder is expected. Ten days falls short of the delay and thirty reaches it; the last
    // row shows that ticking the box still makes the copy.
    void backupReminderAtClosing_data() {
        QTest::addColumn<int>("joursEcoules");
        QTest::addColumn<bool>("desactive");
        QTest::addColumn<bool>("rappel");
        QTest::newRow("created 10 days ago: no reminder") << 10 << false << false;
        QTest::newRow("created 30 days ago: the reminder is due and the copy made") << 30 << false << true;
        QTest::newRow("the check box turns the reminder off") << 45 << true << true;
    }

    void backupReminderAtClosing() {
        QFETCH(int, joursEcoules);
        QFETCH(bool, desactive);
        QFETCH(bool, rappel);
        const QString chemin = nouveauDossier(QStringLiteral("Rappel.tvd"));
        const QString copie = m_dir.filePath(QStringLiteral("Copie.tvd"));
        QFile::remove(copie);
        // The clock is moved before the window exists, so the elapsed time is fixed when the
        // close-time check runs.
        m_horloge.fixe(kCreation.addDays(joursEcoules));
        Repondeurs r;
        r.surBoite = [&](TaskDialog& t) {
            t.setVerificationCochee(desactive);
            return QDialogButtonBox::Ok;
        };
        r.surFichier = [&](const DemandeFichier&) { return copie; };
        {
            TfMain4 fenetre(&m_horloge);
            QVERIFY(fenetre.OuvreFichier(chemin));
            // true asks the close to run the backup check; the block then destroys the window
            // before the records are read.
            fenetre.FermeFichier(true);
        }
        QCOMPARE(r.boites.size(), rappel ? 1 : 0);
        // The copy file exists exactly when the reminder was shown, because the box is answered OK
        // and the prompt returns the copy path.
        QCOMPARE(QFile::exists(copie), rappel);
        if (!rappel)
            return;
        const BoiteVue& b = r.boites.at(0);
        QCOMPARE(b.titre, QStringLiteral("Rappel de copie de sauvegarde"));
        QCOMPARE(b.instruction,
                 QStringLiteral("Il est temps d'effectuer votre première copie de sauvegarde"));
        QCOMPARE(b.pied,
                 QStringLiteral("Aucune sauvegarde de votre fichier n'a encore été effectuée depuis sa "
                                "création le 15/03/2024"));
        QCOMPARE(b.choix,
                 (QStringList{QStringLiteral("Oui, je veux effectuer une copie de sauvegarde maintenant"),
                              QStringLiteral("Non, j'effectuerai cette copie de sauvegarde plus tard")}));
        QCOMPARE(b.verification, QStringLiteral("Désactiver le rappel de sauvegarde automatique "));
        QVERIFY(b.detailsDeplies);
        QCOMPARE(r.demandes.at(0).titre,
                 QStringLiteral("Effectuer une copie de sauvegarde de votre fichier"));
        // The proposed name ends with "Rappel_", the date as yyyyMMdd, "_", the time as HHmm and
        // ".tvd", all taken from the current clock. With the clock at the creation time of 09:30
        // plus some days, the name ends "_0930.tvd".
        QVERIFY(r.demandes.at(0).nomPropose.endsWith(
            m_horloge.maintenant().toString(QStringLiteral("'Rappel_'yyyyMMdd_HHmm'.tvd'"))));
        // The dossier and its copy carry the same stamp; the copy opens as a dossier.
        for (const QString& fichier : {chemin, copie}) {
            TdmDossier d(m_horloge);
            QCOMPARE(d.OuvreFichier(fichier).etat, EtatOuverture::Ouvert);
            const EtatSauvegarde etat = d.DonneEtatSauvegarde();
            QCOMPARE(etat.nombreSauvegardes, 1);
            QCOMPARE(etat.dateDerniereSauvegarde, m_horloge.maintenant());
            // The reminder stays on unless the box was ticked, and the open dossier and its copy
            // must agree on this flag.
            QCOMPARE(d.dmParametres().preferences.sauvegardeRappel, !desactive);
        }
    }

    void backupCommandWithTheReminderOffTurnsItOnWhenTicked() {
        const QString chemin = nouveauDossier(QStringLiteral("Sauvegarde.tvd"));
        Repondeurs r;
        // The box is ticked but the dialog is cancelled, to show that the tick is applied even on
        // Cancel.
        r.surBoite = [](TaskDialog& t) {
            t.setVerificationCochee(true);
            return QDialogButtonBox::Cancel;
        };
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        Preferences& pr = fenetre.dossier().dmParametres().preferences;
        pr.sauvegardeRappel = false;
        // A delay of 12 is set so the test can show that it is reset to 30.
        pr.sauvegardeDelai = 12;
        action(fenetre, "aFichierSauvegarder")->trigger();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Effectuer une copie de sauvegarde"));
        QCOMPARE(r.boites.at(0).iconePied, IconeTache::Avertissement);
        QCOMPARE(r.boites.at(0).verification,
                 QStringLiteral("Activer le rappel de sauvegarde automatique tous les 30 jours"));
        // A cancelled dialog never reaches the file prompt.
        QVERIFY(r.demandes.isEmpty());
        QVERIFY(pr.sauvegardeRappel);
        QCOMPARE(pr.sauvegardeDelai, 30);

        // Reminder on: the footer counts the days left and the copy is made on OK.
        const QString copie = m_dir.filePath(QStringLiteral("Sauvegarde_copie.tvd"));
        // With the reminder on, a 30-day delay and the clock 20 days after creation, the footer
        // counts 30 − 20 = 10 days left.
        m_horloge.fixe(kCreation.addDays(20));
        r.surBoite = [](TaskDialog&) { return QDialogButtonBox::Ok; };
        r.surFichier = [&](const DemandeFichier&) { return copie; };
        action(fenetre, "aFichierSauvegarder")->trigger();
        QCOMPARE(
            r.boites.at(1).pied,
            QStringLiteral("Le rappel de sauvegarde automatique est activé pour votre fichier de données. Le "
                           "logiciel vous proposera d'effectuer une sauvegarde dans 10 jours."));
        QVERIFY(QFile::exists(copie));
        QCOMPARE(fenetre.dossier().DonneEtatSauvegarde().nombreSauvegardes, 1);
        QVERIFY(fenetre.dossier().estOuvert());
        fenetre.FermeFichier(false);
    }

    void aFailedBackupCopyIsReportedAndLeavesNoStamp() {
        const QString chemin = nouveauDossier(QStringLiteral("CopieRatee.tvd"));
        Repondeurs r;
        r.surFichier = [&](const DemandeFichier&) {
            // The copy target sits in folders that do not exist, so writing the copy fails.
            return m_dir.filePath(QStringLiteral("absent/sous/Copie.tvd"));
        };
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        action(fenetre, "aFichierSauvegarder")->trigger();
        QCOMPARE(r.boites.size(), 2);
        // The first box is the backup dialog; the second reports the failure.
        QCOMPARE(r.boites.at(1).instruction,
                 QStringLiteral("La copie de sauvegarde n'a pas pu être effectuée"));
        const EtatSauvegarde etat = fenetre.dossier().DonneEtatSauvegarde();
        QCOMPARE(etat.nombreSauvegardes, 0);
        // A failed copy leaves neither a count nor a date behind.
        QVERIFY(!etat.dateDerniereSauvegarde.isValid());
        fenetre.FermeFichier(false);
    }

    void aBackupCannotReplaceTheOpenDossier() {
        const QString chemin = nouveauDossier(QStringLiteral("Ecrase.tvd"));
        Repondeurs r;
        // The file prompt offers the open dossier's own path as the copy target.
        r.surFichier = [&](const DemandeFichier&) { return chemin; };
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        action(fenetre, "aFichierSauvegarder")->trigger();
        QCOMPARE(r.boites.last().instruction,
                 QStringLiteral("La copie de sauvegarde ne peut pas remplacer le fichier ouvert"));
        QCOMPARE(fenetre.dossier().DonneEtatSauvegarde().nombreSauvegardes, 0);
        fenetre.FermeFichier(false);
        TdmDossier d(m_horloge);
        // The refused copy did not damage the dossier, which still opens normally.
        QCOMPARE(d.OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
    }

    void compactionAndRepairKeepTheDossierOpenOnTheDashboard_data() {
        QTest::addColumn<QString>("commande");
        QTest::newRow("compaction") << "aFichierReparerCompacter";
        QTest::newRow("repair") << "aFichierReparerReparer";
    }

    void compactionAndRepairKeepTheDossierOpenOnTheDashboard() {
        QFETCH(QString, commande);
        const QString chemin = nouveauDossier(QStringLiteral("Entretien.tvd"));
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        // Starting from the loans page shows that the command brings the window back to the
        // dashboard.
        action(fenetre, "aPageEmprunts")->trigger();
        fenetre.findChild<QAction*>(commande)->trigger();
        QVERIFY(r.boites.isEmpty());
        QVERIFY(fenetre.dossier().estOuvert());
        QCOMPARE(fenetre.pageVisible()->objectName(), QStringLiteral("frmTableauBord"));
        // The File and Help menus are enabled again after the command, which the test checks
        // explicitly.
        QVERIFY(menuNomme(fenetre, "tbxsFichier")->menuAction()->isEnabled());
        QVERIFY(menuNomme(fenetre, "tbxsAide")->menuAction()->isEnabled());
        // An empty result means the integrity check found nothing wrong after the command.
        QVERIFY(fenetre.dossier().VerifieIntegrite().isEmpty());
        fenetre.FermeFichier(false);
    }

    // A second program meets the dossier the window holds: it is refused, and what the window
    // writes before and after is whole once the window lets the dossier go.
    void aSecondProgramIsRefusedWhileTheWindowHoldsTheDossier() {
        const QString chemin = nouveauDossier(QStringLiteral("Partage.tvd"));
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        // QVERIFY inside this lambda returns only from the lambda: a failure is still recorded,
        // but the test keeps running.
        const auto ouvreCompte = [&fenetre](const QString& libelle) {
            Compte c;
            c.libelleCompte = libelle;
            c.codeDevise = QStringLiteral("EUR");
            QVERIFY(fenetre.dossier().dmComptes().EnregistreCompte(c).accepte());
        };
        ouvreCompte(QStringLiteral("Courant"));
        const SortieCli refus = LanceCli({QStringLiteral("comptes"), chemin, QStringLiteral("--tsv")});
        // While the window holds the dossier, the command line exits with code 1 and says the file
        // is read-only.
        QCOMPARE(refus.code, 1);
        QVERIFY2(refus.err.contains(QStringLiteral("est en lecture seule")), qPrintable(refus.err));
        // The second account is written after the refusal, so the final listing shows that the
        // refused program did not disturb the window's writes.
        ouvreCompte(QStringLiteral("Livret"));
        fenetre.FermeFichier(false);

        // Once the window lets the file go, the command line's check succeeds and both accounts
        // are listed.
        QCOMPARE(LanceCli({QStringLiteral("verifier"), chemin}).code, 0);
        const SortieCli comptes = LanceCli({QStringLiteral("comptes"), chemin, QStringLiteral("--tsv")});
        QVERIFY(comptes.out.contains(QStringLiteral("Courant")));
        QVERIFY(comptes.out.contains(QStringLiteral("Livret")));
    }

    // The window writes every page's grid layouts once, before it destroys the pages; a dossier
    // that refuses the write loses the layouts and closes all the same.
    void aLayoutThatCannotBeSavedDoesNotEndTheProgram() {
        const QString chemin = nouveauDossier(QStringLiteral("Dispositions.tvd"));
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        // Every page is visited so that each has grid layouts to write when the file closes.
        for (const DescriptionPage& p : PagesMain4())
            action(fenetre, p.nom)->trigger();
        // Temporary triggers abort every insert into or update of Parametres, so the layout write
        // fails. SQLite keeps TEMP triggers only on this connection, and they vanish when the file
        // closes.
        fenetre.dossier().db().execute(
            "CREATE TEMP TRIGGER refusInsertion BEFORE INSERT ON main.Parametres BEGIN SELECT RAISE(ABORT, "
            "'disque plein'); END; CREATE TEMP TRIGGER refusMiseAJour BEFORE UPDATE ON main.Parametres "
            "BEGIN SELECT RAISE(ABORT, 'disque plein'); END");
        fenetre.FermeFichier(false);
        // The close completes even though the layout write failed.
        QVERIFY(!fenetre.dossier().estOuvert());
        QVERIFY(fenetre.OuvreFichier(chemin));
        // Counts the rows whose code contains COL, which this test treats as the layout rows; none
        // were written.
        QCOMPARE(fenetre.dossier().db().scalarInt(
                     QStringLiteral("SELECT COUNT(*) FROM Parametres WHERE Code LIKE '%COL%'")),
                 0);
        fenetre.FermeFichier(false);
        QVERIFY(fenetre.OuvreFichier(chemin));
        // With the triggers gone, this second close writes the layouts.
        QVERIFY(fenetre.dossier().db().scalarInt(
                    QStringLiteral("SELECT COUNT(*) FROM Parametres WHERE Code LIKE '%COL%'")) > 0);
        fenetre.FermeFichier(false);
    }

    // A write reloads the pages that show what it changed, each once, and no other: the page that
    // wrote has reloaded itself.
    void aWriteReloadsOnlyThePagesThatShowItsDataOnce() {
        const QString chemin = nouveauDossier(QStringLiteral("Rechargements.tvd"));
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        QHash<QString, int> rechargements;
        const QList<TCadrePage*> pages = fenetre.findChildren<TCadrePage*>();
        // There are seven page frames; all of them are watched.
        QCOMPARE(pages.size(), 7);
        for (TCadrePage* page : pages)
            connect(page, &TCadrePage::rechargee, page,
                    [&rechargements, page] { ++rechargements[page->objectName()]; });
        // Fills in the new task's label and due date, then presses OK.
        r.surDialogue = [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("eLibelle"))
                ->setText(QStringLiteral("Déclarer les impôts"));
            d.findChild<QLineEdit*>(QStringLiteral("deDateEcheance"))->setText(QStringLiteral("20/05/2024"));
            d.findChild<QPushButton*>(QStringLiteral("bOK"))->click();
            return d.result();
        };
        action(fenetre, "aPageTaches")->trigger();
        fenetre.findChild<QWidget*>(QStringLiteral("frmTaches"))
            ->findChild<QAction*>(QStringLiteral("aNouvelleTache"))
            ->trigger();
        // Only the task detail dialog was shown.
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fDetailTache")});
        // The hash must hold exactly one entry, so a reload of any other page, or a second
        // dashboard reload, fails the comparison.
        QCOMPARE(rechargements, (QHash<QString, int>{{QStringLiteral("frmTableauBord"), 1}}));
        fenetre.FermeFichier(false);
    }

    void aDatabaseErrorInACommandIsShownAndTheDossierStaysUsable() {
        const QString chemin = nouveauDossier(QStringLiteral("Erreur.tvd"));
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        // Renaming the accounts table makes the next command fail inside the database.
        fenetre.dossier().db().execute("ALTER TABLE Comptes RENAME TO ComptesCaches");
        action(fenetre, "aFichierReparerRecalculerSoldes")->trigger();
        QCOMPARE(r.boites.size(), 1);
        // The failure is shown in a single box under the program's name, with a non-empty message.
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Trevalis"));
        QVERIFY(!r.boites.at(0).texte.isEmpty());
        QVERIFY(fenetre.dossier().estOuvert());
        QVERIFY(action(fenetre, "aFichierFermer")->isEnabled());
        // The status panel is left empty after the failure.
        QVERIFY(fenetre.findChild<QLabel*>(QStringLiteral("lPanneau1"))->text().isEmpty());
        // With the table restored, page navigation works again, showing the dossier stayed usable.
        fenetre.dossier().db().execute("ALTER TABLE ComptesCaches RENAME TO Comptes");
        action(fenetre, "aPageLivreComptes")->trigger();
        QCOMPARE(titrePage(fenetre), QStringLiteral("Livre de comptes  "));
        fenetre.FermeFichier(false);
    }

    void refreshingOperationsShowsItsProgressAndCancelStillRecomputesBalances() {
        const QString chemin = nouveauDossier(QStringLiteral("Actualise.tvd"));
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        ParametresDemo demo;
        // 2500 demo operations make the refresh long enough to show its progress box.
        demo.nombreOperations = 2500;
        QVERIFY(GenereDossierDemo(fenetre.dossier(), demo).reussi());
        TdmComptes& comptes = fenetre.dossier().dmComptes();
        const Compte compte = comptes.ListeComptes().constFirst();
        // Resets the stored balances and counts of the first account, so only a recomputation can
        // bring the count back.
        comptes.InitialiseSoldesCompte(compte.codeCompte, 0, 0, 0, 0);

        // Cancel as soon as the progress box appears: the slice under way ends, then the balances.
        struct Annuleur final : QObject {
            QString texte;
            // On the Show event of any progress dialog, the filter records its label and cancels
            // it. It returns false so the event is still delivered.
            bool eventFilter(QObject* objet, QEvent* e) override {
                if (e->type() == QEvent::Show)
                    if (auto* p = qobject_cast<QProgressDialog*>(objet)) {
                        texte = p->labelText();
                        p->cancel();
                    }
                return false;
            }
        } annuleur;
        // The filter is installed on the application so it sees events for every object; it is
        // removed as soon as the command returns.
        qApp->installEventFilter(&annuleur);
        action(fenetre, "aFichierReparerActualiserOperations")->trigger();
        qApp->removeEventFilter(&annuleur);
        QCOMPARE(annuleur.texte,
                 QStringLiteral("Actualisation des opérations en cours. Veuillez patienter..."));
        QVERIFY(r.boites.isEmpty());
        // The operation count is back to its original value even though the refresh was cancelled,
        // so the balances were still recomputed.
        QCOMPARE(comptes.RechercheCompte(compte.codeCompte)->nombreOperations, compte.nombreOperations);
        QVERIFY(fenetre.findChild<QLabel*>(QStringLiteral("lPanneau1"))->text().isEmpty());
        QVERIFY(fenetre.dossier().estOuvert());
        fenetre.FermeFichier(false);
    }

    void hintsLoseTheirLineBreaksInTheStatusBar() {
        Repondeurs r;
        TfMain4 fenetre(&m_horloge);
        QStatusTipEvent conseil(QStringLiteral("Première ligne\r\nseconde  ligne"));
        // The status tip is sent straight to the window, without any hovering.
        QApplication::sendEvent(&fenetre, &conseil);
        // The CR-LF becomes a single space and the double space collapses to one, giving "Première
        // ligne seconde ligne".
        QCOMPARE(fenetre.findChild<QLabel*>(QStringLiteral("lPanneau1"))->text(),
                 QStringLiteral("Première ligne seconde ligne"));
        QCOMPARE(
            action(fenetre, "aFichierSauvegarder")->statusTip(),
            QStringLiteral("Effectuer une copie de secours du fichier en cours à des fins de sauvegarde"));
        QCOMPARE(action(fenetre, "aPageBudgets")->iconText(), QStringLiteral("Budget"));
        QCOMPARE(action(fenetre, "aPageEmprunts")->shortcut(), QKeySequence(QStringLiteral("Alt+7")));
    }
};

// Supplies main, builds the application object, and runs each private slot with init before it.
QTEST_MAIN(TestMain4)
#include "tst_Main4.moc"
