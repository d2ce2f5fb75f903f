/*
 * Unit tests for the loan library, run by Qt Test against a fresh test dossier for every slot.
 * init builds a DossierTest whose clock is fixed at 10 May 2024 09:00, and cleanup destroys it, so
 * each test starts with no loans, accounts or schedules. The pure functions
 * (CalculeValeurManquante, CalculeTableauAmortissement, AssuranceEcheance,
 * ControleComposantesEmprunt) are checked through data-driven rows. The TdmEmprunts methods are
 * driven by saving a loan with EnregistreEmprunt and then reading it back, or asking for its
 * table, its situation and its next instalment. A few tests write the Emprunts table directly with
 * SQL to tie a schedule to a loan, and the last ones delete a loan through TdmEcheances.
 */
#include "DossierTest.h"
#include "accounts/LibComptes.h"
#include "app/Global.h"
#include "loans/LibEmprunts.h"
#include "schedule/LibEcheances.h"

#include <QTest>
#include <limits>
#include <memory>
#include <optional>

// Registers ChampEmprunt with the meta-type system so that QTest::addColumn and QFETCH can carry
// it as a data column.
Q_DECLARE_METATYPE(ChampEmprunt)

// The calculator of the missing figure, the amortisation table with its insurance and its last
// instalment, the loan look-ups, the dialog's checks, the save and the deletion.
class TestLibEmprunts final : public QObject {
    Q_OBJECT

private:
    // Recreated by init before each test slot and reset by cleanup after it; the helpers below
    // dereference it, so they only work inside a slot.
    std::unique_ptr<DossierTest> m_d;

    TdmEmprunts& emprunts() { return m_d->dossier().dmEmprunts(); }
    Database& db() { return m_d->db(); }
    // Runs a query expected to yield a single integer, used for the COUNT(*) checks on the tables.
    qint64 compte(const QString& sql) { return db().scalarInt(sql); }

    // The reference loan is 1 000 at 12 % nominal a year in 2 monthly instalments, so the monthly
    // rate is 1 % and the first month's interest is 10,00. 507,51 is the level instalment the
    // table test below traces. The label is a parameter because saved loans must carry distinct
    // labels (see dialogChecks).
    static Emprunt empruntType(const QString& libelle = QStringLiteral("Travaux maison")) {
        Emprunt e;
        e.libelleEmprunt = libelle;
        e.motifEmprunt = QStringLiteral("Travaux");
        e.organismePreteur = QStringLiteral("Banque du Lac");
        e.codeDevise = QStringLiteral("EUR");
        e.montantEmprunte = 1000.0;
        e.tauxNominalAnnuel = 12.0;
        e.nombreEcheances = 2;
        e.montantEcheance = 507.51;
        e.datePremiereEcheance = QDate(2024, 1, 31);
        return e;
    }

    // Saves a new loan and returns the code that EnregistreEmprunt writes back into its local copy
    // e. A refusal aborts the whole run with qFatal instead of failing one check, because every
    // caller needs the loan to exist afterwards.
    int enregistre(Emprunt e) {
        if (!emprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte())
            qFatal("emprunt de test refusé");
        return e.codeEmprunt;
    }

private Q_SLOTS:
    // The fixed clock is the "today" that a save uses for a missing first-instalment date, and
    // that EmpruntRembourse compares against.
    void init() { m_d = std::make_unique<DossierTest>(QDateTime(QDate(2024, 5, 10), QTime(9, 0))); }
    void cleanup() { m_d.reset(); }

    // Each row leaves one figure empty and names the field expected to be filled. The amount, the
    // instalment and the count are empty at 0 (a negative count as well), and the rate is empty as
    // NaN. Example: 0,5 % a month over 12 gives 10 000 × 0,005 / (1 − 1,005⁻¹²) ≈ 860,664, rounded
    // to 860,66. Going back from the rounded 860,66 gives 9 999,95 rather than 10 000.
    void calculatorFillsTheMissingFigure_data() {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("taux");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("a");
        QTest::addColumn<ChampEmprunt>("calcule");
        QTest::addColumn<double>("attendu");

        QTest::newRow("10 000 at 6 % over 12 costs 860,66 a month")
            << 10000.0 << 6.0 << 12 << 0.0 << ChampEmprunt::MontantEcheance << 860.66;
        QTest::newRow("860,66 a month at 6 % over 12 repays 9 999,95")
            << 0.0 << 6.0 << 12 << 860.66 << ChampEmprunt::MontantEmprunte << 9999.95;
        QTest::newRow("10 000 repaid by 12 times 860,66 is lent at 6,00 %")
            << 10000.0 << qQNaN() << 12 << 860.66 << ChampEmprunt::TauxNominalAnnuel << 6.0;
        QTest::newRow("10 000 at 6 % repaid by 860,66 takes 12 instalments")
            << 10000.0 << 6.0 << 0 << 860.66 << ChampEmprunt::NombreEcheances << 12.0;
        QTest::newRow("a negative number of instalments counts as empty")
            << 10000.0 << 6.0 << -3 << 860.66 << ChampEmprunt::NombreEcheances << 12.0;
        QTest::newRow("an instalment of exactly P / n gives a rate of zero")
            << 1200.0 << qQNaN() << 12 << 100.0 << ChampEmprunt::TauxNominalAnnuel << 0.0;
        QTest::newRow("a long loan's rate is found as precisely")
            << 200000.0 << qQNaN() << 240 << 1265.30 << ChampEmprunt::TauxNominalAnnuel << 4.5;
        // In the three zero-rate rows the rate 0 is a given value, not an empty one, so the
        // formula without interest applies.
        QTest::newRow("a rate of 0 is given: the instalment is P / n")
            << 1200.0 << 0.0 << 12 << 0.0 << ChampEmprunt::MontantEcheance << 100.0;
        QTest::newRow("a rate of 0 is given: the amount borrowed is n A")
            << 0.0 << 0.0 << 12 << 100.0 << ChampEmprunt::MontantEmprunte << 1200.0;
        QTest::newRow("a rate of 0 is given: the number is P / A")
            << 1200.0 << 0.0 << 0 << 100.0 << ChampEmprunt::NombreEcheances << 12.0;
    }
    // The calculator works in place on c and reports in r.calcule which field it filled. Only that
    // field is compared, and the count is compared as an int because the data column is a double.
    void calculatorFillsTheMissingFigure() {
        QFETCH(double, p);
        QFETCH(double, taux);
        QFETCH(int, n);
        QFETCH(double, a);
        QFETCH(ChampEmprunt, calcule);
        QFETCH(double, attendu);
        ComposantesEmprunt c{p, taux, n, a};
        const CalculEmprunt r = CalculeValeurManquante(c, QStringLiteral("Nouvel emprunt"));
        QVERIFY(r.verdict.accepte());
        QCOMPARE(r.calcule, calcule);
        switch (calcule) {
        case ChampEmprunt::MontantEcheance:
            QCOMPARE(c.montantEcheance, attendu);
            break;
        case ChampEmprunt::MontantEmprunte:
            QCOMPARE(c.montantEmprunte, attendu);
            break;
        case ChampEmprunt::TauxNominalAnnuel:
            QCOMPARE(c.tauxNominalAnnuel, attendu);
            break;
        default:
            QCOMPARE(c.nombreEcheances, int(attendu));
        }
    }

    // Each row expects the refusal instruction and the field the refusal points the user to. In
    // the first row both the rate (NaN) and the count (0) are empty. In the second row all four
    // figures are filled, so nothing is left to compute.
    void calculatorRefusesWithoutTouchingTheFields_data() {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("taux");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("a");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<ChampEmprunt>("champ");

        const QString vide = QStringLiteral("Vous devez laisser la zone de saisie à calculer vide");
        QTest::newRow("two empty fields")
            << 10000.0 << qQNaN() << 0 << 860.66 << vide << ChampEmprunt::MontantEmprunte;
        QTest::newRow("no empty field")
            << 10000.0 << 6.0 << 12 << 860.66 << vide << ChampEmprunt::MontantEmprunte;
        QTest::newRow("the rate empty and an instalment below P / n")
            << 1200.0 << qQNaN() << 12 << 99.99 << QStringLiteral("Le montant de l'échéance est trop faible")
            << ChampEmprunt::MontantEcheance;
        QTest::newRow("the rate empty and an instalment of at least the one at 100 % a year")
            << 1200.0 << qQNaN() << 12 << 200.0 << QStringLiteral("Le montant de l'échéance est trop élevé")
            << ChampEmprunt::MontantEcheance;
        // At 6 % a year the first month's interest on 10 000 is 50,00, so an instalment of 50
        // never reduces the capital and no count can repay it.
        QTest::newRow("the number empty and an instalment that only pays the first month's interest")
            << 10000.0 << 6.0 << 0 << 50.0 << QStringLiteral("Le nombre d'échéances est trop élevé")
            << ChampEmprunt::NombreEcheances;
        QTest::newRow("the number empty and a negative instalment")
            << 10000.0 << -6.0 << 0 << -10.0 << QStringLiteral("Les informations saisies sont incohérentes")
            << ChampEmprunt::MontantEmprunte;
        QTest::newRow("an amount borrowed beyond the bound")
            << 1e13 << 6.0 << 12 << 0.0 << QStringLiteral("Le montant est trop élevé")
            << ChampEmprunt::MontantEmprunte;
        QTest::newRow("an instalment computed beyond the bound")
            << 1e12 << 10000.0 << 12 << 0.0 << QStringLiteral("Les informations saisies sont incohérentes")
            << ChampEmprunt::MontantEmprunte;
    }
    // A refusal must leave all four figures exactly as given. QCOMPARE on doubles counts two NaNs
    // as equal, which lets the empty-rate rows check that the rate stayed empty. The refusal's
    // title is the one passed to the calculator.
    void calculatorRefusesWithoutTouchingTheFields() {
        QFETCH(double, p);
        QFETCH(double, taux);
        QFETCH(int, n);
        QFETCH(double, a);
        QFETCH(QString, instruction);
        QFETCH(ChampEmprunt, champ);
        ComposantesEmprunt c{p, taux, n, a};
        const CalculEmprunt r = CalculeValeurManquante(c, QStringLiteral("Propriétés de l'emprunt"));
        QVERIFY(!r.verdict.accepte());
        QCOMPARE(r.verdict.refus->instruction, instruction);
        QCOMPARE(r.verdict.refus->titre, QStringLiteral("Propriétés de l'emprunt"));
        QCOMPARE(r.verdict.champ, champ);
        QCOMPARE(r.calcule, ChampEmprunt::Aucun);
        QCOMPARE(c.montantEmprunte, p);
        QCOMPARE(c.tauxNominalAnnuel, taux);
        QCOMPARE(c.nombreEcheances, n);
        QCOMPARE(c.montantEcheance, a);
    }

    // Traced: month 1 interest is 1 % of 1 000 = 10,00, so 507,51 repays 497,51 and leaves 502,49
    // owed. Month 2 interest is 1 % of 502,49 = 5,0249, rounded to 5,02, and the last line repays
    // the whole 502,49. That gives 15,02 interest and 1 015,02 paid in all.
    void tableOfOneThousandAtTwelvePercentInTwo() {
        const TableauAmortissement t = CalculeTableauAmortissement(empruntType());
        QCOMPARE(t.lignes.size(), 2);
        QCOMPARE(t.lignes[0].montantCapitalDu, 1000.0);
        QCOMPARE(t.lignes[0].montantInterets, 10.0);
        QCOMPARE(t.lignes[0].montantAmortissement, 497.51);
        QCOMPARE(t.lignes[0].montantEcheance, 507.51);
        QCOMPARE(t.lignes[1].montantCapitalDu, 502.49);
        QCOMPARE(t.lignes[1].montantAmortissement, 502.49);
        QCOMPARE(t.lignes[1].montantInterets, 5.02);
        QCOMPARE(t.totalInterets, 15.02);
        QCOMPARE(t.totalAmortissement, 1000.0);
        QCOMPARE(t.totalEcheances, 1015.02);
    }

    // Traced: month 1 repays 400 − 10 = 390 and leaves 610. The last line still repays all 610
    // while keeping the 400 instalment, so its interest is 400 − 610 = −210 and the capital always
    // totals 1 000.
    void theLastInstalmentRepaysWhatIsLeft() {
        Emprunt e = empruntType();
        e.montantEcheance = 400.0; // too small: the last instalment's interest goes negative
        const TableauAmortissement t = CalculeTableauAmortissement(e);
        QCOMPARE(t.lignes[0].montantAmortissement, 390.0);
        QCOMPARE(t.lignes[1].montantAmortissement, 610.0);
        QCOMPARE(t.lignes[1].montantInterets, -210.0);
        QCOMPARE(t.lignes[1].montantEcheance, 400.0);
        QCOMPARE(t.totalAmortissement, 1000.0);
    }

    // Each date keeps the first instalment's day when the month has it and falls back to the
    // month's last day otherwise. The fallback does not carry into later months: 31 January 2024
    // gives 29 February, then 31 March, not 29 March.
    void instalmentDatesKeepTheFirstOnesDay_data() {
        QTest::addColumn<QDate>("premiere");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::newRow("from 31 January 2024: 29 February, then back to 31 March")
            << QDate(2024, 1, 31) << QList<QDate>{QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)};
        QTest::newRow("from 31 January 2023: 28 February, then back to 31 March")
            << QDate(2023, 1, 31) << QList<QDate>{QDate(2023, 1, 31), QDate(2023, 2, 28), QDate(2023, 3, 31)};
        QTest::newRow("from 31 March: 30 April, then 31 May")
            << QDate(2024, 3, 31) << QList<QDate>{QDate(2024, 3, 31), QDate(2024, 4, 30), QDate(2024, 5, 31)};
        QTest::newRow("from 15 November: across the year")
            << QDate(2024, 11, 15)
            << QList<QDate>{QDate(2024, 11, 15), QDate(2024, 12, 15), QDate(2025, 1, 15)};
    }
    // Three instalments of 340,02 give a three-line table; only the dates are compared here.
    void instalmentDatesKeepTheFirstOnesDay() {
        QFETCH(QDate, premiere);
        QFETCH(QList<QDate>, dates);
        Emprunt e = empruntType();
        e.nombreEcheances = 3;
        e.montantEcheance = 340.02;
        e.datePremiereEcheance = premiere;
        const TableauAmortissement t = CalculeTableauAmortissement(e);
        QCOMPARE(t.lignes.size(), dates.size());
        for (int i = 0; i < dates.size(); ++i)
            QCOMPARE(t.lignes[i].dateEcheance, dates[i]);
    }

    // A zero rate is a real value here. The check accepts it, each of the 12 lines carries no
    // interest and repays 100, and the saved loan reads back a rate of 0 rather than an empty one.
    void anInterestFreeLoanRepaysItsCapitalOnly() {
        Emprunt e = empruntType();
        e.montantEmprunte = 1200.0;
        e.tauxNominalAnnuel = 0.0;
        e.nombreEcheances = 12;
        e.montantEcheance = 100.0;
        QVERIFY(ControleComposantesEmprunt(e, QStringLiteral("Nouvel emprunt")).accepte());
        const TableauAmortissement t = CalculeTableauAmortissement(e);
        QCOMPARE(t.lignes.size(), 12);
        for (const Amortissement& l : t.lignes) {
            QCOMPARE(l.montantInterets, 0.0);
            QCOMPARE(l.montantAmortissement, 100.0);
        }
        QCOMPARE(t.totalInterets, 0.0);
        QCOMPARE(t.totalAmortissement, 1200.0);
        const int code = enregistre(e);
        QCOMPARE(emprunts().RechercheEmprunt(code)->tauxNominalAnnuel, 0.0);
    }

    // Rows on the reference loan. An instalment falling on the given date counts as paid. Before
    // the first instalment the rest to repay is both instalments, 1 015,02; after the last, all
    // the capital and the 15,02 of interest are paid.
    void theSituationAtADate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("rembourse");
        QTest::addColumn<double>("interets");
        QTest::addColumn<double>("reste");
        QTest::newRow("before the first instalment") << QDate(2024, 1, 30) << 0.0 << 0.0 << 1015.02;
        QTest::newRow("on the first instalment's day, counted as repaid")
            << QDate(2024, 1, 31) << 497.51 << 10.0 << 507.51;
        QTest::newRow("after the last") << QDate(2024, 12, 31) << 1000.0 << 15.02 << 0.0;
    }
    // The capital owed is checked as 1 000 minus what was repaid. An unknown code (code + 1, no
    // other loan is saved) reports 0 owed.
    void theSituationAtADate() {
        QFETCH(QDate, date);
        QFETCH(double, rembourse);
        QFETCH(double, interets);
        QFETCH(double, reste);
        const int code = enregistre(empruntType());
        const SituationEmprunt s = emprunts().DonneSituationEmprunt(code, date);
        QCOMPARE(s.capitalRembourse, rembourse);
        QCOMPARE(s.capitalRestantDu, 1000.0 - rembourse);
        QCOMPARE(s.interetsVerses, interets);
        QCOMPARE(s.resteARembourser, reste);
        QCOMPARE(emprunts().DonneSituationEmprunt(code + 1, date).capitalRestantDu, 0.0);
    }

    // With the clock on 10 May, the loan's second instalment falls on that same day, and an
    // instalment due today keeps the loan open. Moving the clock to 11 May leaves no instalment
    // today or later, so the loan counts as repaid. MessageEmpruntRembourse is static, and its
    // instruction is checked with an arbitrary label.
    void aLoanIsRepaidOnceNoInstalmentIsDueTodayOrLater() {
        Emprunt e = empruntType();
        e.datePremiereEcheance = QDate(2024, 4, 10); // the second falls on 10 May, today
        const int code = enregistre(e);
        QVERIFY(!emprunts().EmpruntRembourse(code));
        m_d->horloge().fixe(QDateTime(QDate(2024, 5, 11), QTime(8, 0)));
        QVERIFY(emprunts().EmpruntRembourse(code));
        QCOMPARE(TdmEmprunts::MessageEmpruntRembourse(QStringLiteral("T")).instruction,
                 QStringLiteral("Cet emprunt est entièrement remboursé"));
    }

    // The rows call AssuranceEcheance with 20 000 borrowed and the capital owed from the row. The
    // percentage types read the amount as a yearly rate spread over 12 instalments. For the
    // borrowed amount, 0,36 % of 20 000 is 72 a year, 6,00 a month, whatever is owed. For the
    // capital owed, 0,36 % of 10 000 is 36 a year, 3,00 a month.
    void insurance_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("montant");
        QTest::addColumn<double>("capitalDu");
        QTest::addColumn<double>("attendu");
        QTest::newRow("no insurance") << ASSURANCE_SANS << 12.0 << 10000.0 << 0.0;
        QTest::newRow("a fixed amount per instalment, rounded")
            << ASSURANCE_MONTANT_FIXE << 4.567 << 10.0 << 4.57;
        QTest::newRow("0,36 % a year of the amount borrowed whatever is owed")
            << ASSURANCE_POURCENTAGE_EMPRUNTE << 0.36 << 10.0 << 6.0;
        QTest::newRow("0,36 % a year of 10 000 still owed is 3,00")
            << ASSURANCE_POURCENTAGE_RESTANT << 0.36 << 10000.0 << 3.0;
        QTest::newRow("an unknown type costs nothing") << 7 << 0.36 << 10000.0 << 0.0;
    }
    void insurance() {
        QFETCH(int, type);
        QFETCH(double, montant);
        QFETCH(double, capitalDu);
        QFETCH(double, attendu);
        QCOMPARE(AssuranceEcheance(type, montant, 20000.0, capitalDu), attendu);
    }

    // The instalment becomes the amount of every repayment entered: it must be the cent itself,
    // not a binary neighbour of it (QCOMPARE on doubles would hide the difference).
    void instalmentWithInsuranceIsAWholeNumberOfCents_data() {
        // Both rows add 9,87 of insurance by different routes: once as a fixed amount, once as
        // 0,36 % of 32 900 = 118,44 a year, which is 9,87 a month.
        QTest::addColumn<double>("montantEmprunte");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("montantAssurance");
        QTest::addColumn<double>("attendu");
        QTest::newRow("1 234,57 plus a fixed 9,87 is exactly 1 244,44")
            << 30000.0 << ASSURANCE_MONTANT_FIXE << 9.87 << 1244.44;
        QTest::newRow("1 234,57 plus 0,36 % a year of 32 900 borrowed is exactly 1 244,44")
            << 32900.0 << ASSURANCE_POURCENTAGE_EMPRUNTE << 0.36 << 1244.44;
    }
    // On failure the message prints the instalment with 17 significant digits, enough to show
    // which binary value was produced. Every line, not only the first, must equal its own rounding
    // to two decimals.
    void instalmentWithInsuranceIsAWholeNumberOfCents() {
        QFETCH(double, montantEmprunte);
        QFETCH(int, type);
        QFETCH(double, montantAssurance);
        QFETCH(double, attendu);
        Emprunt e = empruntType();
        e.montantEmprunte = montantEmprunte;
        e.tauxNominalAnnuel = 3.0;
        e.nombreEcheances = 24;
        e.montantEcheance = 1234.57;
        e.typeAssurance = type;
        e.montantAssurance = montantAssurance;
        const TableauAmortissement t = CalculeTableauAmortissement(e);
        QVERIFY2(t.lignes[0].montantEcheance == attendu,
                 qPrintable(QString::number(t.lignes[0].montantEcheance, 'g', 17)));
        for (const Amortissement& l : t.lignes)
            QVERIFY(l.montantEcheance == ArrondiDecimales(2, l.montantEcheance));
    }

    // At 6 % on 10 000, with 0,36 % a year of the capital owed: the first line owes 10 000, so its
    // insurance is 3,00 and its instalment 860,66 + 3,00 = 863,66. The insurance falls as the
    // capital is repaid. The stored total is the sum of the lines' insurance, rounded to the cent.
    void insuranceOnTheCapitalOwedFollowsTheTable() {
        Emprunt e = empruntType();
        e.montantEmprunte = 10000.0;
        e.tauxNominalAnnuel = 6.0;
        e.nombreEcheances = 12;
        e.montantEcheance = 860.66;
        e.typeAssurance = ASSURANCE_POURCENTAGE_RESTANT;
        e.montantAssurance = 0.36;
        const TableauAmortissement t = CalculeTableauAmortissement(e);
        QCOMPARE(t.lignes[0].montantAssurance, 3.0);
        QCOMPARE(t.lignes[0].montantEcheance, 863.66);
        QVERIFY(t.lignes[11].montantAssurance < t.lignes[1].montantAssurance);
        double total = 0.0;
        for (const Amortissement& l : t.lignes)
            total += l.montantAssurance;
        QCOMPARE(t.totalAssurance, ArrondiDecimales(2, total));
    }

    // Saving trims the label, replaces an invalid first-instalment date with the dossier's today
    // (10 May 2024), and stores the interest and insurance totals taken from the table. The new
    // loan has no schedule (code 0), is not a simulation, and keeps its fees.
    void savingStoresTheTableAndItsTotals() {
        Emprunt e = empruntType(QStringLiteral("  Travaux maison  "));
        e.montantFrais = 50.0;
        e.datePremiereEcheance = QDate();
        QVERIFY(emprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte());
        QVERIFY(e.codeEmprunt > 0);
        const std::optional<Emprunt> lu = emprunts().RechercheEmprunt(e.codeEmprunt);
        QCOMPARE(lu->libelleEmprunt, QStringLiteral("Travaux maison"));
        QCOMPARE(lu->datePremiereEcheance, QDate(2024, 5, 10));
        QCOMPARE(lu->montantTotalInterets, 15.02);
        QCOMPARE(lu->montantTotalAssurance, 0.0);
        QCOMPARE(lu->codeEcheance, 0);
        QCOMPARE(lu->simulation, false);
        QCOMPARE(lu->montantFrais, 50.0);
        QCOMPARE(emprunts().DonneAmortissements(e.codeEmprunt).lignes.size(), 2);

        // Modified into three instalments: the table is rebuilt, not added to; the schedule stays.
        db().prepare("UPDATE Emprunts SET CodeEcheance = 77 WHERE CodeEmprunt = :Code")
            .bind(":Code", e.codeEmprunt)
            .exec();
        e.nombreEcheances = 3;
        e.montantEcheance = 340.02;
        // In Modification mode the third argument is the loan's label before the edit, passed on
        // to the label check.
        QVERIFY(emprunts().EnregistreEmprunt(e, ModeEmprunt::Modification, e.libelleEmprunt).accepte());
        const TableauAmortissement t = emprunts().DonneAmortissements(e.codeEmprunt);
        QCOMPARE(t.lignes.size(), 3);
        QCOMPARE(t.lignes[2].numeroEcheance, 3);
        QCOMPARE(emprunts().RechercheEmprunt(e.codeEmprunt)->codeEcheance, 77);
        // The stored interest total follows the rebuilt three-line table, not the old two-line
        // one.
        QCOMPARE(emprunts().RechercheEmprunt(e.codeEmprunt)->montantTotalInterets, t.totalInterets);

        // No loan has this code, so a Modification save is refused instead of inserting a row. The
        // verdict tests false as a bool when refused.
        e.codeEmprunt = 4242;
        const Verdict<ChampEmprunt> disparu = emprunts().EnregistreEmprunt(e, ModeEmprunt::Modification, {});
        QVERIFY(!disparu);
        QCOMPARE(disparu.refus->instruction, QStringLiteral("Cet emprunt n'existe plus"));
    }

    // The label look-up ignores case, including the accented capital in "PRÊT AUTO", but needs the
    // whole label: a prefix gives −1. An unknown code gives an empty label and an empty optional.
    void lookUps() {
        Emprunt e = empruntType(QStringLiteral("Prêt auto"));
        e.logoOrganismePreteur = QStringLiteral("lac");
        e.codeDevise = QStringLiteral("CHF");
        const int code = enregistre(e);
        QCOMPARE(emprunts().CodeEmpruntParLibelle(QStringLiteral("PRÊT AUTO")), code);
        QCOMPARE(emprunts().CodeEmpruntParLibelle(QStringLiteral("Prêt")), -1);
        QCOMPARE(emprunts().DonneLibelleEmprunt(code), QStringLiteral("Prêt auto"));
        QCOMPARE(emprunts().DonneLogoEmprunt(code), QStringLiteral("lac"));
        QCOMPARE(emprunts().DonneDeviseEmprunt(code), QStringLiteral("CHF"));
        QCOMPARE(emprunts().DonneLibelleEmprunt(code + 1), QString());
        QVERIFY(!emprunts().RechercheEmprunt(code + 1));
        QCOMPARE(emprunts().ListeEmprunts().size(), 1);
    }

    // The expected order ignores case and sorts É with E. A plain code-point sort would put
    // "compte joint", "Épargne" and the accents elsewhere, after "Zèbre" or out of place.
    void loansAreListedInFrenchOrder() {
        for (const char* libelle : {"Zèbre", "Épargne", "compte joint", "Assurance"})
            enregistre(empruntType(QString::fromUtf8(libelle)));
        QStringList libelles;
        for (const Emprunt& e : emprunts().ListeEmprunts())
            libelles << e.libelleEmprunt;
        QCOMPARE(libelles, (QStringList{QStringLiteral("Assurance"), QStringLiteral("compte joint"),
                                        QStringLiteral("Épargne"), QStringLiteral("Zèbre")}));
    }

    // Three instalments from 31 January 2024 fall on 31 January, 29 February and 31 March. An
    // instalment on the date itself counts as past. After the last one, the number is −1 and the
    // date is null.
    void nextInstalmentIsTheFirstStrictlyAfterTheDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QDate>("attendue");
        QTest::newRow("the day before an instalment gives that instalment")
            << QDate(2024, 2, 28) << 2 << QDate(2024, 2, 29);
        QTest::newRow("the day of an instalment gives the following one")
            << QDate(2024, 1, 31) << 2 << QDate(2024, 2, 29);
        QTest::newRow("long before the loan gives the first") << QDate(2020, 1, 1) << 1 << QDate(2024, 1, 31);
        QTest::newRow("after the last instalment gives none") << QDate(2024, 3, 31) << -1 << QDate();
    }
    // The amount and the last instalment's number and date are only checked when an instalment was
    // found.
    void nextInstalmentIsTheFirstStrictlyAfterTheDate() {
        QFETCH(QDate, date);
        QFETCH(int, numero);
        QFETCH(QDate, attendue);
        Emprunt e = empruntType();
        e.nombreEcheances = 3;
        e.montantEcheance = 340.02;
        const int code = enregistre(e);
        const ProchaineEcheanceEmprunt p = emprunts().DonneProchaineEcheanceEmprunt(code, date);
        QCOMPARE(p.numero, numero);
        QCOMPARE(p.date, attendue);
        if (numero > 0) {
            QCOMPARE(p.montantEcheance, 340.02);
            QCOMPARE(p.numeroDerniere, 3);
            QCOMPARE(p.dateDerniere, QDate(2024, 3, 31));
        }
    }

    // Each row's cas selects one field spoiled in the reference loan by the switch in
    // dialogChecks. The rows are not listed in cas order. A negative rate is refused with the same
    // instruction as an empty one.
    void dialogChecks_data() {
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<ChampEmprunt>("champ");
        QTest::newRow("an empty label")
            << 0 << QStringLiteral("Entrez un libellé pour cet emprunt") << ChampEmprunt::LibelleEmprunt;
        QTest::newRow("a label another loan carries, in other letters")
            << 1 << QStringLiteral("Le libellé de cet emprunt a déjà été utilisé")
            << ChampEmprunt::LibelleEmprunt;
        QTest::newRow("a copy keeping its original's label")
            << 2 << QStringLiteral("Le libellé de cet emprunt a déjà été utilisé")
            << ChampEmprunt::LibelleEmprunt;
        QTest::newRow("no amount borrowed")
            << 3 << QStringLiteral("Entrez le montant du capital emprunté") << ChampEmprunt::MontantEmprunte;
        QTest::newRow("an empty rate")
            << 4 << QStringLiteral("Entrez le montant du taux nominal annuel de votre emprunt")
            << ChampEmprunt::TauxNominalAnnuel;
        QTest::newRow("no instalment count")
            << 5
            << QStringLiteral("Entrez le nombre d'échéances mensuelles de remboursement de votre emprunt")
            << ChampEmprunt::NombreEcheances;
        QTest::newRow("more than a hundred years of instalments")
            << 6 << QStringLiteral("Le nombre d'échéances est trop élevé") << ChampEmprunt::NombreEcheances;
        QTest::newRow("no instalment amount")
            << 7 << QStringLiteral("Entrez le montant de remboursement mensuel de votre emprunt")
            << ChampEmprunt::MontantEcheance;
        QTest::newRow("a negative rate")
            << 9 << QStringLiteral("Entrez le montant du taux nominal annuel de votre emprunt")
            << ChampEmprunt::TauxNominalAnnuel;
        QTest::newRow("an insurance type without its amount")
            << 8 << QStringLiteral("Entrez le montant ou le taux d'assurance")
            << ChampEmprunt::MontantAssurance;
        QTest::newRow("an amount borrowed beyond the bound")
            << 10 << QStringLiteral("Le montant est trop élevé") << ChampEmprunt::MontantEmprunte;
        QTest::newRow("an instalment of 1e30")
            << 11 << QStringLiteral("Le montant est trop élevé") << ChampEmprunt::MontantEcheance;
        QTest::newRow("a fixed insurance beyond the bound")
            << 12 << QStringLiteral("Le montant est trop élevé") << ChampEmprunt::MontantAssurance;
        QTest::newRow("instalments that would run past the year 9999")
            << 13 << QStringLiteral("La date de la première échéance est trop tardive")
            << ChampEmprunt::DatePremiereEcheance;
    }
    // A "Voiture" loan is saved first so that label clashes can be tried. Every refusal must leave
    // exactly that one loan in the table and carry the title that TitreProprietesEmprunt gives for
    // the mode.
    void dialogChecks() {
        QFETCH(int, cas);
        QFETCH(QString, instruction);
        QFETCH(ChampEmprunt, champ);
        enregistre(empruntType(QStringLiteral("Voiture")));
        Emprunt e = empruntType();
        ModeEmprunt mode = ModeEmprunt::Nouveau;
        switch (cas) {
        case 0:
            // Only spaces, so the label is empty once trimmed.
            e.libelleEmprunt = QStringLiteral("  ");
            break;
        case 1:
            // A trailing space and capitals still clash with "Voiture".
            e.libelleEmprunt = QStringLiteral("VOITURE ");
            break;
        case 2:
            // A copy of the saved loan keeps its label, and in Copie mode that label counts as
            // taken even though it belongs to the copy's source.
            e = *emprunts().RechercheEmprunt(emprunts().CodeEmpruntParLibelle(QStringLiteral("Voiture")));
            mode = ModeEmprunt::Copie;
            break;
        case 3:
            e.montantEmprunte = 0.0;
            break;
        case 4:
            e.tauxNominalAnnuel = std::numeric_limits<double>::quiet_NaN();
            break;
        case 9:
            e.tauxNominalAnnuel = -0.5;
            break;
        case 5:
            e.nombreEcheances = 0;
            break;
        case 6:
            // One beyond the maximum count, which the row name describes as more than a hundred
            // years of instalments.
            e.nombreEcheances = NOMBRE_ECHEANCES_MAXIMUM + 1;
            break;
        case 7:
            e.montantEcheance = 0.0;
            break;
        case 8:
            e.typeAssurance = ASSURANCE_POURCENTAGE_EMPRUNTE;
            break;
        case 10:
            e.montantEmprunte = MONTANT_MAXIMUM + 0.01;
            break;
        case 11:
            e.montantEcheance = 1e30;
            break;
        case 12:
            e.typeAssurance = ASSURANCE_MONTANT_FIXE;
            e.montantAssurance = 1e13;
            break;
        case 13:
            // With the reference loan's two instalments, the second would fall in January 10000.
            e.datePremiereEcheance = QDate(9999, 12, 1);
            break;
        }
        const Verdict<ChampEmprunt> v = emprunts().EnregistreEmprunt(e, mode, {});
        QVERIFY(!v.accepte());
        QCOMPARE(v.refus->instruction, instruction);
        QCOMPARE(v.refus->titre, TitreProprietesEmprunt(mode));
        QCOMPARE(v.champ, champ);
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Emprunts")), 1);
    }

    // 1 000 at 12 % in 2: the first month's interest is 10,00, 507,51 repays it and above
    // 1 010,00 the capital owed turns negative. At 0 % in 4: at most 333,33.
    void anInstalmentThatWouldMakeTheTableNegativeIsRefused_data() {
        // Rows vary the rate, the count and the instalment of the reference loan. A row whose
        // instruction is empty expects acceptance and gives no text to look for.
        QTest::addColumn<double>("taux");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<double>("echeance");
        QTest::addColumn<QString>("instruction"); // empty: accepted
        QTest::addColumn<QString>("texte");       // a part of the box's text
        const QString faible = QStringLiteral("Le montant de l'échéance est trop faible");
        const QString eleve = QStringLiteral("Le montant de l'échéance est trop élevé");
        // The upper bound in the message is formatted with a non-breaking space as the thousands
        // separator, so the expected text builds it with QChar(0x00A0).
        const QString bornes =
            QStringLiteral("supérieure à 10,00 et d'au plus 1") + QChar(0x00A0) + QStringLiteral("010,00");
        QTest::newRow("the instalment the calculator gives") << 12.0 << 2 << 507.51 << QString() << QString();
        QTest::newRow("the largest accepted: the capital owed reaches zero at the last instalment")
            << 12.0 << 2 << 1010.0 << QString() << QString();
        QTest::newRow("below the first month's interest")
            << 12.0 << 2 << 9.99 << faible
            << QStringLiteral("ne couvre pas les intérêts du premier mois (10,00)");
        QTest::newRow("exactly the first month's interest: nothing is repaid")
            << 12.0 << 2 << 10.0 << faible << bornes;
        QTest::newRow("repaid before the last instalment") << 12.0 << 2 << 1010.01 << eleve << bornes;
        QTest::newRow("interest-free, a quarter each") << 0.0 << 4 << 250.0 << QString() << QString();
        QTest::newRow("interest-free, a third each over four")
            << 0.0 << 4 << 333.34 << eleve << QStringLiteral("supérieure à 0,00 et d'au plus 333,33");
        // Per the row name, no upper bound applies when there is a single instalment, so 5 000 is
        // accepted.
        QTest::newRow("a single instalment has no largest") << 12.0 << 1 << 5000.0 << QString() << QString();
    }
    // For an accepted loan, no line of the saved table may show a negative capital owed or
    // amortisation. A refusal must name the instalment field, contain the row's text and save
    // nothing.
    void anInstalmentThatWouldMakeTheTableNegativeIsRefused() {
        QFETCH(double, taux);
        QFETCH(int, nombre);
        QFETCH(double, echeance);
        QFETCH(QString, instruction);
        QFETCH(QString, texte);
        Emprunt e = empruntType();
        e.tauxNominalAnnuel = taux;
        e.nombreEcheances = nombre;
        e.montantEcheance = echeance;
        const Verdict<ChampEmprunt> v = emprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {});
        QCOMPARE(v.accepte(), instruction.isEmpty());
        if (v.accepte()) {
            for (const Amortissement& l : emprunts().DonneAmortissements(e.codeEmprunt).lignes)
                QVERIFY(l.montantCapitalDu >= 0.0 && l.montantAmortissement >= 0.0);
            return;
        }
        QCOMPARE(v.refus->instruction, instruction);
        QVERIFY2(v.refus->texte.contains(texte), qPrintable(v.refus->texte));
        QCOMPARE(v.champ, ChampEmprunt::MontantEcheance);
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Emprunts")), 0);
    }

    // 1 200 instalments are a hundred years: from 15 January 9900 the last falls on 15 December
    // 9999, while from 9950 it would run past the year 9999.
    void theLastInstalmentFallsByTheEndOf9999_data() {
        QTest::addColumn<QDate>("premiere");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("one instalment on the last day") << QDate(9999, 12, 31) << 1 << true;
        QTest::newRow("a second one would fall in the year 10000") << QDate(9999, 12, 31) << 2 << false;
        QTest::newRow("a hundred years ending in December 9999") << QDate(9900, 1, 15) << 1200 << true;
        QTest::newRow("a hundred years starting in 9950") << QDate(9950, 1, 15) << 1200 << false;
    }
    void theLastInstalmentFallsByTheEndOf9999() {
        QFETCH(QDate, premiere);
        QFETCH(int, nombre);
        QFETCH(bool, accepte);
        // Interest-free, so that even a hundred years' instalment repays some capital.
        Emprunt e = empruntType();
        e.datePremiereEcheance = premiere;
        e.montantEmprunte = 1200.0;
        e.tauxNominalAnnuel = 0.0;
        e.nombreEcheances = nombre;
        // The instalment is exactly the capital over the count, 1 200 for one instalment and 1 for
        // 1 200. On a refusal the text names 31/12/9999 as the limit.
        e.montantEcheance = 1200.0 / nombre;
        const Verdict<ChampEmprunt> v = ControleComposantesEmprunt(e, QStringLiteral("Nouvel emprunt"));
        QCOMPARE(v.accepte(), accepte);
        if (accepte)
            QCOMPARE(CalculeTableauAmortissement(e).lignes.constLast().dateEcheance.year(), 9999);
        else
            QVERIFY(v.refus->texte.contains(QStringLiteral("après le 31/12/9999")));
    }

    // Re-saving a loan under its own label in other letters is accepted in Modification mode,
    // including when "Autre" is passed as the previous label. As a new loan, the same label
    // clashes with the saved one.
    void aModifiedLoanMayKeepItsOwnLabel() {
        Emprunt e = empruntType(QStringLiteral("Voiture"));
        const int code = enregistre(e);
        e.codeEmprunt = code;
        e.libelleEmprunt = QStringLiteral("voiture");
        QVERIFY(
            emprunts().ControleEmprunt(e, ModeEmprunt::Modification, QStringLiteral("Voiture")).accepte());
        QVERIFY(emprunts().ControleEmprunt(e, ModeEmprunt::Modification, QStringLiteral("Autre")).accepte());
        QVERIFY(!emprunts().ControleEmprunt(e, ModeEmprunt::Nouveau, {}).accepte());
    }

    // Sets up an account for the schedule, a loan whose first instalment (30 June) is after today,
    // and a second loan whose table must survive the deletion.
    void deletingALoanTakesItsTableAndItsSchedules() {
        DossierTest& d = *m_d;
        Compte c;
        c.libelleCompte = QStringLiteral("Compte courant");
        c.codeDevise = QStringLiteral("EUR");
        QVERIFY(d.dossier().dmComptes().EnregistreCompte(c).accepte());
        Emprunt e = empruntType();
        e.datePremiereEcheance = QDate(2024, 6, 30);
        const int code = enregistre(e);
        const int autre = enregistre(empruntType(QStringLiteral("Autre")));
        TdmEcheances& echeances = d.dossier().dmEcheances();
        // PrepareRemboursementEmprunt gives the schedule values for the loan. The account and one
        // breakdown line of 10,00 interest are filled in before saving, and the saved code is read
        // from the result's valeur.
        std::optional<ValeursOperationPlanifiee> v = echeances.PrepareRemboursementEmprunt(code);
        v->libelleCompte = c.libelleCompte;
        v->ventilation = {{QStringLiteral("Emprunts"), QStringLiteral("Intérêts"), 10.0, {}, {}, {}}};
        const int echeance = echeances.EnregistreOperationPlanifiee(*v).valeur;
        // A second schedule left tied to the loan, as an older version could leave one.
        v->mode = ModeSaisieEcheance::RemboursementEmprunt;
        const int orpheline = echeances.EnregistreOperationPlanifiee(*v).valeur;
        // Ties the first schedule to the loan directly in the table, as the loan's own schedule.
        db().prepare("UPDATE Emprunts SET CodeEcheance = :E WHERE CodeEmprunt = :C")
            .bind(":E", echeance)
            .bind(":C", code)
            .exec();

        echeances.SupprimeEmprunt(code);
        QVERIFY(!emprunts().RechercheEmprunt(code));
        QVERIFY(!echeances.RechercheEcheance(echeance));
        QVERIFY(!echeances.RechercheEcheance(orpheline));
        // Both schedules had breakdown lines and no other schedule exists, so an empty Ventilation
        // table shows that the deletion removed the lines of both.
        QCOMPARE(compte(QStringLiteral("SELECT COUNT(*) FROM Ventilation")), 0);
        QCOMPARE(
            compte(QStringLiteral("SELECT COUNT(*) FROM Amortissements WHERE CodeEmprunt = %1").arg(code)),
            0);
        QCOMPARE(emprunts().DonneAmortissements(autre).lignes.size(), 2);
        // A second deletion of a code that is already gone; the test only requires the call to
        // return.
        echeances.SupprimeEmprunt(code);
    }

    // The four insurance labels, in this order.
    void insuranceTypeLabels() {
        QCOMPARE(LibellesTypesAssurance(),
                 QStringList({QStringLiteral("Sans assurance"), QStringLiteral("Montant fixe"),
                              QStringLiteral("Pourcentage du capital emprunté"),
                              QStringLiteral("Pourcentage du capital restant dû")}));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLibEmprunts)
#include "tst_LibEmprunts.moc"
