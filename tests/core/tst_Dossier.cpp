/*
 * Exercises the dossier file through TdmDossier and the DossierTest and DossierOperations helpers.
 * It covers the schema and reference rows a new dossier gets, the refusal of unusable files with
 * their bytes on disk left unchanged, and the password that encrypts the whole file. It also
 * covers preferences saved at close, backups, compaction, recovery from interrupted checkpoints,
 * rewrites and balance refreshes, integrity checks and repair. Broken files are made by writing
 * bytes directly or by editing a closed dossier through a plain Database, then opened with a
 * second TdmDossier. Some cases read the SQLite on-disk format by hand, with
 * Chiffrement::TaillePage as the page size, to damage a chosen page or rebuild a half-finished
 * checkpoint.
 */
#include "DossierOperations.h"
#include "store/Chiffrement.h"
#include "store/LibParametres.h"
#include "store/Migration.h"
#include "store/Schema.h"
#include "store/VerrouDossier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>
#include <functional>

// Builds the file a case opens, beside the test's own dossier, and gives its path.
using Preparation = std::function<QString(DossierTest&)>;
// Registers the function type so QTest data columns can hold a preparation callback for each row.
Q_DECLARE_METATYPE(Preparation)

// The dossier file: what a new one holds, how a bad file is refused without being touched, the
// password as the file's key, and the backup, compaction and repair work on it.
class TestDossier final : public QObject {
    Q_OBJECT

    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};

    // The dossier and every file the program or the engine may keep beside it, each as its name
    // and a digest of its bytes when it exists.
    static QStringList fichiersBase(const QString& chemin) {
        // Hashing each file's bytes makes the list differ if any of these files appears,
        // disappears or changes, which is how the refusal cases show nothing was written.
        QStringList etat;
        for (const char* suffixe : {"", "-wal", "-shm", "-journal", "-verrou"})
            if (const QString f = chemin + QLatin1String(suffixe); QFile::exists(f))
                etat << f + QLatin1Char(' ') + QString::number(qHash(ContenuFichier(f)));
        return etat;
    }

    // Truncating lets a shorter content replace what was there instead of overlaying it; a failed
    // open fails the calling slot through QVERIFY.
    static void ecrit(const QString& chemin, const QByteArray& contenu) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    }

    // Writes directly to a closed dossier, as another program or an older version would.
    static void modifie(const QString& chemin, const char* sql) {
        // Uses plain ReadWrite, not ReadWriteCreate, on a dossier that already exists and that its
        // owner has closed.
        Database db(chemin, Database::Mode::ReadWrite);
        db.execute(sql);
    }

    // A new dossier for a case to prepare; the cases cannot run without it.
    static void creeDossier(const QString& chemin) {
        // qFatal stops the whole run, since a case prepared without its dossier would check
        // nothing.
        if (!TdmDossier::CreeFichier(chemin, HorlogeSysteme()))
            qFatal("cannot create %s", qPrintable(chemin));
    }

    // True when the engine, given no key, takes the file for no database at all.
    static bool illisibleSansCle(const QString& chemin) {
        // Reading sqlite_master forces the engine to parse the file. Only the engine's
        // not-a-database error gives true; any other error, or a successful read, gives false.
        try {
            Database db(chemin, Database::Mode::ReadOnly);
            db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        } catch (const DbError& e) {
            return e.estPasUneBase();
        }
        return false;
    }

private Q_SLOTS:
    void newDossierHoldsEveryTableColumnAndIndex() {
        DossierTest t;
        Database& db = t.db();
        for (const QString& table : TablesDossier()) {
            QStringList colonnes;
            Statement st = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (st.next())
                colonnes << st.getText(1);
            QCOMPARE(colonnes, ColonnesTable(table));
        }
        QCOMPARE(TablesDossier().size(), 17);
        // Each named index must exist, sit on its declared table, and be unique exactly when its
        // stored CREATE text begins with CREATE UNIQUE.
        for (const DefinitionIndex& index : IndexNommes()) {
            Statement st =
                db.prepare("SELECT tbl_name, sql FROM sqlite_master WHERE type = 'index' AND name = :Nom");
            st.bind(":Nom", index.nom);
            QVERIFY2(st.next(), qPrintable(index.nom));
            QCOMPARE(st.getText(0), index.table);
            QCOMPARE(st.getText(1).startsWith(QLatin1String("CREATE UNIQUE")), index.unique);
        }
        // The Dossier table must hold a single row whose creation stamp equals m_horloge's fixed
        // time; MotPasse reads back as a null string.
        Statement dossier = db.prepare("SELECT Id, CodeDeviseDossier, CodeDeviseContrevaleur, DateCreation, "
                                       "VersionInitiale, VersionCourante, MotPasse FROM Dossier");
        QVERIFY(dossier.next());
        QVERIFY(dossier.getInt(0) >= 10000 && dossier.getInt(0) <= 59999);
        QCOMPARE(dossier.getText(1), QStringLiteral("EUR"));
        QCOMPARE(dossier.getText(2), QStringLiteral("FRF"));
        QCOMPARE(dossier.getDateTime(3), m_horloge.maintenant());
        QCOMPARE(dossier.getInt(4), 550);
        QCOMPARE(dossier.getInt(5), 550);
        QCOMPARE(dossier.getText(6), QString());
        QVERIFY(!dossier.next());
    }

    void openingRestoresAnIndexAnEarlierVersionDidNotHave() {
        DossierTest t;
        // Dropping the index gives the file an earlier version would have; reopening must recreate
        // the index.
        t.db().execute("DROP INDEX \"Operations.I_CompteDate\"");
        t.dossier().FermeFichier();
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        QCOMPARE(t.db().scalarInt(QStringLiteral(
                     "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Operations.I_CompteDate'")),
                 1);
    }

    void newDossierHoldsTheReferenceRows() {
        DossierTest t;
        Database& db = t.db();
        // FRF is a euro-zone currency with two decimals.
        Statement frf =
            db.prepare("SELECT LibelleDevise, SymboleDevise, ZoneEuro, NombreDecimales FROM Devises "
                       "WHERE CodeDevise = 'FRF'");
        QVERIFY(frf.next());
        QCOMPARE(frf.getText(0), QStringLiteral("Francs Français"));
        QCOMPARE(frf.getText(1), QStringLiteral("F"));
        QCOMPARE(frf.getInt(2), 1);
        QCOMPARE(frf.getInt(3), 2);
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Devises WHERE CodeDevise = 'EUR'")), 1);
        // ORDER BY CodeDevise1 reads the EUR row first, then the FRF row. The two rates are
        // reciprocal: 1 / 6.55957 is 0.15244901723741 to the digits stored.
        Statement taux =
            db.prepare("SELECT CodeDevise1, TauxChange FROM Change WHERE DateTaux = '1997-01-01' "
                       "AND CodeDevise1 IN ('EUR', 'FRF') ORDER BY CodeDevise1");
        QVERIFY(taux.next());
        QCOMPARE(taux.getDouble(1), 6.55957);
        QVERIFY(taux.next());
        QCOMPARE(taux.getDouble(1), 0.15244901723741);
        for (const char* paiement : {"Carte bancaire", "Virement", "Prélèvement", "Chèque"}) {
            Statement st = db.prepare("SELECT COUNT(*) FROM Paiements WHERE LibellePaiement = :L");
            st.bind(":L", QString::fromUtf8(paiement));
            QVERIFY(st.next());
            QCOMPARE(st.getInt(0), 1);
        }
        // A subcategory counts as orphan unless a row with its parent code, parent label and type
        // exists; there must be none.
        QVERIFY(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories WHERE TypeCategorie = 2")) > 0);
        QCOMPARE(
            db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Categories c WHERE SousCategorie = 1 AND NOT "
                                        "EXISTS (SELECT 1 FROM Categories p WHERE p.CodeCategorie = "
                                        "c.CodeCategorieParente AND p.LibelleCategorie = "
                                        "c.LibelleCategorieParente AND p.TypeCategorie = c.TypeCategorie)")),
            0);
    }

    void uniqueIndexesRefuseDuplicates_data() {
        QTest::addColumn<QString>("insertion");
        // Each statement runs twice: the first insert must pass and the second must hit a unique
        // index. hex(randomblob(2)) gives each currency its own code, so the duplicate name is
        // what clashes.
        QTest::newRow("two accounts with the same label")
            << QStringLiteral("INSERT INTO Comptes (LibelleCompte) VALUES ('Courant')");
        QTest::newRow("two currencies with the same name") << QStringLiteral(
            "INSERT INTO Devises (CodeDevise, LibelleDevise) VALUES (hex(randomblob(2)), 'X')");
        QTest::newRow("two loans with the same label")
            << QStringLiteral("INSERT INTO Emprunts (LibelleEmprunt) VALUES ('Maison')");
        QTest::newRow("two budgets with the same label")
            << QStringLiteral("INSERT INTO Budgets (LibelleBudget) VALUES ('2024')");
        QTest::newRow("two tasks with the same label")
            << QStringLiteral("INSERT INTO Taches (LibelleTache) VALUES ('Impôts')");
        QTest::newRow("a second rate for the same pair and day")
            << QStringLiteral("INSERT INTO Change VALUES ('EUR', 'USD', '2024-01-01', 1.1)");
    }

    void uniqueIndexesRefuseDuplicates() {
        QFETCH(QString, insertion);
        DossierTest t;
        t.db().execute(insertion);
        try {
            t.db().execute(insertion);
            QFAIL("duplicate accepted");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("UNIQUE constraint failed")),
                     qPrintable(e.message()));
        }
    }

    void badFilesAreRefusedAndLeftUntouched_data() {
        QTest::addColumn<Preparation>("prepare");
        QTest::addColumn<QString>("motPasse");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("instruction");

        // Most refusals share one state, and the instruction text tells them apart.
        const int refuse = int(EtatOuverture::Refuse);
        const QString illisible = QStringLiteral("Ce fichier n'est pas un fichier Trevalis valide");
        const QString lectureSeule =
            QStringLiteral("Le fichier que vous souhaitez ouvrir est en lecture seule");
        const QString incorrect = QStringLiteral("Mot de passe incorrect pour ce fichier");

        QTest::newRow("an empty file") << Preparation([](DossierTest& t) {
            ecrit(t.chemin(QStringLiteral("vide.tvd")), {});
            return t.chemin(QStringLiteral("vide.tvd"));
        }) << QString() << refuse << illisible;
        // The bytes differ on every run, yet whatever they are the file must be refused as
        // unreadable.
        QTest::newRow("random bytes") << Preparation([](DossierTest& t) {
            QByteArray octets(5000, '\0');
            for (char& c : octets)
                c = char(QRandomGenerator::global()->bounded(256));
            ecrit(t.chemin(QStringLiteral("hasard.tvd")), octets);
            return t.chemin(QStringLiteral("hasard.tvd"));
        }) << QString() << refuse << illisible;
        QTest::newRow("a text file") << Preparation([](DossierTest& t) {
            ecrit(t.chemin(QStringLiteral("texte.tvd")),
                  QByteArray("Relevé de compte\nligne 2\n").repeated(50));
            return t.chemin(QStringLiteral("texte.tvd"));
        }) << QString() << refuse << illisible;
        QTest::newRow("a database without our tables") << Preparation([](DossierTest& t) {
            Database autre(t.chemin(QStringLiteral("autre.db")), Database::Mode::ReadWriteCreate);
            autre.execute("CREATE TABLE Clients (Nom TEXT); INSERT INTO Clients VALUES ('x')");
            return t.chemin(QStringLiteral("autre.db"));
        }) << QString() << refuse << illisible;
        // Keeps only the first half of a valid dossier's bytes.
        QTest::newRow("a dossier cut in half") << Preparation([](DossierTest& t) {
            const QString copie = t.chemin(QStringLiteral("coupe.tvd"));
            creeDossier(copie);
            const QByteArray contenu = ContenuFichier(copie);
            ecrit(copie, contenu.left(contenu.size() / 2));
            return copie;
        }) << QString() << refuse << illisible;
        QTest::newRow("a missing path")
            << Preparation([](DossierTest& t) { return t.chemin(QStringLiteral("absent.tvd")); }) << QString()
            << refuse << QStringLiteral("Le fichier est introuvable");
        // t.chemin('.') names the test's directory itself.
        QTest::newRow("a folder") << Preparation([](DossierTest& t) { return t.chemin(QStringLiteral(".")); })
                                  << QString() << refuse << illisible;
        // A dossier whose stored version is above what the program accepts is refused as
        // incompatible.
        QTest::newRow("a dossier at version 551") << Preparation([](DossierTest& t) {
            const QString copie = t.chemin(QStringLiteral("futur.tvd"));
            creeDossier(copie);
            modifie(copie, "UPDATE Dossier SET VersionCourante = 551");
            return copie;
        }) << QString() << refuse << QStringLiteral("Fichier incompatible avec la version du logiciel");
        // As a crash leaves it: the newer version still in the log beside the file.
        QTest::newRow("a dossier at version 551 in its log") << Preparation([](DossierTest& t) {
            const QString image = t.chemin(QStringLiteral("journal.tvd"));
            // With automatic checkpoints off, the version change stays in the -wal file. Copying
            // both files gives a main file at the old version and a log carrying the new one.
            t.db().execute("PRAGMA wal_autocheckpoint = 0");
            t.db().execute("UPDATE Dossier SET VersionCourante = 551");
            ecrit(image, ContenuFichier(t.chemin()));
            ecrit(image + QStringLiteral("-wal"), ContenuFichier(t.chemin() + QStringLiteral("-wal")));
            return image;
        }) << QString() << refuse << QStringLiteral("Fichier incompatible avec la version du logiciel");
        QTest::newRow("a read-only file") << Preparation([](DossierTest& t) {
            const QString copie = t.chemin(QStringLiteral("lecture.tvd"));
            creeDossier(copie);
            // With read bits only, the file cannot be opened for writing and is refused with the
            // read-only instruction.
            QFile::setPermissions(copie, QFile::ReadOwner | QFile::ReadUser);
            return copie;
        }) << QString() << refuse << lectureSeule;
        // The test's own dossier is still open in t, so a second opener is refused with the
        // read-only instruction.
        QTest::newRow("a dossier already open elsewhere")
            << Preparation([](DossierTest& t) { return t.chemin(); }) << QString() << refuse << lectureSeule;
        // Passwords are case-sensitive: 'Sésame' is set and 'sésame' is refused.
        QTest::newRow("a wrong password") << Preparation([](DossierTest& t) {
            const QString copie = t.chemin(QStringLiteral("protege.tvd"));
            creeDossier(copie);
            HorlogeSysteme horloge;
            TdmDossier autre(horloge);
            autre.OuvreFichier(copie);
            if (!autre.FixeMotPasse(QStringLiteral("Sésame")))
                qFatal("password refused");
            return copie;
        }) << QStringLiteral("sésame") << int(EtatOuverture::MotPasseIncorrect)
                                          << incorrect;
        // A ten-character password is set and eleven characters are offered; the extra character
        // must not be ignored.
        QTest::newRow("a password over 10 characters") << Preparation([](DossierTest& t) {
            const QString copie = t.chemin(QStringLiteral("protege.tvd"));
            creeDossier(copie);
            HorlogeSysteme horloge;
            TdmDossier autre(horloge);
            autre.OuvreFichier(copie);
            if (!autre.FixeMotPasse(QStringLiteral("0123456789")))
                qFatal("password refused");
            return copie;
        }) << QStringLiteral("0123456789A") << int(EtatOuverture::MotPasseIncorrect)
                                                       << incorrect;
    }

    void badFilesAreRefusedAndLeftUntouched() {
        QFETCH(Preparation, prepare);
        QFETCH(QString, motPasse);
        QFETCH(int, etat);
        QFETCH(QString, instruction);
        DossierTest t;
        // The snapshot is taken after preparation, so only what the opening does is compared.
        const QString chemin = prepare(t);
        const QStringList avant = fichiersBase(chemin);
        TdmDossier second(m_horloge);
        const ResultatOuverture r =
            second.OuvreFichier(chemin, motPasse.isNull() ? std::nullopt : std::optional<QString>(motPasse));
        QCOMPARE(int(r.etat), etat);
        QCOMPARE(r.message.instruction, instruction);
        QVERIFY(!r.message.texte.isEmpty());
        // The user-facing text must not carry the word 'database' from the engine's own messages.
        QVERIFY(!r.message.texte.contains(QStringLiteral("database")));
        QVERIFY(!second.estOuvert());
        QCOMPARE(fichiersBase(chemin), avant);
    }

    void incompatibleVersionNamesBothVersions() {
        DossierTest t;
        const QString copie = t.chemin(QStringLiteral("futur.tvd"));
        QVERIFY(TdmDossier::CreeFichier(copie, m_horloge));
        // 600 is above the accepted version; the message must name both versions and the file's
        // path.
        modifie(copie, "UPDATE Dossier SET VersionCourante = 600");
        TdmDossier second(m_horloge);
        const ResultatOuverture r = second.OuvreFichier(copie);
        QVERIFY(r.message.texte.contains(
            QStringLiteral("(version du fichier = 600, version attendue = 550 ou antérieure)")));
        QVERIFY(r.message.texte.contains(copie));
    }

    void passwordEncryptsTheWholeFile() {
        DossierTest t;
        t.db().execute("INSERT INTO Tiers (LibelleTiers) VALUES ('Boulangerie Martin')");
        // Leading and trailing spaces are trimmed: '  Clé-42  ' sets the password 'Clé-42', and '
        // Clé-42' later opens the file.
        QVERIFY(t.dossier().FixeMotPasse(QStringLiteral("  Clé-42  ")));
        QVERIFY(t.dossier().estProtege());
        QVERIFY(t.dossier().VerifieMotPasse(QStringLiteral("Clé-42")));
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT LibelleTiers FROM Tiers")),
                 QStringLiteral("Boulangerie Martin"));
        // Once closed, the file must not start with the SQLite header, and neither the password
        // nor a payee's name may appear in its bytes.
        t.dossier().FermeFichier();

        const QByteArray contenu = ContenuFichier(t.chemin());
        QVERIFY(!contenu.startsWith("SQLite format 3"));
        QVERIFY(!contenu.contains(QStringLiteral("Clé-42").toUtf8()));
        QVERIFY(!contenu.contains("Boulangerie"));
        QVERIFY(illisibleSansCle(t.chemin()));
        // The rewrite through a .tmp copy must leave no copy behind.
        QVERIFY(!QFile::exists(t.chemin() + QStringLiteral(".tmp")));

        // Offering no password gives MotPasseRequis and a wrong case gives MotPasseIncorrect. The
        // MotPasse column stays null, since the password serves only as the key.
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::MotPasseRequis);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral("clé-42")).etat,
                 EtatOuverture::MotPasseIncorrect);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral(" Clé-42")).etat, EtatOuverture::Ouvert);
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT MotPasse FROM Dossier")), QString());

        // A blank password removes protection: the closed file is plain SQLite again, with its
        // data intact.
        QVERIFY(t.dossier().FixeMotPasse(QStringLiteral("   ")));
        QVERIFY(!t.dossier().estProtege());
        t.dossier().FermeFichier();
        QVERIFY(ContenuFichier(t.chemin()).startsWith("SQLite format 3"));
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT LibelleTiers FROM Tiers")),
                 QStringLiteral("Boulangerie Martin"));
    }

    void passwordKeptInClearByAnOlderVersionBecomesTheKey() {
        DossierTest t;
        t.dossier().FermeFichier();
        // An older version kept the password in clear in MotPasse. The dossier must ask for it,
        // match it case-sensitively after trimming ('Vieux ' matches), then clear the column and
        // encrypt the file with it.
        modifie(t.chemin(), "UPDATE Dossier SET MotPasse = 'Vieux'");
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::MotPasseRequis);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral("vieux")).etat,
                 EtatOuverture::MotPasseIncorrect);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral("Vieux ")).etat, EtatOuverture::Ouvert);
        QVERIFY(t.dossier().estProtege());
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT MotPasse FROM Dossier")), QString());
        t.dossier().FermeFichier();
        QVERIFY(!ContenuFichier(t.chemin()).contains("Vieux"));
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::MotPasseRequis);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral("Vieux")).etat, EtatOuverture::Ouvert);
    }

    void changingThePasswordReencrypts() {
        DossierTest t;
        QVERIFY(t.dossier().FixeMotPasse(QStringLiteral("ancien")));
        QVERIFY(t.dossier().FixeMotPasse(QStringLiteral("nouveau")));
        // An over-long password is refused with a verdict naming the MotPasse field and the
        // 10-character limit; the file keeps 'nouveau'.
        const VerdictDossier refus = t.dossier().FixeMotPasse(QStringLiteral("beaucoup trop long"));
        QVERIFY(!refus);
        QCOMPARE(refus.champ, ChampDossier::MotPasse);
        QVERIFY(refus.refus->texte.contains(QStringLiteral("10 caractères")));
        t.dossier().FermeFichier();
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral("ancien")).etat,
                 EtatOuverture::MotPasseIncorrect);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral("nouveau")).etat, EtatOuverture::Ouvert);
    }

    void preferencesAreSavedWhenTheDossierCloses() {
        DossierTest t;
        // The preferences change in memory only; FermeFichier writes them to Parametres, and
        // reopening reads them back.
        t.dossier().dmParametres().preferences.sauvegardeDelai = 12;
        t.dossier().dmParametres().preferences.saisieAssistee = false;
        t.dossier().FermeFichier();
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        QCOMPARE(t.dossier().dmParametres().preferences.sauvegardeDelai, 12);
        QVERIFY(!t.dossier().dmParametres().preferences.saisieAssistee);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres")), 16);
    }

    void closedDossierIsOneFile() {
        DossierTest t;
        t.db().execute("INSERT INTO Tiers (LibelleTiers) VALUES ('x')");
        t.dossier().FermeFichier();
        // Once closed, the dossier leaves no -wal, -shm, -journal or lock file beside it, and a
        // plain read-only Database can read it.
        QCOMPARE(fichiersBase(t.chemin()), QStringList{t.chemin() + QLatin1Char(' ') +
                                                       QString::number(qHash(ContenuFichier(t.chemin())))});
        Database lecture(t.chemin(), Database::Mode::ReadOnly);
        QCOMPARE(lecture.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers")), 1);
    }

    void backupCopyCarriesTheNewStamp() {
        DossierTest t;
        const QDateTime instant(QDate(2024, 4, 1), QTime(18, 5));
        const QString copie = t.chemin(QStringLiteral("copie.tvd"));
        // SauvegardeVers stamps the backup count and date both in the open dossier and in the
        // copy, so the copy opened on its own reports the same stamp.
        QVERIFY(t.dossier().SauvegardeVers(copie, instant));
        QCOMPARE(fichiersBase(copie).size(), 1); // neither its temporary copy nor its lock stays
        QVERIFY(!QFileInfo::exists(copie + QStringLiteral(".tmp")));
        const EtatSauvegarde etat = t.dossier().DonneEtatSauvegarde();
        QCOMPARE(etat.dateDerniereSauvegarde, instant);
        QCOMPARE(etat.nombreSauvegardes, 1);
        TdmDossier autre(m_horloge);
        QCOMPARE(autre.OuvreFichier(copie).etat, EtatOuverture::Ouvert);
        QCOMPARE(autre.DonneEtatSauvegarde().dateDerniereSauvegarde, instant);
        QCOMPARE(autre.DonneEtatSauvegarde().nombreSauvegardes, 1);
    }

    // The stamps follow the copy: a backup that cannot take its place counts for nothing.
    void aBackupThatFailsLeavesTheStampsAndNoCopy() {
        DossierTest t;
        const QString cible = t.chemin(QStringLiteral("copie.tvd"));
        // A directory with something inside, sitting at the target path, stops the copy from
        // taking its place.
        QVERIFY(QDir().mkpath(cible + QStringLiteral("/occupe")));
        const qint64 parametres = t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres"));
        QVERIFY(!t.dossier().SauvegardeVers(cible, QDateTime(QDate(2024, 4, 1), QTime(18, 5))).accepte());
        QCOMPARE(t.dossier().DonneEtatSauvegarde().nombreSauvegardes, 0);
        QVERIFY(!t.dossier().DonneEtatSauvegarde().dateDerniereSauvegarde.isValid());
        QVERIFY(!QFileInfo::exists(cible + QStringLiteral(".tmp")));
        // The failed backup must leave Parametres with the same row count, so no note of a backup
        // in progress remains.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres")), parametres);
    }

    // What a crash left of a backup's copy goes at the next opening, the copy's name found in the
    // note the backup wrote before it began.
    void theNextOpeningRemovesTheCopyOfAnInterruptedBackup() {
        DossierTest t;
        const QString copie = t.chemin(QStringLiteral("copie.tvd.tmp"));
        // Recreates what an interrupted backup leaves: a SAUVEGARDE_ENCOURS row holding the copy's
        // path, plus the copy itself on disk.
        t.db()
            .prepare("INSERT INTO Parametres (Code, ValeurTexte) VALUES ('SAUVEGARDE_ENCOURS', :Copie)")
            .bind(":Copie", copie)
            .exec();
        t.dossier().FermeFichier();
        QVERIFY(QFile::copy(t.chemin(), copie));
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        QVERIFY(!QFileInfo::exists(copie));
        QCOMPARE(t.db().scalarInt(
                     QStringLiteral("SELECT COUNT(*) FROM Parametres WHERE Code = 'SAUVEGARDE_ENCOURS'")),
                 0);
    }

    void compactionKeepsTheDataAndShrinksTheFile() {
        DossierTest t;
        // 5000 payees, each with 400 hex characters, fill many pages. Deleting all but the first
        // ten leaves free pages for compaction to release, so the closed file shrinks while ten
        // rows remain.
        t.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                       "INSERT INTO Tiers (LibelleTiers, Commentaire) SELECT 'Tiers ' || i, "
                       "hex(randomblob(200)) FROM n");
        t.db().execute("DELETE FROM Tiers WHERE CodeTiers > 10");
        t.dossier().FermeFichier();
        const qint64 avant = QFileInfo(t.chemin()).size();
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        t.dossier().CompacteFichier();
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers")), 10);
        t.dossier().FermeFichier();
        QVERIFY(QFileInfo(t.chemin()).size() < avant);
    }

    // Killed in the middle of a checkpoint, a dossier's main file may already carry the header of
    // its new size but not yet its last pages, which the log still holds: it is whole.
    void aDossierWhoseTailWaitsInTheLogOpensWhole() {
        DossierTest t;
        const QString image = t.chemin(QStringLiteral("image.tvd"));
        // With automatic checkpoints off, the 5000 inserts stay in the log, so image and image-wal
        // together hold the whole dossier.
        t.db().execute("PRAGMA wal_autocheckpoint = 0");
        t.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                       "INSERT INTO Tiers (LibelleTiers) SELECT 'Tiers ' || i FROM n");
        ecrit(image, ContenuFichier(t.chemin()));
        const QByteArray journal = ContenuFichier(t.chemin() + QStringLiteral("-wal"));
        ecrit(image + QStringLiteral("-wal"), journal);
        t.dossier().FermeFichier();

        // The checkpoint had written the newest page 1 (with the grown page count) and nothing else.
        const int trame = 24 + Chiffrement::TaillePage;
        // In the log, a 32-byte header is followed by frames, each a 24-byte header plus one page,
        // with the page number in big-endian at the start of the frame header. Scanning to the end
        // keeps the last frame for page 1, which is the newest.
        QByteArray page1;
        for (qsizetype p = 32; p + trame <= journal.size(); p += trame)
            if (qFromBigEndian<quint32>(journal.constData() + p) == 1)
                page1 = journal.mid(p + 24, Chiffrement::TaillePage);
        QVERIFY(!page1.isEmpty());
        QByteArray principal = ContenuFichier(image);
        // Offset 28 of page 1 holds the database size in pages; the newest page 1 declares more
        // pages than the main file has.
        QVERIFY(qFromBigEndian<quint32>(page1.constData() + 28) * Chiffrement::TaillePage > principal.size());
        // Writing only that page into the main file reproduces the checkpoint cut short, while the
        // missing pages remain in the -wal copy.
        principal.replace(0, Chiffrement::TaillePage, page1);
        ecrit(image, principal);

        TdmDossier dossier(m_horloge);
        const ResultatOuverture r = dossier.OuvreFichier(image);
        QVERIFY2(r.etat == EtatOuverture::Ouvert, qPrintable(r.message.texte));
        // All 5000 rows must be visible and the integrity check must come back empty.
        QCOMPARE(dossier.db().scalarInt(
                     QStringLiteral("SELECT COUNT(*) FROM Tiers WHERE LibelleTiers LIKE 'Tiers %'")),
                 5000);
        QCOMPARE(dossier.VerifieIntegrite(), QStringList());
    }

    // An interrupted rewrite (password change, repair) leaves its copy beside the dossier, in
    // clear when the password was being removed: the next opening removes it.
    void theLeftoverCopyOfAnInterruptedRewriteIsRemoved_data() {
        QTest::addColumn<QStringList>("restes");
        QTest::newRow("the copy") << QStringList{QStringLiteral(".tmp")};
        QTest::newRow("the copy and its journal")
            << QStringList{QStringLiteral(".tmp"), QStringLiteral(".tmp-journal")};
    }

    void theLeftoverCopyOfAnInterruptedRewriteIsRemoved() {
        QFETCH(QStringList, restes);
        DossierTest t;
        t.dossier().FermeFichier();
        // Each leftover is filled with a payee's name in clear, as a copy made while removing the
        // password would be.
        for (const QString& suffixe : restes)
            ecrit(t.chemin() + suffixe, QByteArray("Boulangerie Martin").repeated(300));
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        for (const QString& suffixe : restes)
            QVERIFY2(!QFile::exists(t.chemin() + suffixe), qPrintable(suffixe));
    }

    // The copy is written for its owner only; once swapped in, the dossier keeps its own mode.
    void theRewriteCopyIsPrivateAndTheDossierKeepsItsMode() {
        DossierTest t;
        const QString copie = t.chemin(QStringLiteral("copie.tvd"));
        // An empty key writes the copy unencrypted. The user bits that Qt reports for the current
        // user are masked out, so only owner read and write may remain.
        Chiffrement::ExporteVers(t.db(), copie, {});
        QCOMPARE(QFile::permissions(copie) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QFile::Permissions mode =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        // Gives the dossier read access for group and others, then rewrites it by setting a
        // password; the swapped-in file must carry the same mode.
        QVERIFY(QFile::setPermissions(t.chemin(), mode));
        QVERIFY(t.dossier().FixeMotPasse(QStringLiteral("Secret")));
        QCOMPARE(QFile::permissions(t.chemin()) & ~(QFile::ReadUser | QFile::WriteUser), mode);
    }

    // Stored figures that no longer match the operations are reported, not called sound.
    void theCheckReportsStoredFiguresThatDrifted_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("signalement");
        QTest::newRow("a balance left behind") << "UPDATE Comptes SET SoldeEnCours = SoldeEnCours + 10"
                                               << "Compte « Courant » : soldes";
        QTest::newRow("an operation count left behind") << "UPDATE Comptes SET NombreOperations = 0"
                                                        << "Compte « Courant » : soldes";
        QTest::newRow("a balance lost") << "UPDATE Comptes SET SoldePointe = NULL"
                                        << "Compte « Courant » : soldes";
        // 1e999 overflows to an infinite REAL.
        QTest::newRow("an infinite amount") << "UPDATE Operations SET MontantDeviseCompte = 1e999"
                                            << "Operations.MontantDeviseCompte : 1 valeur(s) infinie(s)";
    }

    void theCheckReportsStoredFiguresThatDrifted() {
        QFETCH(QString, sql);
        QFETCH(QString, signalement);
        DossierOperations d;
        // Integrity is first checked clean, so the report afterwards comes from the SQL alone.
        const int courant = d.creeCompte(QStringLiteral("Courant"), 100.0);
        d.reserve(DossierOperations::saisie(courant, 42.5));
        QCOMPARE(d.dossier().VerifieIntegrite(), QStringList());
        d.db().execute(sql);
        const QStringList problemes = d.dossier().VerifieIntegrite();
        QVERIFY2(problemes.size() >= 1 && problemes.constFirst().startsWith(signalement),
                 qPrintable(problemes.join(QLatin1Char('\n'))));
    }

    // A refresh of converted amounts killed before the balances were recomputed leaves the
    // recompute recorded: the next opening does it.
    void aRefreshKilledHalfwayHasItsBalancesRecomputedAtTheNextOpening() {
        DossierOperations d;
        const int courant = d.creeCompte(QStringLiteral("Courant"), 100.0);
        for (int i = 0; i < 5; ++i)
            d.reserve(DossierOperations::saisie(courant, 10.0));
        // A local exception type that nothing else throws, so catching it shows the callback
        // stopped the refresh.
        struct Arret {};
        // The progress callback throws once at least one operation is done, leaving the balance
        // recompute recorded as pending.
        QVERIFY_THROWS_EXCEPTION(Arret, d.dossier().ActualiseOperations({}, [](int faites, int) {
            if (faites > 0)
                throw Arret();
            return true;
        }));
        QVERIFY(MigrationEnAttente(d.db()).recalculerSoldes);
        // Zeroes the stored figures so that a missed recompute would show in the check after
        // reopening.
        d.db().execute("UPDATE Comptes SET SoldeEnCours = 0, NombreOperations = 0");
        d.dossier().FermeFichier();
        // Reopening runs the pending recompute and clears its flag, so the balance no longer reads
        // the zero written above.
        QCOMPARE(d.dossier().OuvreFichier(d.chemin()).etat, EtatOuverture::Ouvert);
        QVERIFY(!MigrationEnAttente(d.db()).recalculerSoldes);
        QCOMPARE(d.dossier().VerifieIntegrite(), QStringList());
        QCOMPARE(d.soldes(courant).soldeEnCours, 50.0);

        // A refresh that runs to the end leaves no recompute pending.
        QVERIFY(d.dossier().ActualiseOperations({}, {}));
        QVERIFY(!MigrationEnAttente(d.db()).recalculerSoldes);
    }

    // A damaged index is rebuilt from its table; a damaged table cannot be copied, so the dossier
    // stays exactly as it was.
    void repairRebuildsADamagedIndex() {
        DossierTest t;
        t.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO Tiers (LibelleTiers) SELECT 'Tiers ' || i FROM n");
        // Takes the index's root page number, so the damage hits the index and not its table.
        const qint64 page = t.db().scalarInt(
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Tiers.I_Libelle'"));
        t.dossier().FermeFichier();
        // Overwrites the page with one repeated byte while the dossier is closed.
        endommagePage(t.chemin(), page);

        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        // The dossier still opens, and only the integrity check sees the damage; repair rebuilds
        // the index from the table.
        QVERIFY(!t.dossier().VerifieIntegrite().isEmpty());
        const VerdictDossier reparation = t.dossier().RepareFichier();
        QVERIFY2(reparation, reparation ? "" : qPrintable(reparation.refus->texte));
        QCOMPARE(t.dossier().VerifieIntegrite(), QStringList());
        QCOMPARE(
            t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers WHERE LibelleTiers = 'Tiers 1234'")),
            1);
        QVERIFY(!QFile::exists(t.chemin() + QStringLiteral(".tmp")));
    }

    void failedRepairLeavesTheDossierAsItWas() {
        DossierTest t;
        t.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO Tiers (LibelleTiers) SELECT 'Tiers ' || i FROM n");
        // The first leaf of Tiers: its root is an interior page whose first child is read first.
        const qint64 racine =
            t.db().scalarInt(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Tiers'"));
        t.dossier().FermeFichier();
        // Locates a leaf of the table itself, so the damage falls on stored rows rather than on an
        // index.
        const qint64 feuille = premiereFeuille(t.chemin(), racine);
        QVERIFY(feuille > 0);
        endommagePage(t.chemin(), feuille);

        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        // Repair must refuse and leave no copy. The damaged page is read back still full of the
        // filler byte, which shows the file was not replaced.
        QVERIFY(!t.dossier().RepareFichier());
        QVERIFY(!QFile::exists(t.chemin() + QStringLiteral(".tmp")));
        t.dossier().FermeFichier();
        const QByteArray page =
            ContenuFichier(t.chemin()).mid((feuille - 1) * Chiffrement::TaillePage, Chiffrement::TaillePage);
        QCOMPARE(page, QByteArray(Chiffrement::TaillePage, '\x5a'));
    }

private:
    // Pages count from 1, so page p starts at (p − 1) × TaillePage; page 3, for example, starts
    // two pages in.
    static void endommagePage(const QString& chemin, qint64 page) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * Chiffrement::TaillePage);
        f.write(QByteArray(Chiffrement::TaillePage, '\x5a'));
    }

    // The left-most child of an interior table page (big-endian pointer at the cell offset).
    static qint64 premiereFeuille(const QString& chemin, qint64 racine) {
        // Returns 0, which no page has, when the file cannot be read or the page's type byte is
        // not 0x05, the interior table page.
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        f.seek((racine - 1) * Chiffrement::TaillePage);
        const QByteArray p = f.read(Chiffrement::TaillePage);
        if (quint8(p[0]) != 0x05)
            return 0;
        // Bytes 12–13, big-endian, are the first cell pointer, placed after the 12-byte interior
        // page header. The cell it points to starts with its 4-byte left child page number.
        const int cellule = (quint8(p[12]) << 8) | quint8(p[13]);
        return (qint64(quint8(p[cellule])) << 24) | (quint8(p[cellule + 1]) << 16) |
               (quint8(p[cellule + 2]) << 8) | quint8(p[cellule + 3]);
    }
};

QTEST_GUILESS_MAIN(TestDossier)
#include "tst_Dossier.moc"
