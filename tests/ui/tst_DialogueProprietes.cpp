/*
 * Runs the same checks over several property dialogs, each built by cree from a Sorte and a test
 * dossier. Tab in the notes editor must move focus without inserting a tab. Clicking OK with an
 * empty label must show one box and bring the label's tab forward with focus on it. Aide must open
 * the page named by pageAide, whose HTML file must exist in the help folder. TfCreerBudget has no
 * topic, so it has no Aide button and aide() shows the contents page instead. Each test keeps a
 * DossierTest and a Repondeurs alive longer than its dialog.
 */
#include "DossierTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "SaisieClavier.h"
#include "accounts/ProprietesCompte.h"
#include "base/Aide.h"
#include "budgets/CreerBudget.h"
#include "budgets/ProprietesBudget.h"
#include "loans/ProprietesEmprunt.h"
#include "store/Options.h"
#include "tasks/DetailTache.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace {

enum class Sorte { Compte, Emprunt, Budget, CreationBudget, Tache, Options };

// Every Sorte has its own case; the trailing nullptr is reached only for a value outside the enum.
std::unique_ptr<TfDialogueProprietes> cree(Sorte sorte, TdmDossier& dossier) {
    switch (sorte) {
    case Sorte::Compte:
        return std::make_unique<TfProprietesCompte>(dossier, 0);
    case Sorte::Emprunt:
        return std::make_unique<TfProprietesEmprunt>(dossier, ModeEmprunt::Nouveau);
    case Sorte::Budget:
        return std::make_unique<TfProprietesBudget>(dossier, 0);
    case Sorte::CreationBudget:
        return std::make_unique<TfCreerBudget>(dossier);
    case Sorte::Tache:
        return std::make_unique<TfDetailTache>(dossier, 0);
    case Sorte::Options:
        return std::make_unique<TfOptions>(dossier);
    }
    return nullptr;
}

// In each dialog tested, the notes page is found by the object name tsNotes.
QWidget* ongletNotes(QWidget& dialogue) {
    return enfant<QWidget>(dialogue, "tsNotes");
}

} // namespace

// What every property dialog gets from its base: Tab leaves the notes, a refusal brings the
// refused field's tab forward and focuses the field, Aide opens the dialog's own help topic.
class TestDialogueProprietes final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    void tabLeavesTheNotesWithoutTypingATab_data() {
        QTest::addColumn<Sorte>("sorte");
        QTest::addColumn<QString>("notes");
        QTest::newRow("account") << Sorte::Compte << QStringLiteral("mCommentaire");
        QTest::newRow("loan") << Sorte::Emprunt << QStringLiteral("eCommentaire");
        QTest::newRow("budget") << Sorte::Budget << QStringLiteral("eCommentaire");
    }
    void tabLeavesTheNotesWithoutTypingATab() {
        QFETCH(Sorte, sorte);
        QFETCH(QString, notes);
        DossierTest d;
        Repondeurs r;
        const auto dialogue = cree(sorte, d.dossier());
        montre(*dialogue);
        // The first QTabWidget found is taken as the dialog's tabs; the notes page is brought
        // forward so its editor can take focus.
        auto* onglets = dialogue->findChild<QTabWidget*>();
        onglets->setCurrentWidget(ongletNotes(*dialogue));
        auto* editeur = dialogue->findChild<QPlainTextEdit*>(notes);
        QVERIFY(editeur);
        editeur->setFocus();
        // After typing and one Tab, the notes must hold exactly the typed text, and focus must
        // have left the editor.
        tape(QStringLiteral("Taux fixe"));
        tab();
        QCOMPARE(editeur->toPlainText(), QStringLiteral("Taux fixe"));
        QVERIFY(QApplication::focusWidget() != editeur);
        dialogue->hide();
    }

    void aRefusalBringsItsFieldForward_data() {
        QTest::addColumn<Sorte>("sorte");
        QTest::addColumn<QString>("champ");
        QTest::newRow("account without a label") << Sorte::Compte << QStringLiteral("eLibelleCompte");
        QTest::newRow("loan without a label") << Sorte::Emprunt << QStringLiteral("eLibelleEmprunt");
        QTest::newRow("budget without a label") << Sorte::Budget << QStringLiteral("eLibelleBudget");
    }
    void aRefusalBringsItsFieldForward() {
        QFETCH(Sorte, sorte);
        QFETCH(QString, champ);
        DossierTest d;
        Repondeurs r;
        const auto dialogue = cree(sorte, d.dossier());
        montre(*dialogue);
        auto* onglets = dialogue->findChild<QTabWidget*>();
        // Starts from the notes page, so the check below shows that the refusal switched to the
        // page holding the refused field.
        onglets->setCurrentWidget(ongletNotes(*dialogue));
        enfant<QPushButton>(*dialogue, "bOK")->click();
        // With the label empty, OK shows exactly one box and leaves the dialog open.
        QCOMPARE(r.boites.size(), 1);
        QVERIFY(dialogue->isVisible());
        auto* fautif = dialogue->findChild<QWidget*>(champ);
        QVERIFY(fautif);
        // isAncestorOf proves the refused field lies inside the page now shown.
        QVERIFY(onglets->currentWidget()->isAncestorOf(fautif));
        QCOMPARE(QApplication::focusWidget(), fautif);
        dialogue->hide();
    }

    void helpOpensTheDialogsTopic_data() {
        QTest::addColumn<Sorte>("sorte");
        QTest::addColumn<QString>("page");
        QTest::newRow("new account") << Sorte::Compte << QStringLiteral("ComptesCreer");
        QTest::newRow("new loan") << Sorte::Emprunt << QStringLiteral("EmpruntsModifier");
        QTest::newRow("budget properties") << Sorte::Budget << QStringLiteral("BudgetModifier");
        QTest::newRow("new task") << Sorte::Tache << QStringLiteral("TachesCreer");
        QTest::newRow("preferences") << Sorte::Options << QStringLiteral("Preferences");
    }
    void helpOpensTheDialogsTopic() {
        QFETCH(Sorte, sorte);
        QFETCH(QString, page);
        DossierTest d;
        Repondeurs r;
        const auto dialogue = cree(sorte, d.dossier());
        // pageAide names the topic; the Aide button must then open that same page in the shared
        // TfAide window.
        QCOMPARE(dialogue->pageAide(), page);
        enfant<QPushButton>(*dialogue, "bAide")->click();
        QCOMPARE(TfAide::instance()->pageAffichee(), page);
        // A topic maps to CheminAide()/Html/<name>.html, so Preferences needs
        // Html/Preferences.html under the help folder.
        QVERIFY(QFile::exists(CheminAide() + QStringLiteral("/Html/") + page + QStringLiteral(".html")));
        // Closes the shared help window after each row.
        TfAide::instance()->close();
    }

    void aDialogWithoutTopicHasNoHelpButtonAndF1OpensTheContents() {
        DossierTest d;
        Repondeurs r;
        const auto dialogue = cree(Sorte::CreationBudget, d.dossier());
        QVERIFY(!dialogue->findChild<QPushButton*>(QStringLiteral("bAide")));
        // Another page is shown first, so the check proves aide() switched to Sommaire rather than
        // leaving an earlier page in place.
        TfAide::instance()->montrePage(QStringLiteral("Preferences"));
        dialogue->aide();
        QCOMPARE(TfAide::instance()->pageAffichee(), QStringLiteral("Sommaire"));
        TfAide::instance()->close();
    }
};

QTEST_MAIN(TestDialogueProprietes)
#include "tst_DialogueProprietes.moc"
