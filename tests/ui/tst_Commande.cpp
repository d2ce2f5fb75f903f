/*
 * Checks the command path. ExecuteCommande runs an effect that returns the Donnees it wrote, and
 * gives back an IssueCommande. CreeCommande builds a QAction on a parent widget from an object
 * name, text, tip, shortcuts and shortcut context; when triggered, the action runs the effect and
 * hands the IssueCommande to a callback. A thrown DbError must become exactly one error box, an
 * issue that tests false and empty ecrites, and later commands must still run. Boxes are counted
 * through the boites of a Repondeurs that lives for the whole test.
 */
#include "RepondeurTest.h"
#include "base/Commande.h"
#include "store/Database.h"

#include <QAction>
#include <QTest>
#include <QWidget>
#include <optional>

// The command boundary and the one way commands are made, by the pages and the main window.
class TestCommande final : public QObject {
    Q_OBJECT

private:
    static constexpr int kDisquePlein = 13; // the engine's "database or disk is full"

    // The effect for the failure cases returns nothing. It throws a DbError with code kDisquePlein
    // and the engine's message, which the tests expect back as the box text and in the details
    // line.
    static Donnees echoue() { throw DbError(kDisquePlein, QStringLiteral("database or disk is full")); }

private Q_SLOTS:
    void anEngineFailureShowsTheErrorBoxAndWritesNothing() {
        Repondeurs r;
        const IssueCommande issue = ExecuteCommande({QStringLiteral("Supprimer l'opération"), echoue});
        QVERIFY(!issue);
        QCOMPARE(issue.ecrites, Donnees());
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Une erreur est survenue dans le fichier de données"));
        QCOMPARE(r.boites[0].texte, QStringLiteral("database or disk is full"));
        QCOMPARE(r.boites[0].details, QStringLiteral("Code d'erreur du moteur de base de données : 13"));

        // The program goes on: the next command runs and tells what it wrote.
        const IssueCommande suivante =
            ExecuteCommande({QStringLiteral("Nouvelle tâche"), [] { return Donnees(Donnee::Taches); }});
        QVERIFY(suivante);
        QCOMPARE(suivante.ecrites, Donnees(Donnee::Taches));
        // Still one box: the successful command adds none of its own.
        QCOMPARE(r.boites.size(), 1);
    }

    void aCommandTellsWhatItsEffectWroteOnceItEnds() {
        QWidget fenetre;
        std::optional<IssueCommande> recue;
        QAction* a = CreeCommande(
            &fenetre,
            {"aSupprimerTache",
             QStringLiteral("Supprimer la tâche..."),
             QStringLiteral("Supprime la tâche"),
             {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
             Qt::WidgetWithChildrenShortcut},
            [] { return Donnees(Donnee::Taches); }, [&](const IssueCommande& issue) { recue = issue; });
        QCOMPARE(a->objectName(), QStringLiteral("aSupprimerTache"));
        QCOMPARE(a->toolTip(), QStringLiteral("Supprime la tâche"));
        // The same description serves as both tooltip and status tip.
        QCOMPARE(a->statusTip(), QStringLiteral("Supprime la tâche"));
        QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        QCOMPARE(a->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        // CreeCommande adds the action to its parent widget, which a WidgetWithChildrenShortcut
        // needs for its shortcut to reach that widget.
        QVERIFY(fenetre.actions().contains(a));
        // The test reads recue right after trigger, so the callback has already run by then.
        a->trigger();
        QVERIFY(recue && recue->aboutie);
        QCOMPARE(recue->ecrites, Donnees(Donnee::Taches));
    }

    void aFailedCommandStillRunsWhatFollowsIt() {
        Repondeurs r;
        QWidget fenetre;
        std::optional<IssueCommande> recue;
        QAction* a = CreeCommande(&fenetre, {"aPointer", QStringLiteral("Pointer")}, echoue,
                                  [&](const IssueCommande& issue) { recue = issue; });
        a->trigger();
        // The callback still runs after the failure, with aboutie false and nothing written.
        QVERIFY(recue && !recue->aboutie);
        QCOMPARE(recue->ecrites, Donnees());
        QCOMPARE(r.boites.size(), 1);
    }

    void aCommandWithoutEffectWaitsForItsWindow() {
        QWidget fenetre;
        // A null effect gives a disabled action, and ActiveCommande(a, true) does not enable it.
        QAction* a = CreeCommande(&fenetre, {"aResultatsBudgets", QStringLiteral("Budgets...")}, nullptr);
        QVERIFY(!a->isEnabled());
        ActiveCommande(a, true);
        QVERIFY(!a->isEnabled());
    }
};

QTEST_MAIN(TestCommande)
#include "tst_Commande.moc"
