/*
 * Tests the account reports on a small dossier built in init: the statement, the lists grouped by
 * payee, payment method or category, the balances report, the bank identity sheet, account
 * selection and opening from the menu. init makes two accounts with opening balances, adds dated
 * operations, fills in their payee, payment method, cheque number, value date and comment through
 * complete(), then recomputes the stored balances. Each test builds a dialog on that data, sets
 * widgets, calls prepareEtat and checks operations().lignes, the report texts, or the message
 * boxes Repondeurs records. initTestCase sets the French default locale so formatted amounts and
 * dates match.
 */
#include "DialogueEtatTest.h"
#include "DossierTest.h"
#include "OperationsTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "accounts/LibComptes.h"
#include "base/EditeurMontant.h"
#include "edition/ApercuEtat.h"
#include "reports/ChoixCompte.h"
#include "reports/EtatOperationsGroupees.h"
#include "reports/EtatRIB.h"
#include "reports/EtatReleveComptes.h"
#include "reports/EtatSoldesComptes.h"
#include "reports/ListePeriodes.h"
#include "reports/SelectionComptes.h"
#include "reports/SmartDateEdit.h"
#include "shell/EtatsMain4.h"

#include <QCheckBox>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <initializer_list>
#include <memory>

namespace {

// Builds a QStringList from UTF-8 literals, so accented names like "Épicerie" compare equal to the
// report texts.
QStringList noms(std::initializer_list<const char*> textes) {
    QStringList l;
    for (const char* t : textes)
        l << QString::fromUtf8(t);
    return l;
}

} // namespace

// The account reports on a small dossier: what each prints, its checks, and how they open.
class TestEtatsComptes final : public QObject {
    Q_OBJECT

    std::unique_ptr<DossierTest> m_test;
    // Codes of the rows created in init, kept for the tests that need them.
    int m_compte = 0;
    int m_livret = 0;
    int m_courses = 0;
    int m_salaire = 0;

    TdmDossier& dossier() { return m_test->dossier(); }

    // Payee, payment method, cheque number, value date and comment of an operation.
    void complete(int operation, const QString& tiers, const QString& mode, const QString& cheque = {},
                  const QDate& valeur = {}, const QString& commentaire = {}) {
        // IFNULL keeps the stored DateDebit when :Valeur is NULL, so only operations given a value
        // date get a different one.
        m_test->db()
            .prepare(
                "UPDATE Operations SET LibelleTiers = :Tiers, ModePaiement = :Mode, NumeroCheque = :Cheque, "
                "Commentaires = :Commentaire, DateDebit = IFNULL(:Valeur, DateDebit) "
                "WHERE CodeOperation = :Code")
            .bind(":Tiers", tiers)
            .bind(":Mode", mode)
            .bind(":Cheque", cheque)
            .bind(":Commentaire", commentaire)
            .bind(":Valeur", valeur)
            .bind(":Code", operation)
            .exec();
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // Today is 15/03/2024. The current account opens at 1,000.00; February's operation makes the
    // balance before March 988.00.
    void init() {
        m_test = std::make_unique<DossierTest>();
        OperationsTest o(m_test->db());
        o.videCategories();
        const int alimentation = o.categorie(QStringLiteral("Alimentation"), 1);
        m_courses = o.categorie(QStringLiteral("Courses"), 1, alimentation);
        m_salaire = o.categorie(QStringLiteral("Salaire"), 2);
        m_compte = o.compte(QStringLiteral("Compte courant"), QStringLiteral("EUR"), 1000.0);
        m_livret = o.compte(QStringLiteral("Épargne"), QStringLiteral("EUR"), 50.0);
        // The 12.00 spent on 28 February is the only operation before March, which brings the
        // statement's start balance to 1000 - 12 = 988.
        complete(o.operation(m_compte, QDate(2024, 2, 28), 1, 1, 12.0, m_courses), QStringLiteral("Épicerie"),
                 QStringLiteral("Carte"));
        // The value date of 2 March differs from the operation date, so the statement prints it in
        // the "Date val." column.
        complete(o.operation(m_compte, QDate(2024, 3, 1), 1, 2, 2100.0, m_salaire),
                 QStringLiteral("Employeur"), QStringLiteral("Virement"), {}, QDate(2024, 3, 2));
        // Split 60 to courses and 40 to salary, with a cheque number and a comment holding markup,
        // which must print as plain text.
        complete(o.operation(m_compte, QDate(2024, 3, 5), 0, 1, 100.0,
                             {{m_courses, 1, 60.0}, {m_salaire, 1, 40.0}}),
                 QStringLiteral("Épicerie"), QStringLiteral("Chèque"), QStringLiteral("0000123"), {},
                 QStringLiteral("courses <b>"));
        // The statement shows this operation with the letter A, the cancelled state.
        complete(o.operation(m_compte, QDate(2024, 3, 9), 9, 1, 8.25), QStringLiteral("Zoo"),
                 QStringLiteral("Carte"));
        // The statement shows this one with the letter V. It is left out of the debits and of the
        // running balance, like the cancelled one.
        complete(o.operation(m_compte, QDate(2024, 3, 12), 7, 1, 15.0), QStringLiteral("Assurance"),
                 QString());
        // The only March operation without payee or payment method; the payee list leaves it out.
        o.operation(m_compte, QDate(2024, 3, 14), 0, 1, 20.0);
        // The balances report reads the stored balances, so they are recomputed after all the
        // direct inserts and updates.
        dossier().dmComptes().CalculeSoldesComptes();
    }
    void cleanup() { m_test.reset(); }

    void statementPrintsRunningBalanceStatesAndTotals() {
        TfEtatReleveComptes d(dossier(), m_compte);
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimer un relevé de comptes"));
        // The statement opens on the current month, March 2024.
        QCOMPARE(enfant<TListePeriodes>(d, "cbPeriode")->currentIndex(), PERIODE_MOIS_EN_COURS);
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        QCOMPARE(d.soldeDebut(), 988.0);
        const QStringList t = TextesEtat(*etat);
        for (const char* attendu : {"Relevé de comptes",
                                    "Compte courant",
                                    "Du 01/03/2024 au 31/03/2024",
                                    "En Euro",
                                    "Edition du 15/03/2024",
                                    "Solde de début de période:",
                                    "988,00",
                                    "Date val.",
                                    "02/03/2024",
                                    "0000123",
                                    "courses <b>",
                                    "Alimentation : Courses",
                                    "60,00",
                                    "Légende:",
                                    "P - Opération pointée",
                                    "A - Opération annulée",
                                    "5 opérations",
                                    "Total débit/crédit et évolution du solde sur la période:",
                                    "Solde à fin de période:",
                                    "Page 1"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);
        const std::vector<LigneOperationEtat>& l = d.operations().lignes;
        QCOMPARE(int(l.size()), 5);
        // Running balance: +2100, -100, cancelled and deferred unchanged, -20.
        const QList<double> soldes{3088.0, 2988.0, 2988.0, 2988.0, 2968.0};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(l[std::size_t(i)].solde, soldes[i]);
        // The fixture's state codes map to the printed letters.
        QCOMPARE(LettreEtat(l[2].etat), QStringLiteral("A"));
        QCOMPARE(LettreEtat(l[3].etat), QStringLiteral("V"));
        // The value date only where it differs from the operation's.
        QCOMPARE(l[0].dateValeur, QDate(2024, 3, 2));
        QVERIFY(!l[1].dateValeur.isValid());
        // Debits 120 (cancelled and deferred left out), credits 2100, end 988 - 120 + 2100.
        for (double montant : {120.0, 1980.0, 2968.0})
            QVERIFY(t.contains(FormateValeur(montant, GenreCellule::Montant)));
    }

    // Each row names the checkboxes to uncheck and the amount bounds, then the amounts and running
    // balances expected on the statement.
    void filtersSelectStatesDirectionsAndAmounts_data() {
        QTest::addColumn<QStringList>("decochees");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QList<double>>("montants");
        QTest::addColumn<QList<double>>("soldes");
        QTest::newRow("tout coché") << QStringList() << QString() << QString()
                                    << QList<double>{2100, 100, 8.25, 15, 20}
                                    << QList<double>{3088, 2988, 2988, 2988, 2968};
        // Unchecking all four state boxes gives the same lines as checking them all.
        QTest::newRow("aucun état coché = tous")
            << noms({"cbRapprochees", "cbNonRapprochees", "cbAnnulees", "cbAVenir"}) << QString() << QString()
            << QList<double>{2100, 100, 8.25, 15, 20} << QList<double>{3088, 2988, 2988, 2988, 2968};
        // The start balance stays the whole balance before the period.
        QTest::newRow("rapprochées seules")
            << noms({"cbNonRapprochees", "cbAnnulees", "cbAVenir"}) << QString() << QString()
            << QList<double>{2100} << QList<double>{3088};
        QTest::newRow("crédits seuls")
            << noms({"cbDebits"}) << QString() << QString() << QList<double>{2100} << QList<double>{3088};
        // Bounds of 8.25 and 20 keep exactly the operations of 8.25, 15 and 20, both ends
        // included. The running balance then moves only with the printed lines: 988, then 988
        // again past the cancelled and deferred ones, then 968.
        QTest::newRow("bornes incluses") << QStringList() << QStringLiteral("8,25") << QStringLiteral("20")
                                         << QList<double>{8.25, 15, 20} << QList<double>{988, 988, 968};
    }
    void filtersSelectStatesDirectionsAndAmounts() {
        QFETCH(QStringList, decochees);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QList<double>, montants);
        QFETCH(QList<double>, soldes);
        TfEtatReleveComptes d(dossier(), m_compte);
        // Box names come from the data table as QString, while enfant takes a C string.
        for (const QString& nom : decochees)
            enfant<QCheckBox>(d, nom.toLatin1().constData())->setChecked(false);
        // An empty text leaves the bound unset in the rows that give none.
        enfant<TEditeurMontant>(d, "eMontantMinimum")->setMontant(TEditeurMontant::LitMontant(minimum));
        enfant<TEditeurMontant>(d, "eMontantMaximum")->setMontant(TEditeurMontant::LitMontant(maximum));
        QVERIFY(d.prepareEtat());
        const std::vector<LigneOperationEtat>& l = d.operations().lignes;
        QCOMPARE(int(l.size()), montants.size());
        for (int i = 0; i < montants.size(); ++i) {
            QCOMPARE(l[std::size_t(i)].montant, montants[i]);
            QCOMPARE(l[std::size_t(i)].solde, soldes[i]);
        }
    }

    void allDatesStartFromTheOpeningBalance() {
        TfEtatReleveComptes d(dossier(), m_compte);
        // All dates starts from the account's opening balance of 1000 and lists all six
        // operations, the February one included.
        enfant<TListePeriodes>(d, "cbPeriode")->choisit(PERIODE_TOUTES_DATES);
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        QCOMPARE(d.soldeDebut(), 1000.0);
        QCOMPARE(int(d.operations().lignes.size()), 6);
        QVERIFY(TextesEtat(*etat).contains(QStringLiteral("Toutes les dates")));
    }

    // Both checks run, each with its box, and the focus ends on the period.
    void bothChecksShowTheirWarningInOrder() {
        Repondeurs r;
        TfEtatReleveComptes d(dossier(), m_compte);
        // The dialog is shown so the focus can move to the start date after the warnings.
        d.show();
        // An account label that matches no account.
        enfant<TChoixCompte>(d, "cbCompte")->setEditText(QStringLiteral("Inconnu"));
        FixePeriode(d, QStringLiteral("31/03/2024"), QStringLiteral("01/03/2024"));
        QVERIFY(!d.prepareEtat());
        QCOMPARE(r.ordre, (QStringList{QStringLiteral("boite:Sélectionner un compte"),
                                       QStringLiteral("boite:Choisir la période")}));
        // The first box's message text, besides its title.
        QCOMPARE(r.boites[0].texte,
                 QStringLiteral("Vous devez choisir le compte qui va servir à la réalisation de votre état"));
        QCOMPARE(d.focusWidget(), enfant<QWidget>(d, "eDateDebut"));

        // Blanks around the label and equal dates pass.
        r.ordre.clear();
        // The label is found despite the surrounding blanks and different letter case.
        enfant<TChoixCompte>(d, "cbCompte")->setEditText(QStringLiteral("  compte courant "));
        // A one-day period is accepted; 5 March holds only the split operation.
        FixePeriode(d, QStringLiteral("05/03/2024"), QStringLiteral("05/03/2024"));
        QVERIFY(d.prepareEtat());
        QVERIFY(r.ordre.isEmpty());
        QCOMPARE(int(d.operations().lignes.size()), 1);
    }

    void groupedListsKeepTheirOwnOperations() {
        {
            TfEtatOperationsTiers d(dossier(), m_compte);
            // Over all dates the February Épicerie operation joins the list, so that payee's group
            // has two lines.
            enfant<TListePeriodes>(d, "cbPeriode")->choisit(PERIODE_TOUTES_DATES);
            const std::optional<DescriptionEtat> etat = d.prepareEtat();
            QVERIFY(etat);
            // The operation without payee is left out; groups in French order, each by date.
            QStringList tiers;
            for (const LigneOperationEtat& l : d.operations().lignes)
                tiers << d.operations().texte(l.tiers) + u' ' + l.date.toString(QStringLiteral("dd/MM"));
            // Épicerie sorts between Employeur and Zoo, with the accented É ordered as an E.
            QCOMPARE(tiers, (noms({"Assurance 12/03", "Employeur 01/03", "Épicerie 28/02", "Épicerie 05/03",
                                   "Zoo 09/03"})));
            const QStringList t = TextesEtat(*etat);
            QVERIFY(t.contains(QStringLiteral("Liste des opérations par tiers")));
            QVERIFY(t.contains(QStringLiteral("Total et évolution sur la période:")));
            QVERIFY(t.contains(QStringLiteral("2 opérations")));
            // No line prints the word "Tiers" on its own.
            QVERIFY(!t.contains(QStringLiteral("Tiers")));
        }
        {
            // Grouped by payment method: three lines, sorted by method name.
            TfEtatOperationsPaiement d(dossier(), m_compte);
            QVERIFY(d.prepareEtat());
            QStringList modes;
            for (const LigneOperationEtat& l : d.operations().lignes)
                modes << d.operations().texte(l.modePaiement);
            QCOMPARE(modes, (noms({"Carte", "Chèque", "Virement"})));
        }
    }

    // An operation split 60/40 is printed in both categories' groups with the split amounts;
    // operations without split lines are left out, and a cancelled line is printed, not totalled.
    // A split line whose category is gone is printed under an empty label.
    void categoryListPrintsOneLinePerSplitLine_data() {
        QTest::addColumn<bool>("sansCourses");
        QTest::addColumn<QString>("courses");
        QTest::newRow("a sub-category under its parent's label")
            << false << QStringLiteral("Alimentation : Courses");
        QTest::newRow("a deleted category leaves an empty label") << true << QString();
    }
    void categoryListPrintsOneLinePerSplitLine() {
        QFETCH(bool, sansCourses);
        QFETCH(QString, courses);
        // Deleting the Courses category leaves the 60 split line pointing at a missing category.
        if (sansCourses)
            m_test->db()
                .prepare("DELETE FROM Categories WHERE CodeCategorie = :Code")
                .bind(":Code", m_courses)
                .exec();
        TfEtatOperationsCategorie d(dossier(), m_compte);
        // This dialog has no split-detail option, since each split line is printed anyway.
        QVERIFY(!d.findChild<QCheckBox*>(QStringLiteral("cbDetailVentilation")));
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        QList<QPair<QString, double>> lignes;
        for (const LigneOperationEtat& l : d.operations().lignes)
            lignes << qMakePair(d.operations().texte(l.categorie), l.montant);
        // The split operation gives one line per category (60 and 40), while the salary keeps its
        // whole 2100.
        QCOMPARE(lignes, (QList<QPair<QString, double>>{{courses, 60.0},
                                                        {QStringLiteral("Salaire"), 2100.0},
                                                        {QStringLiteral("Salaire"), 40.0}}));
        const QStringList t = TextesEtat(*etat);
        QVERIFY(t.contains(QStringLiteral("Comm. catégorie")));
        QVERIFY(t.contains(QStringLiteral("1 opérations")));
        QVERIFY(t.contains(QStringLiteral("Total Débit/Crédit et Solde sur la période:")));
    }

    // A long statement repeats the column headings at the top of every page.
    void pageBreaksRepeatTheHeadings() {
        // 150 more operations in March, days 1 to 28 in turn, with amounts from 1 to 150, make the
        // statement run over several pages.
        OperationsTest o(m_test->db());
        for (int i = 0; i < 150; ++i)
            o.operation(m_compte, QDate(2024, 3, 1 + i % 28), 0, 1, 1.0 + i);
        TfEtatReleveComptes d(dossier(), m_compte);
        // Without split detail the detail band is hidden, as the next check shows.
        enfant<QCheckBox>(d, "cbDetailVentilation")->setChecked(false);
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        QVERIFY(!etat->detail.visible);
        const TEtatPagine pagine(*etat);
        // The 150 added operations yield at least three pages, and each page is checked for the
        // column headings.
        QVERIFY(pagine.nombrePages() >= 3);
        const QList<QStringList> pages = TextesPages(pagine);
        for (const QStringList& page : pages) {
            QVERIFY(page.contains(QStringLiteral("Commentaires")));
            QVERIFY(page.contains(QStringLiteral("Solde")));
        }
    }

    void balancesReport() {
        Repondeurs r;
        TfEtatSoldesComptes d(dossier());
        // The closing date defaults to today, 15/03/2024.
        QCOMPARE(d.dateArrete()->date(), QDate(2024, 3, 15));
        // A date after today is refused with a message box.
        d.dateArrete()->setDate(QDate(2024, 3, 16));
        QVERIFY(!d.prepareEtat());
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Saisie de la date d'arrêté")});

        // Today: the stored balances, as the accounts page shows them.
        d.dateArrete()->setDate(QDate(2024, 3, 15));
        std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        // For today the report matches the account's stored balances, recomputed in init.
        const std::optional<Compte> courant = dossier().dmComptes().RechercheCompte(m_compte);
        QCOMPARE(d.lignes().size(), std::size_t(2));
        QCOMPARE(d.lignes()[0].libelle, QStringLiteral("Compte courant"));
        QCOMPARE(d.lignes()[0].soldeEnCours, courant->soldeEnCours);
        QCOMPARE(d.lignes()[0].soldeAVenir, courant->soldeAVenir);
        // All six operations of the current account are counted.
        QCOMPARE(d.lignes()[0].nombreOperations, 6);
        // An account without operations prints its opening balance and a count of 0.
        QCOMPARE(d.lignes()[1].soldeEnCours, 50.0);
        QCOMPARE(d.lignes()[1].nombreOperations, 0);
        const QStringList t = TextesEtat(*etat);
        for (const char* attendu : {"Soldes des comptes", "au 15/03/2024", "en Euro", "2 comptes",
                                    "Total:", "Solde en cours", "Solde pointé", "Solde à venir"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);

        // An empty date is today, not a date before every operation.
        d.dateArrete()->setText(QString());
        QVERIFY(d.prepareEtat());
        QCOMPARE(d.lignes()[0].nombreOperations, 6);
        // On 29 February only the operation of 28 February counts, leaving 1000 - 12 = 988.
        d.dateArrete()->setDate(QDate(2024, 2, 29));
        QVERIFY(d.prepareEtat());
        QCOMPARE(d.lignes()[0].soldeEnCours, 988.0);
        QCOMPARE(d.lignes()[0].nombreOperations, 1);
    }

    // Without its logo file the sheet is printed all the same.
    void bankIdentitySheetWithoutLogo() {
        // LogoBanque names a file that does not exist, so the sheet must be built without a logo
        // and without a message box.
        m_test->db()
            .prepare("UPDATE Comptes SET IntituleCompte = 'M. Durand', CodeBanque = '30004', CleRIB = '42', "
                     "CodeIBAN = 'FR76 3000', LogoBanque = 'AbsentNullePart' WHERE CodeCompte = :Code")
            .bind(":Code", m_compte)
            .exec();
        Repondeurs r;
        TfEtatRIB d(dossier(), m_compte);
        const std::optional<DescriptionEtat> etat = d.prepareEtat();
        QVERIFY(etat);
        QVERIFY(r.boites.isEmpty());
        const QStringList t = TextesEtat(*etat);
        // The title is printed twice on the sheet.
        QCOMPARE(t.count(QStringLiteral("Relevé d'identité bancaire")), 2);
        for (const char* attendu : {"M. Durand", "30004", "42", "FR76 3000", "Code établissement", "Clé RIB",
                                    "Titulaire du compte:", "Domiciliation:", "IBAN:", "SWIFT:"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);

        // Clearing the account makes prepareEtat refuse, with the account warning as its last box.
        enfant<TChoixCompte>(d, "cbCompte")->setEditText(QString());
        QVERIFY(!d.prepareEtat());
        QCOMPARE(r.boites.last().titre, QStringLiteral("Sélectionner un compte"));
    }

    void accountSelectionFlags_data() {
        QTest::addColumn<QString>("geste");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("tous");
        // The expected codes 1 and 2 assume the two accounts of a fresh dossier got those codes.
        QTest::newRow("tous à droite") << QStringLiteral("tous") << noms({"1", "2"}) << true;
        // Removing every account still gives tousComptes true, with an empty code list.
        QTest::newRow("aucun") << QStringLiteral("aucun") << QStringList() << true;
        QTest::newRow("un seul") << QStringLiteral("un") << noms({"2"}) << false;
    }
    void accountSelectionFlags() {
        QFETCH(QString, geste);
        QFETCH(QStringList, codes);
        QFETCH(bool, tous);
        // The dialog opens with only the current account selected.
        TfSelectionComptes d(dossier().dmComptes(), {QString::number(m_compte)});
        QCOMPARE(d.windowTitle(), QStringLiteral("Sélection des comptes"));
        QCOMPARE(d.selectionnes()->count(), 1);
        if (geste == QLatin1String("tous")) {
            d.ajouteTous();
        } else if (geste == QLatin1String("aucun")) {
            d.retireTous();
        } else {
            d.retireTous();
            // A double click moves a row; "Épargne" is the second account, listed first.
            QCOMPARE(d.disponibles()->item(1)->text(), QStringLiteral("Épargne"));
            d.disponibles()->item(1)->setSelected(true);
            d.ajouteSelection();
        }
        // The codes and the all-accounts flag are read after OK is clicked.
        enfant<QPushButton>(d, "bOK")->click();
        QCOMPARE(d.codes(), codes);
        QCOMPARE(d.tousComptes(), tous);
    }

    // Every report of the menu opens through the table, on the account it is given.
    void theMenuOpensEachReportOnTheGivenAccount() {
        Repondeurs r;
        QStringList comptes;
        // Each report dialog opened from the menu is rejected at once. If it has an account combo,
        // its text is recorded first.
        r.surDialogue = [&comptes](QDialog& d) {
            if (auto* c = d.findChild<TChoixCompte*>(QStringLiteral("cbCompte")))
                comptes << c->currentText();
            return int(QDialog::Rejected);
        };
        ContexteEtat contexte;
        contexte.compte = m_livret;
        int ouverts = 0;
        // Only menu entries with a creator are opened, each through OuvreEtat by its name.
        for (const DescriptionEtatMenu& e : EtatsMain4())
            if (e.cree) {
                QVERIFY(OuvreEtat(e.nom, dossier(), contexte, nullptr));
                ++ouverts;
            }
        // Thirteen reports open; five of them have an account combo, and each of those is set to
        // the given account, Épargne.
        QCOMPARE(ouverts, 13);
        QCOMPARE(comptes, QStringList(5, QStringLiteral("Épargne")));
        // OuvreEtat returns false for this name.
        QVERIFY(!OuvreEtat("aPageTaches", dossier(), contexte, nullptr));
    }
};

QTEST_MAIN(TestEtatsComptes)
#include "tst_EtatsComptes.moc"
