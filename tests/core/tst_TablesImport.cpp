/*
 * Tests the staging tables of an import. These are three tables in an attached MEMORY schema,
 * beside the dossier's own tables. They hold the read lines, their splits and their matches with
 * existing operations. The tests cover creation, emptying, dropping and recreation, truncation of
 * long fields when lines are written, ordering when they are read back, and match and selection
 * flags. Each test builds a TablesImport on an open Database, fills it, and checks what reading it
 * back returns.
 */
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Builds a minimal line for tests that never need the other fields: midnight on the given date, in
// EUR.
LigneImport Ligne(int numero, QDate date, int sens, double montant) {
    LigneImport ligne;
    ligne.numeroLigne = numero;
    ligne.date = QDateTime(date, QTime(0, 0));
    ligne.sens = sens;
    ligne.montant = montant;
    ligne.codeDevise = QStringLiteral("EUR");
    return ligne;
}

// Counts the tables listed in the sqlite_master of the named schema, such as "main" or the
// attached "MEMORY".
int NombreTables(Database& db, const char* schema) {
    return static_cast<int>(
        db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'table'")
                         .arg(QLatin1String(schema))));
}

} // namespace

// The staging tables of an import: in memory beside the dossier, emptied per read, gone afterwards.
class TestTablesImport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tablesVivantEnMemoireJamaisDansLeDossier() {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("d.tvd"));
        {
            Database db(chemin, Database::Mode::ReadWriteCreate);
            db.execute(
                "CREATE TABLE Operations (CodeOperation INTEGER PRIMARY KEY, MontantDeviseOperation REAL)");
            TablesImport tables(db);
            // Building a TablesImport creates its three tables in MEMORY. The dossier file keeps
            // only its own Operations table.
            QCOMPARE(NombreTables(db, "MEMORY"), 3);
            QCOMPARE(NombreTables(db, "main"), 1);
            tables.AjouteLignes({Ligne(1, QDate(2024, 1, 2), LigneImport::SensDebit, 10.0)});

            // The matching query joins a dossier table with the in-memory exclusion set.
            db.execute("INSERT INTO Operations VALUES (1, 10.0), (2, 10.0)");
            tables.EnregistreRapprochement(1, OperationRapprochee{1, QDate(2024, 1, 2), {}, {}, 1, 10.0, {}});
            Statement libre =
                db.prepare("SELECT O.CodeOperation FROM Operations O WHERE O.MontantDeviseOperation = "
                           ":Montant AND not exists "
                           "(select 1 from MEMORY.Rapprochements R where R.CodeOperation = O.CodeOperation) "
                           "ORDER BY O.CodeOperation");
            libre.bind(":Montant", 10.0);
            QVERIFY(libre.next());
            QCOMPARE(libre.getInt(0), 2);
            QVERIFY(!libre.next());
        }
        // The dossier is reopened after the first Database was destroyed. It still has one table,
        // so no staging table ever reached the file.
        Database relu(chemin, Database::Mode::ReadWrite);
        QCOMPARE(NombreTables(relu, "main"), 1);
    }

    void cycleDeVieDesTables() {
        Database db(QStringLiteral(":memory:"), Database::Mode::ReadWriteCreate);
        {
            TablesImport tables(db);
            tables.AjouteLignes({Ligne(1, QDate(2024, 1, 2), LigneImport::SensCredit, 5.0)});
            tables.AjouteVentilations({{1, 1, QStringLiteral("A"), 5.0, {}}});
            // Vide empties the rows but keeps the tables.
            tables.Vide();
            QCOMPARE(tables.NombreLignes(), 0);
            QVERIFY(tables.LitVentilations().empty());
            // Supprime drops all three tables, and a second call finds nothing to drop and does
            // not fail.
            tables.Supprime();
            QVERIFY(!tables.existent());
            QCOMPARE(NombreTables(db, "MEMORY"), 0);
            tables.Supprime(); // twice is harmless
            // Vide after Supprime recreates the three tables rather than failing on missing ones.
            tables.Vide();
            QCOMPARE(NombreTables(db, "MEMORY"), 3);
        }
        // When the TablesImport is destroyed at the end of the scope, its three tables go with it.
        QCOMPARE(NombreTables(db, "MEMORY"), 0);
        // A second owner reuses the attached MEMORY database.
        TablesImport encore(db);
        QCOMPARE(NombreTables(db, "MEMORY"), 3);
    }

    void lignesRelues() {
        Database db(QStringLiteral(":memory:"), Database::Mode::ReadWriteCreate);
        TablesImport tables(db);
        LigneImport longue = Ligne(2, QDate(2024, 1, 1), LigneImport::SensDebit, 12.5);
        // The 29 'a' plus the two UTF-16 units of the emoji make 31 units. Reading back gives only
        // the 29 'a', so the emoji is dropped whole rather than split.
        longue.tiers = QString(29, u'a') + QStringLiteral("\U0001F600"); // a surrogate pair across the limit
        longue.paiement = QString(40, u'p');
        longue.codeDevise = QStringLiteral("EURO");
        longue.commentaires = QString(300, u'c');
        tables.AjouteLignes({Ligne(1, QDate(2024, 3, 1), LigneImport::SensCredit, 7.0), longue});
        // Each split is keyed by the line number (first value) and the second value. These two are
        // added in order 2 then 1.
        tables.AjouteVentilations({{1, 2, QString(90, u'x'), -3.0, QStringLiteral("b")},
                                   {1, 1, QStringLiteral("Cat:Sub"), -4.0, QStringLiteral("a")}});

        const std::vector<LigneImport> lignes = tables.LitLignes();
        QCOMPARE(lignes.size(), std::size_t(2));
        // Lines come back ordered by line number, whatever order they were added in.
        QCOMPARE(lignes[0].numeroLigne, 1);
        QCOMPARE(*lignes[0].credit(), 7.0);
        QVERIFY(!lignes[0].debit());
        QCOMPARE(lignes[1].tiers, QString(29, u'a'));
        // On storage the payment is cut from 40 to 30 characters and the currency code from "EURO"
        // to "EUR". The 300-character comment stays whole.
        QCOMPARE(lignes[1].paiement, QString(30, u'p'));
        QCOMPARE(lignes[1].codeDevise, QStringLiteral("EUR"));
        QCOMPARE(lignes[1].commentaires.size(), 300);
        QCOMPARE(*lignes[1].debit(), 12.5);
        QVERIFY(!lignes[1].credit());
        QCOMPARE(lignes[1].date, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));

        const std::vector<LigneImport> parDate = tables.LitLignesParDate();
        QCOMPARE(parDate[0].numeroLigne, 2);

        const std::vector<LigneImportVentilation> ventilations = tables.LitVentilations(1);
        QCOMPARE(ventilations.size(), std::size_t(2));
        // Splits come back ordered by their second key, so the one with key 1 comes first even
        // though it was added second. The 90-character label is cut to 80.
        QCOMPARE(ventilations[0].libelleCategorie, QStringLiteral("Cat:Sub"));
        QCOMPARE(ventilations[1].libelleCategorie.size(), 80);
        QVERIFY(tables.LitVentilations(2).empty());

        // The split key with its line number is unique.
        QVERIFY_THROWS_EXCEPTION(DbError, tables.AjouteVentilations({{1, 1, QStringLiteral("B"), 1.0, {}}}));
        QCOMPARE(tables.LitVentilations(1).size(), std::size_t(2));
    }

    void rapprochementEtSelection() {
        Database db(QStringLiteral(":memory:"), Database::Mode::ReadWriteCreate);
        TablesImport tables(db);
        tables.AjouteLignes({Ligne(0, QDate(2024, 1, 1), LigneImport::SensDebit, 1.0),
                             Ligne(1, QDate(2024, 1, 2), LigneImport::SensCredit, 2.0)});
        // After resetting, every line is set to be imported and none is marked for matching.
        tables.ReinitialiseRapprochements();
        for (const LigneImport& ligne : tables.LitLignes()) {
            QVERIFY(ligne.operationAImporter);
            QVERIFY(!ligne.operationARapprocher);
        }

        // The matched operation's fields are code, date, payment, third party, direction, amount
        // and comment. They are copied onto the line and read back below.
        tables.EnregistreRapprochement(0,
                                       {41, QDate(2023, 12, 30), QStringLiteral("CB"), QStringLiteral("Shop"),
                                        LigneImport::SensDebit, 1.0, QStringLiteral("note")});
        tables.EnregistreRapprochement(1, {42, QDate(2024, 1, 3), {}, {}, LigneImport::SensCredit, 2.0, {}});
        std::vector<LigneImport> lignes = tables.LitLignes();
        QVERIFY(lignes[0].operationARapprocher);
        QCOMPARE(lignes[0].codeOperation, 41);
        QCOMPARE(lignes[0].dateOperation, QDate(2023, 12, 30));
        QCOMPARE(lignes[0].paiementOperation, QStringLiteral("CB"));
        QCOMPARE(lignes[0].tiersOperation, QStringLiteral("Shop"));
        QCOMPARE(*lignes[0].debitOperation, 1.0);
        QVERIFY(!lignes[0].creditOperation);
        QCOMPARE(lignes[0].commentairesOperation, QStringLiteral("note"));
        QCOMPARE(*lignes[1].creditOperation, 2.0);
        QVERIFY(!lignes[1].debitOperation);
        QVERIFY(tables.EstRapprochee(41));
        // The matched operation codes come back in ascending order.
        QCOMPARE(tables.LitRapprochements(), (std::vector<int>{41, 42}));

        tables.FixeOperationAImporter(1, false);
        tables.SelectionneTout(TablesImport::Selection::Inverse);
        lignes = tables.LitLignes();
        QVERIFY(!lignes[0].operationAImporter);
        QVERIFY(lignes[1].operationAImporter);
        tables.SelectionneTout(TablesImport::Selection::Rien);
        QVERIFY(!tables.LitLignes()[1].operationAImporter);

        // Resetting and then emptying the matches clears the copied operation fields. It also sets
        // lines back to import, and operation 41 no longer counts as matched.
        tables.ReinitialiseRapprochements();
        tables.VideRapprochements();
        lignes = tables.LitLignes();
        QVERIFY(!lignes[0].operationARapprocher);
        QCOMPARE(lignes[0].codeOperation, 0);
        QVERIFY(!lignes[0].dateOperation.isValid());
        QVERIFY(!lignes[0].debitOperation);
        QVERIFY(lignes[0].operationAImporter);
        QVERIFY(!tables.EstRapprochee(41));
    }
};

QTEST_GUILESS_MAIN(TestTablesImport)
#include "tst_TablesImport.moc"
