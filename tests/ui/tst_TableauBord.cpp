/*
 * Builds dossiers at a fixed now of 10 May 2024 and checks what the dashboard page shows once
 * Rafraichit has run. That covers the financial situation labels, the account grid with its
 * converted balances, limit colours and footer totals, the category chart over the last 60 days
 * and the schedule list. It also covers the entry commands with and without an account, the column
 * widths and the panels' visibility from preferences. Helpers insert loans straight into the
 * database, read the chart's bars and map a label's style sheet to "rouge" or "vert". Two slots
 * open a real file in the main window to follow the page changes its commands make.
 */
#include "DossierOperations.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "base/VoletCommandes.h"
#include "shell/Main4.h"
#include "store/LibParametres.h"
#include "tasks/CadreTableauBord.h"
#include "tasks/ModeleTaches.h"
#include "tasks/TableauBord.h"

#include <QAbstractItemView>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Every day offset, instalment date and the 60-day window is counted from 10 May 2024.
const QDateTime kMaintenant(QDate(2024, 5, 10), QTime(9, 0));
// Colours searched for in a label's style sheet; a label with neither colour maps to an empty
// string.
const QString kRouge = QStringLiteral("#D00000");
const QString kVert = QStringLiteral("#008000");

// French amounts as the masks write them: a no-break space between thousands.
QString montant(const char* texte) {
    // Spaces in the expected text become U+00A0, so "2 000,00" matches the formatter's output.
    return QString::fromUtf8(texte).replace(QLatin1Char(' '), QChar(0x00A0));
}

// Red is tested first, so a sheet holding both colours reads as red.
QString couleur(QLabel* etiquette) {
    return etiquette->styleSheet().contains(kRouge)  ? QStringLiteral("rouge")
           : etiquette->styleSheet().contains(kVert) ? QStringLiteral("vert")
                                                     : QString();
}

// A loan in `devise` whose instalments (500 of capital, 20 of interest, 5 of insurance) fall on
// today + each offset.
void ajouteEmprunt(Database& db, const QString& devise, const QList<int>& decalages,
                   const QDate& aujourdhui) {
    // The loan's instalment count is the number of offsets; its amortisation rows are added next
    // under the key this insert returns.
    db.prepare("INSERT INTO Emprunts (LibelleEmprunt, CodeDevise, MontantEmprunte, NombreEcheances, "
               "Simulation, CodeEcheance) VALUES (:Libelle, :Devise, 1500, :Nombre, 0, 0)")
        .bind(":Libelle", QStringLiteral("Prêt ") + devise)
        .bind(":Devise", devise)
        .bind(":Nombre", int(decalages.size()))
        .exec();
    // The key of the loan just inserted ties each amortisation row to it.
    const qint64 code = db.lastInsertId();
    int numero = 0;
    // Instalments are numbered from 1 in offset order, each one 500 + 20 + 5 = 525, so n
    // instalments still to come weigh n × 525 in the situation.
    for (const int jours : decalages)
        db.prepare("INSERT INTO Amortissements (CodeEmprunt, NumeroEcheance, DateEcheance, MontantCapitalDu, "
                   "MontantAmortissement, MontantInterets, MontantAssurance, MontantEcheance) VALUES (:Code, "
                   ":Numero, :Date, 1500, 500, 20, 5, 525)")
            .bind(":Code", code)
            .bind(":Numero", ++numero)
            .bind(":Date", aujourdhui.addDays(jours))
            .exec();
}

// The bars of the 60-day chart: label and value.
QList<std::pair<QString, double>> barres(TfrmTableauBord& page) {
    // Only bar series count; each bar set gives one pair of its label and first value, in the
    // order the chart holds them.
    QList<std::pair<QString, double>> liste;
    for (QAbstractSeries* serie : enfant<QChartView>(page, "chAnalyseExpress")->chart()->series())
        if (auto* b = qobject_cast<QBarSeries*>(serie))
            for (QBarSet* ensemble : b->barSets())
                liste.append({ensemble->label(), ensemble->at(0)});
    return liste;
}

} // namespace

// The dashboard on real dossiers: the situation with loans, the converted account balances with
// their limits and sums, the 60-day chart, the schedules' envelope and the panels' parameters.
class TestTableauBord final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // Each row gives the account balances, the loan currency (empty for none) and the instalment
    // offsets, with the expected texts and colours of the liquidity, loan and balance labels.
    void situationSumsAccountsAndLoansStillToRepay_data() {
        QTest::addColumn<QList<double>>("soldes");
        QTest::addColumn<QString>("deviseEmprunt");
        QTest::addColumn<QList<int>>("echeances");
        QTest::addColumn<QStringList>("attendus"); // liquidities, loans, balance
        QTest::addColumn<QStringList>("couleurs");
        // 1000 − 1500 = −500, shown in red; no loan shows 0,00 in green, so zero counts as green.
        QTest::newRow("two accounts in euros, no loan")
            << QList<double>{1000, -1500} << QString() << QList<int>{}
            << QStringList{montant("-500,00"), montant("0,00"), montant("-500,00")}
            << QStringList{QStringLiteral("rouge"), QStringLiteral("vert"), QStringLiteral("rouge")};
        // Three instalments ahead: 3 × 525 = 1575 owed, and 2000 − 1575 = 425.
        QTest::newRow("three instalments of 500 + 20 + 5 still to come")
            << QList<double>{2000} << QStringLiteral("EUR") << QList<int>{1, 31, 61}
            << QStringList{montant("2 000,00"), montant("-1 575,00"), montant("425,00")}
            << QStringList{QStringLiteral("vert"), QStringLiteral("rouge"), QStringLiteral("vert")};
        // Offsets −30 and 0 drop out, leaving 2 × 525 = 1050 owed and 2000 − 1050 = 950.
        QTest::newRow("an instalment dated today no longer counts")
            << QList<double>{2000} << QStringLiteral("EUR") << QList<int>{-30, 0, 30, 60}
            << QStringList{montant("2 000,00"), montant("-1 050,00"), montant("950,00")}
            << QStringList{QStringLiteral("vert"), QStringLiteral("rouge"), QStringLiteral("vert")};
        // The same 1575 in dollars at 1.25 dollars per euro gives 1260 €, and 2000 − 1260 = 740.
        QTest::newRow("a loan in dollars is converted at today's rate")
            << QList<double>{2000} << QStringLiteral("USD") << QList<int>{1, 31, 61}
            << QStringList{montant("2 000,00"), montant("-1 260,00"), montant("740,00")}
            << QStringList{QStringLiteral("vert"), QStringLiteral("rouge"), QStringLiteral("vert")};
    }
    void situationSumsAccountsAndLoansStillToRepay() {
        QFETCH(QList<double>, soldes);
        QFETCH(QString, deviseEmprunt);
        QFETCH(QList<int>, echeances);
        QFETCH(QStringList, attendus);
        QFETCH(QStringList, couleurs);
        DossierOperations d(kMaintenant);
        int rang = 0;
        for (const double solde : soldes)
            d.creeCompte(QStringLiteral("Compte %1").arg(++rang), solde);
        // Dated yesterday so that the rate applies today; it is set in every row but only matters
        // for the dollar loan.
        d.fixeTaux(QStringLiteral("USD"), 1.25, d.aujourdhui().addDays(-1)); // 1575 $ = 1260 €
        if (!deviseEmprunt.isEmpty())
            ajouteEmprunt(d.db(), deviseEmprunt, echeances, d.aujourdhui());
        TfrmTableauBord page(d.dossier(), nullptr);
        page.show();
        page.Rafraichit();
        // The label names follow the order of attendus and couleurs.
        const char* noms[] = {"lLiquidites", "lEmprunts", "lSolde"};
        for (int i = 0; i < 3; ++i) {
            auto* etiquette = enfant<QLabel>(page, noms[i]);
            QCOMPARE(etiquette->text(), attendus.at(i));
            QCOMPARE(couleur(etiquette), couleurs.at(i));
        }
    }

    // Rows give the watched account's balance, its optional limits, and whether its cells must be
    // red.
    void accountsAreConvertedColouredBeyondTheirLimitsAndSummed_data() {
        QTest::addColumn<double>("soldeInitial");
        QTest::addColumn<std::optional<double>>("minimal");
        QTest::addColumn<std::optional<double>>("maximal");
        QTest::addColumn<bool>("rouge");
        // 99.99 under a minimum of 100 is red while 100 itself is not, and 1000.01 over a maximum
        // of 1000 is red.
        QTest::newRow("a cent below the minimum")
            << 99.99 << std::optional<double>(100) << std::optional<double>() << true;
        QTest::newRow("at the minimum")
            << 100.0 << std::optional<double>(100) << std::optional<double>() << false;
        QTest::newRow("a cent above the maximum")
            << 1000.01 << std::optional<double>() << std::optional<double>(1000) << true;
        // With no limit, even −5000 stays uncoloured.
        QTest::newRow("no limit") << -5000.0 << std::optional<double>() << std::optional<double>() << false;
    }
    void accountsAreConvertedColouredBeyondTheirLimitsAndSummed() {
        QFETCH(double, soldeInitial);
        QFETCH(std::optional<double>, minimal);
        QFETCH(std::optional<double>, maximal);
        QFETCH(bool, rouge);
        DossierOperations d(kMaintenant);
        Compte limite;
        limite.libelleCompte = QStringLiteral("A surveiller");
        limite.codeDevise = QStringLiteral("EUR");
        limite.soldeInitial = soldeInitial;
        limite.soldeMinimal = minimal;
        limite.soldeMaximal = maximal;
        // The double-click check below relies on this call leaving the stored code in
        // limite.codeCompte.
        QVERIFY(d.comptes().EnregistreCompte(limite).accepte());
        d.creeCompte(QStringLiteral("Compte dollars"), 1000, QStringLiteral("USD"));
        d.fixeTaux(QStringLiteral("USD"), 1.25, d.aujourdhui().addDays(-1));
        TfrmTableauBord page(d.dossier(), nullptr);
        page.show();
        page.Rafraichit();
        // Row 0 is the watched account and row 1 the dollar one.
        auto* grille = enfant<QAbstractItemView>(page, "cxgComptes");
        const QAbstractItemModel* m = grille->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("A surveiller"));
        // Columns 1 to 3 all carry a foreground colour only when a limit is crossed.
        for (int colonne = 1; colonne <= 3; ++colonne)
            QCOMPARE(m->index(0, colonne).data(Qt::ForegroundRole).isValid(), rouge);
        // The dollar account's 1000 $ converts at 1.25 to 800,00 € and carries no colour, having
        // no limit.
        QCOMPARE(m->index(1, 1).data().toString(), montant("800,00"));
        QVERIFY(!m->index(1, 1).data(Qt::ForegroundRole).isValid());
        const QAbstractItemModel* pied = enfant<QAbstractItemView>(page, "cxgComptesPied")->model();
        // The footer sums the converted balances, soldeInitial + 800, formatted with the same
        // mask.
        QCOMPARE(pied->index(0, 1).data().toString(),
                 FormateMontant(soldeInitial + 800, QStringLiteral("#,##0.00")));
        QCOMPARE(pied->index(0, 4).data().toString(), QStringLiteral("0"));

        // Double-clicking a row asks for that account's ledger, with the account code as the
        // signal's first argument.
        QSignalSpy livre(&page, &TCadrePage::demandeLivreComptes);
        Q_EMIT grille->doubleClicked(m->index(0, 2));
        QCOMPARE(livre.size(), 1);
        QCOMPARE(livre.at(0).at(0).toInt(), limite.codeCompte);
    }

    // The chart sums each top category over the last 60 days, counting day 60 but not day 61, and
    // leaves out the operation set apart as annulee.
    void chartRollsSubCategoriesUpAndLeavesCancelledOperationsOut() {
        DossierOperations d(kMaintenant);
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 3000);
        // Books one operation dated jours days back, with a single breakdown line on the debit or
        // on the credit side, and returns its code.
        const auto reserve = [&](int jours, const char* categorie, const char* sousCategorie, double debit,
                                 double credit = 0) {
            SaisieOperation s = DossierOperations::saisie(compte, debit, credit);
            s.dateOperation = d.aujourdhui().addDays(-jours);
            SaisieLigneVentilation ligne;
            ligne.categorie = QString::fromUtf8(categorie);
            ligne.sousCategorie = QString::fromUtf8(sousCategorie);
            if (debit > 0)
                ligne.debit = debit;
            else
                ligne.credit = credit;
            s.ventilation = {ligne};
            return d.reserve(s);
        };
        // Supermarché rolls up into Alimentation: 50 + 30 = 80, with day 61 and the 100 of annulee
        // left out.
        reserve(10, "Alimentation", "Supermarché", 50);
        reserve(60, "Alimentation", "", 30); // the first day of the period counts
        reserve(61, "Alimentation", "", 40); // the day before does not
        const int annulee = reserve(5, "Alimentation", "Restaurant", 100);
        // The state is written straight into the table, and the chart must no longer count this
        // operation.
        d.db()
            .prepare("UPDATE Operations SET EtatOperation = 9 WHERE CodeOperation = :Code")
            .bind(":Code", annulee)
            .exec();
        // A credit of 1000 shows as its own category bar.
        reserve(3, "Salaires", "Salaire", 0, 1000);

        TfrmTableauBord page(d.dossier(), nullptr);
        page.show();
        page.Rafraichit();
        using Barres = QList<std::pair<QString, double>>;
        QCOMPARE(barres(page),
                 (Barres{{QStringLiteral("Alimentation"), 80.0}, {QStringLiteral("Salaires"), 1000.0}}));
        QCOMPARE(enfant<QChartView>(page, "chAnalyseExpress")->chart()->title(),
                 QStringLiteral("Répartition par catégorie (60 derniers jours)"));

        // Kept while nothing changes, computed again once the dossier is written to.
        reserve(0, "Alimentation", "Boulangerie", 20);
        // The 20 booked today appears after a refresh: 80 + 20 = 100.
        page.Rafraichit();
        QCOMPARE(barres(page),
                 (Barres{{QStringLiteral("Alimentation"), 100.0}, {QStringLiteral("Salaires"), 1000.0}}));

        // The synthesis query's plan must use the I_DateVentilation index and never scan the whole
        // Operations table.
        const QString plan = d.dossier().tableauBord().PlanSyntheseExpress().join(QLatin1Char('\n'));
        QVERIFY2(plan.contains(QStringLiteral("I_DateVentilation")), qPrintable(plan));
        QVERIFY2(!plan.contains(QStringLiteral("SCAN TABLE Operations")), qPrintable(plan));
    }

    // Two schedules fall due in 2 and in 3 days, and only the first is marked, so the horizon lies
    // between them.
    void theEnvelopeMarksSchedulesDueBeforeTodayPlusN() {
        DossierOperations d(kMaintenant);
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 0);
        for (const int jours : {2, 3})
            d.db()
                .prepare(
                    "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, TypeEcheance, CodeCompte, "
                    "DateProchaineEcheance, CodeDevise, MontantDeviseEcheance, CodeCompteCredit, "
                    "CodeVentilation, NombreLignesVentilation, CodeEmprunt) VALUES (:Libelle, 6, 1, :Compte, "
                    ":Date, 'EUR', 1234.5, 0, 0, 0, 0)")
                .bind(":Libelle", QStringLiteral("Dans %1 jours").arg(jours))
                .bind(":Compte", compte)
                .bind(":Date", d.aujourdhui().addDays(jours))
                .exec();
        TfrmTableauBord page(d.dossier(), nullptr);
        page.Rafraichit();
        const QAbstractItemModel* m = enfant<QAbstractItemView>(page, "cxgEcheances")->model();
        QCOMPARE(m->rowCount(), 2);
        // Row 0 is the two-day schedule, as its label shows, and carries an icon; row 1 has none.
        QVERIFY(!m->index(0, 0).data(Qt::DecorationRole).isNull());
        QVERIFY(m->index(1, 0).data(Qt::DecorationRole).isNull());
        // The amount column uses the French mask and the currency column the euro symbol.
        QCOMPARE(m->index(0, 2).data().toString(), montant("1 234,50"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("€"));
        QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("Dans 2 jours"));
    }

    // Without accounts, the entry commands first ask whether to create one; once accounts exist,
    // they open their dialog on the account selected in the grid.
    void entryCommandsOfferAnAccountFirstThenOpenOnTheSelectedOne() {
        DossierOperations d(kMaintenant);
        TfrmTableauBord page(d.dossier(), nullptr);
        page.Rafraichit();
        {
            Repondeurs r; // the question answered No
            enfant<QAction>(page, "aNouvelleOperation")->trigger();
            QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Saisir des opérations")});
            QCOMPARE(
                r.boites.at(0).instruction,
                QStringLiteral("Aucun compte n'a été créé. Souhaitez-vous créer un compte maintenant ?"));
            QCOMPARE(r.boites.at(0).texte,
                     QStringLiteral("Pour pouvoir saisir des opérations bancaires ou des "
                                    "échéances, vous devez créer au moins un compte."));
        }
        {
            Repondeurs r;
            // Import asks the same question under its own title and text.
            enfant<QAction>(page, "aImporterFichier")->trigger();
            QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Importer des opérations")});
            QCOMPARE(
                r.boites.at(0).texte,
                QStringLiteral("Pour pouvoir importer un fichier QIF ou OFX, vous devez au préalable créer "
                               "au moins un compte pour y stocker les opérations importées."));
        }
        d.creeCompte(QStringLiteral("Compte courant"), 0);
        const int joint = d.creeCompte(QStringLiteral("Compte joint"), 0);
        page.Rafraichit();
        auto* grille = enfant<QAbstractItemView>(page, "cxgComptes");
        // Selects row 1, the second account created, "Compte joint".
        grille->setCurrentIndex(grille->model()->index(1, 0));
        Repondeurs r;
        QString comptePropose;
        QString compteImport;
        // Every dialog is rejected; only the first cbCompte seen fills comptePropose, so a later
        // dialog with the same combo cannot overwrite it, and the import dialog's destination
        // combo is read on its own.
        r.surDialogue = [&](QDialog& dialogue) {
            if (auto* compte = dialogue.findChild<QComboBox*>(QStringLiteral("cbCompte"));
                compte && comptePropose.isEmpty())
                comptePropose = compte->currentText();
            if (auto* compte = dialogue.findChild<QComboBox*>(QStringLiteral("cbCompteDestination")))
                compteImport = compte->currentText();
            return int(QDialog::Rejected);
        };
        // Operation, transfer and import each open exactly one dialog, in that order.
        enfant<QAction>(page, "aNouvelleOperation")->trigger();
        enfant<QAction>(page, "aNouveauVirement")->trigger();
        enfant<QAction>(page, "aImporterFichier")->trigger();
        QCOMPARE(r.ordre.size(), 3);
        QCOMPARE(r.ordre.at(0), QStringLiteral("dialogue:fSaisieOperation"));
        QCOMPARE(r.ordre.at(1), QStringLiteral("dialogue:fSaisieVirement"));
        QCOMPARE(r.ordre.at(2), QStringLiteral("dialogue:fImportFichier"));
        QCOMPARE(comptePropose, d.comptes().DonneLibelleCompte(joint));
        QCOMPARE(compteImport, d.comptes().DonneLibelleCompte(joint));
    }

    // In the main window, answering Yes opens the account properties dialog while the dashboard
    // stays visible.
    void withoutAccountYesOpensTheAccountCreationOfTheAccountsPage() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Vide.tvd"));
        HorlogeFixe horloge(kMaintenant);
        // An empty dossier file is created on disk for TfMain4 to open.
        QVERIFY(TdmDossier::CreeFichier(chemin, horloge));
        Repondeurs r;
        // Every box is answered Yes.
        r.surBoite = [](TaskDialog&) { return QDialogButtonBox::Yes; };
        TfMain4 fenetre(&horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        auto* page = enfant<TfrmTableauBord>(fenetre, "frmTableauBord");
        enfant<QAction>(*page, "aNouvelleOperation")->trigger();
        QCOMPARE(r.ordre, (QStringList{QStringLiteral("boite:Saisir des opérations"),
                                       QStringLiteral("dialogue:fProprietesCompte")}));
        QCOMPARE(fenetre.pageVisible(), page);
        fenetre.FermeFichier(false);
    }

    // For import, the main window brings the accounts page forward before asking, so the question
    // already shows over it, and that page stays visible after the account dialog.
    void importWithoutAccountShowsTheAccountsPageBeforeOfferingOne() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Vide.tvd"));
        HorlogeFixe horloge(kMaintenant);
        QVERIFY(TdmDossier::CreeFichier(chemin, horloge));
        Repondeurs r;
        TfMain4 fenetre(&horloge);
        QVERIFY(fenetre.OuvreFichier(chemin));
        auto* page = enfant<TfrmTableauBord>(fenetre, "frmTableauBord");
        QString pageDuMessage;
        // Records which page is visible when the question appears.
        r.surBoite = [&](TaskDialog&) {
            pageDuMessage = fenetre.pageVisible()->objectName();
            return QDialogButtonBox::Yes;
        };
        enfant<QAction>(*page, "aImporterFichier")->trigger();
        QCOMPARE(pageDuMessage, QStringLiteral("frmGestionnaireComptes"));
        QCOMPARE(r.ordre, (QStringList{QStringLiteral("boite:Importer des opérations"),
                                       QStringLiteral("dialogue:fProprietesCompte")}));
        QCOMPARE(fenetre.pageVisible()->objectName(), QStringLiteral("frmGestionnaireComptes"));
        fenetre.FermeFichier(false);
    }

    // The left column is half the window width, by integer division, minus 100: 1400 / 2 − 100 =
    // 600 and 1201 / 2 − 100 = 600 − 100 = 500.
    void theLeftColumnTakesHalfTheWindowLessAHundredWhenShown_data() {
        QTest::addColumn<int>("fenetre");
        QTest::addColumn<int>("gauche");
        QTest::newRow("a wide window") << 1400 << 600;
        QTest::newRow("an odd width rounds down") << 1201 << 500;
    }
    void theLeftColumnTakesHalfTheWindowLessAHundredWhenShown() {
        QFETCH(int, fenetre);
        DossierOperations d(kMaintenant);
        d.creeCompte(QStringLiteral("Compte courant"), 100.0);
        TfrmTableauBord page(d.dossier(), nullptr);
        page.resize(fenetre, 700);
        page.show();
        // Processing events lets the show and resize reach the layout before the width is read.
        QCoreApplication::processEvents();
        // QTEST compares against the row's gauche column.
        QTEST(enfant<QWidget>(page, "voletGauche")->width(), "gauche");
    }

    // The due-date header shows its whole caption.
    void theTaskDueDateCaptionIsWhole() {
        DossierOperations d(kMaintenant);
        TfrmTableauBord page(d.dossier(), nullptr);
        page.show();
        const QHeaderView* entete = enfant<QTableView>(page, "cxgTaches")->horizontalHeader();
        QCOMPARE(entete->model()->headerData(TModeleTaches::DateEcheance, Qt::Horizontal).toString(),
                 QStringLiteral("Date Echéance"));
        // The header's own hint counts the caption with its margins and sort arrow room.
        QVERIFY(entete->sectionSize(TModeleTaches::DateEcheance) >=
                entete->sectionSizeHint(TModeleTaches::DateEcheance));
    }

    // The left column keeps its width and the right one takes the rest, whatever their content asks.
    void theRightColumnTakesTheRoomLeft() {
        DossierOperations d(kMaintenant);
        d.creeCompte(QStringLiteral("Compte courant"), 100.0);
        TfrmTableauBord page(d.dossier(), nullptr);
        page.resize(1200, 700);
        page.show();
        page.Rafraichit();
        QCoreApplication::processEvents();
        auto* gauche = page.findChild<QWidget*>(QStringLiteral("voletGauche"));
        auto* droite = page.findChild<QWidget*>(QStringLiteral("voletDroite"));
        QVERIFY(gauche && droite);
        // The two columns leave no gap and fill the page width exactly.
        QCOMPARE(gauche->width() + droite->width(), page.width());
        // At 1200 wide the left column takes 1200 / 2 − 100 = 500, so the right one must exceed
        // 600.
        QVERIFY(droite->width() > 600);
    }

    // Turning a panel off hides its group box and leaves its content unfilled; a refresh shows the
    // panel again once it is turned back on.
    void panelsFollowTheirParameters() {
        DossierOperations d(kMaintenant);
        d.creeCompte(QStringLiteral("Compte courant"), 10);
        // Taken by reference, so the changes below reach the parameters the page reads.
        Preferences& preferences = d.dossier().dmParametres().preferences;
        preferences.tbSituationFinanciere = false;
        preferences.tbAnalyseExpress = false;
        preferences.tbInfoNews = false;
        TfrmTableauBord page(d.dossier(), nullptr);
        page.show();
        page.Rafraichit();
        for (const char* nom : {"gbSituationFinanciere", "gbAnalyseExpress", "gbInformationsDirect"})
            QVERIFY2(!enfant<QWidget>(page, nom)->isVisible(), nom);
        // A hidden situation leaves its label unfilled, and a hidden chart has no bars.
        QVERIFY(enfant<QLabel>(page, "lLiquidites")->text().isEmpty());
        QVERIFY(barres(page).isEmpty());
        // Only the situation panel is switched back on, and a refresh shows it with the account's
        // 10,00.
        preferences.tbSituationFinanciere = true;
        page.Rafraichit();
        QVERIFY(enfant<QWidget>(page, "gbSituationFinanciere")->isVisible());
        QCOMPARE(enfant<QLabel>(page, "lLiquidites")->text(), montant("10,00"));
        // Links of a page standing alone have no main-window command to run.
        QVERIFY(!enfant<QAction>(page, "aOutilsCategoriesLien")->isEnabled());
    }
};

QTEST_MAIN(TestTableauBord)
#include "tst_TableauBord.moc"
