/*
 * Drives the operation store through a DossierOperations fixture. init builds a fresh dossier
 * before every slot, with a fixed clock, a USD rate and two accounts opened at 100, and cleanup
 * drops it. Each slot books entries with reserve or vire, or calls TdmOperations directly. It then
 * reads the results back as stored rows, split lines, account balances or the raw table contents.
 * Data-driven slots pair a _data table with a body that books one entry per row. Most bodies end
 * by checking that the balances kept step by step match a full recomputation.
 */
#include "DossierOperations.h"
#include "accounts/LibVentilation.h"

#include <QTest>
#include <memory>

// The booking rules of the operation store: derived amounts and states, split lines, transfers,
// cheque counter, the state commands with their balance increments, the look-ups, the deferred
// operations coming due and the refresh of converted amounts.
class TestLibOperations final : public QObject {
    Q_OBJECT

private:
    // Owned fixture, replaced in init and released in cleanup, so no booking, rate or clock
    // setting leaks from one slot into the next.
    std::unique_ptr<DossierOperations> m_d;
    int m_courant = 0; // EUR, opening balance 100
    int m_dollars = 0; // USD, opening balance 100

    // Accessors that dereference the fixture without a check, so they are only valid between init
    // and cleanup.
    DossierOperations& d() { return *m_d; }
    TdmOperations& operations() { return d().operations(); }
    // Offsets from the fixture's current day. Call it after moving the clock and the result moves
    // with it; aDeferredCardDebitBecomesCurrentOnItsValueDate relies on this.
    QDate jour(int decalage) { return d().aujourdhui().addDays(decalage); }

    // Checks the current, cleared and future balances of one account plus its operation count, all
    // with exact floating comparison. Expected values must therefore be the rounded amounts the
    // store keeps, for example 86.60 rather than 86.5974.
    void compareSoldes(int compte, double enCours, double pointe, double aVenir, int nombre) {
        const SoldesCompte s = d().soldes(compte);
        QCOMPARE(s.soldeEnCours, enCours);
        QCOMPARE(s.soldePointe, pointe);
        QCOMPARE(s.soldeAVenir, aVenir);
        QCOMPARE(s.nombreOperations, nombre);
    }
    // The stored balances agree with a full recomputation.
    void verifieSoldesRecalcules() {
        // Snapshot of both accounts taken before the recomputation overwrites the stored balances,
        // in the same order the comparison loop walks them (index 0 is m_courant, 1 is m_dollars).
        QList<SoldesCompte> avant;
        for (int c : {m_courant, m_dollars})
            avant << d().soldes(c);
        d().comptes().CalculeSoldesComptes();
        for (int i = 0; i < 2; ++i) {
            const SoldesCompte apres = d().soldes(i == 0 ? m_courant : m_dollars);
            // Compared in whole cents, so float noise between repeated additions and one
            // recomputation does not fail the test while a one-cent drift does.
            QCOMPARE(qRound64(avant[i].soldeEnCours * 100), qRound64(apres.soldeEnCours * 100));
            QCOMPARE(qRound64(avant[i].soldePointe * 100), qRound64(apres.soldePointe * 100));
            QCOMPARE(qRound64(avant[i].soldeAVenir * 100), qRound64(apres.soldeAVenir * 100));
            QCOMPARE(avant[i].nombreOperations, apres.nombreOperations);
        }
    }
    // Builds one split-line entry from category, sub-category, debit, optional credit and comment,
    // leaving the last field unset; used both as input to reserve and as the expected value of
    // ChargeVentilation.
    static SaisieLigneVentilation ligne(const QString& categorie, const QString& sousCategorie,
                                        std::optional<double> debit, std::optional<double> credit = {},
                                        const QString& libelle = {}) {
        return {categorie, sousCategorie, debit, credit, libelle, std::nullopt};
    }

private Q_SLOTS:
    void init() {
        // Fresh dossier whose clock is fixed, so every jour() offset and every <dc> or <do>
        // placeholder resolves to the same day in each slot.
        m_d = std::make_unique<DossierOperations>(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        // One euro buys 1.08567 dollars from the start of the year.
        d().fixeTaux(QStringLiteral("USD"), 1.08567, QDate(2024, 1, 1));
        // Both accounts open at 100, which is the starting point of every balance expected below;
        // the second is held in USD and so converts through the rate set just above.
        m_courant = d().creeCompte(QStringLiteral("Compte courant"), 100.0);
        m_dollars = d().creeCompte(QStringLiteral("Compte dollars"), 100.0, QStringLiteral("USD"));
    }
    void cleanup() { m_d.reset(); }

    // Checks how reserve resolves names and derives amounts, state, placeholders and balances from
    // a single entry.
    void bookingDerivesTheStoredValues() {
        d().db().execute("INSERT INTO Tiers (LibelleTiers) VALUES ('Boulangerie Martin')");
        // Account code 0 forces the account to be found by label; "compte DOLLARS" still resolves
        // to m_dollars, so the label match ignores case.
        SaisieOperation s = DossierOperations::saisie(0, 12.345);
        s.libelleCompte = QStringLiteral("compte DOLLARS");
        // With the currency code cleared, the currency is found from its label, and "euro" comes
        // back as EUR.
        s.codeDevise.clear();
        s.libelleDevise = QStringLiteral("euro");
        s.dateOperation = QDate(2024, 3, 10);
        s.libelleTiers = QStringLiteral("Boulangerie Martin");
        s.modePaiement = QStringLiteral("Carte bancaire");
        // Placeholders are expanded at booking: <jo>/<mo> take day and month of the operation
        // date, <TIE> takes the payee in upper case, <dc> takes the fixed clock's full date.
        s.commentaires = QStringLiteral("Pain du <jo>/<mo> chez <TIE>, saisi le <dc>");
        const int code = d().reserve(s);
        // reserve writes the new code back into the entry, which is why later slots can resubmit
        // the same entry in Modification mode.
        QCOMPARE(s.codeOperation, code);

        const std::optional<Operation> o = operations().DonneOperation(code);
        QVERIFY(o);
        QCOMPARE(o->typeOperation, TYPE_ORDINAIRE);
        QCOMPARE(o->codeCompte, m_dollars);
        QCOMPARE(o->codeTiers,
                 int(d().db().scalarInt(QStringLiteral("SELECT CodeTiers FROM Tiers WHERE "
                                                       "LibelleTiers = 'Boulangerie Martin'"))));
        QCOMPARE(o->codeDevise, QStringLiteral("EUR"));
        QCOMPARE(o->sensOperation, SENS_DEBIT);
        QCOMPARE(o->montantDeviseOperation, 12.345);
        // An entry in EUR on a USD account is converted at the stored rate and rounded to cents:
        // 12.345 × 1.08567 = 13.4026 gives 13.40.
        QCOMPARE(o->montantDeviseCompte, 13.40);  // 12.345 × 1.08567 = 13.4026...
        QCOMPARE(o->montantDeviseDossier, 12.34); // the exact half goes to the even neighbour
        // With no value date given, the debit date takes the operation date.
        QCOMPARE(o->dateDebit, QDate(2024, 3, 10));
        QCOMPARE(o->etatOperation, std::optional<int>(ETAT_NON_POINTEE));
        QCOMPARE(o->commentaires,
                 QStringLiteral("Pain du 10/03 chez BOULANGERIE MARTIN, saisi le 15/03/2024"));
        QCOMPARE(o->nombreLignesVentilation, 0);
        QCOMPARE(o->codeVentilation, 0);
        // 100 − 13.40 = 86.60 for the current and future balances; the cleared balance stays 100
        // because the entry is not cleared.
        compareSoldes(m_dollars, 86.60, 100.0, 86.60, 1);

        // Third argument is the credit: debit 0 and credit 5 give SENS_CREDIT below.
        SaisieOperation inconnu = DossierOperations::saisie(m_courant, 0.0, 5.0);
        inconnu.libelleTiers = QStringLiteral("Inconnu");
        // A payee label with no row in Tiers is not created; the operation stores −1 as its payee
        // code.
        QCOMPARE(operations().DonneOperation(d().reserve(inconnu))->codeTiers, -1);
        QCOMPARE(operations().DonneOperation(inconnu.codeOperation)->sensOperation, SENS_CREDIT);
    }

    // Rows give the operation date and value date as offsets from the fixed day, the cleared flag,
    // and the state reserve must derive. The table shows an entry is deferred only when its value
    // date is both after today and after its operation date. Being deferred wins over being
    // cleared, and a past or equal value date leaves the plain cleared or not-cleared state.
    void stateOfABooking_data() {
        QTest::addColumn<int>("dateOperation"); // days from today
        QTest::addColumn<int>("dateValeur");
        QTest::addColumn<bool>("pointee");
        QTest::addColumn<int>("etat");

        QTest::newRow("same dates, not cleared: current") << 0 << 0 << false << ETAT_NON_POINTEE;
        QTest::newRow("same dates, cleared: cleared") << 0 << 0 << true << ETAT_POINTEE;
        QTest::newRow("a value date 10 days ahead defers it even when cleared")
            << 0 << 10 << true << ETAT_DIFFEREE;
        QTest::newRow("a value date after the operation but already past: current")
            << -20 << -5 << false << ETAT_NON_POINTEE;
        QTest::newRow("a value date of today is reached") << -3 << 0 << true << ETAT_POINTEE;
        QTest::newRow("both dates in the future and equal: not deferred")
            << 5 << 5 << false << ETAT_NON_POINTEE;
        QTest::newRow("both dates in the future and equal, cleared") << 5 << 5 << true << ETAT_POINTEE;
        QTest::newRow("a value date before the operation date is no deferral")
            << 5 << 2 << false << ETAT_NON_POINTEE;
    }
    void stateOfABooking() {
        QFETCH(int, dateOperation);
        QFETCH(int, dateValeur);
        QFETCH(bool, pointee);
        QFETCH(int, etat);
        SaisieOperation s = DossierOperations::saisie(m_courant, 50.0);
        s.dateOperation = jour(dateOperation);
        s.dateDebit = jour(dateValeur);
        s.pointee = pointee;
        // After each booking the incremental balances must also agree with a full recomputation,
        // whatever state was chosen.
        QCOMPARE(d().etat(d().reserve(s)), etat);
        verifieSoldesRecalcules();
    }

    // A debit of 50 dated today in an account at 100, 100, 100, then the commands in order:
    // P clears, A cancels, V checks the deferred operations.
    void commandsMoveTheStateAndTheBalances_data() {
        QTest::addColumn<int>("dateValeur"); // days from today
        QTest::addColumn<bool>("pointee");
        QTest::addColumn<QString>("commandes");
        QTest::addColumn<int>("etat");
        QTest::addColumn<double>("enCours");
        QTest::addColumn<double>("pointe");
        QTest::addColumn<double>("aVenir");

        // Current debit: 100 − 50 in the current and future balances, while the cleared balance
        // keeps 100 until it is cleared.
        QTest::newRow("a current debit of 50 leaves 50, 100, 50")
            << 0 << false << QString() << ETAT_NON_POINTEE << 50.0 << 100.0 << 50.0;
        QTest::newRow("clearing it gives 50, 50, 50")
            << 0 << false << QStringLiteral("P") << ETAT_POINTEE << 50.0 << 50.0 << 50.0;
        QTest::newRow("un-clearing it returns 50, 100, 50")
            << 0 << false << QStringLiteral("PP") << ETAT_NON_POINTEE << 50.0 << 100.0 << 50.0;
        // Value date ten days ahead: deferred even though cleared, so only the future balance
        // drops to 50.
        QTest::newRow("a deferred debit counts only in the future balance")
            << 10 << true << QString() << ETAT_DIFFEREE << 100.0 << 100.0 << 50.0;
        QTest::newRow("clearing a deferred debit counts it in every balance")
            << 10 << false << QStringLiteral("P") << ETAT_POINTEE << 50.0 << 50.0 << 50.0;
        // P toggles: the second P un-clears, and since the value date is still ahead the state
        // falls back to deferred, not to not-cleared.
        QTest::newRow("un-clearing a debit whose value date is still to come defers it again")
            << 10 << false << QStringLiteral("PP") << ETAT_DIFFEREE << 100.0 << 100.0 << 50.0;
        QTest::newRow("cancelling a current debit takes it out of every balance")
            << 0 << false << QStringLiteral("A") << ETAT_ANNULEE << 100.0 << 100.0 << 100.0;
        QTest::newRow("cancelling a cleared debit takes it out of every balance")
            << 0 << true << QStringLiteral("A") << ETAT_ANNULEE << 100.0 << 100.0 << 100.0;
        QTest::newRow("cancelling a deferred debit takes it out of the future balance")
            << 10 << false << QStringLiteral("A") << ETAT_ANNULEE << 100.0 << 100.0 << 100.0;
        // A toggles too: the second A restores the entry, but as not-cleared even though it was
        // cleared before cancelling; the cleared flag is not kept through a cancel.
        QTest::newRow("a cancelled cleared debit comes back as current, not cleared")
            << 0 << true << QStringLiteral("AA") << ETAT_NON_POINTEE << 50.0 << 100.0 << 50.0;
        QTest::newRow("a cancelled debit whose value date is to come comes back as deferred")
            << 10 << false << QStringLiteral("AA") << ETAT_DIFFEREE << 100.0 << 100.0 << 50.0;
        // P on a cancelled entry clears it directly and restores it to all three balances, without
        // an A first.
        QTest::newRow("clearing a cancelled debit counts it in every balance")
            << 0 << false << QStringLiteral("AP") << ETAT_POINTEE << 50.0 << 50.0 << 50.0;
        // V only moves an entry whose value date has arrived; with the value date still ahead
        // nothing changes.
        QTest::newRow("the deferred check leaves a debit whose value date has not come")
            << 10 << false << QStringLiteral("V") << ETAT_DIFFEREE << 100.0 << 100.0 << 50.0;
        QTest::newRow("the deferred check leaves a current debit alone")
            << 0 << false << QStringLiteral("V") << ETAT_NON_POINTEE << 50.0 << 100.0 << 50.0;
    }
    void commandsMoveTheStateAndTheBalances() {
        QFETCH(int, dateValeur);
        QFETCH(bool, pointee);
        QFETCH(QString, commandes);
        QFETCH(int, etat);
        QFETCH(double, enCours);
        QFETCH(double, pointe);
        QFETCH(double, aVenir);
        SaisieOperation s = DossierOperations::saisie(m_courant, 50.0);
        s.dateDebit = jour(dateValeur);
        s.pointee = pointee;
        const int code = d().reserve(s);
        // Commands are applied left to right on the same code, so each row's string is a sequence
        // and order matters (AP differs from PA).
        for (const QChar c : commandes) {
            if (c == u'P')
                operations().PointeOperation(code);
            else if (c == u'A')
                operations().AnnuleOperation(code);
            else
                operations().ValideOperationDifferee(code);
        }
        // Every row books exactly one operation, hence the count of 1 even after a cancel: a
        // cancelled operation stays counted.
        QCOMPARE(d().etat(code), etat);
        compareSoldes(m_courant, enCours, pointe, aVenir, 1);
        verifieSoldesRecalcules();
    }

    void aDeferredCardDebitBecomesCurrentOnItsValueDate() {
        // Cleared card debit of 30 with a value date ten days ahead, so it is booked deferred per
        // the state rules above.
        SaisieOperation carte = DossierOperations::saisie(m_courant, 30.0);
        carte.modePaiement = QStringLiteral("Carte bancaire");
        carte.dateDebit = jour(10);
        carte.pointee = true;
        const int code = d().reserve(carte);
        // A second deferred entry in the other account, due three days ahead, to show which
        // entries the due-date scan picks.
        SaisieOperation autre = DossierOperations::saisie(m_dollars, 5.0);
        autre.dateDebit = jour(3);
        const int codeDollars = d().reserve(autre);
        const int courante = d().reserve(DossierOperations::saisie(m_courant, 1.0));
        // Current account: 100 − 1 = 99 now, cleared still 100, future 100 − 30 − 1 = 69, with two
        // operations counted.
        compareSoldes(m_courant, 99.0, 100.0, 69.0, 2);

        // Clock moved to the last minute of day +9: the dollars entry (due day +3) is due, the
        // card debit (due day +10) is not.
        d().horloge().fixe(QDateTime(jour(9), QTime(23, 59)));
        QCOMPARE(operations().OperationsDiffereesAEcheance(),
                 (QList<OperationDifferee>{{m_dollars, codeDollars}}));
        // Returns the number of entries it integrated; the card debit is left deferred.
        QCOMPARE(operations().IntegreOperationsDiffereesEchues(), 1);
        QCOMPARE(d().etat(code), ETAT_DIFFEREE);

        // jour now counts from the moved clock, so jour(1) is day +10 of the original clock, the
        // card debit's value date, and an early hour on that day is enough for it to fall due.
        d().horloge().fixe(QDateTime(jour(1), QTime(8, 0)));
        QCOMPARE(operations().OperationsDiffereesAEcheance(), (QList<OperationDifferee>{{m_courant, code}}));
        QCOMPARE(operations().IntegreOperationsDiffereesEchues(), 1);
        // Integration makes the card debit current and not-cleared, even though it was booked
        // cleared.
        QCOMPARE(d().etat(code), ETAT_NON_POINTEE);
        QCOMPARE(d().etat(courante), ETAT_NON_POINTEE);
        // Once current, the 30 also leaves the current balance: 99 − 30 = 69; the cleared balance
        // stays 100.
        compareSoldes(m_courant, 69.0, 100.0, 69.0, 2);
        // A second scan finds nothing and integrates nothing, so running the check twice is
        // harmless.
        QVERIFY(operations().OperationsDiffereesAEcheance().isEmpty());
        QCOMPARE(operations().IntegreOperationsDiffereesEchues(), 0);
        verifieSoldesRecalcules();
    }

    // Modifying the stored entry moves its contribution out of the old account and into the new
    // one, under the same code.
    void modifyingAnOperationMovesItBetweenAccounts() {
        SaisieOperation s = DossierOperations::saisie(m_courant, 40.0);
        s.pointee = true;
        const int code = d().reserve(s);
        // A cleared debit of 40 counts everywhere: 100 − 40 = 60 in all three balances.
        compareSoldes(m_courant, 60.0, 60.0, 60.0, 1);

        s.mode = ModeSaisie::Modification;
        s.codeCompte = m_dollars;
        s.pointee = false;
        s.debit = 0.0;
        s.credit = 40.0;
        // Modification updates the existing row and returns its code rather than adding one; the
        // row count below confirms it.
        QCOMPARE(d().reserve(s), code);
        QCOMPARE(d().compte("Operations"), 1);
        compareSoldes(m_courant, 100.0, 100.0, 100.0, 0);
        // Converted into the USD account as a credit: 40 × 1.08567 = 43.4268, stored as 43.43,
        // giving 143.43; not cleared, so the cleared balance stays 100.
        compareSoldes(m_dollars, 143.43, 100.0, 143.43, 1); // 40 × 1.08567 = 43.4268
        QCOMPARE(operations().DonneCompteOperation(code), m_dollars);
        verifieSoldesRecalcules();
    }

    // A modification save leaves a cancelled operation cancelled, even when the entry asks for it
    // cleared.
    void savingACancelledOperationKeepsItCancelled() {
        SaisieOperation s = DossierOperations::saisie(m_courant, 20.0);
        const int code = d().reserve(s);
        operations().AnnuleOperation(code);
        compareSoldes(m_courant, 100.0, 100.0, 100.0, 1);
        s.mode = ModeSaisie::Modification;
        s.pointee = true;
        s.commentaires = QStringLiteral("changé");
        d().reserve(s);
        QCOMPARE(d().etat(code), ETAT_ANNULEE);
        compareSoldes(m_courant, 100.0, 100.0, 100.0, 1);
        operations().AnnuleOperation(code);
        // Un-cancelling afterwards gives not-cleared, so the cleared flag saved while cancelled
        // was not kept.
        QCOMPARE(d().etat(code), ETAT_NON_POINTEE);
        // Back in the balances as a non-cleared debit of 20: 80, 100, 80.
        compareSoldes(m_courant, 80.0, 100.0, 80.0, 1);
    }

    // Same rule for transfers: cancelling one half cancels both, and a modification save keeps
    // both cancelled, whatever cleared flag it carries.
    void savingACancelledTransferKeepsBothHalvesCancelled() {
        SaisieVirement v = DossierOperations::virement(m_courant, m_dollars, 10.0);
        const auto [debit, credit] = d().vire(v);
        operations().AnnuleOperation(debit);
        v.mode = ModeSaisie::Modification;
        v.creditPointe = true;
        v.commentaires = QStringLiteral("changé");
        d().vire(v);
        QCOMPARE(d().etat(debit), ETAT_ANNULEE);
        QCOMPARE(d().etat(credit), ETAT_ANNULEE);
        // Each account still counts its half, but neither half contributes to any balance.
        compareSoldes(m_courant, 100.0, 100.0, 100.0, 1);
        compareSoldes(m_dollars, 100.0, 100.0, 100.0, 1);
        verifieSoldesRecalcules();
    }

    // Splitting keeps only lines it can store and numbers those from 1 in input order.
    void splitLinesAreNumberedInOrderSkippingEmptyRows() {
        SaisieOperation s = DossierOperations::saisie(m_dollars, 100.0);
        s.ventilation = {ligne(QStringLiteral("alimentation"), QStringLiteral("Supermarché"), 60.004, {},
                               QStringLiteral("courses")),
                         ligne(QString(), QString(), {}),
                         ligne(QStringLiteral("Logement"), QString(), {}, 40.0),
                         ligne(QStringLiteral("Catégorie inconnue"), QString(), 5.0),
                         ligne(QStringLiteral("Logement"), QStringLiteral("Sous-catégorie inconnue"), 5.0)};
        const int code = d().reserve(s);
        const std::optional<Operation> o = operations().DonneOperation(code);
        QCOMPARE(o->nombreLignesVentilation, 2);
        QVERIFY(o->codeVentilation > 0);

        TdmVentilation& ventilation = d().dossier().dmVentilation();
        const QList<LigneVentilation> lignes = ventilation.DonneLignesVentilation(o->codeVentilation);
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes[0].numeroLigne, 1);
        QCOMPARE(lignes[1].numeroLigne, 2);
        QCOMPARE(lignes[0].sensVentilation, SENS_DEBIT);
        // The operation-currency amount is rounded to cents (60.004 gives 60.0), while the account
        // amount is converted from the unrounded input.
        QCOMPARE(lignes[0].montantDeviseOperation, 60.0);
        QCOMPARE(lignes[0].montantDeviseCompte, 65.14); // 60.004 × 1.08567 = 65.1445...
        QCOMPARE(lignes[0].montantDeviseDossier, 60.0);
        QCOMPARE(lignes[0].commentaires, QStringLiteral("courses"));
        QCOMPARE(lignes[1].sensVentilation, SENS_CREDIT);
        // 40 × 1.08567 = 43.4268, rounded to 43.43.
        QCOMPARE(lignes[1].montantDeviseCompte, 43.43);
        QCOMPARE(lignes[1].commentaires, QString(QStringLiteral("")));
        // ChargeVentilation returns the lines as an entry again, with the category in its stored
        // spelling ("Alimentation" although "alimentation" was typed) and the missing comment as
        // an empty string.
        QCOMPARE(ventilation.ChargeVentilation(o->codeVentilation),
                 (QList<SaisieLigneVentilation>{
                     ligne(QStringLiteral("Alimentation"), QStringLiteral("Supermarché"), 60.0, {},
                           QStringLiteral("courses")),
                     ligne(QStringLiteral("Logement"), QString(), {}, 40.0, QStringLiteral(""))}));

        // Saved again without lines: no group is left behind.
        s.mode = ModeSaisie::Modification;
        s.ventilation.clear();
        d().reserve(s);
        // Saving with no lines deletes the group and resets both the group code and the line count
        // on the operation.
        QCOMPARE(operations().DonneOperation(code)->codeVentilation, 0);
        QCOMPARE(operations().DonneOperation(code)->nombreLignesVentilation, 0);
        QCOMPARE(d().compte("Ventilation"), 0);
    }

    // Group codes come from CalculeCodeVentilation, which the sequence below shows returns one
    // above the highest code in use, or 1 when none exists.
    void splitGroupCodes() {
        TdmVentilation& ventilation = d().dossier().dmVentilation();
        QCOMPARE(ventilation.CalculeCodeVentilation(), 1);
        SaisieOperation s = DossierOperations::saisie(m_courant, 10.0);
        s.ventilation = {ligne(QStringLiteral("Habillement"), QString(), 10.0)};
        const int premiere = d().reserve(s);
        // Code −1 makes reserve insert a new operation with its own new group, instead of
        // modifying the first.
        s.codeOperation = -1;
        const int seconde = d().reserve(s);
        QCOMPARE(operations().DonneOperation(premiere)->codeVentilation, 1);
        QCOMPARE(operations().DonneOperation(seconde)->codeVentilation, 2);
        QCOMPARE(ventilation.CalculeCodeVentilation(), 3);

        // Modifying keeps the group's code; a copy takes a new one.
        s.mode = ModeSaisie::Modification;
        s.codeOperation = premiere;
        s.ventilation.append(ligne(QStringLiteral("Cadeaux et dons"), QString(), 1.0));
        d().reserve(s);
        QCOMPARE(operations().DonneOperation(premiere)->codeVentilation, 1);
        QCOMPARE(operations().DonneOperation(premiere)->nombreLignesVentilation, 2);
        // Copy books a new operation with the same two lines under the next free group code, 3.
        s.mode = ModeSaisie::Copie;
        QCOMPARE(operations().DonneOperation(d().reserve(s))->codeVentilation, 3);

        // Deleting the highest group gives its code out again.
        operations().SupprimeOperation(seconde);
        // Group 2's single line is gone; groups 1 and 3 keep two lines each, 4 in all.
        QCOMPARE(d().compte("Ventilation"), 4);
        operations().SupprimeOperation(s.codeOperation);
        // With groups 2 and 3 deleted the highest in use is 1, so the next code is 2 again.
        QCOMPARE(ventilation.CalculeCodeVentilation(), 2);
    }

    // Each half of a transfer is converted into its own account's currency, and the two halves get
    // separate states.
    void aTransferConvertsEachHalfToItsAccount() {
        SaisieVirement v = DossierOperations::virement(m_courant, m_dollars, 100.0);
        v.libelleTiers = QStringLiteral("Moi-même");
        v.modePaiement = QStringLiteral("Virement");
        v.commentaires = QStringLiteral("Virement du <do>");
        v.dateDebitCredit = jour(2);
        v.debitPointe = true;
        // vire returns the debit and credit codes as a pair; the debit comes from the first
        // account given to virement.
        const auto [debit, credit] = d().vire(v);
        const std::optional<Operation> od = operations().DonneOperation(debit);
        const std::optional<Operation> oc = operations().DonneOperation(credit);
        QCOMPARE(od->typeOperation, TYPE_VIREMENT);
        QCOMPARE(oc->typeOperation, TYPE_VIREMENT);
        QCOMPARE(od->sensOperation, SENS_DEBIT);
        QCOMPARE(oc->sensOperation, SENS_CREDIT);
        QCOMPARE(od->montantDeviseOperation, 100.0);
        QCOMPARE(oc->montantDeviseOperation, 100.0);
        QCOMPARE(od->montantDeviseCompte, 100.0);
        // 100 × 1.08567 = 108.567, stored as 108.57 on the USD side; the dossier amount stays 100.
        QCOMPARE(oc->montantDeviseCompte, 108.57);
        QCOMPARE(oc->montantDeviseDossier, 100.0);
        // The debit half follows debitPointe; the credit half is deferred because dateDebitCredit
        // is two days ahead.
        QCOMPARE(od->etatOperation, std::optional<int>(ETAT_POINTEE));
        QCOMPARE(oc->etatOperation, std::optional<int>(ETAT_DIFFEREE));
        // <do> takes the operation date, which defaults to the fixed clock's day here.
        QCOMPARE(oc->commentaires, QStringLiteral("Virement du 15/03/2024"));
        QCOMPARE(oc->libelleTiers, QStringLiteral("Moi-même"));
        QCOMPARE(operations().DonneCreditVirement(debit), credit);
        QCOMPARE(operations().DonneDebitVirement(credit), debit);
        // Asking a credit half for its credit partner gives −1; each look-up answers only from its
        // own side.
        QCOMPARE(operations().DonneCreditVirement(credit), -1);
        compareSoldes(m_courant, 0.0, 0.0, 0.0, 1);
        // The cleared debit takes 100 from all three current-account balances; the deferred credit
        // adds 108.57 only to the USD future balance.
        compareSoldes(m_dollars, 100.0, 100.0, 208.57, 1);

        // Modified: the same two rows and the same link, amounts and states derived again.
        v.mode = ModeSaisie::Modification;
        v.montant = 50.0;
        // Clearing the value date removes the deferral on the credit half when the transfer is
        // saved again.
        v.dateDebitCredit = QDate();
        // The codes already held in v are reused, so the same two rows and the single link row are
        // updated.
        d().vire(v);
        QCOMPARE(v.codeOperationDebit, debit);
        QCOMPARE(v.codeOperationCredit, credit);
        QCOMPARE(d().compte("Operations"), 2);
        QCOMPARE(d().compte("Virements"), 1);
        compareSoldes(m_courant, 50.0, 50.0, 50.0, 1);
        // 50 × 1.08567 = 54.2835, rounded to 54.28: 100 + 54.28 = 154.28 in the current and future
        // balances, cleared still 100 since the credit half is not cleared.
        compareSoldes(m_dollars, 154.28, 100.0, 154.28, 1);
        verifieSoldesRecalcules();
    }

    // A on either half acts on both halves, even when their states differ.
    void cancellingATransferTogglesBothHalves() {
        const auto [debit, credit] = d().vire(DossierOperations::virement(m_courant, m_dollars, 10.0));
        operations().PointeOperation(debit);
        QCOMPARE(d().etat(debit), ETAT_POINTEE);
        QCOMPARE(d().etat(credit), ETAT_NON_POINTEE);
        operations().AnnuleOperation(credit);
        QCOMPARE(d().etat(debit), ETAT_ANNULEE);
        QCOMPARE(d().etat(credit), ETAT_ANNULEE);
        compareSoldes(m_courant, 100.0, 100.0, 100.0, 1);
        operations().AnnuleOperation(debit);
        // Un-cancelling restores both halves as not-cleared; the debit's earlier cleared state is
        // lost.
        QCOMPARE(d().etat(debit), ETAT_NON_POINTEE);
        QCOMPARE(d().etat(credit), ETAT_NON_POINTEE);
        verifieSoldesRecalcules();
    }

    void deletingEitherHalfOfATransferDeletesBoth_data() {
        QTest::addColumn<bool>("parLeCredit");
        QTest::newRow("from the debit half") << false;
        QTest::newRow("from the credit half") << true;
    }
    // Deleting either half removes both halves and the link row but touches no other operation.
    void deletingEitherHalfOfATransferDeletesBoth() {
        QFETCH(bool, parLeCredit);
        const int autre = d().reserve(DossierOperations::saisie(m_courant, 1.0));
        const auto [debit, credit] = d().vire(DossierOperations::virement(m_courant, m_dollars, 10.0));
        operations().SupprimeOperation(parLeCredit ? credit : debit);
        QVERIFY(!operations().DonneOperation(debit));
        QVERIFY(!operations().DonneOperation(credit));
        QVERIFY(operations().DonneOperation(autre));
        QCOMPARE(d().compte("Virements"), 0);
        // Only the unrelated debit of 1 is left: 99, 100, 99 with one operation; the USD account
        // is back to 100 with none.
        compareSoldes(m_courant, 99.0, 100.0, 99.0, 1);
        compareSoldes(m_dollars, 100.0, 100.0, 100.0, 0);
    }

    void aHalfWithoutPartnerIsStillHandled() {
        const auto [debit, credit] = d().vire(DossierOperations::virement(m_courant, m_dollars, 10.0));
        // Removing the link rows directly leaves two halves that no longer find each other.
        d().db().execute("DELETE FROM Virements");
        // Without a link, a cancel acts on the given half only, and a delete later removes only
        // that half.
        operations().AnnuleOperation(debit);
        QCOMPARE(d().etat(debit), ETAT_ANNULEE);
        QCOMPARE(d().etat(credit), ETAT_NON_POINTEE);
        operations().SupprimeOperation(credit);
        QVERIFY(!operations().DonneOperation(credit));
        QVERIFY(operations().DonneOperation(debit));
        compareSoldes(m_dollars, 100.0, 100.0, 100.0, 0);
    }

    // Deleting an operation removes its split lines and its balance contribution. For an operation
    // already cancelled there is nothing to take out, so the balance ends at 100 either way.
    void deletingRemovesTheSplitLinesAndTheContribution() {
        SaisieOperation s = DossierOperations::saisie(m_courant, 10.0);
        s.ventilation = {ligne(QStringLiteral("Habillement"), QString(), 10.0)};
        const int code = d().reserve(s);
        const int annulee = d().reserve(DossierOperations::saisie(m_courant, 7.0));
        operations().AnnuleOperation(annulee);
        operations().SupprimeOperation(code);
        operations().SupprimeOperation(annulee);
        QCOMPARE(d().compte("Operations"), 0);
        QCOMPARE(d().compte("Ventilation"), 0);
        compareSoldes(m_courant, 100.0, 100.0, 100.0, 0);
    }

    // Only book 2's counter starts at 7, as set in the body; the rows give the book, the number
    // typed and book 2's expected last number.
    void theChequeBookKeepsItsLastNumber_data() {
        QTest::addColumn<int>("carnet");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("dernier2");

        // Book 2 with "0000042" parses to 42, which replaces 7.
        QTest::newRow("a number proposed by book 2 becomes its last number")
            << 2 << QStringLiteral("0000042") << 42;
        // Book 0 means no book, so no counter moves.
        QTest::newRow("a number typed by hand changes no counter") << 0 << QStringLiteral("0000042") << 7;
        QTest::newRow("a number that is not an integer changes no counter")
            << 2 << QStringLiteral("A42") << 7;
        QTest::newRow("a zero number changes no counter") << 2 << QStringLiteral("0000000") << 7;
        // Book 3's counter starts at 0 and takes 12; the other assertion checks it stays 0 in
        // every other row.
        QTest::newRow("book 3 leaves book 2 alone") << 3 << QStringLiteral("12") << 7;
    }
    void theChequeBookKeepsItsLastNumber() {
        QFETCH(int, carnet);
        QFETCH(QString, numero);
        QFETCH(int, dernier2);
        // Sets book 2 of the current account to 7 before booking, so any row that leaves it alone
        // still reads 7.
        d().comptes().FixeDernierNumeroCheque(m_courant, 2, 7);
        SaisieOperation s = DossierOperations::saisie(m_courant, 10.0);
        s.carnetCheque = carnet;
        s.numeroCheque = numero;
        d().reserve(s);
        QCOMPARE(d().comptes().RechercheCompte(m_courant)->dernierNumeroCheque2, dernier2);
        QCOMPARE(d().comptes().RechercheCompte(m_courant)->dernierNumeroCheque3, carnet == 3 ? 12 : 0);

        // A transfer's number belongs to the debited account's book.
        SaisieVirement v = DossierOperations::virement(m_dollars, m_courant, 5.0);
        v.carnetCheque = 1;
        v.numeroCheque = QStringLiteral("0000101");
        d().vire(v);
        // The debited account here is m_dollars, and only its book 1 takes 101; the credited
        // account's counter stays 0.
        QCOMPARE(d().comptes().RechercheCompte(m_dollars)->dernierNumeroCheque1, 101);
        QCOMPARE(d().comptes().RechercheCompte(m_courant)->dernierNumeroCheque1, 0);
    }

    // The used-number check matches the exact stored string within one account and skips the
    // operation whose code is given.
    void aChequeNumberIsUsedByAnotherOperationOfTheAccount() {
        SaisieOperation s = DossierOperations::saisie(m_courant, 10.0);
        s.numeroCheque = QStringLiteral("0000042");
        const int code = d().reserve(s);
        QVERIFY(operations().NumeroChequeUtilise(m_courant, QStringLiteral("0000042"), -1));
        QVERIFY(!operations().NumeroChequeUtilise(m_courant, QStringLiteral("0000042"), code));
        // "42" does not match the stored "0000042", so numbers are compared as text, not as
        // integers.
        QVERIFY(!operations().NumeroChequeUtilise(m_courant, QStringLiteral("42"), -1));
        QVERIFY(!operations().NumeroChequeUtilise(m_dollars, QStringLiteral("0000042"), -1));
    }

    // Search for the most recent ordinary operation of a payee in one account, and for the most
    // recent transfer of a payee.
    void theLastOperationOfAPayee() {
        SaisieOperation s = DossierOperations::saisie(m_courant, 10.0);
        s.libelleTiers = QStringLiteral("Garage Dupont");
        s.dateOperation = QDate(2024, 2, 1);
        d().reserve(s);
        s.codeOperation = -1;
        s.dateOperation = QDate(2024, 3, 1);
        s.debit = 20.0;
        const int recente = d().reserve(s);
        s.codeOperation = -1;
        s.dateOperation = QDate(2024, 1, 1);
        d().reserve(s);
        s.codeOperation = -1;
        s.codeCompte = m_dollars;
        s.dateOperation = QDate(2024, 3, 10);
        // Same payee dated later but in the other account, so the current-account search must not
        // return it.
        d().reserve(s);
        SaisieVirement v = DossierOperations::virement(m_courant, m_dollars, 5.0);
        v.libelleTiers = QStringLiteral("Garage Dupont");
        v.dateOperation = QDate(2024, 3, 12);
        // A transfer dated later still, from the current account with the same payee; the ordinary
        // search does not return it.
        const auto [debit, credit] = d().vire(v);

        const std::optional<Operation> o =
            operations().RechercheDerniereOperationParTiers(m_courant, QStringLiteral("Garage Dupont"));
        QVERIFY(o);
        // Of the three current-account entries, the one dated the 1st of the third month is the
        // latest, so its code and amount of 20 are returned.
        QCOMPARE(o->codeOperation, recente);
        QCOMPARE(o->montantDeviseOperation, 20.0);
        // The payee must match in full; a prefix finds nothing.
        QVERIFY(!operations().RechercheDerniereOperationParTiers(m_courant, QStringLiteral("Garage")));
        const std::optional<Operation> t =
            operations().RechercheDernierVirementParTiers(QStringLiteral("Garage Dupont"));
        QVERIFY(t);
        // Either half may be returned, so the test accepts both codes.
        QVERIFY(t->codeOperation == debit || t->codeOperation == credit);
        QVERIFY(!operations().RechercheDernierVirementParTiers(QStringLiteral("Autre")));
    }

    // Each row picks a case in the body's switch, the field the refusal must point at, and the
    // instruction text it must carry.
    void refusedBookingsWriteNothing_data() {
        QTest::addColumn<int>("cas");
        QTest::addColumn<ChampOperation>("champ");
        QTest::addColumn<QString>("instruction");

        QTest::newRow("an unknown account")
            << 0 << ChampOperation::Compte
            << QStringLiteral("Sélectionner un compte dans lequel passer l'opération");
        QTest::newRow("an unknown currency")
            << 1 << ChampOperation::Devise << QStringLiteral("Sélectionner la devise de l'opération");
        QTest::newRow("an operation to modify that was deleted")
            << 2 << ChampOperation::Aucun << QStringLiteral("Cette opération n'existe plus");
        QTest::newRow("a transfer half modified as an ordinary operation")
            << 3 << ChampOperation::Aucun << QStringLiteral("Cette opération est un virement");
        QTest::newRow("a transfer to an unknown account")
            << 4 << ChampOperation::CompteCredit
            << QStringLiteral("Sélectionner un compte dans lequel passer l'opération");
        QTest::newRow("an ordinary operation modified as a transfer")
            << 5 << ChampOperation::Aucun << QStringLiteral("Cette opération n'est pas un virement");
    }
    void refusedBookingsWriteNothing() {
        QFETCH(int, cas);
        QFETCH(ChampOperation, champ);
        QFETCH(QString, instruction);
        const int ordinaire = d().reserve(DossierOperations::saisie(m_courant, 10.0));
        const auto [debit, credit] = d().vire(DossierOperations::virement(m_courant, m_dollars, 10.0));
        // Snapshot of the whole dossier, compared after the refused save to prove nothing was
        // written, not even partly.
        const QStringList avant = d().contenu();

        SaisieOperation s = DossierOperations::saisie(m_courant, 10.0);
        SaisieVirement v = DossierOperations::virement(m_courant, m_dollars, 10.0);
        bool virement = false;
        switch (cas) {
        case 0:
            s.codeCompte = 0;
            s.libelleCompte = QStringLiteral("Compte inconnu");
            break;
        case 1:
            s.codeDevise.clear();
            s.libelleDevise = QStringLiteral("Sesterce");
            break;
        case 2:
            s.mode = ModeSaisie::Modification;
            s.codeOperation = 9999;
            break;
        case 3:
            s.mode = ModeSaisie::Modification;
            // Modifying the credit half of a transfer through EnregistreOperation is refused
            // because the stored row is a transfer.
            s.codeOperation = credit;
            break;
        case 4:
            virement = true;
            v.codeCompteCredit = 0;
            break;
        default:
            virement = true;
            v.mode = ModeSaisie::Modification;
            // Pairing an ordinary operation with a transfer half as if both were a transfer is
            // refused since the debit side is not a transfer.
            v.codeOperationDebit = ordinaire;
            v.codeOperationCredit = debit;
            break;
        }
        // EnregistreVirement and EnregistreOperation return a verdict instead of throwing; reserve
        // and vire are used elsewhere for accepted entries.
        const Verdict<ChampOperation> verdict =
            virement ? operations().EnregistreVirement(v) : operations().EnregistreOperation(s);
        QVERIFY(!verdict.accepte());
        QCOMPARE(verdict.champ, champ);
        QCOMPARE(verdict.refus->instruction, instruction);
        QCOMPARE(d().contenu(), avant);
    }

    void commandsOnAnOperationThatIsGoneDoNothing() {
        d().reserve(DossierOperations::saisie(m_courant, 10.0));
        const QStringList avant = d().contenu();
        // Code 4242 was never booked; each command on it must leave the dossier unchanged.
        operations().PointeOperation(4242);
        operations().AnnuleOperation(4242);
        operations().ValideOperationDifferee(4242);
        operations().SupprimeOperation(4242);
        QCOMPARE(d().contenu(), avant);
        // Every look-up on a missing code answers −1.
        QCOMPARE(operations().DonneCompteOperation(4242), -1);
        QCOMPARE(operations().DonneCreditVirement(4242), -1);
        QCOMPARE(operations().DonneDebitVirement(4242), -1);
    }

    // ActualiseOperations converts every stored amount again at the rate now in force for each
    // operation's date.
    void refreshingConvertsAgainAtTodaysRates() {
        SaisieOperation s = DossierOperations::saisie(m_dollars, 10.0);
        s.ventilation = {ligne(QStringLiteral("Habillement"), QString(), 6.0),
                         ligne(QStringLiteral("Cadeaux et dons"), QString(), 4.0)};
        const int ventilee = d().reserve(s);
        const int euros = d().reserve(DossierOperations::saisie(m_courant, 3.333));
        SaisieOperation dollars = DossierOperations::saisie(m_courant, 20.0);
        dollars.codeDevise = QStringLiteral("USD");
        const int enDollars = d().reserve(dollars);
        const SoldesCompte avant = d().soldes(m_dollars);

        // A new rate from the start of the year: every operation of 2024 takes it.
        d().fixeTaux(QStringLiteral("USD"), 1.25, QDate(2024, 1, 1));
        QList<std::pair<int, int>> progression;
        // Progress is reported before starting and then after each batch of 2, and the callback
        // returning true keeps it going.
        QVERIFY(operations().ActualiseOperations(
            [&](int faites, int total) {
                progression.append({faites, total});
                return true;
            },
            2));
        // Three operations in batches of 2: called with 0, then 2, then 3 of 3.
        QCOMPARE(progression, (QList<std::pair<int, int>>{{0, 3}, {2, 3}, {3, 3}}));

        // 10 × 1.25 = 12.5 in the USD account; the dossier amount stays 10.
        QCOMPARE(operations().DonneOperation(ventilee)->montantDeviseCompte, 12.5);
        QCOMPARE(operations().DonneOperation(ventilee)->montantDeviseDossier, 10.0);
        // Booking rounded this to 3.33, but the refresh writes the unconverted EUR amount back
        // unrounded.
        QCOMPARE(operations().DonneOperation(euros)->montantDeviseCompte, 3.333); // unrounded now
        // 20 USD into the EUR account: 20 / 1.25 = 16, and the dossier amount is also 16.
        QCOMPARE(operations().DonneOperation(enDollars)->montantDeviseCompte, 16.0);
        QCOMPARE(operations().DonneOperation(enDollars)->montantDeviseDossier, 16.0);
        const QList<LigneVentilation> lignes = d().dossier().dmVentilation().DonneLignesVentilation(
            operations().DonneOperation(ventilee)->codeVentilation);
        // Split lines are converted too: 6 × 1.25 = 7.5 and 4 × 1.25 = 5.
        QCOMPARE(lignes[0].montantDeviseCompte, 7.5);
        QCOMPARE(lignes[1].montantDeviseCompte, 5.0);
        QCOMPARE(lignes[1].montantDeviseDossier, 4.0);
        // No balance moves until they are recomputed.
        QCOMPARE(d().soldes(m_dollars).soldeEnCours, avant.soldeEnCours);
        d().comptes().CalculeSoldesComptes();
        // After recomputation: 100 − 12.5 = 87.5.
        QCOMPARE(d().soldes(m_dollars).soldeEnCours, 87.5);
    }

    void aStoppedRefreshKeepsWhatItDid() {
        for (int i = 0; i < 5; ++i)
            d().reserve(DossierOperations::saisie(m_dollars, 10.0));
        d().fixeTaux(QStringLiteral("USD"), 2.0, QDate(2024, 1, 1));
        int appels = 0;
        // First call (0 of 5) returns true, second (2 of 5) returns false: the refresh stops after
        // one batch and reports false.
        QVERIFY(!operations().ActualiseOperations([&](int, int) { return ++appels < 2; }, 2));
        QList<double> montants;
        Statement st = d().db().prepare("SELECT MontantDeviseCompte FROM Operations ORDER BY CodeOperation");
        while (st.next())
            montants << st.getDouble(0);
        // The first two are converted at rate 2 (10 × 2 = 20); the rest keep 10 × 1.08567 =
        // 10.8567, stored as 10.86.
        QCOMPARE(montants, (QList<double>{20.0, 20.0, 10.86, 10.86, 10.86}));
        QCOMPARE(d().compte("Operations"), 5);
        // Running it again completes it.
        QVERIFY(operations().ActualiseOperations());
        QCOMPARE(d().db().scalarInt(
                     QStringLiteral("SELECT COUNT(*) FROM Operations WHERE MontantDeviseCompte = 20")),
                 5);
    }
};

QTEST_GUILESS_MAIN(TestLibOperations)
#include "tst_LibOperations.moc"
