/*
 * Checks that the operations engine keeps its dossier consistent under stress, using the
 * DossierOperations fixture to build accounts, bookings and schedules in a fresh dossier for each
 * test. A seeded random walk mixes bookings, edits, transfers, checkmarks, cancellations,
 * deletions and day changes, and compares stored balances with a full recomputation after every
 * step. Temporary SQLite triggers make each row write of a change fail in turn, to prove the
 * dossier is restored exactly. A copy of this same executable, started with an environment
 * variable set, saves two changes, reports them on stdout and is killed, after which the parent
 * reopens the file and finds them.
 */
#include "DossierOperations.h"
#include "app/Horloge.h"
#include "schedule/LibEcheances.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Name of the environment variable that holds the dossier path; when it is set, initTestCase turns
// the whole executable into the durability child.
const char* const kVariableAide = "TREVALIS_AIDE_DURABILITE";

// The child process of the durability test: books an operation and a transfer in the dossier
// named by the environment, reports each as soon as it is saved, then waits to be killed.
[[noreturn]] void aideDurabilite(const QString& chemin) {
    // The child uses the real clock and its own dossier object, sharing only the file on disk with
    // the parent, which closed it first.
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    // Distinct exit codes 3, 4 and 5 tell the parent which step failed. std::_Exit ends the
    // process without running destructors or atexit handlers.
    if (dossier.OuvreFichier(chemin).etat != EtatOuverture::Ouvert)
        std::_Exit(3);
    TdmOperations& operations = dossier.dmOperations();
    SaisieOperation s;
    s.libelleCompte = QStringLiteral("Compte courant");
    s.codeDevise = QStringLiteral("EUR");
    s.debit = 42.5;
    s.libelleTiers = QStringLiteral("Boulangerie Martin");
    s.ventilation = {{QStringLiteral("Alimentation"), QStringLiteral("Boulangerie"), 42.5, {}, {}, {}}};
    if (!operations.EnregistreOperation(s).accepte())
        std::_Exit(4);
    // The report must only be printed after EnregistreOperation has returned, so any code the
    // parent reads names a change the engine already considers saved.
    std::printf("ENREGISTRE %d\n", s.codeOperation);
    // stdout is a pipe here and so is buffered; without the flush the parent would not see the
    // line until the process exits, and the kill would lose it.
    std::fflush(stdout);
    SaisieVirement v;
    v.libelleCompteDebit = QStringLiteral("Compte courant");
    v.libelleCompteCredit = QStringLiteral("Livret");
    v.codeDevise = QStringLiteral("EUR");
    v.montant = 300.0;
    if (!operations.EnregistreVirement(v).accepte())
        std::_Exit(5);
    std::printf("VIRE %d %d\n", v.codeOperationDebit, v.codeOperationCredit);
    std::fflush(stdout);
    // Sleep forever so that only the parent's kill ends the process, with the dossier still open.
    for (;;)
        QThread::sleep(1);
}

} // namespace

// What must hold whatever happens: balances equal to a full recomputation after any sequence of
// changes, nothing half-written when the engine fails in the middle of a change, and a change
// reported as saved still there after the process is killed.
class TestLibOperationsFiabilite final : public QObject {
    Q_OBJECT

private:
    // Recreated by init and destroyed by cleanup, so each test function starts from an empty
    // dossier with a fixed clock.
    std::unique_ptr<DossierOperations> m_d;

    DossierOperations& d() { return *m_d; }
    TdmOperations& operations() { return d().operations(); }

    // Reads every account's stored balances and operation count, ordered by CodeCompte so two
    // reads line up index by index.
    QList<SoldesCompte> soldesStockes() {
        QList<SoldesCompte> liste;
        Statement st = d().db().prepare("SELECT SoldeEnCours, SoldePointe, SoldeAVenir, NombreOperations "
                                        "FROM Comptes ORDER BY CodeCompte");
        while (st.next())
            liste.append({st.getDouble(0), st.getDouble(1), st.getDouble(2), st.getInt(3)});
        return liste;
    }
    // Compares in whole cents so that float noise does not count as a gap: 0.1 + 0.2 gives
    // 0.30000000000000004, times 100 rounds to 30.
    static qint64 centimes(double montant) { return qRound64(montant * 100.0); }

    // False with a message when the recomputation moves a balance by a cent or a count.
    bool soldesExacts(QString& ecart) {
        // Stored values are read first, then CalculeSoldesComptes rewrites them from the
        // operations, then they are read again. The recomputed values stay stored, so each later
        // step starts from exact balances.
        const QList<SoldesCompte> avant = soldesStockes();
        d().comptes().CalculeSoldesComptes();
        const QList<SoldesCompte> apres = soldesStockes();
        for (qsizetype i = 0; i < avant.size(); ++i)
            if (centimes(avant[i].soldeEnCours) != centimes(apres[i].soldeEnCours) ||
                centimes(avant[i].soldePointe) != centimes(apres[i].soldePointe) ||
                centimes(avant[i].soldeAVenir) != centimes(apres[i].soldeAVenir) ||
                avant[i].nombreOperations != apres[i].nombreOperations) {
                // The account number in the message is the 1-based position in CodeCompte order,
                // not the code itself.
                ecart = QStringLiteral("compte %1 : %2/%3/%4 (%5) au lieu de %6/%7/%8 (%9)")
                            .arg(i + 1)
                            .arg(avant[i].soldeEnCours)
                            .arg(avant[i].soldePointe)
                            .arg(avant[i].soldeAVenir)
                            .arg(avant[i].nombreOperations)
                            .arg(apres[i].soldeEnCours)
                            .arg(apres[i].soldePointe)
                            .arg(apres[i].soldeAVenir)
                            .arg(apres[i].nombreOperations);
                return false;
            }
        return true;
    }
    // The links between rows that the store keeps: each transfer half linked once, each link
    // naming two transfer halves, each split group owned, each count of split lines right.
    QString liensIncoherents() {
        // Each query counts the rows that break one rule; a healthy store yields zero for all
        // five. The last one only admits the states 0, 1, 7 and 9.
        const char* const controles[] = {
            "SELECT COUNT(*) FROM Operations O WHERE TypeOperation = 7 AND (SELECT COUNT(*) FROM Virements V "
            "WHERE "
            "V.CodeOperationDebit = O.CodeOperation OR V.CodeOperationCredit = O.CodeOperation) <> 1",
            "SELECT COUNT(*) FROM Virements V WHERE NOT EXISTS (SELECT 1 FROM Operations O WHERE "
            "O.CodeOperation = "
            "V.CodeOperationDebit AND O.TypeOperation = 7 AND O.SensOperation = 1) OR NOT EXISTS (SELECT 1 "
            "FROM "
            "Operations O WHERE O.CodeOperation = V.CodeOperationCredit AND O.TypeOperation = 7 AND "
            "O.SensOperation = 2)",
            "SELECT COUNT(*) FROM Ventilation V WHERE NOT EXISTS (SELECT 1 FROM Operations O WHERE "
            "O.CodeVentilation "
            "= V.CodeVentilation)",
            "SELECT COUNT(*) FROM Operations O WHERE NombreLignesVentilation <> (SELECT COUNT(*) FROM "
            "Ventilation V "
            "WHERE V.CodeVentilation = O.CodeVentilation AND O.CodeVentilation > 0)",
            "SELECT COUNT(*) FROM Operations WHERE EtatOperation NOT IN (0, 1, 7, 9)",
        };
        // Returns the text of the first query that finds offending rows, or an empty string when
        // all of them pass.
        for (const char* controle : controles)
            if (d().db().scalarInt(QString::fromUtf8(controle)) != 0)
                return QString::fromUtf8(controle);
        return {};
    }

    // The condition is pasted into the SQL as is. The count bounds the random rank: with 5
    // matching rows bounded(5) gives 0 to 4, and OFFSET 3 returns the fourth lowest code. Returns
    // -1 when no row matches.
    int operationAuHasard(QRandomGenerator& alea, const char* condition) {
        const int nombre = int(d().db().scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM Operations WHERE %1").arg(QLatin1String(condition))));
        if (nombre == 0)
            return -1;
        Statement st = d().db().prepare(
            QStringLiteral(
                "SELECT CodeOperation FROM Operations WHERE %1 ORDER BY CodeOperation LIMIT 1 OFFSET :Rang")
                .arg(QLatin1String(condition)));
        st.bind(":Rang", int(alea.bounded(nombre)));
        return st.next() ? st.getInt(0) : -1;
    }

    // Values as varied as the dialogs allow: three currencies, dates around today, value dates
    // ahead or not, split lines some of which are empty or unknown.
    SaisieOperation saisieAuHasard(QRandomGenerator& alea, const QList<int>& comptes) {
        static const QStringList devises = {QStringLiteral("EUR"), QStringLiteral("USD"),
                                            QStringLiteral("GBP")};
        // The booking starts from the fixture's default for a random account of the three, with a
        // zero amount that is overwritten below.
        SaisieOperation s = DossierOperations::saisie(comptes[int(alea.bounded(int(comptes.size())))], 0.0);
        s.codeDevise = devises[int(alea.bounded(3))];
        // bounded(1, 100000) excludes its upper bound, so amounts range from 0.01 to 999.99; one
        // draw in three books it as a credit, otherwise as a debit.
        const double montant = double(alea.bounded(1, 100000)) / 100.0;
        (alea.bounded(3) == 0 ? s.credit : s.debit) = montant;
        // Operation dates fall from 20 days before to 9 days after the fixture's today.
        s.dateOperation = d().aujourdhui().addDays(int(alea.bounded(-20, 10)));
        // One booking in three gets a value date 0 to 29 days after the operation date; the others
        // keep the same day.
        s.dateDebit = s.dateOperation.addDays(alea.bounded(3) == 0 ? int(alea.bounded(0, 30)) : 0);
        s.pointee = alea.bounded(2) == 0;
        // The empty name and "Inconnue" feed the engine split lines with no category or with a
        // name it may not know.
        static const QStringList categories = {QStringLiteral("Alimentation"), QStringLiteral("Logement"),
                                               QString(), QStringLiteral("Inconnue")};
        // Zero to three split lines, each with a part of 0.01 to 49.99; the first amount field is
        // set only half the time, the second one always.
        const int lignes = int(alea.bounded(4));
        for (int i = 0; i < lignes; ++i) {
            const double part = double(alea.bounded(1, 5000)) / 100.0;
            s.ventilation.append({categories[int(alea.bounded(int(categories.size())))], QString(),
                                  alea.bounded(2) ? std::optional<double>(part) : std::nullopt,
                                  std::optional<double>(part), QStringLiteral("ligne"), std::nullopt});
        }
        return s;
    }

    SaisieVirement virementAuHasard(QRandomGenerator& alea, const QList<int>& comptes) {
        // Debit and credit accounts are drawn independently among the three; amounts run from 0.01
        // to 4999.99.
        SaisieVirement v = DossierOperations::virement(comptes[int(alea.bounded(int(comptes.size())))],
                                                       comptes[int(alea.bounded(int(comptes.size())))],
                                                       double(alea.bounded(1, 500000)) / 100.0);
        v.codeDevise = alea.bounded(2) ? QStringLiteral("EUR") : QStringLiteral("USD");
        // Operation dates fall from 10 days before to 4 days after today, and each half's value
        // date 0 to 3 days later, drawn separately.
        v.dateOperation = d().aujourdhui().addDays(int(alea.bounded(-10, 5)));
        v.dateDebitDebit = v.dateOperation.addDays(int(alea.bounded(0, 4)));
        v.dateDebitCredit = v.dateOperation.addDays(int(alea.bounded(0, 4)));
        v.debitPointe = alea.bounded(2) == 0;
        v.creditPointe = alea.bounded(2) == 0;
        return v;
    }

    // Temporary triggers that make the n-th write to the store's tables fail.
    void installePanne(int rang) {
        Database& db = d().db();
        // The counter lives in a temporary table and the triggers are TEMP too, so nothing of the
        // failure reaches the dossier file and the counter restarts at zero for each rank.
        db.execute("CREATE TEMP TABLE IF NOT EXISTS Panne (Ecritures INTEGER, Rang INTEGER)");
        db.execute("DELETE FROM temp.Panne");
        db.prepare("INSERT INTO temp.Panne VALUES (0, :Rang)").bind(":Rang", rang).exec();
        // One BEFORE trigger per table and per kind of write, 15 in all. SQLite triggers fire per
        // row, so rank counts row writes: with rank 2 the first write brings the counter to 1 and
        // passes, the second brings it to 2 and aborts.
        for (const char* table : {"Operations", "Ventilation", "Virements", "Comptes", "Echeances"})
            for (const char* evenement : {"INSERT", "UPDATE", "DELETE"})
                db.execute(
                    QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS Panne%1%2 BEFORE %2 ON main.%1 BEGIN "
                                   "UPDATE Panne SET Ecritures = Ecritures + 1; SELECT RAISE(ABORT, "
                                   "'panne simulée') WHERE (SELECT Ecritures >= Rang FROM Panne); END")
                        .arg(QLatin1String(table), QLatin1String(evenement)));
    }
    // Drops the 15 triggers so the checks that follow, and the next rank, run without injected
    // failures.
    void retirePanne() {
        for (const char* table : {"Operations", "Ventilation", "Virements", "Comptes", "Echeances"})
            for (const char* evenement : {"INSERT", "UPDATE", "DELETE"})
                d().db().execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.Panne%1%2")
                                     .arg(QLatin1String(table), QLatin1String(evenement)));
    }

private Q_SLOTS:
    // When started as the durability child, divert here before any test function runs;
    // aideDurabilite never returns.
    void initTestCase() {
        if (qEnvironmentVariableIsSet(kVariableAide))
            aideDurabilite(qEnvironmentVariable(kVariableAide));
    }
    void init() {
        // The fixed date and time make "today" and every date derived from it reproducible.
        m_d = std::make_unique<DossierOperations>(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        // Exchange rates for the two foreign currencies the random and failure tests use, each
        // valid from the given date.
        d().fixeTaux(QStringLiteral("USD"), 1.08567, QDate(2024, 1, 1));
        d().fixeTaux(QStringLiteral("GBP"), 0.85731, QDate(2024, 2, 1));
    }
    void cleanup() { m_d.reset(); }

    // Each seed replays the same 4000 steps on every run, so a failure can be reproduced from its
    // row name alone.
    void randomSequencesKeepTheBalancesExact_data() {
        QTest::addColumn<quint32>("graine");
        QTest::addColumn<int>("pas");
        QTest::newRow("seed 1") << 1u << 4000;
        QTest::newRow("seed 2") << 2u << 4000;
        QTest::newRow("seed 3") << 3u << 4000;
    }
    void randomSequencesKeepTheBalancesExact() {
        QFETCH(quint32, graine);
        QFETCH(int, pas);
        // Durability is not under test here: one synchronous write per step would take minutes.
        d().db().execute("PRAGMA synchronous = OFF");
        // One account per currency used by the random bookings.
        const QList<int> comptes = {d().creeCompte(QStringLiteral("Courant"), 100.0),
                                    d().creeCompte(QStringLiteral("Dollars"), 50.0, QStringLiteral("USD")),
                                    d().creeCompte(QStringLiteral("Livres"), 0.0, QStringLiteral("GBP"))};
        // Every random choice below draws from this single generator, so the order of the draws is
        // part of what a seed reproduces.
        QRandomGenerator alea(graine);
        // Records each action so that a failure message names the step that broke the balances.
        QStringList journal;
        for (int i = 0; i < pas; ++i) {
            // Out of 100: 25 new bookings, 12 edits, 10 transfers, 5 transfer edits, 18
            // checkmarks, 12 cancellations, 10 deletions, 8 day changes.
            const int action = int(alea.bounded(100));
            if (action < 25) {
                SaisieOperation s = saisieAuHasard(alea, comptes);
                // One new booking in ten goes through the copy mode instead of the plain new mode.
                s.mode = alea.bounded(10) == 0 ? ModeSaisie::Copie : ModeSaisie::Nouveau;
                d().reserve(s);
                journal << QStringLiteral("réserve %1").arg(s.codeOperation);
            } else if (action < 37) {
                // Only rows of type 0 are edited as plain operations; the step is skipped when
                // there are none yet.
                const int code = operationAuHasard(alea, "TypeOperation = 0");
                if (code < 0)
                    continue;
                SaisieOperation s = saisieAuHasard(alea, comptes);
                s.mode = ModeSaisie::Modification;
                s.codeOperation = code;
                d().reserve(s);
                journal << QStringLiteral("modifie %1").arg(code);
            } else if (action < 47) {
                const auto [debit, credit] = d().vire(virementAuHasard(alea, comptes));
                journal << QStringLiteral("vire %1 %2").arg(debit).arg(credit);
            } else if (action < 52) {
                // Picks the debit half of a transfer and finds its credit half, so the edit
                // supplies both codes.
                const int code = operationAuHasard(alea, "TypeOperation = 7 AND SensOperation = 1");
                if (code < 0)
                    continue;
                SaisieVirement v = virementAuHasard(alea, comptes);
                v.mode = ModeSaisie::Modification;
                v.codeOperationDebit = code;
                v.codeOperationCredit = operations().DonneCreditVirement(code);
                d().vire(v);
                journal << QStringLiteral("modifie le virement %1").arg(code);
            } else if (action < 70) {
                // The condition "1" matches every row, so checkmarking, cancelling and deleting
                // may hit any operation, transfer halves included.
                const int code = operationAuHasard(alea, "1");
                operations().PointeOperation(code);
                journal << QStringLiteral("pointe %1").arg(code);
            } else if (action < 82) {
                const int code = operationAuHasard(alea, "1");
                operations().AnnuleOperation(code);
                journal << QStringLiteral("annule %1").arg(code);
            } else if (action < 92) {
                const int code = operationAuHasard(alea, "1");
                operations().SupprimeOperation(code);
                journal << QStringLiteral("supprime %1").arg(code);
            } else {
                // Moving the clock one day ahead before integrating lets deferred operations whose
                // date has now been reached come due.
                d().horloge().fixe(d().horloge().maintenant().addDays(1));
                operations().IntegreOperationsDiffereesEchues();
                journal << QStringLiteral("lendemain");
            }
            QString ecart;
            // Balances are compared after every step, the costlier link checks only every 50
            // steps, from step 0, and once more after the loop.
            if (!soldesExacts(ecart))
                QFAIL(qPrintable(
                    QStringLiteral("après « %1 » (pas %2) : %3").arg(journal.last()).arg(i).arg(ecart)));
            if (i % 50 == 0) {
                const QString lien = liensIncoherents();
                QVERIFY2(lien.isEmpty(), qPrintable(journal.last() + QStringLiteral(" : ") + lien));
            }
        }
        // The second call only builds the failure message.
        QVERIFY2(liensIncoherents().isEmpty(), qPrintable(liensIncoherents()));
        // These counts prove the walk produced enough bookings and transfers to mean something.
        QVERIFY(d().compte("Operations") > 100);
        QVERIFY(d().compte("Virements") > 10);
        // Exactly four distinct states, with the link check admitting only four values, means each
        // allowed state was reached at least once.
        QVERIFY(d().db().scalarInt(QStringLiteral("SELECT COUNT(DISTINCT EtatOperation) FROM Operations")) ==
                4);
    }

    void bookingFromAScheduleAdvancesIt() {
        const int compte = d().creeCompte(QStringLiteral("Courant"), 1000.0);
        // The schedule starts with 3 occurrences left, as the check below shows.
        const int echeance = d().creeEcheance(compte);
        TdmEcheances& echeances = d().dossier().dmEcheances();
        // Account code 4242 was never created, so booking against it must fail without touching
        // the schedule.
        SaisieOperation refusee = DossierOperations::saisie(4242, 800.0);
        refusee.mode = ModeSaisie::Echeance;
        QVERIFY(!echeances.SaisitOccurrence(echeance, refusee)); // a refused booking leaves the schedule
        QCOMPARE(*echeances.RechercheEcheance(echeance)->echeancesRestantes, 3);
        SaisieOperation s = DossierOperations::saisie(compte, 800.0);
        s.mode = ModeSaisie::Echeance;
        s.dateOperation = QDate(2024, 3, 5);
        // Booking the occurrence dated 5 March moves the next date one month on to 5 April and the
        // count from 3 to 2.
        QVERIFY(echeances.SaisitOccurrence(echeance, s));
        Statement st = d().db().prepare("SELECT DateProchaineEcheance, NombreEcheancesRestantes FROM "
                                        "Echeances WHERE CodeEcheance = :Code");
        st.bind(":Code", echeance);
        QVERIFY(st.next());
        QCOMPARE(st.getDate(0), QDate(2024, 4, 5));
        QCOMPARE(st.getInt(1), 2);
        // 1000 opening minus the 800 debit leaves 200.
        QCOMPARE(d().soldes(compte).soldeEnCours, 200.0);
    }

    // Every write of each change is made to fail in turn (the first, the second... until the
    // change goes through): the whole dossier must then be exactly as before.
    void aFailureInTheMiddleLeavesEverythingAsBefore_data() {
        QTest::addColumn<QString>("changement");
        QTest::newRow("booking a split operation with a cheque from a book") << QStringLiteral("operation");
        QTest::newRow("modifying an operation so that it moves to another account")
            << QStringLiteral("deplacement");
        QTest::newRow("booking a transfer between two currencies") << QStringLiteral("virement");
        QTest::newRow("modifying a transfer") << QStringLiteral("modification virement");
        QTest::newRow("booking a scheduled operation") << QStringLiteral("echeance");
        QTest::newRow("deleting a transfer") << QStringLiteral("suppression virement");
        QTest::newRow("deleting a split operation") << QStringLiteral("suppression");
        QTest::newRow("cancelling a transfer") << QStringLiteral("annulation virement");
    }
    void aFailureInTheMiddleLeavesEverythingAsBefore() {
        QFETCH(QString, changement);
        // The fixture built here gives every change something to work on: a two-line split
        // booking, a transfer between currencies and a schedule.
        const int courant = d().creeCompte(QStringLiteral("Courant"), 100.0);
        const int dollars = d().creeCompte(QStringLiteral("Dollars"), 100.0, QStringLiteral("USD"));
        SaisieOperation ventilee = DossierOperations::saisie(courant, 30.0);
        ventilee.ventilation = {{QStringLiteral("Alimentation"), QString(), 20.0, {}, {}, {}},
                                {QStringLiteral("Logement"), QString(), 10.0, {}, {}, {}}};
        d().reserve(ventilee);
        SaisieVirement virement = DossierOperations::virement(courant, dollars, 25.0);
        d().vire(virement);
        const int echeance = d().creeEcheance(courant);

        // Every case reads the state built above and must be able to run again from scratch, since
        // it is replayed once per failing rank.
        const std::function<void()> change = [&] {
            if (changement == QLatin1String("operation")) {
                SaisieOperation s = ventilee;
                s.mode = ModeSaisie::Nouveau;
                s.carnetCheque = 1;
                s.numeroCheque = QStringLiteral("0000012");
                // A new copy of the split booking, this time drawing a cheque number from book 1.
                QVERIFY(operations().EnregistreOperation(s));
            } else if (changement == QLatin1String("deplacement")) {
                SaisieOperation s = ventilee;
                s.mode = ModeSaisie::Modification;
                s.codeCompte = dollars;
                QVERIFY(operations().EnregistreOperation(s));
            } else if (changement == QLatin1String("virement")) {
                SaisieVirement v = DossierOperations::virement(courant, dollars, 100.0);
                QVERIFY(operations().EnregistreVirement(v));
            } else if (changement == QLatin1String("modification virement")) {
                SaisieVirement v = virement;
                v.mode = ModeSaisie::Modification;
                v.montant = 60.0;
                // Changing the credit account to the debit one is part of what is modified, along
                // with the amount.
                v.codeCompteCredit = courant;
                QVERIFY(operations().EnregistreVirement(v));
            } else if (changement == QLatin1String("echeance")) {
                SaisieOperation s = DossierOperations::saisie(courant, 800.0);
                s.mode = ModeSaisie::Echeance;
                QVERIFY(d().dossier().dmEcheances().SaisitOccurrence(echeance, s));
            } else if (changement == QLatin1String("suppression virement")) {
                operations().SupprimeOperation(virement.codeOperationCredit);
            } else if (changement == QLatin1String("suppression")) {
                operations().SupprimeOperation(ventilee.codeOperation);
            } else {
                operations().AnnuleOperation(virement.codeOperationDebit);
            }
        };

        // Full snapshot of the dossier before any attempt; each failed attempt must leave exactly
        // this.
        const QStringList avant = d().contenu();
        int rang = 1;
        // Ranks go 1, 2, 3 and so on until a rank exceeds the number of row writes the change
        // makes, and the change then goes through.
        for (;; ++rang) {
            installePanne(rang);
            bool echec = false;
            try {
                change();
            } catch (const DbError& e) {
                echec = true;
                QVERIFY2(e.message().contains(QStringLiteral("panne simulée")), qPrintable(e.message()));
            }
            // Triggers are dropped before comparing, so the snapshot below is read without them.
            retirePanne();
            if (!echec)
                break;
            QCOMPARE(d().contenu(), avant);
            // A transaction still open after the error would leave later writes uncommitted and
            // the snapshot misleading.
            QVERIFY(!d().db().inTransaction());
        }
        // The loop stops at the first rank that did not fail, so rank 3 or more means at least two
        // writes were each made to fail and rolled back.
        QVERIFY2(rang > 2, "the change made fewer writes than expected");
        // The attempt that finally succeeded must really have changed the dossier, and its
        // balances must match a recomputation.
        QVERIFY(d().contenu() != avant);
        QString ecart;
        QVERIFY2(soldesExacts(ecart), qPrintable(ecart));
    }

    void aSavedBookingSurvivesTheProcessBeingKilled() {
        const int courant = d().creeCompte(QStringLiteral("Compte courant"), 100.0);
        const int livret = d().creeCompte(QStringLiteral("Livret"), 1000.0);
        // The path is read before closing, then the file is closed so the child opens it alone.
        const QString chemin = d().chemin();
        d().dossier().FermeFichier();

        QProcess aide;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QString::fromLatin1(kVariableAide), chemin);
        aide.setProcessEnvironment(environnement);
        // The test name argument keeps the child to one test function, but initTestCase runs first
        // and diverts into the helper, so that function never runs.
        aide.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("bookingFromAScheduleAdvancesIt")});
        QVERIFY(aide.waitForStarted());
        QByteArray sortie;
        // Each wait allows 30 seconds; on timeout the child's stderr becomes the failure message.
        while (!sortie.contains("VIRE")) {
            QVERIFY2(aide.waitForReadyRead(30000), aide.readAllStandardError().constData());
            sortie += aide.readAllStandardOutput();
        }
        // "VIRE" may arrive before the rest of its line; reading until a line end makes sure both
        // codes have been received.
        while (!sortie.endsWith('\n')) {
            QVERIFY(aide.waitForReadyRead(5000));
            sortie += aide.readAllStandardOutput();
        }
        aide.kill(); // SIGKILL: nothing is flushed or closed by the child
        QVERIFY(aide.waitForFinished(10000));
        // CrashExit confirms the child was killed rather than having exited on one of its own
        // error codes.
        QCOMPARE(aide.exitStatus(), QProcess::CrashExit);

        // The test library writes its own header before the child's reports.
        QList<QByteArray> lignes;
        for (const QByteArray& ligne : sortie.trimmed().split('\n'))
            if (ligne.startsWith("ENREGISTRE") || ligne.startsWith("VIRE"))
                lignes << ligne;
        QCOMPARE(lignes.size(), 2);
        // Reports read "ENREGISTRE <code>" and "VIRE <debit> <credit>", so field 1 and field 2
        // after splitting on spaces are the codes.
        const int operation = lignes[0].split(' ')[1].toInt();
        const int debit = lignes[1].split(' ')[1].toInt();
        const int credit = lignes[1].split(' ')[2].toInt();

        // Reopening runs on the parent's still existing dossier object over the file the child
        // left behind.
        QCOMPARE(d().dossier().OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
        const std::optional<Operation> o = operations().DonneOperation(operation);
        QVERIFY(o);
        QCOMPARE(o->montantDeviseCompte, 42.5);
        QCOMPARE(o->nombreLignesVentilation, 1);
        QCOMPARE(operations().DonneCreditVirement(debit), credit);
        // The current account loses the 42.5 booking and the 300 transfer, leaving -242.5, and
        // counts those two operations; the savings account gains 300, from 1000 to 1300.
        QCOMPARE(d().soldes(courant).soldeEnCours, 100.0 - 42.5 - 300.0);
        QCOMPARE(d().soldes(courant).nombreOperations, 2);
        QCOMPARE(d().soldes(livret).soldeEnCours, 1300.0);
        // An empty list from the integrity check means the kill left no damage in the file.
        QCOMPARE(d().dossier().VerifieIntegrite(), QStringList());
    }
};

// Builds a main without a GUI application object, which also serves the child copy started with
// the environment variable.
QTEST_GUILESS_MAIN(TestLibOperationsFiabilite)
#include "schedule/LibEcheances.h"
#include "tst_LibOperationsFiabilite.moc"
