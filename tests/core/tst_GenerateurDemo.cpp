/*
 * Runs the demonstration generator and the demo, recalculer and actualiser commands against
 * dossiers held by DossierOperations, then checks the results through table counts, SQL queries
 * and the dossier's text rows. Every test builds its dossier with the same fixed now, so
 * generation depends only on the operation count and seed given to GenereDossierDemo. The command
 * tests close the dossier before LanceCli works on its file and reopen it afterwards, so the
 * checks read what the command wrote. Stored balances are judged by recomputing them with
 * CalculeSoldesComptes and comparing against what was there.
 */
#include "DossierOperations.h"
#include "LanceCli.h"
#include "TestSupport.h"
#include "app/Global.h"
#include "demo/GenerateurDemo.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

// The demonstration dossier and the command-line commands on operations: demo, recalculer,
// actualiser.
class TestGenerateurDemo final : public QObject {
    Q_OBJECT

private:
    // A fixed instant shared by every dossier, so generated dates and their upper bound do not
    // move with the clock.
    static QDateTime maintenant() { return QDateTime(QDate(2024, 3, 15), QTime(9, 30)); }

    // The dossier without its Dossier row, whose identifier is drawn at random.
    static QStringList contenuSansEnTete(DossierOperations& d) {
        QStringList lignes = d.contenu();
        lignes.removeIf([](const QString& l) { return l.startsWith(QLatin1String("Dossier;")); });
        return lignes;
    }

    static QStringList lignesComptes(DossierOperations& d) {
        // Only the Comptes rows, which carry the stored balances that recalculer must restore.
        return d.contenu().filter(QRegularExpression(QStringLiteral("^Comptes;")));
    }

private Q_SLOTS:
    void theSameSeedGivesTheSameDossier() {
        DossierOperations a(maintenant());
        DossierOperations b(maintenant());
        DossierOperations c(maintenant());
        // The pair is the operation count and the seed; a and b share seed 42, while c differs by
        // one.
        QVERIFY(GenereDossierDemo(a.dossier(), {3000, 42}).reussi());
        QVERIFY(GenereDossierDemo(b.dossier(), {3000, 42}).reussi());
        QVERIFY(GenereDossierDemo(c.dossier(), {3000, 43}).reussi());
        QCOMPARE(contenuSansEnTete(a), contenuSansEnTete(b));
        // A different seed must change the content, which keeps the equality above from being
        // trivially true.
        QVERIFY(contenuSansEnTete(a) != contenuSansEnTete(c));
    }

    // The generator's accounts clash with those of the first run: a rule refuses, which the
    // generation gives as its refusal, leaving nothing of the second run behind.
    void aRuleRefusingTheGeneratorIsARefusalThatLeavesNothing() {
        DossierOperations d(maintenant());
        QVERIFY(GenereDossierDemo(d.dossier(), {300, 1}).reussi());
        const QStringList avant = contenuSansEnTete(d);
        const ResultatDemo encore = GenereDossierDemo(d.dossier(), {300, 1});
        QVERIFY(encore.refus);
        QCOMPARE(encore.refus->message.instruction,
                 QStringLiteral("Le dossier de démonstration n'a pas pu être rempli"));
        QVERIFY(!encore.refus->message.texte.isEmpty());
        // Equality with the content taken before the second run shows its partial work was undone,
        // not merely stopped.
        QCOMPARE(contenuSansEnTete(d), avant);
    }

    void theDemoHasWhatALedgerShows() {
        DossierOperations d(maintenant());
        // The bilan reports what was generated, and the table counts below must match it exactly.
        const BilanDemo bilan = GenereDossierDemo(d.dossier(), {6000, 1}).bilan;
        QCOMPARE(bilan.operations, 6000);
        QCOMPARE(d.compte("Operations"), 6000);
        QCOMPARE(d.compte("Virements"), bilan.virements);
        QCOMPARE(d.compte("Ventilation"), bilan.lignesVentilation);
        QCOMPARE(d.compte("Echeances"), bilan.echeances);
        QVERIFY(bilan.echeances >= 5);
        QVERIFY(d.compte("Tiers") >= 300);
        Database& db = d.db();
        const auto nombre = [&](const char* sql) { return db.scalarInt(QString::fromUtf8(sql)); };
        QCOMPARE(nombre("SELECT COUNT(DISTINCT CodeDevise) FROM Comptes"), 3);
        QCOMPARE(nombre("SELECT COUNT(DISTINCT EtatOperation) FROM Operations"), 4);
        // No operation with EtatOperation 7 may have a debit date on or before the fixed today of
        // 2024-03-15.
        QVERIFY(
            nombre("SELECT COUNT(*) FROM Operations WHERE EtatOperation = 7 AND DateDebit <= '2024-03-15'") ==
            0);
        QVERIFY(nombre("SELECT COUNT(*) FROM Operations WHERE NombreLignesVentilation >= 2") > 100);
        QVERIFY(nombre("SELECT COUNT(*) FROM Operations WHERE NumeroCheque <> ''") > 100);
        // More than ten TypeOperation 0 rows must be in a currency other than their account's,
        // which the conversion check below relies on.
        QVERIFY(nombre("SELECT COUNT(*) FROM Operations O, Comptes C WHERE O.CodeCompte = C.CodeCompte AND "
                       "O.CodeDevise <> C.CodeDevise AND O.TypeOperation = 0") > 10);
        QVERIFY(nombre("SELECT MAX(DateOperation) FROM Operations WHERE LibelleTiers = 'Atelier Nord'") > 0);
        // Dates must span from March 2021 to the fixed today: none after 2024-03-15, none before
        // 2021-03-01 and some before 2021-04-01.
        QCOMPARE(nombre("SELECT COUNT(*) FROM Operations WHERE DateOperation > '2024-03-15'"), 0);
        QVERIFY(nombre("SELECT COUNT(*) FROM Operations WHERE DateOperation < '2021-03-01'") == 0);
        QVERIFY(nombre("SELECT COUNT(*) FROM Operations WHERE DateOperation < '2021-04-01'") > 0);
        // Each transfer joins a debit half and a credit half; every group of lines has its owner.
        QCOMPARE(
            nombre("SELECT COUNT(*) FROM Virements V, Operations D, Operations C WHERE D.CodeOperation = "
                   "V.CodeOperationDebit AND C.CodeOperation = V.CodeOperationCredit AND D.TypeOperation = 7 "
                   "AND C.TypeOperation = 7 AND D.SensOperation = 1 AND C.SensOperation = 2 AND D.CodeCompte "
                   "<> C.CodeCompte"),
            qint64(bilan.virements));
        // Each transfer accounts for exactly two TypeOperation 7 rows, so no such row stands
        // outside a transfer.
        QCOMPARE(nombre("SELECT COUNT(*) FROM Operations WHERE TypeOperation = 7"),
                 2 * qint64(bilan.virements));
        // An operation's line count must equal the Ventilation rows under its code; when that code
        // is 0 the subquery counts nothing, so such operations must show 0 lines.
        QCOMPARE(
            nombre("SELECT COUNT(*) FROM Operations O WHERE NombreLignesVentilation <> (SELECT COUNT(*) FROM "
                   "Ventilation V WHERE V.CodeVentilation = O.CodeVentilation AND O.CodeVentilation > 0)"),
            0);
        // Cheque books go on from the last number used.
        QCOMPARE(
            nombre("SELECT COUNT(*) FROM Comptes C WHERE DernierNumeroCheque1 < (SELECT "
                   "IFNULL(MAX(CAST(NumeroCheque AS INTEGER)), 0) FROM Operations O WHERE O.CodeCompte = "
                   "C.CodeCompte)"),
            0);

        // Amounts are converted as a booking converts them.
        TdmDevises& devises = d.dossier().dmDevises();
        // Up to 50 non-euro operations are recomputed: the account amount must be the operation
        // amount converted to the account's currency at its date and rounded to the cent, and the
        // dossier amount the same amount converted to EUR.
        Statement st =
            db.prepare("SELECT O.CodeDevise, C.CodeDevise, O.DateOperation, O.MontantDeviseOperation, "
                       "O.MontantDeviseCompte, O.MontantDeviseDossier FROM Operations O, Comptes C WHERE "
                       "O.CodeCompte = C.CodeCompte AND O.CodeDevise <> 'EUR' LIMIT 50");
        int verifiees = 0;
        while (st.next()) {
            const QDate date = st.getDate(2);
            QCOMPARE(st.getDouble(4),
                     ArrondiDecimales(
                         2, devises.ConvertitMontant(st.getText(0), st.getText(1), date, st.getDouble(3))));
            QCOMPARE(st.getDouble(5),
                     ArrondiDecimales(2, devises.ConvertitMontant(st.getText(0), QStringLiteral("EUR"), date,
                                                                  st.getDouble(3))));
            ++verifiees;
        }
        // Fails if the query returned too few rows, which would let the loop above check almost
        // nothing.
        QVERIFY(verifiees > 10);

        // The stored balances are those a full recomputation gives.
        QList<double> avant;
        Statement soldes =
            db.prepare("SELECT SoldeEnCours, SoldePointe, SoldeAVenir, NombreOperations FROM Comptes "
                       "ORDER BY CodeCompte");
        while (soldes.next())
            avant << soldes.getDouble(0) << soldes.getDouble(1) << soldes.getDouble(2) << soldes.getDouble(3);
        // Resetting reruns the same prepared query after recomputation, so both lists read the
        // same columns in the same account order.
        soldes.reset();
        d.comptes().CalculeSoldesComptes();
        QList<double> apres;
        while (soldes.next())
            apres << soldes.getDouble(0) << soldes.getDouble(1) << soldes.getDouble(2) << soldes.getDouble(3);
        QCOMPARE(apres, avant);
    }

    // Zero, one and two test the smallest counts; 1001 tests a count that is not a round figure.
    void anyCountGivesExactlyThatMany_data() {
        QTest::addColumn<int>("nombre");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("a hundred") << 100;
        QTest::newRow("a thousand and one") << 1001;
    }
    void anyCountGivesExactlyThatMany() {
        QFETCH(int, nombre);
        DossierOperations d(maintenant());
        QCOMPARE(GenereDossierDemo(d.dossier(), {nombre, 5}).bilan.operations, nombre);
        QCOMPARE(d.compte("Operations"), nombre);
        // Five accounts are made whatever the count, even when no operation is asked for.
        QCOMPARE(d.compte("Comptes"), 5);
    }

    // Code 0 is success with the message on standard output; code 2 is a usage error with the
    // usage line on standard error.
    void demoCommand_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("a count and a seed")
            << QStringList{QStringLiteral("--operations"), QStringLiteral("1500"), QStringLiteral("--graine"),
                           QStringLiteral("9")}
            << 0 << QStringLiteral("1500 opérations");
        QTest::newRow("the default size") << QStringList() << 0 << QStringLiteral("5000 opérations");
        QTest::newRow("a count that is not a number")
            << QStringList{QStringLiteral("--operations"), QStringLiteral("beaucoup")} << 2
            << QStringLiteral("Usage : trevalis-cli demo FICHIER [--operations N] [--graine S]");
        QTest::newRow("a negative count") << QStringList{QStringLiteral("--operations"), QStringLiteral("-5")}
                                          << 2 << QStringLiteral("Usage : trevalis-cli demo");
        QTest::newRow("an option without its value")
            << QStringList{QStringLiteral("--graine")} << 2 << QStringLiteral("Usage : trevalis-cli demo");
        QTest::newRow("an unknown option") << QStringList{QStringLiteral("--taille"), QStringLiteral("3")}
                                           << 2 << QStringLiteral("Usage : trevalis-cli demo");
    }
    void demoCommand() {
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString fichier = dir.filePath(QStringLiteral("demo.tvd"));
        const SortieCli s = LanceCli(QStringList{QStringLiteral("demo"), fichier} + options);
        QCOMPARE(s.code, code);
        // On failure QVERIFY2 prints both outputs, showing what the command actually wrote.
        QVERIFY2((code == 0 ? s.out : s.err).contains(message), qPrintable(s.out + s.err));
        // A refused command must leave no file behind, and a successful one must create it.
        QCOMPARE(QFile::exists(fichier), code == 0);
        if (code != 0)
            return;
        // A second demo on the same file is refused with code 1 instead of overwriting it.
        const SortieCli encore = LanceCli({QStringLiteral("demo"), fichier});
        QCOMPARE(encore.code, 1);
        QVERIFY(encore.err.contains(QStringLiteral("existe déjà")));
        // The file created by demo must pass the verifier command.
        QCOMPARE(LanceCli({QStringLiteral("verifier"), fichier}).code, 0);
    }

    void recalculerRepairsDriftedBalances() {
        DossierOperations d(maintenant());
        QVERIFY(GenereDossierDemo(d.dossier(), {800, 2}).reussi());
        const QStringList attendu = lignesComptes(d);
        // Zeroing, nulling and inflating the stored figures means only a real recomputation can
        // bring back the captured rows.
        d.db().execute("UPDATE Comptes SET SoldeEnCours = 0, SoldePointe = NULL, NombreOperations = 12345");
        // Closed before the command and reopened after it, so the comparison reads the file as the
        // command left it.
        d.dossier().FermeFichier();
        const SortieCli s = LanceCli({QStringLiteral("recalculer"), d.chemin()});
        QCOMPARE(s.code, 0);
        // The generator made five accounts, hence the 5 in the message.
        QVERIFY2(s.out.contains(QStringLiteral("Soldes recalculés pour 5 compte(s).")), qPrintable(s.out));
        QCOMPARE(d.dossier().OuvreFichier(d.chemin()).etat, EtatOuverture::Ouvert);
        QCOMPARE(lignesComptes(d), attendu);
        // No file argument is a usage error, code 2; a missing file gives code 1.
        QCOMPARE(LanceCli({QStringLiteral("recalculer")}).code, 2);
        QCOMPARE(LanceCli({QStringLiteral("recalculer"), d.chemin(QStringLiteral("absent.tvd"))}).code, 1);
    }

    void actualiserConvertsAgainAndRecomputes() {
        DossierOperations d(maintenant());
        QVERIFY(GenereDossierDemo(d.dossier(), {800, 2}).reussi());
        // From now on one euro buys two dollars, whatever the date.
        d.dossier().dmDevises().SupprimeTousTauxDevise(QStringLiteral("USD"));
        // With every USD rate removed, this single rate dated 1990 is the only one that applies to
        // each operation date.
        d.fixeTaux(QStringLiteral("USD"), 2.0, QDate(1990, 1, 1));
        d.dossier().FermeFichier();
        const SortieCli s = LanceCli({QStringLiteral("actualiser"), d.chemin()});
        QCOMPARE(s.code, 0);
        QVERIFY2(s.out.contains(QStringLiteral("800 opération(s) actualisée(s)")), qPrintable(s.out));
        QCOMPARE(d.dossier().OuvreFichier(d.chemin()).etat, EtatOuverture::Ouvert);
        Database& db = d.db();
        // In USD accounts, each euro operation's account amount must be twice its own amount,
        // within 1e-9.
        QCOMPARE(
            db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Operations O, Comptes C WHERE O.CodeCompte = "
                                        "C.CodeCompte AND C.CodeDevise = 'USD' AND O.CodeDevise = 'EUR' AND "
                                        "ABS(O.MontantDeviseCompte - 2 * O.MontantDeviseOperation) > 1e-9")),
            0);
        // Ensures the previous query had rows to check.
        QVERIFY(db.scalarInt(
                    QStringLiteral("SELECT COUNT(*) FROM Operations O, Comptes C WHERE O.CodeCompte = "
                                   "C.CodeCompte AND C.CodeDevise = 'USD' AND O.CodeDevise = 'EUR'")) > 0);
        // For dollar operations the euro dossier amount must be half the dollar amount.
        QCOMPARE(
            db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Operations WHERE CodeDevise = 'USD' AND "
                                        "ABS(MontantDeviseDossier - MontantDeviseOperation / 2) > 1e-9")),
            0);
        const QStringList avant = d.contenu();
        d.comptes().CalculeSoldesComptes();
        // Content unchanged by a full recomputation shows that actualiser also left the balances
        // recomputed.
        QCOMPARE(d.contenu(), avant);
    }
};

QTEST_GUILESS_MAIN(TestGenerateurDemo)
#include "tst_GenerateurDemo.moc"
