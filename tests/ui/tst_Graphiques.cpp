/*
 * Tests the chart windows built on TfGraphique over tables computed from a small dossier that init
 * rebuilds before every slot and cleanup drops after it. The helpers read a window through its
 * child object names (the type list cbType, the item list clbElements) and through the QChart that
 * graphique returns, flattening series into names and y values so assertions compare plain lists.
 * Each window is built with a title and a lambda that reads its table; the tests expect
 * nombreLectures to stay at 1 while types, ticks and options redraw, and to grow only when
 * Recharge is given operations. The last two slots go through the report dialogs, whose chart
 * opens as a dialog answered by Repondeurs.
 */
#include "DossierTest.h"
#include "OperationsTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "reports/EtatEvolutionRecettesDepenses.h"
#include "reports/EtatEvolutionSoldesComptes.h"
#include "reports/EtatRepartitionCategorie.h"
#include "reports/GraphiqueEvolutionSoldesComptes.h"
#include "reports/GraphiqueRepartitionCategorie.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Selects a chart type by the enum value stored as item data; on failure QVERIFY returns from this
// helper, still marking the test as failed.
void choisitType(TfGraphique& g, TypeGraphique type) {
    auto* liste = enfant<QComboBox>(g, "cbType");
    const int rang = liste->findData(int(type));
    QVERIFY(rang >= 0);
    liste->setCurrentIndex(rang);
}

// Item texts in list order, to check which types a window offers.
QStringList types(const TfGraphique& g) {
    const auto* liste = enfant<QComboBox>(g, "cbType");
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        textes << liste->itemText(i);
    return textes;
}

// The names of what the chart draws: its curves and areas, bar sets or slices (shadows have none).
QStringList series(const TfGraphique& g) {
    QStringList noms;
    for (QAbstractSeries* s : g.graphique()->series()) {
        // Bar series contribute one name per bar set, so stacked and grouped bars list every item.
        if (auto* barres = qobject_cast<QAbstractBarSeries*>(s)) {
            for (const QBarSet* b : barres->barSets())
                noms << b->label();
        } else if (auto* secteurs = qobject_cast<QPieSeries*>(s)) {
            for (const QPieSlice* t : secteurs->slices())
                noms << t->label();
        } else if (!s->name().isEmpty()) {
            noms << s->name();
        }
    }
    return noms;
}

// The values a curve or area draws.
QList<double> valeurs(const TfGraphique& g, const QString& nom) {
    QList<double> v;
    for (QAbstractSeries* s : g.graphique()->series()) {
        // Every series carrying the name adds its points, so a name drawn twice yields both lists
        // one after the other.
        if (s->name() != nom)
            continue;
        // An area series is read through its upper line, which holds the drawn values.
        QXYSeries* ligne = qobject_cast<QLineSeries*>(s);
        if (auto* aire = qobject_cast<QAreaSeries*>(s))
            ligne = aire->upperSeries();
        for (const QPointF& p : ligne->points())
            v << p.y();
    }
    return v;
}

// Ticks or unticks the one item whose text matches exactly; a missing or duplicated label fails
// the comparison.
void coche(TfGraphique& g, const QString& libelle, bool coche) {
    const QList<QListWidgetItem*> trouves =
        enfant<QListWidget>(g, "clbElements")->findItems(libelle, Qt::MatchExactly);
    QCOMPARE(trouves.size(), 1);
    trouves.first()->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// The chart windows on tables the analyses compute from a small dossier: the types offered, the
// drawing walk, the options that leave items out or flip signs, the selection commands, paging,
// saving, and the report dialogs that open them.
class TestGraphiques final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;
    // Account codes created by init, so slots can book further operations on them.
    int m_courant = 0;
    int m_livret = 0;

    TdmDossier& dossier() { return m_test->dossier(); }

    // A category chart over January to March 2024 with the given grouping; the lambda captures
    // this and a copy of the options and is called whenever the window reads its table.
    std::unique_ptr<TfGraphiqueRepartitionCategorie> categories(int regroupement) {
        OptionsAnalyse o;
        o.debut = QDate(2024, 1, 1);
        o.fin = QDate(2024, 3, 31);
        o.regroupement = regroupement;
        auto g = std::make_unique<TfGraphiqueRepartitionCategorie>(
            QStringLiteral("Du 01/01/2024 au 31/03/2024"),
            [this, o] { return dossier().analysesPeriodes().CumulsCategories(o); });
        // Shown at 1000 × 700 so visibility checks and the saved image size work on a real window.
        g->resize(1000, 700);
        g->show();
        return g;
    }

    // A chart of current balances of the accounts over January to March 2024.
    std::unique_ptr<TfGraphiqueEvolutionSoldesComptes> soldes() {
        auto g = std::make_unique<TfGraphiqueEvolutionSoldesComptes>(
            QStringLiteral("Du 01/01/2024 au 31/03/2024"), [this] {
                return dossier().analysesPeriodes().SoldesComptes(QDate(2024, 1, 1), QDate(2024, 3, 31), true,
                                                                  TypeSolde::EnCours);
            });
        g->resize(1000, 700);
        g->show();
        return g;
    }

private Q_SLOTS:
    // French locale, so month names and decimal commas match strings such as "Janv 2024" and
    // "150,00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // January to March 2024: food with two sub-categories, a salary, travels in February (the
    // label that sorts last), taxes that never move; a savings account with no operation.
    void init() {
        m_test = std::make_unique<DossierTest>();
        OperationsTest o(m_test->db());
        // The categories are emptied first, so the lists compared below hold only the six made
        // here.
        o.videCategories();
        const int alimentation = o.categorie(QStringLiteral("Alimentation"), 1);
        const int courses = o.categorie(QStringLiteral("Courses"), 1, alimentation);
        const int marche = o.categorie(QStringLiteral("Marché"), 1, alimentation);
        const int salaire = o.categorie(QStringLiteral("Salaire"), 2);
        const int voyages = o.categorie(QStringLiteral("Voyages"), 1);
        o.categorie(QStringLiteral("Impôts"), 1);
        m_courant = o.compte(QStringLiteral("Compte courant"));
        // Livret opens at 500 and gets no operation, so its curve is flat.
        m_livret = o.compte(QStringLiteral("Livret"), QStringLiteral("EUR"), 500.0);
        // Current account by month, as the expected balances bear out: January -30 - 20 = -50,
        // February -50 + 2000 - 400 = 1550, March 1550 - 100 = 1450; only -30 and +2000 count as
        // cleared.
        o.operation(m_courant, QDate(2024, 1, 5), 1, 1, 30.0, courses);
        o.operation(m_courant, QDate(2024, 1, 20), 0, 1, 20.0, marche);
        o.operation(m_courant, QDate(2024, 2, 1), 1, 2, 2000.0, salaire);
        o.operation(m_courant, QDate(2024, 2, 10), 0, 1, 400.0, voyages);
        // One March operation of 100 split 60 to Courses and 40 to Marché.
        o.operation(m_courant, QDate(2024, 3, 3), 0, 1, 100.0, {{courses, 1, 60.0}, {marche, 1, 40.0}});
    }
    void cleanup() { m_test.reset(); }

    // Without grouping there is a single period, so only bar and pie types are offered.
    void onePeriodOffersSingleTypesAndDrawsAPie() {
        auto g = categories(REGROUPEMENT_AUCUN);
        QCOMPARE(g->windowTitle(), QStringLiteral("Répartition des recettes et dépenses par catégorie"));
        QCOMPARE(types(*g), (QStringList{QStringLiteral("Barres verticales"),
                                         QStringLiteral("Barres horizontales"), QStringLiteral("Secteurs")}));
        QVERIFY(enfant<QCheckBox>(*g, "cb3D")->isChecked());
        QCOMPARE(enfant<QComboBox>(*g, "cbLegende")->currentText(), QStringLiteral("A droite du graphique"));
        QCOMPARE(enfant<QComboBox>(*g, "cbEtiquettes")->currentText(), QStringLiteral("Aucune"));
        QVERIFY(g->graphique()->title().contains(QStringLiteral("Répartition par catégorie")));
        QVERIFY(g->graphique()->title().contains(QStringLiteral("Du 01/01/2024 au 31/03/2024")));
        // The bars stand at the categories that moved, as magnitudes.
        QCOMPARE(g->abscisses(),
                 (QStringList{QStringLiteral("Alimentation"), QStringLiteral("Alimentation : Courses"),
                              QStringLiteral("Alimentation : Marché"), QStringLiteral("Salaire"),
                              QStringLiteral("Voyages")}));
        QVERIFY(!g->graphique()->axes().isEmpty());

        choisitType(*g, TypeGraphique::Secteurs);
        const QList<QAbstractSeries*> tracees = g->graphique()->series();
        QCOMPARE(tracees.size(), 1);
        auto* camembert = qobject_cast<QPieSeries*>(tracees.first());
        QVERIFY(camembert);
        QVERIFY(g->graphique()->axes().isEmpty());
        // The food slice sums all its movements: 30 + 20 + 60 + 40 = 150.
        QCOMPARE(camembert->slices().first()->value(), 150.0);

        // Marks write the value; the legend still names the slices.
        enfant<QComboBox>(*g, "cbEtiquettes")->setCurrentIndex(int(EtiquettesGraphique::Montant));
        camembert = qobject_cast<QPieSeries*>(g->graphique()->series().first());
        // With amounts as marks, the slice label is rewritten as the formatted value 150,00 and
        // made visible.
        QCOMPARE(camembert->slices().first()->label(), QStringLiteral("150,00"));
        QVERIFY(camembert->slices().first()->isLabelVisible());
        QCOMPARE(g->graphique()->legend()->markers().first()->label(), QStringLiteral("Alimentation"));

        // A category that never moved gets its point back once the option is unticked.
        enfant<QCheckBox>(*g, "cbMasquerNonMouvementees")->setChecked(false);
        QVERIFY(g->abscisses().contains(QStringLiteral("Impôts")));
        // Unticking the option redraws from the table already read, without a second read.
        QCOMPARE(g->nombreLectures(), 1);
    }

    // Monthly grouping offers ten types, starting with curves and without a pie, and one abscissa
    // per month.
    void severalPeriodsDrawEveryTickedCategory() {
        auto g = categories(REGROUPEMENT_MOIS);
        QCOMPARE(types(*g).size(), 10);
        QCOMPARE(types(*g).first(), QStringLiteral("Courbes"));
        QCOMPARE(types(*g).last(), QStringLiteral("Barres horizontales empilées 100%"));
        QVERIFY(!types(*g).contains(QStringLiteral("Secteurs")));
        QCOMPARE(g->abscisses(), (QStringList{QStringLiteral("Janv 2024"), QStringLiteral("Fév 2024"),
                                              QStringLiteral("Mars 2024")}));
        // The last category in label order is drawn like the others.
        QCOMPARE(series(*g),
                 (QStringList{QStringLiteral("Alimentation"), QStringLiteral("Alimentation : Courses"),
                              QStringLiteral("Alimentation : Marché"), QStringLiteral("Salaire"),
                              QStringLiteral("Voyages")}));
        // Voyages moves only in February; Alimentation is 30 + 20 = 50 in January and 100 in
        // March.
        QCOMPARE(valeurs(*g, QStringLiteral("Voyages")), (QList<double>{0.0, 400.0, 0.0}));
        QCOMPARE(valeurs(*g, QStringLiteral("Alimentation")), (QList<double>{50.0, 0.0, 100.0}));

        enfant<QCheckBox>(*g, "cbMasquerNonMouvementees")->setChecked(false);
        QCOMPARE(series(*g).size(), 6);
        QVERIFY(series(*g).contains(QStringLiteral("Impôts")));
        enfant<QCheckBox>(*g, "cbMasquerNonMouvementees")->setChecked(true);
        QVERIFY(!series(*g).contains(QStringLiteral("Impôts")));

        // Without absolute values, expenses are drawn below zero and the salary above it.
        enfant<QCheckBox>(*g, "cbValeurAbsolue")->setChecked(false);
        QCOMPARE(valeurs(*g, QStringLiteral("Alimentation")), (QList<double>{-50.0, 0.0, -100.0}));
        QCOMPARE(valeurs(*g, QStringLiteral("Salaire")), (QList<double>{0.0, 2000.0, 0.0}));

        // Stacked bars: one set per category, none lost.
        choisitType(*g, TypeGraphique::BarresVerticalesEmpilees);
        QCOMPARE(series(*g).size(), 5);
        QCOMPARE(g->nombreLectures(), 1);
    }

    // One row per type code from Courbes to the last stacked type, each named by its caption; the
    // range relies on those codes being consecutive.
    void eachTypeDrawsEveryTickedItem_data() {
        QTest::addColumn<int>("type");
        for (int code = int(TypeGraphique::Courbes);
             code <= int(TypeGraphique::BarresHorizontalesEmpilees100); ++code)
            QTest::newRow(qPrintable(LibelleTypeGraphique(TypeGraphique(code)))) << code;
    }
    void eachTypeDrawsEveryTickedItem() {
        QFETCH(int, type);
        auto g = soldes();
        choisitType(*g, TypeGraphique(type));
        // Every label style from the first to Legende must draw both accounts.
        for (int style = 0; style <= int(EtiquettesGraphique::Legende); ++style) {
            enfant<QComboBox>(*g, "cbEtiquettes")->setCurrentIndex(style);
            QCOMPARE(series(*g), (QStringList{QStringLiteral("Compte courant"), QStringLiteral("Livret")}));
        }
    }

    void untickedAccountLeavesAndDoubleInversionRestores() {
        auto g = soldes();
        QCOMPARE(g->windowTitle(), QStringLiteral("Courbe d'évolution des soldes des comptes"));
        QCOMPARE(types(*g).size(), 10);
        QCOMPARE(series(*g), (QStringList{QStringLiteral("Compte courant"), QStringLiteral("Livret")}));
        // An account without operations stays flat at its opening balance.
        QCOMPARE(valeurs(*g, QStringLiteral("Livret")), (QList<double>{500.0, 500.0, 500.0}));
        // The current account reads -50, 1550 and 1450 at the three month ends, as traced in init.
        QCOMPARE(valeurs(*g, QStringLiteral("Compte courant")), (QList<double>{-50.0, 1550.0, 1450.0}));

        // With Livret unticked, inverting the ticks shows only Livret, and inverting again gives
        // back the current account alone.
        coche(*g, QStringLiteral("Livret"), false);
        QCOMPARE(series(*g), QStringList{QStringLiteral("Compte courant")});
        enfant<QPushButton>(*g, "bInverserSelection")->click();
        QCOMPARE(series(*g), QStringList{QStringLiteral("Livret")});
        enfant<QPushButton>(*g, "bInverserSelection")->click();
        QCOMPARE(series(*g), QStringList{QStringLiteral("Compte courant")});
        // Ticking all draws both accounts, and unticking all draws nothing.
        enfant<QPushButton>(*g, "bToutSelectionner")->click();
        QCOMPARE(series(*g).size(), 2);
        enfant<QPushButton>(*g, "bToutDeselectionner")->click();
        QVERIFY(series(*g).isEmpty());
        // Ticks redraw from the table read at opening.
        QCOMPARE(g->nombreLectures(), 1);
    }

    void optionsRestyleTheChart() {
        auto g = soldes();
        QVERIFY(g->graphique()->legend()->isVisible());
        QCOMPARE(g->graphique()->legend()->alignment(), Qt::AlignRight);
        // Under the chart, the legend is a grid of whole names.
        enfant<QComboBox>(*g, "cbLegende")->setCurrentIndex(int(LegendeGraphique::EnDessous));
        QVERIFY(!g->graphique()->legend()->isVisible());
        QVERIFY(enfant<QWidget>(*g, "lgLegende")->isVisible());
        QStringList noms;
        for (const QLabel* l : g->findChildren<QLabel*>(QStringLiteral("lPartLegende")))
            noms << l->text();
        QCOMPARE(noms, (QStringList{QStringLiteral("Compte courant"), QStringLiteral("Livret")}));
        enfant<QComboBox>(*g, "cbLegende")->setCurrentIndex(int(LegendeGraphique::Aucune));
        QVERIFY(!g->graphique()->legend()->isVisible());
        QVERIFY(!enfant<QWidget>(*g, "lgLegende")->isVisible());

        // The colour chosen is the curve's.
        Repondeurs r;
        // The colour dialog is answered by setting the colour 10, 20, 30 and accepting.
        r.surDialogue = [](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(QColor(10, 20, 30));
            return int(QDialog::Accepted);
        };
        // Row 1 of the item list is Livret, the item whose colour is changed.
        enfant<QListWidget>(*g, "clbElements")->setCurrentRow(1);
        enfant<QPushButton>(*g, "bModifierCouleur")->click();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:cdCouleur")});
        for (QAbstractSeries* s : g->graphique()->series())
            if (s->name() == QStringLiteral("Livret"))
                QCOMPARE(static_cast<QLineSeries*>(s)->pen().color(), QColor(10, 20, 30));

        // The full-screen button flips its caption between "Réduire" and "Plein écran".
        enfant<QPushButton>(*g, "bPleinEcran")->click();
        QCOMPARE(enfant<QPushButton>(*g, "bPleinEcran")->text(), QStringLiteral("Réduire"));
        enfant<QPushButton>(*g, "bPleinEcran")->click();
        QCOMPARE(enfant<QPushButton>(*g, "bPleinEcran")->text(), QStringLiteral("Plein écran"));
    }

    // Two points per page over three months: two pages, the second showing March alone.
    void pointsPerPagePageTheAxis() {
        auto g = soldes();
        auto* page = enfant<QScrollBar>(*g, "sbPage");
        QVERIFY(!page->isVisible());
        // Two points per page over three months gives two pages, so the page bar appears with
        // values 0 and 1.
        enfant<QScrollBar>(*g, "sbPoints")->setValue(2);
        QVERIFY(page->isVisible());
        QCOMPARE(page->maximum(), 1);
        // Returns the categories of the first category axis, or an empty list if the chart has
        // none.
        const auto categories = [&g] {
            for (QAbstractAxis* a : g->graphique()->axes())
                if (auto* c = qobject_cast<QBarCategoryAxis*>(a))
                    return c->categories();
            return QStringList();
        };
        QCOMPARE(categories(), (QStringList{QStringLiteral("Janv 2024"), QStringLiteral("Fév 2024")}));
        page->setValue(1);
        QCOMPARE(categories(), QStringList{QStringLiteral("Mars 2024")});
        // The second page draws March alone, at the current account's 1450.
        QCOMPARE(valeurs(*g, QStringLiteral("Compte courant")), QList<double>{1450.0});
    }

    // Each row: the file name returned to the save request, and whether a file must be written;
    // the extension picks the format.
    void saveWritesKnownFormatsOnly_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("ecrit");
        QTest::newRow("bitmap") << QStringLiteral("graphique.bmp") << true;
        QTest::newRow("png, upper-case extension") << QStringLiteral("graphique.PNG") << true;
        QTest::newRow("vector") << QStringLiteral("graphique.svg") << true;
        QTest::newRow("gif is refused") << QStringLiteral("graphique.gif") << false;
    }
    void saveWritesKnownFormatsOnly() {
        QFETCH(QString, nom);
        QFETCH(bool, ecrit);
        auto g = categories(REGROUPEMENT_MOIS);
        QTemporaryDir dir;
        const QString chemin = dir.filePath(nom);
        Repondeurs r;
        r.surFichier = [&chemin](const DemandeFichier&) { return chemin; };
        enfant<QPushButton>(*g, "bEnregistrer")->click();
        QCOMPARE(r.demandes.size(), 1);
        QCOMPARE(r.demandes.first().titre, QStringLiteral("Enregistrer le graphique sous"));
        // A refused format shows a box and leaves the temporary folder without any file.
        if (!ecrit) {
            QCOMPARE(r.boites.size(), 1);
            QCOMPARE(r.boites.first().titre, QStringLiteral("Enregistrer le graphique"));
            QCOMPARE(r.boites.first().instruction,
                     QStringLiteral("Format non reconnu pour enregistrer le graphique"));
            QCOMPARE(r.boites.first().texte,
                     QStringLiteral("Choisissez l'un des formats proposés dans la liste "
                                    "déroulante"));
            QVERIFY(!QFile::exists(chemin));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
            return;
        }
        QVERIFY(r.boites.isEmpty());
        // A vector file must parse as SVG; a bitmap must load as an image wider than 100 pixels.
        if (nom.endsWith(QLatin1String(".svg"))) {
            QSvgRenderer svg(chemin);
            QVERIFY(svg.isValid());
        } else {
            const QImage image(chemin);
            QVERIFY(!image.isNull());
            QVERIFY(image.width() > 100);
        }
    }

    void chartFollowsTheDataItShows() {
        auto g = soldes();
        // A new Livret operation of 100 on 5 February, booked after the window has read its table.
        OperationsTest(m_test->db()).operation(m_livret, QDate(2024, 2, 5), 0, 2, 100.0);
        // Reloading for tasks does not read the table again; reloading for operations reads it a
        // second time and picks up the new movement.
        g->Recharge(Donnee::Taches);
        QCOMPARE(g->nombreLectures(), 1);
        g->Recharge(Donnee::Operations);
        QCOMPARE(g->nombreLectures(), 2);
        // Livret is 500 in January, then 500 + 100 = 600 from February.
        QCOMPARE(valeurs(*g, QStringLiteral("Livret")), (QList<double>{500.0, 600.0, 600.0}));
    }

    // "Représentation graphique" opens the chart on the totals the criteria give; the dialog stays.
    void analysisDialogsOpenTheirChart() {
        TfEtatEvolutionRecettesDepenses d(dossier());
        // A custom period from January to March with the chart output chosen, so imprime opens the
        // chart window.
        enfant<TListePeriodes>(d, "cbPeriode")->choisit(PERIODE_PERSONNALISEE);
        enfant<TSmartDateEdit>(d, "eDateDebut")->setText(QStringLiteral("01/01/2024"));
        enfant<TSmartDateEdit>(d, "eDateFin")->setText(QStringLiteral("31/03/2024"));
        enfant<QRadioButton>(d, "rbGraphique")->setChecked(true);
        Repondeurs r;
        QStringList tracees;
        QList<double> depenses;
        QString titre;
        // The chart is read inside the handler, while its dialog is open, and then rejected.
        r.surDialogue = [&](QDialog& fenetre) {
            auto& g = static_cast<TfGraphique&>(fenetre);
            tracees = series(g);
            depenses = valeurs(g, QStringLiteral("Dépense"));
            titre = g.graphique()->title();
            return int(QDialog::Rejected);
        };
        d.imprime();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fGraphiqueEvolutionRecettesDepenses")});
        QCOMPARE(titre, QStringLiteral("<b>Courbe d'évolution des recettes et dépenses</b><br>"
                                       "Du 01/01/2024 au 31/03/2024"));
        QCOMPARE(tracees, (QStringList{QStringLiteral("Dépense"), QStringLiteral("Recette")}));
        // Expenses are drawn above zero.
        QCOMPARE(depenses, (QList<double>{50.0, 400.0, 100.0}));
    }

    // The balance dialog opens on the current year with monthly current balances; cleared balances
    // are chosen before opening the chart.
    void balanceDialogDrawsMonthEndsOfTheYear() {
        TfEtatEvolutionSoldesComptes d(dossier());
        QCOMPARE(d.windowTitle(), QStringLiteral("Courbe d'évolution des soldes des comptes"));
        QCOMPARE(enfant<TListePeriodes>(d, "cbPeriode")->currentIndex(), PERIODE_ANNEE_EN_COURS);
        QVERIFY(enfant<QRadioButton>(d, "rbSoldesMensuels")->isChecked());
        QVERIFY(enfant<QRadioButton>(d, "rbSoldesEnCours")->isChecked());
        Repondeurs r;
        QStringList abscisses;
        QList<double> pointes;
        r.surDialogue = [&](QDialog& fenetre) {
            auto& g = static_cast<TfGraphique&>(fenetre);
            abscisses = g.abscisses();
            pointes = valeurs(g, QStringLiteral("Compte courant"));
            return int(QDialog::Rejected);
        };
        enfant<QRadioButton>(d, "rbSoldesPointes")->setChecked(true);
        d.imprime();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fGraphiqueEvolutionSoldesComptes")});
        // The chart has twelve monthly points, ending in December 2024.
        QCOMPARE(abscisses.size(), 12);
        QCOMPARE(abscisses.last(), QStringLiteral("Déc 2024"));
        // Only the cleared operations: -30 in January, the salary in February.
        QCOMPARE(pointes.mid(0, 3), (QList<double>{-30.0, 1970.0, 1970.0}));

        // An end before the start is refused before any chart.
        enfant<TListePeriodes>(d, "cbPeriode")->choisit(PERIODE_PERSONNALISEE);
        enfant<TSmartDateEdit>(d, "eDateDebut")->setText(QStringLiteral("31/03/2024"));
        enfant<TSmartDateEdit>(d, "eDateFin")->setText(QStringLiteral("01/03/2024"));
        r.ordre.clear();
        d.imprime();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Choisir la période")});
    }
};

// QTEST_MAIN provides the application and runs each private slot, with init and cleanup around
// each of them.
QTEST_MAIN(TestGraphiques)
#include "tst_Graphiques.moc"
