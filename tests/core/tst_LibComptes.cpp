/*
 * Tests the account store: balances recomputed from operations or shifted by increments, balances
 * at a date, the alert rule, the checks and messages for saving account properties, the lookups,
 * listing order, the deletion guard, cheque numbers, account state, currency conversion and the
 * online-service address. Each test function gets a new test dossier from init() and loses it in
 * cleanup(), so rows written in one data row never reach the next one. The helpers build accounts
 * through EnregistreCompte, which fills in codeCompte. Operations and other usages are written
 * with plain SQL rather than through the store, so each test controls exactly which rows exist.
 */
#include "DossierTest.h"
#include "accounts/LibComptes.h"
#include "lists/LibDevises.h"

#include <QTest>
#include <memory>
#include <optional>

// Account balances by operation state, balances at a date, the alert rule, the account
// properties rules with their messages, and what keeps an account from being deleted.
class TestLibComptes final : public QObject {
    Q_OBJECT

private:
    // Owns the dossier under test. init() replaces it before every test function and data row, and
    // cleanup() destroys it, so each run starts from the same seeded file.
    std::unique_ptr<DossierTest> m_d;

    TdmComptes& comptes() { return m_d->dossier().dmComptes(); }
    Database& db() { return m_d->db(); }

    // Saves the account through EnregistreCompte. An accepted save writes the new code back into
    // c.codeCompte, and that code is what this returns. qFatal stops the whole run on a refusal,
    // because every later check would then be about an account that does not exist.
    int creeCompte(const QString& libelle, double soldeInitial = 0.0,
                   const QString& devise = QStringLiteral("EUR")) {
        Compte c;
        c.libelleCompte = libelle;
        c.codeDevise = devise;
        c.soldeInitial = soldeInitial;
        const Verdict<ChampCompte> v = comptes().EnregistreCompte(c);
        if (!v.accepte())
            qFatal("compte de test refusé");
        return c.codeCompte;
    }
    // An operation row as the operation store writes it; no state when etat is empty.
    void insereOperation(int compte, const QDate& date, int sens, double montant, std::optional<int> etat) {
        // Writes the row directly with SQL and leaves the account's stored balances to whatever
        // the test sets or recomputes. An empty std::optional for etat gives the row no state,
        // which the recomputation counts only in the number of operations.
        db().prepare("INSERT INTO Operations (CodeCompte, DateOperation, SensOperation, MontantDeviseCompte, "
                     "EtatOperation) VALUES (:Compte, :Date, :Sens, :Montant, :Etat)")
            .bind(":Compte", compte)
            .bind(":Date", date)
            .bind(":Sens", sens)
            .bind(":Montant", montant)
            .bind(":Etat", etat)
            .exec();
    }
    // Checks the three balances and the operation count in one fixed order: current, cleared,
    // future, then count.
    void compareSoldes(const SoldesCompte& s, double enCours, double pointe, double aVenir, int nombre) {
        QCOMPARE(s.soldeEnCours, enCours);
        QCOMPARE(s.soldePointe, pointe);
        QCOMPARE(s.soldeAVenir, aVenir);
        QCOMPARE(s.nombreOperations, nombre);
    }
    // Reads the balances as stored on the account row, so a test sees what the store wrote rather
    // than a fresh computation. An unknown code gives a value-initialised SoldesCompte instead of
    // failing.
    SoldesCompte soldesStockes(int code) {
        const std::optional<Compte> c = comptes().RechercheCompte(code);
        if (!c)
            return {};
        return {c->soldeEnCours, c->soldePointe, c->soldeAVenir, c->nombreOperations};
    }
    // Counts every account row, whether it was created by the store or inserted by hand.
    int nombreComptes() { return int(db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Comptes"))); }

private Q_SLOTS:
    // Fixes the dossier's clock at 10:00 on 15 June 2025, so anything the store derives from
    // "today" is the same on every run.
    void init() { m_d = std::make_unique<DossierTest>(QDateTime(QDate(2025, 6, 15), QTime(10, 0))); }
    void cleanup() { m_d.reset(); }

    // Each row gives one operation of 30.0, with the state and direction from the row, on an
    // account that opens at 100. Worked case: a current debit (state 0, direction 1) gives 100 -
    // 30 = 70 for current and future, but leaves cleared at 100. A cleared credit (state 1,
    // direction 2) gives 130 in all three balances.
    void recomputationCountsEachStateInItsBalances_data() {
        QTest::addColumn<std::optional<int>>("etat");
        QTest::addColumn<int>("sens");
        QTest::addColumn<double>("enCours");
        QTest::addColumn<double>("pointe");
        QTest::addColumn<double>("aVenir");
        QTest::addColumn<int>("nombre");

        const std::optional<int> aucun;
        QTest::newRow("a current debit counts in the current and future balances")
            << std::optional<int>(0) << 1 << 70.0 << 100.0 << 70.0 << 1;
        QTest::newRow("a cleared credit counts in all three balances")
            << std::optional<int>(1) << 2 << 130.0 << 130.0 << 130.0 << 1;
        QTest::newRow("a deferred debit counts only in the future balance")
            << std::optional<int>(7) << 1 << 100.0 << 100.0 << 70.0 << 1;
        QTest::newRow("a cancelled operation counts only in the number")
            << std::optional<int>(9) << 1 << 100.0 << 100.0 << 100.0 << 1;
        QTest::newRow("an operation without state counts only in the number")
            << aucun << 2 << 100.0 << 100.0 << 100.0 << 1;
    }
    void recomputationCountsEachStateInItsBalances() {
        QFETCH(std::optional<int>, etat);
        QFETCH(int, sens);
        QFETCH(double, enCours);
        QFETCH(double, pointe);
        QFETCH(double, aVenir);
        QFETCH(int, nombre);
        // Uses three accounts: the one under test, a neighbour with its own operations, and one
        // with none. This shows the recomputation keeps each account's operations to that account.
        const int compte = creeCompte(QStringLiteral("Compte courant"), 100.0);
        const int autre = creeCompte(QStringLiteral("Livret"), 10.0);
        const int vide = creeCompte(QStringLiteral("Compte vide"), 55.5);
        insereOperation(compte, QDate(2025, 1, 10), sens, 30.0, etat);
        // Worked case for the neighbour: it opens at 10, gets +5 cleared (15 in all three), then
        // -2 current. That gives current 13, cleared 15, future 13, and 2 operations.
        insereOperation(autre, QDate(2025, 1, 10), 2, 5.0, 1);
        insereOperation(autre, QDate(2025, 1, 11), 1, 2.0, 0);
        // Balances that drifted: the recomputation must not start from them.
        for (int code : {compte, autre, vide})
            comptes().InitialiseSoldesCompte(code, -1.0, -2.0, -3.0, 99);

        // After the call, every balance must come from the opening balance and the operations
        // alone. The -1/-2/-3/99 values written above must leave no trace. The account with no
        // operations falls back to its opening balance of 55.5 for all three.
        comptes().CalculeSoldesComptes();
        compareSoldes(soldesStockes(compte), enCours, pointe, aVenir, nombre);
        compareSoldes(soldesStockes(autre), 13.0, 15.0, 13.0, 2);
        compareSoldes(soldesStockes(vide), 55.5, 55.5, 55.5, 0);
    }

    void incrementsAddToTheStoredValues() {
        const int compte = creeCompte(QStringLiteral("Compte courant"), 100.0);
        // Each amount is added to the stored value, and the second argument is added to the count.
        // From 100 and 0 operations: 100 - 10 = 90, 100 + 5 = 105, 100 - 20.5 = 79.5, and 0 + 2 =
        // 2.
        comptes().MiseAJourSoldeCompte(compte, 2, -10.0, 5.0, -20.5);
        compareSoldes(soldesStockes(compte), 90.0, 105.0, 79.5, 2);
        // An unknown code must neither create a row nor touch the existing account.
        comptes().MiseAJourSoldeCompte(4242, 1, 1.0, 1.0, 1.0);
        QCOMPARE(nombreComptes(), 1);
        compareSoldes(soldesStockes(compte), 90.0, 105.0, 79.5, 2);

        // A row without stored balances (old or hand-edited file) still takes the increments.
        db().execute("UPDATE Comptes SET SoldeEnCours = NULL, SoldePointe = NULL, SoldeAVenir = NULL, "
                     "NombreOperations = NULL");
        // NULL stored values count as zero, so the increments alone become the balances: -10, 0,
        // -10 and 1 operation.
        comptes().MiseAJourSoldeCompte(compte, 1, -10.0, 0.0, -10.0);
        compareSoldes(soldesStockes(compte), -10.0, 0.0, -10.0, 1);
    }

    // The account opens at 100. It has a cleared debit of 20 on 10 January, a current credit of 50
    // on 10 February, a deferred debit of 5 and a cancelled debit of 1 on 10 March, and its
    // deferred debit carries a later debit date. Balances include every operation dated on or
    // before the requested date.
    void soldesCompteDate_data() {
        QTest::addColumn<int>("quel"); // 0 the account, 1 an unknown code
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("enCours");
        QTest::addColumn<double>("pointe");
        QTest::addColumn<double>("aVenir");
        QTest::addColumn<int>("nombre");

        QTest::newRow("before the first operation: the opening balance and no operation")
            << 0 << QDate(2024, 1, 9) << 100.0 << 100.0 << 100.0 << 0;
        QTest::newRow("an operation counts from its own date")
            << 0 << QDate(2024, 1, 10) << 80.0 << 80.0 << 80.0 << 1;
        // Worked case at 20 February: 100 - 20 + 50 = 130 for current and future. The credit is
        // not cleared, so the cleared balance stays at 80.
        QTest::newRow("between two operations") << 0 << QDate(2024, 2, 20) << 130.0 << 80.0 << 130.0 << 2;
        // Worked case at 10 March: the deferred debit of 5 only lowers the future balance (130 - 5
        // = 125). The cancelled debit adds only to the count, giving four operations.
        QTest::newRow("the operation date counts, not its later value date")
            << 0 << QDate(2024, 3, 10) << 130.0 << 80.0 << 125.0 << 4;
        // An unknown account gives zeros, not the opening balance of any account.
        QTest::newRow("an unknown account gives zeros") << 1 << QDate(2024, 12, 31) << 0.0 << 0.0 << 0.0 << 0;
    }
    void soldesCompteDate() {
        QFETCH(int, quel);
        QFETCH(QDate, date);
        QFETCH(double, enCours);
        QFETCH(double, pointe);
        QFETCH(double, aVenir);
        QFETCH(int, nombre);
        const int compte = creeCompte(QStringLiteral("Compte courant"), 100.0);
        const int autre = creeCompte(QStringLiteral("Livret"), 7.0);
        insereOperation(compte, QDate(2024, 1, 10), 1, 20.0, 1);
        insereOperation(compte, QDate(2024, 2, 10), 2, 50.0, 0);
        insereOperation(compte, QDate(2024, 3, 10), 1, 5.0, 7);
        insereOperation(compte, QDate(2024, 3, 10), 1, 1.0, 9);
        // The other account's large credit predates every operation here, so any leak across
        // accounts would show in the "before the first operation" row.
        insereOperation(autre, QDate(2024, 1, 1), 2, 1000.0, 1);
        // Moves only the deferred operation's debit date past 10 March. The expected 125 at 10
        // March then shows that the operation date, not this one, decides when the deferred debit
        // counts.
        db().execute("UPDATE Operations SET DateDebit = '2024-04-10' WHERE EtatOperation = 7");
        compareSoldes(comptes().SoldesCompteDate(quel == 0 ? compte : 4242, date), enCours, pointe, aVenir,
                      nombre);
    }

    // Bounds are inclusive: only a balance strictly below the minimum or strictly above the
    // maximum alerts. Each bound is optional and checked on its own.
    void soldeEnAlerte_data() {
        QTest::addColumn<double>("solde");
        QTest::addColumn<std::optional<double>>("minimal");
        QTest::addColumn<std::optional<double>>("maximal");
        QTest::addColumn<bool>("alerte");

        const std::optional<double> aucune;
        const std::optional<double> min(100.0);
        const std::optional<double> max(500.0);
        QTest::newRow("a balance equal to the minimum is no alert") << 100.0 << min << max << false;
        QTest::newRow("one cent below the minimum is an alert") << 99.99 << min << max << true;
        QTest::newRow("a balance equal to the maximum is no alert") << 500.0 << min << max << false;
        QTest::newRow("one cent above the maximum is an alert") << 500.01 << min << max << true;
        QTest::newRow("without limits nothing alerts") << -1e6 << aucune << aucune << false;
        QTest::newRow("a minimum alone still alerts below it") << 99.0 << min << aucune << true;
        QTest::newRow("a maximum alone still alerts above it") << 501.0 << aucune << max << true;
        // A zero minimum is still a limit, so a balance of -0.01 must alert even though the
        // limit's value is zero.
        QTest::newRow("a zero minimum is a limit, not an absent one")
            << -0.01 << std::optional<double>(0.0) << aucune << true;
        // In binary floating point 0.1 + 0.2 is slightly greater than 0.3. The expected false
        // therefore requires a comparison that tolerates this drift rather than a plain
        // greater-than.
        QTest::newRow("a sum equal to the limit but for float drift is no alert")
            << 0.1 + 0.2 << aucune << std::optional<double>(0.3) << false;
    }
    // Calls the free function directly, with no dossier involved, so the rule is tested apart from
    // any stored account.
    void soldeEnAlerte() {
        QFETCH(double, solde);
        QFETCH(std::optional<double>, minimal);
        QFETCH(std::optional<double>, maximal);
        QFETCH(bool, alerte);
        QCOMPARE(SoldeEnAlerte(solde, minimal, maximal), alerte);
    }

    // Each balance is compared with the same limits on its own. Worked case with limits 70 and
    // 110: current 80 is inside, cleared 60 is below 70, and future 120 is above 110.
    void eachBalanceIsTestedOnItsOwn() {
        Compte c;
        c.soldeEnCours = 80.0;
        c.soldePointe = 60.0;
        c.soldeAVenir = 120.0;
        c.soldeMinimal = 70.0;
        c.soldeMaximal = 110.0;
        const AlertesSoldes a = AlertesCompte(c);
        QVERIFY(!a.soldeEnCours);
        QVERIFY(a.soldePointe);
        QVERIFY(a.soldeAVenir);
    }

    // A new account's stored balances start equal to its opening balance with no operations. Its
    // state starts as open.
    void newAccountStartsFromItsOpeningBalance() {
        Compte c;
        // The label is saved trimmed, as the comparison below shows.
        c.libelleCompte = QStringLiteral("  Compte joint  ");
        c.codeDevise = QStringLiteral("EUR");
        c.soldeInitial = 250.0;
        c.soldeMaximal = 1000.0;
        c.adresseServiceEnLigne = QStringLiteral("https://banque.example");
        QVERIFY(comptes().EnregistreCompte(c).accepte());
        QVERIFY(c.codeCompte > 0);
        const std::optional<Compte> lu = comptes().RechercheCompte(c.codeCompte);
        QVERIFY(lu);
        QCOMPARE(lu->libelleCompte, QStringLiteral("Compte joint"));
        compareSoldes(soldesStockes(c.codeCompte), 250.0, 250.0, 250.0, 0);
        QCOMPARE(lu->etatCompte, COMPTE_OUVERT);
        // A minimum left unset must stay unset rather than be stored as zero, since a zero minimum
        // would start raising alerts.
        QVERIFY(!lu->soldeMinimal);
        QCOMPARE(lu->soldeMaximal, std::optional<double>(1000.0));
        QCOMPARE(lu->adresseServiceEnLigne, QStringLiteral("https://banque.example"));
    }

    // Changing the opening balance of an existing account shifts each stored balance by the
    // difference instead of recomputing from operations.
    void changingTheOpeningBalanceShiftsTheThreeBalances() {
        const int code = creeCompte(QStringLiteral("Compte courant"), 100.0);
        // Sets stored balances that differ from the opening balance, so the check below can tell a
        // shift from a reset.
        comptes().InitialiseSoldesCompte(code, 80.0, 60.0, 120.0, 3);
        Compte c = *comptes().RechercheCompte(code);
        c.soldeInitial = 150.0;
        c.codeDevise = QStringLiteral("USD"); // the currency is fixed once the account exists
        c.soldeMinimal.reset();
        QVERIFY(comptes().EnregistreCompte(c).accepte());
        // Worked case: the opening balance goes from 100 to 150, a shift of +50. So 80, 60 and 120
        // become 130, 110 and 170, and the count of 3 is untouched.
        compareSoldes(soldesStockes(code), 130.0, 110.0, 170.0, 3);
        // Saving an existing account ignores the currency in the record, so it stays EUR even
        // though the record held USD.
        QCOMPARE(comptes().DonneDeviseCompte(code), QStringLiteral("EUR"));
        QCOMPARE(comptes().RechercheCompte(code)->soldeInitial, 150.0);
    }

    // Each row saves either a new account or an edit of "Compte courant". Both run next to
    // "Épargne logement", and the checks expect a refusal on a given field with a given message,
    // or acceptance.
    void controleCompte_data() {
        QTest::addColumn<bool>("modifie"); // editing "Compte courant" rather than creating
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("devise");
        QTest::addColumn<double>("soldeInitial");
        QTest::addColumn<ChampCompte>("champ");
        QTest::addColumn<QString>("instruction");

        const QString libelleManquant = QString::fromUtf8("Entrez un libellé pour ce compte");
        const QString libelleUtilise = QString::fromUtf8("Le libellé de ce compte a déjà été utilisé");
        const QString deviseManquante = QString::fromUtf8("Sélectionner la devise de gestion de ce compte");
        QTest::newRow("a blank label is refused")
            << false << "   "
            << "EUR" << 0.0 << ChampCompte::LibelleCompte << libelleManquant;
        // Label uniqueness ignores case, so "compte COURANT" clashes with "Compte courant".
        QTest::newRow("a new account named like another apart from case is refused")
            << false << "compte COURANT"
            << "EUR" << 0.0 << ChampCompte::LibelleCompte << libelleUtilise;
        QTest::newRow("accented capitals do not escape the duplicate check")
            << false << "ÉPARGNE LOGEMENT"
            << "EUR" << 0.0 << ChampCompte::LibelleCompte << libelleUtilise;
        QTest::newRow("renaming to another account's label is refused")
            << true << "épargne logement"
            << "EUR" << 0.0 << ChampCompte::LibelleCompte << libelleUtilise;
        // Editing an account may keep its own label in other letter case. Only a clash with
        // another account is refused.
        QTest::newRow("renaming an account to its own label in other case is accepted")
            << true << "COMPTE COURANT"
            << "EUR" << 0.0 << ChampCompte::Aucun << QString();
        QTest::newRow("a new account without currency is refused on the currency field")
            << false << "Livret A"
            << "" << 0.0 << ChampCompte::CodeDevise << deviseManquante;
        QTest::newRow("a new account in an unknown currency is refused")
            << false << "Livret A"
            << "XYZ" << 0.0 << ChampCompte::CodeDevise << deviseManquante;
        // On edit the currency field is ignored, so even an empty value is accepted.
        QTest::newRow("an existing account keeps its currency, whatever the field holds")
            << true << "Compte courant"
            << "" << 0.0 << ChampCompte::Aucun << QString();
        // The opening balance is checked by size: 1e13 is refused, while -1e12 is accepted in the
        // next row.
        QTest::newRow("an opening balance beyond the bound is refused")
            << false << "Livret A"
            << "EUR" << 1e13 << ChampCompte::SoldeInitial
            << QStringLiteral("Le solde de départ est trop élevé");
        QTest::newRow("an opening balance at the bound, negative, is accepted")
            << false << "Découvert"
            << "EUR" << -1e12 << ChampCompte::Aucun << QString();
        QTest::newRow("a new account with a free label and a currency is accepted")
            << false << "Livret A"
            << "USD" << 0.0 << ChampCompte::Aucun << QString();
    }
    void controleCompte() {
        QFETCH(bool, modifie);
        QFETCH(QString, libelle);
        QFETCH(QString, devise);
        QFETCH(double, soldeInitial);
        QFETCH(ChampCompte, champ);
        QFETCH(QString, instruction);
        // The two existing accounts every row is checked against. Their creation must succeed or
        // the run stops.
        const int courant = creeCompte(QStringLiteral("Compte courant"));
        creeCompte(QString::fromUtf8("Épargne logement"));
        // Edits start from the stored record, so only the label, currency and opening balance
        // differ from the account's saved state.
        Compte saisie = modifie ? *comptes().RechercheCompte(courant) : Compte{};
        saisie.libelleCompte = libelle;
        saisie.codeDevise = devise;
        saisie.soldeInitial = soldeInitial;
        const Verdict<ChampCompte> v = comptes().EnregistreCompte(saisie);
        QCOMPARE(v.champ, champ);
        if (champ == ChampCompte::Aucun) {
            QVERIFY(v.accepte());
            // On acceptance the stored label must equal the entered one. Edits keep two accounts,
            // and creations add a third.
            QCOMPARE(comptes().DonneLibelleCompte(saisie.codeCompte), libelle);
            QCOMPARE(nombreComptes(), modifie ? 2 : 3);
            return;
        }
        QVERIFY(v.refus);
        // The refusal title names the dialog: account properties when editing, new account when
        // creating.
        QCOMPARE(v.refus->titre,
                 modifie ? QString::fromUtf8("Propriétés du compte") : QStringLiteral("Nouveau compte"));
        QCOMPARE(v.refus->instruction, instruction);
        // Only a currency refusal is checked for the warning icon in the footer.
        if (champ == ChampCompte::CodeDevise)
            QCOMPARE(v.refus->iconePied, IconePied::Avertissement);
        // A refusal writes nothing: no new row, and the existing account keeps its label.
        QCOMPARE(nombreComptes(), 2);
        QCOMPARE(comptes().DonneLibelleCompte(courant), QStringLiteral("Compte courant"));
    }

    void lookUpByLabelNeedsExactlyOneAccount() {
        const int courant = creeCompte(QStringLiteral("COMPTE COURANT"));
        // The label match ignores case, but must cover the whole label. "Compte" alone matches
        // nothing and gives -1.
        QCOMPARE(comptes().CodeCompteParLibelle(QStringLiteral("compte courant")), courant);
        QCOMPARE(comptes().CodeCompteParLibelle(QStringLiteral("Compte")), -1);
        // Only the byte-wise unique index guards the table: two labels may differ by case alone.
        db().execute("INSERT INTO Comptes (LibelleCompte) VALUES ('Compte Courant')");
        // With two matches the lookup returns -1 rather than picking one.
        QCOMPARE(comptes().CodeCompteParLibelle(QStringLiteral("compte courant")), -1);
        // Unknown codes give empty strings for both label and currency.
        QCOMPARE(comptes().DonneLibelleCompte(4242), QString());
        QCOMPARE(comptes().DonneDeviseCompte(4242), QString());
    }

    // Accounts are saved in an order that differs from the expected listing order.
    void accountsAreListedInFrenchOrder() {
        for (const char* libelle : {"Zèbre", "Épargne", "compte joint", "Assurance"})
            creeCompte(QString::fromUtf8(libelle));
        QStringList libelles;
        for (const Compte& c : comptes().ListeComptes())
            libelles << c.libelleCompte;
        // The expected order ignores letter case and accents: lowercase "compte joint" comes
        // before "Épargne", and É sorts as E, before Z. Ordering by raw code points would put both
        // after "Zèbre".
        QCOMPARE(libelles, (QStringList{QStringLiteral("Assurance"), QStringLiteral("compte joint"),
                                        QStringLiteral("Épargne"), QStringLiteral("Zèbre")}));
    }

    // Each row runs one SQL statement after the account exists, with %1 replaced by its code. The
    // test then expects the account to be either in use and kept, or unused and deleted.
    void compteUtilise_data() {
        QTest::addColumn<QString>("usage"); // %1 is the account's code
        QTest::addColumn<bool>("utilise");

        QTest::newRow("an account with one operation, even cancelled")
            << "INSERT INTO Operations (CodeCompte, EtatOperation) VALUES (%1, 9)" << true;
        QTest::newRow("the debit account of a scheduled operation")
            << "INSERT INTO Echeances (CodeCompte, CodeCompteCredit) VALUES (%1, 0)" << true;
        QTest::newRow("the credit account of a scheduled transfer")
            << "INSERT INTO Echeances (CodeCompte, CodeCompteCredit) VALUES (999, %1)" << true;
        // "%1 + 1" is computed by SQL, so the operation belongs to a different code and must not
        // make this account used.
        QTest::newRow("an operation of another account does not count")
            << "INSERT INTO Operations (CodeCompte) VALUES (%1 + 1)" << false;
    }
    void compteUtilise() {
        QFETCH(QString, usage);
        QFETCH(bool, utilise);
        const int code = creeCompte(QStringLiteral("Compte courant"));
        // QString::arg replaces %1 with the account code before the statement runs.
        db().execute(usage.arg(code));
        QCOMPARE(comptes().CompteUtilise(code), utilise);
        // The deletion check, the delete itself and the row's presence afterwards must all agree
        // with the usage answer.
        const Verdict<ChampCompte> v = comptes().ControleSuppressionCompte(code);
        QCOMPARE(v.accepte(), !utilise);
        QCOMPARE(comptes().SupprimeCompte(code), !utilise);
        QCOMPARE(comptes().RechercheCompte(code).has_value(), utilise);
        if (utilise) {
            QCOMPARE(v.refus->titre, QStringLiteral("Supprimer un compte"));
            QCOMPARE(v.refus->instruction, QStringLiteral("Vous ne pouvez pas supprimer ce compte"));
        }
        // Deleting an unknown code reports failure.
        QVERIFY(!comptes().SupprimeCompte(4242));
    }

    void chequeNumbersAndAccountState() {
        const int code = creeCompte(QStringLiteral("Compte courant"));
        // The cheque number setter has slots 1 to 3. Slots 4 and 0 must be ignored, leaving all
        // other slots as they were.
        comptes().FixeDernierNumeroCheque(code, 2, 1234567);
        comptes().FixeDernierNumeroCheque(code, 4, 99);
        comptes().FixeDernierNumeroCheque(code, 0, 99);
        Compte c = *comptes().RechercheCompte(code);
        QCOMPARE(c.dernierNumeroCheque1, 0);
        QCOMPARE(c.dernierNumeroCheque2, 1234567);
        QCOMPARE(c.dernierNumeroCheque3, 0);
        // The label is trimmed before lookup, and the next number is the last one plus one:
        // 1234567 + 1 = 1234568.
        QCOMPARE(comptes().ProchainNumeroCheque(QStringLiteral(" Compte courant "), 2),
                 QStringLiteral("1234568"));
        // Slot 1 was never set, so the next number is 0 + 1, written with leading zeros as
        // "0000001".
        QCOMPARE(comptes().ProchainNumeroCheque(QStringLiteral("Compte courant"), 1),
                 QStringLiteral("0000001"));
        // An unknown label gives an empty string rather than a number.
        QCOMPARE(comptes().ProchainNumeroCheque(QStringLiteral("Inconnu"), 1), QString());

        // Toggling switches between open and closed-with-balance, and back.
        comptes().BasculeEtatCompte(code);
        QCOMPARE(comptes().RechercheCompte(code)->etatCompte, COMPTE_SOLDE);
        comptes().BasculeEtatCompte(code);
        QCOMPARE(comptes().RechercheCompte(code)->etatCompte, COMPTE_OUVERT);
        // From a state outside those two, toggling gives open.
        db().execute("UPDATE Comptes SET EtatCompte = 5");
        comptes().BasculeEtatCompte(code);
        QCOMPARE(comptes().RechercheCompte(code)->etatCompte, COMPTE_OUVERT);
    }

    // The figures the accounts manager and the dashboard show for an account in another currency.
    void balancesConvertAtTheRateOfTheDay() {
        // A USD account opening at 100. The rate below is set for today's date as fixed in init().
        const int code = creeCompte(QStringLiteral("Dollars"), 100.0, QStringLiteral("USD"));
        // The third argument is the rate from EUR to USD (2.0) and the fourth from USD to EUR
        // (0.5).
        QVERIFY(m_d->dossier().dmDevises().FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 2.0,
                                                          0.5, QDate(2025, 6, 15)));
        const std::array<double, 3> soldes = comptes().SoldesConvertis(
            *comptes().RechercheCompte(code), QStringLiteral("EUR"), QDate(2025, 6, 15));
        // Each of the three balances is converted at 0.5: 100 * 0.5 = 50.
        QCOMPARE(soldes, (std::array<double, 3>{50.0, 50.0, 50.0}));
        // Converting to the account's own currency leaves every balance unchanged.
        QCOMPARE(comptes().SoldesConvertis(*comptes().RechercheCompte(code), QStringLiteral("USD"),
                                           QDate(2025, 6, 15)),
                 (std::array<double, 3>{100.0, 100.0, 100.0}));
    }

    // Each row stores an address on a new account and expects either the web address to open or
    // nothing to open.
    void accedeServiceEnLigne_data() {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("ouverte"); // empty: nothing to open

        QTest::newRow("a web address is opened as stored") << "https://banque.example/connexion"
                                                           << "https://banque.example/connexion";
        QTest::newRow("an address without scheme is opened over https") << "  www.banque.example  "
                                                                        << "https://www.banque.example";
        QTest::newRow("no address: nothing to open") << ""
                                                     << "";
        QTest::newRow("a blank address: nothing to open") << "   "
                                                          << "";
        // Only web addresses are returned. A file path or any other scheme gives no service at
        // all.
        QTest::newRow("a local file is never handed to the shell") << "file:///usr/bin/xterm"
                                                                   << "";
        QTest::newRow("another protocol is never handed to the shell") << "smb://serveur/partage"
                                                                       << "";
    }
    void accedeServiceEnLigne() {
        QFETCH(QString, adresse);
        QFETCH(QString, ouverte);
        Compte c;
        c.libelleCompte = QStringLiteral("Compte courant");
        c.codeDevise = QStringLiteral("EUR");
        c.adresseServiceEnLigne = adresse;
        c.identifiantServiceEnLigne = QStringLiteral("client-0042");
        QVERIFY(comptes().EnregistreCompte(c).accepte());
        const std::optional<ServiceEnLigne> service = comptes().AccedeServiceEnLigne(c.codeCompte);
        // A service is returned exactly when there is something to open, and it carries the stored
        // login identifier with the address.
        QCOMPARE(service.has_value(), !ouverte.isEmpty());
        if (service) {
            QCOMPARE(service->adresse.toString(), ouverte);
            QCOMPARE(service->identifiant, QStringLiteral("client-0042"));
        }
        // An unknown account code gives no service.
        QVERIFY(!comptes().AccedeServiceEnLigne(4242));
    }
};

// Runs the tests with a QCoreApplication instead of a GUI application.
QTEST_GUILESS_MAIN(TestLibComptes)
#include "tst_LibComptes.moc"
