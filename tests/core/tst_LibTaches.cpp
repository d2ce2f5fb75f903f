/*
 * Checks the task store of a test dossier whose clock is pinned to one morning: which picture a
 * task shows, whether the reminder lists it, the finished/to-do toggle, the refusals of the task
 * dialog and in-place rewriting. Each test gets a fresh dossier in init and drops it in cleanup,
 * so tasks never carry over between rows. Tasks are made through creeTache, which goes through the
 * same EnregistreTache checks as the dialog and aborts the whole run if one is refused.
 */
#include "DossierTest.h"
#include "tasks/LibTaches.h"

#include <QTest>
#include <memory>

// Tasks: the due picture and the reminder seen from a pinned today, the state toggle, and the
// checks and storage of the task dialog.
class TestLibTaches final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_d;

    TdmTaches& taches() { return m_d->dossier().dmTaches(); }

    // A code of 0 marks a new task; EnregistreTache writes the code it assigns back into t, which
    // is why t.codeTache is read after the call. The comments field starts empty.
    int creeTache(const QString& libelle, const QDate& echeance, int etat = TACHE_A_FAIRE) {
        Tache t{0, libelle, {}, etat, echeance};
        if (!taches().EnregistreTache(t).accepte())
            qFatal("tâche de test refusée");
        return t.codeTache;
    }

private Q_SLOTS:
    // Every test sees today as this pinned day, and the due dates below are counted from it.
    void init() { m_d = std::make_unique<DossierTest>(QDateTime(QDate(2009, 5, 10), QTime(8, 0))); }
    void cleanup() { m_d.reset(); }

    // With a window of 3 days the picture covers due dates up to today plus 3, while the reminder
    // stops one day earlier: a task due in three days shows the due picture but is not listed. A
    // finished task shows its own picture whatever its date and is never reminded.
    void pictureAndReminder_data() {
        QTest::addColumn<QDate>("echeance");
        QTest::addColumn<int>("etat");
        QTest::addColumn<ImageTache>("image");
        QTest::addColumn<bool>("rappel");

        QTest::newRow("due in two days: the due picture and the reminder")
            << QDate(2009, 5, 12) << TACHE_A_FAIRE << ImageTache::AEcheance << true;
        QTest::newRow("due in three days: the due picture but no reminder")
            << QDate(2009, 5, 13) << TACHE_A_FAIRE << ImageTache::AEcheance << false;
        QTest::newRow("due in four days: nothing yet")
            << QDate(2009, 5, 14) << TACHE_A_FAIRE << ImageTache::Aucune << false;
        QTest::newRow("overdue: the due picture and the reminder")
            << QDate(2009, 4, 1) << TACHE_A_FAIRE << ImageTache::AEcheance << true;
        QTest::newRow("finished and overdue: the finished picture, never a reminder")
            << QDate(2009, 4, 1) << TACHE_TERMINEE << ImageTache::Terminee << false;
        QTest::newRow("finished and far away: the finished picture")
            << QDate(2010, 1, 1) << TACHE_TERMINEE << ImageTache::Terminee << false;
    }
    void pictureAndReminder() {
        QFETCH(QDate, echeance);
        QFETCH(int, etat);
        QFETCH(ImageTache, image);
        QFETCH(bool, rappel);
        const int code = creeTache(QStringLiteral("Déclaration d'impôts"), echeance, etat);
        const Tache t = *taches().RechercheTache(code);
        // The pinned day is passed explicitly to ImageEtatTache, while TachesAEcheance takes only
        // the window, yet both are expected to agree on the same day.
        QCOMPARE(ImageEtatTache(t, QDate(2009, 5, 10), 3), image);
        QCOMPARE(taches().TachesAEcheance(3).size(), rappel ? 1 : 0);
    }

    // Counted from today: Loyer is nine days overdue and Assurance is due tomorrow, so both fall
    // in a window of 3, oldest first. Vacances lies months ahead and Banque is finished, so
    // neither appears. A window of 0 keeps only the overdue Loyer, since tomorrow lies outside it.
    void theReminderListsDueTasksByDate() {
        creeTache(QStringLiteral("Assurance"), QDate(2009, 5, 11));
        creeTache(QStringLiteral("Loyer"), QDate(2009, 5, 1));
        creeTache(QStringLiteral("Vacances"), QDate(2009, 8, 1));
        creeTache(QStringLiteral("Banque"), QDate(2009, 5, 2), TACHE_TERMINEE);
        QStringList libelles;
        for (const Tache& t : taches().TachesAEcheance(3))
            libelles.append(t.libelleTache);
        QCOMPARE(libelles, (QStringList{QStringLiteral("Loyer"), QStringLiteral("Assurance")}));
        QVERIFY(taches().TachesAEcheance(0).size() == 1);
        // ListeTaches is ordered by due date from earliest to latest, as its first and last
        // entries show.
        QCOMPARE(taches().ListeTaches().first().libelleTache, QStringLiteral("Loyer"));
        QCOMPARE(taches().ListeTaches().last().libelleTache, QStringLiteral("Vacances"));
    }

    void finishingTwiceReturnsToDo() {
        const int code = creeTache(QStringLiteral("Courrier"), QDate(2009, 6, 1));
        QVERIFY(taches().BasculeEtatTache(code));
        QCOMPARE(taches().RechercheTache(code)->etatTache, TACHE_TERMINEE);
        QVERIFY(taches().BasculeEtatTache(code));
        QCOMPARE(taches().RechercheTache(code)->etatTache, TACHE_A_FAIRE);
        // A state outside the two known ones is forced straight into the table; toggling it gives
        // to-do, not finished.
        m_d->db().execute("UPDATE Taches SET EtatTache = 3");
        QVERIFY(taches().BasculeEtatTache(code));
        QCOMPARE(taches().RechercheTache(code)->etatTache, TACHE_A_FAIRE);
        // An unknown code makes the toggle report failure.
        QVERIFY(!taches().BasculeEtatTache(4242));
    }

    void dialogChecks_data() {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QDate>("echeance");
        QTest::addColumn<ChampTache>("champ");
        QTest::addColumn<QString>("instruction");
        const QDate jour(2009, 6, 1);
        QTest::newRow("an empty label")
            << QString() << jour << ChampTache::Libelle << QStringLiteral("Saisissez le libellé de la tâche");
        QTest::newRow("a label of blanks") << QStringLiteral("  ") << jour << ChampTache::Libelle
                                           << QStringLiteral("Saisissez le libellé de la tâche");
        QTest::newRow("a label of 51 characters")
            << QString(51, QLatin1Char('x')) << jour << ChampTache::Libelle
            << QStringLiteral("Le libellé de la tâche est trop long");
        QTest::newRow("no due date") << QStringLiteral("Courrier") << QDate() << ChampTache::DateEcheance
                                     << QStringLiteral("Saisissez la date de l'échéance de la tâche");
        // The label is compared after trimming, so the blanks around Banque do not hide the
        // duplicate of the task created at the start of dialogChecks.
        QTest::newRow("a label already used") << QStringLiteral(" Banque ") << jour << ChampTache::Libelle
                                              << QStringLiteral("Ce libellé de tâche est déjà utilisé");
        // Fifty characters is the longest label accepted; the 51-character row above is refused.
        QTest::newRow("a label and a date are enough")
            << QString(50, QLatin1Char('x')) << jour << ChampTache::Aucun << QString();
    }
    void dialogChecks() {
        QFETCH(QString, libelle);
        QFETCH(QDate, echeance);
        QFETCH(ChampTache, champ);
        QFETCH(QString, instruction);
        // One task exists before each row, so an accepted row leaves two rows in Taches and a
        // refused one leaves one.
        creeTache(QStringLiteral("Banque"), QDate(2009, 5, 20));
        Tache t{0, libelle, {}, TACHE_A_FAIRE, echeance};
        const Verdict<ChampTache> v = taches().EnregistreTache(t);
        QCOMPARE(v.champ, champ);
        const qint64 nombre = m_d->db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Taches"));
        if (instruction.isEmpty()) {
            QVERIFY(v.accepte());
            QCOMPARE(nombre, 2);
            const Tache lue = *taches().RechercheTache(t.codeTache);
            QCOMPARE(lue.libelleTache, libelle);
            QVERIFY(lue.commentaires.isEmpty());
        } else {
            // Every refusal carries the dialog's title and an instruction, and champ names the
            // field it concerns, Aucun when the task is accepted.
            QCOMPARE(v.refus->titre, QStringLiteral("Détail d'une tâche planifiée"));
            QCOMPARE(v.refus->instruction, instruction);
            QCOMPARE(nombre, 1);
        }
    }

    void aTaskIsRewrittenInPlace() {
        const int code = creeTache(QStringLiteral("Courrier"), QDate(2009, 6, 1));
        Tache t = *taches().RechercheTache(code);
        // On save the label is trimmed, the HTML comments are stored unchanged, and state and date
        // are rewritten under the same code.
        t.libelleTache = QStringLiteral("  Courrier urgent ");
        t.commentaires = QStringLiteral("<p>Envoyer le <b>formulaire</b></p>");
        t.etatTache = TACHE_TERMINEE;
        t.dateEcheance = QDate(2009, 5, 30);
        QVERIFY(taches().EnregistreTache(t).accepte());
        const Tache lue = *taches().RechercheTache(code);
        QCOMPARE(lue.libelleTache, QStringLiteral("Courrier urgent"));
        QCOMPARE(lue.commentaires, t.commentaires);
        QCOMPARE(lue.etatTache, TACHE_TERMINEE);
        QCOMPARE(lue.dateEcheance, QDate(2009, 5, 30));
        QVERIFY(taches().EnregistreTache(t).accepte()); // its own label is no duplicate

        taches().SupprimeTache(code);
        QVERIFY(!taches().RechercheTache(code));
        // Once the task is deleted, saving the same Tache is refused instead of recreating it, and
        // the Verdict converts to false.
        const Verdict<ChampTache> disparue = taches().EnregistreTache(t);
        QVERIFY(!disparue);
        QCOMPARE(disparue.refus->instruction, QStringLiteral("Cette tâche n'existe plus"));
    }
};

QTEST_GUILESS_MAIN(TestLibTaches)
#include "tst_LibTaches.moc"
