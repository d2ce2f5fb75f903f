/*
 * A Qt Test suite that drives the ledger page against a small dossier that is rebuilt before every
 * test. init creates a clock fixed at 15/03/2024 09:30, a "Loisirs:Cinéma" category and two
 * accounts. It books five operations and one half of a transfer on "Compte courant", with the
 * transfer's other half on "Livret", and clears only the salary. Each test opens the page through
 * ouvrePage, works its named widgets and actions, then checks the grid, the labels and the boxes
 * or dialogs recorded by a Repondeurs object. m_ops maps readable names to operation codes so that
 * assertions can compare the selection by name.
 */
#include "DossierOperations.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "accounts/CadreLivreComptes.h"
#include "accounts/LibComptes.h"
#include "base/EditeurMontant.h"
#include "lists/LibCategories.h"
#include "shell/PagesMain4.h"
#include "store/LibParametres.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

// Receives the web addresses the program opens, instead of a browser.
class Navigateur final : public QObject {
    Q_OBJECT
public:
    // Registers this object for https addresses, so QDesktopServices::openUrl calls the slot named
    // "ouvre" instead of starting a browser; the string must match the slot's name.
    Navigateur() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "ouvre"); }
    // Unregisters the handler so that later openUrl calls never reach a destroyed object.
    ~Navigateur() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    // Every address received, in the order it was opened.
    QList<QUrl> ouvertes;

public Q_SLOTS:
    void ouvre(const QUrl& url) { ouvertes << url; }
};

// The ledger page on a real dossier: what it shows, its filters, search, balances at an
// operation, reconciliation aid and commands, every box answered by the test.
class TestLivreComptes final : public QObject {
    Q_OBJECT

private:
    ReglagesTest m_reglages;
    // Replaced in init and again in withoutAccountEachCommandShowsItsBox; the page is built on
    // this dossier, so cleanup resets m_page before it.
    std::unique_ptr<DossierOperations> m_d;
    // Filled by EnregistreDialoguesPages in ouvrePage and handed to the page by pointer, so it
    // must outlive m_page.
    TRegistreCommandes m_registre;
    std::unique_ptr<TfrmLivreComptes> m_page;
    // Account codes returned by creeCompte in init, used to switch the shown account and to check
    // compteAffiche.
    int m_courant = 0;
    int m_livret = 0;
    // Name to operation code for every operation booked in init, the two transfer halves included.
    QMap<QString, int> m_ops;

    // QMap::value returns 0 for a name that was never recorded.
    int op(const char* nom) const { return m_ops.value(QLatin1String(nom)); }
    static QStringList liste(std::initializer_list<const char*> noms) {
        QStringList l;
        for (const char* n : noms)
            l << QLatin1String(n);
        return l;
    }

    DossierOperations& d() { return *m_d; }
    TfrmLivreComptes& page() { return *m_page; }
    // Looks up a child of the page by object name through the enfant helper; every widget and
    // action check goes through it.
    template <typename T> T* w(const char* nom) { return enfant<T>(page(), nom); }
    QAction* action(const char* nom) { return w<QAction>(nom); }
    QTableView* grille() { return w<QTableView>("cxLivreComptes"); }
    // Rows left by the current filters, since the count is taken from the grid's model.
    int lignes() { return grille()->model()->rowCount(); }
    // An invalid current index gives -1, so this is -1 when the grid has no current row.
    int ligneCourante() { return grille()->currentIndex().row(); }
    // Maps the selected code back to its name; an operation not recorded in m_ops, such as one
    // booked by a dialog, reads as "?".
    QString selection() { return m_ops.key(page().operationSelectionnee(), QStringLiteral("?")); }
    QString texte(const char* nom) { return w<QLabel>(nom)->text(); }

    // Starts from DossierOperations::saisie for the account and amounts, adds the date, payee and
    // split, then records the code returned by the dossier under nom.
    int reserve(const char* nom, int compte, const QDate& date, double debit, double credit,
                const QString& tiers, const QList<SaisieLigneVentilation>& ventilation = {}) {
        SaisieOperation s = DossierOperations::saisie(compte, debit, credit);
        s.dateOperation = date;
        s.libelleTiers = tiers;
        s.ventilation = ventilation;
        m_ops.insert(QLatin1String(nom), d().reserve(s));
        return s.codeOperation;
    }
    void ouvrePage() {
        // Dialogs must be registered before the page is built, because the page receives the
        // registry at construction.
        EnregistreDialoguesPages(m_registre, d().dossier());
        m_page = std::make_unique<TfrmLivreComptes>(d().dossier(), nullptr, &m_registre);
        m_page->resize(1100, 700);
        m_page->show();
        // Lets pending events run so that the page has shown its first account before any
        // assertion.
        QCoreApplication::processEvents();
    }
    void applique() { w<QPushButton>("bAppliquer")->click(); }
    // Types into a filter field as a person would.
    void saisit(const char* champ, const QString& texte) {
        auto* e = w<QLineEdit>(champ);
        e->setText(texte);
        // setText alone does not emit textEdited, which Qt emits only for user edits, so it is
        // emitted here for anything connected to typing.
        Q_EMIT e->textEdited(texte);
    }

private Q_SLOTS:
    // Qt Test runs init before each test function, so every test starts from the same dossier and
    // the same clock.
    void init() {
        m_d = std::make_unique<DossierOperations>(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        m_ops.clear();
        d().dossier().dmCategories().CreeCategorieChemin(QStringLiteral("Loisirs:Cinéma"), CATEGORIE_DEPENSE);
        m_courant = d().creeCompte(QStringLiteral("Compte courant"), 100.0);
        m_livret = d().creeCompte(QStringLiteral("Livret"), 1000.0);
        // The janvier split books its whole 12,00 on Loisirs : Cinéma, which is what the category
        // filter and column 4 are checked against.
        const SaisieLigneVentilation cinema{
            QStringLiteral("Loisirs"), QStringLiteral("Cinéma"), 12.0, {}, {}, {}};
        reserve("janvier", m_courant, QDate(2024, 1, 20), 12.0, 0, QStringLiteral("Cinéma Lux"), {cinema});
        reserve("salaire", m_courant, QDate(2024, 2, 1), 0, 1500.0, QStringLiteral("Employeur"));
        reserve("fevrier", m_courant, QDate(2024, 2, 20), 40.0, 0, QStringLiteral("Boulangerie"));
        reserve("mars1", m_courant, QDate(2024, 3, 5), 25.0, 0, QStringLiteral("Boulangerie"));
        reserve("mars2", m_courant, QDate(2024, 3, 5), 30.0, 0, QStringLiteral("Garage"));
        // vire returns the two codes of the transfer: the half on the current account and the half
        // on Livret.
        const auto [debit, credit] = d().vire(DossierOperations::virement(m_courant, m_livret, 200.0));
        m_ops.insert(QStringLiteral("virement"), debit);
        m_ops.insert(QStringLiteral("virementLivret"), credit);
        // Only the salary is cleared, so the cleared balance is 100 + 1 500 = 1 600 and the
        // current balance is 100 − 12 + 1 500 − 40 − 25 − 30 − 200 = 1 293.
        d().operations().PointeOperation(op("salaire"));
    }
    void cleanup() {
        // The page goes first because it is built on the dossier that m_d owns.
        m_page.reset();
        m_d.reset();
    }

    void thePageOpensOnTheFirstAccountWithItsLatestOperationSelected() {
        Repondeurs r;
        ouvrePage();
        QCOMPARE(w<QComboBox>("lcbComptes")->currentText(), QStringLiteral("Compte courant"));
        // Five reserved operations plus the transfer's debit half give 6 rows, ordered janvier,
        // salaire, fevrier, mars1, mars2, virement.
        QCOMPARE(lignes(), 6);
        QCOMPARE(selection(), QStringLiteral("virement"));
        QCOMPARE(texte("lSoldeEnCours"), QStringLiteral("1\u00A0293,00 €"));
        QCOMPARE(texte("lSoldePointe"), QStringLiteral("1\u00A0600,00 €"));
        QCOMPARE(texte("lNombreOperations"), QStringLiteral("6 opérations"));
        const QAbstractItemModel* m = grille()->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
        // Row 0 is janvier: column 4 shows its split's category, column 7 its debit, and row 1
        // column 8 the salary's credit.
        QCOMPARE(m->data(m->index(0, 4)).toString(), QStringLiteral("Loisirs : Cinéma"));
        QCOMPARE(m->data(m->index(0, 7)).toString(), QStringLiteral("12,00 €"));
        QCOMPARE(m->data(m->index(1, 8)).toString(), QStringLiteral("1\u00A0500,00 €"));
        // Row 5 (the transfer) and row 1 (the cleared salary) both carry an icon in the columns
        // checked.
        QVERIFY(!m->data(m->index(5, 5), Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!m->data(m->index(1, 10), Qt::DecorationRole).value<QIcon>().isNull());
        // Two operations of one date: the smaller code first.
        QCOMPARE(m_ops.key(page().operationSelectionnee()), QStringLiteral("virement"));
        grille()->selectRow(3);
        QCOMPARE(selection(), QStringLiteral("mars1"));
        // Opening the page and selecting a row must raise no box.
        QVERIFY(r.boites.isEmpty());
        QStringList libelles;
        for (const QLabel* l : page().findChildren<QLabel*>())
            libelles << l->text();
        QVERIFY(libelles.contains(QStringLiteral("Paiement contenant:")));
    }

    void ticksOfOneDirectionUntickTheOther() {
        ouvrePage();
        // Ticking credits after debits leaves only credits ticked, and the change enables the
        // Apply button until it is pressed.
        w<QCheckBox>("cbDebits")->setChecked(true);
        w<QCheckBox>("cbCredits")->setChecked(true);
        QVERIFY(!w<QCheckBox>("cbDebits")->isChecked());
        QVERIFY(w<QPushButton>("bAppliquer")->isEnabled());
        applique();
        // The salary is the only credit on the current account.
        QCOMPARE(lignes(), 1);
        QCOMPARE(selection(), QStringLiteral("salaire"));
        QVERIFY(!w<QPushButton>("bAppliquer")->isEnabled());
    }

    void filtersKeepWhatTheySay_data() {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<int>("attendues");
        // The range 01/02 to 29/02 keeps salaire (01/02) and fevrier (20/02).
        QTest::newRow("a February date range keeps February only") << "eDateDebut|eDateFin"
                                                                   << "01/02/2024|29/02/2024" << 2;
        // "boulang" matches both "Boulangerie" payees, so the match ignores case.
        QTest::newRow("payee contains") << "eTiers"
                                        << "boulang" << 2;
        QTest::newRow("a hostile payee text finds nothing") << "eTiers"
                                                            << "'; DROP TABLE Operations;--" << 0;
        // Bounds 25 to 40 keep mars1 (25), mars2 (30) and fevrier (40), so both bounds are
        // inclusive.
        QTest::newRow("amount bounds") << "eMontantMinimum|eMontantMaximum"
                                       << "25|40" << 3;
    }
    void filtersKeepWhatTheySay() {
        QFETCH(QString, champ);
        QFETCH(QString, valeur);
        Repondeurs r;
        ouvrePage();
        // Several fields are given joined by '|' and are paired with their values by position.
        const QStringList champs = champ.split(QLatin1Char('|'));
        const QStringList valeurs = valeur.split(QLatin1Char('|'));
        for (int i = 0; i < champs.size(); ++i)
            saisit(champs.at(i).toLatin1().constData(), valeurs.at(i));
        applique();
        QTEST(lignes(), "attendues");
        QVERIFY(r.boites.isEmpty());
        // 6 operations on the current account plus the transfer half on Livret.
        QCOMPARE(d().compte("Operations"), 7);
        // After filtering, the last remaining row is the current one.
        if (lignes() > 0)
            QCOMPARE(ligneCourante(), lignes() - 1);
        // Reset restores all 6 rows and empties the filter fields.
        w<QPushButton>("bRAZ")->click();
        QCOMPARE(lignes(), 6);
        QVERIFY(w<QLineEdit>(champs.at(0).toLatin1().constData())->text().isEmpty());
    }

    void filterBoxesRefuseWhatIsNotADateOrAnAmount_data() {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("instruction");
        // 31/02 is read day first and refused rather than rolled over into March.
        QTest::newRow("a day February does not have") << "eDateDebut"
                                                      << "31/02/2024"
                                                      << "La date '31/02/2024' n'est pas valide";
        QTest::newRow("an end date that is no date") << "eDateFin"
                                                     << "12/13/2024"
                                                     << "La date '12/13/2024' n'est pas valide";
        QTest::newRow("an amount with two commas") << "eMontantMaximum"
                                                   << "1,2,3"
                                                   << "Le montant '1,2,3' n'est pas valide";
    }
    void filterBoxesRefuseWhatIsNotADateOrAnAmount() {
        QFETCH(QString, champ);
        QFETCH(QString, valeur);
        Repondeurs r;
        ouvrePage();
        saisit(champ.toLatin1().constData(), valeur);
        applique();
        // A refused value shows one box and leaves the list unfiltered.
        QCOMPARE(r.boites.size(), 1);
        QTEST(r.boites.at(0).instruction, "instruction");
        QCOMPARE(lignes(), 6);
    }

    void theDateFiltersOpenTheCalendarWithF4() {
        ouvrePage();
        // The window must be active for key clicks to reach the focused field.
        page().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page()));
        for (const char* nom : {"eDateDebut", "eDateFin"}) {
            auto* e = w<QLineEdit>(nom);
            e->setFocus();
            QTest::keyClick(e, Qt::Key_F4);
            // F4 opens a calendar created as a child of the field; activating a date writes it as
            // dd/MM/yyyy.
            auto* calendrier = e->findChild<QCalendarWidget*>(QStringLiteral("calDate"));
            QVERIFY2(calendrier, nom);
            calendrier->setSelectedDate(QDate(2024, 2, 1));
            Q_EMIT calendrier->activated(QDate(2024, 2, 1));
            QCOMPARE(e->text(), QStringLiteral("01/02/2024"));
        }
        applique();
        // Both bounds set to 01/02/2024 keep only the salary dated that day.
        QCOMPARE(lignes(), 1);
        QCOMPARE(selection(), QStringLiteral("salaire"));
    }

    void theTotalCaptionsShowOnlyWithTheirFigures() {
        ouvrePage();
        const char* libelles[] = {"lLibelleTotalDebit", "lLibelleTotalCredit", "lLibelleTotalSolde"};
        for (const char* nom : libelles)
            QVERIFY2(!w<QLabel>(nom)->isVisible(), nom);
        // The captions follow the totals check box both ways; the total credit is the salary
        // alone.
        w<QCheckBox>("cbCalculerTotaux")->setChecked(true);
        for (const char* nom : libelles)
            QVERIFY2(w<QLabel>(nom)->isVisible(), nom);
        QCOMPARE(texte("lTotalCredit"), QStringLiteral("1\u00A0500,00 €"));
        w<QCheckBox>("cbCalculerTotaux")->setChecked(false);
        for (const char* nom : libelles)
            QVERIFY2(!w<QLabel>(nom)->isVisible(), nom);
        QVERIFY(!w<QLabel>("lTotalCredit")->isVisible());
    }

    void ctrlWithEitherEnterKeyOpensTheAccountProperties_data() {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        // Both the main Return key and the keypad Enter, with Ctrl, must open the same properties
        // dialog.
        QTest::newRow("Ctrl+Enter of the main keys") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Enter of the keypad")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    }
    void ctrlWithEitherEnterKeyOpensTheAccountProperties() {
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        Repondeurs r;
        ouvrePage();
        page().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page()));
        grille()->setFocus();
        QTest::keyClick(grille(), Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
        // Repondeurs records each opened dialog as "dialogue:" followed by its object name.
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fProprietesCompte")});
    }

    void noStateBoxListsCancelledAndDeferredToo() {
        // mars2 is cancelled before opening; with no state box ticked it still counts among the 6
        // rows.
        d().operations().AnnuleOperation(op("mars2"));
        ouvrePage();
        QCOMPARE(lignes(), 6);
        w<QCheckBox>("cbAnnulees")->setChecked(true);
        applique();
        // Ticking cbAnnulees keeps cancelled operations only.
        QCOMPARE(lignes(), 1);
        QCOMPARE(selection(), QStringLiteral("mars2"));
    }

    void categoryBoxesAreChecked() {
        Repondeurs r;
        ouvrePage();
        auto* categorie = w<QComboBox>("cbCategorie");
        auto* sous = w<QComboBox>("cbSousCategorie");
        // The name is trimmed before the check, as the box quotes 'Inconnue' without its spaces.
        categorie->setCurrentText(QStringLiteral(" Inconnue "));
        applique();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Filtrer sur une catégorie"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("La catégorie 'Inconnue' n'existe pas"));
        QCOMPARE(lignes(), 6);
        // "loisirs" is accepted as the category despite its case, so the refusal concerns only the
        // unknown sub-category, and the box quotes the category as typed.
        categorie->setCurrentText(QStringLiteral("loisirs"));
        sous->setCurrentText(QStringLiteral("Théâtre"));
        applique();
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites.at(1).instruction,
                 QStringLiteral("La sous catégorie 'Théâtre' n'existe pas pour la catégorie 'loisirs'"));
        // A parent category does not match lines booked on its sub-categories.
        sous->setCurrentText(QString());
        applique();
        QCOMPARE(lignes(), 0);
        // With an empty list, the clear command is disabled.
        QVERIFY(!action("aPointerOperation")->isEnabled());
        sous->setCurrentText(QStringLiteral("Cinéma"));
        applique();
        QCOMPARE(lignes(), 1);
        QCOMPARE(selection(), QStringLiteral("janvier"));
    }

    void searchBothWaysAndTheEndBox() {
        Repondeurs r;
        ouvrePage();
        auto* onglets = w<QTabWidget>("pcOnglets");
        // Tab 1 holds the search controls.
        onglets->setCurrentIndex(1);
        w<QLineEdit>("eRecherche")->setText(QStringLiteral("boulangerie"));
        w<QPushButton>("bRechercher")->click();
        // The default direction searches backwards from the selected last row: mars1 (row 3)
        // first, then fevrier (row 2).
        QCOMPARE(selection(), QStringLiteral("mars1"));
        w<QPushButton>("bRechercher")->click();
        QCOMPARE(selection(), QStringLiteral("fevrier"));
        // A third search finds nothing earlier, shows the end box and keeps fevrier selected.
        w<QPushButton>("bRechercher")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Rechercher une opération"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Fin de la recherche"));
        QCOMPARE(selection(), QStringLiteral("fevrier"));
        // Searching forwards from fevrier finds mars1 again.
        w<QRadioButton>("rbEnAvant")->setChecked(true);
        w<QPushButton>("bRechercher")->click();
        QCOMPARE(selection(), QStringLiteral("mars1"));
    }

    void anAmountSearchRefusesATextThatIsNotAnAmount_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("letters are refused") << QStringLiteral("boulangerie") << true;
        QTest::newRow("an amount is searched") << QStringLiteral("0") << false;
    }
    void anAmountSearchRefusesATextThatIsNotAnAmount() {
        QFETCH(QString, texte);
        QFETCH(bool, refuse);
        Repondeurs r;
        ouvrePage();
        w<QTabWidget>("pcOnglets")->setCurrentIndex(1);
        // With an amount search on debits, the text must parse as an amount before any search
        // starts.
        w<QCheckBox>("cbRechercheMontantDebit")->setChecked(true);
        w<QLineEdit>("eRecherche")->setText(texte);
        const QString avant = selection();
        w<QPushButton>("bRechercher")->click();
        QCOMPARE(r.boites.size(), 1);
        // "0" is an amount but no debit equals it, so the search simply ends; only the refused
        // text gets the warning icon.
        QCOMPARE(r.boites.at(0).instruction,
                 refuse ? QStringLiteral("Le texte 'boulangerie' n'est pas un montant")
                        : QStringLiteral("Fin de la recherche"));
        QCOMPARE(r.boites.at(0).icone == IconeTache::Avertissement, refuse);
        // Neither case moves the selection.
        QCOMPARE(selection(), avant);
    }

    void balancesAtTheSelectedOperation() {
        // The transfer is cancelled, so it counts among the operations but not in the balances.
        d().operations().AnnuleOperation(op("virement"));
        ouvrePage();
        w<QCheckBox>("cbDebits")->setChecked(true);
        applique();
        // Tab 2 shows balances at the selected operation.
        w<QTabWidget>("pcOnglets")->setCurrentIndex(2);
        // Opening the tab resets the filters.
        QCOMPARE(lignes(), 6);
        QVERIFY(!w<QCheckBox>("cbDebits")->isChecked());
        // The last row: the stored balances and count, the cancelled transfer included.
        QCOMPARE(selection(), QStringLiteral("virement"));
        QCOMPARE(texte("lSoldeADateEnCours"), texte("lSoldeEnCours"));
        QCOMPARE(texte("lSoldeADatePointe"), texte("lSoldePointe"));
        QCOMPARE(texte("lSoldeADateAVenir"), texte("lSoldeAVenir"));
        // "opérations bancaires" counts the 6 rows up to and including the selection.
        QCOMPARE(texte("lNombreOperationsADate"), QStringLiteral("6 opérations bancaires"));
        // Followed by the cancelled one only: same balances, one operation less.
        grille()->selectRow(4);
        // QTRY_COMPARE keeps processing events until the label matches, because the labels may
        // update after the selection change.
        QTRY_COMPARE(texte("lNombreOperationsADate"), QStringLiteral("5 opérations bancaires"));
        QCOMPARE(texte("lSoldesAu"), QStringLiteral("Soldes au : 05/03/2024"));
        QCOMPARE(texte("lSoldeADateEnCours"), texte("lSoldeEnCours"));
        grille()->selectRow(0);
        QTRY_COMPARE(texte("lNombreOperationsADate"), QStringLiteral("1 opération bancaire"));
        // At janvier: 100 − 12 = 88 current, and 100 cleared because janvier is not cleared.
        QCOMPARE(texte("lSoldeADateEnCours"), QStringLiteral("88,00 €"));
        QCOMPARE(texte("lSoldeADatePointe"), QStringLiteral("100,00 €"));
    }

    void theReconciliationAidIsGreenAtExactlyZero() {
        ouvrePage();
        auto* releve = w<QLineEdit>("cxceSoldeReleve");
        // Statement 1 600,00 minus the cleared 1 600,00 leaves 0,00, shown in green (#008000).
        releve->setText(QStringLiteral("1 600,00"));
        QCOMPARE(texte("lResteAPointer"), QStringLiteral("0,00 €"));
        QVERIFY(w<QLabel>("lResteAPointer")->styleSheet().contains(QStringLiteral("#008000")));
        // "1650,5" parses without a thousands space; 1 650,50 − 1 600,00 = 50,50, shown in red
        // (#C00000).
        releve->setText(QStringLiteral("1650,5"));
        QCOMPARE(texte("lResteAPointer"), QStringLiteral("50,50 €"));
        QVERIFY(w<QLabel>("lResteAPointer")->styleSheet().contains(QStringLiteral("#C00000")));
        // Showing another account empties the statement field and resets the remainder.
        page().AfficheCompte(m_livret);
        QVERIFY(releve->text().isEmpty());
        QCOMPARE(texte("lResteAPointer"), QStringLiteral("0,00 €"));
    }

    void aStatementBalanceThatIsNotAnAmountIsRefused() {
        Repondeurs r;
        ouvrePage();
        page().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page()));
        auto* releve = w<QLineEdit>("cxceSoldeReleve");
        releve->setFocus();
        // While the text is not an amount, the remainder label is left empty.
        QTest::keyClicks(releve, QStringLiteral("abc"));
        QCOMPARE(texte("lResteAPointer"), QString());
        QTest::keyClick(releve, Qt::Key_Return);
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Le montant 'abc' n'est pas valide"));
        QCOMPARE(r.boites.at(0).icone, IconeTache::Avertissement);
        // After the warning, focus returns to the field with the bad text selected.
        QCOMPARE(QApplication::focusWidget(), releve);
        QCOMPARE(releve->selectedText(), QStringLiteral("abc"));
    }

    void clearingMovesTheSelectionUnlessAClearingFilterIsTicked() {
        Repondeurs r;
        ouvrePage();
        grille()->selectRow(2);
        // Clearing fevrier (row 2) moves the selection to the next row; the cleared balance
        // becomes 1 600 − 40 = 1 560.
        action("aPointerOperation")->trigger();
        QCOMPARE(d().etat(op("fevrier")), ETAT_POINTEE);
        QCOMPARE(selection(), QStringLiteral("mars1"));
        QCOMPARE(texte("lSoldePointe"), QStringLiteral("1\u00A0560,00 €"));
        w<QCheckBox>("cbNonPointees")->setChecked(true);
        applique();
        // Still uncleared: janvier, mars1, mars2 and the transfer.
        QCOMPARE(lignes(), 4);
        grille()->selectRow(0);
        QCOMPARE(selection(), QStringLiteral("janvier"));
        action("aPointerOperation")->trigger();
        // With the uncleared filter ticked, janvier leaves the list and mars1, which moves up into
        // its row, is selected.
        QCOMPARE(lignes(), 3);
        QCOMPARE(selection(), QStringLiteral("mars1"));
        QVERIFY(r.boites.isEmpty());
    }

    void f2ShowsTheOtherHalfOfATransfer() {
        ouvrePage();
        // An empty result followed by Reset must restore the usual selection of the last row.
        saisit("eTiers", QStringLiteral("zzz"));
        applique();
        QCOMPARE(lignes(), 0);
        w<QPushButton>("bRAZ")->click();
        QCOMPARE(selection(), QStringLiteral("virement"));
        w<QCheckBox>("cbDebits")->setChecked(true);
        applique();
        // Jumping to the other half switches to Livret, selects its half and resets the debit
        // filter.
        action("aContrepartieVirement")->trigger();
        QCOMPARE(page().compteAffiche(), m_livret);
        QCOMPARE(selection(), QStringLiteral("virementLivret"));
        QVERIFY(!w<QCheckBox>("cbDebits")->isChecked());
        action("aContrepartieVirement")->trigger();
        QCOMPARE(page().compteAffiche(), m_courant);
        QCOMPARE(selection(), QStringLiteral("virement"));
        // An ordinary operation, or a half whose partner is gone: a beep, nothing moves.
        grille()->selectRow(0);
        action("aContrepartieVirement")->trigger();
        QCOMPARE(page().compteAffiche(), m_courant);
        QCOMPARE(selection(), QStringLiteral("janvier"));
        // The Livret half is removed straight from the table, leaving the current account's half
        // without a partner.
        d().db().execute(
            QStringLiteral("DELETE FROM Operations WHERE CodeOperation = %1").arg(op("virementLivret")));
        grille()->selectRow(5);
        action("aContrepartieVirement")->trigger();
        QCOMPARE(page().compteAffiche(), m_courant);
        QCOMPARE(selection(), QStringLiteral("virement"));
    }

    void deletingAsksWhileThePreferenceIsOn_data() {
        QTest::addColumn<bool>("confirmer");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("ensuite");
        // With confirmation, deleting mars1 at row 3 selects the row before it, fevrier.
        QTest::newRow("with the confirmation, the previous row is selected") << true << 3 << "fevrier";
        // Without confirmation, deleting janvier at row 0 leaves salaire first and selected.
        QTest::newRow("without it, the first row deleted leaves the next one first")
            << false << 0 << "salaire";
    }
    void deletingAsksWhileThePreferenceIsOn() {
        QFETCH(bool, confirmer);
        QFETCH(int, ligne);
        Repondeurs r;
        r.surBoite = [](TaskDialog& t) {
            t.setVerificationCochee(true);
            return QDialogButtonBox::Yes;
        };
        d().dossier().dmParametres().preferences.saisieConfSupprOperation = confirmer;
        ouvrePage();
        grille()->selectRow(ligne);
        const int code = page().operationSelectionnee();
        action("aSupprimerOperation")->trigger();
        QVERIFY(!d().operations().DonneOperation(code));
        QCOMPARE(lignes(), 5);
        QTEST(selection(), "ensuite");
        QCOMPARE(r.boites.size(), confirmer ? 1 : 0);
        if (confirmer) {
            QCOMPARE(r.boites.at(0).nom, QStringLiteral("tdConfirmerSuppressionOperation"));
            QCOMPARE(r.boites.at(0).instruction,
                     QStringLiteral("Confirmez-vous la suppression de cette opération ?"));
            QVERIFY(!d().dossier().dmParametres().preferences.saisieConfSupprOperation);
        }
        QCOMPARE(texte("lNombreOperations"), QStringLiteral("5 opérations"));
    }

    void answeringNoKeepsTheOperation() {
        Repondeurs r;
        ouvrePage();
        // With no surBoite set, the box gets Repondeurs' default answer and the operation must
        // stay.
        const int code = page().operationSelectionnee();
        action("aSupprimerOperation")->trigger();
        QCOMPARE(r.boites.size(), 1);
        QVERIFY(d().operations().DonneOperation(code));
        QCOMPARE(lignes(), 6);
    }

    void theOpeningCheckMakesDueDeferredOperationsCurrent() {
        SaisieOperation s = DossierOperations::saisie(m_courant, 80.0);
        // A debit date five days after today makes the operation deferred.
        s.dateDebit = d().aujourdhui().addDays(5);
        const int differee = d().reserve(s);
        QCOMPARE(d().etat(differee), ETAT_DIFFEREE);
        ouvrePage();
        Repondeurs r;
        // Nothing is due yet, so the opening check shows no box.
        page().RappelOuverture();
        QVERIFY(r.boites.isEmpty());
        // Moving the clock to the debit date makes the deferred operation due.
        d().horloge().fixe(QDateTime(d().aujourdhui().addDays(5), QTime(8, 0)));
        r.surBoite = [](TaskDialog& t) {
            t.setVerificationCochee(true);
            return QDialogButtonBox::Ok;
        };
        page().RappelOuverture();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).nom, QStringLiteral("tdRappelDifferees"));
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Des opérations différées sont arrivées à échéance"));
        QCOMPARE(r.boites.at(0).verification, QStringLiteral("Ne plus afficher ce message à l'avenir"));
        // Once due, the operation becomes uncleared and its 80,00 enters the balance: 1 293 − 80 =
        // 1 213.
        QCOMPARE(d().etat(differee), ETAT_NON_POINTEE);
        QVERIFY(!d().dossier().dmParametres().preferences.differeesRappelOuverture);
        QCOMPARE(texte("lSoldeEnCours"), QStringLiteral("1\u00A0213,00 €"));
    }

    void importOpensTheWizardOnTheShownAccount() {
        Repondeurs r;
        QString compteMontre;
        // Reads which account the import wizard preselects, then rejects it so nothing is
        // imported.
        r.surDialogue = [&](QDialog& dlg) {
            if (auto* cb = dlg.findChild<QComboBox*>(QStringLiteral("cbCompteDestination")))
                compteMontre = cb->currentText();
            return int(QDialog::Rejected);
        };
        ouvrePage();
        // The wizard must take the account now shown, not the first one.
        page().AfficheCompte(m_livret);
        QAction* a = action("aImporterFichier");
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fImportFichier")});
        QCOMPARE(compteMontre, QStringLiteral("Livret"));
    }

    // The stored base name of a shipped logo shows it; an account without one shows none.
    void theBankLogoFollowsTheAccount() {
        Compte livret = *d().dossier().dmComptes().RechercheCompte(m_livret);
        livret.logoBanque = QStringLiteral("Epargne");
        QVERIFY(d().dossier().dmComptes().EnregistreCompte(livret).accepte());
        ouvrePage();
        auto* logo = w<QToolButton>("imgLogoBanque");
        // The current account has no logo, so the button stays hidden.
        QVERIFY(logo->isHidden());
        page().AfficheCompte(m_livret);
        QVERIFY(!logo->isHidden());
        QVERIFY(!logo->icon().isNull());
    }

    void withoutAccountEachCommandShowsItsBox_data() {
        QTest::addColumn<QString>("commande");
        QTest::addColumn<QString>("titre");
        QTest::newRow("new operation offers to create an account") << "aNouvelleOperation"
                                                                   << "Saisir des opérations";
        QTest::newRow("new transfer too") << "aNouveauVirement"
                                          << "Saisir des opérations";
        QTest::newRow("import too") << "aImporterFichier"
                                    << "Importer des opérations";
        QTest::newRow("account properties") << "aProprietesCompte"
                                            << "Sélectionner un compte";
        QTest::newRow("online service") << "aServiceEnLigne"
                                        << "Sélectionner un compte";
        QTest::newRow("clear") << "aPointerOperation"
                               << "Sélectionner un compte";
        QTest::newRow("delete") << "aSupprimerOperation"
                                << "Sélectionner un compte";
    }
    void withoutAccountEachCommandShowsItsBox() {
        QFETCH(QString, commande);
        // A dossier made with the default constructor, with no account, replaces the one from
        // init.
        m_d = std::make_unique<DossierOperations>();
        ouvrePage();
        QCOMPARE(lignes(), 0);
        QAction* a = action(commande.toLatin1().constData());
        // Disabled commands are reached by their keys only when enabled: the box is their guard.
        a->setEnabled(true);
        Repondeurs r;
        a->trigger();
        QCOMPARE(r.boites.size(), 1);
        QTEST(r.boites.at(0).titre, "titre");
        // None of the boxes may create an account on its own.
        QCOMPARE(d().compte("Comptes"), 0);
    }

    void emptyListBoxes() {
        Repondeurs r;
        ouvrePage();
        saisit("eTiers", QStringLiteral("personne"));
        applique();
        QCOMPARE(lignes(), 0);
        // Each command is disabled on an empty list; forcing it on shows its own box, in this
        // order.
        for (const char* nom :
             {"aPointerOperation", "aAnnulerOperation", "aSupprimerOperation", "aCopierOperation"}) {
            QVERIFY2(!action(nom)->isEnabled(), nom);
            action(nom)->setEnabled(true);
            action(nom)->trigger();
        }
        QCOMPARE(r.boites.size(), 4);
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Il n'y a aucune opération à pointer dans ce compte"));
        QCOMPARE(r.boites.at(1).instruction,
                 QStringLiteral("Il n'y a aucune opération à annuler dans ce compte"));
        QCOMPARE(r.boites.at(2).instruction,
                 QStringLiteral("Il n'y a aucune opération à supprimer dans ce compte"));
        QCOMPARE(r.boites.at(3).instruction,
                 QStringLiteral("Il n'y a aucune opération à copier dans ce compte"));
    }

    void entryDialogsBookAndTheBookedOperationIsSelected() {
        Repondeurs r;
        // The entry dialogs' own questions (an incomplete split) are answered Yes.
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        QStringList dialogues;
        double montant = 0.0;
        r.surDialogue = [&](QDialog& dialogue) {
            dialogues << dialogue.windowTitle();
            auto* champ = dialogue.findChild<TEditeurMontant*>(QStringLiteral("cxceDebit"));
            if (!champ) {
                champ = dialogue.findChild<TEditeurMontant*>(QStringLiteral("cxceMontant"));
                dialogue.findChild<QComboBox*>(QStringLiteral("cbSurCompte"))
                    ->setEditText(QStringLiteral("Livret"));
            }
            champ->setMontant(montant);
            dialogue.findChild<QPushButton*>(QStringLiteral("bEnregistrerQuitter"))->click();
            // Returns the dialog's result after bEnregistrerQuitter, so the page books what the
            // dialog saved.
            return dialogue.result();
        };
        ouvrePage();
        montant = 7.5;
        grille()->selectRow(0);
        action("aNouvelleOperation")->trigger();
        // The new operation is added as the last row (index 6 of 7) and selected, whatever row was
        // selected before.
        QCOMPARE(lignes(), 7);
        QCOMPARE(ligneCourante(), 6);
        const int nouvelle = page().operationSelectionnee();
        QCOMPARE(d().operations().DonneOperation(nouvelle)->montantDeviseCompte, 7.5);
        QCOMPARE(texte("lNombreOperations"), QStringLiteral("7 opérations"));
        montant = 9.0;
        grille()->selectRow(3);
        action("aModifierOperation")->trigger();
        QCOMPARE(d().operations().DonneOperation(op("mars1"))->montantDeviseCompte, 9.0);
        QCOMPARE(selection(), QStringLiteral("mars1"));
        // The copy opens a dialog too, saved with the current 9.0, and selects a new code.
        action("aCopierOperation")->trigger();
        QCOMPARE(lignes(), 8);
        QVERIFY(page().operationSelectionnee() != op("mars1"));
        montant = 50.0;
        action("aNouveauVirement")->trigger();
        QCOMPARE(lignes(), 9);
        // The transfer booked from the current account selects its half on that account.
        QCOMPARE(d().operations().DonneOperation(page().operationSelectionnee())->codeCompte, m_courant);
        // New operation, change, copy and transfer: four dialogs.
        QCOMPARE(dialogues.size(), 4);
    }

    void theOnlineServiceCopiesOnlyAnIdentifierThatExists_data() {
        QTest::addColumn<QString>("identifiant");
        QTest::addColumn<QString>("pressePapiers");
        QTest::newRow("an identifier is copied") << QStringLiteral("client42") << QStringLiteral("client42");
        // An empty identifier must leave the clipboard's previous text in place.
        QTest::newRow("no identifier leaves the clipboard alone") << QString() << QStringLiteral("avant");
    }
    void theOnlineServiceCopiesOnlyAnIdentifierThatExists() {
        QFETCH(QString, identifiant);
        Compte courant = *d().comptes().RechercheCompte(m_courant);
        courant.adresseServiceEnLigne = QStringLiteral("https://banque.example/");
        courant.identifiantServiceEnLigne = identifiant;
        QVERIFY(d().comptes().EnregistreCompte(courant).accepte());
        Repondeurs r;
        // Created before the command runs so that openUrl lands in it.
        Navigateur navigateur;
        ouvrePage();
        // Known clipboard text, so that a case where nothing is copied can be checked.
        QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
        action("aServiceEnLigne")->trigger();
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(navigateur.ouvertes, QList<QUrl>{QUrl(QStringLiteral("https://banque.example/"))});
        QTEST(QGuiApplication::clipboard()->text(), "pressePapiers");
    }

    void theOnlineServiceNotConfiguredAsksToConfigureIt() {
        Repondeurs r;
        ouvrePage();
        // The account from init has no service address, so a box asks for it.
        action("aServiceEnLigne")->trigger();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Accès au service en ligne"));
    }

    void theGridLayoutIsKept() {
        ouvrePage();
        // Logical column 3 is moved to the first visual place and widened to 222.
        grille()->horizontalHeader()->moveSection(3, 0);
        grille()->horizontalHeader()->resizeSection(3, 222);
        page().SauveDispositions(); // as the window does before it destroys its pages
        m_page.reset();
        ouvrePage();
        // A new page on the same dossier restores both the order and the width.
        QCOMPARE(grille()->horizontalHeader()->logicalIndex(0), 3);
        QCOMPARE(grille()->horizontalHeader()->sectionSize(3), 222);
    }
};

// Creates the application and runs each private slot as a test, with init and cleanup around it;
// the .moc include is needed because the Q_OBJECT classes are declared in this file.
QTEST_MAIN(TestLivreComptes)
#include "tst_LivreComptes.moc"
