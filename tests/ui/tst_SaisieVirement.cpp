/*
 * Drives the transfer entry dialog through the keyboard, widget setters and its save buttons on a
 * dossier holding a euro account and a dollar account. It then reads the result back from the
 * dossier's operations, balances and schedules. Each slot builds a fresh DossierVirements and a
 * Repondeurs. The Repondeurs records in ordre and boites every dialog and message box shown, and
 * supplies their answers, with surDialogue scripting what happens once a dialog is up. Dialogs are
 * opened either directly or through the static Saisit entry points of the operation and transfer
 * dialogs.
 */
#include "DossierOperations.h"
#include "RepondeurTest.h"
#include "SaisieClavier.h"
#include "accounts/SaisieOperation.h"
#include "accounts/SaisieVirement.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "schedule/LibEcheances.h"
#include "store/LibParametres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A dossier with a euro account and a dollar account, one dollar worth 0.9 euro.
class DossierVirements : public DossierOperations {
public:
    // The euro account opens at 1000 and the dollar one at zero, so every balance checked below is
    // 1000 minus, or zero plus, the transferred amount.
    DossierVirements() {
        courant = creeCompte(QStringLiteral("Compte courant"), 1000.0);
        dollars = creeCompte(QStringLiteral("Compte dollars"), 0.0, QStringLiteral("USD"));
        // The rate is given as dollars per euro, in force from the first of 2024: 100 € × (1 /
        // 0.9) gives 111.11 $ once rounded to cents, and 80 € gives 88.89 $.
        fixeTaux(QStringLiteral("USD"), 1.0 / 0.9, QDate(2024, 1, 1));
    }
    // Account codes returned by creeCompte, used as the dialog's starting account and to query
    // balances.
    int courant = 0;
    int dollars = 0;
};

} // namespace

// The transfer entry dialog on a real dossier.
class TestSaisieVirement final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // Enters a 100 € transfer from the euro account to the dollar account with only Tab and
    // typing, checking focus at a few stops so that a change in the dialog's tab order shows up
    // here.
    void aTransferBetweenTwoCurrenciesIsTypedWithTheKeyboard() {
        DossierVirements d;
        Repondeurs r;
        TfSaisieVirement dialogue(d.dossier(), ModeSaisie::Nouveau, d.courant);
        montre(dialogue);
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Nouveaux virements"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDevise")->currentText(), QStringLiteral("Euro"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbModePaiement")->currentText(), QStringLiteral("Virement"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDuCompte")->currentText(), QStringLiteral("Compte courant"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cxdeDateOperation"));
        // The Tab counts follow the dialog's tab order from the operation date field; the debit of
        // 100 below shows that the field reached after two Tabs takes the amount.
        tab();
        tab();
        tape(QStringLiteral("100"));
        tab();
        tab();
        tab();
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cbDuCompte"));
        tab();
        tab();
        tab();
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cbSurCompte"));
        // Typing in lower case still selects "Compte dollars", as the check after Tab shows, so
        // the match against the account list ignores case.
        tape(QStringLiteral("compte dollars"));
        tab();
        QCOMPARE(enfant<QComboBox>(dialogue, "cbSurCompte")->currentText(), QStringLiteral("Compte dollars"));
        tab();
        tab();
        tab();
        tab();
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("mCommentaires"));
        // Entering an empty comment proposes the automatic one.
        QCOMPARE(enfant<QPlainTextEdit>(dialogue, "mCommentaires")->toPlainText(),
                 QStringLiteral("Virement du compte Compte courant sur Compte dollars"));
        // Save and close; the dialog keeps the codes of both halves it wrote, read back through
        // codeOperationDebit and codeOperationCredit.
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();

        // Any check failing on save would have shown a box, so none may appear.
        QVERIFY(r.boites.isEmpty());
        const Operation debit = *d.operations().DonneOperation(dialogue.codeOperationDebit());
        const Operation credit = *d.operations().DonneOperation(dialogue.codeOperationCredit());
        QCOMPARE(debit.typeOperation, TYPE_VIREMENT);
        QCOMPARE(debit.montantDeviseOperation, 100.0);
        QCOMPARE(debit.montantDeviseCompte, 100.0);
        // The credit half keeps the amount and currency as typed, 100 EUR, while its
        // account-currency amount is converted: 100 / 0.9 = 111.11 $.
        QCOMPARE(credit.montantDeviseOperation, 100.0);
        QCOMPARE(credit.codeDevise, QStringLiteral("EUR"));
        QCOMPARE(credit.montantDeviseCompte, 111.11);
        // Both balances move: 1000 − 100 = 900 € on the source, and 0 + 111.11 $ on the
        // destination.
        QCOMPARE(d.soldes(d.courant).soldeEnCours, 900.0);
        QCOMPARE(d.soldes(d.dollars).soldeEnCours, 111.11);
        // The debit half is linked to its credit half in the dossier, which later lets either half
        // open the whole transfer.
        QCOMPARE(d.operations().DonneCreditVirement(debit.codeOperation), credit.codeOperation);
    }

    // The currency combo starts on the debited account's currency and follows a change of debited
    // account until the user picks a currency.
    void aNewTransferProposesTheDebitedAccountsCurrency() {
        DossierVirements d;
        Repondeurs r;
        const auto devise = [](QDialog& dialogue) {
            return enfant<QComboBox>(dialogue, "cbDevise")->currentText();
        };
        {
            // The block scope destroys this first dialog before the second is built, so the two
            // never exist together.
            TfSaisieVirement depuisDollars(d.dossier(), ModeSaisie::Nouveau, d.dollars);
            QCOMPARE(devise(depuisDollars), QStringLiteral("Dollar américain"));
        }
        TfSaisieVirement dialogue(d.dossier(), ModeSaisie::Nouveau, d.courant);
        montre(dialogue);
        QCOMPARE(devise(dialogue), QStringLiteral("Euro"));
        auto* duCompte = enfant<QComboBox>(dialogue, "cbDuCompte");
        duCompte->setFocus();
        duCompte->lineEdit()->selectAll();
        tape(QStringLiteral("compte dollars"));
        tab();
        QCOMPARE(devise(dialogue), QStringLiteral("Dollar américain"));

        // A currency the user picked stays whatever account is then chosen.
        auto* cbDevise = enfant<QComboBox>(dialogue, "cbDevise");
        // setCurrentText alone does not emit activated, which Qt raises only on user interaction,
        // so the signal is sent by hand to make the change count as the user's choice.
        cbDevise->setCurrentText(QStringLiteral("Euro"));
        Q_EMIT cbDevise->activated(cbDevise->currentIndex());
        // Switching the source to the euro account and back to the dollar one would bring the
        // dollar currency back if the picked currency were not kept.
        duCompte->setFocus();
        duCompte->lineEdit()->selectAll();
        tape(QStringLiteral("compte courant"));
        tab();
        duCompte->setFocus();
        duCompte->lineEdit()->selectAll();
        tape(QStringLiteral("compte dollars"));
        tab();
        QCOMPARE(devise(dialogue), QStringLiteral("Euro"));
    }

    // A transfer opened from either half shows the same direction, pointed states and credit date,
    // and saving it rewrites both halves in place.
    void modifyingFromTheReceivingAccountOpensTheSameTransfer() {
        DossierVirements d;
        // 50 € from the euro account, with the credit dated two days ahead and only the debit half
        // pointed.
        SaisieVirement v = DossierOperations::virement(d.courant, d.dollars, 50.0);
        v.dateDebitCredit = d.aujourdhui().addDays(2);
        v.debitPointe = true;
        const auto [debit, credit] = d.vire(v);
        Repondeurs r;
        // Credit half first, then debit half: both must load into the same form.
        for (const int code : {credit, debit}) {
            TfSaisieVirement dialogue(d.dossier(), ModeSaisie::Modification, code);
            QVERIFY(dialogue.chargee());
            QCOMPARE(dialogue.windowTitle(), QStringLiteral("Modifier le virement"));
            QCOMPARE(enfant<QComboBox>(dialogue, "cbDuCompte")->currentText(),
                     QStringLiteral("Compte courant"));
            QCOMPARE(enfant<QComboBox>(dialogue, "cbSurCompte")->currentText(),
                     QStringLiteral("Compte dollars"));
            QVERIFY(enfant<QCheckBox>(dialogue, "cbDebitPointe")->isChecked());
            QVERIFY(!enfant<QCheckBox>(dialogue, "cbCreditPointe")->isChecked());
            QCOMPARE(enfant<TChampDate>(dialogue, "cxdeDateCredit")->date(), d.aujourdhui().addDays(2));
            // Save-and-continue stays hidden in modification mode.
            QVERIFY(enfant<QPushButton>(dialogue, "bEnregistrerContinuer")->isHidden());
        }
        // Through the operation dialog's entry point, a transfer half opens the transfer dialog.
        r.surDialogue = [](QDialog& dialogue) {
            // The scripted response once the dialog shows: change the amount to 80 and save.
            enfant<TEditeurMontant>(dialogue, "cxceMontant")->setMontant(80.0);
            enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
            return dialogue.result();
        };
        // Saisit on the operation dialog gets the credit half's code, yet ordre shows that only
        // the transfer dialog was opened.
        QVERIFY(TfSaisieOperation::Saisit(d.dossier(), ModeSaisie::Modification, credit));
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fSaisieVirement")});
        // Still two operations, so the halves were rewritten and none added.
        QCOMPARE(d.compte("Operations"), 2);
        QCOMPARE(d.operations().DonneOperation(debit)->montantDeviseOperation, 80.0);
        // The credit half is deferred because its date is still two days ahead; the debit moves
        // the current balance to 1000 − 80 = 920 €, while the credit adds 80 / 0.9 = 88.89 $ only
        // to the balance to come.
        QCOMPARE(d.etat(credit), ETAT_DIFFEREE);
        QCOMPARE(d.soldes(d.courant).soldeEnCours, 920.0);
        QCOMPARE(d.soldes(d.dollars).soldeAVenir, 88.89);
    }

    // With the Virements link deleted, each half stands alone, and the dialog refuses to load it
    // in both modification and copy modes.
    void anIncompleteTransferIsRefusedWhenTheDialogOpens() {
        DossierVirements d;
        const auto [debit, credit] = d.vire(DossierOperations::virement(d.courant, d.dollars, 50.0));
        // Removing every Virements row keeps both operations but drops the link between the
        // halves.
        d.db().execute("DELETE FROM Virements");
        Repondeurs r;
        for (const ModeSaisie mode : {ModeSaisie::Modification, ModeSaisie::Copie}) {
            // Cleared for each mode, so each pass must raise exactly one box.
            r.boites.clear();
            TfSaisieVirement dialogue(d.dossier(), mode, credit);
            QVERIFY(!dialogue.chargee());
            QCOMPARE(r.boites.size(), 1);
            QCOMPARE(r.boites.at(0).instruction, QStringLiteral("Ce virement est incomplet"));
        }
        // The static Saisit also returns false on the debit half and never shows the dialog.
        QVERIFY(!TfSaisieVirement::Saisit(d.dossier(), ModeSaisie::Modification, debit));
        QVERIFY(!r.ordre.contains(QStringLiteral("dialogue:fSaisieVirement")));
    }

    // Typing a payee already used by a transfer fills the amount, both accounts and the comments
    // from that transfer, overriding the dialog's starting account.
    void payeeAutoFillTakesTheLastTransferAndItsAccounts() {
        DossierVirements d;
        // The earlier transfer goes from dollars to euros, the reverse of the direction the new
        // dialog opens with.
        SaisieVirement v = DossierOperations::virement(d.dollars, d.courant, 30.0);
        v.libelleTiers = QStringLiteral("Épargne");
        v.commentaires = QStringLiteral("Mise de côté");
        d.vire(v);
        Repondeurs r;
        TfSaisieVirement dialogue(d.dossier(), ModeSaisie::Nouveau, d.courant);
        montre(dialogue);
        // Focus arrives with a Tab reason, as it would for a user tabbing into the field.
        enfant<QComboBox>(dialogue, "cbTiers")->setFocus(Qt::TabFocusReason);
        tape(QStringLiteral("Épargne"));
        tab();
        QCOMPARE(enfant<TEditeurMontant>(dialogue, "cxceMontant")->montant(), std::optional(30.0));
        // The source becomes the dollar account although the dialog was opened on the euro one.
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDuCompte")->currentText(), QStringLiteral("Compte dollars"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbSurCompte")->currentText(), QStringLiteral("Compte courant"));
        QCOMPARE(enfant<QPlainTextEdit>(dialogue, "mCommentaires")->toPlainText(),
                 QStringLiteral("Mise de côté"));
    }

    // Each row breaks one thing in an otherwise valid entry: the case key, the expected
    // instruction of the single message box, and the objectName that must hold focus afterward.
    void checksStopOnTheFaultyField_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        QTest::newRow("a zero amount is asked about")
            << "montant"
            << "Le montant de l'opération est nul. Confirmez-vous la saisie ?"
            << "cxceMontant";
        QTest::newRow("an empty currency is refused") << "devise"
                                                      << "Sélectionner la devise de l'opération"
                                                      << "cbDevise";
        QTest::newRow("a cleared credit half with a value date to come is asked about")
            << "pointe"
            << "Souhaitez-vous enregistrer l'opération comme non pointée ?"
            << "cxdeDateCredit";
        QTest::newRow("an unknown credited account is refused")
            << "compte"
            << "Sélectionner un compte dans lequel passer l'opération"
            << "cbSurCompte";
    }

    void checksStopOnTheFaultyField() {
        QFETCH(QString, cas);
        QFETCH(QString, instruction);
        QFETCH(QString, focus);
        DossierVirements d;
        Repondeurs r;
        TfSaisieVirement dialogue(d.dossier(), ModeSaisie::Nouveau, d.courant);
        montre(dialogue);
        // The base entry is valid, with the dollar account credited with 10 €, so any box must
        // come from the single change the row makes.
        enfant<QComboBox>(dialogue, "cbSurCompte")->setEditText(QStringLiteral("Compte dollars"));
        enfant<TEditeurMontant>(dialogue, "cxceMontant")->setMontant(10.0);
        // A cleared amount is what the check reports as a zero amount.
        if (cas == QLatin1String("montant"))
            enfant<TEditeurMontant>(dialogue, "cxceMontant")->setMontant(std::nullopt);
        if (cas == QLatin1String("devise"))
            enfant<QComboBox>(dialogue, "cbDevise")->setCurrentIndex(-1);
        // A pointed credit half dated tomorrow leads to the question, and the focus then goes to
        // the credit date.
        if (cas == QLatin1String("pointe")) {
            enfant<QCheckBox>(dialogue, "cbCreditPointe")->setChecked(true);
            enfant<TChampDate>(dialogue, "cxdeDateCredit")->setDate(d.aujourdhui().addDays(1));
        }
        // This name matches neither of the dossier's two accounts.
        if (cas == QLatin1String("compte"))
            enfant<QComboBox>(dialogue, "cbSurCompte")->setEditText(QStringLiteral("Compte fermé"));
        enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
        // Exactly one box, titled like the dialog, and focus left on the faulty field; with no
        // operation written, the zero-amount and pointed questions must have been answered so as
        // to stop the save.
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites.at(0).instruction, instruction);
        QCOMPARE(r.boites.at(0).titre, QStringLiteral("Nouveaux virements"));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(d.compte("Operations"), 0);
    }

    // After save-and-continue the dialog keeps the date, source account, currency and cheque
    // number for the next transfer, and clears the destination, amount and payment mode.
    void saveAndContinueKeepsDateCurrencySourceAndCheque() {
        DossierVirements d;
        Repondeurs r;
        TfSaisieVirement dialogue(d.dossier(), ModeSaisie::Nouveau, d.courant);
        enfant<TChampDate>(dialogue, "cxdeDateOperation")->setDate(QDate(2024, 3, 10));
        enfant<QComboBox>(dialogue, "cbSurCompte")->setEditText(QStringLiteral("Compte dollars"));
        enfant<TEditeurMontant>(dialogue, "cxceMontant")->setMontant(10.0);
        // The leading zeros of the cheque number must survive as typed text.
        enfant<QLineEdit>(dialogue, "eNumeroCheque")->setText(QStringLiteral("0000007"));
        enfant<QPushButton>(dialogue, "bEnregistrerContinuer")->click();
        QVERIFY(r.boites.isEmpty());
        // Both halves of the first transfer are written before the form resets.
        QCOMPARE(d.compte("Operations"), 2);
        QCOMPARE(enfant<TChampDate>(dialogue, "cxdeDateOperation")->date(), QDate(2024, 3, 10));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDuCompte")->currentText(), QStringLiteral("Compte courant"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDevise")->currentText(), QStringLiteral("Euro"));
        QCOMPARE(enfant<QLineEdit>(dialogue, "eNumeroCheque")->text(), QStringLiteral("0000007"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbSurCompte")->currentText(), QString());
        QVERIFY(enfant<TEditeurMontant>(dialogue, "cxceMontant")->estVide());
        QCOMPARE(enfant<QComboBox>(dialogue, "cbModePaiement")->currentText(), QString());
    }

    // A monthly scheduled transfer, taken through the operation dialog in schedule mode, opens the
    // transfer dialog prefilled; saving books it and moves the schedule one month on, from 20
    // March to 20 April 2024.
    void aScheduledTransferIsBookedAndTheScheduleMovesOn() {
        DossierVirements d;
        ValeursVirementPlanifie v;
        v.libelleEcheance = QStringLiteral("Épargne mensuelle");
        v.periodicite = PERIODICITE_MOIS;
        v.dateProchaineEcheance = QDate(2024, 3, 20);
        v.libelleCompteDebit = QStringLiteral("Compte courant");
        v.libelleCompteCredit = QStringLiteral("Compte dollars");
        v.codeDevise = QStringLiteral("EUR");
        v.montant = 25.0;
        // The <nmo> tag is replaced when the transfer is booked; the check at the end expects
        // "Épargne de mars" for the 20 March date.
        v.commentaires = QStringLiteral("Épargne de <nmo>");
        // valeur holds the new schedule's code.
        const int echeance = d.dossier().dmEcheances().EnregistreVirementPlanifie(v).valeur;
        Repondeurs r;
        // The scripted dialog saves without changing anything, so the booked transfer is exactly
        // what the schedule prefilled.
        r.surDialogue = [](QDialog& dialogue) {
            enfant<QPushButton>(dialogue, "bEnregistrerQuitter")->click();
            return dialogue.result();
        };
        QVERIFY(TfSaisieOperation::Saisit(d.dossier(), ModeSaisie::Echeance, echeance));
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fSaisieVirement")});
        QCOMPARE(d.compte("Operations"), 2);
        QCOMPARE(d.dossier().dmEcheances().RechercheEcheance(echeance)->dateProchaineEcheance,
                 QDate(2024, 4, 20));
        // The operation of code 1 must carry the schedule's due date rather than today, and the
        // month-named comment.
        const Operation o = *d.operations().DonneOperation(1);
        QCOMPARE(o.dateOperation, QDate(2024, 3, 20));
        QCOMPARE(o.commentaires, QStringLiteral("Épargne de mars"));
    }
};

QTEST_MAIN(TestSaisieVirement)
#include "tst_SaisieVirement.moc"
