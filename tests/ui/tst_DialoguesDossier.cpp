/*
 * Checks the dossier dialogs against a test dossier: TfChgPasse for the file password, TfOptions
 * for preferences and currencies, F1 help in TfAncModale, and the message-box helpers built on
 * TaskDialog. Each test sets the dossier's state, fills fields found by object name and clicks a
 * button. It then reads back the dialog's result, the boxes counted in the Repondeurs' boites and
 * the values written to the dossier. For message boxes, surBoite answers in place of the user: it
 * receives each TaskDialog and returns the button pressed, rejecting the dialog first to act as a
 * closed box.
 */
#include "DossierTest.h"
#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "base/Aide.h"
#include "base/AncModale.h"
#include "base/MsgDlg.h"
#include "lists/LibDevises.h"
#include "store/ChgPasse.h"
#include "store/LibParametres.h"
#include "store/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The dialogs of the dossier: change of password, preferences, and the message box they use.
class TestDialoguesDossier final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // actuel is set on the dossier before the dialog opens, empty meaning none. ancien, nouveau
    // and verification are typed into the three fields. motPasseFinal is what the dossier must
    // accept afterwards, empty meaning unprotected. champsVides lists the fields a refusal must
    // empty.
    void changePassword_data() {
        QTest::addColumn<QString>("actuel");
        QTest::addColumn<QString>("ancien");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("verification");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<QString>("instruction"); // of the box shown, if any
        QTest::addColumn<QString>("motPasseFinal");
        QTest::addColumn<QStringList>("champsVides");

        QTest::newRow("a wrong old password is refused and its field emptied")
            << "abc"
            << "abd"
            << "neuf"
            << "neuf" << false << "Ancien mot de passe incorrect"
            << "abc" << QStringList{QStringLiteral("eAncienMotPasse")};
        // The match is exact: lower-case cle without its accent does not match Clé, and the old
        // password field is emptied.
        QTest::newRow("the old password counts case and accents")
            << "Clé"
            << "cle"
            << ""
            << "" << false << "Ancien mot de passe incorrect"
            << "Clé" << QStringList{QStringLiteral("eAncienMotPasse")};
        // Both new fields are emptied on this refusal; the old password field is not listed among
        // them.
        QTest::newRow("a new password differing from its verification is refused")
            << "abc"
            << "abc"
            << "neuf1"
            << "neuf2" << false
            << "Le nouveau mot de passe et sa vérification ne correspondent pas. Veuillez les ressaisir."
            << "abc" << QStringList{QStringLiteral("eNouveauMotPasse"), QStringLiteral("eVerification")};
        QTest::newRow("a first password is set without an old one") << ""
                                                                    << ""
                                                                    << "Neuf"
                                                                    << "Neuf" << true << ""
                                                                    << "Neuf" << QStringList();
        // Blanks are trimmed from every field before use: " abc " matches abc, and both "  xyz"
        // and "xyz  " become xyz, so they agree.
        QTest::newRow("the password is changed, blanks around it trimmed") << "abc"
                                                                           << " abc "
                                                                           << "  xyz"
                                                                           << "xyz  " << true << ""
                                                                           << "xyz" << QStringList();
        // Removing a password is the only accepted row that shows a box, checked below by its
        // footer.
        QTest::newRow("empty new fields remove the password with the information box")
            << "abc"
            << "abc"
            << ""
            << "" << true << "Le mot de passe du fichier a été supprimé"
            << "" << QStringList();
        // Three blanks against an empty verification are both empty after trimming, so no password
        // is set; with none there before, no box is shown.
        QTest::newRow("a password of blanks counts as none") << ""
                                                             << ""
                                                             << "   "
                                                             << "" << true << ""
                                                             << "" << QStringList();
    }

    void changePassword() {
        QFETCH(QString, actuel);
        QFETCH(QString, ancien);
        QFETCH(QString, nouveau);
        QFETCH(QString, verification);
        QFETCH(QString, instruction);
        QFETCH(QString, motPasseFinal);
        QFETCH(QStringList, champsVides);
        DossierTest d;
        // FixeMotPasse must succeed, or the row would start from the wrong state.
        if (!actuel.isEmpty())
            QVERIFY(d.dossier().FixeMotPasse(actuel));
        Repondeurs r;
        TfChgPasse dialogue(d.dossier());
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Mot de passe du fichier"));
        // The old password field and its label are enabled only when the dossier already has a
        // password.
        QCOMPARE(enfant<QLineEdit>(dialogue, "eAncienMotPasse")->isEnabled(), !actuel.isEmpty());
        QCOMPARE(enfant<QLabel>(dialogue, "lAncienMotPasse")->isEnabled(), !actuel.isEmpty());
        for (const char* nom : {"eAncienMotPasse", "eNouveauMotPasse", "eVerification"}) {
            // All three fields hold at most 10 characters and hide what is typed.
            QCOMPARE(enfant<QLineEdit>(dialogue, nom)->maxLength(), 10);
            QCOMPARE(enfant<QLineEdit>(dialogue, nom)->echoMode(), QLineEdit::Password);
        }
        enfant<QLineEdit>(dialogue, "eAncienMotPasse")->setText(ancien);
        enfant<QLineEdit>(dialogue, "eNouveauMotPasse")->setText(nouveau);
        enfant<QLineEdit>(dialogue, "eVerification")->setText(verification);
        enfant<QPushButton>(dialogue, "bOK")->click();

        // QTEST compares against the accepte column of the current row.
        QTEST(dialogue.result() == QDialog::Accepted, "accepte");
        QCOMPARE(r.boites.size(), instruction.isEmpty() ? 0 : 1);
        if (!instruction.isEmpty()) {
            QCOMPARE(r.boites.at(0).instruction, instruction);
            // A refused change shows its box under the title "Modification du mot de passe"; the
            // accepted removal is checked by its footer instead.
            if (dialogue.result() != QDialog::Accepted)
                QCOMPARE(r.boites.at(0).titre, QStringLiteral("Modification du mot de passe"));
            else
                QCOMPARE(r.boites.at(0).pied,
                         QStringLiteral("Votre fichier n'est maintenant plus protégé par un mot de passe"));
        }
        for (const QString& champ : std::as_const(champsVides))
            QVERIFY2(dialogue.findChild<QLineEdit*>(champ)->text().isEmpty(), qPrintable(champ));
        // VerifieMotPasse confirms which password is in force, and estProtege must be false
        // exactly when motPasseFinal is empty.
        QVERIFY(d.dossier().VerifieMotPasse(motPasseFinal));
        QCOMPARE(d.dossier().estProtege(), !motPasseFinal.isEmpty());
    }

    // Each field takes two characters. Text that is not a number, or nothing at all, stores a
    // per-field fallback: 30 for the backup delay, 5 for both reminders. The value held before is
    // not kept.
    void preferenceDayCounts_data() {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<int>("attendu");
        QTest::newRow("letters in the backup delay store 30") << "eSauvegardeDelai"
                                                              << "ab" << 30;
        QTest::newRow("an empty backup delay stores 30") << "eSauvegardeDelai"
                                                         << "" << 30;
        QTest::newRow("letters in the schedule reminder store 5") << "eEcheancesNbJoursAvantRappel"
                                                                  << "x1" << 5;
        QTest::newRow("letters in the task reminder store 5") << "eTachesNbJoursAvantRappel"
                                                              << "zz" << 5;
        QTest::newRow("a number typed is kept") << "eTachesNbJoursAvantRappel"
                                                << "12" << 12;
    }

    void preferenceDayCounts() {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(int, attendu);
        DossierTest d;
        Preferences& pr = d.dossier().dmParametres().preferences;
        // These values differ from both the fallbacks and the typed number, so the stored result
        // shows which path was taken; ignoring the field would leave 40, 7 or 8.
        pr.sauvegardeDelai = 40;
        pr.echeancesNbJoursAvantRappel = 7;
        pr.tachesNbJoursAvantRappel = 8;
        Repondeurs r;
        TfOptions dialogue(d.dossier());
        auto* edit = dialogue.findChild<QLineEdit*>(champ);
        QCOMPARE(edit->maxLength(), 2);
        edit->setText(saisie);
        enfant<QPushButton>(dialogue, "bOK")->click();
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        // Picks the preference that belongs to the field under test.
        const int lu = champ == QLatin1String("eSauvegardeDelai") ? pr.sauvegardeDelai
                       : champ == QLatin1String("eEcheancesNbJoursAvantRappel")
                           ? pr.echeancesNbJoursAvantRappel
                           : pr.tachesNbJoursAvantRappel;
        QCOMPARE(lu, attendu);
    }

    void preferencesShowAndWriteTheDossierSettings() {
        DossierTest d;
        Preferences& pr = d.dossier().dmParametres().preferences;
        // Both start off, so the dialog must reflect the stored state: assisted entry unchecked
        // and the delay field disabled.
        pr.saisieAssistee = false;
        pr.sauvegardeRappel = false;
        Repondeurs r;
        TfOptions dialogue(d.dossier());
        QCOMPARE(dialogue.windowTitle(), QStringLiteral("Préférences"));
        QVERIFY(!enfant<QCheckBox>(dialogue, "cbSaisieAssistee")->isChecked());
        QVERIFY(!enfant<QLineEdit>(dialogue, "eSauvegardeDelai")->isEnabled());
        // Checking the reminder enables both the delay field and its up-down control.
        enfant<QCheckBox>(dialogue, "cbSauvegardeRappel")->click();
        QVERIFY(enfant<QLineEdit>(dialogue, "eSauvegardeDelai")->isEnabled());
        QVERIFY(enfant<QWidget>(dialogue, "udSauvegardeDelai")->isEnabled());
        auto* plus =
            enfant<QWidget>(dialogue, "udSauvegardeDelai")->findChild<QToolButton*>(QStringLiteral("bPlus"));
        // One click of bPlus inside udSauvegardeDelai must leave 31 in the field, the value OK
        // then writes.
        plus->click();
        QCOMPARE(enfant<QLineEdit>(dialogue, "eSauvegardeDelai")->text(), QStringLiteral("31"));

        TdmDevises& devises = d.dossier().dmDevises();
        auto* dossier = enfant<QComboBox>(dialogue, "cbDeviseDossier");
        auto* contrevaleur = enfant<QComboBox>(dialogue, "cbDeviseContrevaleur");
        QCOMPARE(dossier->currentText(), devises.LibelleDeviseParCode(d.dossier().DonneDeviseDossier()));
        QCOMPARE(contrevaleur->currentText(),
                 devises.LibelleDeviseParCode(d.dossier().DonneDeviseContrevaleur()));
        // The dossier currency list offers every entry of the dossier's currency table.
        QCOMPARE(dossier->count(), devises.ListeDevises().size());
        // Picks whichever of the first two entries is not already selected, so OK must write a
        // real change; the expected code is looked up from the chosen label.
        const int autre = contrevaleur->currentIndex() == 0 ? 1 : 0;
        contrevaleur->setCurrentIndex(autre);
        const QString code = devises.CodeDeviseParLibelle(contrevaleur->itemText(autre));
        enfant<QPushButton>(dialogue, "bOK")->click();
        QVERIFY(pr.sauvegardeRappel);
        QCOMPARE(pr.sauvegardeDelai, 31);
        QCOMPARE(d.dossier().DonneDeviseContrevaleur(), code);
        // The dossier currency, left untouched, stays EUR.
        QCOMPARE(d.dossier().DonneDeviseDossier(), QStringLiteral("EUR"));
    }

    void cancellingThePreferencesChangesNothing() {
        DossierTest d;
        Repondeurs r;
        TfOptions dialogue(d.dossier());
        // Changes a check box and the dossier currency, then cancels; neither change may reach the
        // dossier.
        enfant<QCheckBox>(dialogue, "cbSaisieAssistee")->setChecked(false);
        enfant<QComboBox>(dialogue, "cbDeviseDossier")->setCurrentIndex(0);
        enfant<QPushButton>(dialogue, "bAnnuler")->click();
        QVERIFY(d.dossier().dmParametres().preferences.saisieAssistee);
        QCOMPARE(d.dossier().DonneDeviseDossier(), QStringLiteral("EUR"));
    }

    void f1PressesTheHelpButtonOrOpensTheContents() {
        // A bare TfAncModale has no topic, so aide() shows Sommaire.
        TfAncModale sansAide;
        sansAide.aide();
        QCOMPARE(TfAide::instance()->pageAffichee(), QStringLiteral("Sommaire"));

        DossierTest d;
        Repondeurs r;
        TfOptions options(d.dossier());
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        // F1 pressed in a field of a shown dialog opens that dialog's topic, Preferences for
        // TfOptions.
        QTest::keyClick(enfant<QLineEdit>(options, "eSauvegardeDelai"), Qt::Key_F1);
        QCOMPARE(TfAide::instance()->pageAffichee(), QStringLiteral("Preferences"));
        options.hide();
        delete TfAide::instance();
    }

    // sorte picks the helper: 0 for QuestionOuiNon, 1 for QuestionOuiNonAnnuler, 2 for
    // MessageAvertissement. A reponse of 0 means the box is closed without pressing a button.
    void messageBoxesGiveTheButtonPressed_data() {
        QTest::addColumn<int>("sorte");
        QTest::addColumn<int>("reponse");
        QTest::addColumn<int>("attendu");
        QTest::newRow("a question answered Yes")
            << 0 << int(QDialogButtonBox::Yes) << int(QDialogButtonBox::Yes);
        QTest::newRow("a question answered No")
            << 0 << int(QDialogButtonBox::No) << int(QDialogButtonBox::No);
        QTest::newRow("a closed question counts as No") << 0 << 0 << int(QDialogButtonBox::No);
        QTest::newRow("a closed three-way question counts as Cancel")
            << 1 << 0 << int(QDialogButtonBox::Cancel);
        QTest::newRow("a warning gives OK") << 2 << int(QDialogButtonBox::Ok) << int(QDialogButtonBox::Ok);
    }

    void messageBoxesGiveTheButtonPressed() {
        QFETCH(int, sorte);
        QFETCH(int, reponse);
        Repondeurs r;
        // With reponse 0 the dialog is rejected and NoButton is returned. The helper itself must
        // then map the closed box to No for a yes/no question and to Cancel for the three-way one.
        r.surBoite = [&](TaskDialog& t) {
            if (reponse == 0)
                t.reject();
            return QDialogButtonBox::StandardButton(reponse);
        };
        const QString titre = QStringLiteral("Titre");
        const QDialogButtonBox::StandardButton b =
            sorte == 0 ? QuestionOuiNon(titre, QStringLiteral("Instruction"), QStringLiteral("Texte"))
            : sorte == 1
                ? QuestionOuiNonAnnuler(titre, QStringLiteral("Instruction"), QStringLiteral("Texte"))
                : MessageAvertissement(titre, QStringLiteral("Instruction"), QStringLiteral("Texte"));
        QTEST(int(b), "attendu");
    }

    // A TaskDialog given details opens with them shown and its bDetails button reading Réduire;
    // each click switches between the two states and labels.
    void detailsStartShownAndToggle() {
        TaskDialog t;
        t.setDetails(QStringLiteral("Les détails"));
        auto* bouton = enfant<QPushButton>(t, "bDetails");
        QVERIFY(t.detailsDeplies());
        QCOMPARE(bouton->text(), QStringLiteral("Réduire"));
        bouton->click();
        QVERIFY(!t.detailsDeplies());
        QCOMPARE(bouton->text(), QStringLiteral("Détails"));
        bouton->click();
        QVERIFY(t.detailsDeplies());
        // Once choices are added, the first is selected by default and setChoix moves the
        // selection; the verification box starts unchecked.
        t.ajouteChoix(QStringLiteral("Un"));
        t.ajouteChoix(QStringLiteral("Deux"));
        QCOMPARE(t.choixSelectionne(), 0);
        t.setChoix(1);
        QCOMPARE(t.choixSelectionne(), 1);
        QVERIFY(!t.verificationCochee());
    }
};

QTEST_MAIN(TestDialoguesDossier)
#include "tst_DialoguesDossier.moc"
