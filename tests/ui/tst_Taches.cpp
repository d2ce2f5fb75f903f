/*
 * Drives the tasks page, the task-detail dialog and the opening reminder through their widgets,
 * found by object name, on dossiers whose clock is fixed at kMaintenant. Each test builds a
 * dossier and adds tasks straight to the task store with ajouteTache. It then builds the page or
 * dialog, calls Rafraichit wherever the grid must reflect the store, and checks both the widgets
 * and the stored tasks. A Repondeurs object is created before any step that would open a message
 * box or dialog. Tests read what it recorded in boites and ordre, and set surBoite or surDialogue
 * to choose the answer or fill in the dialog.
 */
#include "DossierTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "shell/Main4.h"
#include "store/LibParametres.h"
#include "tasks/CadreTaches.h"
#include "tasks/DetailTache.h"
#include "tasks/LibTaches.h"
#include "tasks/NoteTache.h"
#include "tasks/VueNote.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFragment>
#include <memory>

namespace {

// 10 May 2024: with N = 3, a task counts as due up to 13 May and triggers the reminder up to 12 May.
const QDateTime kMaintenant(QDate(2024, 5, 10), QTime(9, 0));

// Saves the task directly, without the dialog, and stops the whole run with qFatal if the store
// refuses it, so later checks never run against a missing task. The code is read from t after
// EnregistreTache returns, so it is whatever the save left in codeTache.
int ajouteTache(TdmDossier& dossier, const QString& libelle, const QDate& echeance, int etat = TACHE_A_FAIRE,
                const QString& note = QString()) {
    Tache t;
    t.libelleTache = libelle;
    t.dateEcheance = echeance;
    t.etatTache = etat;
    t.commentaires = note;
    if (!dossier.dmTaches().EnregistreTache(t).accepte())
        qFatal("tâche refusée");
    return t.codeTache;
}

// Types the text key by key; accented letters arrive as the keyboard sends them, as text.
void tape(QWidget* champ, const QString& texte) {
    // Characters below 128 go through keyClick as their own char. Any other character, such as the
    // é of "relevés", is sent as a Key_unknown event whose text is the character, so the edit
    // inserts it from the text alone.
    for (const QChar c : texte)
        if (c.unicode() < 128)
            QTest::keyClick(champ, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The note's text with the bold runs between asterisks.
QString texteBalise(const QTextDocument& document) {
    QString texte;
    // Blocks are joined by one newline with none before the first, so a single paragraph gives no
    // newline at all.
    for (QTextBlock bloc = document.begin(); bloc.isValid(); bloc = bloc.next()) {
        if (bloc != document.begin())
            texte += QLatin1Char('\n');
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Each fragment is a run of uniform format, so a bold run is wrapped whole. For
            // example, the fragments "Apporter ", bold "les relevés" and " de mai" give "Apporter
            // *les relevés* de mai".
            const bool gras = f.charFormat().fontWeight() >= QFont::Bold;
            texte += gras ? QLatin1Char('*') + f.text() + QLatin1Char('*') : f.text();
        }
    }
    return texte;
}

} // namespace

// The tasks page, the task dialog and the reminder at opening, on real dossiers.
class TestTaches final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // Each row gives the due date, the state, whether the opening reminder must appear, and the
    // tooltip expected on the first grid cell, which is empty when the task is drawn normally.
    // With now on 10 May, 12 May is due and reminded, 13 May is due only, and 14 May is neither.
    // The finished row shows that the state wins over an overdue date.
    void reminderFollowsTheDueDateAndTheState_data() {
        QTest::addColumn<QDate>("echeance");
        QTest::addColumn<int>("etat");
        QTest::addColumn<bool>("rappel");
        QTest::addColumn<QString>("image");
        QTest::newRow("due in two days: reminded and drawn as due")
            << QDate(2024, 5, 12) << TACHE_A_FAIRE << true << QStringLiteral("Tâche arrivée à échéance");
        QTest::newRow("due in three days: drawn as due but not reminded")
            << QDate(2024, 5, 13) << TACHE_A_FAIRE << false << QStringLiteral("Tâche arrivée à échéance");
        QTest::newRow("due in four days: neither")
            << QDate(2024, 5, 14) << TACHE_A_FAIRE << false << QString();
        QTest::newRow("finished and overdue: never reminded, drawn as finished")
            << QDate(2024, 5, 1) << TACHE_TERMINEE << false << QStringLiteral("Tâche terminée");
    }
    // The tooltip is checked after Rafraichit, before the reminder runs. RappelOuverture then
    // shows either exactly one box with the fixed name, title, instruction and check-box text, or
    // no box at all.
    void reminderFollowsTheDueDateAndTheState() {
        QFETCH(QDate, echeance);
        QFETCH(int, etat);
        QFETCH(bool, rappel);
        QFETCH(QString, image);
        DossierTest d(kMaintenant);
        ajouteTache(d.dossier(), QStringLiteral("Déclarer les revenus"), echeance, etat);
        Repondeurs r;
        TfrmTaches page(d.dossier(), nullptr);
        page.Rafraichit();
        auto* grille = enfant<QTableView>(page, "cxgTaches");
        QCOMPARE(grille->model()->index(0, 0).data(Qt::ToolTipRole).toString(), image);
        page.RappelOuverture();
        QCOMPARE(r.boites.size(), rappel ? 1 : 0);
        if (rappel) {
            QCOMPARE(r.boites.at(0).nom, QStringLiteral("tdRappelTachesEcheances"));
            QCOMPARE(r.boites.at(0).titre, QStringLiteral("Rappel"));
            QCOMPARE(r.boites.at(0).instruction,
                     QStringLiteral("Des tâches planifiées sont arrivées à échéance"));
            QCOMPARE(r.boites.at(0).verification, QStringLiteral("Ne plus afficher ce message à l'avenir"));
        }
    }

    // The task falls due one day before now, so the reminder fires. The callback ticks the box's
    // check-box and answers Ok, which must turn the tachesRappelOuverture preference off. A second
    // RappelOuverture then shows nothing, so the count stays at 1.
    void reminderCheckBoxTurnsTheReminderOff() {
        DossierTest d(kMaintenant);
        ajouteTache(d.dossier(), QStringLiteral("Renouveler le passeport"), QDate(2024, 5, 9));
        Repondeurs r;
        r.surBoite = [](TaskDialog& t) {
            t.setVerificationCochee(true);
            return QDialogButtonBox::Ok;
        };
        TfrmTaches page(d.dossier(), nullptr);
        page.RappelOuverture();
        QCOMPARE(r.boites.size(), 1);
        QVERIFY(!d.dossier().dmParametres().preferences.tachesRappelOuverture);
        page.RappelOuverture();
        QCOMPARE(r.boites.size(), 1);
    }

    // Uses a real file, so the main window reads the task from disk on OuvreFichier. The callback
    // records the visible page while the reminder is up, which proves the tasks page is shown
    // before the reminder. r.ordre must hold that single box and no dialog.
    void openingADossierShowsTheTasksPageThenTheReminder() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Taches.tvd"));
        HorlogeFixe horloge(kMaintenant);
        QVERIFY(TdmDossier::CreeFichier(chemin, horloge));
        {
            // The block ends this dossier object right after FermeFichier, before the window opens
            // the same file.
            TdmDossier dossier(horloge);
            dossier.OuvreFichier(chemin);
            ajouteTache(dossier, QStringLiteral("Payer la cantine"), QDate(2024, 5, 11));
            dossier.FermeFichier();
        }
        Repondeurs r;
        QString pageAuRappel;
        TfMain4 fenetre(&horloge);
        r.surBoite = [&](TaskDialog&) {
            pageAuRappel = fenetre.pageVisible()->objectName();
            return QDialogButtonBox::Ok;
        };
        QVERIFY(fenetre.OuvreFichier(chemin));
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Rappel")});
        QCOMPARE(pageAuRappel, QStringLiteral("frmTaches"));
        fenetre.FermeFichier(false);
    }

    // The test selects no row, so the action works on the page's own current row. Triggering
    // aTacheTerminee toggles the state: first to finished, then back to do.
    void finishedTwiceReturnsTheTaskToDo() {
        DossierTest d(kMaintenant);
        const int code = ajouteTache(d.dossier(), QStringLiteral("Résilier l'abonnement"), QDate(2024, 6, 1));
        TfrmTaches page(d.dossier(), nullptr);
        page.Rafraichit();
        auto* terminee = enfant<QAction>(page, "aTacheTerminee");
        QVERIFY(terminee->isEnabled());
        terminee->trigger();
        QCOMPARE(d.dossier().dmTaches().RechercheTache(code)->etatTache, TACHE_TERMINEE);
        terminee->trigger();
        QCOMPARE(d.dossier().dmTaches().RechercheTache(code)->etatTache, TACHE_A_FAIRE);
    }

    // On an empty dossier only aNouvelleTache is enabled, and QVERIFY2 names any row command that
    // is wrongly enabled.
    void commandsNeedARowAndDeleteAsksFirst() {
        DossierTest d(kMaintenant);
        TfrmTaches page(d.dossier(), nullptr);
        page.Rafraichit();
        QVERIFY(enfant<QAction>(page, "aNouvelleTache")->isEnabled());
        for (const char* nom : {"aProprietesTaches", "aSupprimerTache", "aTacheTerminee"})
            QVERIFY2(!enfant<QAction>(page, nom)->isEnabled(), nom);
        ajouteTache(d.dossier(), QStringLiteral("Première"), QDate(2024, 6, 1));
        ajouteTache(d.dossier(), QStringLiteral("Seconde"), QDate(2024, 6, 2));
        // The tasks were added behind the page's back, so Rafraichit is needed for the grid to
        // show them and enable the row commands.
        page.Rafraichit();
        Repondeurs r;
        enfant<QAction>(page, "aSupprimerTache")->trigger(); // answered No
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Tâches planifiées"));
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Confirmez-vous la suppression de cette tâche ?"));
        QCOMPARE(d.dossier().dmTaches().ListeTaches().size(), 2);
        // Answering Yes deletes the first task, "Seconde" remains, and the grid's current row
        // moves to 0, the only row left.
        r.surBoite = [](TaskDialog&) { return QDialogButtonBox::Yes; };
        enfant<QAction>(page, "aSupprimerTache")->trigger();
        const QList<Tache> restantes = d.dossier().dmTaches().ListeTaches();
        QCOMPARE(restantes.size(), 1);
        QCOMPARE(restantes.at(0).libelleTache, QStringLiteral("Seconde"));
        auto* grille = enfant<QTableView>(page, "cxgTaches");
        QCOMPARE(grille->currentIndex().row(), 0);
    }

    // Triggering aNouvelleTache opens the dialog from inside the page, so it is filled by the
    // surDialogue callback. The label has surrounding spaces, and bold is switched on and off with
    // nothing selected while typing. After the file is reopened in a fresh TdmDossier, the label
    // comes back trimmed and the dd/MM/yyyy text as 20 May. The note keeps the same bold run in
    // both the page and a dialog opened on the saved code.
    void aFormattedNoteSurvivesSaveAndReopen() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Notes.tvd"));
        HorlogeFixe horloge(kMaintenant);
        QVERIFY(TdmDossier::CreeFichier(chemin, horloge));
        {
            TdmDossier dossier(horloge);
            dossier.OuvreFichier(chemin);
            // Held by a unique_ptr rather than on the stack, so it can be destroyed explicitly
            // while the dossier is still open.
            auto page = std::make_unique<TfrmTaches>(dossier, nullptr);
            Repondeurs r;
            r.surDialogue = [](QDialog& d) {
                enfant<QLineEdit>(d, "eLibelle")->setText(QStringLiteral("  Préparer le rendez-vous  "));
                enfant<QLineEdit>(d, "deDateEcheance")->setText(QStringLiteral("20/05/2024"));
                auto* note = enfant<QTextEdit>(d, "reNote");
                tape(note, QStringLiteral("Apporter "));
                enfant<QAction>(d, "aGras")->trigger(); // nothing selected: what is typed next is bold
                tape(note, QStringLiteral("les relevés"));
                enfant<QAction>(d, "aGras")->trigger();
                tape(note, QStringLiteral(" de mai"));
                enfant<QPushButton>(d, "bOK")->click();
                // Returning the dialog's own result tells the caller whether the click on bOK
                // accepted it.
                return d.result();
            };
            enfant<QAction>(*page, "aNouvelleTache")->trigger();
            // Only this dialog was recorded and no message box, so the save raised no refusal.
            QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fDetailTache")});
            QCOMPARE(texteBalise(*enfant<QTextEdit>(*page, "reNoteTache")->document()),
                     QStringLiteral("Apporter *les relevés* de mai"));
            page.reset(); // pages go before the dossier closes
            dossier.FermeFichier();
        }
        TdmDossier dossier(horloge);
        dossier.OuvreFichier(chemin);
        const QList<Tache> taches = dossier.dmTaches().ListeTaches();
        QCOMPARE(taches.size(), 1);
        QCOMPARE(taches.at(0).libelleTache, QStringLiteral("Préparer le rendez-vous"));
        QCOMPARE(taches.at(0).dateEcheance, QDate(2024, 5, 20));
        // Opened on an existing code, the dialog takes the detail title; opened on code 0, it
        // takes the new-task title instead.
        TfDetailTache dialogue(dossier, taches.at(0).codeTache);
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Détail d'une tâche planifiée"));
        QCOMPARE(texteBalise(*enfant<QTextEdit>(dialogue, "reNote")->document()),
                 QStringLiteral("Apporter *les relevés* de mai"));
        QVERIFY(!enfant<QCheckBox>(dialogue, "cbTerminee")->isChecked());
    }

    // Each row is one reason to refuse a save: a label of spaces only, an empty date, or a label
    // equal to an existing one once trimmed (" Payer les impôts "). Each row also gives the
    // instruction the message box must show and the object name of the widget that must get focus.
    void refusedSavesKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank label") << QStringLiteral("   ") << QStringLiteral("20/05/2024")
                                     << QStringLiteral("Saisissez le libellé de la tâche")
                                     << QStringLiteral("eLibelle");
        QTest::newRow("no date") << QStringLiteral("Nouvelle") << QString()
                                 << QStringLiteral("Saisissez la date de l'échéance de la tâche")
                                 << QStringLiteral("deDateEcheance");
        QTest::newRow("label of another task, in other spacing")
            << QStringLiteral(" Payer les impôts ") << QStringLiteral("20/05/2024")
            << QStringLiteral("Ce libellé de tâche est déjà utilisé") << QStringLiteral("eLibelle");
    }
    // The dialog is shown non-modally so focus can move between its fields. After the refusal it
    // must stay visible with result Rejected, keep the typed label and note, and focus the faulty
    // field. The store must still hold only the seeded task.
    void refusedSavesKeepTheDialogOpen() {
        QFETCH(QString, libelle);
        QFETCH(QString, date);
        QFETCH(QString, instruction);
        QFETCH(QString, focus);
        DossierTest d(kMaintenant);
        ajouteTache(d.dossier(), QStringLiteral("Payer les impôts"), QDate(2024, 9, 15));
        Repondeurs r;
        TfDetailTache dialogue(d.dossier(), 0);
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Nouvelle tâche planifiée"));
        dialogue.show();
        enfant<QLineEdit>(dialogue, "eLibelle")->setText(libelle);
        enfant<QLineEdit>(dialogue, "deDateEcheance")->setText(date);
        enfant<QTextEdit>(dialogue, "reNote")->setPlainText(QStringLiteral("Ne pas oublier"));
        enfant<QPushButton>(dialogue, "bOK")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Détail d'une tâche planifiée"));
        QCOMPARE(r.boites.at(0).instruction, instruction);
        QCOMPARE(dialogue.result(), int(QDialog::Rejected));
        QVERIFY(dialogue.isVisible());
        // When no widget has focus, the check compares an empty name instead.
        QCOMPARE(dialogue.focusWidget() ? dialogue.focusWidget()->objectName() : QString(), focus);
        QCOMPARE(enfant<QLineEdit>(dialogue, "eLibelle")->text(), libelle);
        QCOMPARE(enfant<QTextEdit>(dialogue, "reNote")->toPlainText(), QStringLiteral("Ne pas oublier"));
        QCOMPARE(d.dossier().dmTaches().ListeTaches().size(), 1);
    }

    // No note is typed, and the test expects commentaires to be empty, so an untouched note editor
    // must not be saved as formatted text. The checked box sets the finished state, and
    // codeTache() gives the code that the save assigned.
    void aLabelAndADateAreEnoughAndTheNoteStaysEmpty() {
        DossierTest d(kMaintenant);
        TfDetailTache dialogue(d.dossier(), 0);
        enfant<QLineEdit>(dialogue, "eLibelle")->setText(QStringLiteral("Arroser les plantes"));
        enfant<QLineEdit>(dialogue, "deDateEcheance")->setText(QStringLiteral("11/05/2024"));
        enfant<QCheckBox>(dialogue, "cbTerminee")->setChecked(true);
        enfant<QPushButton>(dialogue, "bOK")->click();
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        const std::optional<Tache> t = d.dossier().dmTaches().RechercheTache(dialogue.codeTache());
        QVERIFY(t);
        QVERIFY(t->commentaires.isEmpty());
        QCOMPARE(t->etatTache, TACHE_TERMINEE);
    }

    // RTF notes must show as plain text in the page's note view: paragraphs become newlines,
    // hidden and formatting groups vanish, escaped braces become braces, and a tab control becomes
    // a tab, as the expected strings show. A note without markup that holds characters special in
    // HTML must appear exactly as written.
    void notesOfAnOlderVersionShowAsTheirText_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("texte");
        QTest::newRow("paragraphs and accents in the Western code page")
            << QStringLiteral(
                   "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                   "\\viewkind4\\uc1\\pard\\f0\\fs16 Appeler la banque\\par \\cf1\\b Ren\\'e9gocier\\b0  "
                   "le pr\\'eat\\par\n}")
            << QStringLiteral("Appeler la banque\nRenégocier le prêt");
        QTest::newRow("unicode escapes with their stand-in, escaped braces, hidden groups")
            << QStringLiteral(
                   "{\\rtf1{\\*\\generator Riched20;}\\uc1 Co\\u251?t \\{estim\\u233?\\} : 12\\tab\\'80}")
            << QStringLiteral("Coût {estimé} : 12\t€");
        QTest::newRow("a note without markup is shown as written")
            << QStringLiteral("Rappeler Paul & Marie (2 < 3)")
            << QStringLiteral("Rappeler Paul & Marie (2 < 3)");
    }
    // Also checks that EstNoteRtf agrees with a plain prefix test: true for both RTF rows, false
    // for the unmarked one.
    void notesOfAnOlderVersionShowAsTheirText() {
        QFETCH(QString, note);
        QFETCH(QString, texte);
        DossierTest d(kMaintenant);
        ajouteTache(d.dossier(), QStringLiteral("Ancienne"), QDate(2024, 6, 1), TACHE_A_FAIRE, note);
        TfrmTaches page(d.dossier(), nullptr);
        page.Rafraichit();
        QCOMPARE(enfant<QTextEdit>(page, "reNoteTache")->toPlainText(), texte);
        QCOMPARE(EstNoteRtf(note), note.startsWith(QLatin1String("{\\rtf")));
    }

    // The HTML note refers to a local image, a remote image and a link. The page is sized and
    // shown so the view lays out and would ask for its images. Afterwards the view must be
    // read-only, let no mouse click follow a link, hold no resource for either image URL, and
    // still display the link text.
    void theNoteViewLoadsNoResourceAndFollowsNoLink() {
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("pixel.png"));
        // A real file is written, so a null resource means the image was not loaded, not that the
        // file was absent.
        QImage pixel(4, 4, QImage::Format_RGB32);
        pixel.fill(Qt::red);
        QVERIFY(pixel.save(image));
        const QUrl locale = QUrl::fromLocalFile(image);
        DossierTest d(kMaintenant);
        ajouteTache(
            d.dossier(), QStringLiteral("Avec image"), QDate(2024, 6, 1), TACHE_A_FAIRE,
            QStringLiteral("<html><body><p>Voir <img src=\"%1\"> et <img src=\"https://exemple.invalid/"
                           "suivi.png\"> puis <a href=\"https://exemple.invalid/\">le site</a></p>"
                           "</body></html>")
                .arg(locale.toString()));
        TfrmTaches page(d.dossier(), nullptr);
        page.resize(800, 600);
        page.show();
        page.Rafraichit();
        auto* vue = enfant<QTextEdit>(page, "reNoteTache");
        QVERIFY(vue->isReadOnly());
        QVERIFY(!vue->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
        QVERIFY(vue->document()->resource(QTextDocument::ImageResource, locale).isNull());
        QVERIFY(vue->document()
                    ->resource(QTextDocument::ImageResource,
                               QUrl(QStringLiteral("https://exemple.invalid/suivi.png")))
                    .isNull());
        QVERIFY(vue->toPlainText().contains(QStringLiteral("le site")));
    }
};

// QTEST_MAIN builds the application object that widgets need and runs the private slots of
// TestTaches, feeding each _data slot's rows to its test.
QTEST_MAIN(TestTaches)
#include "tst_Taches.moc"
