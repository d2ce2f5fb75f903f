/*
 * Exercises the payment-method list of a dossier. Each test case starts from a newly created file,
 * opened through TdmDossier with a fixed clock, and then drives CodePaiementParLibelle,
 * EnregistrePaiement, SupprimePaiement and LibellesPaiements. Their effects are checked directly
 * in the Paiements table. init runs before every case and cleanup closes the dossier after it, so
 * each case sees the default list and no change leaks into the next. Raw row counts from the
 * database give the ground truth that a refused save leaves the table untouched.
 */
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "lists/LibPaiements.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Payment methods: look-up by label and the list dialog's saving and deleting rules. A new
// dossier starts with "Carte bancaire", "Chèque", "Virement" and a few others.
class TestLibPaiements final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // A fixed clock keeps creating and opening the dossier independent of the real date.
    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};
    std::unique_ptr<TdmDossier> m_dossier;

    TdmPaiements& paiements() { return m_dossier->dmPaiements(); }
    Database& db() { return m_dossier->db(); }
    // Counts rows straight from the table, so the checks do not depend on the look-up methods
    // under test.
    int nombrePaiements() { return int(db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Paiements"))); }

private Q_SLOTS:
    void init() {
        const QString chemin = m_dir.filePath(QStringLiteral("paiements.tvd"));
        // Every case recreates the same file name in the shared temporary folder, and CreeFichier
        // must succeed before the dossier can open it.
        QVERIFY(TdmDossier::CreeFichier(chemin, m_horloge));
        m_dossier = std::make_unique<TdmDossier>(m_horloge);
        QCOMPARE(m_dossier->OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
    }
    // Releasing the dossier closes it before the next init recreates the file.
    void cleanup() { m_dossier.reset(); }

    // Look-up ignores case, so CHÈQUE finds Chèque. It returns -1 when nothing matches, and also
    // -1 when a second row makes a label ambiguous, as the inserted VIREMENT does for Virement.
    void lookUpNeedsExactlyOneMatch() {
        const int cheque = paiements().CodePaiementParLibelle(QStringLiteral("CHÈQUE"));
        QVERIFY(cheque > 0);
        Statement st = db().prepare("SELECT LibellePaiement FROM Paiements WHERE CodePaiement = :C");
        st.bind(":C", cheque);
        QVERIFY(st.next());
        QCOMPARE(st.getText(0), QStringLiteral("Chèque"));
        // A near label is no match, so the look-up is neither a prefix search nor a fuzzy search.
        QCOMPARE(paiements().CodePaiementParLibelle(QStringLiteral("Chèques")), -1);
        db().execute("INSERT INTO Paiements (LibellePaiement) VALUES ('VIREMENT')");
        QCOMPARE(paiements().CodePaiementParLibelle(QStringLiteral("Virement")), -1);
    }

    void savingRules_data() {
        QTest::addColumn<QString>("edite"); // label of the method edited; empty for a new one
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("instruction"); // of the refusal; empty when accepted
        const QString vide = QStringLiteral("Saisissez un libellé pour ce mode de paiement");
        const QString doublon = QStringLiteral("Ce libellé de mode de paiement a déjà été utilisé");
        const QString long_ = QStringLiteral("Ce libellé de mode de paiement est trop long");
        QTest::newRow("a new method needs a label") << QString() << QStringLiteral("   ") << vide;
        QTest::newRow("thirty characters are accepted")
            << QString() << QString(30, QLatin1Char('x')) << QString();
        QTest::newRow("thirty-one characters are refused")
            << QString() << QString(31, QLatin1Char('x')) << long_;
        QTest::newRow("blanks around thirty characters do not count")
            << QString() << QStringLiteral("  %1  ").arg(QString(30, QLatin1Char('x'))) << QString();
        QTest::newRow("an existing label in another case is refused")
            << QString() << QStringLiteral("virement") << doublon;
        QTest::newRow("renaming onto another method is refused")
            << QStringLiteral("TIP") << QStringLiteral("Espèces") << doublon;
        QTest::newRow("changing only the case is accepted")
            << QStringLiteral("TIP") << QStringLiteral("Tip") << QString();
        QTest::newRow("renaming to a new label is accepted")
            << QStringLiteral("TIP") << QStringLiteral("Titre interbancaire") << QString();
    }
    void savingRules() {
        QFETCH(QString, edite);
        QFETCH(QString, libelle);
        QFETCH(QString, instruction);
        // A code of -1 asks EnregistrePaiement to create a new method; otherwise the edited row's
        // code is looked up first and must exist.
        const int code = edite.isEmpty() ? -1 : paiements().CodePaiementParLibelle(edite);
        QVERIFY(edite.isEmpty() || code > 0);
        const int avant = nombrePaiements();

        const ResultatSaisie r = paiements().EnregistrePaiement(code, libelle);

        if (!instruction.isEmpty()) {
            QVERIFY(!r);
            QCOMPARE(r.refus->titre, QStringLiteral("Saisie d'un mode de paiement"));
            QCOMPARE(r.refus->instruction, instruction);
            QVERIFY(!r.refus->texte.isEmpty());
            QCOMPARE(r.champ, ChampSaisie::Libelle);
            // A refusal must not add a row, and an edited method must keep its old label, still
            // found under the same code.
            QCOMPARE(nombrePaiements(), avant);
            if (code > 0)
                QCOMPARE(paiements().CodePaiementParLibelle(edite), code);
            return;
        }
        QVERIFY(r);
        // Creating adds exactly one row and renaming keeps the count. For example, renaming TIP to
        // Titre interbancaire leaves the count unchanged and returns TIP's own code.
        QCOMPARE(nombrePaiements(), avant + (edite.isEmpty() ? 1 : 0));
        // The label is stored trimmed, so the look-up uses the trimmed text and must give back the
        // code returned in r.valeur.
        QCOMPARE(paiements().CodePaiementParLibelle(libelle.trimmed()), r.valeur);
        QVERIFY(paiements().LibellesPaiements().contains(libelle.trimmed()));
    }

    // Operations and accounts hold the payment label as text rather than the code. Renaming Chèque
    // and then deleting it must therefore leave both rows still reading Chèque.
    void renamingAndDeletingLeaveOperationsAlone() {
        db().execute("INSERT INTO Operations (CodeCompte, ModePaiement) VALUES (1, 'Chèque')");
        db().execute("INSERT INTO Comptes (LibelleCompte, ModePaiementDefaut) VALUES ('Courant', 'Chèque')");
        const int cheque = paiements().CodePaiementParLibelle(QStringLiteral("Chèque"));
        QVERIFY(paiements().EnregistrePaiement(cheque, QStringLiteral("Chèque bancaire")));
        QVERIFY(paiements().SupprimePaiement(cheque));
        // After deletion the new label no longer resolves to any code.
        QCOMPARE(paiements().CodePaiementParLibelle(QStringLiteral("Chèque bancaire")), -1);
        QCOMPARE(db().scalarText(QStringLiteral("SELECT ModePaiement FROM Operations")),
                 QStringLiteral("Chèque"));
        QCOMPARE(db().scalarText(QStringLiteral("SELECT ModePaiementDefaut FROM Comptes")),
                 QStringLiteral("Chèque"));
    }

    // The default list of a new dossier, in the order LibellesPaiements returns it; accented
    // labels such as Dépôt fall between Chèque and Espèces.
    void labelsAreAlphabetical() {
        QCOMPARE(paiements().LibellesPaiements(),
                 (QStringList{QStringLiteral("Carte bancaire"), QStringLiteral("Chèque"),
                              QStringLiteral("Dépôt"), QStringLiteral("Espèces"),
                              QStringLiteral("Prélèvement"), QStringLiteral("Remise de chèques"),
                              QStringLiteral("Retrait"), QStringLiteral("TIP"), QStringLiteral("Virement")}));
    }
};

QTEST_GUILESS_MAIN(TestLibPaiements)
#include "tst_LibPaiements.moc"
