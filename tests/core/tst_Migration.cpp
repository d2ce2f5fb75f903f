/*
 * Checks that opening a dossier written by an older schema version walks it through the chain of
 * migration steps up to version 550, leaving the same tables, columns and indexes as a freshly
 * created file. That fresh schema is described once in initTestCase and each migrated file is
 * compared with it. Tests build an old-version file, add rows or obstacles with raw SQL, close it,
 * then open it through TdmDossier while recording every progress text. They also check each step's
 * data corrections, the rollback of a failing step, and how the refresh and recomputation requests
 * survive between openings, the command-line program included.
 */
#include "DossierAncien.h"
#include "DossierTest.h"
#include "LanceCli.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "store/Database.h"
#include "store/Migration.h"
#include "store/Schema.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two accounts whose stored balances are wrong: the first has a cleared debit of 30, a pending
// credit of 100, a deferred debit of 20 and a cancelled debit of 500 over an opening balance of 10.
void ajouteComptesFaux(Database& db) {
    // The 999 balances and the count of 99 match no recomputation, so equal figures afterwards
    // prove the balances were rewritten.
    db.execute("INSERT INTO Comptes (CodeCompte, LibelleCompte, CodeDevise, SoldeInitial, SoldeEnCours, "
               "SoldePointe, SoldeAVenir, NombreOperations, EtatCompte) VALUES "
               "(1, 'Courant', 'EUR', 10, 999, 999, 999, 99, 0), (2, 'Livret', 'EUR', 50, 0, 0, 0, 0, 0)");
    db.execute(
        "INSERT INTO Operations (CodeCompte, TypeOperation, DateOperation, CodeDevise, SensOperation, "
        "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, EtatOperation) VALUES "
        "(1, 0, '2001-01-02', 'EUR', 1, 30, 30, 30, 1), (1, 0, '2001-01-03', 'EUR', 2, 100, 100, 100, 0), "
        "(1, 0, '2001-01-04', 'EUR', 1, 20, 20, 20, 7), (1, 0, '2001-01-05', 'EUR', 1, 500, 500, 500, 9)");
}

QStringList soldesStockes(const QString& chemin) {
    // One line per account in code order, the three balances with two decimals and then the
    // operation count, so two lists compare line by line.
    Database db(chemin, Database::Mode::ReadWrite);
    Statement st = db.prepare("SELECT CodeCompte, SoldeEnCours, SoldePointe, SoldeAVenir, NombreOperations "
                              "FROM Comptes ORDER BY CodeCompte");
    QStringList soldes;
    while (st.next())
        soldes << QStringLiteral("%1: %2 %3 %4 %5")
                      .arg(st.getInt(0))
                      .arg(st.getDouble(1), 0, 'f', 2)
                      .arg(st.getDouble(2), 0, 'f', 2)
                      .arg(st.getDouble(3), 0, 'f', 2)
                      .arg(st.getInt(4));
    return soldes;
}

// The balances a full recomputation gives, on a copy so the dossier itself stays as it is.
QStringList soldesRecalcules(const QString& chemin) {
    // The recomputation runs on a copy so the file under test stays as its own opening left it;
    // the old copy is removed first because QFile::copy does not overwrite an existing file.
    const QString copie = chemin + QStringLiteral(".recalcul");
    QFile::remove(copie);
    // An empty list makes the comparison with the stored balances fail.
    if (!QFile::copy(chemin, copie))
        return {};
    {
        // The block ends the dossier before soldesStockes opens the copy again.
        HorlogeFixe horloge(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        TdmDossier dossier(horloge);
        if (dossier.OuvreFichier(copie).etat != EtatOuverture::Ouvert)
            return {};
        dossier.dmComptes().CalculeSoldesComptes();
    }
    return soldesStockes(copie);
}

// Every table with its columns (type, NOT NULL, key position) and auto-numbering, every index
// with its uniqueness and its columns in order with their direction; sorted, for comparison.
QStringList decritSchema(Database& db) {
    QStringList lignes;
    QStringList tables;
    // Auto-numbering is read from the CREATE statement's text, since table_info does not report
    // it; SQLite's internal sqlite_ tables are left out.
    Statement st =
        db.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (st.next()) {
        tables << st.getText(0);
        lignes << QStringLiteral("table %1 autoinc=%2")
                      .arg(st.getText(0))
                      .arg(st.getText(1).contains(QLatin1String("AUTOINCREMENT")));
    }
    for (const QString& table : tables) {
        // table_info columns 1, 2, 3 and 5 are the name, declared type, NOT NULL flag and
        // primary-key position.
        Statement colonnes = db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (colonnes.next())
            lignes << QStringLiteral("colonne %1.%2 %3 notnull=%4 pk=%5")
                          .arg(table, colonnes.getText(1), colonnes.getText(2))
                          .arg(colonnes.getInt(3))
                          .arg(colonnes.getInt(5));
        // index_list gives the index name, its unique flag and its origin: c for CREATE INDEX, u
        // for a UNIQUE constraint, pk for a primary key.
        Statement index = db.prepare(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table));
        while (index.next()) {
            const QString nom = index.getText(1);
            QStringList cles;
            // index_xinfo also lists auxiliary columns such as the rowid; only rows whose key flag
            // (column 5) is 1 are the index's own columns, and column 3 marks a descending one.
            Statement info = db.prepare(QStringLiteral("PRAGMA index_xinfo(\"%1\")").arg(nom));
            while (info.next())
                if (info.getInt(5) == 1)
                    cles << info.getText(2) + (info.getInt(3) ? QStringLiteral(" DESC") : QString());
            lignes << QStringLiteral("index %1 unique=%2 origine=%3 (%4)")
                          .arg(nom)
                          .arg(index.getInt(2))
                          .arg(index.getText(3), cles.join(QStringLiteral(", ")));
        }
    }
    // Sorting removes any dependence on the order in which tables and indexes were created.
    lignes.sort();
    return lignes;
}

// Set form, so that order and repeats are ignored in comparisons.
QSet<QString> ensemble(const QStringList& liste) {
    return QSet<QString>(liste.begin(), liste.end());
}

QStringList colonnesReelles(Database& db, const QString& table) {
    QStringList noms;
    Statement st = db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (st.next())
        noms << st.getText(1);
    return noms;
}

// Announced once per migration step, so counting it gives the number of steps run.
const QString kMigration = QStringLiteral("Migration des données en cours. Veuillez patienter...");
const QString kCompactage = QStringLiteral("Compactage du fichier. Veuillez patienter...");

} // namespace

// Raising older dossiers to the current schema through the opening of the file.
class TestMigration final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    HorlogeFixe m_horloge{QDateTime(QDate(2025, 3, 14), QTime(9, 0))};
    // Description of a freshly created file's schema, built once in initTestCase.
    QStringList m_schemaNeuf;
    // Progress texts of the latest ouvre call, in order.
    QStringList m_annonces;

    QString chemin(const QString& nom) { return m_dir.filePath(nom + QStringLiteral(".tvd")); }

    // Clears the previous announcements, then opens with a third argument that collects each
    // progress text.
    ResultatOuverture ouvre(TdmDossier& dossier, const QString& fichier) {
        m_annonces.clear();
        return dossier.OuvreFichier(fichier, std::nullopt,
                                    [this](const QString& texte) { m_annonces << texte; });
    }

    // A migrated dossier carries the tables, columns and indexes of a new one.
    void verifieSchemaNeuf(Database& db) {
        // The exact description comes first; the checks below tie it to the declared lists of
        // tables, columns and indexes.
        QCOMPARE(decritSchema(db), m_schemaNeuf);
        QStringList tables;
        Statement st =
            db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (st.next())
            tables << st.getText(0);
        // With the folded texts the ledger's filters read, derived from the operations.
        QCOMPARE(ensemble(tables), ensemble(TablesDossier() << QStringLiteral("TextesOperations")));
        // Each declared table must have exactly its declared columns, compared as sets so column
        // order in a migrated table does not matter.
        for (const QString& table : TablesDossier())
            QCOMPARE(ensemble(colonnesReelles(db, table)), ensemble(ColonnesTable(table)));
        QSet<QString> attendus;
        for (const DefinitionIndex& index : IndexNommes())
            attendus << index.nom;
        QSet<QString> nommes;
        // Indexes with a NULL sql are the ones SQLite makes itself for UNIQUE and PRIMARY KEY
        // constraints; only indexes created by name must match IndexNommes.
        Statement index =
            db.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
        while (index.next())
            nommes << index.getText(0);
        QCOMPARE(nommes, attendus);
    }

private Q_SLOTS:
    void initTestCase() {
        // The temporary directory must exist before any file is made in it.
        QVERIFY(m_dir.isValid());
        const QString neuf = chemin(QStringLiteral("neuf"));
        QVERIFY(TdmDossier::CreeFichier(neuf, m_horloge));
        Database db(neuf, Database::Mode::ReadWrite);
        m_schemaNeuf = decritSchema(db);
        // A description this short would mean the file was not created with its full schema.
        QVERIFY(m_schemaNeuf.size() > 100);
    }

    // Steps start at 100, 200, 300, 301, 302, 450, 460 and 500, each raising a file to the next
    // start and the last to 550, so a 301 file runs five steps. Only versions up to 300 raise
    // requests: 100 both, 200 and 300 just the balance recomputation.
    void chaqueVersionNeParcourtQueSesEtapes_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("etapes");
        QTest::addColumn<bool>("actualiser");
        QTest::addColumn<bool>("recalculer");
        QTest::newRow("une version 100 parcourt les huit étapes et lève les deux demandes")
            << 100 << 8 << true << true;
        QTest::newRow("une version 200 demande seulement le recalcul des soldes")
            << 200 << 7 << false << true;
        QTest::newRow("une version 300 demande seulement le recalcul des soldes")
            << 300 << 6 << false << true;
        QTest::newRow("une version 301 ne demande rien") << 301 << 5 << false << false;
        QTest::newRow("une version 302 ne demande rien") << 302 << 4 << false << false;
        QTest::newRow("une version 450 ne demande rien") << 450 << 3 << false << false;
        QTest::newRow("une version 460 ne passe que les deux dernières étapes") << 460 << 2 << false << false;
        QTest::newRow("une version 500 ne passe que la dernière étape") << 500 << 1 << false << false;
    }

    void chaqueVersionNeParcourtQueSesEtapes() {
        QFETCH(int, version);
        QFETCH(int, etapes);
        QFETCH(bool, actualiser);
        QFETCH(bool, recalculer);
        const QString fichier = chemin(QStringLiteral("v%1").arg(version));
        creeDossierVersion(fichier, version);

        TdmDossier dossier(m_horloge);
        const ResultatOuverture r = ouvre(dossier, fichier);
        QCOMPARE(r.etat, EtatOuverture::Ouvert);
        QCOMPARE(r.migration.actualiserOperations, actualiser);
        QCOMPARE(r.migration.recalculerSoldes, recalculer);
        // Expected order: one migration text per step, then compacting, then the opening text,
        // then the operation refresh if asked for, then the balance recomputation whenever either
        // request is raised.
        QStringList attendues(etapes, kMigration);
        attendues << kCompactage << QStringLiteral("Ouverture du fichier en cours. Veuillez patienter...");
        if (actualiser)
            attendues << QStringLiteral("Actualisation des opérations en cours. Veuillez patienter...");
        if (actualiser || recalculer)
            attendues << QStringLiteral("Recalcul des soldes en cours. Veuillez patienter...");
        QCOMPARE(m_annonces, attendues);

        Database& db = dossier.db();
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier")), qint64(550));
        // VersionInitiale keeps the version the file had before migration, while VersionCourante
        // reaches 550.
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT VersionInitiale FROM Dossier")), qint64(version));
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Dossier")), qint64(1));
        verifieSchemaNeuf(db);
        QCOMPARE(db.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

    // versionSchema is the on-chain schema the file is built with; version is the off-chain number
    // written into it.
    void uneVersionHorsChaineResteInchangee_data() {
        QTest::addColumn<int>("versionSchema");
        QTest::addColumn<int>("version");
        QTest::newRow("250, entre deux étapes") << 200 << 250;
        QTest::newRow("350, au-delà de 302") << 302 << 350;
        QTest::newRow("549, juste avant la version courante") << 500 << 549;
        QTest::newRow("50, avant la première étape") << 100 << 50;
    }

    void uneVersionHorsChaineResteInchangee() {
        QFETCH(int, versionSchema);
        QFETCH(int, version);
        const QString fichier = chemin(QStringLiteral("hors%1").arg(version));
        creeDossierSchema(fichier, versionSchema, version);
        Database db(fichier, Database::Mode::ReadWrite);
        const QStringList avant = decritSchema(db);
        QStringList annonces;
        // MigreDossier is called directly on the database: a version that starts no step is left
        // alone, with no announcement, no request and no schema change, instead of being forced up
        // to 550.
        const ResultatMigration r = MigreDossier(db, [&](const QString& texte) { annonces << texte; });
        QVERIFY(!r.actualiserOperations);
        QVERIFY(!r.recalculerSoldes);
        QVERIFY(annonces.isEmpty());
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier")), qint64(version));
        QCOMPARE(decritSchema(db), avant);
    }

    // Step 100 deletes the breakdown lines under code 0 and zeroes NombreLignesVentilation
    // wherever that code was named, leaves code 5 with its two lines, and gives schedules a
    // CodeEmprunt of 0.
    void lEtape100NettoieLesVentilationsEtCompleteLeDossier() {
        const QString fichier = chemin(QStringLiteral("ventilation"));
        creeDossierVersion(fichier, 100);
        {
            Database db(fichier, Database::Mode::ReadWrite);
            db.execute(
                "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, MontantDeviseOperation) VALUES "
                "(0, 1, 10), (0, 2, 20), (5, 1, 30), (5, 2, 40);"
                "INSERT INTO Operations (CodeOperation, CodeVentilation, NombreLignesVentilation) VALUES "
                "(1, 0, 2), (2, 5, 2), (3, 0, 0);"
                "INSERT INTO Echeances (CodeEcheance, CodeVentilation, NombreLignesVentilation) VALUES "
                "(1, 0, 3), (2, 5, 2)");
        }
        TdmDossier dossier(m_horloge);
        QCOMPARE(ouvre(dossier, fichier).etat, EtatOuverture::Ouvert);
        Database& db = dossier.db();

        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ventilation WHERE CodeVentilation = 0")),
                 qint64(0));
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ventilation WHERE CodeVentilation = 5")),
                 qint64(2));
        const QString lignesOperations =
            QStringLiteral("SELECT group_concat(CodeOperation || ':' || NombreLignesVentilation) FROM "
                           "(SELECT * FROM Operations ORDER BY CodeOperation)");
        QCOMPARE(db.scalarText(lignesOperations), QStringLiteral("1:0,2:2,3:0"));
        const QString lignesEcheances = QStringLiteral(
            "SELECT group_concat(CodeEcheance || ':' || NombreLignesVentilation || ':' || CodeEmprunt) "
            "FROM (SELECT * FROM Echeances ORDER BY CodeEcheance)");
        // Schedule 1 claimed three lines under code 0 and ends with none; schedule 2 keeps its two
        // lines under code 5.
        QCOMPARE(db.scalarText(lignesEcheances), QStringLiteral("1:0:0,2:2:0"));

        // Every currency of that release is a euro-zone currency with 2 decimals; the franc and
        // its rates come with the counter-value currency.
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Devises WHERE ZoneEuro IS NOT 1 OR "
                                             "NombreDecimales IS NOT 2")),
                 qint64(0));
        QCOMPARE(db.scalarText(QStringLiteral("SELECT LibelleDevise FROM Devises WHERE CodeDevise = 'FRF'")),
                 QStringLiteral("Francs Français"));
        // The franc is linked to the euro in both directions, one rate row each, with the same
        // date.
        QCOMPARE(
            db.scalarText(QStringLiteral("SELECT group_concat(CodeDevise1 || CodeDevise2 || DateTaux) FROM "
                                         "(SELECT * FROM Change ORDER BY CodeDevise1)")),
            QStringLiteral("EURFRF1997-01-01,FRFEUR1997-01-01"));

        // The Dossier row ends as a new dossier's: no backup yet, a count of 0, the franc as
        // counter-value currency; what it held before is kept.
        Statement st =
            db.prepare("SELECT Id, DateCreation, MotPasse, DateDerniereSauvegarde, NombreSauvegardes, "
                       "CodeDeviseContrevaleur FROM Dossier");
        QVERIFY(st.next());
        QCOMPARE(st.getInt(0), 12345);
        QCOMPARE(st.getText(1), QStringLiteral("2001-05-01 10:00:00"));
        QCOMPARE(st.getText(2), QString());
        QVERIFY(st.isNull(3));
        QVERIFY(!st.isNull(4));
        QCOMPARE(st.getInt(4), 0);
        QCOMPARE(st.getText(5), QStringLiteral("FRF"));
    }

    void lesJambesDeVirementOrphelinesDeviennentOrdinaires() {
        struct Cas {
            int code;
            int type;
            int sens;
            int typeAttendu;
            const char* raison;
        };
        // Virements pairs 1 with 2 and names 3 only as a debit and 6 only as a credit; the rows
        // with a missing leg must not keep the orphans from being found.
        const Cas cas[] = {
            {1, 7, 1, 7, "jambe débit appariée"},
            {2, 7, 2, 7, "jambe crédit appariée"},
            {3, 7, 2, 0, "crédit que seul le côté débit d'un virement nomme"},
            {4, 7, 1, 0, "débit qu'aucun virement ne nomme"},
            {5, 0, 1, 0, "opération ordinaire"},
            {6, 7, 1, 0, "débit que seul le côté crédit d'un virement nomme"},
        };
        // Opening a 300 file runs the correction of orphan legs and must also ask for the balances
        // to be recomputed.
        const QString fichier = chemin(QStringLiteral("virements"));
        creeDossierVersion(fichier, 300);
        {
            Database db(fichier, Database::Mode::ReadWrite);
            Statement insere = db.prepare("INSERT INTO Operations (CodeOperation, TypeOperation, "
                                          "SensOperation) VALUES (:Code, :Type, :Sens)");
            for (const Cas& c : cas)
                insere.bind(":Code", c.code).bind(":Type", c.type).bind(":Sens", c.sens).exec();
            db.execute("INSERT INTO Virements (CodeOperationDebit, CodeOperationCredit) VALUES "
                       "(1, 2), (3, NULL), (NULL, 6)");
        }
        TdmDossier dossier(m_horloge);
        const ResultatOuverture r = ouvre(dossier, fichier);
        QCOMPARE(r.etat, EtatOuverture::Ouvert);
        QVERIFY(r.migration.recalculerSoldes);
        Statement st =
            dossier.db().prepare("SELECT TypeOperation FROM Operations WHERE CodeOperation = :Code");
        for (const Cas& c : cas) {
            st.bind(":Code", c.code);
            QVERIFY(st.next());
            // QVERIFY2 prints the case's reason when the stored type differs from the expected
            // one.
            QVERIFY2(st.getInt(0) == c.typeAttendu, c.raison);
            // Rewinds the statement before it is rebound for the next code.
            st.reset();
        }
    }

    // From a 301 file: a schedule's CodeCompteCredit becomes 0 and a NULL or 0 CodeEmprunt ends as
    // 0, while schedule 2, of type 7, keeps both its credit account and its 2. One bank-logo value
    // is renamed and the other left alone, and the GESTCOMPTES_COL parameters are dropped while
    // the LIVRECOMPTES one stays.
    void lesEtapesDe301A550CorrigentLesDonnees() {
        const QString fichier = chemin(QStringLiteral("donnees301"));
        creeDossierVersion(fichier, 301);
        {
            Database db(fichier, Database::Mode::ReadWrite);
            db.execute(
                "INSERT INTO Echeances (CodeEcheance, TypeEcheance, CodeCompteCredit, CodeEmprunt) VALUES "
                "(1, 1, 4, NULL), (2, 7, 4, 2), (3, 2, NULL, 0);"
                "INSERT INTO Comptes (LibelleCompte, LogoBanque) VALUES ('Courant', 'COVEFI'), "
                "('Livret', 'Autre banque');"
                "INSERT INTO Parametres (Code, ValeurNumerique) VALUES ('GESTCOMPTES_COL1', 80), "
                "('GESTCOMPTES_COLORDRE', 1), ('LIVRECOMPTES_COL1', 90)");
        }
        TdmDossier dossier(m_horloge);
        QCOMPARE(ouvre(dossier, fichier).etat, EtatOuverture::Ouvert);
        Database& db = dossier.db();
        const QString echeances = QStringLiteral(
            "SELECT group_concat(CodeEcheance || ':' || CodeCompteCredit || ':' || CodeEmprunt) FROM "
            "(SELECT * FROM Echeances ORDER BY CodeEcheance)");
        QCOMPARE(db.scalarText(echeances), QStringLiteral("1:0:0,2:4:2,3:0:0"));
        // Ordered by label, so Courant's logo comes first.
        QCOMPARE(db.scalarText(QStringLiteral("SELECT group_concat(LogoBanque) FROM "
                                              "(SELECT * FROM Comptes ORDER BY LibelleCompte)")),
                 QStringLiteral("Monabanq,Autre banque"));
        QCOMPARE(db.scalarText(
                     QStringLiteral("SELECT group_concat(Code) FROM Parametres WHERE Code LIKE '%COL%'")),
                 QStringLiteral("LIVRECOMPTES_COL1"));
    }

    // The franc is added only when absent: a 450 file without it gets the currency and both rates,
    // one that has it keeps its own label and EUR→FRF rate.
    void leFrancEtSesTauxSontAjoutesUneSeuleFois_data() {
        QTest::addColumn<bool>("avecFranc");
        QTest::newRow("un dossier 450 sans le franc le reçoit avec ses deux taux de 1997") << false;
        QTest::newRow("un dossier 450 qui a déjà le franc et ses taux les garde tels quels") << true;
    }

    void leFrancEtSesTauxSontAjoutesUneSeuleFois() {
        QFETCH(bool, avecFranc);
        const QString fichier = chemin(QStringLiteral("franc%1").arg(avecFranc));
        creeDossierVersion(fichier, 450, avecFranc);
        // A changed label and rate show whether the step overwrote rows that were already there.
        if (avecFranc) {
            Database db(fichier, Database::Mode::ReadWrite);
            db.execute(
                "UPDATE Devises SET LibelleDevise = 'Franc (ancien)' WHERE CodeDevise = 'FRF';"
                "UPDATE Change SET TauxChange = 6.56 WHERE CodeDevise1 = 'EUR' AND CodeDevise2 = 'FRF'");
        }
        TdmDossier dossier(m_horloge);
        QCOMPARE(ouvre(dossier, fichier).etat, EtatOuverture::Ouvert);
        Database& db = dossier.db();
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier")), qint64(550));
        // Either way the franc becomes the counter-value currency.
        QCOMPARE(dossier.DonneDeviseContrevaleur(), QStringLiteral("FRF"));
        Statement franc =
            db.prepare("SELECT LibelleDevise, SymboleDevise, ZoneEuro, NombreDecimales FROM Devises "
                       "WHERE CodeDevise = 'FRF'");
        QVERIFY(franc.next());
        QCOMPARE(franc.getText(0),
                 avecFranc ? QStringLiteral("Franc (ancien)") : QStringLiteral("Francs Français"));
        QCOMPARE(franc.getText(1), QStringLiteral("F"));
        QCOMPARE(franc.getInt(2), 1);
        QCOMPARE(franc.getInt(3), 2);
        // Exactly one FRF currency row, and below exactly two rate rows: nothing was duplicated.
        QVERIFY(!franc.next());
        Statement taux = db.prepare("SELECT CodeDevise1, DateTaux, TauxChange FROM Change WHERE "
                                    "CodeDevise1 = 'FRF' OR CodeDevise2 = 'FRF' ORDER BY CodeDevise1");
        QVERIFY(taux.next());
        QCOMPARE(taux.getText(0), QStringLiteral("EUR"));
        QCOMPARE(taux.getDate(1), QDate(1997, 1, 1));
        // The EUR→FRF rate keeps the value set above when the franc was already present.
        QCOMPARE(taux.getDouble(2), avecFranc ? 6.56 : 6.55957);
        QVERIFY(taux.next());
        QCOMPARE(taux.getText(0), QStringLiteral("FRF"));
        QCOMPARE(taux.getDate(1), QDate(1997, 1, 1));
        // The setup leaves the FRF→EUR row alone, so both variants read the same value.
        QCOMPARE(taux.getDouble(2), 0.15244901723741);
        QVERIFY(!taux.next());
    }

    // A step that fails is undone whole, version included; the steps before it stay done and
    // their requests are still honoured by the opening that completes the chain.
    void uneEtapeEnEchecLaisseLeDossierASaVersionSource() {
        // The extra Emprunts table with a foreign column makes the step from 200 fail after step
        // 100 has already run.
        const QString fichier = chemin(QStringLiteral("echec"));
        creeDossierVersion(fichier, 100);
        {
            Database db(fichier, Database::Mode::ReadWrite);
            db.execute("INSERT INTO Echeances (CodeEcheance, LibelleEcheance) VALUES (1, 'Loyer');"
                       "CREATE TABLE Emprunts (Intrus INTEGER)");
        }
        {
            TdmDossier dossier(m_horloge);
            const ResultatOuverture r = ouvre(dossier, fichier);
            QCOMPARE(r.etat, EtatOuverture::Refuse);
            QCOMPARE(r.message.instruction,
                     QStringLiteral("Ce fichier n'est pas un fichier Trevalis valide"));
            QVERIFY(!r.message.details.isEmpty());
            QVERIFY(!dossier.estOuvert());
            // Two announcements: step 100 completed and the step from 200 started before failing.
            QCOMPARE(m_annonces, QStringList(2, kMigration));
        }
        {
            Database db(fichier, Database::Mode::ReadWrite);
            // 200 is step 100's result: the failed step's version change was rolled back with the
            // rest of its work.
            QCOMPARE(db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier")), qint64(200));
            QVERIFY(
                colonnesReelles(db, QStringLiteral("Dossier")).contains(QStringLiteral("NombreSauvegardes")));
            // The failed step added no CodeEmprunt and left the intruding table as it was, while
            // existing rows survive.
            QVERIFY(
                !colonnesReelles(db, QStringLiteral("Echeances")).contains(QStringLiteral("CodeEmprunt")));
            QCOMPARE(colonnesReelles(db, QStringLiteral("Emprunts")), QStringList{QStringLiteral("Intrus")});
            QCOMPARE(db.scalarText(QStringLiteral("SELECT LibelleEcheance FROM Echeances")),
                     QStringLiteral("Loyer"));
            QCOMPARE(db.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            // Removing the obstacle lets the next opening finish the chain.
            db.execute("DROP TABLE Emprunts");
        }
        TdmDossier dossier(m_horloge);
        const ResultatOuverture r = ouvre(dossier, fichier);
        QCOMPARE(r.etat, EtatOuverture::Ouvert);
        // These requests come from step 100, which ran during the failed opening, and are still
        // honoured now.
        QVERIFY(r.migration.actualiserOperations);
        QVERIFY(r.migration.recalculerSoldes);
        // Seven steps remain from 200.
        QCOMPARE(m_annonces.count(kMigration), 7);
        Database& db = dossier.db();
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier")), qint64(550));
        // Requests are recorded as MIGRATION parameters until honoured; none is left after a
        // complete opening.
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres WHERE Code LIKE 'MIGRATION%'")),
                 qint64(0));
        verifieSchemaNeuf(db);
    }

    // The refresh a migration asks for belongs to the opening itself: the command-line program
    // leaves the same balances as a full recomputation.
    void laLigneDeCommandeMigreEtRecalculeLesSoldes() {
        const QString fichier = chemin(QStringLiteral("cli100"));
        creeDossierVersion(fichier, 100);
        {
            Database db(fichier, Database::Mode::ReadWrite);
            ajouteComptesFaux(db);
        }
        // A command that only reads cannot migrate: it says so and leaves the file as it was.
        const QByteArray avant = ContenuFichier(fichier);
        // Runs the command-line program with these arguments and returns its exit code and
        // standard error.
        const SortieCli lecture = LanceCli({QStringLiteral("info"), fichier});
        QCOMPARE(lecture.code, 1);
        QVERIFY2(lecture.err.contains(QStringLiteral("Ce fichier doit d'abord être mis à jour")),
                 qPrintable(lecture.err));
        // Comparing the file's bytes before and after shows the read-only command wrote nothing.
        QCOMPARE(ContenuFichier(fichier), avant);

        // A command that writes migrates the file, and its progress on standard error includes the
        // balance recomputation.
        const SortieCli sortie = LanceCli({QStringLiteral("comptes"), fichier});
        QCOMPARE(sortie.code, 0);
        QVERIFY(sortie.err.contains(QStringLiteral("Recalcul des soldes en cours")));
        QCOMPARE(soldesStockes(fichier), soldesRecalcules(fichier));
        // Account 1 after recomputation: current 10 − 30 + 100 = 80, cleared 10 − 30 = −20, coming
        // 80 − 20 = 60; the deferred 20 counts only in the coming balance and the cancelled 500 in
        // none. The trailing operation count is not checked.
        QVERIFY2(soldesStockes(fichier).first().startsWith(QStringLiteral("1: 80.00 -20.00 60.00 ")),
                 qPrintable(soldesStockes(fichier).first()));
        Database db(fichier, Database::Mode::ReadWrite);
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres WHERE Code LIKE 'MIGRATION%'")),
                 qint64(0));
    }

    // A crash after the chain and before the refresh: the recorded request is honoured by the next
    // opening; a refresh the user stops keeps its request for the opening after.
    void uneDemandeEnregistreeEstHonoreeALOuvertureSuivante_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("arrete");
        QTest::addColumn<bool>("resteEnregistree");
        QTest::newRow("recalcul en attente")
            << QStringLiteral("MIGRATION_RECALCULERSOLDES") << false << false;
        QTest::newRow("actualisation en attente")
            << QStringLiteral("MIGRATION_ACTUALISEROPERATIONS") << false << false;
        QTest::newRow("actualisation arrêtée par l'utilisateur")
            << QStringLiteral("MIGRATION_ACTUALISEROPERATIONS") << true << true;
    }

    void uneDemandeEnregistreeEstHonoreeALOuvertureSuivante() {
        QFETCH(QString, code);
        QFETCH(bool, arrete);
        QFETCH(bool, resteEnregistree);
        const QString fichier = chemin(QStringLiteral("attente"));
        // A file already at the current version: no step runs, so any refresh comes only from the
        // recorded parameter.
        creeDossierVersion(fichier, VersionSchema);
        {
            Database db(fichier, Database::Mode::ReadWrite);
            ajouteComptesFaux(db);
            // Written directly, as an opening cut off between the chain and the refresh would have
            // left it.
            db.prepare("INSERT INTO Parametres (Code, Libelle, ValeurNumerique) VALUES (:Code, 'x', 1)")
                .bind(":Code", code)
                .exec();
        }
        {
            TdmDossier dossier(m_horloge);
            const ResultatOuverture r =
                dossier.OuvreFichier(fichier, std::nullopt, {}, [arrete](int, int) { return !arrete; });
            QCOMPARE(r.etat, EtatOuverture::Ouvert);
            QVERIFY(r.migration.actualiserOperations || r.migration.recalculerSoldes);
        }
        // Even when the refresh is stopped, the stored balances end equal to a full recomputation.
        QCOMPARE(soldesStockes(fichier), soldesRecalcules(fichier));
        Database db(fichier, Database::Mode::ReadWrite);
        Statement st = db.prepare("SELECT COUNT(*) FROM Parametres WHERE Code = :Code");
        st.bind(":Code", code);
        QVERIFY(st.next());
        // The parameter is deleted once honoured, but kept when the user stopped the refresh.
        QCOMPARE(st.getInt(0) == 1, resteEnregistree);
    }

    // Once migrated, the requests are not raised again.
    void unDossierMigreSOuvreEnsuiteSansMigration() {
        const QString fichier = chemin(QStringLiteral("rouvert"));
        creeDossierVersion(fichier, 100);
        {
            TdmDossier dossier(m_horloge);
            QCOMPARE(ouvre(dossier, fichier).etat, EtatOuverture::Ouvert);
        }
        TdmDossier dossier(m_horloge);
        const ResultatOuverture r = ouvre(dossier, fichier);
        QCOMPARE(r.etat, EtatOuverture::Ouvert);
        QVERIFY(!r.migration.actualiserOperations);
        QVERIFY(!r.migration.recalculerSoldes);
        // The second opening announces no migration step.
        QVERIFY(!m_annonces.contains(kMigration));
    }
};

QTEST_GUILESS_MAIN(TestMigration)
#include "tst_Migration.moc"
