/*
 * Drives the operation entry dialog on a real dossier, mostly through the keyboard, and checks
 * both the widgets and what the store records. Each test builds a fresh dossier with its accounts
 * and operations, opens TfSaisieOperation in one of its modes, and lets a Repondeurs object
 * collect the boxes and answer dialogs the entry would raise. The split grid is reached through
 * its model: the helpers add rows through the add-row button and set or read cells in their edit
 * role. Results are checked against the saved operation, its split rows, the account balances and,
 * for schedules, the next due date.
 */
#include "DossierOperations.h"
#include "RepondeurTest.h"
#include "SaisieClavier.h"
#include "accounts/LibVentilation.h"
#include "accounts/SaisieOperation.h"
#include "accounts/SaisieVirement.h"
#include "base/Aide.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "lists/LibCategories.h"
#include "lists/LibTiers.h"
#include "saisie/GrilleVentilation.h"
#include "schedule/LibEcheances.h"
#include "store/LibParametres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// The model behind the split grid; cells are set and read through it, not through editors.
QAbstractItemModel* grille(QWidget& dialogue) {
    return enfant<QTableView>(dialogue, "cxVentilation")->model();
}

// Clicks the add-row button until the row exists, so a cell can be set on a row not yet shown;
// setData must accept the value or the test fails.
void fixeCellule(QWidget& dialogue, int ligne, int colonne, const QVariant& valeur) {
    QAbstractItemModel* m = grille(dialogue);
    while (m->rowCount() <= ligne)
        enfant<QPushButton>(dialogue, "bAjouterLigne")->click();
    QVERIFY(m->setData(m->index(ligne, colonne), valeur));
}

// The value of a cell of the split grid, as its editor receives it.
QVariant valeurVentilation(QWidget& dialogue, int ligne, int colonne) {
    return donneeCellule(*enfant<QTableView>(dialogue, "cxVentilation"), ligne, colonne, Qt::EditRole);
}

// The dialog shows totals as label text, so they are compared as formatted strings.
QString texteLabel(QWidget& dialogue, const char* nom) {
    return enfant<QLabel>(dialogue, nom)->text();
}

} // namespace

// The operation entry dialog on a real dossier, driven from the keyboard and answered by the test.
class TestSaisieOperation final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // The whole entry is typed with Tab and keys from the account field, so the tab order is
    // checked at each stop.
    void aSplitOperationTypedWithTheKeyboardMovesTheBalances() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 1000.0);
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Nouvelles opérations bancaires"));
        QCOMPARE(focusNom(), QStringLiteral("cbCompte"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDevise")->currentText(), QStringLiteral("Euro"));

        tab();
        QCOMPARE(focusNom(), QStringLiteral("cxdeDateOperation"));
        tape(QStringLiteral("12/03/2024"));
        // Three tabs pass from the date to the payee field, over the controls between them.
        tab(3);
        QCOMPARE(focusNom(), QStringLiteral("cbTiers"));
        tape(QStringLiteral("Marché"));
        tab();
        QCOMPARE(focusNom(), QStringLiteral("cbModePaiement"));
        tape(QStringLiteral("Espèces"));
        // Two tabs pass from the payment method to the debit amount.
        tab(2);
        QCOMPARE(focusNom(), QStringLiteral("cxceDebit"));
        tape(QStringLiteral("100,50"));
        tab();
        // The credit is passed over while the debit holds an amount.
        QCOMPARE(focusNom(), QStringLiteral("cbDevise"));
        // Two more tabs from the currency reach the split grid.
        tab(2);
        QCOMPARE(focusNom(), QStringLiteral("cxVentilation"));
        tape(QStringLiteral("Alimentation"));
        tab();
        tape(QStringLiteral("Boulangerie"));
        tab();
        // The row received what remained to be assigned; the user makes it 60.
        tape(QStringLiteral("60"));
        // Three tabs leave the amount cell for the add-row button, which Space then presses.
        tab(3);
        QCOMPARE(focusNom(), QStringLiteral("bAjouterLigne"));
        touche(Qt::Key_Space);
        QCOMPARE(focusNom(), QStringLiteral("cxVentilation"));
        tape(QStringLiteral("Loisirs"));
        // Four tabs take the new row from its category to its label cell.
        tab(4);
        tape(QStringLiteral("Journal"));
        // The first row holds 60 and the second got what remained, 100,50 − 60 = 40,50, so the
        // total is the full amount and nothing remains.
        QCOMPARE(texteLabel(dialogue, "lTotalAffecte"), QStringLiteral("100,50"));
        QCOMPARE(texteLabel(dialogue, "lResteAffecter"), QStringLiteral("0,00"));
        // The first Return puts the label in its cell, the second presses the default button.
        touche(Qt::Key_Return);
        touche(Qt::Key_Return);

        QVERIFY(r.boites.isEmpty());
        QCOMPARE(d.compte("Operations"), 1);
        const int code = dialogue.codeOperation();
        const Operation o = *d.operations().DonneOperation(code);
        QCOMPARE(o.dateOperation, QDate(2024, 3, 12));
        QCOMPARE(o.libelleTiers, QStringLiteral("Marché"));
        QCOMPARE(o.modePaiement, QStringLiteral("Espèces"));
        QCOMPARE(o.sensOperation, SENS_DEBIT);
        // The amount is stored without sign; the direction comes from which field held it.
        QCOMPARE(o.montantDeviseOperation, 100.5);
        QCOMPARE(*o.etatOperation, ETAT_NON_POINTEE);
        const QList<SaisieLigneVentilation> lignes =
            d.dossier().dmVentilation().ChargeVentilation(o.codeVentilation);
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes.at(0).sousCategorie, QStringLiteral("Boulangerie"));
        QCOMPARE(lignes.at(0).debit, std::optional(60.0));
        QCOMPARE(lignes.at(1).categorie, QStringLiteral("Loisirs"));
        QCOMPARE(lignes.at(1).debit, std::optional(40.5));
        QCOMPARE(lignes.at(1).libelle, QStringLiteral("Journal"));
        const SoldesCompte s = d.soldes(compte);
        // The debit of 100.50 leaves 1000 − 100.50 = 899.50 now and to come, while the cleared
        // balance stays 1000 because the operation is not cleared.
        QCOMPARE(s.soldeEnCours, 899.5);
        QCOMPARE(s.soldePointe, 1000.0);
        QCOMPARE(s.soldeAVenir, 899.5);
        QCOMPARE(s.nombreOperations, 1);
        // Save and continue keeps the account, the date and the currency, and empties the rest.
        QVERIFY(dialogue.isVisible());
        // After saving, the dialog stays open with focus on the date for the next entry.
        QCOMPARE(focusNom(), QStringLiteral("cxdeDateOperation"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbCompte")->currentText(), QStringLiteral("Compte courant"));
        QCOMPARE(enfant<TChampDate>(dialogue, "cxdeDateOperation")->date(), QDate(2024, 3, 12));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDevise")->currentText(), QStringLiteral("Euro"));
        QVERIFY(enfant<TEditeurMontant>(dialogue, "cxceDebit")->estVide());
        QCOMPARE(enfant<QComboBox>(dialogue, "cbTiers")->currentText(), QString());
        QCOMPARE(enfant<QComboBox>(dialogue, "cbModePaiement")->currentText(), QString());
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::Categorie).toString(), QString());
        QCOMPARE(texteLabel(dialogue, "lTotalAffecte"), QStringLiteral("0,00"));
    }

    // Checks how the grid's amounts follow the operation amount and share out what remains.
    void theSingleRowFollowsTheAmountAndNewRowsGetWhatRemains() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        auto* debit = enfant<TEditeurMontant>(dialogue, "cxceDebit");
        saisitChamp(debit, QStringLiteral("50"));
        fixeCellule(dialogue, 0, ColonneVentilation::Categorie, QStringLiteral("Alimentation"));
        // A lone row created after the debit receives the whole 50.
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::Debit).toDouble(), 50.0);
        // One row wholly assigned follows the operation's amount.
        saisitChamp(debit, QStringLiteral("60"));
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::Debit).toDouble(), 60.0);
        QCOMPARE(texteLabel(dialogue, "lResteAffecter"), QStringLiteral("0,00"));
        // With two rows nothing follows: the difference remains.
        fixeCellule(dialogue, 0, ColonneVentilation::Debit, 30.0);
        fixeCellule(dialogue, 1, ColonneVentilation::Categorie, QStringLiteral("Loisirs"));
        QCOMPARE(valeurVentilation(dialogue, 1, ColonneVentilation::Debit).toDouble(), 30.0);
        // Raising the amount to 100 with two rows leaves both at 30: the total is 60 and 40
        // remains.
        saisitChamp(debit, QStringLiteral("100"));
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::Debit).toDouble(), 30.0);
        QCOMPARE(valeurVentilation(dialogue, 1, ColonneVentilation::Debit).toDouble(), 30.0);
        QCOMPARE(texteLabel(dialogue, "lTotalAffecte"), QStringLiteral("60,00"));
        QCOMPARE(texteLabel(dialogue, "lResteAffecter"), QStringLiteral("40,00"));
        // Rows beyond the amount: a new row gets the excess in the other column.
        fixeCellule(dialogue, 1, ColonneVentilation::Debit, 80.0);
        fixeCellule(dialogue, 2, ColonneVentilation::Categorie, QStringLiteral("Santé"));
        QVERIFY(!valeurVentilation(dialogue, 2, ColonneVentilation::Debit).isValid());
        QCOMPARE(valeurVentilation(dialogue, 2, ColonneVentilation::Credit).toDouble(), 10.0);
        QCOMPARE(texteLabel(dialogue, "lResteAffecter"), QStringLiteral("0,00"));
        // Entering a debit on a row empties its credit; changing the category empties the
        // sub-category.
        fixeCellule(dialogue, 0, ColonneVentilation::SousCategorie, QStringLiteral("Boulangerie"));
        // A debit set on row 2 clears its credit of 10.
        fixeCellule(dialogue, 2, ColonneVentilation::Debit, 5.0);
        QVERIFY(!valeurVentilation(dialogue, 2, ColonneVentilation::Credit).isValid());
        fixeCellule(dialogue, 0, ColonneVentilation::Categorie, QStringLiteral("Logement"));
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::SousCategorie).toString(), QString());
        // A negative amount never enters a cell.
        QAbstractItemModel* m = grille(dialogue);
        // The model refuses -5 and row 2 keeps its 5.
        QVERIFY(!m->setData(m->index(2, ColonneVentilation::Debit), -5.0));
        QCOMPARE(valeurVentilation(dialogue, 2, ColonneVentilation::Debit).toDouble(), 5.0);
    }

    // A credit amount puts the remainder in the credit column: 1200 gives a row credit of 1200,
    // shown as "1 200,00" with a non-breaking space.
    void aCreditOperationGetsTheRemainderOnTheCreditSide() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        saisitChamp(enfant<TEditeurMontant>(dialogue, "cxceCredit"), QStringLiteral("1200"));
        fixeCellule(dialogue, 0, ColonneVentilation::Categorie, QStringLiteral("Salaires"));
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::Credit).toDouble(), 1200.0);
        QCOMPARE(texteLabel(dialogue, "lTotalAffecte"), QStringLiteral("1\u00A0200,00"));
        // Typing in the debit empties the credit.
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setFocus(Qt::MouseFocusReason);
        tape(QStringLiteral("3"));
        QVERIFY(enfant<TEditeurMontant>(dialogue, "cxceCredit")->estVide());
    }

    // Typing "-50" in the debit drops the minus, empties the credit and keeps 50, and the parser
    // rejects "-50" outright.
    void theMinusKeyNeverMakesANegativeAmount() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        auto* debit = enfant<TEditeurMontant>(dialogue, "cxceDebit");
        auto* credit = enfant<TEditeurMontant>(dialogue, "cxceCredit");
        credit->setMontant(20.0);
        debit->setFocus(Qt::MouseFocusReason);
        tape(QStringLiteral("-50"));
        QVERIFY(credit->estVide());
        QCOMPARE(debit->montant(), std::optional(50.0));
        QCOMPARE(TEditeurMontant::LitMontant(QStringLiteral("-50")), std::nullopt);
        // The store refuses a negative amount given by another road.
        SaisieOperation s = DossierOperations::saisie(compte, -50.0);
        const Verdict<ChampOperation> v = d.operations().EnregistreOperation(s);
        QVERIFY(!v.accepte());
        QCOMPARE(v.refus->instruction, QStringLiteral("Un montant ne peut pas être négatif"));
        QCOMPARE(d.compte("Operations"), 0);
    }

    void checks_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("instruction"); // the box shown (questions answered No)
        QTest::addColumn<QString>("focus");       // the control then focused

        // Each row names one fault in cas; the test sets it on an otherwise valid entry and
        // expects exactly that box, then the focus on the listed control.
        QTest::newRow("an unknown account is refused first")
            << "compte"
            << "Sélectionner un compte dans lequel passer l'opération"
            << "cbCompte";
        QTest::newRow("a zero amount is asked about, No stops on the debit")
            << "montant"
            << "Le montant de l'opération est nul. Confirmez-vous la saisie ?"
            << "cxceDebit";
        QTest::newRow("an empty currency is refused") << "devise"
                                                      << "Sélectionner la devise de l'opération"
                                                      << "cbDevise";
        QTest::newRow("a cleared operation with a value date to come is asked about")
            << "pointee"
            << "Souhaitez-vous enregistrer l'opération comme non pointée ?"
            << "cxdeDateDebit";
        QTest::newRow("a cheque number used in the account is asked about in its own box")
            << "cheque"
            << "Le numéro de chèque saisi a déjà été utilisé. Confirmez-vous la saisie ?"
            << "eNumeroCheque";
        QTest::newRow("a split row without category is refused")
            << "sanscategorie"
            << "Vous devez spécifier une catégorie sur chaque ligne de ventilation de l'opération"
            << "cxVentilation";
        QTest::newRow("an unknown category is refused") << "categorie"
                                                        << "La catégorie 'Voyages' n'existe pas"
                                                        << "cxVentilation";
        QTest::newRow("a sub-category of another category is refused")
            << "souscategorie"
            << "La sous catégorie 'Loyer' n'existe pas pour la catégorie 'Alimentation'"
            << "cxVentilation";
        QTest::newRow("a split row without amount is refused")
            << "sansmontant"
            << "Aucun montant de ventilation n'est saisi sur une ou plusieurs lignes de ventilation."
            << "cxVentilation";
        QTest::newRow("an incomplete split is asked about")
            << "incomplete"
            << "La répartition du montant sur les catégories n'est pas complète. Confirmez vous la saisie ?"
            << "cxVentilation";
    }

    // Questions are answered No by default, so each asked-about case stops like a refusal and the
    // dialog stays open.
    void checks() {
        QFETCH(QString, cas);
        QFETCH(QString, instruction);
        QFETCH(QString, focus);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        // The reserved operation holds cheque 0000042, which the "cheque" case types again to get
        // the duplicate question.
        d.reserve([&] {
            SaisieOperation s = DossierOperations::saisie(compte, 10.0);
            s.numeroCheque = QStringLiteral("0000042");
            return s;
        }());
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        // Everything valid, then the one fault of the case.
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(25.0);
        grille(dialogue); // the grid starts with one empty row
        if (cas == QLatin1String("compte"))
            enfant<QComboBox>(dialogue, "cbCompte")->setEditText(QStringLiteral("Inconnu"));
        if (cas == QLatin1String("montant"))
            enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(std::nullopt);
        if (cas == QLatin1String("devise"))
            enfant<QComboBox>(dialogue, "cbDevise")->setCurrentIndex(-1);
        // Cleared with a value date three days after today is the combination that raises the
        // not-cleared question.
        if (cas == QLatin1String("pointee")) {
            enfant<QCheckBox>(dialogue, "cbPointee")->setChecked(true);
            enfant<TChampDate>(dialogue, "cxdeDateDebit")->setDate(d.aujourdhui().addDays(3));
        }
        if (cas == QLatin1String("cheque"))
            enfant<QLineEdit>(dialogue, "eNumeroCheque")->setText(QStringLiteral("0000042"));
        if (cas == QLatin1String("sanscategorie"))
            fixeCellule(dialogue, 0, ColonneVentilation::Libelle, QStringLiteral("Sans catégorie"));
        if (cas == QLatin1String("categorie"))
            fixeCellule(dialogue, 0, ColonneVentilation::Categorie, QStringLiteral("Voyages"));
        if (cas == QLatin1String("souscategorie")) {
            fixeCellule(dialogue, 0, ColonneVentilation::Categorie, QStringLiteral("Alimentation"));
            fixeCellule(dialogue, 0, ColonneVentilation::SousCategorie, QStringLiteral("Loyer"));
        }
        if (cas == QLatin1String("sansmontant")) {
            fixeCellule(dialogue, 0, ColonneVentilation::Categorie, QStringLiteral("Alimentation"));
            // Clearing the debit cell leaves the row with a category and no amount.
            fixeCellule(dialogue, 0, ColonneVentilation::Debit, QVariant());
        }
        if (cas == QLatin1String("incomplete")) {
            fixeCellule(dialogue, 0, ColonneVentilation::Categorie, QStringLiteral("Alimentation"));
            // A row of 5 against the 25 debit leaves 20 unassigned.
            fixeCellule(dialogue, 0, ColonneVentilation::Debit, 5.0);
        }
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();

        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction, instruction);
        // The duplicate-cheque box carries its own title, object name and don't-show-again check
        // text; the other boxes carry the dialog's title.
        QCOMPARE(r.boites.at(0).titre, cas == QLatin1String("cheque")
                                           ? QStringLiteral("Supprimer une opération")
                                           : QStringLiteral("Nouvelles opérations bancaires"));
        if (cas == QLatin1String("cheque")) {
            QCOMPARE(r.boites.at(0).nom, QStringLiteral("tdConfirmerDoublonCheque"));
            QCOMPARE(r.boites.at(0).verification, QStringLiteral("Ne plus afficher ce message à l'avenir"));
        }
        QCOMPARE(focusNom(), focus);
        QVERIFY(dialogue.isVisible());
        // Only the operation reserved at the start is in the table, so no case wrote anything.
        QCOMPARE(d.compte("Operations"), 1);
    }

    void aDeferredCardPaymentIsBookedDeferredAfterTheClearedQuestion() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 500.0);
        Repondeurs r;
        // Questions are answered Yes here, so the not-cleared question lets the save go through.
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        enfant<TChampDate>(dialogue, "cxdeDateOperation")->setDate(d.aujourdhui());
        // Ticking the deferred card box fills the value date with the operation date and the
        // payment method with "Carte bancaire".
        enfant<QCheckBox>(dialogue, "cbDebitDiffereCarte")->click();
        QCOMPARE(enfant<TChampDate>(dialogue, "cxdeDateDebit")->date(), d.aujourdhui());
        QCOMPARE(enfant<QComboBox>(dialogue, "cbModePaiement")->currentText(),
                 QStringLiteral("Carte bancaire"));
        enfant<TChampDate>(dialogue, "cxdeDateDebit")->setDate(d.aujourdhui().addDays(20));
        enfant<QCheckBox>(dialogue, "cbPointee")->setChecked(true);
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(80.0);
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Souhaitez-vous enregistrer l'opération comme non pointée ?"));
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        // Answering Yes to the not-cleared question books the operation as deferred, not as
        // cleared.
        QCOMPARE(d.etat(dialogue.codeOperation()), ETAT_DIFFEREE);
        // A deferred debit of 80 leaves the current balance at 500 and takes only the balance to
        // come to 500 − 80 = 420.
        QCOMPARE(d.soldes(compte).soldeEnCours, 500.0);
        QCOMPARE(d.soldes(compte).soldeAVenir, 420.0);
        // Unticking clears the value date and the payment method.
        TfSaisieOperation autre(d.dossier(), ModeSaisie::Nouveau, compte);
        enfant<QCheckBox>(autre, "cbDebitDiffereCarte")->click();
        enfant<QCheckBox>(autre, "cbDebitDiffereCarte")->click();
        QVERIFY(!enfant<TChampDate>(autre, "cxdeDateDebit")->date().isValid());
        QCOMPARE(enfant<QComboBox>(autre, "cbModePaiement")->currentText(), QString());
    }

    // A credit of 40 with a value date, a cheque, a cleared state, a payee and one split row is
    // copied, then modified.
    void modifyAndCopyOpenTheOperationAndCopyLeavesTheValueDateEmpty() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 100.0);
        SaisieOperation s = DossierOperations::saisie(compte, 0.0, 40.0);
        s.dateOperation = QDate(2024, 3, 1);
        s.dateDebit = QDate(2024, 3, 4);
        s.pointee = true;
        s.numeroCheque = QStringLiteral("77");
        s.libelleTiers = QStringLiteral("Mutuelle");
        // The row's fields in order: category, sub-category, debit, credit and label.
        s.ventilation = {{QStringLiteral("Remboursements"), QStringLiteral("Mutuelle"), std::nullopt, 40.0,
                          QStringLiteral("Lunettes")}};
        const int code = d.reserve(s);
        Repondeurs r;
        {
            TfSaisieOperation copie(d.dossier(), ModeSaisie::Copie, code);
            QCOMPARE(copie.windowTitle(), QStringLiteral("Copier l'opération bancaire"));
            // Copy mode hides save-and-continue, makes OK the default and calls the cancel button
            // Annuler.
            QVERIFY(enfant<QPushButton>(copie, "bEnregistrerContinuer")->isHidden());
            QCOMPARE(enfant<QPushButton>(copie, "bEnregistrerQuitter")->text(), QStringLiteral("OK"));
            QVERIFY(enfant<QPushButton>(copie, "bEnregistrerQuitter")->isDefault());
            QCOMPARE(enfant<QPushButton>(copie, "bAnnulerQuitter")->text(), QStringLiteral("Annuler"));
            QCOMPARE(enfant<QLineEdit>(copie, "eNumeroCheque")->text(), QStringLiteral("77"));
            QVERIFY(enfant<QCheckBox>(copie, "cbPointee")->isChecked());
            // Copy leaves the value date empty while keeping the rest, including the cleared box.
            QVERIFY(!enfant<TChampDate>(copie, "cxdeDateDebit")->date().isValid());
            QCOMPARE(enfant<TEditeurMontant>(copie, "cxceCredit")->montant(), std::optional(40.0));
            QCOMPARE(valeurVentilation(copie, 0, ColonneVentilation::SousCategorie).toString(),
                     QStringLiteral("Mutuelle"));
            enfant<QLineEdit>(copie, "eNumeroCheque")->setText(QStringLiteral("78"));
            enfant<QPushButton>(copie, "bEnregistrerQuitter")->click();
            QVERIFY(r.boites.isEmpty());
            const Operation o = *d.operations().DonneOperation(copie.codeOperation());
            QVERIFY(o.codeOperation != code);
            // With the value date empty, the copy is stored with the operation date, 1 March, as
            // its value date.
            QCOMPARE(o.dateDebit, QDate(2024, 3, 1));
            QCOMPARE(o.nombreLignesVentilation, 1);
        }
        // Modify mode loads the original value date of 4 March.
        TfSaisieOperation modification(d.dossier(), ModeSaisie::Modification, code);
        QCOMPARE(modification.windowTitle(), QStringLiteral("Modifier l'opération bancaire"));
        QCOMPARE(enfant<TChampDate>(modification, "cxdeDateDebit")->date(), QDate(2024, 3, 4));
        enfant<TEditeurMontant>(modification, "cxceCredit")->setMontant(45.0);
        // The split row is raised to 45 along with the amount, so the entry stays complete.
        fixeCellule(modification, 0, ColonneVentilation::Credit, 45.0);
        enfant<QPushButton>(modification, "bEnregistrerQuitter")->click();
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(d.compte("Operations"), 2);
        QCOMPARE(d.operations().DonneOperation(code)->montantDeviseOperation, 45.0);
        // The opening 100, the copy's 40 and the modified 45 give 100 + 40 + 45 = 185.
        QCOMPARE(d.soldes(compte).soldeEnCours, 185.0);
    }

    void aCancelledEntryModifiedStaysCancelled_data() {
        QTest::addColumn<bool>("virement");
        QTest::newRow("an operation") << false;
        QTest::newRow("a transfer, both halves") << true;
    }
    // A cancelled operation or transfer is reopened in modify mode through Saisit; the responder
    // fills a comment and saves inside the dialog.
    void aCancelledEntryModifiedStaysCancelled() {
        QFETCH(bool, virement);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 100.0);
        const int epargne = d.creeCompte(QStringLiteral("Épargne"), 50.0);
        // For a transfer, the first code of the pair is the one opened.
        const int code = virement ? d.vire(DossierOperations::virement(compte, epargne, 30.0)).first
                                  : d.reserve(DossierOperations::saisie(compte, 30.0));
        d.operations().AnnuleOperation(code);
        Repondeurs r;
        int marques = 0;
        int casesGrisees = 0;
        r.surDialogue = [&](QDialog& dialogue) {
            // Counts the visible "Opération annulée" marks and the disabled checkboxes about
            // clearing, once per half shown.
            for (const QLabel* l : dialogue.findChildren<QLabel*>())
                marques += !l->isHidden() && l->text() == QStringLiteral("Opération annulée");
            for (const QCheckBox* c : dialogue.findChildren<QCheckBox*>())
                casesGrisees += c->text().contains(QStringLiteral("pointé")) && !c->isEnabled();
            enfant<QPlainTextEdit>(dialogue, "mCommentaires")->setPlainText(QStringLiteral("Revu"));
            enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
            return dialogue.result();
        };
        QVERIFY(TfSaisieOperation::Saisit(d.dossier(), ModeSaisie::Modification, code));
        QVERIFY(r.boites.isEmpty());
        // A transfer shows both halves marked, an operation one, and each mark comes with a
        // disabled clearing box.
        QCOMPARE(marques, virement ? 2 : 1);
        QCOMPARE(casesGrisees, marques);
        QCOMPARE(d.operations().DonneOperation(code)->commentaires, QStringLiteral("Revu"));
        QCOMPARE(d.etat(code), ETAT_ANNULEE);
        if (virement)
            QCOMPARE(d.etat(d.operations().DonneCreditVirement(code)), ETAT_ANNULEE);
        // The cancelled 30 never enters either account, before or after the save.
        QCOMPARE(d.soldes(compte).soldeEnCours, 100.0);
        QCOMPARE(d.soldes(compte).soldeAVenir, 100.0);
        QCOMPARE(d.soldes(epargne).soldeAVenir, 50.0);
    }

    void anImpossibleDateIsRefusedAndKeepsTheFocus_data() {
        QTest::addColumn<QString>("champ");
        QTest::newRow("the operation date") << QStringLiteral("cxdeDateOperation");
        QTest::newRow("the value date") << QStringLiteral("cxdeDateDebit");
    }
    // Both date fields refuse 31 February when left, warn with the text as typed and keep both the
    // focus and the text.
    void anImpossibleDateIsRefusedAndKeepsTheFocus() {
        QFETCH(QString, champ);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 100.0);
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(10.0);
        auto* date = enfant<TChampDate>(dialogue, champ.toLatin1().constData());
        date->setFocus();
        tape(QStringLiteral("31/02/2026"));
        tab();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction, QStringLiteral("La date '31/02/2026' n'est pas valide"));
        QCOMPARE(r.boites.at(0).icone, IconeTache::Avertissement);
        QCOMPARE(focusNom(), champ);
        QCOMPARE(date->text(), QStringLiteral("31/02/2026"));

        // Saving with it is refused the same way, nothing written.
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
        // Saving brings the same box again, so the count reaches 2, and writes nothing.
        QCOMPARE(r.boites.size(), 2);
        QCOMPARE(r.boites.at(1).instruction, r.boites.at(0).instruction);
        QCOMPARE(d.compte("Operations"), 0);
        QCOMPARE(focusNom(), champ);
    }

    void thePayeeTakesAsManyCharactersAsThePayeeList_data() {
        QTest::addColumn<bool>("virement");
        QTest::newRow("operation") << false;
        QTest::newRow("transfer") << true;
    }
    // The same limit holds in the operation dialog and the transfer dialog, held behind one
    // QDialog pointer.
    void thePayeeTakesAsManyCharactersAsThePayeeList() {
        QFETCH(bool, virement);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 100.0);
        Repondeurs r;
        std::unique_ptr<QDialog> dialogue;
        if (virement)
            dialogue = std::make_unique<TfSaisieVirement>(d.dossier(), ModeSaisie::Nouveau, compte);
        else
            dialogue = std::make_unique<TfSaisieOperation>(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(*dialogue);
        auto* tiers = enfant<QComboBox>(*dialogue, "cbTiers");
        tiers->setFocus();
        // 40 characters are typed, and the field keeps only kLongueurLibelleTiers of them.
        tape(QString(40, u'x'));
        QCOMPARE(tiers->currentText().size(), kLongueurLibelleTiers);
    }

    // The account's default payment method is proposed again after save-and-continue, even if the
    // last entry used another.
    void saveAndContinueProposesTheAccountsPaymentMethodAgain() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 100.0);
        Compte c = *d.comptes().RechercheCompte(compte);
        c.modePaiementDefaut = QStringLiteral("Carte bancaire");
        QVERIFY(d.comptes().EnregistreCompte(c).accepte());
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        auto* paiement = enfant<QComboBox>(dialogue, "cbModePaiement");
        QCOMPARE(paiement->currentText(), QStringLiteral("Carte bancaire"));
        paiement->setEditText(QStringLiteral("Chèque"));
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(10.0);
        enfant<QPushButton>(dialogue, "bEnregistrerContinuer")->click();
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(d.operations().DonneOperation(dialogue.codeOperation())->modePaiement,
                 QStringLiteral("Chèque"));
        // After the save the field shows the account's default again.
        QCOMPARE(paiement->currentText(), QStringLiteral("Carte bancaire"));
    }

    // Two debits of 70 then 82 for EDF, with payment method, comment, cheque and split row, feed
    // the auto-fill.
    void payeeAutoFillWorksInNewModeOnly() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        Tiers t;
        t.libelle = QStringLiteral("EDF");
        QVERIFY(d.dossier().dmTiers().EnregistreTiers(t));
        for (const double montant : {70.0, 82.0}) {
            SaisieOperation s = DossierOperations::saisie(compte, montant);
            s.libelleTiers = QStringLiteral("EDF");
            s.modePaiement = QStringLiteral("Prélèvement");
            s.commentaires = QStringLiteral("Électricité");
            s.numeroCheque = QStringLiteral("12");
            s.ventilation = {
                {QStringLiteral("Logement"), QStringLiteral("Électricité"), montant, std::nullopt, {}}};
            d.reserve(s);
        }
        Repondeurs r;
        TfSaisieOperation nouvelle(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(nouvelle);
        enfant<QCheckBox>(nouvelle, "cbPointee")->setChecked(true);
        // Typing "edf" matches the payee EDF regardless of case and fills the entry from the
        // operation booked second, with 82.
        saisitChamp(enfant<QComboBox>(nouvelle, "cbTiers"), QStringLiteral("edf"));
        QCOMPARE(enfant<QComboBox>(nouvelle, "cbTiers")->currentText(), QStringLiteral("EDF"));
        QCOMPARE(enfant<TEditeurMontant>(nouvelle, "cxceDebit")->montant(), std::optional(82.0));
        QCOMPARE(enfant<QComboBox>(nouvelle, "cbModePaiement")->currentText(), QStringLiteral("Prélèvement"));
        QCOMPARE(enfant<QPlainTextEdit>(nouvelle, "mCommentaires")->toPlainText(),
                 QStringLiteral("Électricité"));
        // The cheque number is not carried over, and the cleared box is unticked.
        QCOMPARE(enfant<QLineEdit>(nouvelle, "eNumeroCheque")->text(), QString());
        QVERIFY(!enfant<QCheckBox>(nouvelle, "cbPointee")->isChecked());
        QCOMPARE(valeurVentilation(nouvelle, 0, ColonneVentilation::SousCategorie).toString(),
                 QStringLiteral("Électricité"));
        // Passing through the field again keeps what the user changed since.
        enfant<QPlainTextEdit>(nouvelle, "mCommentaires")->clear();
        enfant<TEditeurMontant>(nouvelle, "cxceDebit")->setMontant(90.0);
        saisitChamp(enfant<QComboBox>(nouvelle, "cbTiers"), QStringLiteral("EDF"));
        QCOMPARE(enfant<TEditeurMontant>(nouvelle, "cxceDebit")->montant(), std::optional(90.0));
        nouvelle.close();

        // Assisted entry switched off.
        d.dossier().dmParametres().preferences.saisieAssistee = false;
        TfSaisieOperation sansAide(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(sansAide);
        saisitChamp(enfant<QComboBox>(sansAide, "cbTiers"), QStringLiteral("EDF"));
        QVERIFY(enfant<TEditeurMontant>(sansAide, "cxceDebit")->estVide());
        sansAide.close();
        d.dossier().dmParametres().preferences.saisieAssistee = true;

        // Code 1 is the first operation reserved, the one with 70.
        TfSaisieOperation modification(d.dossier(), ModeSaisie::Modification, 1);
        montre(modification);
        enfant<QPlainTextEdit>(modification, "mCommentaires")->clear();
        saisitChamp(enfant<QComboBox>(modification, "cbTiers"), QStringLiteral("EDF"));
        // In modify mode the payee does not fill anything: the amount stays 70 and the emptied
        // comment stays empty.
        QCOMPARE(enfant<TEditeurMontant>(modification, "cxceDebit")->montant(), std::optional(70.0));
        QVERIFY(enfant<QPlainTextEdit>(modification, "mCommentaires")->toPlainText().isEmpty());
    }

    void chequeBooksProposeTheNextNumberAndAdvanceOnBooking() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        // Book 2's last number is set to 41, so the button proposes the next one.
        d.comptes().FixeDernierNumeroCheque(compte, 2, 41);
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        auto* numero = enfant<QLineEdit>(dialogue, "eNumeroCheque");
        QCOMPARE(enfant<QPushButton>(dialogue, "bCheque2")->toolTip(),
                 QStringLiteral("Numéro chèque du chéquier n°2"));
        QCOMPARE(enfant<QPushButton>(dialogue, "bCheque2")->focusPolicy(), Qt::NoFocus);
        enfant<QPushButton>(dialogue, "bCheque2")->click();
        // The proposed number is 41 + 1 = 42, shown padded to seven digits.
        QCOMPARE(numero->text(), QStringLiteral("0000042"));
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(12.0);
        enfant<QPushButton>(dialogue, "bEnregistrerContinuer")->click();
        // Booking with the proposed number advances book 2 to 42.
        QCOMPARE(d.comptes().RechercheCompte(compte)->dernierNumeroCheque2, 42);
        // A number typed over the proposal forgets the book.
        enfant<QPushButton>(dialogue, "bCheque2")->click();
        // After save-and-continue the next proposal is 43; typing 50 over it leaves the book at
        // 42.
        QCOMPARE(numero->text(), QStringLiteral("0000043"));
        saisitChamp(numero, QStringLiteral("0000050"));
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(13.0);
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
        QCOMPARE(d.compte("Operations"), 2);
        QCOMPARE(d.comptes().RechercheCompte(compte)->dernierNumeroCheque2, 42);
    }

    void theTagMenuInsertsAtTheCaret() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        auto* commentaires = enfant<QPlainTextEdit>(dialogue, "mCommentaires");
        // The caret is put at the end, after the trailing space, where the tag must go.
        commentaires->setPlainText(QStringLiteral("Loyer "));
        commentaires->moveCursor(QTextCursor::End);
        QMenu* menu = enfant<QPushButton>(dialogue, "bLibelleAutomatique")->menu();
        QStringList groupes;
        QAction* mois = nullptr;
        // Only actions with submenus are groups; the month-name tag is searched inside them.
        for (QAction* a : menu->actions())
            if (a->menu()) {
                groupes << a->text();
                for (QAction* b : a->menu()->actions())
                    if (b->text() == QStringLiteral("<nmo> Nom du mois de l'opération (minuscules)"))
                        mois = b;
            }
        QCOMPARE(groupes,
                 (QStringList{QStringLiteral("Date d'&opération"), QStringLiteral("Date du &jour")}));
        QVERIFY(mois);
        mois->trigger();
        QCOMPARE(commentaires->toPlainText(), QStringLiteral("Loyer <nmo>"));
        // The caret lands right after the inserted tag: "Loyer <nmo>" is 11 characters.
        QCOMPARE(commentaires->textCursor().position(), 11);
        // An operation dated February expands the tag to "février" when saved.
        enfant<TChampDate>(dialogue, "cxdeDateOperation")->setDate(QDate(2024, 2, 10));
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(700.0);
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
        QCOMPARE(d.operations().DonneOperation(dialogue.codeOperation())->commentaires,
                 QStringLiteral("Loyer février"));
    }

    void captionsButtonsAndHelpFollowTheMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("aide");
        QTest::newRow("new") << int(ModeSaisie::Nouveau) << "Nouvelles opérations bancaires"
                             << "OperationsCreer";
        QTest::newRow("modify") << int(ModeSaisie::Modification) << "Modifier l'opération bancaire"
                                << "OperationsModifier";
        QTest::newRow("copy") << int(ModeSaisie::Copie) << "Copier l'opération bancaire"
                              << "OperationsCopier";
        QTest::newRow("schedule") << int(ModeSaisie::Echeance)
                                  << "Saisie de l'opération planifiée dans le livre de comptes"
                                  << "EcheancesSaisir";
    }

    // The dialog is built but not shown; the title, buttons and help page follow the mode alone.
    void captionsButtonsAndHelpFollowTheMode() {
        QFETCH(int, mode);
        QFETCH(QString, titre);
        QFETCH(QString, aide);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        const int operation = d.reserve(DossierOperations::saisie(compte, 10.0));
        ValeursOperationPlanifiee v;
        v.libelleEcheance = QStringLiteral("Loyer");
        v.periodicite = PERIODICITE_MOIS;
        v.libelleCompte = QStringLiteral("Compte courant");
        v.codeDevise = QStringLiteral("EUR");
        v.debit = 10.0;
        const int echeance = d.dossier().dmEcheances().EnregistreOperationPlanifiee(v).valeur;
        const ModeSaisie m = ModeSaisie(mode);
        Repondeurs r;
        // New mode takes an account code, schedule mode a schedule code, and the other modes an
        // operation code.
        TfSaisieOperation dialogue(d.dossier(), m,
                                   m == ModeSaisie::Nouveau    ? compte
                                   : m == ModeSaisie::Echeance ? echeance
                                                               : operation);
        QCOMPARE(dialogue.windowTitle(), titre);
        const bool nouvelle = m == ModeSaisie::Nouveau;
        // Save-and-continue exists only in new mode, where it is the default button.
        QCOMPARE(enfant<QPushButton>(dialogue, "bEnregistrerContinuer")->isHidden(), !nouvelle);
        QCOMPARE(enfant<QPushButton>(dialogue, "bEnregistrerContinuer")->isDefault(), nouvelle);
        QCOMPARE(enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->text(),
                 nouvelle ? QStringLiteral("Enregistrer et quitter") : QStringLiteral("OK"));
        QCOMPARE(enfant<QPushButton>(dialogue, "bAnnulerQuitter")->text(),
                 nouvelle ? QStringLiteral("Annuler et quitter") : QStringLiteral("Annuler"));
        enfant<QPushButton>(dialogue, "bAide")->click();
        QCOMPARE(TfAide::instance()->pageAffichee(), aide);
        TfAide::instance()->close();
    }

    // A monthly schedule of 750 due 5 March is opened in schedule mode, booked, and its tags
    // expanded.
    void aScheduledOperationIsBookedWithItsTagsExpandedAndTheScheduleMovesOn() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"), 2000.0);
        ValeursOperationPlanifiee v;
        v.libelleEcheance = QStringLiteral("Loyer");
        v.periodicite = PERIODICITE_MOIS;
        v.dateProchaineEcheance = QDate(2024, 3, 5);
        v.libelleCompte = QStringLiteral("Compte courant");
        v.libelleTiers = QStringLiteral("Agence du port");
        v.modePaiement = QStringLiteral("Prélèvement");
        v.codeDevise = QStringLiteral("EUR");
        v.debit = 750.0;
        v.commentaires = QStringLiteral("Loyer de <nmo> <ao>");
        v.ventilation = {{QStringLiteral("Logement"), QStringLiteral("Loyer"), 700.0, {}, {}},
                         {QStringLiteral("Logement"), QStringLiteral("Charges"), 50.0, {}, {}}};
        const int echeance = d.dossier().dmEcheances().EnregistreOperationPlanifiee(v).valeur;
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Echeance, echeance);
        QCOMPARE(enfant<TChampDate>(dialogue, "cxdeDateOperation")->date(), QDate(2024, 3, 5));
        // The tags stay unexpanded in the dialog and are expanded only when saved.
        QCOMPARE(enfant<QPlainTextEdit>(dialogue, "mCommentaires")->toPlainText(),
                 QStringLiteral("Loyer de <nmo> <ao>"));
        QCOMPARE(enfant<TEditeurMontant>(dialogue, "cxceDebit")->montant(), std::optional(750.0));
        QVERIFY(!enfant<QCheckBox>(dialogue, "cbPointee")->isChecked());
        QCOMPARE(valeurVentilation(dialogue, 1, ColonneVentilation::SousCategorie).toString(),
                 QStringLiteral("Charges"));
        // The two split rows, 700 + 50, make up the 750 exactly.
        QCOMPARE(texteLabel(dialogue, "lResteAffecter"), QStringLiteral("0,00"));
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
        QVERIFY(r.boites.isEmpty());
        const Operation o = *d.operations().DonneOperation(dialogue.codeOperation());
        // The operation date of March 2024 gives "mars" for the month and 2024 for the year.
        QCOMPARE(o.commentaires, QStringLiteral("Loyer de mars 2024"));
        QCOMPARE(o.nombreLignesVentilation, 2);
        // The booked 750 takes the balance from 2000 to 1250.
        QCOMPARE(d.soldes(compte).soldeEnCours, 1250.0);
        // Booking moves the next due date one month on, from 5 March to 5 April.
        QCOMPARE(d.dossier().dmEcheances().RechercheEcheance(echeance)->dateProchaineEcheance,
                 QDate(2024, 4, 5));
    }

    void createEntriesOpenTheListsAndTakeWhatWasPicked() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        Tiers t;
        t.libelle = QStringLiteral("Pharmacie Centrale");
        QVERIFY(d.dossier().dmTiers().EnregistreTiers(t));
        Repondeurs r;
        // The responder selects Restaurant in the category tree when the list has one, and closes
        // the list with bFermer in every case.
        r.surDialogue = [](QDialog& liste) {
            if (auto* arbre = liste.findChild<QTreeWidget*>(QStringLiteral("tvCategories"))) {
                const QList<QTreeWidgetItem*> trouves =
                    arbre->findItems(QStringLiteral("Restaurant"), Qt::MatchExactly | Qt::MatchRecursive);
                arbre->setCurrentItem(trouves.constFirst());
            }
            enfant<QPushButton>(liste, "bFermer")->click();
            return liste.result();
        };
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        montre(dialogue);
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(32.0);
        // "<Créer...>" chosen in the category cell's list.
        auto* vue = enfant<QTableView>(dialogue, "cxVentilation");
        vue->setFocus();
        vue->setCurrentIndex(vue->model()->index(0, ColonneVentilation::Categorie));
        // Opening the cell editor creates the combo box that the test finds under the view.
        vue->edit(vue->currentIndex());
        auto* liste = vue->findChild<QComboBox*>();
        QVERIFY(liste);
        QCOMPARE(liste->itemText(0), QStringLiteral("<Créer...>"));
        liste->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which only fires on a user choice, so it is
        // emitted by hand.
        Q_EMIT liste->activated(0);
        // The list opens through the event loop, so the test waits until the responder has seen
        // it.
        QTRY_COMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fListeCategories")});
        // Picking the sub-category Restaurant fills its parent category Alimentation, and the row
        // keeps the 32 debit.
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::Categorie).toString(),
                 QStringLiteral("Alimentation"));
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::SousCategorie).toString(),
                 QStringLiteral("Restaurant"));
        QCOMPARE(valeurVentilation(dialogue, 0, ColonneVentilation::Debit).toDouble(), 32.0);
        // "<Créer...>" typed in the payee field: the payee list opens, its payee comes back.
        saisitChamp(enfant<QComboBox>(dialogue, "cbTiers"), QStringLiteral("<Créer...>"));
        QCOMPARE(r.ordre.last(), QStringLiteral("dialogue:fListeTiers"));
        // The list was closed with this payee current, so it comes back into the field.
        QCOMPARE(enfant<QComboBox>(dialogue, "cbTiers")->currentText(), QStringLiteral("Pharmacie Centrale"));
    }

    void aDatabaseErrorKeepsTheDialogOpenWithItsValues() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Compte courant"));
        // The trigger makes every insert into Operations fail, so saving hits a database error.
        d.db().execute(
            "CREATE TRIGGER refus BEFORE INSERT ON Operations BEGIN SELECT RAISE(ABORT, 'refus'); END");
        Repondeurs r;
        TfSaisieOperation dialogue(d.dossier(), ModeSaisie::Nouveau, compte);
        enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(10.0);
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction,
                 QStringLiteral("Une erreur est survenue dans le fichier de données"));
        // After the error the dialog reports nothing saved and keeps the amount typed, and the
        // account has no operation.
        QVERIFY(!dialogue.aEnregistre());
        QCOMPARE(enfant<TEditeurMontant>(dialogue, "cxceDebit")->montant(), std::optional(10.0));
        QCOMPARE(d.soldes(compte).nombreOperations, 0);
    }
};

QTEST_MAIN(TestSaisieOperation)
#include "tst_SaisieOperation.moc"
