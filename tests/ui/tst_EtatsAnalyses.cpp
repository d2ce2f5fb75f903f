/*
 * Tests the category-distribution and income/expense reports, which are printed as cross tables.
 * Before each test, init builds a fresh dossier covering January to March 2024, and cleanup drops
 * it, so no test sees another's data. Each test opens the dialog on that dossier, sets its options
 * and period, and calls prepareEtat. It then checks the table returned by tableau(), the page
 * texts of the paginated report, or the numbers of the exported workbook. The French default
 * locale, set once in initTestCase, makes the expected dates, amounts and labels match their
 * printed form.
 */
#include "DialogueEtatTest.h"
#include "DossierTest.h"
#include "EtatEssai.h"
#include "OperationsTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "edition/ExportEtat.h"
#include "reports/EtatEvolutionRecettesDepenses.h"
#include "reports/EtatRepartitionCategorie.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"

#include <QCheckBox>
#include <QLocale>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

namespace {

// Returns the first row whose label, trimmed of blanks, equals libelle, or nullptr when none does.
// The hidden-sub-category check relies on the nullptr result.
const TableauCroise::Ligne* ligne(const TableauCroise& t, const QString& libelle) {
    for (const TableauCroise::Ligne& l : t.lignes)
        if (l.libelle.trimmed() == libelle)
            return &l;
    return nullptr;
}

// The numbers of each row of the workbook's sheet, strings left out, by row number.
QMap<int, QList<double>> nombresParLigne(const QString& classeur) {
    // An xlsx file is a zip archive, so the external unzip tool streams the first sheet's XML to
    // standard output. The call waits for it up to 60 seconds.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), classeur, QStringLiteral("xl/worksheets/sheet1.xml")});
    unzip.waitForFinished(60000);
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    QMap<int, QList<double>> lignes;
    int rang = 0;
    bool nombre = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each row element carries its 1-based row number in the r attribute, and the cells read
        // after it are filed under that number.
        if (xml.isStartElement() && xml.name() == QLatin1String("row"))
            rang = xml.attributes().value(QLatin1String("r")).toInt();
        else if (xml.isStartElement() && xml.name() == QLatin1String("c"))
            nombre = xml.attributes().value(QLatin1String("t")).isEmpty();
        else if (xml.isStartElement() && xml.name() == QLatin1String("v") && nombre)
            lignes[rang] << xml.readElementText().toDouble();
    }
    // Rows that hold only strings, like the header row, never get an entry in the map.
    return lignes;
}

} // namespace

// The period analyses printed as cross tables: the category and income/expense totals, their
// totals and balances, the columns continued across pages, the workbook's numbers.
class TestEtatsAnalyses final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;

    TdmDossier& dossier() { return m_test->dossier(); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // January to March 2024: food with two sub-categories and nothing of its own, a salary, an
    // unused category; a cancelled operation left out by the default states.
    void init() {
        // A fresh dossier per test, so a test that adds operations or changes widgets does not
        // leak into the next one.
        m_test = std::make_unique<DossierTest>();
        OperationsTest o(m_test->db());
        // Only the categories created below exist, so the row labels and counts the tests expect
        // are exact.
        o.videCategories();
        const int alimentation = o.categorie(QStringLiteral("Alimentation"), 1);
        const int courses = o.categorie(QStringLiteral("Courses"), 1, alimentation);
        const int marche = o.categorie(QStringLiteral("Marché"), 1, alimentation);
        const int salaire = o.categorie(QStringLiteral("Salaire"), 2);
        o.categorie(QStringLiteral("Voyages"), 1);
        const int compte = o.compte(QStringLiteral("Compte courant"));
        // The January courses (30) and market (20) movements give Alimentation its -50 in the
        // first month.
        o.operation(compte, QDate(2024, 1, 5), 1, 1, 30.0, courses);
        o.operation(compte, QDate(2024, 1, 20), 0, 1, 20.0, marche);
        o.operation(compte, QDate(2024, 2, 1), 1, 2, 2000.0, salaire);
        // One operation of 100 split 60/40 between the two sub-categories makes March's -100 under
        // Alimentation.
        o.operation(compte, QDate(2024, 3, 3), 0, 1, 100.0, {{courses, 1, 60.0}, {marche, 1, 40.0}});
        // The cancelled operation of 999 appears in no expected figure, which shows the default
        // filters drop it.
        o.operation(compte, QDate(2024, 3, 9), 9, 1, 999.0, courses);
    }
    void cleanup() { m_test.reset(); }

    // Worked figures: Solde is -50 in January, +2000 in February and -100 in March, for a total of
    // 1850. The running balance adds these months up: -50, 1950, 1850.
    void categoriesByMonthAddUpAcrossRowsAndColumns() {
        TfEtatRepartitionCategorie d(dossier());
        QCOMPARE(d.windowTitle(), QStringLiteral("Répartition des recettes et dépenses par catégorie"));
        QVERIFY(enfant<QRadioButton>(d, "rbCumulPeriode")->isChecked());
        QVERIFY(enfant<QRadioButton>(d, "rbGraphique")->isEnabled());
        enfant<QRadioButton>(d, "rbCumulMois")->setChecked(true);
        FixePeriode(d, QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        const TableauCroise& t = d.tableau();
        // Three monthly columns, then the Total column.
        QCOMPARE(t.colonnes.size(), 4);
        QCOMPARE(t.colonnes.last(), QStringLiteral("Total"));
        // The parent shows its sub-categories' movements.
        QCOMPARE(ligne(t, QStringLiteral("Alimentation"))->valeurs,
                 (QList<std::optional<double>>{-50.0, 0.0, -100.0, -150.0}));
        QCOMPARE(ligne(t, QStringLiteral("Voyages"))->valeurs,
                 (QList<std::optional<double>>{0.0, 0.0, 0.0, 0.0}));
        QCOMPARE(ligne(t, QStringLiteral("Solde"))->valeurs,
                 (QList<std::optional<double>>{-50.0, 2000.0, -100.0, 1850.0}));
        // Its cell in the total column has no meaning and stays blank.
        QCOMPARE(ligne(t, QStringLiteral("Solde cumulé"))->valeurs,
                 (QList<std::optional<double>>{-50.0, 1950.0, 1850.0, std::nullopt}));
        // For every row whose total cell is filled, checks that the total equals the sum of the
        // three months, with blank cells counted as 0. The running-balance row is skipped because
        // its total is nullopt.
        for (const TableauCroise::Ligne& l : t.lignes)
            if (l.valeurs.last())
                QCOMPARE(*l.valeurs.last(),
                         l.valeurs[0].value_or(0) + l.valeurs[1].value_or(0) + l.valeurs[2].value_or(0));
        // Only the first page is checked for the title, the period, the currency and the
        // running-balance label.
        const QStringList textes = TextesPages(TEtatPagine(*etat)).value(0);
        for (const char* attendu : {"Répartition des recettes et dépenses par catégorie",
                                    "Du 01/01/2024 au 31/03/2024", "En Euro", "Solde cumulé"})
            QVERIFY2(textes.contains(QString::fromUtf8(attendu)), attendu);

        // Hidden sub-categories leave the parent with their movements; one period has no total.
        enfant<QCheckBox>(d, "cbMasquerSousCategories")->setChecked(true);
        // The single cumulative period gives a lone "Cumul" column with no Total column.
        enfant<QRadioButton>(d, "rbCumulPeriode")->setChecked(true);
        QVERIFY(d.prepareEtat());
        QCOMPARE(d.tableau().colonnes, QStringList{QStringLiteral("Cumul")});
        QVERIFY(!ligne(d.tableau(), QStringLiteral("Courses")));
        QCOMPARE(ligne(d.tableau(), QStringLiteral("Alimentation"))->valeurs,
                 (QList<std::optional<double>>{-150.0}));
    }

    // The workbook holds the figures as numbers, and each row's total is the sum of its cells.
    void crossTableWorkbookKeepsNumbers() {
        TfEtatRepartitionCategorie d(dossier());
        enfant<QRadioButton>(d, "rbCumulMois")->setChecked(true);
        FixePeriode(d, QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("categories.xlsx"));
        QCOMPARE(ExporteEtat(TEtatPagine(*etat), FormatExport::Tableur, chemin).etat,
                 ResultatExport::Etat::Fait);
        // The workbook is exported from the same monthly table as the category test, so each full
        // row holds three months plus its total.
        const QMap<int, QList<double>> lignes = nombresParLigne(chemin);
        int completes = 0;
        for (const QList<double>& valeurs : lignes)
            if (valeurs.size() == 4) {
                // The tolerance of half a cent allows for rounding of the stored amounts.
                QVERIFY(std::fabs(valeurs[0] + valeurs[1] + valeurs[2] - valeurs[3]) < 0.005);
                ++completes;
            }
        // Every category and the balance row; the running balance has no total.
        QCOMPARE(completes, 6);
    }

    // Ten years by month: the period columns continue on the following pages, the row labels
    // repeated on each, the last slice ending with the total column.
    void wideTableContinuesAcrossPages() {
        TfEtatRepartitionCategorie d(dossier());
        enfant<QRadioButton>(d, "rbCumulMois")->setChecked(true);
        FixePeriode(d, QStringLiteral("01/01/2015"), QStringLiteral("31/12/2024"));
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        // 120 months from 2015 to 2024, plus Total.
        QCOMPARE(d.tableau().colonnes.size(), 121);
        const TEtatPagine pagine(*etat);
        const QList<QStringList> pages = TextesPages(pagine);
        // 121 columns cannot fit on one page, so the report must be split over ten or more pages.
        QVERIFY(pages.size() >= 10);
        QStringList entetes;
        // Every page must repeat the row-label heading and the last row label, and every page's
        // texts are pooled to find the headings.
        for (const QStringList& page : pages) {
            QVERIFY(page.contains(QStringLiteral("Catégorie")));
            QVERIFY(page.contains(QStringLiteral("Solde cumulé")));
            entetes << page;
        }
        // Each period heading shows up on some page, so no column is lost in the split.
        for (const QString& colonne : d.tableau().colonnes)
            QVERIFY2(entetes.contains(colonne), qPrintable(colonne));
        QVERIFY(pages.constLast().contains(QStringLiteral("Total")));
    }

    void incomeAndExpenseByPeriod() {
        // The same fixture grouped by income and expense: one row per month, then a Total row.
        TfEtatEvolutionRecettesDepenses d(dossier());
        QCOMPARE(d.windowTitle(), QStringLiteral("Evolution des recettes et dépenses"));
        QVERIFY(enfant<QRadioButton>(d, "rbCumulMois")->isChecked());
        // The dialog opens on monthly totals for the current year, before the test narrows it to
        // the first quarter.
        QCOMPARE(enfant<TListePeriodes>(d, "cbPeriode")->currentIndex(), PERIODE_ANNEE_EN_COURS);
        FixePeriode(d, QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        const TableauCroise& t = d.tableau();
        QCOMPARE(t.colonnes, (QStringList{QStringLiteral("Recette"), QStringLiteral("Dépense"),
                                          QStringLiteral("Total")}));
        QCOMPARE(t.lignes.size(), 4);
        // January has only the 50 of expenses, and February only the 2000 salary.
        QCOMPARE(t.lignes[0].valeurs, (QList<std::optional<double>>{0.0, -50.0, -50.0}));
        QCOMPARE(t.lignes[1].valeurs, (QList<std::optional<double>>{2000.0, 0.0, 2000.0}));
        QCOMPARE(t.lignes[3].libelle, QStringLiteral("Total"));
        // The Total row sums each direction (-150 = -50 - 100) and leaves its own total cell
        // blank.
        QCOMPARE(t.lignes[3].valeurs, (QList<std::optional<double>>{2000.0, -150.0, std::nullopt}));
        // The expected title keeps its trailing space, so the match is on the whole text item.
        QVERIFY(TextesPages(TEtatPagine(*etat))
                    .value(0)
                    .contains(QStringLiteral("Evolution des recettes et dépenses ")));
    }

    void periodCheck() {
        TfEtatRepartitionCategorie d(dossier());
        // The start date is after the end date, so prepareEtat must refuse.
        FixePeriode(d, QStringLiteral("31/03/2024"), QStringLiteral("01/03/2024"));
        // Repondeurs records the message boxes that open; r.ordre lists them in order.
        Repondeurs r;
        QVERIFY(!d.prepareEtat());
        // Exactly one box, the period warning.
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Choisir la période")});
    }
};

QTEST_MAIN(TestEtatsAnalyses)
#include "tst_EtatsAnalyses.moc"
