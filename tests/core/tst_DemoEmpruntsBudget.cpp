/*
 * Generates the demonstration data into a dossier whose clock reads 15 March 2024 at 09:00, then
 * checks the loans and the budget it adds. Each loan must have one amortization line per scheduled
 * payment and must not be repaid. Exactly one loan is linked to a schedule entry that points back
 * to it and falls due after 14 March 2024. The budget named 'Budget 2024' must cover 2024, and its
 * built page edition must carry a spending-total line with a positive budgeted amount.
 */
#include "DossierOperations.h"
#include "budgets/LibBudgets.h"
#include "demo/GenerateurDemo.h"
#include "loans/LibEmprunts.h"
#include "schedule/LibEcheances.h"

#include <QTest>
#include <algorithm>

// The demonstration dossier shows the loans and budgets pages filled: two loans, one repaid by
// its schedule, and a budget of this year built from the past year.
class TestDemoEmpruntsBudget final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theDemoHasLoansAndABudget() {
        DossierOperations d(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        const BilanDemo bilan = GenereDossierDemo(d.dossier(), {4000, 1}).bilan;
        QCOMPARE(bilan.emprunts, 2);
        QCOMPARE(bilan.budgets, 1);
        TdmEmprunts& emprunts = d.dossier().dmEmprunts();
        const QList<Emprunt> liste = emprunts.ListeEmprunts();
        QCOMPARE(liste.size(), 2);
        int avecEcheance = 0;
        for (const Emprunt& e : liste) {
            QCOMPARE(emprunts.DonneAmortissements(e.codeEmprunt).lignes.size(), e.nombreEcheances);
            QVERIFY(!emprunts.EmpruntRembourse(e.codeEmprunt));
            // A positive codeEcheance marks the loan tied to a schedule; that schedule must name
            // the same loan.
            if (e.codeEcheance > 0) {
                ++avecEcheance;
                const std::optional<Echeance> echeance =
                    d.dossier().dmEcheances().RechercheEcheance(e.codeEcheance);
                QVERIFY(echeance);
                QCOMPARE(echeance->codeEmprunt, e.codeEmprunt);
                QVERIFY(echeance->dateProchaineEcheance > QDate(2024, 3, 14));
            }
        }
        QCOMPARE(avecEcheance, 1);

        TdmBudgets& budgets = d.dossier().dmBudgets();
        const int budget = budgets.CodeBudgetParLibelle(QStringLiteral("Budget 2024"));
        QVERIFY(budget > 0);
        QCOMPARE(budgets.RechercheBudget(budget)->annee, 2024);
        // EditionBudget returns what ConstruitEditionBudget built for the same edition id, so the
        // build must come first.
        budgets.ConstruitEditionBudget(EDITION_PAGE_BUDGET, budget);
        const std::vector<LigneEditionBudget>& lignes = budgets.EditionBudget(EDITION_PAGE_BUDGET);
        const auto total = std::find_if(lignes.begin(), lignes.end(), [](const LigneEditionBudget& l) {
            return l.typeLigne == LIGNE_TOTAL_DEPENSES;
        });
        QVERIFY(total != lignes.end());
        QVERIFY(total->budgeteTotal.value_or(0.0) > 0.0); // the past year's spending
    }
};

QTEST_GUILESS_MAIN(TestDemoEmpruntsBudget)
#include "tst_DemoEmpruntsBudget.moc"
