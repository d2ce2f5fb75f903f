/*
 * Exercises the schedule store through a fresh test dossier per test: init builds it with the
 * clock fixed at 10 May 2024 9:00 and one current account, and cleanup drops it, so no rows pass
 * from one test or data row to the next. Helpers either write schedule rows straight into the
 * Echeances and Ventilation tables or go through the dialogs' own prepare, load, check and save
 * calls. Results are read back through the store's lookups or raw COUNT queries. Occurrences are
 * entered inside a Transaction, as bookings are, so the advance can be checked against commit and
 * rollback. Each data-driven test pairs a *_data method that builds rows with a method that
 * fetches them.
 */
#include "DossierTest.h"
#include "accounts/LibComptes.h"
#include "lists/LibDevises.h"
#include "loans/LibEmprunts.h"
#include "schedule/LibEcheances.h"
#include "store/LibParametres.h"

#include <QTest>
#include <memory>
#include <optional>

// Needed so QTest::addColumn and QFETCH can carry std::optional<int> and ChampEcheance values
// through the data tables.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(ChampEcheance)

// The due-date engine (next dates, counts, end dates, the due rule), the advance of ordinary and
// loan schedules, rescheduling and deleting, and the checks and saves of the scheduling dialogs.
class TestLibEcheances final : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init before every test function and every data row, and released by cleanup.
    std::unique_ptr<DossierTest> m_d;

    // These shortcuts dereference m_d, so they are only usable between init and cleanup.
    TdmEcheances& echeances() { return m_d->dossier().dmEcheances(); }
    TdmEmprunts& emprunts() { return m_d->dossier().dmEmprunts(); }
    Database& db() { return m_d->db(); }

    // Saves through the account store rather than raw SQL, so the account gets whatever defaults
    // the store applies.
    int creeCompte(const QString& libelle, const QString& devise = QStringLiteral("EUR")) {
        Compte c;
        c.libelleCompte = libelle;
        c.codeDevise = devise;
        // A refused save stops the whole run with qFatal instead of letting later checks fail on a
        // missing account.
        if (!m_d->dossier().dmComptes().EnregistreCompte(c).accepte())
            qFatal("compte de test refusé");
        // The save writes the new code back into c. The account made in init is the one the raw
        // inserts and the transfer test use as code 1.
        return c.codeCompte;
    }

    // A schedule row as the dialogs write it, with one split line when `avecVentilation`.
    int insereEcheance(int periodicite, const QDate& prochaine, std::optional<int> restantes = std::nullopt,
                       const QDate& derniere = {}, bool avecVentilation = false) {
        // Zero means no split group. Otherwise the next free group code is MAX + 1, or 1 in an
        // empty table, so groups from several inserts never share a code.
        int codeVentilation = 0;
        if (avecVentilation) {
            codeVentilation =
                int(db().scalarInt(QStringLiteral("SELECT IFNULL(MAX(CodeVentilation), 0) + 1 FROM "
                                                  "Ventilation")));
            // A single split line numbered 1, on category 1, for an amount of 10.
            db().prepare(
                    "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
                    "MontantDeviseOperation) VALUES (:Code, 1, 1, 1, 10)")
                .bind(":Code", codeVentilation)
                .exec();
        }
        // Every row is a 500 EUR 'Loyer' on account 1 with no credited account and no loan.
        // TypeEcheance 1 reads back as ECHEANCE_DEBIT in the deletion test. An empty optional
        // count and an invalid end date mean no limit of that kind.
        db().prepare("INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, NombreEcheancesRestantes, "
                     "DateDerniereEcheance, TypeEcheance, CodeCompte, DateProchaineEcheance, CodeDevise, "
                     "MontantDeviseEcheance, CodeCompteCredit, CodeVentilation, NombreLignesVentilation, "
                     "CodeEmprunt) "
                     "VALUES ('Loyer', :Periodicite, :Restantes, :Derniere, 1, 1, :Prochaine, 'EUR', 500, 0, "
                     ":CodeVentilation, :Lignes, 0)")
            .bind(":Periodicite", periodicite)
            .bind(":Restantes", restantes)
            .bind(":Derniere", derniere)
            .bind(":Prochaine", prochaine)
            .bind(":CodeVentilation", codeVentilation)
            .bind(":Lignes", avecVentilation ? 1 : 0)
            .exec();
        // The new CodeEcheance, used as the key for every lookup that follows.
        return int(db().lastInsertId());
    }

    // One occurrence entered, as the operation store does it: inside its own transaction.
    void saisitOccurrence(int code) {
        // Only the explicit commit keeps the advance. Leaving the scope without it rolls back, as
        // the transaction test shows.
        Transaction transaction(db());
        echeances().PasseEcheanceSuivante(code);
        transaction.commit();
    }

    // Returns the first column of the first row, so it is meant for COUNT(*) queries.
    qint64 compte(const QString& sql) { return db().scalarInt(sql); }

    // A loan of 1 000 at 12 % in 3 instalments from 15/06/2024, purpose "Travaux".
    int creeEmprunt() {
        // With 340.02 per instalment and a first instalment on 15 June 2024, the instalments fall
        // on 15 June, 15 July and 15 August, as the repayment tests check.
        Emprunt e;
        e.libelleEmprunt = QStringLiteral("Voiture");
        e.motifEmprunt = QStringLiteral("Travaux");
        e.organismePreteur = QStringLiteral("Banque du Lac");
        e.codeDevise = QStringLiteral("EUR");
        e.montantEmprunte = 1000.0;
        e.tauxNominalAnnuel = 12.0;
        e.nombreEcheances = 3;
        e.montantEcheance = 340.02;
        e.datePremiereEcheance = QDate(2024, 6, 15);
        // Saved as a new loan. The code comes back through e, and a refusal aborts the run.
        if (!emprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte())
            qFatal("emprunt de test refusé");
        return e.codeEmprunt;
    }

    int creeRemboursement(int codeEmprunt) {
        // The prepared values leave the account label empty, as the repayment-planning test
        // checks, so it must be filled in before saving.
        std::optional<ValeursOperationPlanifiee> v = echeances().PrepareRemboursementEmprunt(codeEmprunt);
        if (!v)
            qFatal("emprunt introuvable");
        v->libelleCompte = QStringLiteral("Compte courant");
        // valeur is the new schedule's code. From then on the loan's codeEcheance points at it.
        return echeances().EnregistreOperationPlanifiee(*v).valeur;
    }

    // Values the scheduled operation dialog accepts without asking anything.
    ValeursOperationPlanifiee valeursValides() {
        // The date is today + 5 (15 May), so no past-date question is asked. The 30 debit equals
        // the split lines' 20 + 10, so the split is complete. Each split row lists category,
        // sub-category, debit, credit and comment, in that order.
        ValeursOperationPlanifiee v;
        v.libelleEcheance = QStringLiteral("Abonnement");
        v.periodicite = PERIODICITE_MOIS;
        v.dateProchaineEcheance = m_d->horloge().aujourdhui().addDays(5);
        v.libelleCompte = QStringLiteral("Compte courant");
        v.codeDevise = QStringLiteral("EUR");
        v.debit = 30.0;
        v.ventilation = {
            {QStringLiteral("Loisirs"), QStringLiteral("Sport"), 20.0, {}, QStringLiteral("Club"), {}},
            {QStringLiteral("Alimentation"), {}, 10.0, {}, {}, {}}};
        return v;
    }

private Q_SLOTS:
    void init() {
        // The fixed clock makes "today" 10 May 2024 for every due, past-date and default-date
        // check below.
        m_d = std::make_unique<DossierTest>(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
        creeCompte(QStringLiteral("Compte courant"));
    }
    void cleanup() { m_d.reset(); }

    // The labels follow the frequency codes. Code 12 lies outside the list, so it gets an empty
    // string rather than a label.
    void frequencyLabelsAreTheListInCodeOrder() {
        QCOMPARE(LibellesPeriodicites().size(), NOMBRE_PERIODICITES);
        QCOMPARE(LibellePeriodicite(PERIODICITE_UNIQUE), QStringLiteral("1 seule échéance"));
        QCOMPARE(LibellePeriodicite(PERIODICITE_2_SEMAINES), QStringLiteral("Toutes les 2 semaines"));
        QCOMPARE(LibellePeriodicite(PERIODICITE_AN), QStringLiteral("Tous les ans"));
        QCOMPARE(LibellePeriodicite(12), QString());
    }

    void nextOccurrence_data() {
        QTest::addColumn<int>("periodicite");
        QTest::addColumn<QDate>("prochaine");
        QTest::addColumn<std::optional<int>>("restantes");
        QTest::addColumn<QDate>("derniere");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QDate>("attendue");

        // An empty optional is a schedule with no count limit.
        const std::optional<int> sansLimite;
        // Adding a month to the 31st clamps to the last day of the shorter month, 29 in a leap
        // year and 28 otherwise.
        QTest::newRow("monthly on 31 January falls back to 29 February in a leap year")
            << PERIODICITE_MOIS << QDate(2024, 1, 31) << sansLimite << QDate() << true << QDate(2024, 2, 29);
        QTest::newRow("monthly on 31 January falls back to 28 February in a common year")
            << PERIODICITE_MOIS << QDate(2023, 1, 31) << sansLimite << QDate() << true << QDate(2023, 2, 28);
        // 31 December + 2 months lands in February 2024, which clamps to the 29th.
        QTest::newRow("every two months from 31 December carries into the next year")
            << PERIODICITE_2_MOIS << QDate(2023, 12, 31) << sansLimite << QDate() << true
            << QDate(2024, 2, 29);
        QTest::newRow("every six months keeps the day")
            << PERIODICITE_6_MOIS << QDate(2024, 8, 15) << sansLimite << QDate() << true
            << QDate(2025, 2, 15);
        // From 29 February, a yearly step lands on 28 February in a non-leap year.
        QTest::newRow("yearly on 29 February 2008 gives 28 February 2009")
            << PERIODICITE_AN << QDate(2008, 2, 29) << sansLimite << QDate() << true << QDate(2009, 2, 28);
        // Day-based steps ignore month lengths: 27 February 2024 + 5 days crosses the 29th and
        // lands on 3 March.
        QTest::newRow("every five days is plain calendar arithmetic")
            << PERIODICITE_5_JOURS << QDate(2024, 2, 27) << sansLimite << QDate() << true
            << QDate(2024, 3, 3);
        QTest::newRow("every two weeks crosses the year")
            << PERIODICITE_2_SEMAINES << QDate(2024, 12, 25) << sansLimite << QDate() << true
            << QDate(2025, 1, 8);
        QTest::newRow("a one-off schedule has no next occurrence")
            << PERIODICITE_UNIQUE << QDate(2024, 5, 1) << sansLimite << QDate() << false << QDate();
        // A count of 1 means the pending occurrence is the last one, so no date follows it. A
        // count of 2 still leaves one.
        QTest::newRow("a count of 1 makes the next occurrence the last")
            << PERIODICITE_MOIS << QDate(2024, 5, 1) << std::optional<int>(1) << QDate() << false << QDate();
        QTest::newRow("a count of 2 still has a next occurrence")
            << PERIODICITE_MOIS << QDate(2024, 5, 1) << std::optional<int>(2) << QDate() << true
            << QDate(2024, 6, 1);
        // The end date is inclusive. A weekly candidate of 8 May with an end on 8 May is offered,
        // while an end on 7 May gives no date at all.
        QTest::newRow("an end date on the candidate still offers it")
            << PERIODICITE_SEMAINE << QDate(2024, 5, 1) << sansLimite << QDate(2024, 5, 8) << true
            << QDate(2024, 5, 8);
        QTest::newRow("an end date before the candidate ends the schedule and gives no date")
            << PERIODICITE_SEMAINE << QDate(2024, 5, 1) << sansLimite << QDate(2024, 5, 7) << false
            << QDate();
        QTest::newRow("a frequency code outside the list gives nothing")
            << 12 << QDate(2024, 5, 1) << sansLimite << QDate() << false << QDate();
    }
    // The next date is only computed here; nothing is written.
    void nextOccurrence() {
        QFETCH(int, periodicite);
        QFETCH(QDate, prochaine);
        QFETCH(std::optional<int>, restantes);
        QFETCH(QDate, derniere);
        QFETCH(bool, existe);
        QFETCH(QDate, attendue);
        const int code = insereEcheance(periodicite, prochaine, restantes, derniere);
        const ProchaineEcheance p = echeances().CalculeProchaineEcheance(code);
        QCOMPARE(p.existe, existe);
        QCOMPARE(p.date, attendue);
        // Each data row gets a fresh dossier with a single schedule, so code + 1 is a key with no
        // row, and the answer must be "no next occurrence".
        QCOMPARE(echeances().CalculeProchaineEcheance(code + 1).existe, false);
    }

    void enteringMovesFromTheStoredDateNotFromTheStart_data() {
        QTest::addColumn<int>("periodicite");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QList<QDate>>("suivantes");
        QTest::newRow("monthly from 31 January 2023 stays on the 28th after February")
            << PERIODICITE_MOIS << QDate(2023, 1, 31)
            << QList<QDate>{QDate(2023, 2, 28), QDate(2023, 3, 28), QDate(2023, 4, 28)};
        QTest::newRow("monthly from 31 March falls on 30 April and then the 30th")
            << PERIODICITE_MOIS << QDate(2024, 3, 31) << QList<QDate>{QDate(2024, 4, 30), QDate(2024, 5, 30)};
        QTest::newRow("yearly from 29 February 2008 stays on 28 February")
            << PERIODICITE_AN << QDate(2008, 2, 29) << QList<QDate>{QDate(2009, 2, 28), QDate(2010, 2, 28)};
    }
    // Each entry adds the period to the stored date, not to the first one. After clamping to 28
    // February, March stays on the 28th instead of returning to the 31st.
    void enteringMovesFromTheStoredDateNotFromTheStart() {
        QFETCH(int, periodicite);
        QFETCH(QDate, debut);
        QFETCH(QList<QDate>, suivantes);
        const int code = insereEcheance(periodicite, debut);
        for (const QDate& attendue : suivantes) {
            saisitOccurrence(code);
            QCOMPARE(echeances().RechercheEcheance(code)->dateProchaineEcheance, attendue);
        }
        // A schedule without a count limit never gains one by being entered.
        QVERIFY(!echeances().RechercheEcheance(code)->echeancesRestantes.has_value());
    }

    // Starting from a count of 3 with one split line: two entries bring it to 1 and the date to 5
    // July. The third entry removes the schedule and its Ventilation group, leaving the table
    // empty.
    void aCountOfThreeEndsAfterThreeEntriesWithItsSplitLines() {
        const int code = insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 5), 3, {}, true);
        saisitOccurrence(code);
        QCOMPARE(echeances().RechercheEcheance(code)->echeancesRestantes, std::optional<int>(2));
        saisitOccurrence(code);
        QCOMPARE(echeances().RechercheEcheance(code)->echeancesRestantes, std::optional<int>(1));
        QCOMPARE(echeances().RechercheEcheance(code)->dateProchaineEcheance, QDate(2024, 7, 5));
        saisitOccurrence(code);
        QVERIFY(!echeances().RechercheEcheance(code));
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Ventilation")), 0);
    }

    // Both rows own a split group. Entering the one-off removes only its own schedule and group,
    // so exactly one Ventilation line remains.
    void aOneOffScheduleIsDeletedWhenEntered() {
        const int code = insereEcheance(PERIODICITE_UNIQUE, QDate(2024, 5, 5), std::nullopt, {}, true);
        const int autre = insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 5), std::nullopt, {}, true);
        saisitOccurrence(code);
        QVERIFY(!echeances().RechercheEcheance(code));
        QVERIFY(echeances().RechercheEcheance(autre));
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Ventilation")), 1);
    }

    void theAdvanceBelongsToTheCallersTransaction() {
        const int code = insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 5), 3);
        const int unique = insereEcheance(PERIODICITE_UNIQUE, QDate(2024, 5, 5));
        {
            Transaction transaction(db());
            echeances().PasseEcheanceSuivante(code);
            echeances().PasseEcheanceSuivante(unique);
            // Inside the transaction the advance is already visible.
            QCOMPARE(echeances().RechercheEcheance(code)->dateProchaineEcheance, QDate(2024, 6, 5));
        } // the booking failed: rolled back, schedule advance included
        // After the rollback the date, the count of 3 and the deleted one-off are all restored.
        QCOMPARE(echeances().RechercheEcheance(code)->dateProchaineEcheance, QDate(2024, 5, 5));
        QCOMPARE(echeances().RechercheEcheance(code)->echeancesRestantes, std::optional<int>(3));
        QVERIFY(echeances().RechercheEcheance(unique));
        // An unknown code must return without throwing or aborting; there is no outer transaction
        // here.
        echeances().PasseEcheanceSuivante(4242);
    }

    // The expected results match a rule where a date is due when the gap from today is below N. 12
    // May − 10 May = 2 < 3 is due, while 13 May gives 3, which is not. A past date gives a
    // negative gap and stays due. With N = 0, today's own gap of 0 is not below 0.
    void dueRule_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QDate>("prochaine");
        QTest::addColumn<bool>("due");
        QTest::newRow("with N = 3 on 10 May, 12 May is due") << 3 << QDate(2024, 5, 12) << true;
        QTest::newRow("with N = 3 on 10 May, 13 May is not") << 3 << QDate(2024, 5, 13) << false;
        QTest::newRow("a missed occurrence stays due") << 3 << QDate(2024, 1, 2) << true;
        QTest::newRow("with N = 0 even today's is not yet due") << 0 << QDate(2024, 5, 10) << false;
        QTest::newRow("with N = 1 today's is due") << 1 << QDate(2024, 5, 10) << true;
    }
    void dueRule() {
        QFETCH(int, n);
        QFETCH(QDate, prochaine);
        QFETCH(bool, due);
        // The stored preference must match n, because EstDue and the list read the dossier's
        // setting while EcheanceDue takes n directly.
        m_d->dossier().dmParametres().preferences.echeancesNbJoursAvantRappel = n;
        QCOMPARE(EcheanceDue(prochaine, QDate(2024, 5, 10), n), due);
        QCOMPARE(echeances().EstDue(prochaine), due);
        const int code = insereEcheance(PERIODICITE_MOIS, prochaine);
        // The list uses the same rule, so it holds the one row exactly when the date is due.
        QCOMPARE(echeances().qEcheancesASaisir().size(), due ? 1 : 0);
        if (due)
            QCOMPARE(echeances().qEcheancesASaisir().first().codeEcheance, code);
    }

    // Under the dossier's default reminder setting the test expects 11 May to be due and 1 June
    // not. The dateless row is never listed.
    void theDueListIsInDateOrderAndSkipsSchedulesWithoutDate() {
        const int tard = insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 11));
        const int tot = insereEcheance(PERIODICITE_MOIS, QDate(2024, 4, 1));
        insereEcheance(PERIODICITE_MOIS, QDate(2024, 6, 1));
        const int memeJour = insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 11));
        insereEcheance(PERIODICITE_MOIS, QDate());
        const QList<EcheanceASaisir> dues = echeances().qEcheancesASaisir();
        QCOMPARE(dues.size(), 3);
        QCOMPARE(dues[0].codeEcheance, tot);
        QCOMPARE(dues[1].codeEcheance, tard);
        // Rows are ordered by date, then by code for equal dates: tot (1 April), then tard and
        // memeJour (both 11 May) in insertion order.
        QCOMPARE(dues[2].codeEcheance, memeJour);
        QCOMPARE(dues[0].dateProchaineEcheance, QDate(2024, 4, 1));
        // With an explicit limit of 1 July, the 1 June row joins the list while the dateless row
        // still stays out, giving 4.
        QCOMPARE(echeances().qEcheancesASaisir(QDate(2024, 7, 1)).size(), 4);
    }

    void anEndedScheduleIsNeitherDueNorAdvancedOntoADatePastItsEnd() {
        // The end date was moved before the stored next date: the schedule has ended.
        const int finie =
            insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 5), std::nullopt, QDate(2024, 5, 1));
        // Its last occurrence is due; the one after would fall past the end.
        const int derniere =
            insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 5), std::nullopt, QDate(2024, 6, 4), true);
        // The end date, 1 May, comes before the stored date, 5 May, so the schedule counts as
        // ended. It is therefore not due, even though 5 May is in the past.
        const std::optional<Echeance> e = echeances().RechercheEcheance(finie);
        QVERIFY(EcheanceTerminee(*e));
        QVERIFY(!echeances().EstDue(*e));
        QVERIFY(echeances().EstDue(*echeances().RechercheEcheance(derniere)));
        const QList<EcheanceASaisir> dues = echeances().qEcheancesASaisir();
        QCOMPARE(dues.size(), 1);
        QCOMPARE(dues[0].codeEcheance, derniere);
        // The candidate after 5 May is 5 June, past the 4 June end, so there is no next date.
        QVERIFY(!echeances().CalculeProchaineEcheance(derniere).date.isValid());
        // With no next date, entering the last occurrence deletes the row together with its split
        // line.
        saisitOccurrence(derniere);
        QVERIFY(!echeances().RechercheEcheance(derniere));
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Ventilation")), 0);
    }

    // The key list for the page is sorted by next date, then by code.
    void thePageListsEverySchedulesKeysByDateAndReadsRowsByKey() {
        const int tard = insereEcheance(PERIODICITE_MOIS, QDate(2024, 6, 1));
        const int tot = insereEcheance(PERIODICITE_MOIS, QDate(2024, 4, 1));
        const int memeJour = insereEcheance(PERIODICITE_MOIS, QDate(2024, 6, 1));
        QCOMPARE(echeances().CodesEcheancier(), (QList<int>{tot, tard, memeJour}));
        // Rows come back in the order of the keys asked for. The unknown 4242 is dropped, and each
        // row carries the joined account label and currency symbol.
        const QList<LigneEcheancier> lignes = echeances().LignesEcheancier({memeJour, 4242, tot});
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes[0].echeance.codeEcheance, memeJour);
        QCOMPARE(lignes[1].echeance.codeEcheance, tot);
        QCOMPARE(lignes[1].echeance.libelleCompte, QStringLiteral("Compte courant"));
        QCOMPARE(lignes[1].symboleDevise, QStringLiteral("€"));
        // An empty key list must give an empty result rather than a malformed query.
        QVERIFY(echeances().LignesEcheancier({}).isEmpty());
        // The 1 May – 1 June window includes both 1 June rows and leaves out 1 April, so a date
        // equal to the upper bound is inside.
        const QList<EcheanceCalendrier> mois =
            echeances().EcheancesCalendrier(QDate(2024, 5, 1), QDate(2024, 6, 1));
        QCOMPARE(mois.size(), 2);
        QCOMPARE(mois[0].codeEcheance, tard);
        QCOMPARE(mois[0].libelle, QStringLiteral("Loyer"));
        QCOMPARE(mois[1].date, QDate(2024, 6, 1));
    }

    // The 450 keys are prepended, so they are asked for newest first. All of them must come back
    // in that same order.
    void manyKeysAreReadInSeveralStatements() {
        QList<int> codes;
        for (int i = 0; i < 450; ++i)
            codes.prepend(insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 1).addDays(i)));
        const QList<LigneEcheancier> lignes = echeances().LignesEcheancier(codes);
        QCOMPARE(lignes.size(), 450);
        QCOMPARE(lignes.first().echeance.codeEcheance, codes.first());
        QCOMPARE(lignes.last().echeance.codeEcheance, codes.last());
    }

    // For each row: the number of split lines stored on the schedule, the category put on its
    // single written line, and the expected text of the column.
    void categoriesColumn_data() {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<QString>("categorie"); // the one line's category; empty: none, "-": gone
        QTest::addColumn<QString>("attendu");
        QTest::newRow("no split line shows nothing") << 0 << QString() << QString();
        QTest::newRow("one top-level category shows its label")
            << 1 << QStringLiteral("Alimentation") << QStringLiteral("Alimentation");
        QTest::newRow("one sub-category shows its parent first")
            << 1 << QStringLiteral("Sport") << QStringLiteral("Loisirs : Sport");
        QTest::newRow("a line that was deleted shows #REF!")
            << 1 << QStringLiteral("-") << QStringLiteral("#REF!");
        QTest::newRow("several lines")
            << 2 << QStringLiteral("Alimentation") << QStringLiteral("(Plusieurs catégories)");
    }
    void categoriesColumn() {
        QFETCH(int, lignes);
        QFETCH(QString, categorie);
        QFETCH(QString, attendu);
        const int code = insereEcheance(PERIODICITE_MOIS, QDate(2024, 6, 1));
        if (lignes > 0) {
            int codeCategorie = 0;
            // The "-" row writes no Ventilation line while still declaring one, which the column
            // shows as "#REF!".
            if (categorie != QStringLiteral("-")) {
                // If several categories share a label, ORDER BY takes the one with the lowest
                // code.
                Statement st = db().prepare(
                    "SELECT CodeCategorie FROM Categories WHERE LibelleCategorie = :Libelle ORDER BY "
                    "CodeCategorie");
                st.bind(":Libelle", categorie);
                QVERIFY(st.next());
                codeCategorie = st.getInt(0);
            }
            // With two declared lines the column shows "(Plusieurs catégories)" whatever the one
            // written line holds.
            db().prepare("UPDATE Echeances SET CodeVentilation = 77, NombreLignesVentilation = :Lignes WHERE "
                         "CodeEcheance = :Code")
                .bind(":Lignes", lignes)
                .bind(":Code", code)
                .exec();
            if (codeCategorie > 0)
                db().prepare("INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, "
                             "SensVentilation, MontantDeviseOperation) VALUES (77, 3, :Categorie, 1, 10)")
                    .bind(":Categorie", codeCategorie)
                    .exec();
        }
        QCOMPARE(echeances().LignesEcheancier({code}).at(0).categories, attendu);
    }

    // Follows a loan's repayment schedule from its creation to its end.
    void aLoanScheduleFollowsTheAmortisationTable() {
        const int emprunt = creeEmprunt();
        const int code = creeRemboursement(emprunt);
        QCOMPARE(emprunts().RechercheEmprunt(emprunt)->codeEcheance, code);
        const TableauAmortissement table = emprunts().DonneAmortissements(emprunt);
        std::optional<Echeance> e = echeances().RechercheEcheance(code);
        QCOMPARE(e->codeEmprunt, emprunt);
        QCOMPARE(e->typeEcheance, ECHEANCE_DEBIT);
        QCOMPARE(e->dateProchaineEcheance, QDate(2024, 6, 15));
        // The comment carries the loan purpose and the instalment number out of the total.
        QCOMPARE(e->commentaires, QStringLiteral("Travaux - Remboursement 1/3"));

        saisitOccurrence(code);
        e = echeances().RechercheEcheance(code);
        // After one entry the next date is 15 July. The end date is the loan's last instalment, 15
        // August.
        QCOMPARE(e->dateProchaineEcheance, QDate(2024, 7, 15));
        QCOMPARE(e->dateDerniereEcheance, QDate(2024, 8, 15));
        // The amount is taken from the amortisation table's second row (index 1), the instalment
        // now pending, not kept from the first.
        QCOMPARE(e->montantDeviseEcheance, table.lignes[1].montantEcheance);
        QCOMPARE(e->commentaires, QStringLiteral("Travaux - Remboursement 2/3"));
        saisitOccurrence(code);
        QCOMPARE(echeances().RechercheEcheance(code)->commentaires,
                 QStringLiteral("Travaux - Remboursement 3/3"));
        // The third entry pays the last instalment, so the schedule is deleted and the loan's link
        // is reset to 0.
        saisitOccurrence(code);
        QVERIFY(!echeances().RechercheEcheance(code));
        QCOMPARE(emprunts().RechercheEmprunt(emprunt)->codeEcheance, 0);
    }

    void aLoanScheduleEnteredPastItsLastInstalmentIsDeleted() {
        const int emprunt = creeEmprunt();
        const int code = creeRemboursement(emprunt);
        // Moving the date to 15 September puts it past the last instalment on 15 August.
        echeances().ReplanifieEcheance(code, QDate(2024, 9, 15));
        saisitOccurrence(code);
        QVERIFY(!echeances().RechercheEcheance(code));
        QCOMPARE(emprunts().RechercheEmprunt(emprunt)->codeEcheance, 0);
    }

    void aRepaymentPlannedTodayStartsAtTheFirstInstalmentNotYetPast() {
        // On 15 July the 15 June instalment is already past. The plan therefore starts on 15 July,
        // numbered 2/3, with 15 August as its end.
        m_d->horloge().fixe(QDateTime(QDate(2024, 7, 15), QTime(8, 0)));
        const int emprunt = creeEmprunt();
        const std::optional<ValeursOperationPlanifiee> v = echeances().PrepareRemboursementEmprunt(emprunt);
        QVERIFY(v);
        QCOMPARE(v->mode, ModeSaisieEcheance::RemboursementEmprunt);
        QCOMPARE(v->libelleEcheance, QStringLiteral("Voiture"));
        QCOMPARE(v->dateProchaineEcheance, QDate(2024, 7, 15));
        QCOMPARE(v->dateDerniereEcheance, QDate(2024, 8, 15));
        QCOMPARE(v->libelleTiers, QStringLiteral("Banque du Lac"));
        QCOMPARE(v->modePaiement, QStringLiteral("Prélèvement"));
        QCOMPARE(v->debit, 340.02);
        QCOMPARE(v->commentaires, QStringLiteral("Travaux - Remboursement 2/3"));
        // The account is left for the user to pick, which is why creeRemboursement sets it.
        QVERIFY(v->libelleCompte.isEmpty());
        // No loan has this code, so nothing is prepared.
        QVERIFY(!echeances().PrepareRemboursementEmprunt(emprunt + 1));
    }

    void reschedulingMovesTheDateAndKeepsTheCount() {
        const int code = insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 5), 2);
        // Rescheduling onto the computed next date moves it to 5 June, but unlike entering, the
        // count stays at 2.
        echeances().ReplanifieEcheance(code, echeances().CalculeProchaineEcheance(code).date);
        QCOMPARE(echeances().RechercheEcheance(code)->dateProchaineEcheance, QDate(2024, 6, 5));
        QCOMPARE(echeances().RechercheEcheance(code)->echeancesRestantes, std::optional<int>(2));
        // An invalid date leaves the stored date unchanged.
        echeances().ReplanifieEcheance(code, QDate());
        QCOMPARE(echeances().RechercheEcheance(code)->dateProchaineEcheance, QDate(2024, 6, 5));
    }

    void deletingAScheduleTakesItsSplitLinesAndUnhooksItsLoan() {
        const int emprunt = creeEmprunt();
        const int code = creeRemboursement(emprunt);
        const int autre = insereEcheance(PERIODICITE_MOIS, QDate(2024, 5, 5), std::nullopt, {}, true);
        // Deleting a loan's schedule clears the loan's codeEcheance to 0.
        echeances().SupprimeEcheance(code);
        QVERIFY(!echeances().RechercheEcheance(code));
        QCOMPARE(emprunts().RechercheEmprunt(emprunt)->codeEcheance, 0);
        QCOMPARE(echeances().DonneTypeEcheance(autre), ECHEANCE_DEBIT);
        echeances().SupprimeEcheance(autre);
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Ventilation")), 0);
        // Once the row is gone, the type lookup answers -1.
        QCOMPARE(echeances().DonneTypeEcheance(autre), -1);
        // Deleting a missing schedule a second time must not fail.
        echeances().SupprimeEcheance(autre);
    }

    // The rows follow the order of the checks: label, frequency, account, past date (question),
    // zero amount (question), currency, split category, category and sub-category existence, split
    // amount, and incomplete split (question). A row that breaks two fields shows which check runs
    // first.
    void operationChecks_data() {
        QTest::addColumn<int>("cas");
        QTest::addColumn<bool>("reponse");
        QTest::addColumn<QString>("instruction"); // of the warning, or of the question answered No
        QTest::addColumn<bool>("question");
        QTest::addColumn<ChampEcheance>("champ");
        // ligne is the index into v.ventilation, counting from 0; -1 means no grid line.
        QTest::addColumn<int>("ligne");

        QTest::newRow("an empty label is refused first")
            << 0 << true << QStringLiteral("Saisissez le libellé de cette opération planifiée") << false
            << ChampEcheance::Libelle << -1;
        QTest::newRow("a schedule without frequency is refused")
            << 1 << true << QStringLiteral("Sélectionnez la périodicité de cette opération planifiée")
            << false << ChampEcheance::Periodicite << -1;
        QTest::newRow("an account that does not exist is refused")
            << 2 << true << QStringLiteral("Sélectionner un compte dans lequel passer l'opération") << false
            << ChampEcheance::Compte << -1;
        QTest::newRow("a date in the past asks, and No stops on the date")
            << 3 << false << QStringLiteral("Confirmez-vous la saisie planification dans le passé ?") << true
            << ChampEcheance::DateProchaineEcheance << -1;
        QTest::newRow("a zero amount asks, and No stops on the amount")
            << 4 << false << QStringLiteral("Le montant de l'opération est nul. Confirmez-vous la saisie ?")
            << true << ChampEcheance::Montant << -1;
        QTest::newRow("a schedule without currency is refused")
            << 5 << true << QStringLiteral("Sélectionner la devise de l'opération") << false
            << ChampEcheance::Devise << -1;
        QTest::newRow("a split line with an amount but no category is refused on its category")
            << 6 << true
            << QStringLiteral(
                   "Vous devez spécifier une catégorie sur chaque ligne de ventilation de l'opération")
            << false << ChampEcheance::VentilationCategorie << 1;
        QTest::newRow("an unknown category is named")
            << 7 << true << QStringLiteral("La catégorie 'Jardinage' n'existe pas") << false
            << ChampEcheance::VentilationCategorie << 1;
        QTest::newRow("an unknown sub-category is named with its category")
            << 8 << true
            << QStringLiteral("La sous catégorie 'Golf' n'existe pas pour la catégorie 'Loisirs'") << false
            << ChampEcheance::VentilationSousCategorie << 0;
        QTest::newRow("a split line without amount is refused on its amount")
            << 9 << true
            << QStringLiteral(
                   "Aucun montant de ventilation n'est saisi sur une ou plusieurs lignes de ventilation.")
            << false << ChampEcheance::VentilationMontant << 1;
        QTest::newRow("an incomplete split asks, and No stops on the grid")
            << 10 << false
            << QStringLiteral(
                   "La répartition du montant sur les catégories n'est pas complète. Confirmez vous la "
                   "saisie ?")
            << true << ChampEcheance::Ventilation << -1;
    }
    // Each case breaks one field of otherwise valid values. Case 0 breaks two, to show that the
    // label is checked before the frequency.
    void operationChecks() {
        QFETCH(int, cas);
        QFETCH(bool, reponse);
        QFETCH(QString, instruction);
        QFETCH(bool, question);
        QFETCH(ChampEcheance, champ);
        QFETCH(int, ligne);
        ValeursOperationPlanifiee v = valeursValides();
        switch (cas) {
        case 0:
            v.libelleEcheance = QStringLiteral("   ");
            v.periodicite = -1;
            break;
        case 1:
            v.periodicite = -1;
            break;
        case 2:
            v.libelleCompte = QStringLiteral("Livret inconnu");
            break;
        case 3:
            // 9 May is one day before the fixed today.
            v.dateProchaineEcheance = QDate(2024, 5, 9);
            break;
        case 4:
            v.debit = 0.0;
            // The split is cleared too, so the only problem left is the zero amount.
            v.ventilation.clear();
            break;
        case 5:
            v.codeDevise.clear();
            break;
        case 6:
            v.ventilation[1].categorie.clear();
            break;
        case 7:
            // The label has spaces around it; the warning names it trimmed.
            v.ventilation[1].categorie = QStringLiteral(" Jardinage ");
            break;
        case 8:
            v.ventilation[0].sousCategorie = QStringLiteral("Golf");
            break;
        case 9:
            v.ventilation[1].debit.reset();
            break;
        case 10:
            // 20 + 5 = 25 allocated out of 30, so the split is incomplete.
            v.ventilation[1].debit = 5.0;
            break;
        }
        QStringList questions;
        // The asker records each question and answers with reponse. Refusals end with a warning
        // and never call it. A question answered No ends with the field to focus but no warning.
        const ControleEcheance c = echeances().ControleOperationPlanifiee(v, [&](const ContenuMessage& q) {
            questions.append(q.instruction);
            return reponse;
        });
        QVERIFY(!c.accepte);
        QCOMPARE(c.champ, champ);
        QCOMPARE(c.ligne, ligne);
        if (question) {
            QVERIFY(!c.avertissement);
            QCOMPARE(questions, QStringList{instruction});
        } else {
            QVERIFY(c.avertissement);
            QCOMPARE(c.avertissement->instruction, instruction);
            QCOMPARE(c.avertissement->titre, QStringLiteral("Nouvelles opérations planifiées"));
            QVERIFY(questions.isEmpty());
        }
    }

    // Checking edits the values in place: labels and account label are trimmed, a zero count
    // becomes none, and an invalid date becomes today. After each question answered Yes, the
    // checks go on.
    void checksNormaliseWhatTheDialogShowsAndYesGoesOn() {
        ValeursOperationPlanifiee v = valeursValides();
        v.mode = ModeSaisieEcheance::Copie;
        v.libelleEcheance = QStringLiteral("  Abonnement  ");
        // Accepted although the case differs from "Compte courant", while the typed text is kept,
        // only trimmed.
        v.libelleCompte = QStringLiteral(" compte COURANT ");
        v.echeancesRestantes = 0;
        v.dateProchaineEcheance = QDate();
        v.debit = 0.0;
        v.ventilation.append(SaisieLigneVentilation{}); // an untouched grid row is ignored
        // The lines total 25 against a zero header amount, which raises the incomplete-split
        // question after the zero-amount one.
        v.ventilation[1].debit = 5.0;                   // lines allocated against a zero amount: incomplete
        QStringList questions;
        const ControleEcheance c = echeances().ControleOperationPlanifiee(v, [&](const ContenuMessage& q) {
            questions.append(q.titre + QLatin1Char('|') + q.instruction);
            return true;
        });
        QVERIFY(c.accepte);
        QCOMPARE(v.libelleEcheance, QStringLiteral("Abonnement"));
        QCOMPARE(v.libelleCompte, QStringLiteral("compte COURANT"));
        QVERIFY(!v.echeancesRestantes);
        QCOMPARE(v.dateProchaineEcheance, QDate(2024, 5, 10));
        QCOMPARE(questions.size(), 2);
        // In copy mode the questions carry the copy title instead of the one used for new
        // schedules.
        QVERIFY(questions[0].startsWith(QStringLiteral("Copier l'opération planifiée|Le montant")));
        QVERIFY(questions[1].contains(QStringLiteral("répartition")));

        ValeursOperationPlanifiee complet = valeursValides();
        // An empty asker is fine when nothing needs asking.
        QVERIFY(echeances().ControleOperationPlanifiee(complet, {}).accepte);
    }

    // Lines on the header's side count positive and the others negative. With a 30 debit: 20 − 5 =
    // 15 allocated, 30 − 15 = 15 left. With a 30 credit: 5 − 20 = −15 allocated, 30 − (−15) = 45
    // left. 20.004 counts as 20, so amounts are rounded to the cent.
    void splitTotalsFollowTheHeaderSide() {
        const QList<SaisieLigneVentilation> lignes = {{QStringLiteral("A"), {}, 20.004, {}, {}, {}},
                                                      {QStringLiteral("B"), {}, {}, 5.0, {}, {}}};
        TotauxVentilation t = CalculeTotauxVentilation(30.0, 0.0, lignes);
        QCOMPARE(t.affecte, 15.0);
        QCOMPARE(t.reste, 15.0);
        t = CalculeTotauxVentilation(0.0, 30.0, lignes);
        QCOMPARE(t.affecte, -15.0);
        QCOMPARE(t.reste, 45.0);
    }

    void savingConvertsTheSplitLinesAtTheNextDateAndNumbersThemInOrder() {
        TdmDevises& devises = m_d->dossier().dmDevises();
        // Two USD/EUR rate pairs, one from 1 January and one from 1 June.
        QVERIFY(devises.FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 1.25, 0.8,
                                       QDate(2024, 1, 1)));
        QVERIFY(devises.FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 2.0, 0.5,
                                       QDate(2024, 6, 1)));
        ValeursOperationPlanifiee v = valeursValides();
        v.codeDevise = QStringLiteral("USD");
        v.dateProchaineEcheance = QDate(2024, 6, 15);
        v.echeancesRestantes = 4;
        v.libelleTiers = QStringLiteral("Club de sport");
        // The empty row is inserted at index 1, so the original second line moves to index 2 and
        // is turned into a credit of 10.005.
        v.ventilation.insert(1, SaisieLigneVentilation{}); // an empty middle row
        v.ventilation[2].debit.reset();
        v.ventilation[2].credit = 10.005;
        const int code = echeances().EnregistreOperationPlanifiee(v).valeur;

        const std::optional<Echeance> e = echeances().RechercheEcheance(code);
        QCOMPARE(e->typeEcheance, ECHEANCE_DEBIT);
        QCOMPARE(e->montantDeviseEcheance, 30.0);
        QCOMPARE(e->echeancesRestantes, std::optional<int>(4));
        QCOMPARE(e->codeCompteCredit, 0);
        QCOMPARE(e->codeEmprunt, 0);
        // The tests expect -1 here even though a payee label is given.
        QCOMPARE(e->codeTiers, -1);
        QCOMPARE(e->nombreLignesVentilation, 2);
        // Only the two filled lines are counted and stored, under a freshly allocated group.
        QVERIFY(e->codeVentilation > 0);
        Statement st =
            db().prepare("SELECT NumeroLigne, SensVentilation, MontantDeviseOperation, MontantDeviseCompte, "
                         "MontantDeviseDossier, Commentaires FROM Ventilation WHERE CodeVentilation = :Code "
                         "ORDER BY NumeroLigne");
        st.bind(":Code", e->codeVentilation);
        QVERIFY(st.next());
        QCOMPARE(st.getInt(0), 1);
        QCOMPARE(st.getInt(1), 1);
        // The 15 June date selects the 1 June pair: 20 USD becomes 10 in both the account and
        // dossier columns. The January pair would have given 16.
        QCOMPARE(st.getDouble(2), 20.0);
        QCOMPARE(st.getDouble(3), 10.0);
        QCOMPARE(st.getDouble(4), 10.0);
        QCOMPARE(st.getText(5), QStringLiteral("Club"));
        QVERIFY(st.next());
        QCOMPARE(st.getInt(0), 2); // the empty row between them takes no number
        // Sense 1 is the debit line and sense 2 the credit line. The 10.005 credit is stored as
        // 10, which converts to 5.
        QCOMPARE(st.getInt(1), 2);
        QCOMPARE(st.getDouble(2), 10.0);
        QCOMPARE(st.getDouble(3), 5.0);
        QVERIFY(!st.next());
        // Resets the statement before other queries run on the same database.
        st.reset();

        // Loaded back as the dialog shows it: category and sub-category labels, amounts by side.
        const std::optional<ValeursOperationPlanifiee> charge =
            echeances().ChargeOperationPlanifiee(code, ModeSaisieEcheance::Modification);
        QCOMPARE(charge->ventilation.size(), 2);
        QCOMPARE(charge->ventilation[0].categorie, QStringLiteral("Loisirs"));
        QCOMPARE(charge->ventilation[0].sousCategorie, QStringLiteral("Sport"));
        QCOMPARE(charge->ventilation[1].credit.value_or(-1.0), 10.0);
        QCOMPARE(charge->libelleCompte, QStringLiteral("Compte courant"));
        QCOMPARE(charge->codeEcheance, code);
    }

    // Saving a modification with no split lines and a credit amount clears the group code and line
    // count and deletes the old Ventilation rows. It also switches the type to credit and updates
    // the same row instead of adding one.
    void modifyingWithoutSplitLinesRemovesTheOldOnes() {
        const int code = echeances().EnregistreOperationPlanifiee(valeursValides()).valeur;
        std::optional<ValeursOperationPlanifiee> v =
            echeances().ChargeOperationPlanifiee(code, ModeSaisieEcheance::Modification);
        v->ventilation.clear();
        v->debit = 0.0;
        v->credit = 12.5;
        QCOMPARE(echeances().EnregistreOperationPlanifiee(*v).valeur, code);
        const std::optional<Echeance> e = echeances().RechercheEcheance(code);
        QCOMPARE(e->codeVentilation, 0);
        QCOMPARE(e->nombreLignesVentilation, 0);
        QCOMPARE(e->typeEcheance, ECHEANCE_CREDIT);
        QCOMPARE(e->montantDeviseEcheance, 12.5);
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Ventilation")), 0);
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Echeances")), 1);
    }

    // For a loan's schedule, a modification takes the new label but keeps the frequency, date and
    // amount of the loan.
    void aLoanScheduleModifiedKeepsItsTimingAndACopyRepaysNothing() {
        const int emprunt = creeEmprunt();
        const int code = creeRemboursement(emprunt);
        const Echeance avant = *echeances().RechercheEcheance(code);
        std::optional<ValeursOperationPlanifiee> v =
            echeances().ChargeOperationPlanifiee(code, ModeSaisieEcheance::Modification);
        v->libelleEcheance = QStringLiteral("Prêt voiture");
        v->periodicite = PERIODICITE_AN;
        v->debit = 1.0;
        v->dateProchaineEcheance = QDate(2030, 1, 1);
        QVERIFY(echeances().EnregistreOperationPlanifiee(*v));
        const Echeance apres = *echeances().RechercheEcheance(code);
        QCOMPARE(apres.libelleEcheance, QStringLiteral("Prêt voiture"));
        QCOMPARE(apres.periodicite, avant.periodicite);
        QCOMPARE(apres.dateProchaineEcheance, avant.dateProchaineEcheance);
        QCOMPARE(apres.montantDeviseEcheance, avant.montantDeviseEcheance);
        QCOMPARE(apres.codeEmprunt, emprunt);

        // A copy is saved as a new schedule with no loan. The loan still points at the original.
        std::optional<ValeursOperationPlanifiee> copie =
            echeances().ChargeOperationPlanifiee(code, ModeSaisieEcheance::Copie);
        const int codeCopie = echeances().EnregistreOperationPlanifiee(*copie).valeur;
        QVERIFY(codeCopie != code);
        QCOMPARE(echeances().RechercheEcheance(codeCopie)->codeEmprunt, 0);
        QCOMPARE(emprunts().RechercheEmprunt(emprunt)->codeEcheance, code);
    }

    // Each failing save must leave both tables empty.
    void aSaveThatCannotBeWrittenLeavesNothing() {
        ValeursOperationPlanifiee v = valeursValides();
        v.libelleCompte = QStringLiteral("Inconnu");
        const ResultatEcheance sansCompte = echeances().EnregistreOperationPlanifiee(v);
        QVERIFY(!sansCompte);
        QCOMPARE(sansCompte.champ, ChampEcheance::Compte);
        v = valeursValides();
        // NOMBRE_PERIODICITES is one past the last valid code, so the save refuses it on the
        // frequency field.
        v.periodicite = NOMBRE_PERIODICITES;
        QCOMPARE(echeances().EnregistreOperationPlanifiee(v).champ, ChampEcheance::Periodicite);
        v = valeursValides();
        v.mode = ModeSaisieEcheance::Modification;
        // Modifying a schedule code that has no row is refused with a message rather than
        // inserting a new row.
        v.codeEcheance = 4242;
        const ResultatEcheance disparue = echeances().EnregistreOperationPlanifiee(v);
        QVERIFY(!disparue);
        QCOMPARE(disparue.refus->instruction, QStringLiteral("Cette opération planifiée n'existe plus"));
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Echeances")), 0);
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Ventilation")), 0);
    }

    // The rows follow the transfer checks in order: label, past date (asked before the amount),
    // currency (checked before the accounts), debited account, then credited account.
    void transferChecks_data() {
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<ChampEcheance>("champ");
        QTest::newRow("an empty label is refused")
            << 0 << QStringLiteral("Saisissez le libellé de cette opération planifiée")
            << ChampEcheance::Libelle;
        QTest::newRow("a past date is asked before the amount")
            << 1 << QStringLiteral("Confirmez-vous la saisie planification dans le passé ?")
            << ChampEcheance::DateProchaineEcheance;
        QTest::newRow("the currency is checked before the accounts")
            << 2 << QStringLiteral("Sélectionner la devise de l'opération") << ChampEcheance::Devise;
        QTest::newRow("an unknown debited account is refused on it")
            << 3 << QStringLiteral("Sélectionner un compte dans lequel passer l'opération")
            << ChampEcheance::Compte;
        QTest::newRow("an empty credited account is refused on it")
            << 4 << QStringLiteral("Sélectionner un compte dans lequel passer l'opération")
            << ChampEcheance::CompteCredit;
    }
    // The base values debit and credit the same account and still pass with no asker, which shows
    // that identical accounts are not refused.
    void transferChecks() {
        QFETCH(int, cas);
        QFETCH(QString, instruction);
        QFETCH(ChampEcheance, champ);
        ValeursVirementPlanifie v;
        v.libelleEcheance = QStringLiteral("Épargne");
        v.periodicite = PERIODICITE_MOIS;
        v.dateProchaineEcheance = QDate(2024, 5, 20);
        v.libelleCompteDebit = QStringLiteral("Compte courant");
        v.libelleCompteCredit = QStringLiteral("Compte courant");
        v.codeDevise = QStringLiteral("EUR");
        v.montant = 100.0;
        QVERIFY(echeances().ControleVirementPlanifie(v, {}).accepte);
        QString question;
        switch (cas) {
        case 0:
            v.libelleEcheance.clear();
            break;
        case 1:
            v.dateProchaineEcheance = QDate(2024, 5, 1);
            v.montant = 0.0;
            break;
        case 2:
            v.codeDevise = QStringLiteral("XXX");
            v.libelleCompteDebit.clear();
            break;
        case 3:
            v.libelleCompteDebit = QStringLiteral("Nulle part");
            break;
        case 4:
            v.libelleCompteCredit = QStringLiteral(" ");
            break;
        }
        // The asker always answers No, so a question also ends the check.
        const ControleEcheance c = echeances().ControleVirementPlanifie(v, [&](const ContenuMessage& q) {
            question = q.instruction;
            return false;
        });
        QVERIFY(!c.accepte);
        QCOMPARE(c.champ, champ);
        // Whichever form the stop took, warning or question, must carry the expected text.
        QCOMPARE(c.avertissement ? c.avertissement->instruction : question, instruction);
        if (c.avertissement)
            QCOMPARE(c.avertissement->titre, QStringLiteral("Nouveaux virements planifiés"));
    }

    // Builds both halves of a booked transfer by hand: two type-7 operations of 150 on 3 May,
    // debit on account 1 and credit on the savings account, joined by a Virements row.
    void aTransferPlannedFromEitherHalfGivesTheSameSchedule() {
        const int livret = creeCompte(QStringLiteral("Livret"));
        auto insereOperation = [&](int compte, int sens) {
            db().prepare(
                    "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, LibelleTiers, "
                    "ModePaiement, "
                    "CodeDevise, SensOperation, MontantDeviseOperation, Commentaires) VALUES (7, :Compte, "
                    "'2024-05-03', 'Moi', 'Virement', 'EUR', :Sens, 150, 'Mise de côté')")
                .bind(":Compte", compte)
                .bind(":Sens", sens)
                .exec();
            return int(db().lastInsertId());
        };
        const int debit = insereOperation(1, 1);
        const int credit = insereOperation(livret, 2);
        db().prepare("INSERT INTO Virements (CodeOperationDebit, CodeOperationCredit) VALUES (:D, :C)")
            .bind(":D", debit)
            .bind(":C", credit)
            .exec();

        // Starting from either half must give the same accounts, date, amount and comment. The
        // label stays empty for the user to fill.
        const std::optional<ValeursVirementPlanifie> parDebit = echeances().PrepareVirementPlanifie(debit);
        const std::optional<ValeursVirementPlanifie> parCredit = echeances().PrepareVirementPlanifie(credit);
        for (const auto& v : {parDebit, parCredit}) {
            QVERIFY(v);
            QCOMPARE(v->libelleCompteDebit, QStringLiteral("Compte courant"));
            QCOMPARE(v->libelleCompteCredit, QStringLiteral("Livret"));
            QCOMPARE(v->dateProchaineEcheance, QDate(2024, 5, 3));
            QCOMPARE(v->montant, 150.0);
            QCOMPARE(v->commentaires, QStringLiteral("Mise de côté"));
            QVERIFY(v->libelleEcheance.isEmpty());
        }

        ValeursVirementPlanifie v = *parCredit;
        v.libelleEcheance = QStringLiteral("Épargne");
        v.periodicite = PERIODICITE_MOIS;
        // The saved transfer takes both accounts and has no split group and no loan.
        const int code = echeances().EnregistreVirementPlanifie(v).valeur;
        const std::optional<Echeance> e = echeances().RechercheEcheance(code);
        QCOMPARE(e->typeEcheance, ECHEANCE_VIREMENT);
        QCOMPARE(e->codeCompte, 1);
        QCOMPARE(e->codeCompteCredit, livret);
        QCOMPARE(e->codeVentilation, 0);
        QCOMPARE(e->codeEmprunt, 0);
        QCOMPARE(echeances().DonneTypeEcheance(code), ECHEANCE_VIREMENT);

        std::optional<ValeursVirementPlanifie> modif =
            echeances().ChargeVirementPlanifie(code, ModeSaisieEcheance::Modification);
        modif->montant = 175.0;
        // A negative count is stored as no count at all, and the modification keeps the same code.
        modif->echeancesRestantes = -2;
        QCOMPARE(echeances().EnregistreVirementPlanifie(*modif).valeur, code);
        QCOMPARE(echeances().RechercheEcheance(code)->montantDeviseEcheance, 175.0);
        QVERIFY(!echeances().RechercheEcheance(code)->echeancesRestantes);
        // An operation code with no row prepares nothing.
        QVERIFY(!echeances().PrepareVirementPlanifie(4242));
    }
};

// Runs the tests with a core application only. The moc include is required because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLibEcheances)
#include "tst_LibEcheances.moc"
