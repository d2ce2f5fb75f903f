/*
 * Checks the store-side validation of operation and transfer entry on a fresh dossier supplied by
 * DossierOperations, which creates accounts, books entries and returns a snapshot of the contents.
 * Most refusals are checked twice: through the store's Enregistre* methods, whose Verdict carries
 * the refusal, and through ControleOperation or ControleVirement, which ask their confirmation
 * questions through a QuestionSaisie callback. Comparing contenu() before and after shows that a
 * refused entry writes nothing. The last test reads SQLite's query plan for the payee lookup and
 * checks that reopening a dossier recreates a dropped index.
 */
#include "DossierOperations.h"
#include "accounts/ControleSaisie.h"
#include "store/LibParametres.h"

#include <QTest>
#include <limits>

namespace {

// Answers every question the same way and keeps their instructions.
struct Questions {
    // The answer given to every question.
    bool reponse = false;
    // Written to the "do not show again" box whenever the caller passes one.
    bool nePlusAfficher = false;
    // The instructions of the questions asked, in the order they were asked.
    QStringList posees;

    QuestionSaisie fonction() {
        // Captures this, so the Questions object must outlive every check that uses the callback.
        return [this](const ContenuMessage& m, bool* verification) {
            posees << m.instruction;
            if (verification)
                *verification = nePlusAfficher;
            return reponse;
        };
    }
};

} // namespace

// The store's side of the entry dialogs: their checks, the refusal of negative amounts and of
// incomplete transfers, and the index that keeps the payee auto-fill instant.
class TestControleSaisie final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountsOutOfBoundsAreRefusedAndNothingIsWritten_data() {
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("ligne");
        QTest::addColumn<QString>("instruction");
        const QString negatif = QStringLiteral("Un montant ne peut pas être négatif");
        const QString eleve = QStringLiteral("Le montant est trop élevé");
        QTest::newRow("a negative debit") << -50.0 << 0.0 << 0.0 << negatif;
        QTest::newRow("a negative credit") << 0.0 << -50.0 << 0.0 << negatif;
        QTest::newRow("a negative split line") << 50.0 << 0.0 << -50.0 << negatif;
        // Both the huge value and the NaN below get the "too high" message.
        QTest::newRow("a debit of 1e308") << 1e308 << 0.0 << 0.0 << eleve;
        // One cent above the 1e12 that theLargestAmountIsBooked books.
        QTest::newRow("a credit one cent beyond the bound") << 0.0 << 1000000000000.01 << 0.0 << eleve;
        QTest::newRow("a credit that is not a number")
            << 0.0 << std::numeric_limits<double>::quiet_NaN() << 0.0 << eleve;
        QTest::newRow("a split line of 1e30") << 50.0 << 0.0 << 1e30 << eleve;
    }

    void amountsOutOfBoundsAreRefusedAndNothingIsWritten() {
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(double, ligne);
        QFETCH(QString, instruction);
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"), 100.0);
        SaisieOperation s = DossierOperations::saisie(compte, debit, credit);
        // Only rows with a split-line amount get a split; with zero, the operation amount itself
        // is under test.
        if (ligne != 0.0)
            s.ventilation = {{QStringLiteral("Alimentation"), {}, ligne, {}, {}}};
        const QStringList avant = d.contenu();
        const Verdict<ChampOperation> v = d.operations().EnregistreOperation(s);
        QVERIFY(!v.accepte());
        QCOMPARE(v.refus->instruction, instruction);
        QCOMPARE(d.contenu(), avant);
        Questions q;
        const ControleSaisie c = ControleOperation(d.dossier().referentielSaisie(), s, q.fonction());
        QVERIFY(!c.accepte);
        QCOMPARE(c.erreur->instruction, instruction);
        // The refusal points at the split amount when the bad value is in the line, and at the
        // operation amount otherwise.
        QCOMPARE(c.champ, ligne != 0.0 ? ChampOperation::VentilationMontant : ChampOperation::Montant);
    }

    void theLargestAmountIsBooked() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"));
        d.reserve(DossierOperations::saisie(compte, 0.0, 1e12));
        // Exactly 1e12 is accepted, so the bound includes its limit.
        QCOMPARE(d.soldes(compte).soldeEnCours, 1e12);
    }

    void transfersOutOfBoundsAreRefused_data() {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("a negative transfer")
            << -10.0 << QStringLiteral("Un montant ne peut pas être négatif");
        QTest::newRow("a transfer of 1e13") << 1e13 << QStringLiteral("Le montant est trop élevé");
    }

    void transfersOutOfBoundsAreRefused() {
        QFETCH(double, montant);
        QFETCH(QString, instruction);
        DossierOperations d;
        const int a = d.creeCompte(QStringLiteral("A"));
        const int b = d.creeCompte(QStringLiteral("B"));
        SaisieVirement v = DossierOperations::virement(a, b, montant);
        QCOMPARE(d.operations().EnregistreVirement(v).refus->instruction, instruction);
        QCOMPARE(d.compte("Operations"), 0);
        Questions q;
        QCOMPARE(ControleVirement(d.dossier().referentielSaisie(), v, q.fonction()).erreur->instruction,
                 instruction);
    }

    void eitherHalfGivesTheSameTransferAndAnIncompleteOneIsRefused() {
        DossierOperations d;
        const int a = d.creeCompte(QStringLiteral("A"));
        const int b = d.creeCompte(QStringLiteral("B"));
        // Booking a transfer returns the codes of its debit and credit operations.
        const auto [debit, credit] = d.vire(DossierOperations::virement(a, b, 40.0));
        // Loading from either half returns both halves.
        for (const int code : {debit, credit}) {
            MoitiesVirement m;
            QVERIFY(d.operations().ChargeVirement(code, ModeSaisie::Modification, m).accepte());
            QCOMPARE(m.debit.codeOperation, debit);
            QCOMPARE(m.credit.codeOperation, credit);
        }
        // Deleting the link rows leaves the two operations without their pairing, so the transfer
        // is incomplete.
        d.db().execute("DELETE FROM Virements");
        MoitiesVirement m;
        const Verdict<ChampOperation> refus = d.operations().ChargeVirement(credit, ModeSaisie::Copie, m);
        QVERIFY(!refus.accepte());
        // The refusal's title follows the copy mode.
        QCOMPARE(refus.refus->titre, QStringLiteral("Copier le virement"));
        QCOMPARE(refus.refus->instruction, QStringLiteral("Ce virement est incomplet"));
        // The booking refuses it too, writing nothing.
        SaisieVirement v = DossierOperations::virement(a, b, 45.0);
        v.mode = ModeSaisie::Modification;
        v.codeOperationDebit = debit;
        v.codeOperationCredit = credit;
        const QStringList avant = d.contenu();
        QCOMPARE(d.operations().EnregistreVirement(v).refus->instruction,
                 QStringLiteral("Ce virement est incomplet"));
        QCOMPARE(d.contenu(), avant);
    }

    void theDuplicateChequeBoxCanTurnItsPreferenceOff() {
        DossierOperations d;
        const int compte = d.creeCompte(QStringLiteral("Courant"));
        SaisieOperation s = DossierOperations::saisie(compte, 10.0);
        s.numeroCheque = QStringLiteral("0000042");
        const int code = d.reserve(s);
        // The operation itself does not count in modify mode.
        SaisieOperation modification = s;
        modification.mode = ModeSaisie::Modification;
        modification.codeOperation = code;
        Questions q;
        // No question is asked: the only operation carrying this cheque number is the one being
        // modified.
        QVERIFY(ControleOperation(d.dossier().referentielSaisie(), modification, q.fonction()).accepte);
        QVERIFY(q.posees.isEmpty());

        SaisieOperation nouvelle = DossierOperations::saisie(compte, 10.0);
        // The surrounding spaces are trimmed in place, so the number matches the stored one.
        nouvelle.numeroCheque = QStringLiteral(" 0000042 ");
        q.reponse = true;
        // Confirms the duplicate and ticks "do not show again".
        q.nePlusAfficher = true;
        QVERIFY(ControleOperation(d.dossier().referentielSaisie(), nouvelle, q.fonction()).accepte);
        QCOMPARE(nouvelle.numeroCheque, QStringLiteral("0000042"));
        QCOMPARE(q.posees,
                 QStringList{QStringLiteral("Le numéro de chèque saisi a déjà été utilisé. Confirmez-vous "
                                            "la saisie ?")});
        // The ticked box turns the duplicate-cheque preference off.
        QVERIFY(!d.dossier().dmParametres().preferences.saisieConfDoublonCheque);
        QVERIFY(ControleOperation(d.dossier().referentielSaisie(), nouvelle, q.fonction()).accepte);
        // With the preference off, the second check asks nothing new.
        QCOMPARE(q.posees.size(), 1);
    }

    void transferChecksRunInTheirOrder() {
        DossierOperations d;
        d.creeCompte(QStringLiteral("A"));
        SaisieVirement v;
        v.libelleCompteDebit = QStringLiteral("A");
        v.libelleCompteCredit = QStringLiteral("Inconnu");
        v.codeDevise = QStringLiteral("EUR");
        v.montant = 0.0;
        v.debitPointe = true;
        // A pointed debit dated five days ahead triggers the question about saving it as not
        // pointed.
        v.dateDebitDebit = d.aujourdhui().addDays(5);
        Questions q;
        q.reponse = true;
        const ControleSaisie c = ControleVirement(d.dossier().referentielSaisie(), v, q.fonction());
        // The zero-amount question comes first, then the pointing question; the unknown credit
        // account is refused only after both.
        QCOMPARE(q.posees,
                 (QStringList{QStringLiteral("Le montant de l'opération est nul. Confirmez-vous la saisie ?"),
                              QStringLiteral("Souhaitez-vous enregistrer l'opération comme non pointée ?")}));
        // Answering yes to the pointing question unticks the debit.
        QVERIFY(!v.debitPointe);
        // The unset dates come back set to today.
        QCOMPARE(v.dateOperation, d.aujourdhui());
        QCOMPARE(v.dateDebitCredit, d.aujourdhui());
        QVERIFY(!c.accepte);
        QCOMPARE(c.champ, ChampOperation::CompteCredit);
    }

    void thePayeeLookUpReadsItsIndexWhichOpeningAddsToAnOlderDossier() {
        DossierOperations d;
        const QString plan = [&] {
            Statement st = d.db().prepare(
                "EXPLAIN QUERY PLAN SELECT CodeOperation FROM Operations WHERE CodeCompte = 1 AND "
                "TypeOperation = 0 "
                "AND LibelleTiers = 'X' ORDER BY DateOperation DESC, CodeOperation DESC LIMIT 1");
            QStringList lignes;
            while (st.next())
                lignes << st.getText(3);
            return lignes.join(QLatin1Char('\n'));
        }();
        QVERIFY2(plan.contains(QLatin1String("I_CompteTiersDate")), qPrintable(plan));
        // With no TEMP B-TREE step, the index also serves the ORDER BY, so no separate sort runs.
        QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));

        const QString chemin = d.dossier().chemin();
        // Dropping the index mimics an older dossier that lacks it.
        d.db().execute("DROP INDEX \"Operations.I_CompteTiersDate\"");
        d.dossier().FermeFichier();
        // Reopening the file must add the index back.
        QCOMPARE(d.dossier().OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
        QCOMPARE(d.db().scalarInt(QStringLiteral(
                     "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Operations.I_CompteTiersDate'")),
                 1);
    }
};

QTEST_MAIN(TestControleSaisie)
#include "tst_ControleSaisie.moc"
