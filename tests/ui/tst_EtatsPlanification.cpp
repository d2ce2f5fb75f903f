/*
 * Tests the four planning reports: the schedule, the loan table, the budget and the budget
 * follow-up. Each test runs on a fresh test dossier. init builds five categories, two accounts and
 * a 2024 budget; some tests also add scheduled operations, a loan or operations. A test then opens
 * a report dialog, sets its widgets by object name and calls prepareEtat. It compares the printed
 * cells through colonnes and figures, or the lines the dialog computed. Repondeurs captures the
 * message boxes and sub-dialogues the dialogs raise, so checks and selections run without a user.
 * The last two tests open the reports through OuvreEtat and through the command registry of the
 * budget, loan and schedule pages.
 */
#include "DialogueEtatTest.h"
#include "DossierTest.h"
#include "OperationsTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "app/Dates.h"
#include "base/Donnees.h"
#include "base/EditeurMontant.h"
#include "base/RegistreCommandes.h"
#include "budgets/CadreBudgets.h"
#include "budgets/LibBudgets.h"
#include "lists/LibDevises.h"
#include "loans/CadreEmprunts.h"
#include "loans/LibEmprunts.h"
#include "reports/ChoixBudget.h"
#include "reports/EtatBudget.h"
#include "reports/EtatEcheancier.h"
#include "reports/EtatEmprunt.h"
#include "reports/EtatSuiviBudget.h"
#include "reports/GraphiqueSuiviBudget.h"
#include "reports/ListePeriodes.h"
#include "reports/SelectionComptes.h"
#include "reports/SmartDateEdit.h"
#include "schedule/CadreEcheancier.h"
#include "schedule/LibEcheances.h"
#include "shell/EtatsMain4.h"

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

// A printed line as its columns show it (empty where it has no cell).
QStringList colonnes(const DescriptionEtat& etat, const LigneEtat& ligne) {
    // Sized to the report's column count, so a column the line has no cell for stays an empty
    // string; each cell's colonne index must lie within that count.
    QStringList textes(etat.colonnes.size());
    for (const CelluleEtat& c : ligne.cellules)
        textes[c.colonne] = TexteCellule(c, etat, {});
    return textes;
}

// Formats through the same function the reports use, so expected amounts follow the French locale
// set in initTestCase instead of being spelled out by hand.
QString montant(double valeur) {
    return FormateValeur(valeur, GenreCellule::Montant);
}

using Mois = QList<double>; // January onwards; the months left out are 0

} // namespace

// The four planning reports on a small dossier: what each prints, its checks, and how they open.
class TestEtatsPlanification final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;
    // Codes of the accounts and categories that init creates in each test's dossier; they are only
    // meaningful between init and cleanup.
    int m_compte = 0;
    int m_livret = 0;
    int m_salaire = 0;
    int m_alimentation = 0;
    int m_courses = 0;
    int m_restaurant = 0;
    int m_loisirs = 0;
    // Filled by CreeBudget through its pointer argument in init.
    int m_budget = 0;

    // Dereferences m_test, so it may only be called while a test's dossier exists, after init and
    // before cleanup.
    TdmDossier& dossier() { return m_test->dossier(); }

    // A scheduled operation of the current account: a debit for a positive amount, else a credit.
    void echeance(const QString& libelle, const QDate& prochaine, double montant, int periodicite,
                  const QList<SaisieLigneVentilation>& ventilation = {}) {
        // Account, currency, payment mode and payee are fixed, so the printed columns checked
        // later (Prélèvement, Bailleur, the EUR symbol) come from here. The sign only picks the
        // side: 50.0 stores a debit of 50, and -2100.0 stores a credit of 2100.
        ValeursOperationPlanifiee v;
        v.libelleEcheance = libelle;
        v.periodicite = periodicite;
        v.dateProchaineEcheance = prochaine;
        v.libelleCompte = QStringLiteral("Compte courant");
        v.codeDevise = QStringLiteral("EUR");
        v.modePaiement = QStringLiteral("Prélèvement");
        v.libelleTiers = QStringLiteral("Bailleur");
        (montant >= 0 ? v.debit : v.credit) = std::abs(montant);
        v.ventilation = ventilation;
        // QVERIFY returns only from this helper, so a refused save marks the test failed while the
        // caller goes on.
        QVERIFY(dossier().dmEcheances().EnregistreOperationPlanifiee(v).accepte());
    }

    // 10 000 at 4.5 % over 12 months from 15 January 2024, 5.00 of insurance a month, 150 of fees.
    int emprunt() {
        // The fourth component starts at 0.0; the instalment copied into the loan is read from c
        // after CalculeValeurManquante has run on it.
        ComposantesEmprunt c{10000.0, 4.5, 12, 0.0};
        // qFatal instead of QVERIFY because this helper returns a value, so a refusal ends the
        // whole run.
        if (!CalculeValeurManquante(c, QStringLiteral("Emprunt")).verdict)
            qFatal("calcul d'emprunt refusé");
        Emprunt e;
        e.libelleEmprunt = QStringLiteral("Voiture");
        e.motifEmprunt = QStringLiteral("Achat d'une voiture");
        e.organismePreteur = QStringLiteral("Banque du Nord");
        e.codeDevise = QStringLiteral("EUR");
        e.montantEmprunte = c.montantEmprunte;
        e.tauxNominalAnnuel = c.tauxNominalAnnuel;
        e.nombreEcheances = c.nombreEcheances;
        e.montantEcheance = c.montantEcheance;
        e.typeAssurance = ASSURANCE_MONTANT_FIXE;
        e.montantAssurance = 5.0;
        e.montantFrais = 150.0;
        // With twelve monthly instalments from 15 January, the last one falls on 15/12/2024, as
        // the loan test checks.
        e.datePremiereEcheance = QDate(2024, 1, 15);
        if (!dossier().dmEmprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte())
            qFatal("emprunt de test refusé");
        // The code the saved loan holds; tests pass it to TfEtatEmprunt, ContexteEtat and
        // ChoisitEmprunt.
        return e.codeEmprunt;
    }

    // Sets only the first montants.size() months and leaves the rest as a default MontantsMois has
    // them, so mois({50.0}) budgets January alone.
    static MontantsMois mois(const Mois& montants) {
        MontantsMois m;
        for (int i = 0; i < montants.size(); ++i)
            m[std::size_t(i)] = montants[i];
        return m;
    }

    // The printed line of the work-table row labelled `libelle` (trimmed), and its rank.
    static int rang(const std::vector<LigneEditionBudget>& lignes, const QString& libelle) {
        // Returns -1 when no row matches; callers use the result directly as an index, so the
        // label must be one the report shows.
        for (std::size_t i = 0; i < lignes.size(); ++i)
            if (lignes[i].libelleCategorieAffiche.trimmed() == libelle)
                return int(i);
        return -1;
    }

    // The follow-up's figures of a row, as printed: its B, R and E lines from the total on.
    static QList<QStringList> figures(const DescriptionEtat& etat, int ligne) {
        // mid(1) drops the label column, so in each line index 0 holds the B, R or E mark, index 1
        // the total and index 2 + m month m (0 for January).
        QList<QStringList> lignes;
        for (const LigneEtat& l : etat.maitre(ligne))
            lignes << colonnes(etat, l).mid(1);
        return lignes;
    }

private Q_SLOTS:
    // French locale, so dates read dd/MM/yyyy and amounts use a decimal comma ("-50,00"), as every
    // expected string assumes.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // Today is 15/03/2024. Income "Salaire"; expenses "Alimentation" (sub-categories "Courses" and
    // "Restaurant") and "Loisirs". The 2024 budget: 2,000 of salary and 300 of shopping a month,
    // 100 of restaurant in March, 50 of leisure in January.
    void init() {
        // A new dossier per test. videCategories runs first, so only the five categories below
        // exist and the report label lists can be compared exactly. Salaire, the only income, is
        // created with 2, and the expenses with 1.
        m_test = std::make_unique<DossierTest>();
        OperationsTest o(m_test->db());
        o.videCategories();
        m_salaire = o.categorie(QStringLiteral("Salaire"), 2);
        m_alimentation = o.categorie(QStringLiteral("Alimentation"), 1);
        m_courses = o.categorie(QStringLiteral("Courses"), 1, m_alimentation);
        m_restaurant = o.categorie(QStringLiteral("Restaurant"), 1, m_alimentation);
        m_loisirs = o.categorie(QStringLiteral("Loisirs"), 1);
        m_compte = o.compte(QStringLiteral("Compte courant"));
        m_livret = o.compte(QStringLiteral("Livret"));

        TdmBudgets& budgets = dossier().dmBudgets();
        // The new budget's code is written into m_budget.
        QVERIFY(budgets.CreeBudget(
            {QStringLiteral("Prévisions 2024"), 2024, QStringLiteral("EUR"), false, {}, {}}, &m_budget));
        // Twelve months each: 2,000 of salary and 300 of shopping, giving 24,000 and 3,600 for the
        // year.
        budgets.EnregistreLigneBudget(m_budget, m_salaire, mois(Mois(12, 2000.0)));
        budgets.EnregistreLigneBudget(m_budget, m_courses, mois(Mois(12, 300.0)));
        MontantsMois restaurant;
        // Index 2 is March, counting from January at 0; the other months stay unset.
        restaurant[2] = 100.0;
        budgets.EnregistreLigneBudget(m_budget, m_restaurant, restaurant);
        // January only, which is why the budgeted expenses of January are 350 in the chart test.
        budgets.EnregistreLigneBudget(m_budget, m_loisirs, mois({50.0}));
    }
    // Destroys the dossier after each test, so nothing a test saved reaches the next.
    void cleanup() { m_test.reset(); }

    // --- Schedule ---

    // A transfer is both a debit and a credit: either box keeps it.
    void scheduleKeepsDirectionsPeriodAndAmounts_data() {
        // Each row sets both boxes, the minimum amount as typed and an optional start date, and
        // lists the labels expected in report order.
        QTest::addColumn<bool>("debits");
        QTest::addColumn<bool>("credits");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QStringList>("libelles");
        // The four scheduled items in next-date order (16/03, 20/03, 28/03, 01/05), which is the
        // order the report lists them in.
        const QStringList tout{QStringLiteral("Loyer"), QStringLiteral("Epargne"), QStringLiteral("Salaire"),
                               QStringLiteral("Assurance")};
        QTest::newRow("both boxes") << true << true << QString() << QString() << tout;
        // Unchecking both boxes filters nothing, instead of filtering everything out.
        QTest::newRow("neither box is no condition") << false << false << QString() << QString() << tout;
        QTest::newRow("credits keep credits and transfers")
            << false << true << QString() << QString()
            << QStringList{QStringLiteral("Epargne"), QStringLiteral("Salaire")};
        QTest::newRow("debits keep debits and transfers")
            << true << false << QString() << QString()
            << QStringList{QStringLiteral("Loyer"), QStringLiteral("Epargne"), QStringLiteral("Assurance")};
        // The minimum compares the absolute amount: Epargne at exactly 100 stays, the 2,100 credit
        // and the 300 debit stay, and only Loyer at 50 goes.
        QTest::newRow("amount from 100, bound included")
            << true << true << QStringLiteral("100") << QString()
            << QStringList{QStringLiteral("Epargne"), QStringLiteral("Salaire"), QStringLiteral("Assurance")};
        // Only Assurance, due 01/05, falls on or after the start date; the other three are due in
        // March.
        QTest::newRow("next date from April") << true << true << QString() << QStringLiteral("01/04/2024")
                                              << QStringList{QStringLiteral("Assurance")};
    }
    void scheduleKeepsDirectionsPeriodAndAmounts() {
        QFETCH(bool, debits);
        QFETCH(bool, credits);
        QFETCH(QString, minimum);
        QFETCH(QString, debut);
        QFETCH(QStringList, libelles);
        // Loyer is a debit, Salaire a credit (negative amount) and Assurance a yearly debit;
        // Epargne below is a transfer from the current account to the savings account.
        echeance(QStringLiteral("Loyer"), QDate(2024, 3, 16), 50.0, PERIODICITE_MOIS);
        echeance(QStringLiteral("Salaire"), QDate(2024, 3, 28), -2100.0, PERIODICITE_MOIS);
        echeance(QStringLiteral("Assurance"), QDate(2024, 5, 1), 300.0, PERIODICITE_AN);
        ValeursVirementPlanifie v;
        v.libelleEcheance = QStringLiteral("Epargne");
        v.periodicite = PERIODICITE_SEMAINE;
        v.dateProchaineEcheance = QDate(2024, 3, 20);
        v.libelleCompteDebit = QStringLiteral("Compte courant");
        v.libelleCompteCredit = QStringLiteral("Livret");
        v.codeDevise = QStringLiteral("EUR");
        v.montant = 100.0;
        QVERIFY(dossier().dmEcheances().EnregistreVirementPlanifie(v).accepte());

        TfEtatEcheancier d(dossier());
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimer l'échéancier"));
        // The dialog opens on all dates; rows without a start date keep that period.
        QCOMPARE(enfant<TListePeriodes>(d, "cbPeriode")->currentIndex(), PERIODE_TOUTES_DATES);
        enfant<QCheckBox>(d, "cbDebits")->setChecked(debits);
        enfant<QCheckBox>(d, "cbCredits")->setChecked(credits);
        // Every row goes through LitMontant, the empty minimum included, so typed and untyped
        // bounds take the same path.
        enfant<TEditeurMontant>(d, "eMontantMinimum")->setMontant(TEditeurMontant::LitMontant(minimum));
        if (!debut.isEmpty())
            FixePeriode(d, debut, QString());
        QVERIFY(d.prepareEtat());
        QStringList lus;
        // Compares labels in the report's line order, so both the filter and the ordering are
        // checked.
        for (const LigneEcheanceEtat& l : d.echeances().lignes)
            lus << l.libelle;
        QCOMPARE(lus, libelles);
    }

    // A debit prints negated with its currency's symbol, its frequency's label, the due mark and
    // its split lines under it.
    void schedulePrintsSignedAmountsFrequenciesAndSplitLines() {
        // As the printed lines show: category, sub-category, debit, credit, note. The Courses
        // debit of 30 prints as -30,00 with its note, and the Salaire credit of 10 prints as
        // 10,00.
        const QList<SaisieLigneVentilation> ventilation{
            {QStringLiteral("Alimentation"), QStringLiteral("Courses"), 30.0, std::nullopt,
             QStringLiteral("marché")},
            {QStringLiteral("Salaire"), QString(), std::nullopt, 10.0, QString()},
            {QStringLiteral("Loisirs"), QString(), 30.0, std::nullopt, QString()}};
        echeance(QStringLiteral("Loyer"), QDate(2024, 3, 16), 50.0, PERIODICITE_MOIS, ventilation);
        echeance(QStringLiteral("Salaire"), QDate(2024, 3, 28), -2100.0, PERIODICITE_3_MOIS);
        // The symbol is read from the currency list rather than written here; checking that it is
        // not empty keeps the symbol comparisons from passing on two blanks.
        const QString symbole = dossier().dmDevises().RechercheDevise(QStringLiteral("EUR"))->symboleDevise;
        QVERIFY(!symbole.isEmpty());

        TfEtatEcheancier d(dossier());
        std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        // One master line per scheduled operation; split lines sit in the detail, not in this
        // count.
        QCOMPARE(etat->nombreLignes, 2);
        // Due before today + the reminder's 3 days: the 16th is, the 28th is not.
        QCOMPARE(colonnes(*etat, etat->maitre(0).first()),
                 (QStringList{QStringLiteral("16/03/2024"), QStringLiteral("Loyer"),
                              QStringLiteral("Tous les mois"), QStringLiteral("Prélèvement"),
                              QStringLiteral("Bailleur"), QStringLiteral("-50,00"), symbole,
                              QStringLiteral("E"), QString()}));
        // Column indices follow the Loyer line above: 2 is the frequency, 5 the amount, 7 the due
        // mark. The salary is a credit, so it prints positive, and it has no mark because the 28th
        // is beyond today plus three days.
        const QStringList salaire = colonnes(*etat, etat->maitre(1).first());
        QCOMPARE(salaire[2], QStringLiteral("Tous les 3 mois"));
        QCOMPARE(salaire[5], montant(2100.0));
        QCOMPARE(salaire[7], QString());

        // Loyer has its three split lines and Salaire none. detail.ligne(0, k) is the k-th split
        // line under master row 0.
        QCOMPARE(etat->detail.nombre(0), 3);
        QCOMPARE(etat->detail.nombre(1), 0);
        // In a split line, column 2 joins category and sub-category, and column 8 carries the
        // note.
        const QStringList courses = colonnes(*etat, etat->detail.ligne(0, 0));
        QCOMPARE(courses[2], QStringLiteral("Alimentation : Courses"));
        QCOMPARE(courses[5], QStringLiteral("-30,00"));
        QCOMPARE(courses[6], symbole);
        QCOMPARE(courses[8], QStringLiteral("marché"));
        QCOMPARE(colonnes(*etat, etat->detail.ligne(0, 1))[5], QStringLiteral("10,00"));

        // Checks that the header, the column titles, the legend, the count line and the page
        // footer are all printed somewhere.
        const QStringList t = TextesEtat(*etat);
        for (const char* attendu :
             {"Echéancier des paiements", "Toutes les dates", "Echéance", "Périodicité", "Montant",
              "Légende:", "E - Opération arrivée à échéance", "2 échéances", "Page 1"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);

        // Without the detail box the split lines are neither read nor printed.
        enfant<QCheckBox>(d, "cbDetailVentilation")->setChecked(false);
        // prepareEtat reads the box again on each call, so the same dialog can be prepared twice.
        etat = d.prepareEtat();
        QVERIFY(!etat->detail.visible);
        QVERIFY(!TextesEtat(*etat).contains(QStringLiteral("Alimentation : Courses")));
    }

    void schedulePeriodCheck() {
        // Captures the message boxes the dialog raises, in order, instead of showing them.
        Repondeurs r;
        TfEtatEcheancier d(dossier());
        // Shown so that the check can move the keyboard focus, which is compared at the end.
        d.show();
        // Start 31/03 after end 01/03: the only fault in this dialog, so exactly one box is
        // expected.
        FixePeriode(d, QStringLiteral("31/03/2024"), QStringLiteral("01/03/2024"));
        QVERIFY(!d.prepareEtat());
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Choisir la période")});
        QCOMPARE(d.focusWidget(), enfant<QWidget>(d, "eDateDebut"));
    }

    // --- Loan ---

    // The totals are the table's sums; the last line leaves nothing owed.
    void loanPrintsItsTableAndTotals() {
        // Twelve instalments give twelve report rows and twelve lines in the dialog's computed
        // table.
        const int code = emprunt();
        TfEtatEmprunt d(dossier(), code);
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimer un emprunt"));
        QCOMPARE(enfant<QComboBox>(d, "cbEmprunt")->currentText(), QStringLiteral("Voiture"));
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        const QList<Amortissement>& lignes = d.tableau().lignes;
        QCOMPARE(etat->nombreLignes, 12);
        QCOMPARE(lignes.size(), 12);
        // Column 0 is the instalment number, column 1 its date and column 7 the capital still owed
        // after it.
        const QStringList derniere = colonnes(*etat, etat->maitre(11).first());
        QCOMPARE(derniere[0], QStringLiteral("12"));
        QCOMPARE(derniere[1], QStringLiteral("15/12/2024"));
        QCOMPARE(derniere[7], QStringLiteral("0,00"));
        // The first row's remaining capital is the capital due before it less its amortisation.
        QCOMPARE(colonnes(*etat, etat->maitre(0).first())[7],
                 montant(lignes[0].montantCapitalDu - lignes[0].montantAmortissement));

        // Sums of the computed table, compared below with the printed Total line.
        double amorti = 0, interets = 0, assurance = 0, echeances = 0;
        for (const Amortissement& a : lignes) {
            amorti += a.montantAmortissement;
            interets += a.montantInterets;
            assurance += a.montantAssurance;
            echeances += a.montantEcheance;
        }
        const std::optional<Emprunt> e = dossier().dmEmprunts().RechercheEmprunt(code);
        QList<LigneEtat> resume = etat->resume(12);
        // Returns the first summary line that has a cell equal to the label, or an empty list when
        // none does.
        const auto ligneDe = [&](const QString& libelle) {
            for (const LigneEtat& l : resume) {
                const QStringList c = colonnes(*etat, l);
                if (c.contains(libelle))
                    return c;
            }
            return QStringList();
        };
        // Columns 3 to 6 of the Total line hold the sums of amortisation, interest, insurance and
        // instalments, in that order.
        QCOMPARE(ligneDe(QStringLiteral("Total:")).mid(3, 4),
                 (QStringList{montant(amorti), montant(interets), montant(assurance), montant(echeances)}));
        // Compared after formatting, so a drift below a cent in the summed amortisation still
        // matches the 10,000 borrowed.
        QCOMPARE(montant(amorti), montant(10000.0));
        // 5.00 of fixed insurance times 12 instalments.
        QCOMPARE(montant(assurance), montant(60.0));
        QCOMPARE(ligneDe(QStringLiteral("Total intérêts:"))[3], montant(e->montantTotalInterets));
        QCOMPARE(ligneDe(QStringLiteral("Frais de dossier:"))[3], montant(150.0));
        // The cost adds the 150 of fees to the loan's saved totals of interest and insurance.
        QCOMPARE(ligneDe(QStringLiteral("Coût de l'emprunt:"))[3],
                 montant(150.0 + e->montantTotalInterets + e->montantTotalAssurance));

        const QStringList t = TextesEtat(*etat);
        for (const char* attendu :
             {"Tableau d'amortissement d'emprunt", "en Euro", "Emprunt:", "Achat d'une voiture",
              "Banque du Nord", "Montant emprunté:", "Taux nominal annuel:", "4,50 %", "Durée:", "12,00 mois",
              "N° Ech.", "Capital dû après éch.", "12 échéances", "Total assurance:"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);
        QVERIFY(t.contains(montant(10000.0)));
    }

    void loanMustBeNamed_data() {
        // Each row is the text typed into the loan box and whether the report accepts it.
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<bool>("accepte");
        // Accepted although the case differs from "Voiture" and blanks surround it, so the match
        // ignores both.
        QTest::newRow("blanks around the label") << QStringLiteral("  voiture ") << true;
        QTest::newRow("no loan of that label") << QStringLiteral("Maison") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void loanMustBeNamed() {
        QFETCH(QString, saisie);
        QFETCH(bool, accepte);
        emprunt();
        Repondeurs r;
        // Opened with -1, so no loan is preselected and the box starts empty.
        TfEtatEmprunt d(dossier(), -1);
        d.show();
        QCOMPARE(enfant<QComboBox>(d, "cbEmprunt")->currentText(), QString());
        enfant<QComboBox>(d, "cbEmprunt")->setEditText(saisie);
        QCOMPARE(bool(d.prepareEtat()), accepte);
        // An accepted label raises no box; a refused one raises exactly one and moves the focus
        // back to the loan box.
        if (accepte) {
            QVERIFY(r.boites.isEmpty());
            return;
        }
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].titre, QStringLiteral("Sélectionner un emprunt"));
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Sélectionnez un emprunt dans la liste des emprunts"));
        QCOMPARE(d.focusWidget(), enfant<QWidget>(d, "cbEmprunt"));
    }

    // --- Budget ---

    // Categories, totals and balances; no header or blank row; no total on the cumulative balance.
    void budgetPrintsCategoriesTotalsAndBalances() {
        // The budget report prints in landscape, checked just below.
        TfEtatBudget d(dossier(), m_budget);
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimer un budget"));
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        QCOMPARE(etat->orientation, QPageLayout::Landscape);
        QStringList libelles;
        for (const LigneEditionBudget& l : d.lignes())
            libelles << l.libelleCategorieAffiche.trimmed();
        // Incomes with their total, then each expense parent before its sub-categories, then the
        // expense total and both balances.
        QCOMPARE(libelles, (QStringList{QStringLiteral("Salaire"), QStringLiteral("TOTAL RECETTES"),
                                        QStringLiteral("Alimentation"), QStringLiteral("Courses"),
                                        QStringLiteral("Restaurant"), QStringLiteral("Loisirs"),
                                        QStringLiteral("TOTAL DEPENSES"), QStringLiteral("SOLDE"),
                                        QStringLiteral("SOLDE CUMULE")}));
        const QStringList t = TextesEtat(*etat);
        // QStringList::contains matches whole strings, so "TOTAL RECETTES" does not count; only a
        // cell reading exactly RECETTES or DEPENSES would fail this.
        for (const char* absent : {"RECETTES", "DEPENSES"})
            QVERIFY2(!t.contains(QString::fromUtf8(absent)), absent);
        for (const char* attendu : {"Suivi budgétaire", "En Euro", "Total", "Janv.", "Févr.", "Août", "Déc."})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);

        // Total and balance rows get this grey fill; category rows get an invalid colour, that is
        // no fill.
        const QColor gris(0xD6, 0xD6, 0xD6);
        for (int i = 0; i < etat->nombreLignes; ++i) {
            const LigneEtat l = etat->maitre(i).first();
            const int type = d.lignes()[std::size_t(i)].typeLigne;
            const bool total = type == LIGNE_TOTAL_RECETTES || type == LIGNE_TOTAL_DEPENSES ||
                               type == LIGNE_SOLDE || type == LIGNE_SOLDE_CUMULE;
            QCOMPARE(l.fond, total ? gris : QColor());
        }
        // Alimentation sums its sub-categories: 300 a month and 100 more in March.
        const QStringList alimentation = colonnes(*etat, etat->maitre(2).first());
        // Column 1 is the year's total (300 × 12 + 100 = 3,700) and columns 2 to 4 are January to
        // March.
        QCOMPARE(alimentation.mid(1, 4),
                 (QStringList{montant(3700.0), montant(300.0), montant(300.0), montant(400.0)}));
        // The cumulative balance in March: 1,650 + 1,700 + 1,600; it has no total.
        const QStringList cumul = colonnes(*etat, etat->maitre(8).first());
        // Column 1 is the total column, and it is left empty for the cumulative balance.
        QCOMPARE(cumul[1], QString());
        QCOMPARE(cumul[4], montant(4950.0));
        // A month nothing was budgeted for prints empty.
        QCOMPARE(colonnes(*etat, etat->maitre(4).first())[2], QString());
    }

    void budgetMustBeChosen() {
        Repondeurs r;
        // Opened with -1, so no budget is chosen and the single check must refuse.
        TfEtatBudget d(dossier(), -1);
        d.show();
        QCOMPARE(enfant<TChoixBudget>(d, "cbBudget")->codeBudget(), -1);
        QVERIFY(!d.prepareEtat());
        // A single box, titled like the dialog, and the focus moved back to the budget box.
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Imprimer un budget")});
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Sélectionner un budget à imprimer dans la liste des budgets"));
        QCOMPARE(d.focusWidget(), enfant<QWidget>(d, "cbBudget"));
    }

    // --- Budget follow-up ---

    // Realised amounts by month against hand-made figures: January's salary and shopping,
    // February's shopping and restaurant (and a leisure spend on the savings account), March's
    // shopping, a deferred one included and a cancelled one left out; and a shopping of the year
    // before, outside the period.
    void followUpRealisedAmounts_data() {
        // Each row gives the period (empty keeps the current month), the boxes to uncheck, whether
        // sub-categories are hidden, whether only the savings account is selected, the labels
        // expected, the row to check and its realised amounts from January on.
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QStringList>("decochees");
        QTest::addColumn<bool>("sansSousCategories");
        QTest::addColumn<bool>("livretSeul");
        QTest::addColumn<QStringList>("libelles");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<Mois>("realise");
        const QStringList tout{QStringLiteral("Salaire"),        QStringLiteral("TOTAL RECETTES"),
                               QStringLiteral("Alimentation"),   QStringLiteral("Courses"),
                               QStringLiteral("Restaurant"),     QStringLiteral("Loisirs"),
                               QStringLiteral("TOTAL DEPENSES"), QStringLiteral("SOLDE"),
                               QStringLiteral("SOLDE CUMULE")};
        const QStringList sansSous{QStringLiteral("Salaire"),        QStringLiteral("TOTAL RECETTES"),
                                   QStringLiteral("Alimentation"),   QStringLiteral("Loisirs"),
                                   QStringLiteral("TOTAL DEPENSES"), QStringLiteral("SOLDE"),
                                   QStringLiteral("SOLDE CUMULE")};
        const QString t1 = QStringLiteral("01/01/2024");
        const QString t3 = QStringLiteral("31/03/2024");
        // Alimentation: 250 in January, 280 + 60 from the split operation in February, and 130 in
        // March.
        QTest::newRow("a quarter: a parent sums its sub-categories")
            << t1 << t3 << QStringList() << false << false << tout << QStringLiteral("Alimentation")
            << Mois{250, 340, 130};
        QTest::newRow("a quarter: a sub-category") << t1 << t3 << QStringList() << false << false << tout
                                                   << QStringLiteral("Courses") << Mois{250, 280, 130};
        // February adds the 20 of leisure spent on the savings account to the 340: 360.
        QTest::newRow("a quarter: expenses of both accounts")
            << t1 << t3 << QStringList() << false << false << tout << QStringLiteral("TOTAL DEPENSES")
            << Mois{250, 360, 130};
        // Salary less expenses, carried over: 2,100 - 250 = 1,850, then 1,850 - 360 = 1,490, then
        // 1,490 - 130 = 1,360, unchanged to December since nothing later is realised.
        QTest::newRow("a quarter: cumulative balance")
            << t1 << t3 << QStringList() << false << false << tout << QStringLiteral("SOLDE CUMULE")
            << Mois{1850, 1490, 1360, 1360, 1360, 1360, 1360, 1360, 1360, 1360, 1360, 1360};
        QTest::newRow("sub-categories hidden, the parent's sum kept")
            << t1 << t3 << QStringList() << true << false << sansSous << QStringLiteral("Alimentation")
            << Mois{250, 340, 130};
        // The default period is March, the month of today, so only March's 130 counts.
        QTest::newRow("the month in course only") << QString() << QString() << QStringList() << false << false
                                                  << tout << QStringLiteral("Courses") << Mois{0, 0, 130};
        // With those two boxes unchecked, neither March operation counts, while the January and
        // February ones still do.
        QTest::newRow("cleared operations only")
            << t1 << t3 << QStringList{QStringLiteral("cbNonRapprochees"), QStringLiteral("cbAVenir")}
            << false << false << tout << QStringLiteral("Courses") << Mois{250, 280};
        // Unchecking credits drops the salary, so every month of TOTAL RECETTES is realised at 0.
        QTest::newRow("debits only: the salary is gone")
            << t1 << t3 << QStringList{QStringLiteral("cbCredits")} << false << false << tout
            << QStringLiteral("TOTAL RECETTES") << Mois{};
        // Only the 20 of leisure on the savings account remains.
        QTest::newRow("the savings account only") << t1 << t3 << QStringList() << false << true << tout
                                                  << QStringLiteral("TOTAL DEPENSES") << Mois{0, 20};
    }
    void followUpRealisedAmounts() {
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        QFETCH(QStringList, decochees);
        QFETCH(bool, sansSousCategories);
        QFETCH(bool, livretSeul);
        QFETCH(QStringList, libelles);
        QFETCH(QString, categorie);
        QFETCH(Mois, realise);
        OperationsTest o(m_test->db());
        // The 2023 operation lies outside every period used. In March, 130 is the 100 and 30
        // operations; the 40 one is never counted.
        o.operation(m_compte, QDate(2024, 1, 25), 1, 2, 2100.0, m_salaire);
        o.operation(m_compte, QDate(2024, 1, 10), 1, 1, 250.0, m_courses);
        o.operation(m_compte, QDate(2024, 2, 10), 1, 1, 340.0,
                    {{m_courses, 1, 280.0}, {m_restaurant, 1, 60.0}});
        o.operation(m_livret, QDate(2024, 2, 12), 1, 1, 20.0, m_loisirs);
        o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 100.0, m_courses);
        o.operation(m_compte, QDate(2024, 3, 20), 7, 1, 30.0, m_courses);
        o.operation(m_compte, QDate(2024, 3, 8), 9, 1, 40.0, m_courses);
        o.operation(m_compte, QDate(2023, 2, 10), 1, 1, 999.0, m_courses);

        Repondeurs r;
        TfEtatSuiviBudget d(dossier(), m_budget);
        QCOMPARE(d.windowTitle(), QStringLiteral("Suivi budgétaire"));
        // Checks the dialog's defaults before the row's changes: current month, table mode and
        // sub-categories shown.
        QCOMPARE(enfant<TListePeriodes>(d, "cbPeriode")->currentIndex(), PERIODE_MOIS_EN_COURS);
        QVERIFY(enfant<QRadioButton>(d, "rbTableau")->isChecked());
        QVERIFY(!enfant<QRadioButton>(d, "rbGraphique")->isChecked());
        QVERIFY(!enfant<QCheckBox>(d, "cbMasquerSousCategories")->isChecked());
        if (!debut.isEmpty())
            FixePeriode(d, debut, fin);
        for (const QString& nom : decochees)
            enfant<QCheckBox>(d, nom.toLatin1().constData())->setChecked(false);
        enfant<QCheckBox>(d, "cbMasquerSousCategories")->setChecked(sansSousCategories);
        if (livretSeul) {
            // Handles the account selection dialog the button opens. It selects the second
            // available account, moves it to the selection, confirms with OK and returns the
            // dialog's result. The label then reads "Sélection".
            r.surDialogue = [](QDialog& s) {
                auto* selection = qobject_cast<TfSelectionComptes*>(&s);
                selection->disponibles()->item(1)->setSelected(true); // "Livret", after "Compte courant"
                selection->ajouteSelection();
                enfant<QPushButton>(s, "bOK")->click();
                return s.result();
            };
            enfant<QPushButton>(d, "bSelectionComptes")->click();
            QCOMPARE(enfant<QLabel>(d, "lSelectionComptes")->text(), QStringLiteral("Sélection"));
        }
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        // Each report row prints three lines: budget, realised and gap.
        QCOMPARE(etat->lignesParMaitre, 3);
        QStringList lus;
        for (const LigneEditionBudget& l : d.lignes())
            lus << l.libelleCategorieAffiche.trimmed();
        QCOMPARE(lus, libelles);

        const int i = rang(d.lignes(), categorie);
        const LigneEditionBudget& l = d.lignes()[std::size_t(i)];
        const QList<QStringList> f = figures(*etat, i);
        QCOMPARE(f.size(), 3);
        QCOMPARE(f[0][0], QStringLiteral("B"));
        QCOMPARE(f[1][0], QStringLiteral("R"));
        QCOMPARE(f[2][0], QStringLiteral("E"));
        double total = 0;
        // Months beyond the expected list count as 0. The gap is the month's budget, 0 when unset,
        // less the realised amount.
        for (int m = 0; m < 12; ++m) {
            const double attendu = m < realise.size() ? realise[m] : 0.0;
            total += attendu;
            QCOMPARE(f[1][2 + m], montant(attendu));
            QCOMPARE(f[2][2 + m], montant(l.budgete[std::size_t(m)].value_or(0.0) - attendu));
        }
        // The cumulative balance prints no total in any of its three lines.
        const bool cumul = categorie == QLatin1String("SOLDE CUMULE");
        QCOMPARE(f[0][1], cumul ? QString() : montant(l.budgeteTotal.value_or(0.0)));
        QCOMPARE(f[1][1], cumul ? QString() : montant(total));
        QCOMPARE(f[2][1], cumul ? QString() : montant(l.budgeteTotal.value_or(0.0) - total));
    }

    // The label's background spans its block: grey for totals and balances, light grey otherwise.
    void followUpRowsStylesAndLegend() {
        TfEtatSuiviBudget d(dossier(), m_budget);
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        for (int i = 0; i < etat->nombreLignes; ++i) {
            // Types from LIGNE_TOTAL_RECETTES up count as totals, with LIGNE_CATEGORIE_DEPENSE
            // excluded explicitly.
            const bool total = d.lignes()[std::size_t(i)].typeLigne >= LIGNE_TOTAL_RECETTES &&
                               d.lignes()[std::size_t(i)].typeLigne != LIGNE_CATEGORIE_DEPENSE;
            for (const LigneEtat& l : etat->maitre(i)) {
                // The fill sits on the first cell, the label in column 0, of each of the row's
                // three lines, while the line itself keeps no fill.
                QCOMPARE(l.cellules.first().colonne, 0);
                QCOMPARE(l.cellules.first().fond,
                         total ? QColor(0xD6, 0xD6, 0xD6) : QColor(0xF5, 0xF5, 0xF5));
                QVERIFY(!l.fond.isValid());
            }
        }
        const QStringList t = TextesEtat(*etat);
        // With the default period, the header names March 2024, the month of today.
        for (const char* attendu : {"Suivi budgétaire", "Du 01/03/2024 au 31/03/2024", "En Euro", "Légende",
                                    "- Budget", "- Réalisé", "- Ecart Budget/Réalisé", "Janv."})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);
    }

    // "Représentation graphique" draws the budgeted and realised totals month by month, from the
    // criteria as they stood, and reads them again when the operations or the budget change.
    void followUpChartDrawsBudgetAgainstRealised() {
        OperationsTest o(m_test->db());
        // A 2,100 salary in January and a 340 split spend in February feed the realised curves.
        o.operation(m_compte, QDate(2024, 1, 25), 1, 2, 2100.0, m_salaire);
        o.operation(m_compte, QDate(2024, 2, 10), 1, 1, 340.0,
                    {{m_courses, 1, 280.0}, {m_restaurant, 1, 60.0}});
        TfEtatSuiviBudget d(dossier(), m_budget);
        FixePeriode(d, QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
        enfant<QRadioButton>(d, "rbGraphique")->setChecked(true);
        // In graph mode, prepareResultat returns the chart window instead of a printable report.
        const std::unique_ptr<TfAncModale> resultat = d.prepareResultat();
        auto* g = qobject_cast<TfGraphiqueSuiviBudget*>(resultat.get());
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Suivi budgétaire"));
        const QStringList noms{QStringLiteral("Recettes budgétées"), QStringLiteral("Recettes réalisées"),
                               QStringLiteral("Dépenses budgétées"), QStringLiteral("Dépenses réalisées")};
        const auto* liste = enfant<QListWidget>(*g, "clbElements");
        QStringList listes;
        for (int i = 0; i < liste->count(); ++i)
            listes << liste->item(i)->text();
        QCOMPARE(listes, noms);
        QCOMPARE(g->abscisses().size(), 12);
        // Twelve month labels from January, whatever the selected quarter.
        QCOMPARE(g->abscisses().first(), NomMois(1, true));
        // Collects the y values of the first four points of the line series with that name; an
        // unknown name gives an empty list.
        const auto premiersMois = [g](const QString& nom) {
            QList<double> v;
            for (QAbstractSeries* s : g->graphique()->series())
                if (auto* courbe = qobject_cast<QLineSeries*>(s); courbe && s->name() == nom)
                    for (const QPointF& p : courbe->points().first(4))
                        v << p.y();
            return v;
        };
        QCOMPARE(premiersMois(noms[0]), (QList<double>{2000, 2000, 2000, 2000}));
        QCOMPARE(premiersMois(noms[1]), (QList<double>{2100, 0, 0, 0}));
        // January's 350 is 300 of shopping plus 50 of leisure, and March's 400 adds the
        // restaurant's 100.
        QCOMPARE(premiersMois(noms[2]), (QList<double>{350, 300, 400, 300}));
        QCOMPARE(premiersMois(noms[3]), (QList<double>{0, 340, 0, 0}));

        // A new March spend is saved after the chart was drawn.
        o.operation(m_compte, QDate(2024, 3, 5), 1, 1, 45.0, m_loisirs);
        // A change of tasks does not re-read the data: the read count stays at 1.
        g->Recharge(Donnee::Taches);
        QCOMPARE(g->nombreLectures(), 1);
        g->Recharge(Donnee::Operations);
        QCOMPARE(premiersMois(noms[3]), (QList<double>{0, 340, 45, 0}));
        MontantsMois loisirs;
        loisirs[2] = 80.0;
        // Saving only March replaces the leisure line, so January loses its 50 (350 becomes 300)
        // and March gains 80 (400 becomes 480).
        dossier().dmBudgets().EnregistreLigneBudget(m_budget, m_loisirs, loisirs);
        g->Recharge(Donnee::Budgets);
        // The operations and budget changes each triggered one more read.
        QCOMPARE(g->nombreLectures(), 3);
        QCOMPARE(premiersMois(noms[2]), (QList<double>{300, 300, 480, 300}));
    }

    // The budget check, then the period check: both run, the focus ends on the period.
    void followUpChecks() {
        Repondeurs r;
        // Opened with -1 and an inverted period, so both checks fail.
        TfEtatSuiviBudget d(dossier(), -1);
        d.show();
        FixePeriode(d, QStringLiteral("31/03/2024"), QStringLiteral("01/03/2024"));
        QVERIFY(!d.prepareEtat());
        // Both boxes are raised, budget first, so the first check does not stop the second.
        QCOMPARE(r.ordre, (QStringList{QStringLiteral("boite:Suivi budgétaire"),
                                       QStringLiteral("boite:Choisir la période")}));
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Sélectionner un budget dans la liste des budgets"));
        QCOMPARE(d.focusWidget(), enfant<QWidget>(d, "eDateDebut"));
    }

    // --- Opening ---

    // Each report opens through the table on the budget or loan it is given.
    void theMenuPassesTheBudgetAndTheLoan() {
        const int code = emprunt();
        Repondeurs r;
        QStringList choisis;
        // Records what the budget or loan box shows when each report dialog opens, then rejects it
        // so nothing is printed.
        r.surDialogue = [&choisis](QDialog& d) {
            if (auto* b = d.findChild<TChoixBudget*>(QStringLiteral("cbBudget")))
                choisis << b->currentText();
            if (auto* e = d.findChild<QComboBox*>(QStringLiteral("cbEmprunt")))
                choisis << e->currentText();
            return int(QDialog::Rejected);
        };
        // Carries the budget and the loan for OuvreEtat to preselect.
        ContexteEtat contexte;
        contexte.budget = m_budget;
        contexte.emprunt = code;
        for (const char* nom :
             {"aResultatsEcheancier", "aResultatsEmprunts", "aResultatsBudgets", "aResultatsSuiviBudget"})
            QVERIFY2(OuvreEtat(nom, dossier(), contexte, nullptr), nom);
        // The schedule dialog has neither box and adds nothing, so three choices come back: the
        // loan, then the budget for both budget reports.
        QCOMPARE(choisis, (QStringList{QStringLiteral("Voiture"), QStringLiteral("Prévisions 2024"),
                                       QStringLiteral("Prévisions 2024")}));
    }

    // The pages' print commands open their reports through the registry, on what they show.
    void thePagesPrintWhatTheyShow() {
        const int code = emprunt();
        echeance(QStringLiteral("Loyer"), QDate(2024, 3, 16), 50.0, PERIODICITE_MOIS);
        TRegistreCommandes registre;
        // Registers the report commands the pages' print actions go through.
        EnregistreEtatsPages(registre, dossier());
        Repondeurs r;
        QStringList vus;
        // Records each dialog as "title: choice", with an empty choice when it has neither box,
        // and rejects it.
        r.surDialogue = [&vus](QDialog& d) {
            QString choix;
            if (auto* b = d.findChild<TChoixBudget*>(QStringLiteral("cbBudget")))
                choix = b->currentText();
            else if (auto* e = d.findChild<QComboBox*>(QStringLiteral("cbEmprunt")))
                choix = e->currentText();
            vus << d.windowTitle() + QStringLiteral(": ") + choix;
            return int(QDialog::Rejected);
        };
        TfrmBudgets budgets(dossier(), nullptr, &registre);
        // Each page is set to show the budget, the loan or the refreshed schedule before its print
        // action is triggered.
        budgets.ChoisitBudget(m_budget);
        TfrmEmprunts emprunts(dossier(), nullptr, &registre);
        emprunts.ChoisitEmprunt(code);
        TfrmEcheancier echeancier(dossier(), nullptr, &registre);
        echeancier.Rafraichit();
        for (const auto& [page, nom] : {std::pair<QWidget*, const char*>(&budgets, "aImprimerBudget"),
                                        {&budgets, "aSuiviBudget"},
                                        {&emprunts, "aImprimerEmprunt"},
                                        {&echeancier, "aImprimerEcheancier"}}) {
            QAction* a = enfant<QAction>(*page, nom);
            // The action must be enabled on what the page shows before it is triggered.
            QVERIFY2(a->isEnabled(), nom);
            a->trigger();
        }
        QCOMPARE(vus, (QStringList{QStringLiteral("Imprimer un budget: Prévisions 2024"),
                                   QStringLiteral("Suivi budgétaire: Prévisions 2024"),
                                   QStringLiteral("Imprimer un emprunt: Voiture"),
                                   QStringLiteral("Imprimer l'échéancier: ")}));
    }
};

// Generates main for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(TestEtatsPlanification)
#include "tst_EtatsPlanification.moc"
