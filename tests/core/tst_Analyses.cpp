/*
 * Tests the period analyses against a fresh test dossier built for each test with a fixed clock.
 * Each test adds its own categories, accounts and operations through OperationsTest, asks
 * AnalysesPeriodes for rows and compares them. colonne and cellule pick LigneCumulCategorie rows
 * by period, or by category and period. The command-line tests close the dossier file, run the CLI
 * on its path, and check the exit code, the error output and the printed tables.
 */
#include "DossierTest.h"
#include "LanceCli.h"
#include "OperationsTest.h"
#include "TestSupport.h"
#include "accounts/LibComptes.h"
#include "app/Dates.h"
#include "app/Global.h"
#include "budgets/LibBudgets.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "reports/AnalysesPeriodes.h"

#include <QTest>
#include <memory>
#include <optional>

using Cellule = std::pair<QString, std::optional<double>>; // label as listed, amount

// Category totals per period with their roll-up, totals and balances; income and expense totals;
// account balances at each period's end; the two command-line commands that print them.
class TestAnalyses final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_d;
    std::unique_ptr<OperationsTest> m_o;

    Database& db() { return m_d->db(); }
    OperationsTest& o() { return *m_o; }
    // Builds a new AnalysesPeriodes from the dossier on each call.
    AnalysesPeriodes analyses() { return m_d->dossier().analysesPeriodes(); }

    // The rows of one period, as (label, amount).
    static QList<Cellule> colonne(const QList<LigneCumulCategorie>& lignes, int codePeriode) {
        // Keeps the engine's row order and labels as given, so comparing against an expected list
        // also checks order and sub-category indentation.
        QList<Cellule> cellules;
        for (const LigneCumulCategorie& l : lignes)
            if (l.codePeriode == codePeriode)
                cellules.append({l.libelleCategorie, l.cumulDeviseDossier});
        return cellules;
    }
    // The amount of one category (or balance row) in one period; nothing when absent or empty.
    static std::optional<double> cellule(const QList<LigneCumulCategorie>& lignes, int code,
                                         int codePeriode) {
        for (const LigneCumulCategorie& l : lignes)
            if (l.codeCategorie == code && l.codePeriode == codePeriode)
                return l.cumulDeviseDossier;
        return std::nullopt;
    }

private Q_SLOTS:
    void init() {
        m_d = std::make_unique<DossierTest>(QDateTime(QDate(2009, 3, 15), QTime(10, 0)));
        m_o = std::make_unique<OperationsTest>(db());
        // Emptying the categories leaves only those a test creates, which is why expected columns
        // can list every category row exactly.
        o().videCategories();
    }
    void cleanup() {
        // The operations helper was built over this dossier's database, so it is dropped before
        // the dossier, the reverse of creation.
        m_o.reset();
        m_d.reset();
    }

    void parentsCarryTheirSubCategories_data() {
        QTest::addColumn<bool>("masquer");
        QTest::addColumn<double>("propre");
        QTest::addColumn<QList<Cellule>>("attendu");

        // Sub-categories are listed under their parent with this indent. With masquer they drop
        // out, while Loisirs keeps their -30 + -20 = -50. Cadeaux has no operations yet still
        // shows 0. A propre of 5 on Loisirs itself gives -55, and the balance becomes 1000 - 55 =
        // 945.
        const QString retrait = QStringLiteral("      ");
        QTest::newRow("a parent without lines of its own shows its sub-categories' sum")
            << false << 0.0
            << QList<Cellule>{{QStringLiteral("Cadeaux"), 0.0},
                              {QStringLiteral("Loisirs"), -50.0},
                              {retrait + QStringLiteral("Cinéma"), -30.0},
                              {retrait + QStringLiteral("Sport"), -20.0},
                              {QStringLiteral("Salaires"), 1000.0},
                              {QStringLiteral("Solde"), 950.0},
                              {QStringLiteral("Solde cumulé"), 950.0}};
        QTest::newRow("hiding the sub-categories keeps the parent's sum")
            << true << 0.0
            << QList<Cellule>{{QStringLiteral("Cadeaux"), 0.0},
                              {QStringLiteral("Loisirs"), -50.0},
                              {QStringLiteral("Salaires"), 1000.0},
                              {QStringLiteral("Solde"), 950.0},
                              {QStringLiteral("Solde cumulé"), 950.0}};
        QTest::newRow("a parent's own lines add to its sub-categories'")
            << false << 5.0
            << QList<Cellule>{{QStringLiteral("Cadeaux"), 0.0},
                              {QStringLiteral("Loisirs"), -55.0},
                              {retrait + QStringLiteral("Cinéma"), -30.0},
                              {retrait + QStringLiteral("Sport"), -20.0},
                              {QStringLiteral("Salaires"), 1000.0},
                              {QStringLiteral("Solde"), 945.0},
                              {QStringLiteral("Solde cumulé"), 945.0}};
    }
    void parentsCarryTheirSubCategories() {
        QFETCH(bool, masquer);
        QFETCH(double, propre);
        QFETCH(QList<Cellule>, attendu);
        const int loisirs = o().categorie(QStringLiteral("Loisirs"), CATEGORIE_DEPENSE);
        const int sport = o().categorie(QStringLiteral("Sport"), CATEGORIE_DEPENSE, loisirs);
        const int cinema = o().categorie(QStringLiteral("Cinéma"), CATEGORIE_DEPENSE, loisirs);
        o().categorie(QStringLiteral("Cadeaux"), CATEGORIE_DEPENSE);
        const int salaires = o().categorie(QStringLiteral("Salaires"), CATEGORIE_RECETTE);
        const int compte = o().compte(QStringLiteral("Courant"));
        // One 50 debit split as 30 on Cinéma and 20 on Sport, with nothing posted directly to
        // Loisirs.
        o().operation(compte, QDate(2009, 3, 2), 0, 1, 50.0, {{cinema, 1, 30.0}, {sport, 1, 20.0}});
        o().operation(compte, QDate(2009, 3, 3), 1, 2, 1000.0, salaires);
        // Only the third data row adds a line on the parent itself.
        if (propre > 0)
            o().operation(compte, QDate(2009, 3, 4), 0, 1, propre, loisirs);

        OptionsAnalyse options;
        options.debut = QDate(2009, 3, 1);
        options.fin = QDate(2009, 3, 31);
        options.masquerSousCategories = masquer;
        const QList<LigneCumulCategorie> lignes = analyses().CumulsCategories(options);
        QCOMPARE(colonne(lignes, 0), attendu);
        // A single period gets no total column, and every row is labelled "Cumul".
        QVERIFY2(colonne(lignes, CODE_PERIODE_TOTAL).isEmpty(), "one period has no total column");
        for (const LigneCumulCategorie& l : lignes)
            QCOMPARE(l.libellePeriode, QStringLiteral("Cumul"));
    }

    void severalPeriodsGetATotalColumnAndARunningBalance() {
        const int loisirs = o().categorie(QStringLiteral("Loisirs"), CATEGORIE_DEPENSE);
        const int salaires = o().categorie(QStringLiteral("Salaires"), CATEGORIE_RECETTE);
        const int compte = o().compte(QStringLiteral("Courant"));
        o().operation(compte, QDate(2009, 1, 5), 0, 2, 100.0, salaires);
        o().operation(compte, QDate(2009, 2, 5), 0, 2, 200.0, salaires);
        o().operation(compte, QDate(2009, 3, 5), 0, 1, 50.0, loisirs);

        OptionsAnalyse options;
        options.debut = QDate(2009, 1, 1);
        options.fin = QDate(2009, 3, 31);
        options.regroupement = REGROUPEMENT_MOIS;
        const QList<LigneCumulCategorie> lignes = analyses().CumulsCategories(options);

        QCOMPARE(cellule(lignes, salaires, CODE_PERIODE_TOTAL), std::optional<double>(300.0));
        QCOMPARE(cellule(lignes, loisirs, CODE_PERIODE_TOTAL), std::optional<double>(-50.0));
        // Solde is each period's income minus expense: 100, 200, -50, and 250 in the total column.
        // Solde cumulé carries that forward: 100, 300, 250, with no value in the total column.
        const QList<std::pair<int, std::optional<double>>> soldes = {
            {0, 100.0}, {1, 200.0}, {2, -50.0}, {CODE_PERIODE_TOTAL, 250.0}};
        const QList<std::pair<int, std::optional<double>>> cumules = {
            {0, 100.0}, {1, 300.0}, {2, 250.0}, {CODE_PERIODE_TOTAL, std::nullopt}};
        for (const auto& [periode, montant] : soldes)
            QCOMPARE(cellule(lignes, CODE_LIGNE_SOLDE, periode), montant);
        for (const auto& [periode, montant] : cumules)
            QCOMPARE(cellule(lignes, CODE_LIGNE_SOLDE_CUMULE, periode), montant);

        // Rows come period by period, the total column after them, the balance rows last.
        QStringList ordre;
        // Collapses runs of equal period labels, so each period's block of rows adds one entry in
        // the order it appears.
        for (const LigneCumulCategorie& l : lignes)
            if (ordre.isEmpty() || ordre.last() != l.libellePeriode)
                ordre.append(l.libellePeriode);
        const QStringList mois = {NomMois(1, true) + QStringLiteral(" 2009"),
                                  NomMois(2, true) + QStringLiteral(" 2009"),
                                  NomMois(3, true) + QStringLiteral(" 2009")};
        QCOMPARE(ordre.mid(0, 4), mois + QStringList{QStringLiteral("Total")});
        QCOMPARE(lignes.last().codeCategorie, CODE_LIGNE_SOLDE_CUMULE);
        // Four columns (three months plus the total) for two categories, and the same four for the
        // two balance rows: 8 + 8 = 16.
        QCOMPARE(lignes.size(), 4 * 2 + 4 * 2);
    }

    void monthlyPeriodsTakeTheOperationsOfTheirDays() {
        const int salaires = o().categorie(QStringLiteral("Salaires"), CATEGORIE_RECETTE);
        const int compte = o().compte(QStringLiteral("Courant"));
        const QList<std::pair<QDate, double>> operations = {
            {QDate(2008, 11, 14), 1.0},    {QDate(2008, 11, 15), 10.0},  {QDate(2008, 11, 30), 20.0},
            {QDate(2008, 12, 1), 300.0},   {QDate(2009, 1, 31), 4000.0}, {QDate(2009, 2, 10), 50000.0},
            {QDate(2009, 2, 11), 600000.0}};
        for (const auto& [date, montant] : operations)
            o().operation(compte, date, 0, 2, montant, salaires);

        OptionsAnalyse options;
        // The range runs from mid-month to mid-month. The first period takes only days from the
        // start on, so the 1.0 the day before is out and 10 + 20 = 30. The last period stops at
        // the end day, so the 600000 the next day is out. The total is 30 + 300 + 4000 + 50000 =
        // 54330, and there is no fifth period.
        options.debut = QDate(2008, 11, 15);
        options.fin = QDate(2009, 2, 10);
        options.regroupement = REGROUPEMENT_MOIS;
        const QList<LigneCumulCategorie> lignes = analyses().CumulsCategories(options);
        const QList<double> attendus = {30.0, 300.0, 4000.0, 50000.0};
        for (int p = 0; p < 4; ++p)
            QCOMPARE(cellule(lignes, salaires, p), std::optional<double>(attendus[p]));
        QCOMPARE(cellule(lignes, salaires, 4), std::nullopt);
        QCOMPARE(cellule(lignes, salaires, CODE_PERIODE_TOTAL), std::optional<double>(54330.0));
    }

    void theFilterChoosesTheOperations_data() {
        QTest::addColumn<FiltreOperations>("filtre");
        QTest::addColumn<double>("total");

        // The operations, all in Divers: A has a 10 debit in state 0 and a 25 credit in state 1; B
        // has a 40 debit in state 7 and a 100 debit in state 9. The defaults drop the 100, giving
        // -10 + 25 - 40 = -25, while an empty state list keeps it, giving -125. The 25–40 range
        // keeps 25 - 40 = -15, a minimum of 30 keeps only the 40, and account B with every state
        // gives -40 - 100 = -140.
        FiltreOperations defaut = FiltreOperations::DefautAnalyses();
        QTest::newRow("the dialogs' defaults leave the cancelled operation out") << defaut << -25.0;
        FiltreOperations aucunEtat = defaut;
        aucunEtat.etats.clear();
        QTest::newRow("no state ticked keeps every state, cancelled included") << aucunEtat << -125.0;
        FiltreOperations pointees = defaut;
        pointees.etats = {1};
        QTest::newRow("only cleared operations") << pointees << 25.0;
        FiltreOperations debits = defaut;
        debits.credits = false;
        QTest::newRow("only debits") << debits << -50.0;
        FiltreOperations credits = defaut;
        credits.debits = false;
        QTest::newRow("only credits") << credits << 25.0;
        FiltreOperations aucunSens = defaut;
        aucunSens.debits = false;
        aucunSens.credits = false;
        QTest::newRow("no direction ticked keeps both") << aucunSens << -25.0;
        FiltreOperations montants = defaut;
        montants.montantMinimum = 25.0;
        montants.montantMaximum = 40.0;
        QTest::newRow("an amount range includes its bounds") << montants << -15.0;
        FiltreOperations minimum = defaut;
        minimum.montantMinimum = 30.0;
        QTest::newRow("a lower bound alone") << minimum << -40.0;
        FiltreOperations compteB = aucunEtat;
        compteB.comptes = {2};
        QTest::newRow("a chosen account") << compteB << -140.0;
        FiltreOperations beaucoup = compteB;
        // Adds 400 unused account codes; the total must still match the plain account-B row.
        for (int code = 1000; code < 1400; ++code)
            beaucoup.comptes.append(code);
        QTest::newRow("a selection longer than the engine's parameters allow") << beaucoup << -140.0;
    }
    void theFilterChoosesTheOperations() {
        QFETCH(FiltreOperations, filtre);
        QFETCH(double, total);
        const int divers = o().categorie(QStringLiteral("Divers"), CATEGORIE_DEPENSE);
        const int a = o().compte(QStringLiteral("A"));
        const int b = o().compte(QStringLiteral("B"));
        // The filter rows name account B by code 2, so the test checks that B really got that
        // code.
        QCOMPARE(b, 2);
        const QDate jour(2009, 3, 10);
        o().operation(a, jour, 0, 1, 10.0, divers);
        o().operation(a, jour, 1, 2, 25.0, divers);
        o().operation(b, jour, 7, 1, 40.0, divers);
        o().operation(b, jour, 9, 1, 100.0, divers);

        OptionsAnalyse options;
        options.debut = QDate(2009, 3, 1);
        options.fin = QDate(2009, 3, 31);
        options.filtre = filtre;
        QCOMPARE(cellule(analyses().CumulsCategories(options), divers, 0), std::optional<double>(total));
    }

    void incomeAndExpenseAreTotalledPerPeriod() {
        const int loisirs = o().categorie(QStringLiteral("Loisirs"), CATEGORIE_DEPENSE);
        const int cinema = o().categorie(QStringLiteral("Cinéma"), CATEGORIE_DEPENSE, loisirs);
        const int salaires = o().categorie(QStringLiteral("Salaires"), CATEGORIE_RECETTE);
        const int compte = o().compte(QStringLiteral("Courant"));
        // 2008's expense counts both the 30 on the sub-category and the 10 on the parent: -40. The
        // 5 credit on Cinéma makes 2009's expense +5. A kind with nothing in a period still gets a
        // row, as 2009's Recette shows with 0.
        o().operation(compte, QDate(2008, 6, 1), 0, 1, 40.0, {{cinema, 1, 30.0}, {loisirs, 1, 10.0}});
        o().operation(compte, QDate(2008, 7, 1), 0, 2, 500.0, salaires);
        o().operation(compte, QDate(2009, 1, 2), 0, 2, 5.0, cinema);

        OptionsAnalyse options;
        options.debut = QDate(2008, 1, 1);
        options.fin = QDate(2009, 12, 31);
        options.regroupement = REGROUPEMENT_ANNEE;
        QList<std::tuple<QString, QString, double>> lignes;
        for (const LigneCumulRecettesDepenses& l : analyses().CumulsRecettesDepenses(options))
            lignes.append({l.libellePeriode, l.libelleCategorie, l.cumulDeviseDossier});
        const QList<std::tuple<QString, QString, double>> attendues = {
            {QStringLiteral("2008"), QStringLiteral("Dépense"), -40.0},
            {QStringLiteral("2008"), QStringLiteral("Recette"), 500.0},
            {QStringLiteral("2009"), QStringLiteral("Dépense"), 5.0},
            {QStringLiteral("2009"), QStringLiteral("Recette"), 0.0}};
        QCOMPARE(lignes, attendues);
    }

    void emptyBoundsTakeTheOperationsOrToday() {
        // With no bounds and no operations, both ends are the dossier's today. Once operations
        // exist, the ends become the first and last operation dates, and a start that is given is
        // kept as is.
        QCOMPARE(analyses().PlageEffective({}, {}), (BornesDates{QDate(2009, 3, 15), QDate(2009, 3, 15)}));
        const int compte = o().compte(QStringLiteral("Courant"));
        o().operation(compte, QDate(2007, 5, 2), 0, 1, 1.0);
        o().operation(compte, QDate(2010, 8, 9), 0, 1, 1.0);
        QCOMPARE(analyses().PlageEffective({}, {}), (BornesDates{QDate(2007, 5, 2), QDate(2010, 8, 9)}));
        QCOMPARE(analyses().PlageEffective(QDate(2008, 1, 1), {}),
                 (BornesDates{QDate(2008, 1, 1), QDate(2010, 8, 9)}));
        OptionsAnalyse inversee;
        inversee.debut = QDate(2009, 2, 1);
        inversee.fin = QDate(2009, 1, 1);
        // A start after the end yields no rows at all.
        QVERIFY(analyses().CumulsCategories(inversee).isEmpty());
    }

    void balancesAreTakenAtEachPeriodEnd_data() {
        QTest::addColumn<bool>("mensuel");
        QTest::addColumn<TypeSolde>("type");
        QTest::newRow("monthly current balances") << true << TypeSolde::EnCours;
        QTest::newRow("monthly future balances") << true << TypeSolde::AVenir;
        QTest::newRow("monthly cleared balances") << true << TypeSolde::Pointe;
        QTest::newRow("yearly current balances") << false << TypeSolde::EnCours;
    }
    void balancesAreTakenAtEachPeriodEnd() {
        QFETCH(bool, mensuel);
        QFETCH(TypeSolde, type);
        TdmDossier& dossier = m_d->dossier();
        // The rate set here puts dollars into the dossier currency at 0.8, as the conversion check
        // below assumes.
        QVERIFY(dossier.dmDevises().FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 1.25, 0.8,
                                                   QDate(2000, 1, 1)));
        const int courant = o().compte(QStringLiteral("Courant"), QStringLiteral("EUR"), 100.0);
        const int dollars = o().compte(QStringLiteral("Dollars"), QStringLiteral("USD"), 10.0);
        o().operation(courant, QDate(2007, 12, 31), 1, 2, 10.0);
        o().operation(courant, QDate(2008, 1, 15), 1, 2, 50.0);
        o().operation(courant, QDate(2008, 3, 20), 0, 1, 30.0);
        o().operation(courant, QDate(2008, 3, 31), 1, 1, 3.33);
        o().operation(courant, QDate(2008, 6, 10), 7, 1, 5.0);
        o().operation(courant, QDate(2008, 7, 1), 9, 1, 1000.0);
        o().operation(dollars, QDate(2008, 2, 29), 0, 2, 12.34);
        o().operation(dollars, QDate(2009, 1, 1), 0, 2, 99.0);

        const QList<LigneSoldeCompte> lignes =
            analyses().SoldesComptes(QDate(2007, mensuel ? 12 : 1, 1), QDate(2008, 12, 31), mensuel, type);
        // Monthly gives 13 month-ends, the first a month before the second year and the rest
        // across that year; yearly gives the two year-ends. Rows come account by account, Courant
        // first.
        const int points = mensuel ? 13 : 2;
        QCOMPARE(lignes.size(), 2 * points);
        for (int i = 0; i < lignes.size(); ++i) {
            const LigneSoldeCompte& l = lignes[i];
            QCOMPARE(l.codeCompte, i < points ? courant : dollars);
            const int rang = i % points;
            const QDate point = mensuel ? QDate(2007, 12, 31).addMonths(rang) : QDate(2007 + rang, 12, 31);
            // Rebuilds the month's last day from the point, so the shifted month-end stays the
            // true last day, February included.
            const QDate finMois(point.year(), point.month(), point.daysInMonth());
            QCOMPARE(l.annee, finMois.year());
            QCOMPARE(l.mois, mensuel ? finMois.month() : 0);
            const SoldesCompte s = dossier.dmComptes().SoldesCompteDate(l.codeCompte, finMois);
            const double solde = type == TypeSolde::EnCours  ? s.soldeEnCours
                                 : type == TypeSolde::AVenir ? s.soldeAVenir
                                                             : s.soldePointe;
            const double taux = l.codeCompte == dollars ? 0.8 : 1.0;
            // Each point must equal the account's own balance at that day, converted at the test's
            // rate and rounded to two decimals.
            QCOMPARE(l.soldeDeviseDossier, ArrondiDecimales(2, solde * taux));
            QCOMPARE(l.nombreOperations, s.nombreOperations);
        }
        // Courant's last point: the cleared balance counts only the state-1 lines, 100 + 10 + 50 -
        // 3.33 = 156.67. The current balance adds the state-0 debit of 30 to give 126.67, and the
        // future balance also takes the state-7 debit of 5, giving 121.67. The 1000 in state 9 is
        // in none of them.
        QCOMPARE(lignes[points - 1].soldeDeviseDossier, type == TypeSolde::EnCours  ? 126.67
                                                        : type == TypeSolde::AVenir ? 121.67
                                                                                    : 156.67);
        // Dollars' last point: 10 + 12.34 = 22.34 converted at 0.8, since the 99 falls after the
        // last point. Neither dollar operation is cleared, so the cleared balance is 10 × 0.8 = 8.
        QCOMPARE(lignes.last().soldeDeviseDossier,
                 type == TypeSolde::Pointe ? 8.0 : ArrondiDecimales(2, 22.34 * 0.8));
    }

    void commandsExitWithTheirStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        // Usage mistakes exit with 2 and a usage line, while well-formed commands that cannot run
        // exit with 1. The "F" argument is replaced by the dossier's path when the test runs.
        QTest::newRow("budget without its label")
            << QStringList{QStringLiteral("budget"), QStringLiteral("F")} << 2
            << QStringLiteral("Usage : trevalis-cli budget");
        QTest::newRow("analysis without its grouping")
            << QStringList{QStringLiteral("analyse"), QStringLiteral("F")} << 2
            << QStringLiteral("Usage : trevalis-cli analyse");
        QTest::newRow("analysis by an unknown grouping")
            << QStringList{QStringLiteral("analyse"), QStringLiteral("F"), QStringLiteral("--par"),
                           QStringLiteral("semaine")}
            << 2 << QStringLiteral("Usage : trevalis-cli analyse");
        // A date written in the right form but naming a day the month does not have.
        QTest::newRow("a date that cannot be read")
            << QStringList{QStringLiteral("analyse"), QStringLiteral("F"),    QStringLiteral("--par"),
                           QStringLiteral("mois"),    QStringLiteral("--du"), QStringLiteral("31/02/2009")}
            << 2 << QStringLiteral("Date incorrecte pour --du");
        QTest::newRow("an end before the start")
            << QStringList{QStringLiteral("analyse"), QStringLiteral("F"),
                           QStringLiteral("--par"),   QStringLiteral("an"),
                           QStringLiteral("--du"),    QStringLiteral("02/01/2009"),
                           QStringLiteral("--au"),    QStringLiteral("01/01/2009")}
            << 1 << QStringLiteral("La plage de date saisie est incorrecte");
        QTest::newRow("a budget nobody has")
            << QStringList{QStringLiteral("budget"), QStringLiteral("F"), QStringLiteral("Inconnu")} << 1
            << QStringLiteral("Aucun budget ne porte le libellé « Inconnu »");
    }
    void commandsExitWithTheirStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The dossier is closed first, so the command opens it from its path.
        m_d->dossier().FermeFichier();
        arguments.replace(1, m_d->chemin());
        const SortieCli s = LanceCli(arguments);
        QCOMPARE(s.code, code);
        QVERIFY2(s.err.contains(message), qPrintable(s.err));
    }

    void commandsPrintTheirTables() {
        const int loisirs = o().categorie(QStringLiteral("Loisirs"), CATEGORIE_DEPENSE);
        const int salaires = o().categorie(QStringLiteral("Salaires"), CATEGORIE_RECETTE);
        const int compte = o().compte(QStringLiteral("Courant"));
        o().operation(compte, QDate(2009, 1, 5), 0, 2, 1234.5, salaires);
        o().operation(compte, QDate(2009, 2, 5), 0, 1, 50.0, loisirs);
        SaisieCreationBudget saisie;
        saisie.libelle = QStringLiteral("Maison 2009");
        saisie.annee = 2009;
        saisie.codeDevise = QStringLiteral("EUR");
        QVERIFY(m_d->dossier().dmBudgets().CreeBudget(saisie).accepte());
        m_d->dossier().FermeFichier();

        const SortieCli analyse = LanceCli({QStringLiteral("analyse"), m_d->chemin(), QStringLiteral("--par"),
                                            QStringLiteral("mois"), QStringLiteral("--tsv")});
        QCOMPARE(analyse.code, 0);
        // The TSV header holds the category, one column per month, then Total. Salaires has
        // 1234.50 in the first month and 0.00 in the second. Solde cumulé runs 1234.50 then
        // 1184.50, with an empty total cell to match the missing total value.
        const QStringList lignes = analyse.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(
            lignes.value(0),
            QStringLiteral("Catégorie\t%1 2009\t%2 2009\tTotal").arg(NomMois(1, true), NomMois(2, true)));
        QVERIFY(lignes.contains(QStringLiteral("Salaires\t1234.50\t0.00\t1234.50")));
        QVERIFY(lignes.contains(QStringLiteral("Solde cumulé\t1234.50\t1184.50\t")));

        // The lowercase label still finds "Maison 2009", so the budget lookup ignores case here.
        const SortieCli budget = LanceCli({QStringLiteral("budget"), m_d->chemin(),
                                           QStringLiteral("maison 2009"), QStringLiteral("--tsv")});
        QCOMPARE(budget.code, 0);
        const QStringList rangees = budget.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(rangees.value(0).startsWith(QStringLiteral("Catégorie\tType de ligne\tBudgété ")));
        // The Salaires row comes third in the TSV output, and its actual amount ends the line.
        const QString salairesLigne = rangees.value(2);
        QVERIFY2(salairesLigne.startsWith(QStringLiteral("Salaires\t20\t")), qPrintable(salairesLigne));
        QVERIFY2(salairesLigne.endsWith(QStringLiteral("\t1234.50")), qPrintable(salairesLigne));

        const SortieCli texte =
            LanceCli({QStringLiteral("budget"), m_d->chemin(), QStringLiteral("Maison 2009")});
        QCOMPARE(texte.code, 0);
        QVERIFY(texte.out.contains(QStringLiteral("TOTAL DEPENSES")));
    }
};

QTEST_GUILESS_MAIN(TestAnalyses)
#include "tst_Analyses.moc"
