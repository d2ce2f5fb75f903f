/*
 * Exercises the budget module on a fresh test dossier in each slot. A slot creates categories and
 * operations through OperationsTest. It then creates budgets through TdmBudgets or writes
 * LignesBudgets rows directly, and reads back either the work tables that EditionBudget returns or
 * the database itself. init opens a dossier dated 15 March 2009 with no categories, one "Courant"
 * account and a USD to EUR rate, and cleanup drops it, so no state passes from one slot to the
 * next. Helpers keep a label-to-code map so expected figures can be written by category name, and
 * each data-driven slot fetches the columns its _data table declares.
 */
#include "DossierTest.h"
#include "OperationsTest.h"
#include "budgets/LibBudgets.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"

#include <QTest>
#include <memory>
#include <optional>

// QTest data columns and QFETCH carry std::optional<double> amounts, which needs this metatype
// declaration; an empty optional stands for a month with no amount.
Q_DECLARE_METATYPE(std::optional<double>)

using LigneAttendue = std::pair<int, QString>; // TypeLigne, text shown

// Budgets: the work table's rows, order and sums; the realised amounts; the creation from a past
// period, whole or not at all; the dialogs' checks; look-up and deletion.
class TestLibBudgets final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_d;
    // Built on the database that m_d owns, so cleanup releases it first.
    std::unique_ptr<OperationsTest> m_o;
    // Maps each label to its code for the categories the current slot created. cat() uses at(),
    // which throws on a label that was never added. Since init empties the categories,
    // m_cat.size() is the category count that several checks compare against.
    std::map<QString, int> m_cat;
    // Code of the "Courant" account created in init; every operation in these slots is booked on
    // it.
    int m_compte = 0;

    Database& db() { return m_d->db(); }
    TdmBudgets& budgets() { return m_d->dossier().dmBudgets(); }
    OperationsTest& o() { return *m_o; }
    // Converts the UTF-8 literal to QString before the look-up, so accented labels such as "Santé"
    // match the keys that ajoute stored.
    int cat(const char* libelle) { return m_cat.at(QString::fromUtf8(libelle)); }

    // Income "Salaires" (Primes, Salaire) and "Ventes"; expense "Alimentation" (Boulangerie,
    // Restaurant) and "Santé" (Médecin, and the income-type Remboursements).
    void categoriesTypes() {
        // Registers the category and records its code. A parent is given by label, so it must be
        // added before its children; a null parent passes 0 and makes a top-level category.
        const auto ajoute = [this](const char* libelle, int type, const char* parent = nullptr) {
            const QString nom = QString::fromUtf8(libelle);
            m_cat[nom] = o().categorie(nom, type, parent ? cat(parent) : 0);
        };
        ajoute("Salaires", CATEGORIE_RECETTE);
        ajoute("Salaire", CATEGORIE_RECETTE, "Salaires");
        ajoute("Primes", CATEGORIE_RECETTE, "Salaires");
        ajoute("Ventes", CATEGORIE_RECETTE);
        ajoute("Santé", CATEGORIE_DEPENSE);
        ajoute("Médecin", CATEGORIE_DEPENSE, "Santé");
        // An income category under an expense parent: the sums subtract it from Santé, so March
        // gives 500 - 50 = 450 in sumsTotalsAndBalances.
        ajoute("Remboursements", CATEGORIE_RECETTE, "Santé");
        ajoute("Alimentation", CATEGORIE_DEPENSE);
        ajoute("Restaurant", CATEGORIE_DEPENSE, "Alimentation");
        ajoute("Boulangerie", CATEGORIE_DEPENSE, "Alimentation");
    }

    // Creates a budget through the same path as the creation dialog, in EUR for 2008 by default. A
    // refusal stops the whole run with qFatal, so later comparisons never run against a missing
    // code.
    int creeBudget(const QString& libelle, const QString& devise = QStringLiteral("EUR"), int annee = 2008) {
        SaisieCreationBudget s;
        s.libelle = libelle;
        s.annee = annee;
        s.codeDevise = devise;
        int code = 0;
        if (!budgets().CreeBudget(s, &code).accepte())
            qFatal("budget de test refusé");
        return code;
    }
    // Writes a budget line straight into the table, past every check of the module, so a slot can
    // set amounts on any category, including a parent such as Santé. Each of the twelve optional
    // amounts is bound to its month column.
    void ligneBudget(int budget, int categorie, const MontantsMois& montants) {
        Statement st = db().prepare("INSERT INTO LignesBudgets (CodeBudget, CodeCategorie, Montant01, "
                                    "Montant02, Montant03, Montant04, "
                                    "Montant05, Montant06, Montant07, Montant08, Montant09, Montant10, "
                                    "Montant11, Montant12) VALUES (:B, :C, "
                                    ":M1, :M2, :M3, :M4, :M5, :M6, :M7, :M8, :M9, :M10, :M11, :M12)");
        // Placeholders :M1 to :M12 match Montant01 to Montant12; index m of this array is month m
        // + 1.
        static const char* const noms[12] = {":M1", ":M2", ":M3", ":M4",  ":M5",  ":M6",
                                             ":M7", ":M8", ":M9", ":M10", ":M11", ":M12"};
        st.bind(":B", budget).bind(":C", categorie);
        for (int m = 0; m < 12; ++m)
            st.bind(noms[m], montants[std::size_t(m)]);
        st.exec();
    }
    // Builds a month array from 1-based month numbers: {{3, 500.0}} sets index 2, and months not
    // listed keep their default.
    static MontantsMois mois(std::initializer_list<std::pair<int, double>> valeurs) {
        MontantsMois m;
        for (const auto& [numero, montant] : valeurs)
            m[std::size_t(numero - 1)] = montant;
        return m;
    }
    // Returns the first row of the given table with this row type and category code. Header, total
    // and balance rows carry category 0, hence the default. The reference points into the vector
    // that EditionBudget returns. A missing row ends the run through qFatal instead of returning.
    const LigneEditionBudget& ligne(int type, int typeLigne, int categorie = 0) {
        for (const LigneEditionBudget& l : budgets().EditionBudget(type))
            if (l.typeLigne == typeLigne && l.codeCategorie == categorie)
                return l;
        qFatal("ligne absente");
    }
    // Reads one month of a stored line: numeroMois 3 is padded to two digits, giving Montant03.
    // Returns nullopt both when the budget has no line for the category and when that column holds
    // no value.
    std::optional<double> montantLigne(int budget, int categorie, int numeroMois) {
        Statement st =
            db().prepare(QStringLiteral("SELECT Montant%1 FROM LignesBudgets WHERE CodeBudget = :B AND "
                                        "CodeCategorie = :C")
                             .arg(numeroMois, 2, 10, QLatin1Char('0')));
        st.bind(":B", budget).bind(":C", categorie);
        return st.next() ? st.getOptionalDouble(0) : std::nullopt;
    }
    // Runs a query that returns one integer, such as a COUNT(*), and narrows it to int.
    int compte(const char* sql) { return int(db().scalarInt(QString::fromUtf8(sql))); }

private Q_SLOTS:
    void init() {
        // The dossier's current date, 15 March 2009, is the "today" used for exchange rates.
        m_d = std::make_unique<DossierTest>(QDateTime(QDate(2009, 3, 15), QTime(10, 0)));
        m_o = std::make_unique<OperationsTest>(db());
        m_cat.clear();
        // Starts with no categories, so the rows and counts each slot expects depend only on what
        // that slot adds.
        o().videCategories();
        m_compte = o().compte(QStringLiteral("Courant"));
        // Rate 1.25 with its inverse 0.8, valid from 2000. The dollar cases rely on it: 500 in
        // euros shows as 625, and 120 as 150.
        QVERIFY(m_d->dossier().dmDevises().FixeTauxChange(QStringLiteral("USD"), QStringLiteral("EUR"), 1.25,
                                                          0.8, QDate(2000, 1, 1)));
    }
    void cleanup() {
        // OperationsTest holds the dossier's database, so it goes before the dossier.
        m_o.reset();
        m_d.reset();
    }

    void rowsComeInTheirOrder() {
        categoriesTypes();
        const int budget = creeBudget(QStringLiteral("Maison"));
        // Fills the page table and returns the index of the row the page starts on. The report
        // table is not filled by this call, as the check below shows.
        const int depart = budgets().ConstruitEditionBudget(EDITION_PAGE_BUDGET, budget);
        // Eight spaces before the label mark a sub-category row.
        const QString r = QStringLiteral("        ");
        // Top-level categories and their sub-categories are each sorted by label. So Alimentation
        // comes before Santé, and Primes before Salaire, although both were added later. The
        // income-type Remboursements stays among the expenses, under its parent.
        const QList<LigneAttendue> attendues = {{10, QStringLiteral("RECETTES")},
                                                {20, QStringLiteral("Salaires")},
                                                {20, r + QStringLiteral("Primes")},
                                                {20, r + QStringLiteral("Salaire")},
                                                {20, QStringLiteral("Ventes")},
                                                {30, QStringLiteral("TOTAL RECETTES")},
                                                {40, QString()},
                                                {50, QStringLiteral("DEPENSES")},
                                                {60, QStringLiteral("Alimentation")},
                                                {60, r + QStringLiteral("Boulangerie")},
                                                {60, r + QStringLiteral("Restaurant")},
                                                {60, QStringLiteral("Santé")},
                                                {60, r + QStringLiteral("Médecin")},
                                                {60, r + QStringLiteral("Remboursements")},
                                                {70, QStringLiteral("TOTAL DEPENSES")},
                                                {80, QString()},
                                                {90, QStringLiteral("SOLDE")},
                                                {95, QStringLiteral("SOLDE CUMULE")}};
        QList<LigneAttendue> lues;
        const std::vector<LigneEditionBudget>& lignes = budgets().EditionBudget(EDITION_PAGE_BUDGET);
        for (const LigneEditionBudget& l : lignes)
            lues.append({l.typeLigne, l.libelleCategorieAffiche});
        QCOMPARE(lues, attendues);
        QCOMPARE(depart, 2); // "Salaires" has two sub-categories: the page starts on the first
        QVERIFY(budgets().EditionBudget(EDITION_ETATS_BUDGET).empty());

        // Index 13 is Remboursements in the list above. The fields ending in 1 hold its top-level
        // parent's code and type, while typeCategorie keeps its own income type and its level is
        // 2.
        const LigneEditionBudget& remboursements = lignes[13];
        QCOMPARE(remboursements.codeCategorie1, cat("Santé"));
        QCOMPARE(remboursements.typeCategorie1, CATEGORIE_DEPENSE);
        QCOMPARE(remboursements.typeCategorie, CATEGORIE_RECETTE);
        QCOMPARE(remboursements.niveauCategorie, 2);
        QVERIFY(remboursements.ligneModifiable);
        // A parent with sub-categories only sums them and cannot be typed into; "Salaires" at
        // index 1 has two of them.
        QCOMPARE(lignes[1].nombreSousCategories, 2);
        QVERIFY(!lignes[1].ligneModifiable);
        QVERIFY(lignes[4].ligneModifiable); // "Ventes": top level without sub-categories
        QCOMPARE(lignes[5].typeCategorie, CATEGORIE_RECETTE);
        QCOMPARE(lignes[7].typeCategorie, CATEGORIE_DEPENSE);
        QCOMPARE(lignes[16].typeCategorie, 0);
        // These indices are the two headers, the two totals, the two blank rows, SOLDE and SOLDE
        // CUMULE; none of them can be typed into.
        for (int i : {0, 5, 6, 7, 14, 15, 16, 17})
            QVERIFY(!lignes[std::size_t(i)].ligneModifiable);

        // Without its sub-categories, "Salaires" itself is where the page starts.
        db().execute("DELETE FROM Categories WHERE SousCategorie = 1 AND TypeCategorie = 2");
        // With those sub-categories removed from the database and the page rebuilt, the returned
        // start index is 1, the "Salaires" row itself.
        QCOMPARE(budgets().ConstruitEditionBudget(EDITION_PAGE_BUDGET, budget), 1);
        budgets().VideEditionBudget(EDITION_PAGE_BUDGET);
        QVERIFY(budgets().EditionBudget(EDITION_PAGE_BUDGET).empty());
    }

    void aDossierWithIncomeOnlyHasNoIncomeTotal() {
        o().categorie(QStringLiteral("Salaires"), CATEGORIE_RECETTE);
        budgets().ConstruitEditionBudget(EDITION_PAGE_BUDGET, creeBudget(QStringLiteral("Maison")));
        QList<int> types;
        for (const LigneEditionBudget& l : budgets().EditionBudget(EDITION_PAGE_BUDGET))
            types.append(l.typeLigne);
        // One income category and none for expenses gives the income header and its row, then
        // TOTAL DEPENSES (70) directly. The income total (30), the first blank row (40) and the
        // expense header (50) are absent, while the blank row 80 and both balances remain.
        QCOMPARE(types, (QList<int>{10, 20, 70, 80, 90, 95}));
    }

    void sumsTotalsAndBalances() {
        categoriesTypes();
        const int budget = creeBudget(QStringLiteral("Maison"));
        // Months are set sparsely so each total below can be traced: March mixes an expense, its
        // refund and a bonus, while Salaire fills all twelve months.
        ligneBudget(budget, cat("Médecin"), mois({{3, 500.0}}));
        ligneBudget(budget, cat("Remboursements"), mois({{3, 50.0}}));
        ligneBudget(budget, cat("Restaurant"), mois({{1, 100.0}, {2, 100.0}}));
        ligneBudget(budget, cat("Primes"), mois({{3, 300.0}}));
        MontantsMois salaire;
        salaire.fill(2000.0);
        ligneBudget(budget, cat("Salaire"), salaire);
        ligneBudget(budget, cat("Ventes"), mois({{2, 10.0}}));
        budgets().ConstruitEditionBudget(EDITION_PAGE_BUDGET, budget);
        const int t = EDITION_PAGE_BUDGET;

        // A parent row shows 0.0 for a month its sub-categories leave empty. A sub-category with
        // no stored value shows nullopt for the month and 0.0 for the year, as Boulangerie does
        // below.
        const LigneEditionBudget& sante = ligne(t, 60, cat("Santé"));
        QCOMPARE(sante.budgete[2], std::optional<double>(450.0));
        QCOMPARE(sante.budgete[0], std::optional<double>(0.0));
        QCOMPARE(sante.budgeteTotal, std::optional<double>(450.0));
        QCOMPARE(ligne(t, 60, cat("Restaurant")).budgete[2], std::nullopt);
        QCOMPARE(ligne(t, 60, cat("Restaurant")).budgeteTotal, std::optional<double>(200.0));
        QCOMPARE(ligne(t, 60, cat("Boulangerie")).budgete[0], std::nullopt);
        QCOMPARE(ligne(t, 60, cat("Boulangerie")).budgeteTotal, std::optional<double>(0.0));
        // 24300 = twelve months of Salaire at 2000, plus Primes 300 in March.
        QCOMPARE(ligne(t, 20, cat("Salaires")).budgeteTotal, std::optional<double>(24300.0));

        // February gives Salaire 2000 + Ventes 10 = 2010; March gives 2000 + Primes 300 = 2300;
        // the year gives 24000 + 300 + 10 = 24310.
        const LigneEditionBudget& recettes = ligne(t, LIGNE_TOTAL_RECETTES);
        QCOMPARE(recettes.budgete[1], std::optional<double>(2010.0));
        QCOMPARE(recettes.budgete[2], std::optional<double>(2300.0));
        QCOMPARE(recettes.budgeteTotal, std::optional<double>(24310.0));
        // March holds only Santé's 450; the year adds Restaurant's 200, giving 650.
        const LigneEditionBudget& depenses = ligne(t, LIGNE_TOTAL_DEPENSES);
        QCOMPARE(depenses.budgete[2], std::optional<double>(450.0));
        QCOMPARE(depenses.budgeteTotal, std::optional<double>(650.0));
        // Balance is the income total minus the expense total: 2000 - 100 = 1900, 2010 - 100 =
        // 1910, 2300 - 450 = 1850, and 24310 - 650 = 23660 for the year.
        const LigneEditionBudget& solde = ligne(t, LIGNE_SOLDE);
        QCOMPARE(solde.budgete[0], std::optional<double>(1900.0));
        QCOMPARE(solde.budgete[1], std::optional<double>(1910.0));
        QCOMPARE(solde.budgete[2], std::optional<double>(1850.0));
        QCOMPARE(solde.budgeteTotal, std::optional<double>(23660.0));
        // The running balance adds each month's balance to the ones before it, so December equals
        // the yearly balance and the row has no yearly figure of its own, budgeted or realised.
        const LigneEditionBudget& cumule = ligne(t, LIGNE_SOLDE_CUMULE);
        QCOMPARE(cumule.budgete[2], std::optional<double>(1900.0 + 1910.0 + 1850.0));
        QCOMPARE(cumule.budgete[11], solde.budgeteTotal);
        QCOMPARE(cumule.budgeteTotal, std::nullopt);
        QCOMPARE(cumule.realiseTotal, std::nullopt);

        // A typed amount moves only the category asked for, then every total.
        QVERIFY(budgets().FixeBudgete(t, cat("Médecin"), mois({{3, 600.0}})));
        // Médecin is accepted, but Santé has sub-categories, so FixeBudgete refuses it.
        QVERIFY(!budgets().FixeBudgete(t, cat("Santé"), mois({{3, 1.0}})));
        // FixeBudgete changes only the typed row; sums move when CalculeCumulsBudget is called for
        // that row's top-level category. Called for Alimentation, Santé still shows 450; called
        // for Santé, it becomes 600 - 50 = 550, and the expense total becomes 550 + 200 = 750.
        budgets().CalculeCumulsBudget(t, cat("Alimentation"));
        QCOMPARE(ligne(t, 60, cat("Santé")).budgete[2], std::optional<double>(450.0));
        budgets().CalculeCumulsBudget(t, cat("Santé"));
        QCOMPARE(ligne(t, 60, cat("Santé")).budgete[2], std::optional<double>(550.0));
        QCOMPARE(ligne(t, LIGNE_TOTAL_DEPENSES).budgeteTotal, std::optional<double>(750.0));
    }

    void aTopLevelCategorysOwnAmountsCountUnderIt() {
        categoriesTypes();
        const int budget = creeBudget(QStringLiteral("Maison"));
        ligneBudget(budget, cat("Médecin"), mois({{3, 500.0}}));
        ligneBudget(budget, cat("Santé"), mois({{3, 70.0}}));
        ligneBudget(budget, cat("Alimentation"), mois({{3, 0.0}})); // nothing of its own: no row
        // Booked directly on the two top-level categories and used only for the realised part at
        // the end.
        o().operation(m_compte, QDate(2008, 3, 4), 0, 1, 77.0, cat("Santé"));
        o().operation(m_compte, QDate(2008, 3, 5), 0, 1, 20.0, cat("Alimentation"));
        const int t = EDITION_PAGE_BUDGET;
        budgets().ConstruitEditionBudget(t, budget);
        const std::vector<LigneEditionBudget>& lignes = budgets().EditionBudget(t);
        QStringList textes;
        for (const LigneEditionBudget& l : lignes)
            textes << l.libelleCategorieAffiche.trimmed();
        // Labels are trimmed so that the sub-category indent does not hide a match; the row for
        // Santé's own amounts must come directly after Santé.
        const qsizetype sante = textes.indexOf(QStringLiteral("Santé"));
        QCOMPARE(textes.at(sante + 1), QStringLiteral("Santé (hors sous-catégories)"));
        QVERIFY(!textes.contains(QStringLiteral("Alimentation (hors sous-catégories)")));
        const LigneEditionBudget& propre = lignes[std::size_t(sante + 1)];
        // The own-amounts row is flagged lignePropre and can be typed into, even though Santé has
        // sub-categories. It carries Santé's code.
        QVERIFY(propre.lignePropre && propre.ligneModifiable);
        QCOMPARE(propre.codeCategorie, cat("Santé"));
        QCOMPARE(propre.budgete[2], std::optional<double>(70.0));
        // Santé sums its sub-category and its own line: 500 + 70 = 570. With no income, the yearly
        // balance is -570.
        QCOMPARE(ligne(t, 60, cat("Santé")).budgete[2], std::optional<double>(570.0));
        QCOMPARE(ligne(t, LIGNE_TOTAL_DEPENSES).budgete[2], std::optional<double>(570.0));
        QCOMPARE(ligne(t, LIGNE_SOLDE).budgeteTotal, std::optional<double>(-570.0));

        // Typed away, the own amounts leave the sums and the stored line goes.
        QVERIFY(budgets().SaisitLigneBudget(budget, cat("Santé"), MontantsMois{}));
        QCOMPARE(montantLigne(budget, cat("Santé"), 3), std::nullopt);
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 2);
        QCOMPARE(ligne(t, LIGNE_TOTAL_DEPENSES).budgete[2], std::optional<double>(500.0));

        // The realised amounts booked on the top-level category itself show under it too.
        budgets().CalculeRealiseBudget(budget, FiltreOperations::DefautAnalyses(), QDate(2008, 1, 1),
                                       QDate(2008, 12, 31));
        const int r = EDITION_ETATS_BUDGET;
        QCOMPARE(ligne(r, 60, cat("Santé")).realise[2], std::optional<double>(77.0));
        QCOMPARE(ligne(r, 60, cat("Alimentation")).realise[2], std::optional<double>(20.0));
        QCOMPARE(ligne(r, LIGNE_TOTAL_DEPENSES).realise[2], std::optional<double>(97.0));
        int propres = 0;
        for (const LigneEditionBudget& l : budgets().EditionBudget(r))
            propres += l.lignePropre ? 1 : 0;
        QCOMPARE(propres, 2);
    }

    void typingStoresTheLineAndMovesOnlyItsCategory() {
        categoriesTypes();
        const int budget = creeBudget(QStringLiteral("Maison"));
        ligneBudget(budget, cat("Restaurant"), mois({{1, 100.0}}));
        const int t = EDITION_PAGE_BUDGET;
        budgets().ConstruitEditionBudget(t, budget);
        // Inserts a line for a category that had none and updates the page table already built, so
        // Médecin, Santé and the balances reflect 120 at once.
        QVERIFY(budgets().SaisitLigneBudget(budget, cat("Médecin"), mois({{3, 120.0}})));
        QCOMPARE(montantLigne(budget, cat("Médecin"), 3), std::optional<double>(120.0));
        QCOMPARE(montantLigne(budget, cat("Médecin"), 4), std::nullopt);
        QCOMPARE(ligne(t, 60, cat("Médecin")).budgeteTotal, std::optional<double>(120.0));
        QCOMPARE(ligne(t, 60, cat("Santé")).budgete[2], std::optional<double>(120.0));
        // Running balance: January is -100 from Restaurant, February adds nothing, and March adds
        // -120, giving -220.
        QCOMPARE(ligne(t, LIGNE_SOLDE_CUMULE).budgete[1], std::optional<double>(-100.0));
        QCOMPARE(ligne(t, LIGNE_SOLDE_CUMULE).budgete[2], std::optional<double>(-220.0));
        // Typing on the same category again updates its line rather than adding one, so two lines
        // remain.
        QVERIFY(budgets().SaisitLigneBudget(budget, cat("Médecin"), mois({{3, 80.0}})));
        QCOMPARE(montantLigne(budget, cat("Médecin"), 3), std::optional<double>(80.0));
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 2);
        // Emptying every month deletes the stored line.
        QVERIFY(budgets().SaisitLigneBudget(budget, cat("Restaurant"), MontantsMois{}));
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 1);
        // A parent with sub-categories is refused, and the table keeps its single line.
        QVERIFY(!budgets().SaisitLigneBudget(budget, cat("Santé"), mois({{3, 1.0}})));
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 1);
    }

    void typedAmounts_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<std::optional<double>>("montant");
        // Blank text is accepted as no amount at all, not as zero.
        QTest::newRow("empty: no amount") << QStringLiteral("  ") << true << std::optional<double>();
        // A space separates thousands and a comma marks decimals; the next row shows that a point
        // is read as the decimal mark too.
        QTest::newRow("French decimals and thousands")
            << QStringLiteral("1 250,50") << true << std::optional<double>(1250.5);
        QTest::newRow("a point read as the decimal comma")
            << QStringLiteral("8.33") << true << std::optional<double>(8.33);
        QTest::newRow("negative") << QStringLiteral("-10") << true << std::optional<double>(-10.0);
        // A magnitude of 1e12 is the inclusive limit; the last row, one more with a minus sign, is
        // refused.
        QTest::newRow("the bound itself")
            << QStringLiteral("1000000000000") << true << std::optional<double>(1e12);
        QTest::newRow("letters") << QStringLiteral("douze") << false << std::optional<double>();
        QTest::newRow("a lone sign") << QStringLiteral("-") << false << std::optional<double>();
        QTest::newRow("beyond the bound")
            << QStringLiteral("-1000000000001") << false << std::optional<double>();
    }
    void typedAmounts() {
        QFETCH(QString, texte);
        QFETCH(bool, accepte);
        QFETCH(std::optional<double>, montant);
        // The second argument becomes the title of the refusal, as the check below confirms.
        const MontantSaisiBudget lu = LitMontantBudget(texte, QStringLiteral("Saisir mon budget"));
        QCOMPARE(!lu.refus.has_value(), accepte);
        QCOMPARE(lu.montant, montant);
        if (lu.refus)
            QCOMPARE(lu.refus->titre, QStringLiteral("Saisir mon budget"));
    }

    void fillingHelpers() {
        const MontantsMois avril = mois({{4, 100.0}});
        // The second argument is the index of the focused month: April's 100 spread over twelve
        // months is 8.333..., rounded to 8.33 in every month, April included.
        const MontantsMois reparti = RepartitMontant(avril, 3);
        for (const std::optional<double>& m : reparti)
            QCOMPARE(m, std::optional<double>(8.33));
        QCOMPARE(RepartitMontant(mois({{1, 0.06}}), 0)[5], std::optional<double>(0.0)); // 0,005: half to even
        // Copies the focused month (index 3, April's 40) into every later month; earlier months
        // keep their values, the empty March included.
        const MontantsMois droite = RecopieADroite(mois({{2, 7.0}, {4, 40.0}}), 3);
        QCOMPARE(droite[1], std::optional<double>(7.0));
        QCOMPARE(droite[2], std::nullopt);
        QCOMPARE(droite[3], std::optional<double>(40.0));
        QCOMPARE(droite[11], std::optional<double>(40.0));
        // Copies index 3's 40 into every earlier month; later months keep theirs, so May stays
        // empty and June keeps 9.
        const MontantsMois gauche = RecopieAGauche(mois({{4, 40.0}, {6, 9.0}}), 3);
        QCOMPARE(gauche[0], std::optional<double>(40.0));
        QCOMPARE(gauche[4], std::nullopt);
        QCOMPARE(gauche[5], std::optional<double>(9.0));
        QCOMPARE(RecopieAGauche(avril, 0), avril); // an empty focused month changes nothing
    }

    void realisedAmountsFollowTheOperations() {
        categoriesTypes();
        const int budget = creeBudget(QStringLiteral("Suivi"));
        ligneBudget(budget, cat("Médecin"), mois({{3, 500.0}}));
        o().operation(m_compte, QDate(2008, 3, 2), 0, 1, 500.0, cat("Médecin"));
        o().operation(m_compte, QDate(2008, 3, 3), 1, 2, 50.0, cat("Remboursements"));
        o().operation(m_compte, QDate(2008, 3, 5), 7, 1, 120.0, cat("Restaurant"));
        // Dated 2007, so it falls outside the first period; the run with empty dates below picks
        // it up.
        o().operation(m_compte, QDate(2007, 3, 5), 0, 1, 30.0, cat("Restaurant"));
        o().operation(m_compte, QDate(2008, 1, 25), 0, 2, 2000.0, cat("Salaire"));
        // The operation with 9 as its third argument is not counted, so January's realised
        // Salaires stays at 2000.
        o().operation(m_compte, QDate(2008, 1, 26), 9, 2, 900.0, cat("Salaire"));
        o().operation(m_compte, QDate(2008, 1, 27), 0, 2, 800.0); // no split line: not counted
        const int t = EDITION_ETATS_BUDGET;

        int etapes = 0;
        budgets().CalculeRealiseBudget(budget, FiltreOperations::DefautAnalyses(), QDate(2008, 1, 1),
                                       QDate(2008, 12, 31), [&etapes](int, int) { ++etapes; });
        QCOMPARE(etapes, int(m_cat.size()));
        // March: Médecin 500 less the refund of 50 gives Santé a realised 450, while its budgeted
        // 500 comes from the stored Médecin line.
        QCOMPARE(ligne(t, 60, cat("Médecin")).realise[2], std::optional<double>(500.0));
        QCOMPARE(ligne(t, 60, cat("Remboursements")).realise[2], std::optional<double>(50.0));
        QCOMPARE(ligne(t, 60, cat("Santé")).realise[2], std::optional<double>(450.0));
        QCOMPARE(ligne(t, 60, cat("Santé")).budgete[2], std::optional<double>(500.0));
        QCOMPARE(ligne(t, 60, cat("Restaurant")).realise[2], std::optional<double>(120.0));
        // A category with no operation in a month shows 0.0 realised there, not an empty value.
        QCOMPARE(ligne(t, 60, cat("Restaurant")).realise[3], std::optional<double>(0.0));
        QCOMPARE(ligne(t, 20, cat("Salaires")).realise[0], std::optional<double>(2000.0));
        // Expenses in March are Santé 450 + Restaurant 120 = 570. The year's balance is January's
        // 2000 less 570 = 1430, which is also where the running balance stands by March.
        QCOMPARE(ligne(t, LIGNE_TOTAL_DEPENSES).realise[2], std::optional<double>(570.0));
        QCOMPARE(ligne(t, LIGNE_SOLDE).realiseTotal, std::optional<double>(1430.0));
        QCOMPARE(ligne(t, LIGNE_SOLDE_CUMULE).realise[2], std::optional<double>(1430.0));

        // Empty dates reach the earliest and latest operations; the same months add up.
        budgets().CalculeRealiseBudget(budget, FiltreOperations::DefautAnalyses(), {}, {});
        // 120 in March 2008 + 30 in March 2007 = 150.
        QCOMPARE(ligne(t, 60, cat("Restaurant")).realise[2], std::optional<double>(150.0));

        // A budget in dollars shows the euros at today's rate.
        Budget enDollars = *budgets().RechercheBudget(budget);
        enDollars.codeDevise = QStringLiteral("USD");
        QVERIFY(budgets().EnregistreProprietesBudget(enDollars).accepte());
        budgets().CalculeRealiseBudget(budget, FiltreOperations::DefautAnalyses(), QDate(2008, 1, 1),
                                       QDate(2008, 12, 31));
        QCOMPARE(ligne(t, 60, cat("Médecin")).realise[2], std::optional<double>(625.0));
        QCOMPARE(ligne(t, 60, cat("Médecin")).budgete[2], std::optional<double>(500.0));
    }

    void creationFromThePast_data() {
        QTest::addColumn<QString>("devise");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<int>("mois");
        QTest::addColumn<double>("montant");

        const QDate debut(2008, 1, 1);
        const QDate fin(2008, 12, 31);
        const QString eur = QStringLiteral("EUR");
        QTest::newRow("an expense of March goes to March, cancelled operations left out")
            << eur << debut << fin << QStringLiteral("Restaurant") << 3 << 120.0;
        QTest::newRow("a month without operations gets zero")
            << eur << debut << fin << QStringLiteral("Restaurant") << 4 << 0.0;
        QTest::newRow("a category without operations gets zeros")
            << eur << debut << fin << QStringLiteral("Médecin") << 3 << 0.0;
        QTest::newRow("a refund on an income category counts negative")
            << eur << debut << fin << QStringLiteral("Primes") << 5 << -10.0;
        QTest::newRow("an income sub-category of an expense category keeps its own sign")
            << eur << debut << fin << QStringLiteral("Remboursements") << 3 << 50.0;
        // June 2006's 40 + June 2007's 60 = 100, over two Junes, gives 50; the June 2008 operation
        // falls after the period ends.
        QTest::newRow("the two Junes of a two-year period are averaged")
            << eur << QDate(2006, 6, 1) << QDate(2008, 5, 31) << QStringLiteral("Restaurant") << 6 << 50.0;
        // 120 × 1.25 = 150.
        QTest::newRow("a budget in dollars is converted at today's rate")
            << QStringLiteral("USD") << debut << fin << QStringLiteral("Restaurant") << 3 << 150.0;
    }
    void creationFromThePast() {
        QFETCH(QString, devise);
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(QString, categorie);
        QFETCH(int, mois);
        QFETCH(double, montant);
        categoriesTypes();
        o().operation(m_compte, QDate(2008, 3, 15), 0, 1, 120.0, cat("Restaurant"));
        // The operation with 9 as its third argument, one day later, is left out, so March stays
        // at 120.
        o().operation(m_compte, QDate(2008, 3, 16), 9, 1, 1000.0, cat("Restaurant"));
        o().operation(m_compte, QDate(2006, 6, 10), 1, 1, 40.0, cat("Restaurant"));
        o().operation(m_compte, QDate(2007, 6, 20), 7, 1, 60.0, cat("Restaurant"));
        o().operation(m_compte, QDate(2008, 6, 1), 0, 1, 5.0, cat("Restaurant"));
        o().operation(m_compte, QDate(2008, 5, 5), 0, 1, 10.0, cat("Primes"));
        o().operation(m_compte, QDate(2008, 3, 20), 0, 2, 50.0, cat("Remboursements"));

        SaisieCreationBudget s;
        // The surrounding blanks are trimmed when the budget is saved, as the label check at the
        // end shows.
        s.libelle = QStringLiteral("  Prévisions  ");
        s.annee = 2009;
        s.codeDevise = devise;
        s.alimenterParPeriodePassee = true;
        s.du = du;
        s.au = au;
        int code = 0;
        int etapes = 0;
        // Creation from a past period stores a line for every category, with zeros where no
        // operation fell, and calls back once per category.
        QVERIFY(budgets().CreeBudget(s, &code, [&etapes](int, int) { ++etapes; }).accepte());
        QCOMPARE(montantLigne(code, m_cat.at(categorie), mois), std::optional<double>(montant));
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), int(m_cat.size()));
        QCOMPARE(etapes, int(m_cat.size()));
        const Budget b = *budgets().RechercheBudget(code);
        QCOMPARE(b.libelleBudget, QStringLiteral("Prévisions"));
        QCOMPARE(b.annee, 2009);
        QCOMPARE(b.codeDevise, devise);
    }

    // 100 spent on the 10th of every month of 2006 and 2007.
    void aPeriodOfSeveralYearsGivesEachMonthItsAverage_data() {
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::newRow("twelve months") << QDate(2006, 1, 1) << QDate(2006, 12, 31);
        QTest::newRow("eighteen months: July to December twice, the rest once")
            << QDate(2006, 7, 1) << QDate(2007, 12, 31);
        QTest::newRow("twenty-four months") << QDate(2006, 1, 1) << QDate(2007, 12, 31);
    }
    void aPeriodOfSeveralYearsGivesEachMonthItsAverage() {
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        categoriesTypes();
        for (QDate jour(2006, 1, 10); jour.year() < 2008; jour = jour.addMonths(1))
            o().operation(m_compte, jour, 0, 1, 100.0, cat("Restaurant"));
        SaisieCreationBudget s;
        s.libelle = QStringLiteral("Prévisions");
        s.annee = 2009;
        s.codeDevise = QStringLiteral("EUR");
        s.alimenterParPeriodePassee = true;
        s.du = du;
        s.au = au;
        int code = 0;
        QVERIFY(budgets().CreeBudget(s, &code).accepte());
        // Each month is averaged over the number of times it occurs in the period, not over a
        // whole number of years. In the 18-month case, July to December give 200 / 2 and January
        // to June give 100 / 1, both 100.
        for (int mois = 1; mois <= 12; ++mois)
            QCOMPARE(montantLigne(code, m_cat.at(QStringLiteral("Restaurant")), mois), std::optional(100.0));
    }

    void aFailedCreationLeavesNothingBehind() {
        categoriesTypes();
        o().operation(m_compte, QDate(2008, 3, 15), 0, 1, 120.0, cat("Restaurant"));
        // A temporary trigger aborts the insert of Restaurant's line with an SQL error, partway
        // through the creation.
        db().execute(QStringLiteral("CREATE TEMP TRIGGER panne BEFORE INSERT ON main.LignesBudgets WHEN "
                                    "NEW.CodeCategorie = %1 BEGIN SELECT RAISE(ABORT, 'disque plein'); END")
                         .arg(cat("Restaurant")));
        SaisieCreationBudget s;
        s.libelle = QStringLiteral("Prévisions");
        s.annee = 2009;
        s.codeDevise = QStringLiteral("EUR");
        s.alimenterParPeriodePassee = true;
        s.du = QDate(2008, 1, 1);
        s.au = QDate(2008, 12, 31);
        // CreeBudget throws DbError and leaves neither the budget row nor any line inserted before
        // the failure, so creation is all or nothing.
        QVERIFY_THROWS_EXCEPTION(DbError, budgets().CreeBudget(s));
        QCOMPARE(compte("SELECT COUNT(*) FROM Budgets"), 0);
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 0);

        // A TEMP trigger lives in the temp schema, hence the qualified name; once it is gone, the
        // same input succeeds.
        db().execute("DROP TRIGGER temp.panne");
        QVERIFY(budgets().CreeBudget(s).accepte());
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), int(m_cat.size()));
    }

    void creationChecks_data() {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<int>("annee");
        QTest::addColumn<bool>("passe");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<ChampBudget>("champ");
        QTest::addColumn<QString>("instruction");

        const QDate d1(2008, 1, 1);
        const QDate d2(2008, 12, 31);
        const QString ok = QStringLiteral("Nouveau");
        QTest::newRow("an empty label")
            << QString() << 2009 << false << QDate() << QDate() << ChampBudget::Libelle
            << QStringLiteral("Entrez un libellé pour ce budget");
        QTest::newRow("a label of blanks")
            << QStringLiteral("   ") << 2009 << false << QDate() << QDate() << ChampBudget::Libelle
            << QStringLiteral("Entrez un libellé pour ce budget");
        // Matches the existing "Maison été" after trimming and ignoring letter case, accented
        // capitals included.
        QTest::newRow("a label used by another budget, in other letter case")
            << QStringLiteral(" maison ÉTÉ ") << 2009 << false << QDate() << QDate() << ChampBudget::Libelle
            << QStringLiteral("Le libellé de ce budget a déjà été utilisé");
        // Years 1950 to 2099 are accepted, both ends included, as the next rows show.
        QTest::newRow("the year 1949") << ok << 1949 << false << QDate() << QDate() << ChampBudget::Annee
                                       << QStringLiteral("L'année du budget est incorrecte");
        QTest::newRow("the year 2100") << ok << 2100 << false << QDate() << QDate() << ChampBudget::Annee
                                       << QStringLiteral("L'année du budget est incorrecte");
        QTest::newRow("the year 1950")
            << ok << 1950 << false << QDate() << QDate() << ChampBudget::Aucun << QString();
        QTest::newRow("the year 2099")
            << ok << 2099 << false << QDate() << QDate() << ChampBudget::Aucun << QString();
        QTest::newRow("a blank budget ignores the dates")
            << ok << 2009 << false << QDate() << d1 << ChampBudget::Aucun << QString();
        QTest::newRow("from the past without a start")
            << ok << 2009 << true << QDate() << d2 << ChampBudget::DateDebut
            << QStringLiteral("Saisir la date de début de la période de référence");
        QTest::newRow("from the past without an end")
            << ok << 2009 << true << d1 << QDate() << ChampBudget::DateFin
            << QStringLiteral("Saisir la date de fin de la période de référence");
        // The start must be strictly before the end, and in both refused cases the refusal points
        // at the start-date field.
        QTest::newRow("from the past with the end on the start")
            << ok << 2009 << true << d1 << d1 << ChampBudget::DateDebut
            << QStringLiteral(
                   "La date de début de la période de référence doit être antérieure à la date de fin");
        QTest::newRow("from the past with the end before the start")
            << ok << 2009 << true << d2 << d1 << ChampBudget::DateDebut
            << QStringLiteral(
                   "La date de début de la période de référence doit être antérieure à la date de fin");
        QTest::newRow("from the past with a proper period")
            << ok << 2009 << true << d1 << d2 << ChampBudget::Aucun << QString();
    }
    void creationChecks() {
        QFETCH(QString, libelle);
        QFETCH(int, annee);
        QFETCH(bool, passe);
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(ChampBudget, champ);
        QFETCH(QString, instruction);
        creeBudget(QStringLiteral("Maison été"));
        // Aggregate order: label, year, currency, fill from the past, start, end.
        SaisieCreationBudget s{libelle, annee, QStringLiteral("EUR"), passe, du, au};
        const Verdict<ChampBudget> v = budgets().ControleCreationBudget(s);
        QCOMPARE(v.champ, champ);
        QCOMPARE(v.accepte(), instruction.isEmpty());
        if (v.refus) {
            QCOMPARE(v.refus->titre, QStringLiteral("Créer un nouveau budget"));
            QCOMPARE(v.refus->instruction, instruction);
            QVERIFY(!v.refus->texte.isEmpty());
            // CreeBudget runs the same checks and refuses the same input. Accepted rows are only
            // checked, never created, so every row leaves the one budget made above.
            QVERIFY(!budgets().CreeBudget(s).accepte());
        }
        QCOMPARE(compte("SELECT COUNT(*) FROM Budgets"), 1);
    }

    void propertiesChecksAndSave_data() {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<int>("annee");
        QTest::addColumn<ChampBudget>("champ");
        QTest::addColumn<QString>("instruction");
        // A budget may keep its own label in another case; only another budget's label clashes.
        QTest::newRow("its own label in other letter case")
            << QStringLiteral("MAISON") << 2010 << ChampBudget::Aucun << QString();
        QTest::newRow("another budget's label")
            << QStringLiteral("vacances") << 2010 << ChampBudget::Libelle
            << QStringLiteral("Le libellé de ce budget a déjà été utilisé");
        QTest::newRow("an empty label") << QString() << 2010 << ChampBudget::Libelle
                                        << QStringLiteral("Entrez un libellé pour ce budget");
        QTest::newRow("a year out of range") << QStringLiteral("Maison") << 2100 << ChampBudget::Annee
                                             << QStringLiteral("L'année du budget est incorrecte");
    }
    void propertiesChecksAndSave() {
        QFETCH(QString, libelle);
        QFETCH(int, annee);
        QFETCH(ChampBudget, champ);
        QFETCH(QString, instruction);
        const int maison = creeBudget(QStringLiteral("Maison"));
        creeBudget(QStringLiteral("Vacances"));
        // Budget fields in order: code, label, year, currency, comment; an accepted save also
        // switches the currency to USD.
        const Budget saisie{maison, libelle, annee, QStringLiteral("USD"), QStringLiteral("Notes")};
        const Verdict<ChampBudget> v = budgets().EnregistreProprietesBudget(saisie);
        QCOMPARE(v.champ, champ);
        const Budget lu = *budgets().RechercheBudget(maison);
        if (instruction.isEmpty()) {
            QVERIFY(v.accepte());
            QCOMPARE(lu.libelleBudget, libelle);
            QCOMPARE(lu.annee, annee);
            QCOMPARE(lu.codeDevise, QStringLiteral("USD"));
            QCOMPARE(lu.commentaire, QStringLiteral("Notes"));
        } else {
            QCOMPARE(v.refus->titre, QStringLiteral("Propriétés du budget"));
            QCOMPARE(v.refus->instruction, instruction);
            // A refused save stores nothing, so the label and the 2008 year from creeBudget
            // remain.
            QCOMPARE(lu.libelleBudget, QStringLiteral("Maison"));
            QCOMPARE(lu.annee, 2008);
        }
    }

    void savingAGoneBudgetIsRefused() {
        const int code = creeBudget(QStringLiteral("Maison"));
        // Removes the row without going through the module, so the save finds no budget to update.
        db().execute("DELETE FROM Budgets");
        const Verdict<ChampBudget> v =
            budgets().EnregistreProprietesBudget({code, QStringLiteral("Maison"), 2009, {}, {}});
        // Verdict converts to false when refused.
        QVERIFY(!v);
        QCOMPARE(v.refus->instruction, QStringLiteral("Ce budget n'existe plus"));
        // The refusal does not recreate the removed row.
        QCOMPARE(compte("SELECT COUNT(*) FROM Budgets"), 0);
    }

    void lookUpAndDeletion() {
        categoriesTypes();
        const int ete = creeBudget(QStringLiteral("Été"));
        const int hiver = creeBudget(QStringLiteral("Hiver"));
        ligneBudget(ete, cat("Médecin"), mois({{1, 1.0}}));
        ligneBudget(hiver, cat("Médecin"), mois({{1, 2.0}}));
        // Look-up ignores letter case, accented capitals included, and returns -1 for an unknown
        // label.
        QCOMPARE(budgets().CodeBudgetParLibelle(QStringLiteral("éTÉ")), ete);
        QCOMPARE(budgets().CodeBudgetParLibelle(QStringLiteral("Printemps")), -1);
        QCOMPARE(budgets().ListeBudgets().size(), 2);

        // Deleting a budget removes its lines with it and leaves the other budget's line intact.
        budgets().SupprimeBudget(ete);
        QVERIFY(!budgets().RechercheBudget(ete));
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 1);
        QCOMPARE(montantLigne(hiver, cat("Médecin"), 1), std::optional<double>(2.0));
        // A code that matches no budget is ignored without error, so one budget remains.
        budgets().SupprimeBudget(4242);
        QCOMPARE(budgets().ListeBudgets().size(), 1);
    }
};

// Runs every private slot, calling init before and cleanup after each one, without creating a GUI
// application.
QTEST_GUILESS_MAIN(TestLibBudgets)
#include "tst_LibBudgets.moc"
