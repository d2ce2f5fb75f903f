/*
 * Exercises the budget grid page and the budget creation and properties dialogs, each test working
 * on a fresh test dossier. init builds the dossier, an operations helper on its database and a
 * small category tree (two parents with two children each, plus one childless category), keeping
 * each category's code by label in m_cat. Tests create budgets through the budgets module, open
 * the page on one, type into grid cells through the cell editor, then check both the displayed
 * cell text and the stored LignesBudgets rows with direct SQL. A Repondeurs object records the
 * message boxes shown and, through its surBoite and surDialogue callbacks, answers them or drives
 * modal dialogs.
 */
#include "DossierTest.h"
#include "OperationsTest.h"
#include "RepondeurTest.h"
#include "SaisieClavier.h"
#include "budgets/CadreBudgets.h"
#include "budgets/CreerBudget.h"
#include "budgets/LibBudgets.h"
#include "budgets/ModeleBudget.h"
#include "budgets/ProprietesBudget.h"
#include "lists/ChampsSaisie.h"
#include "lists/LibCategories.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Expected amounts of a thousand or more carry a no-break space as thousands separator; this lets
// literals write it as '_', so "2_000,00 €" becomes "2 000,00 €" with U+00A0 between the 2 and the
// zeros.
QString fr(const char* texte) {
    return QString::fromUtf8(texte).replace(QLatin1Char('_'), QChar(0x00A0));
}

// Month columns of the grid start at TModeleBudget::Janvier, so March is Janvier + 2 and April
// Janvier + 3; stocke instead numbers months from 1 (March is 3).
constexpr int kJan = TModeleBudget::Janvier;
constexpr int kMars = TModeleBudget::Janvier + 2;
constexpr int kAvr = TModeleBudget::Janvier + 3;

} // namespace

// The budget dialogs and the budgets page on a real dossier.
class TestBudgets final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;
    // m_d owns the dossier for one test and m_o writes operations and categories into its
    // database, so m_o must go first when tearing down; m_cat maps a category label to the code
    // the database gave it.
    std::unique_ptr<DossierTest> m_d;
    std::unique_ptr<OperationsTest> m_o;
    std::map<QString, int> m_cat;

    // The budgets module of the current dossier, used to create and look up budgets without the
    // dialogs.
    TdmBudgets& budgets() { return m_d->dossier().dmBudgets(); }
    // std::map::at throws std::out_of_range for a label init did not add, so a mistyped category
    // name stops the test instead of yielding code 0.
    int cat(const char* libelle) { return m_cat.at(QString::fromUtf8(libelle)); }
    // Runs a single-value SQL query on the dossier and narrows the result to int, used for row
    // counts.
    int compte(const char* sql) { return int(m_d->db().scalarInt(QString::fromUtf8(sql))); }

    // Creates a blank 2024 EUR budget with the given label and returns its code; a refusal calls
    // qFatal, which ends the whole test run, because every caller needs a valid budget code.
    int creeBudget(const QString& libelle = QStringLiteral("Maison")) {
        SaisieCreationBudget s;
        s.libelle = libelle;
        s.annee = 2024;
        s.codeDevise = QStringLiteral("EUR");
        int code = 0;
        if (!budgets().CreeBudget(s, &code).accepte())
            qFatal("budget de test refusé");
        return code;
    }

    // The grid row showing that text in its first column.
    static int rang(TfrmBudgets& page, const QString& libelle) {
        const QAbstractItemModel* m = enfant<QTableView>(page, "cxgBudget")->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == libelle)
                return i;
        qFatal("ligne %s absente", qPrintable(libelle));
    }
    // Display text of one cell of a labelled row; a cell with no display data reads as an empty
    // QString, which tests use to tell an empty month from "0,00 €".
    static QString cellule(TfrmBudgets& page, const QString& libelle, int colonne) {
        const QAbstractItemModel* m = enfant<QTableView>(page, "cxgBudget")->model();
        return m->index(rang(page, libelle), colonne).data().toString();
    }
    // Types the text into the cell as a person would: the editor opened, the text typed, Enter.
    static void tape(TfrmBudgets& page, const QString& libelle, int colonne, const QString& texte) {
        auto* grille = enfant<QTableView>(page, "cxgBudget");
        const QModelIndex index = grille->model()->index(rang(page, libelle), colonne);
        grille->setCurrentIndex(index);
        grille->edit(index);
        auto* editeur = qobject_cast<QLineEdit*>(grille->indexWidget(index));
        QVERIFY(editeur);
        editeur->selectAll();
        QTest::keyClick(editeur, Qt::Key_Delete);
        frappe(editeur, texte);
        QTest::keyClick(editeur, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Reads the month's column, zero-padded to two digits (month 3 gives Montant03), from the line
    // of that budget and category; a missing line gives std::nullopt, otherwise the result is what
    // getOptionalDouble reads.
    std::optional<double> stocke(int budget, int categorie, int mois) {
        Statement st =
            m_d->db().prepare(QStringLiteral("SELECT Montant%1 FROM LignesBudgets WHERE CodeBudget = :B "
                                             "AND CodeCategorie = :C")
                                  .arg(mois, 2, 10, QLatin1Char('0')));
        st.bind(":B", budget).bind(":C", categorie);
        return st.next() ? st.getOptionalDouble(0) : std::nullopt;
    }

private Q_SLOTS:
    // Runs before every test. Categories are emptied first so the only ones present are the seven
    // below, and each parent is added before its children because cat(parent) looks its code up in
    // m_cat.
    void init() {
        m_d = std::make_unique<DossierTest>();
        m_o = std::make_unique<OperationsTest>(m_d->db());
        m_o->videCategories();
        m_cat.clear();
        const auto ajoute = [this](const char* libelle, int type, const char* parent = nullptr) {
            m_cat[QString::fromUtf8(libelle)] =
                m_o->categorie(QString::fromUtf8(libelle), type, parent ? cat(parent) : 0);
        };
        ajoute("Salaires", CATEGORIE_RECETTE);
        ajoute("Salaire", CATEGORIE_RECETTE, "Salaires");
        ajoute("Primes", CATEGORIE_RECETTE, "Salaires");
        ajoute("Santé", CATEGORIE_DEPENSE);
        ajoute("Médecin", CATEGORIE_DEPENSE, "Santé");
        ajoute("Pharmacie", CATEGORIE_DEPENSE, "Santé");
        ajoute("Loisirs", CATEGORIE_DEPENSE);
    }
    // Runs after every test; the operations helper is released before the dossier whose database
    // it uses.
    void cleanup() {
        m_o.reset();
        m_d.reset();
    }

    // After ChoisitBudget the grid's current cell is January on the Primes row. With Salaire at
    // 2000 in January and Médecin at 120 in March: Santé and TOTAL DEPENSES show 120 in March,
    // SOLDE is -120 in March and 2000 in January, SOLDE CUMULE reaches 2000 in February and 2000 -
    // 120 = 1880 from March through December, and its Total cell stays empty. An untouched month
    // of a leaf row shows nothing and stores nothing.
    void typingAnAmountMovesItsParentTotalsAndBalances() {
        const int budget = creeBudget();
        TfrmBudgets page(m_d->dossier(), nullptr);
        page.ChoisitBudget(budget);
        auto* grille = enfant<QTableView>(page, "cxgBudget");
        QCOMPARE(grille->currentIndex().column(), kJan);
        QCOMPARE(grille->currentIndex().row(), rang(page, QStringLiteral("Primes")));
        tape(page, QStringLiteral("Salaire"), kJan, QStringLiteral("2000"));
        tape(page, QStringLiteral("Médecin"), kMars, QStringLiteral("120"));

        QCOMPARE(stocke(budget, cat("Médecin"), 3), std::optional<double>(120.0));
        QCOMPARE(stocke(budget, cat("Médecin"), 2), std::nullopt);
        QCOMPARE(cellule(page, QStringLiteral("Médecin"), kMars), QStringLiteral("120,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("Médecin"), TModeleBudget::Total), QStringLiteral("120,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("Médecin"), kAvr), QString());
        QCOMPARE(cellule(page, QStringLiteral("Santé"), kMars), QStringLiteral("120,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("Santé"), TModeleBudget::Total), QStringLiteral("120,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("TOTAL DEPENSES"), kMars), QStringLiteral("120,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("SOLDE"), kMars), QStringLiteral("-120,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("SOLDE"), kJan), fr("2_000,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("SOLDE CUMULE"), kJan + 1), fr("2_000,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("SOLDE CUMULE"), kMars), fr("1_880,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("SOLDE CUMULE"), TModeleBudget::Decembre), fr("1_880,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("SOLDE CUMULE"), TModeleBudget::Total), QString());
    }

    // A line holding a single month is deleted outright when that month is cleared, leaving no
    // LignesBudgets row; the TOTAL DEPENSES row still shows 0,00 € for April.
    void clearingTheOnlyMonthDeletesTheLine() {
        const int budget = creeBudget();
        TfrmBudgets page(m_d->dossier(), nullptr);
        page.ChoisitBudget(budget);
        tape(page, QStringLiteral("Loisirs"), kAvr, QStringLiteral("50"));
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 1);
        tape(page, QStringLiteral("Loisirs"), kAvr, QString());
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 0);
        QCOMPARE(cellule(page, QStringLiteral("Loisirs"), kAvr), QString());
        QCOMPARE(cellule(page, QStringLiteral("TOTAL DEPENSES"), kAvr), QStringLiteral("0,00 €"));
    }

    // Spreading 100 over twelve months gives 100 / 12 = 8.333..., shown as 8,33 € in every month.
    // With 40 typed in April, copying right fills April to December (nine months) and copying left
    // fills January to April, other months staying empty.
    void fillingHelpers_data() {
        QTest::addColumn<QString>("commande");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QStringList>("attendus"); // January to December
        const QString v = QStringLiteral("8,33 €");
        QTest::newRow("spreading 100 gives 8,33 every month")
            << QStringLiteral("aRepartirMontant") << QStringLiteral("100")
            << QStringList{v, v, v, v, v, v, v, v, v, v, v, v};
        const QString d = QStringLiteral("40,00 €");
        QTest::newRow("copying to the right from April")
            << QStringLiteral("aRecopierDroite") << QStringLiteral("40")
            << QStringList{{}, {}, {}, d, d, d, d, d, d, d, d, d};
        QTest::newRow("copying to the left from April")
            << QStringLiteral("aRecopierGauche") << QStringLiteral("40")
            << QStringList{d, d, d, d, {}, {}, {}, {}, {}, {}, {}, {}};
    }
    // tape leaves the current cell on Pharmacie in April, and the triggered action works from
    // there. The Santé parent row shows 0,00 € for months where its child is empty. December's
    // stored value must exist exactly when December is expected to be filled.
    void fillingHelpers() {
        QFETCH(QString, commande);
        QFETCH(QString, valeur);
        QFETCH(QStringList, attendus);
        const int budget = creeBudget();
        TfrmBudgets page(m_d->dossier(), nullptr);
        page.ChoisitBudget(budget);
        tape(page, QStringLiteral("Pharmacie"), kAvr, valeur);
        page.findChild<QAction*>(commande)->trigger();
        QStringList lus;
        for (int m = 0; m < 12; ++m)
            lus << cellule(page, QStringLiteral("Pharmacie"), kJan + m);
        QCOMPARE(lus, attendus);
        for (int m = 0; m < 12; ++m)
            QCOMPARE(cellule(page, QStringLiteral("Santé"), kJan + m),
                     attendus[m].isEmpty() ? QStringLiteral("0,00 €") : attendus[m]);
        QCOMPARE(stocke(budget, cat("Pharmacie"), 12).has_value(), !attendus[11].isEmpty());
    }

    // Header, parent, total and balance rows neither report Qt::ItemIsEditable nor accept setData
    // in a month column. A leaf like Médecin is editable in months, but its Categorie, Type and
    // Total cells carry no flags at all. Loisirs, a top-level category without children, is
    // editable too. No line is written by any of this.
    void headerTotalAndParentRowsRefuseTyping() {
        const int budget = creeBudget();
        TfrmBudgets page(m_d->dossier(), nullptr);
        page.ChoisitBudget(budget);
        QAbstractItemModel* m = enfant<QTableView>(page, "cxgBudget")->model();
        for (const char* libelle : {"RECETTES", "Salaires", "TOTAL RECETTES", "DEPENSES", "Santé",
                                    "TOTAL DEPENSES", "SOLDE", "SOLDE CUMULE"}) {
            const QModelIndex index = m->index(rang(page, QString::fromUtf8(libelle)), kMars);
            QVERIFY2(!(m->flags(index) & Qt::ItemIsEditable), libelle);
            QVERIFY2(!m->setData(index, QStringLiteral("5")), libelle);
        }
        const int medecin = rang(page, QStringLiteral("Médecin"));
        QVERIFY(m->flags(m->index(medecin, kMars)) & Qt::ItemIsEditable);
        for (int c : {int(TModeleBudget::Categorie), int(TModeleBudget::Type), int(TModeleBudget::Total)})
            QCOMPARE(m->flags(m->index(medecin, c)), Qt::NoItemFlags);
        QVERIFY(m->flags(m->index(rang(page, QStringLiteral("Loisirs")), kMars)) & Qt::ItemIsEditable);
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 0);
    }

    // One input that is not a number and one above a thousand billion (2000000000000 is 2 ×
    // 10^12), each with the instruction text of the message it should raise.
    void aTypedTextThatIsNoAmountIsRefusedAndTheOldValueKept_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("letters") << QStringLiteral("abc")
                                 << QStringLiteral("Le montant saisi n'est pas un nombre");
        QTest::newRow("beyond a thousand billion")
            << QStringLiteral("2000000000000") << QStringLiteral("Le montant saisi est trop élevé");
    }
    // 75,5 is stored first so the check can show that the bad input leaves it untouched. The
    // message box appears only after the cell's editor closes, hence the polling QTRY_COMPARE;
    // afterwards the cell still shows 75,50 €, 75.5 is still stored and the total is unchanged.
    void aTypedTextThatIsNoAmountIsRefusedAndTheOldValueKept() {
        QFETCH(QString, saisie);
        QFETCH(QString, instruction);
        const int budget = creeBudget();
        TfrmBudgets page(m_d->dossier(), nullptr);
        page.ChoisitBudget(budget);
        tape(page, QStringLiteral("Médecin"), kMars, QStringLiteral("75,5"));
        Repondeurs r;
        tape(page, QStringLiteral("Médecin"), kMars, saisie);
        QTRY_COMPARE(r.boites.size(), 1); // shown once the cell's editor has closed
        QCOMPARE(r.boites[0].instruction, instruction);
        QCOMPARE(cellule(page, QStringLiteral("Médecin"), kMars), QStringLiteral("75,50 €"));
        QCOMPARE(stocke(budget, cat("Médecin"), 3), std::optional<double>(75.5));
        QCOMPARE(cellule(page, QStringLiteral("TOTAL DEPENSES"), kMars), QStringLiteral("75,50 €"));
    }

    // In March 2023, 70 is booked on Santé itself and 30 on its child Médecin, and the budget is
    // filled from 2023, so Santé's own line holds 70 for March. The grid then adds a "Santé (hors
    // sous-catégories)" row just below Santé showing that 70, while Santé shows 70 + 30 = 100.
    // Clearing all twelve months of that row deletes Santé's line, leaving the six other lines,
    // and Santé falls to 30.
    void aParentCategorysOwnAmountsCountAndCanBeCleared() {
        const int courant = m_o->compte(QStringLiteral("Courant"));
        m_o->operation(courant, QDate(2023, 3, 4), 0, 1, 70.0, cat("Santé"));
        m_o->operation(courant, QDate(2023, 3, 8), 0, 1, 30.0, cat("Médecin"));
        SaisieCreationBudget s;
        s.libelle = QStringLiteral("Depuis 2023");
        s.annee = 2024;
        s.codeDevise = QStringLiteral("EUR");
        s.alimenterParPeriodePassee = true;
        s.du = QDate(2023, 1, 1);
        s.au = QDate(2023, 12, 31);
        int budget = 0;
        QVERIFY(budgets().CreeBudget(s, &budget).accepte());
        QCOMPARE(stocke(budget, cat("Santé"), 3), std::optional<double>(70.0));

        TfrmBudgets page(m_d->dossier(), nullptr);
        page.ChoisitBudget(budget);
        const QString propre = QStringLiteral("Santé (hors sous-catégories)");
        QCOMPARE(rang(page, propre), rang(page, QStringLiteral("Santé")) + 1);
        QCOMPARE(cellule(page, propre, kMars), QStringLiteral("70,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("Santé"), kMars), QStringLiteral("100,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("TOTAL DEPENSES"), kMars), QStringLiteral("100,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("SOLDE"), kMars), QStringLiteral("-100,00 €"));

        // Cleared month by month: once empty, the category's own line is gone.
        for (int m = 0; m < 12; ++m)
            tape(page, propre, kJan + m, QString());
        QCOMPARE(stocke(budget, cat("Santé"), 3), std::nullopt);
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"),
                 6); // every other category filled from the past
        QCOMPARE(cellule(page, QStringLiteral("Santé"), kMars), QStringLiteral("30,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("TOTAL DEPENSES"), kMars), QStringLiteral("30,00 €"));
    }

    // The label check ignores case, so "MAISON" clashes with the "Maison" created beforehand.
    // Years 1949 and 2100 are refused. With a reference period, a missing start, a missing end and
    // equal dates are each refused, so the start must be strictly before the end. The focus column
    // names the field that must hold focus after the refusal.
    void creationChecks_data() {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<int>("annee");
        QTest::addColumn<bool>("periode");
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no label") << QString() << 2025 << false << QString() << QString()
                                  << QStringLiteral("Entrez un libellé pour ce budget")
                                  << QStringLiteral("eLibelleBudget");
        QTest::newRow("a label used, in other letters")
            << QStringLiteral("MAISON") << 2025 << false << QString() << QString()
            << QStringLiteral("Le libellé de ce budget a déjà été utilisé")
            << QStringLiteral("eLibelleBudget");
        QTest::newRow("1949") << QStringLiteral("Vieux") << 1949 << false << QString() << QString()
                              << QStringLiteral("L'année du budget est incorrecte")
                              << QStringLiteral("seAnnee");
        QTest::newRow("2100") << QStringLiteral("Futur") << 2100 << false << QString() << QString()
                              << QStringLiteral("L'année du budget est incorrecte")
                              << QStringLiteral("seAnnee");
        QTest::newRow("no start date")
            << QStringLiteral("Passé") << 2025 << true << QString() << QStringLiteral("31/12/2023")
            << QStringLiteral("Saisir la date de début de la période de référence")
            << QStringLiteral("deDebut");
        QTest::newRow("no end date") << QStringLiteral("Passé") << 2025 << true
                                     << QStringLiteral("01/01/2023") << QString()
                                     << QStringLiteral("Saisir la date de fin de la période de référence")
                                     << QStringLiteral("deFin");
        QTest::newRow("the end before the start")
            << QStringLiteral("Passé") << 2025 << true << QStringLiteral("01/01/2023")
            << QStringLiteral("01/01/2023")
            << QStringLiteral(
                   "La date de début de la période de référence doit être antérieure à la date de fin")
            << QStringLiteral("deDebut");
    }
    // "Maison" exists before the dialog opens so the duplicate row has something to clash with.
    // The dialog opens on year 2025 with the blank option checked, and the period dates are typed
    // only for period rows. Each row must raise exactly one message titled "Créer un nouveau
    // budget", put focus on the named field and leave only the pre-made budget in Budgets.
    void creationChecks() {
        QFETCH(QString, libelle);
        QFETCH(int, annee);
        QFETCH(bool, periode);
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QString, instruction);
        QFETCH(QString, focus);
        creeBudget(QStringLiteral("Maison"));
        Repondeurs r;
        TfCreerBudget d(m_d->dossier());
        d.show();
        QCOMPARE(enfant<QSpinBox>(d, "seAnnee")->value(), 2025);
        QVERIFY(enfant<QRadioButton>(d, "rbVierge")->isChecked());
        saisit(d, "eLibelleBudget", libelle);
        enfant<QSpinBox>(d, "seAnnee")->setValue(annee);
        if (periode) {
            enfant<QRadioButton>(d, "rbPeriode")->setChecked(true);
            if (!du.isEmpty())
                saisit(d, "deDebut", du);
            if (!au.isEmpty())
                saisit(d, "deFin", au);
        }
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].titre, QStringLiteral("Créer un nouveau budget"));
        QCOMPARE(r.boites[0].instruction, instruction);
        QCOMPARE(d.focusWidget()->objectName(), focus);
        QCOMPARE(compte("SELECT COUNT(*) FROM Budgets"), 1);
    }

    // With no budget yet, deletion is disabled. The dialog opened by NouveauBudget is filled
    // through surDialogue; the padded label is saved trimmed as "Budget 2025". The new budget
    // becomes the chosen one, its grid shows the 120 from March 2023 and 0,00 € for January, the
    // combo shows its label, and the delete and follow-up actions become enabled.
    void aBudgetBuiltFromThePastIsChosenOnTheGrid() {
        const int courant = m_o->compte(QStringLiteral("Courant"));
        m_o->operation(courant, QDate(2023, 3, 4), 0, 1, 120.0, cat("Médecin"));
        TfrmBudgets page(m_d->dossier(), nullptr);
        QVERIFY(!page.findChild<QAction*>(QStringLiteral("aSupprimerBudget"))->isEnabled());
        Repondeurs r;
        QString titre;
        r.surDialogue = [&](QDialog& d) {
            titre = d.windowTitle();
            saisit(d, "eLibelleBudget", QStringLiteral(" Budget 2025 "));
            saisit(d, "deDebut", QStringLiteral("01/01/2023"));
            saisit(d, "deFin", QStringLiteral("31/12/2023"));
            enfant<QPushButton>(d, "bOK")->click();
            return d.result();
        };
        page.NouveauBudget();
        QCOMPARE(titre, QStringLiteral("Créer un nouveau budget"));
        const int budget = budgets().CodeBudgetParLibelle(QStringLiteral("Budget 2025"));
        QVERIFY(budget > 0);
        QCOMPARE(page.BudgetChoisi(), budget);
        QCOMPARE(cellule(page, QStringLiteral("Médecin"), kMars), QStringLiteral("120,00 €"));
        QCOMPARE(cellule(page, QStringLiteral("Médecin"), kJan), QStringLiteral("0,00 €"));
        QCOMPARE(enfant<QComboBox>(page, "cbBudgets")->currentText(), QStringLiteral("Budget 2025"));
        QVERIFY(page.findChild<QAction*>(QStringLiteral("aSupprimerBudget"))->isEnabled());
        QVERIFY(page.findChild<QAction*>(QStringLiteral("aSuiviBudget"))->isEnabled());
    }

    // The trigger aborts every insert into LignesBudgets, so filling the new budget from 2023
    // fails. One error message is shown, the dialog is not accepted, no Budgets row remains, so
    // the budget's own insert is undone as well, and CodeBudget stays 0.
    void aFailedCreationShowsTheErrorAndLeavesNothing() {
        const int courant = m_o->compte(QStringLiteral("Courant"));
        m_o->operation(courant, QDate(2023, 3, 4), 0, 1, 120.0, cat("Médecin"));
        m_d->db().execute(
            "CREATE TRIGGER Refus BEFORE INSERT ON LignesBudgets BEGIN SELECT RAISE(ABORT, 'refus'); END");
        Repondeurs r;
        TfCreerBudget d(m_d->dossier());
        saisit(d, "eLibelleBudget", QStringLiteral("Budget"));
        saisit(d, "deDebut", QStringLiteral("01/01/2023"));
        saisit(d, "deFin", QStringLiteral("31/12/2023"));
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Une erreur est survenue dans le fichier de données"));
        QVERIFY(d.result() != QDialog::Accepted);
        QCOMPARE(compte("SELECT COUNT(*) FROM Budgets"), 0);
        QCOMPARE(d.CodeBudget(), 0);
    }

    // The properties dialog opens on the chosen budget's label. The first OK with "vacances"
    // clashes with the other budget regardless of case. The second keeps the budget's own label in
    // other letters, which passes, but year 2100 is refused. The third, with 2030, is accepted, so
    // exactly two messages appear, the label is saved as "MAISON" and the budget stays chosen.
    void propertiesRenameAndCheck() {
        const int budget = creeBudget(QStringLiteral("Maison"));
        creeBudget(QStringLiteral("Vacances"));
        TfrmBudgets page(m_d->dossier(), nullptr);
        page.ChoisitBudget(budget);
        Repondeurs r;
        QStringList vus;
        r.surDialogue = [&](QDialog& d) {
            vus << d.windowTitle() << enfant<QLineEdit>(d, "eLibelleBudget")->text();
            saisit(d, "eLibelleBudget", QStringLiteral("vacances"));
            enfant<QPushButton>(d, "bOK")->click();
            saisit(d, "eLibelleBudget", QStringLiteral("MAISON"));
            enfant<QSpinBox>(d, "seAnnee")->setValue(2100);
            enfant<QPushButton>(d, "bOK")->click();
            enfant<QSpinBox>(d, "seAnnee")->setValue(2030);
            enfant<QPushButton>(d, "bOK")->click();
            return d.result();
        };
        page.ProprietesBudget();
        QCOMPARE(vus, (QStringList{QStringLiteral("Propriétés du budget"), QStringLiteral("Maison")}));
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Le libellé de ce budget a déjà été utilisé"));
        QCOMPARE(r.boites[1].instruction, QStringLiteral("L'année du budget est incorrecte"));
        QCOMPARE(budgets().RechercheBudget(budget)->libelleBudget, QStringLiteral("MAISON"));
        QCOMPARE(budgets().RechercheBudget(budget)->annee, 2030);
        QCOMPARE(page.BudgetChoisi(), budget);
    }

    // With nothing chosen, deletion only asks for a budget to be selected. Once a budget with one
    // line is chosen, surBoite answers Yes to the confirmation. The budget and its lines are
    // deleted, nothing stays chosen, the grid is empty, and properties becomes disabled while
    // creating a new budget stays enabled.
    void deletingABudgetLeavesNoneChosen() {
        const int budget = creeBudget();
        TfrmBudgets page(m_d->dossier(), nullptr);
        Repondeurs r;
        page.SupprimerBudget();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Sélectionnez le budget à supprimer dans la liste des budgets"));
        page.ChoisitBudget(budget);
        tape(page, QStringLiteral("Loisirs"), kAvr, QStringLiteral("50"));
        r.surBoite = [](TaskDialog&) { return QDialogButtonBox::Yes; };
        page.SupprimerBudget();
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites[1].instruction, QStringLiteral("Confirmez-vous la suppression de ce budget ?"));
        QCOMPARE(compte("SELECT COUNT(*) FROM Budgets"), 0);
        QCOMPARE(compte("SELECT COUNT(*) FROM LignesBudgets"), 0);
        QCOMPARE(page.BudgetChoisi(), 0);
        QCOMPARE(enfant<QTableView>(page, "cxgBudget")->model()->rowCount(), 0);
        QVERIFY(!page.findChild<QAction*>(QStringLiteral("aProprietesBudget"))->isEnabled());
        QVERIFY(page.findChild<QAction*>(QStringLiteral("aNouveauBudget"))->isEnabled());
    }
};

// Generates main, which runs every private slot as a test, with init before and cleanup after each
// one.
QTEST_MAIN(TestBudgets)
#include "tst_Budgets.moc"
