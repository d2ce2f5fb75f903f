/*
 * Tests the accounts manager page (TfrmGestionnaireComptes) against a dossier built by
 * DossierOperations, with a Repondeurs object recording every box and dialog the page opens
 * (r.boites, r.ordre) and answering them through its callbacks. Each slot builds its own dossier
 * and page, triggers commands by object name through the small lookup helpers, then checks the
 * page's labels, grid cells and selection, and the dossier's stored state. The data-driven slots
 * pair a _data function that fills the QTest table with a slot that fetches one row per run. The
 * last slot goes through the main window instead, creating a new dossier file in a temporary
 * folder under a fixed clock.
 */
#include "DossierOperations.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "accounts/CadreGestionnaireComptes.h"
#include "accounts/ModeleGestionnaireComptes.h"
#include "base/Palette.h"
#include "shell/Main4.h"
#include "shell/PagesMain4.h"
#include "store/LibParametres.h"
#include "store/Registr.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Looks a page command up by its object name through enfant, so every test names commands as
// strings rather than reaching into the page's members.
QAction* action(QWidget& page, const char* nom) {
    return enfant<QAction>(page, nom);
}

// The accounts grid is the page's child table named cxgComptes; its model columns are addressed
// through the TModeleGestionnaireComptes column constants.
QTableView* grille(QWidget& page) {
    return enfant<QTableView>(page, "cxgComptes");
}

// Reads a named label's text; callers compare it with French-formatted amounts and counts.
QString texte(QWidget& page, const char* nom) {
    return enfant<QLabel>(page, nom)->text();
}

// Fills the new-account dialog the page opens and presses OK.
void creeParLeDialogue(Repondeurs& r, const QString& libelle, const QString& soldeInitial) {
    // The lambda captures by value because it runs later, when the page opens its dialog, after
    // this function has returned; capturing the reference parameters would leave them dangling.
    r.surDialogue = [libelle, soldeInitial](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("eLibelleCompte"))->setText(libelle);
        auto* devise = d.findChild<QComboBox*>(QStringLiteral("cbDevise"));
        // The currency is chosen by item data rather than by displayed text, so the row is found
        // whatever caption the list shows for it.
        devise->setCurrentIndex(devise->findData(QStringLiteral("EUR")));
        auto* solde = d.findChild<QLineEdit*>(QStringLiteral("eSoldeInitial"));
        solde->setText(soldeInitial);
        // setText does not emit textEdited, which Qt sends only for user edits, so the signal is
        // emitted by hand for the dialog's handlers that react to typing the balance.
        Q_EMIT solde->textEdited(soldeInitial);
        d.findChild<QPushButton*>(QStringLiteral("bOK"))->click();
        // Returns the result the dialog set in answer to OK instead of assuming Accepted, so a
        // dialog that refuses the entry is reported as such.
        return d.result();
    };
}

} // namespace

// The accounts manager page on a real dossier, every box and dialog answered by the test.
class TestGestionnaireComptes final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // With no account, only creation is enabled; QVERIFY2 passes the command's name as the
    // message, so a failing iteration says which command was wrongly enabled.
    void withoutAccountOnlyNewAccountIsEnabledAndCommandsExplainWhy() {
        DossierOperations d;
        Repondeurs r;
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        QVERIFY(action(page, "aNouveauCompte")->isEnabled());
        for (const char* nom :
             {"aProprietesCompte", "aSupprimerCompte", "aSolderCompte", "aServiceEnLigne", "aImprimerSoldes",
              "aVoirOperations", "aNouvelleOperation", "aNouveauVirement", "aImporterFichier"})
            QVERIFY2(!action(page, nom)->isEnabled(), nom);
        QCOMPARE(texte(page, "lNombreOperations"), QStringLiteral("Aucune opération"));
        QCOMPARE(texte(page, "lTotalSoldeEnCours"), QStringLiteral("0,00 €"));
        // No selection is reported as a negative account code.
        QVERIFY(page.CompteSelectionne() < 0);
    }

    // One row per command: the action's object name (also used as the row tag), its caption and
    // its shortcut.
    void commandsCarryTheirCaptionAndKey_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QKeySequence>("touche");
        const auto ligne = [](const char* nom, const char* libelle, const QKeySequence& touche) {
            // Names are plain ASCII and read as Latin-1, while captions carry accented letters and
            // are decoded from UTF-8.
            QTest::newRow(nom) << QString::fromLatin1(nom) << QString::fromUtf8(libelle) << touche;
        };
        ligne("aNouveauCompte", "Nouveau compte...", QKeySequence(Qt::Key_Insert));
        ligne("aProprietesCompte", "Propriétés du compte...", QKeySequence(Qt::ALT | Qt::Key_Return));
        ligne("aSupprimerCompte", "Supprimer le compte", QKeySequence(Qt::CTRL | Qt::Key_Delete));
        ligne("aSolderCompte", "Solder le compte", QKeySequence(Qt::Key_F6));
        ligne("aServiceEnLigne", "Accéder au service en ligne", QKeySequence(Qt::CTRL | Qt::Key_E));
        ligne("aImprimerSoldes", "Imprimer les soldes...", QKeySequence(Qt::CTRL | Qt::Key_I));
        ligne("aVoirOperations", "Ouvrir le livre de comptes", QKeySequence(Qt::Key_Return));
        ligne("aNouvelleOperation", "Nouvelle opération...", QKeySequence(Qt::CTRL | Qt::Key_O));
        ligne("aNouveauVirement", "Nouveau virement...", QKeySequence(Qt::CTRL | Qt::Key_Insert));
        ligne("aImporterFichier", "Importer un fichier", QKeySequence(Qt::CTRL | Qt::Key_F));
    }
    void commandsCarryTheirCaptionAndKey() {
        QFETCH(QString, nom);
        QFETCH(QString, libelle);
        QFETCH(QKeySequence, touche);
        DossierOperations d;
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        // toLatin1 returns a temporary byte array that lives until the end of the full expression,
        // long enough for the lookup that takes its char pointer.
        QAction* a = action(page, nom.toLatin1().constData());
        QCOMPARE(a->text(), libelle);
        QCOMPARE(a->shortcut(), touche);
    }

    // An existing account with 10 is created first so the total can show the new one being added
    // to it, and so the grid order can be checked.
    void aNewAccountFromThePageIsSelectedAndShownEverywhere() {
        DossierOperations d;
        d.creeCompte(QStringLiteral("Zèbre"), 10.0);
        Repondeurs r;
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        QSignalSpy modifie(&page, &TCadrePage::donneesModifiees);
        creeParLeDialogue(r, QStringLiteral("Compte courant"), QStringLiteral("250"));
        action(page, "aNouveauCompte")->trigger();

        // Exactly one entry in the record: the properties dialog opened, and no message box came
        // before or after it.
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fProprietesCompte")});
        // The page announces one data change for the creation.
        QCOMPARE(modifie.count(), 1);
        const int code = d.comptes().CodeCompteParLibelle(QStringLiteral("Compte courant"));
        QCOMPARE(page.CompteSelectionne(), code);
        // Two rows, the new "Compte courant" on row 0 before "Zèbre", as the grid is expected in
        // label order.
        QCOMPARE(grille(page)->model()->rowCount(), 2);
        QCOMPARE(cellule(*grille(page), 0, TModeleGestionnaireComptes::ColLibelle),
                 QStringLiteral("Compte courant"));
        // With no operation yet, the current, cleared and future balances all equal the opening
        // 250.
        for (const int colonne :
             {TModeleGestionnaireComptes::ColSoldeEnCours, TModeleGestionnaireComptes::ColSoldePointe,
              TModeleGestionnaireComptes::ColSoldeAVenir})
            QCOMPARE(cellule(*grille(page), 0, colonne), QStringLiteral("250,00 €"));
        // A count of zero operations shows as an empty cell, not as 0.
        QVERIFY(cellule(*grille(page), 0, TModeleGestionnaireComptes::ColNombreOperations).isEmpty());
        // The total adds both accounts: 250 + 10 = 260,00 €.
        QCOMPARE(texte(page, "lTotalSoldeEnCours"), QStringLiteral("260,00 €"));
        QCOMPARE(texte(page, "lNombreOperations"), QStringLiteral("Aucune opération"));
        // The stored balances match what the grid shows, so the page did not only draw them.
        const SoldesCompte s = d.soldes(code);
        QCOMPARE(s.soldeEnCours, 250.0);
        QCOMPARE(s.soldePointe, 250.0);
        QCOMPARE(s.soldeAVenir, 250.0);
        QCOMPARE(s.nombreOperations, 0);
    }

    // The counter-value currency is USD at 2 dollars per euro from ten days back; balances appear
    // in euros in the plain columns and in dollars in the counter-value ones.
    void balancesAreConvertedTotalledAndDrawnRedOnTheAccountsOwnLimits() {
        DossierOperations d;
        d.dossier().FixeDeviseContrevaleur(QStringLiteral("USD"));
        d.fixeTaux(QStringLiteral("USD"), 2.0, d.aujourdhui().addDays(-10));
        Compte usd;
        usd.libelleCompte = QStringLiteral("B dollars");
        usd.codeDevise = QStringLiteral("USD");
        usd.soldeInitial = 300.0;
        usd.soldeMinimal = 250.0; // 300 $ is above it, although 150 € is below
        QVERIFY(d.comptes().EnregistreCompte(usd).accepte());
        Compte eur;
        eur.libelleCompte = QStringLiteral("A euros");
        eur.codeDevise = QStringLiteral("EUR");
        eur.soldeInitial = 1000.0;
        eur.soldeMaximal = 1000.0; // the cleared balance, equal to it, is no alert
        QVERIFY(d.comptes().EnregistreCompte(eur).accepte());
        // One operation of 1234.50 on the euro account; the totals below show it counts in the
        // current balance but not in the cleared one.
        d.reserve(DossierOperations::saisie(eur.codeCompte, 0.0, 1234.5));

        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        using M = TModeleGestionnaireComptes;
        // "A euros" sorts first: 1000 + 1234.50 = 2 234,50 €, written with a no-break space as the
        // French thousands separator; its counter-value is 2234.50 × 2 = 4 469,00 $.
        QCOMPARE(cellule(*grille(page), 0, M::ColSoldeEnCours), QStringLiteral("2\u00A0234,50 €"));
        QCOMPARE(cellule(*grille(page), 0, M::ColSoldeEnCoursContrevaleur),
                 QStringLiteral("4\u00A0469,00 $"));
        // The dollar account's 300 $ shows as 300 / 2 = 150,00 € and as its own 300,00 $ in
        // counter-value.
        QCOMPARE(cellule(*grille(page), 1, M::ColSoldeEnCours), QStringLiteral("150,00 €"));
        QCOMPARE(cellule(*grille(page), 1, M::ColSoldeEnCoursContrevaleur), QStringLiteral("300,00 $"));
        // Totals: current 2234.50 + 150 = 2 384,50 €; cleared 1000 + 150 = 1 150,00 €, the 1234.50
        // operation being left out.
        QCOMPARE(texte(page, "lTotalSoldeEnCours"), QStringLiteral("2\u00A0384,50 €"));
        QCOMPARE(texte(page, "lTotalSoldePointe"), QStringLiteral("1\u00A0150,00 €"));
        QCOMPARE(texte(page, "lNombreOperations"), QStringLiteral("1 opération"));
        QCOMPARE(cellule(*grille(page), 0, M::ColNombreOperations), QStringLiteral("1"));

        // True when the cell's foreground colour is the palette's red, the colour a balance past
        // its account's limit is drawn in.
        const auto rouge = [&](int ligne, int colonne) {
            const QAbstractItemModel* m = grille(page)->model();
            return m->data(m->index(ligne, colonne), Qt::ForegroundRole).value<QColor>() == Palette::Rouge();
        };
        // Current and future balances are above the euro account's maximum, the cleared one equals it.
        QVERIFY(rouge(0, M::ColSoldeEnCours));
        QVERIFY(rouge(0, M::ColSoldeEnCoursContrevaleur));
        // The cleared balance of 1000 equals the maximum of 1000, and equality is not drawn red.
        QVERIFY(!rouge(0, M::ColSoldePointe));
        QVERIFY(rouge(0, M::ColSoldeAVenir));
        // The dollar account compares 300 $ with its 250 minimum, in its own currency, so it stays
        // black though 150 € is below 250.
        QVERIFY(!rouge(1, M::ColSoldeEnCours));
        // Counter-value cells are drawn in italics.
        QVERIFY(grille(page)
                    ->model()
                    ->data(grille(page)->model()->index(0, M::ColSoldePointeContrevaleur), Qt::FontRole)
                    .value<QFont>()
                    .italic());

        QVERIFY(!grille(page)->isColumnHidden(M::ColSoldeAVenirContrevaleur));
        // Turning the counter-value preference off and refreshing hides the three counter-value
        // columns while the plain future-balance column stays shown.
        d.dossier().dmParametres().preferences.affichageContrevaleur = false;
        page.Rafraichit();
        for (const int colonne :
             {M::ColSoldeEnCoursContrevaleur, M::ColSoldePointeContrevaleur, M::ColSoldeAVenirContrevaleur})
            QVERIFY(grille(page)->isColumnHidden(colonne));
        QVERIFY(!grille(page)->isColumnHidden(M::ColSoldeAVenir));
    }

    // Four accounts: 800 and 200 are positive and drawn; 0 and -50 are left out, and the caption
    // counts those two.
    void thePieLeavesOutAccountsWithoutAPositiveBalanceAndSaysSo() {
        DossierOperations d;
        d.creeCompte(QStringLiteral("Courant"), 800.0);
        d.creeCompte(QStringLiteral("Livret"), 200.0);
        d.creeCompte(QStringLiteral("Vide"), 0.0);
        d.creeCompte(QStringLiteral("Découvert"), -50.0);
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        auto* vue = enfant<QChartView>(page, "chSoldes");
        // The chart holds the pie as its first series; each slice is labelled with its account's
        // name.
        const auto* serie = qobject_cast<QPieSeries*>(vue->chart()->series().constFirst());
        QStringList tranches;
        for (const QPieSlice* t : serie->slices())
            tranches << t->label();
        QCOMPARE(tranches, (QStringList{QStringLiteral("Courant"), QStringLiteral("Livret")}));
        // The slices are named beside the pie, in their order.
        QStringList noms;
        // The legend widget lgSoldes holds one label named lPartLegende per slice, in the same
        // order as the slices.
        for (const QLabel* l :
             enfant<QWidget>(page, "lgSoldes")->findChildren<QLabel*>(QStringLiteral("lPartLegende")))
            noms << l->text();
        QCOMPARE(noms, tranches);
        QCOMPARE(
            texte(page, "lLegendeGraphique"),
            QStringLiteral("Répartition des soldes en cours positifs : 2 comptes au solde nul ou négatif ne "
                           "sont pas représentés."));
    }

    // Three ways an account can be in use: an operation, or a schedule naming it on either side;
    // the SQL rows hold %1 for the account code and 0 for the other side.
    void deletingIsRefusedForAnAccountInUse_data() {
        QTest::addColumn<QString>("usage");
        QTest::newRow("an operation booked in it") << QStringLiteral("operation");
        QTest::newRow("a schedule debiting it")
            << QStringLiteral("INSERT INTO Echeances (CodeCompte, CodeCompteCredit) VALUES (%1, 0)");
        QTest::newRow("a scheduled transfer crediting it")
            << QStringLiteral("INSERT INTO Echeances (CodeCompte, CodeCompteCredit) VALUES (0, %1)");
    }
    void deletingIsRefusedForAnAccountInUse() {
        QFETCH(QString, usage);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"));
        // The "operation" row books through the dossier; the others run their SQL with the account
        // code substituted.
        if (usage == QLatin1String("operation"))
            d.reserve(DossierOperations::saisie(compte, 12.0));
        else
            d.db().execute(usage.arg(compte));
        Repondeurs r;
        // Every question is answered Yes, so a kept account shows the refusal comes from the page
        // and not from the user.
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        action(page, "aSupprimerCompte")->trigger();
        // A single box, the refusal, is shown, and no confirmation is asked since the account
        // cannot go.
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Supprimer un compte"));
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Vous ne pouvez pas supprimer ce compte"));
        QCOMPARE(r.boites.at(0).texte,
                 QStringLiteral(
                     "Ce compte a déjà été utilisé dans au moins une opération bancaire ou une échéance. Il "
                     "ne peut pas être supprimé. Seuls les comptes inutilisés peuvent être supprimés."));
        // The account still exists after the refused deletion.
        QVERIFY(d.comptes().RechercheCompte(compte));
    }

    // Each row answers the confirmation with No or Yes.
    void deletingAnUnusedAccountAsksFirst_data() {
        QTest::addColumn<bool>("oui");
        QTest::newRow("No keeps it") << false;
        QTest::newRow("Yes deletes it and selects the row that takes its place") << true;
    }
    void deletingAnUnusedAccountAsksFirst() {
        QFETCH(bool, oui);
        DossierOperations d;
        d.creeCompte(QStringLiteral("A"));
        const int b = d.creeCompte(QStringLiteral("B"));
        const int c = d.creeCompte(QStringLiteral("C"));
        Repondeurs r;
        repondAuxQuestions(r, oui ? QDialogButtonBox::Yes : QDialogButtonBox::No);
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        // B is selected on the middle row, so after its deletion C moves up into that row and
        // becomes the selection.
        page.SelectionneCompte(b);
        action(page, "aSupprimerCompte")->trigger();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Confirmez-vous la suppression de ce compte ?"));
        QCOMPARE(r.boites.at(0).texte,
                 QStringLiteral("Seuls les comptes non utilisés, ne comportant aucune "
                                "opération ou aucune échéance, peuvent être supprimés."));
        // The account is gone only on Yes; the grid drops from 3 to 2 rows and the selection moves
        // from B to C.
        QCOMPARE(bool(d.comptes().RechercheCompte(b)), !oui);
        QCOMPARE(grille(page)->model()->rowCount(), oui ? 2 : 3);
        QCOMPARE(page.CompteSelectionne(), oui ? c : b);
    }

    // Columns: opening balance, whether a cleared operation of 40 is booked, starting state,
    // answer to any question, whether a question is expected, and expected final state.
    void closingAsksOnlyForAnOpenAccountWithBalances_data() {
        QTest::addColumn<double>("soldeInitial");
        QTest::addColumn<bool>("pointee");
        QTest::addColumn<int>("etat");
        QTest::addColumn<bool>("oui");
        QTest::addColumn<bool>("question");
        QTest::addColumn<int>("etatFinal");
        QTest::newRow("balances 0, 0, 0 close without a question")
            << 0.0 << false << COMPTE_OUVERT << false << false << COMPTE_SOLDE;
        QTest::newRow("a cleared operation makes the balances non-zero: No keeps it open")
            << 0.0 << true << COMPTE_OUVERT << false << true << COMPTE_OUVERT;
        QTest::newRow("an opening balance, Yes closes it")
            << 10.0 << false << COMPTE_OUVERT << true << true << COMPTE_SOLDE;
        // The same command reopens a closed account, and does so without asking even when its
        // balances are not zero.
        QTest::newRow("a closed account with balances reopens without a question")
            << 10.0 << false << COMPTE_SOLDE << false << false << COMPTE_OUVERT;
    }
    void closingAsksOnlyForAnOpenAccountWithBalances() {
        QFETCH(double, soldeInitial);
        QFETCH(bool, pointee);
        QFETCH(int, etat);
        QFETCH(bool, oui);
        QFETCH(bool, question);
        QFETCH(int, etatFinal);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"), soldeInitial);
        // The cleared operation of 40 makes every balance non-zero even with a zero opening
        // balance.
        if (pointee) {
            SaisieOperation s = DossierOperations::saisie(compte, 0.0, 40.0);
            s.pointee = true;
            d.reserve(s);
        }
        // Switches the freshly created open account to closed before the page is built.
        if (etat == COMPTE_SOLDE)
            d.comptes().BasculeEtatCompte(compte);
        Repondeurs r;
        repondAuxQuestions(r, oui ? QDialogButtonBox::Yes : QDialogButtonBox::No);
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        action(page, "aSolderCompte")->trigger();
        // No box at all is expected when no question applies, so an unexpected confirmation fails
        // here.
        QCOMPARE(r.boites.size(), question ? 1 : 0);
        if (question) {
            QCOMPARE(r.boites.at(0).titre, QStringLiteral("Solder un compte"));
            QCOMPARE(r.boites.at(0).instruction,
                     QStringLiteral(
                         "Les soldes de ce compte ne sont pas nuls. Souhaitez-vous solder ce compte ?"));
        }
        QCOMPARE(d.comptes().RechercheCompte(compte)->etatCompte, etatFinal);
        const QAbstractItemModel* m = grille(page)->model();
        // A closed account carries an image in its first column and an open one carries none.
        QCOMPARE(m->data(m->index(0, TModeleGestionnaireComptes::ColImage), Qt::DecorationRole).isValid(),
                 etatFinal == COMPTE_SOLDE);
    }

    // The selection is kept by account code, not by row: C is on row 1, then creating A, which
    // sorts before it, moves C to row 2.
    void refreshKeepsTheSelectedAccount() {
        DossierOperations d;
        d.creeCompte(QStringLiteral("B"));
        const int c = d.creeCompte(QStringLiteral("C"));
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        page.SelectionneCompte(c);
        d.creeCompte(QStringLiteral("A")); // moves C one row down
        page.Rafraichit();
        QCOMPARE(page.CompteSelectionne(), c);
        QCOMPARE(grille(page)->currentIndex().row(), 2);
    }

    // The page is shown and exposed first because mouse and key events need a mapped viewport; the
    // click selects B on row 1, then the double-click asks for its ledger.
    void doubleClickAndEnterAskForTheLedgerOfTheSelectedAccount() {
        DossierOperations d;
        d.creeCompte(QStringLiteral("A"));
        const int b = d.creeCompte(QStringLiteral("B"));
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The spy records each ledger request with the account code as its first argument.
        QSignalSpy livre(&page, &TCadrePage::demandeLivreComptes);
        QTableView* g = grille(page);
        const QRect rect = g->visualRect(g->model()->index(1, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(livre.count(), 1);
        QCOMPARE(livre.at(0).at(0).toInt(), b);
        // The window is activated and the grid focused so that Return reaches it and asks again,
        // giving a second request for B.
        page.activateWindow();
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(livre.count(), 2);
        QCOMPARE(livre.at(1).at(0).toInt(), b);
    }

    // Each row: the command, the object name of the dialog it opens, and the name of the combo box
    // in that dialog showing the account.
    void entryCommandsOpenTheirDialogOnTheSelectedAccount_data() {
        QTest::addColumn<QString>("commande");
        QTest::addColumn<QString>("dialogue");
        QTest::addColumn<QString>("liste");
        QTest::newRow("new operation") << QStringLiteral("aNouvelleOperation")
                                       << QStringLiteral("fSaisieOperation") << QStringLiteral("cbCompte");
        QTest::newRow("new transfer, from the selected account")
            << QStringLiteral("aNouveauVirement") << QStringLiteral("fSaisieVirement")
            << QStringLiteral("cbDuCompte");
        QTest::newRow("import a file into the selected account")
            << QStringLiteral("aImporterFichier") << QStringLiteral("fImportFichier")
            << QStringLiteral("cbCompteDestination");
    }
    void entryCommandsOpenTheirDialogOnTheSelectedAccount() {
        QFETCH(QString, commande);
        QFETCH(QString, dialogue);
        QFETCH(QString, liste);
        DossierOperations d;
        d.creeCompte(QStringLiteral("Courant"));
        const int livret = d.creeCompte(QStringLiteral("Livret"));
        Repondeurs r;
        QString compteMontre;
        // The handler notes which account the dialog's list shows, then rejects so nothing is
        // entered; if the list is not found, compteMontre stays empty and the last comparison
        // fails.
        r.surDialogue = [&](QDialog& dlg) {
            if (auto* cb = dlg.findChild<QComboBox*>(liste))
                compteMontre = cb->currentText();
            return int(QDialog::Rejected);
        };
        // The page dialogs are registered and the registry passed to the page, which opens these
        // dialogs through it.
        TRegistreCommandes registre;
        EnregistreDialoguesPages(registre, d.dossier());
        TfrmGestionnaireComptes page(d.dossier(), nullptr, &registre);
        // Livret, the second account, is selected so a dialog that showed the first account by
        // default would fail.
        page.SelectionneCompte(livret);
        QAction* a = action(page, commande.toLatin1().constData());
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:") + dialogue});
        QCOMPARE(compteMontre, QStringLiteral("Livret"));
    }

    // On an account without online access configured, the page asks whether to configure it, and
    // the Yes answer opens the properties dialog right after the box.
    void onlineServiceNotConfiguredOffersTheProperties() {
        DossierOperations d;
        d.creeCompte(QStringLiteral("Courant"));
        Repondeurs r;
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        action(page, "aServiceEnLigne")->trigger();
        QCOMPARE(r.ordre, (QStringList{QStringLiteral("boite:Accès au service en ligne"),
                                       QStringLiteral("dialogue:fProprietesCompte")}));
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral(
                     "Souhaitez-vous configurer l'accès au service en ligne pour ce compte maintenant ?"));
    }

    // The inner block destroys the first page before a second one is built, so the layout can only
    // come back through the stored parameters.
    void theGridLayoutIsKeptUnderItsName() {
        DossierOperations d;
        {
            TfrmGestionnaireComptes page(d.dossier(), nullptr);
            QHeaderView* entete = grille(page)->horizontalHeader();
            // The number column is moved to the first visual position and the label column resized
            // to 321 pixels.
            entete->moveSection(entete->visualIndex(TModeleGestionnaireComptes::ColNumero), 0);
            entete->resizeSection(TModeleGestionnaireComptes::ColLibelle, 321);
            page.SauveDispositions(); // as the window does before it destroys its pages
        }
        // The parameter for the first visual column names the number column by its stored name;
        // its text is an optional string.
        const auto premiere = d.dossier().dmParametres().LitParametre(QStringLiteral("GESTCOMPTES_COL_00"));
        QVERIFY(premiere);
        QCOMPARE(premiere->texte, std::optional<QString>(QStringLiteral("NumeroCompte")));
        // A new page on the same dossier restores both the column order and the width.
        TfrmGestionnaireComptes page(d.dossier(), nullptr);
        QHeaderView* entete = grille(page)->horizontalHeader();
        QCOMPARE(entete->logicalIndex(0), int(TModeleGestionnaireComptes::ColNumero));
        QCOMPARE(entete->sectionSize(TModeleGestionnaireComptes::ColLibelle), 321);
    }

    // The main window creates a new dossier file in a temporary folder set as the default path,
    // under a fixed clock.
    void aNewDossierOffersItsFirstAccountThroughThePropertiesDialog() {
        QTemporaryDir dir;
        HorlogeFixe horloge(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        EcritRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), dir.path());
        Repondeurs r;
        const QString chemin = dir.filePath(QStringLiteral("Nouveau.tvd"));
        r.surFichier = [&](const DemandeFichier&) { return chemin; };
        // Only the box offering to create a first account gets Yes; any other box is answered No.
        r.surBoite = [](TaskDialog& t) {
            return t.windowTitle() == QStringLiteral("Créer votre premier compte") ? QDialogButtonBox::Yes
                                                                                   : QDialogButtonBox::No;
        };
        creeParLeDialogue(r, QStringLiteral("Mon compte"), QStringLiteral("250"));
        TfMain4 fenetre(&horloge);
        fenetre.findChild<QAction*>(QStringLiteral("aFichierNouveau"))->trigger();
        QVERIFY(r.ordre.contains(QStringLiteral("dialogue:fProprietesCompte")));
        // After creation, the visible page is the accounts manager with the new account selected.
        QCOMPARE(fenetre.pageVisible()->objectName(), QStringLiteral("frmGestionnaireComptes"));
        auto* page = static_cast<TfrmGestionnaireComptes*>(fenetre.pageVisible());
        QCOMPARE(page->CompteSelectionne(),
                 fenetre.dossier().dmComptes().CodeCompteParLibelle(QStringLiteral("Mon compte")));
        // The file is closed before the window and the temporary folder are destroyed at the end
        // of the slot.
        fenetre.FermeFichier(false);
    }
};

// QTEST_MAIN provides the application and runs each private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestGestionnaireComptes)
#include "tst_GestionnaireComptes.moc"
