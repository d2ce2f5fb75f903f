/*
 * Drives the account properties dialog on a real dossier and checks the database rows it writes.
 * Helpers type into fields key by key, pick a currency by its label, show the dialog and press OK,
 * while a Repondeurs object collects the message boxes the dialog would have shown. Tests cover a
 * new account, the order of the OK checks with the tab and focus they return to, the wording of
 * the currency refusal, modify mode loading and writing back a row, how balance limits parse, how
 * changing the opening balance moves the stored balances, a case-only rename, and the help page
 * for each mode.
 */
#include "DossierOperations.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "accounts/ProprietesCompte.h"
#include "base/Aide.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// Lets std::optional<double> be used as a QTest data column and compared with QFETCH.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Types in the field as a person would (its old text selected and replaced), then leaves it.
void saisit(QWidget& dialogue, const char* nom, const QString& texte) {
    // The old text is selected and deleted first, so the typed text replaces it instead of being
    // appended.
    auto* champ = enfant<QLineEdit>(dialogue, nom);
    champ->setFocus();
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Delete);
    // ASCII characters go through keyClick; other characters such as É have no Qt key code, so
    // they are sent as a text event with Key_unknown.
    for (const QChar c : texte)
        if (c.unicode() < 128)
            QTest::keyClick(champ, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void choisitDevise(QWidget& dialogue, const QString& libelle) {
    auto* cb = enfant<QComboBox>(dialogue, "cbDevise");
    // A missing label aborts the whole run, since every later check would otherwise run on the
    // wrong currency.
    const int i = cb->findText(libelle);
    if (i < 0)
        qFatal("devise %s absente", qPrintable(libelle));
    cb->setCurrentIndex(i);
}

// Waits until the window is really active, because the focus checks that follow mean nothing
// before it is.
void ouvre(QDialog& dialogue) {
    dialogue.show();
    dialogue.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialogue));
}

void valide(QDialog& dialogue) {
    enfant<QPushButton>(dialogue, "bOK")->click();
}

} // namespace

// The account properties dialog on a real dossier: opening, the checks of OK with their boxes
// and focus, and what OK writes.
class TestProprietesCompte final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // The three balances are kept equal to the opening balance when the account has no operations:
    // 250 typed gives 250 in the current, cleared and future balances.
    void aNewAccountStartsWithItsOpeningBalanceInItsThreeBalances() {
        DossierOperations d;
        Repondeurs r;
        TfProprietesCompte dialogue(d.dossier(), 0);
        ouvre(dialogue);
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Nouveau compte"));
        auto* onglets = enfant<QTabWidget>(dialogue, "pcProprietes");
        QStringList titres;
        for (int i = 0; i < onglets->count(); ++i)
            titres << onglets->tabText(i);
        QCOMPARE(titres, (QStringList{QStringLiteral("Description"), QStringLiteral("Domiciliation"),
                                      QStringLiteral("Chèques"), QStringLiteral("Service en ligne"),
                                      QStringLiteral("Notes")}));
        QCOMPARE(onglets->currentIndex(), 0);
        // In new mode the focus starts on the label field.
        QCOMPARE(QApplication::focusWidget(), enfant<QWidget>(dialogue, "eLibelleCompte"));
        for (const char* montant : {"eSoldeInitial", "eSoldeMinimal", "eSoldeMaximal"})
            QVERIFY2(enfant<QLineEdit>(dialogue, montant)->text().isEmpty(), montant);
        auto* devise = enfant<QComboBox>(dialogue, "cbDevise");
        QVERIFY(devise->isEnabled());
        // No currency is preselected, and the list cannot be typed into, so a currency can only be
        // picked from the list.
        QCOMPARE(devise->currentIndex(), -1);
        QVERIFY(!devise->isEditable());
        QVERIFY(enfant<QComboBox>(dialogue, "cbModePaiementDefaut")->isEditable());

        saisit(dialogue, "eLibelleCompte", QStringLiteral("Compte chèques"));
        choisitDevise(dialogue, QStringLiteral("Euro"));
        saisit(dialogue, "eSoldeInitial", QStringLiteral("250"));
        saisit(dialogue, "eVilleDomiciliation", QStringLiteral("Saint-Étienne"));
        // The town is upper-cased as it is typed, including the accented É.
        QCOMPARE(enfant<QLineEdit>(dialogue, "eVilleDomiciliation")->text(), QStringLiteral("SAINT-ÉTIENNE"));
        valide(dialogue);

        QVERIFY(r.boites.isEmpty());
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        // A saved account gets a positive code, which is then used to read the row back.
        QVERIFY(dialogue.codeCompte() > 0);
        const Compte c = *d.comptes().RechercheCompte(dialogue.codeCompte());
        QCOMPARE(c.libelleCompte, QStringLiteral("Compte chèques"));
        QCOMPARE(c.codeDevise, QStringLiteral("EUR"));
        QCOMPARE(c.soldeInitial, 250.0);
        QCOMPARE(c.soldeEnCours, 250.0);
        QCOMPARE(c.soldePointe, 250.0);
        QCOMPARE(c.soldeAVenir, 250.0);
        QCOMPARE(c.nombreOperations, 0);
        QCOMPARE(c.etatCompte, COMPTE_OUVERT);
        // The minimum and maximum limits were left empty, so they are stored as no value rather
        // than zero.
        QVERIFY(!c.soldeMinimal && !c.soldeMaximal);
        QCOMPARE(c.villeDomiciliation, QStringLiteral("SAINT-ÉTIENNE"));
    }

    void theChecksOfOkRefuseInOrderOnTheDescriptionTab_data() {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("devise");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        // A label of blanks counts as empty and is refused before the currency is checked.
        QTest::newRow("a label of blanks is no label, even without a currency")
            << QStringLiteral("   ") << QString() << QStringLiteral("Entrez un libellé pour ce compte")
            << QStringLiteral("eLibelleCompte");
        // The label comparison ignores case, so "livret a" collides with the existing "Livret A".
        QTest::newRow("another account's label in other case is taken")
            << QStringLiteral("livret a") << QStringLiteral("Euro")
            << QStringLiteral("Le libellé de ce compte a déjà été utilisé")
            << QStringLiteral("eLibelleCompte");
        QTest::newRow("no currency chosen")
            << QStringLiteral("Compte joint") << QString()
            << QStringLiteral("Sélectionner la devise de gestion de ce compte") << QStringLiteral("cbDevise");
    }
    // Each row has one fault; the test leaves the Notes tab showing to prove a refusal switches
    // back to the Description tab and focuses the faulty control.
    void theChecksOfOkRefuseInOrderOnTheDescriptionTab() {
        QFETCH(QString, libelle);
        QFETCH(QString, devise);
        QFETCH(QString, instruction);
        QFETCH(QString, focus);
        DossierOperations d;
        // The existing account is the one the duplicate-label row collides with.
        d.creeCompte(QStringLiteral("Livret A"));
        Repondeurs r;
        TfProprietesCompte dialogue(d.dossier(), 0);
        ouvre(dialogue);
        saisit(dialogue, "eLibelleCompte", libelle);
        if (!devise.isEmpty())
            choisitDevise(dialogue, devise);
        auto* onglets = enfant<QTabWidget>(dialogue, "pcProprietes");
        // Index 4 is the Notes tab, the last one in the list checked earlier.
        onglets->setCurrentIndex(4);
        valide(dialogue);

        QCOMPARE(r.boites.size(), 1);
        const BoiteVue& b = r.boites.at(0);
        QCOMPARE(b.titre, QStringLiteral("Nouveau compte"));
        QCOMPARE(b.instruction, instruction);
        QVERIFY(dialogue.isVisible());
        QVERIFY(dialogue.result() != QDialog::Accepted);
        QCOMPARE(onglets->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Only the account created above is in the table, so a refusal wrote nothing.
        QCOMPARE(d.compte("Comptes"), 1);
    }

    // A label is typed but no currency picked, so the currency check is the one that refuses.
    void theCurrencyRefusalCarriesItsWarningFooterAndDetails() {
        DossierOperations d;
        Repondeurs r;
        TfProprietesCompte dialogue(d.dossier(), 0);
        ouvre(dialogue);
        saisit(dialogue, "eLibelleCompte", QStringLiteral("Compte joint"));
        valide(dialogue);
        QCOMPARE(r.boites.size(), 1);
        const BoiteVue& b = r.boites.at(0);
        QCOMPARE(b.texte,
                 QStringLiteral("Chaque compte doit disposer d'une devise de gestion, qui devrait "
                                "correspondre à la devise de tenue de votre compte par votre banque. "
                                "Sélectionnez la devise dans la liste."));
        QCOMPARE(
            b.pied,
            QStringLiteral("Il n'est pas possible de modifier la devise du compte une fois celui-ci créé."));
        QCOMPARE(b.iconePied, IconeTache::Avertissement);
        QCOMPARE(b.details,
                 QStringLiteral("La devise de gestion du compte sera automatiquement proposée lors de la "
                                "saisie d'une opération bancaire."));
    }

    // The stored row is built directly with a null minimum, a maximum of 1500 and a settled state,
    // then opened in modify mode.
    void modifyModeLoadsTheRowLeavesNullLimitsEmptyAndLocksTheCurrency() {
        DossierOperations d;
        Compte c;
        c.libelleCompte = QStringLiteral("Compte US");
        c.codeDevise = QStringLiteral("USD");
        c.soldeInitial = 0.0;
        c.soldeMaximal = 1500.0;
        c.etatCompte = COMPTE_SOLDE;
        c.dernierNumeroCheque2 = 4521;
        c.libelleBanque = QStringLiteral("<b>Banque</b>");
        c.commentaire = QStringLiteral("Ligne 1\nLigne 2");
        // Saving fills in c.codeCompte, which the dialog then receives.
        QVERIFY(d.comptes().EnregistreCompte(c).accepte());

        Repondeurs r;
        TfProprietesCompte dialogue(d.dossier(), c.codeCompte);
        ouvre(dialogue);
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Propriétés du compte"));
        QCOMPARE(QApplication::focusWidget(), enfant<QWidget>(dialogue, "eLibelleCompte"));
        auto* devise = enfant<QComboBox>(dialogue, "cbDevise");
        // The currency cannot be changed once the account exists.
        QVERIFY(!devise->isEnabled());
        QCOMPARE(devise->currentText(), QStringLiteral("Dollar américain"));
        // Amounts are shown in French format with two decimals: 0 becomes "0,00".
        QCOMPARE(enfant<QLineEdit>(dialogue, "eSoldeInitial")->text(), QStringLiteral("0,00"));
        QVERIFY(enfant<QLineEdit>(dialogue, "eSoldeMinimal")->text().isEmpty());
        // The thousands are separated by a non-breaking space: 1500 shows as "1 500,00" with
        // U+00A0.
        QCOMPARE(enfant<QLineEdit>(dialogue, "eSoldeMaximal")->text(), QStringLiteral("1\u00A0500,00"));
        QVERIFY(enfant<QCheckBox>(dialogue, "cbCompteSolde")->isChecked());
        QCOMPARE(enfant<QCheckBox>(dialogue, "cbCompteSolde")->text(),
                 QStringLiteral("Compte soldé (les opérations passées dans ce compte ne peuvent plus être "
                                "modifiées)"));
        QCOMPARE(enfant<QSpinBox>(dialogue, "seDernierNumeroCheque2")->value(), 4521);
        // The bank label is shown as typed text, markup included.
        QCOMPARE(enfant<QLineEdit>(dialogue, "eLibelleBanque")->text(), QStringLiteral("<b>Banque</b>"));
        QCOMPARE(enfant<QPlainTextEdit>(dialogue, "mCommentaire")->toPlainText(),
                 QStringLiteral("Ligne 1\nLigne 2"));

        // Unchanged, OK writes back what was read.
        valide(dialogue);
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(dialogue.codeCompte(), c.codeCompte);
        const Compte relu = *d.comptes().RechercheCompte(c.codeCompte);
        QCOMPARE(relu.codeDevise, QStringLiteral("USD"));
        // The null minimum survives the round trip as null, not as zero.
        QVERIFY(!relu.soldeMinimal);
        QCOMPARE(relu.soldeMaximal, std::optional<double>(1500.0));
        QCOMPARE(relu.etatCompte, COMPTE_SOLDE);
        QCOMPARE(relu.dernierNumeroCheque2, 4521);
        QCOMPARE(relu.libelleBanque, QStringLiteral("<b>Banque</b>"));
        QCOMPARE(relu.commentaire, QStringLiteral("Ligne 1\nLigne 2"));
    }

    // The minimum starts at zero to show that a zero limit is shown and kept rather than treated
    // as empty.
    void aLimitOfZeroIsKeptAndAnEmptiedOneBecomesNull_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<std::optional<double>>("attendu");
        // The marker "inchangé" tells the test to leave the field as loaded instead of typing it.
        QTest::newRow("left as loaded, the zero limit stays")
            << QStringLiteral("inchangé") << std::optional<double>(0.0);
        QTest::newRow("emptied, the limit is gone") << QString() << std::optional<double>();
        // A space as the thousands separator and a comma as the decimal point: "-1 200,5" reads as
        // -1200.5.
        QTest::newRow("a negative limit with thousands")
            << QStringLiteral("-1 200,5") << std::optional<double>(-1200.5);
        // Only two decimals are read: "-10,005" is stored as -10.0, not rounded to -10.01.
        QTest::newRow("a third decimal is not taken")
            << QStringLiteral("-10,005") << std::optional<double>(-10.0);
    }
    void aLimitOfZeroIsKeptAndAnEmptiedOneBecomesNull() {
        QFETCH(QString, saisie);
        QFETCH(std::optional<double>, attendu);
        DossierOperations d;
        Compte c;
        c.libelleCompte = QStringLiteral("Courant");
        c.codeDevise = QStringLiteral("EUR");
        c.soldeMinimal = 0.0;
        QVERIFY(d.comptes().EnregistreCompte(c).accepte());
        Repondeurs r;
        TfProprietesCompte dialogue(d.dossier(), c.codeCompte);
        ouvre(dialogue);
        QCOMPARE(enfant<QLineEdit>(dialogue, "eSoldeMinimal")->text(), QStringLiteral("0,00"));
        if (saisie != QStringLiteral("inchangé"))
            saisit(dialogue, "eSoldeMinimal", saisie);
        valide(dialogue);
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(d.comptes().RechercheCompte(c.codeCompte)->soldeMinimal, attendu);
    }

    // Two operations, a debit of 20 and a credit of 45.5, exist before the opening balance goes
    // from 100 to 150.
    void changingTheOpeningBalanceShiftsTheBalancesAndLeavesTheOperations() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"), 100.0);
        d.reserve(DossierOperations::saisie(compte, 20.0));
        SaisieOperation credit = DossierOperations::saisie(compte, 0.0, 45.5);
        d.reserve(credit);
        const SoldesCompte avant = d.soldes(compte);
        // The sum is taken in cents as an integer so that the before and after comparison is
        // exact.
        const qint64 sommeAvant =
            d.db().scalarInt(QStringLiteral("SELECT SUM(MontantDeviseCompte * 100) FROM Operations"));
        const QStringList operationsAvant =
            d.contenu().filter(QRegularExpression(QStringLiteral("^Operations;")));

        Repondeurs r;
        TfProprietesCompte dialogue(d.dossier(), compte);
        ouvre(dialogue);
        QCOMPARE(enfant<QLineEdit>(dialogue, "eSoldeInitial")->text(), QStringLiteral("100,00"));
        saisit(dialogue, "eSoldeInitial", QStringLiteral("150"));
        valide(dialogue);

        QVERIFY(r.boites.isEmpty());
        const SoldesCompte apres = d.soldes(compte);
        // Each balance moves by the difference of the opening balance, 150 − 100 = 50, while the
        // operation count stays 2.
        QCOMPARE(apres.soldeEnCours, avant.soldeEnCours + 50.0);
        QCOMPARE(apres.soldePointe, avant.soldePointe + 50.0);
        QCOMPARE(apres.soldeAVenir, avant.soldeAVenir + 50.0);
        QCOMPARE(apres.nombreOperations, 2);
        QCOMPARE(d.comptes().RechercheCompte(compte)->soldeInitial, 150.0);
        QCOMPARE(d.db().scalarInt(QStringLiteral("SELECT SUM(MontantDeviseCompte * 100) FROM Operations")),
                 sommeAvant);
        QCOMPARE(d.contenu().filter(QRegularExpression(QStringLiteral("^Operations;"))), operationsAvant);
    }

    // The duplicate-label check skips the account being edited, so only the case of its own label
    // changes.
    void renamingToTheSameLabelInOtherCaseIsAccepted() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Livret A"));
        d.creeCompte(QStringLiteral("Livret B"));
        Repondeurs r;
        TfProprietesCompte dialogue(d.dossier(), compte);
        ouvre(dialogue);
        // "LIVRET a" differs from the other account "Livret B", and is stored exactly as typed.
        saisit(dialogue, "eLibelleCompte", QStringLiteral("LIVRET a"));
        valide(dialogue);
        QVERIFY(r.boites.isEmpty());
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        QCOMPARE(d.comptes().DonneLibelleCompte(compte), QStringLiteral("LIVRET a"));
    }

    void helpOpensThePageOfTheMode_data() {
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<QString>("page");
        QTest::newRow("new account") << true << QStringLiteral("ComptesCreer");
        QTest::newRow("existing account") << false << QStringLiteral("ComptesModifier");
    }
    // The dialog is not shown; clicking Help is enough for the help window to load the page for
    // the mode.
    void helpOpensThePageOfTheMode() {
        QFETCH(bool, nouveau);
        QFETCH(QString, page);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"));
        // Code 0 opens the dialog in new mode; an existing account's code opens it in modify mode.
        TfProprietesCompte dialogue(d.dossier(), nouveau ? 0 : compte);
        enfant<QPushButton>(dialogue, "bAide")->click();
        QCOMPARE(TfAide::instance()->pageAffichee(), page);
        // The page must also exist as an HTML file under the help folder.
        QVERIFY(QFile::exists(CheminAide() + QStringLiteral("/Html/") + page + QStringLiteral(".html")));
        TfAide::instance()->close();
    }
};

QTEST_MAIN(TestProprietesCompte)
#include "tst_ProprietesCompte.moc"
