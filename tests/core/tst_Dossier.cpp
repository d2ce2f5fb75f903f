#include "DossierTest.h"
#include "store/Chiffrement.h"
#include "store/LibParametres.h"
#include "store/Schema.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <functional>

// Builds the file a case opens, beside the test's own dossier, and gives its path.
using Preparation = std::function<QString(DossierTest&)>;
Q_DECLARE_METATYPE(Preparation)

// The dossier file: what a new one holds, how a bad file is refused without being touched, the
// password as the file's key, and the backup, compaction and repair work on it.
class TestDossier final : public QObject {
    Q_OBJECT

    HorlogeFixe m_horloge{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};

    static void ecrit(const QString& chemin, const QByteArray& contenu) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    }

    // Writes directly to a closed dossier, as another program or an older version would.
    static void modifie(const QString& chemin, const char* sql) {
        Database db(chemin, Database::Mode::ReadWrite);
        db.execute(sql);
    }

    // A new dossier for a case to prepare; the cases cannot run without it.
    static void creeDossier(const QString& chemin) {
        if (!TdmDossier::CreeFichier(chemin, HorlogeSysteme()))
            qFatal("cannot create %s", qPrintable(chemin));
    }

    // True when the engine, given no key, takes the file for no database at all.
    static bool illisibleSansCle(const QString& chemin) {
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
        for (const DefinitionIndex& index : IndexNommes()) {
            Statement st =
                db.prepare("SELECT tbl_name, sql FROM sqlite_master WHERE type = 'index' AND name = :Nom");
            st.bind(":Nom", index.nom);
            QVERIFY2(st.next(), qPrintable(index.nom));
            QCOMPARE(st.getText(0), index.table);
            QCOMPARE(st.getText(1).startsWith(QLatin1String("CREATE UNIQUE")), index.unique);
        }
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
        Statement frf =
            db.prepare("SELECT LibelleDevise, SymboleDevise, ZoneEuro, NombreDecimales FROM Devises "
                       "WHERE CodeDevise = 'FRF'");
        QVERIFY(frf.next());
        QCOMPARE(frf.getText(0), QStringLiteral("Francs Français"));
        QCOMPARE(frf.getText(1), QStringLiteral("F"));
        QCOMPARE(frf.getInt(2), 1);
        QCOMPARE(frf.getInt(3), 2);
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Devises WHERE CodeDevise = 'EUR'")), 1);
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

        const int refuse = int(EtatOuverture::Refuse);
        const QString illisible = QStringLiteral("Ce fichier n'est pas un fichier Trevalis valide");
        const QString lectureSeule =
            QStringLiteral("Le fichier que vous souhaitez ouvrir est en lecture seule");
        const QString incorrect = QStringLiteral("Mot de passe incorrect pour ce fichier");

        QTest::newRow("an empty file") << Preparation([](DossierTest& t) {
            ecrit(t.chemin(QStringLiteral("vide.tvd")), {});
            return t.chemin(QStringLiteral("vide.tvd"));
        }) << QString() << refuse << illisible;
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
        QTest::newRow("a folder") << Preparation([](DossierTest& t) { return t.chemin(QStringLiteral(".")); })
                                  << QString() << refuse << illisible;
        QTest::newRow("a dossier at version 551") << Preparation([](DossierTest& t) {
            const QString copie = t.chemin(QStringLiteral("futur.tvd"));
            creeDossier(copie);
            modifie(copie, "UPDATE Dossier SET VersionCourante = 551");
            return copie;
        }) << QString() << refuse << QStringLiteral("Fichier incompatible avec la version du logiciel");
        QTest::newRow("a read-only file") << Preparation([](DossierTest& t) {
            const QString copie = t.chemin(QStringLiteral("lecture.tvd"));
            creeDossier(copie);
            QFile::setPermissions(copie, QFile::ReadOwner | QFile::ReadUser);
            return copie;
        }) << QString() << refuse << lectureSeule;
        QTest::newRow("a dossier already open elsewhere")
            << Preparation([](DossierTest& t) { return t.chemin(); }) << QString() << refuse << lectureSeule;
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
        const QString chemin = prepare(t);
        const QByteArray avant = ContenuFichier(chemin);
        TdmDossier second(m_horloge);
        const ResultatOuverture r =
            second.OuvreFichier(chemin, motPasse.isNull() ? std::nullopt : std::optional<QString>(motPasse));
        QCOMPARE(int(r.etat), etat);
        QCOMPARE(r.message.instruction, instruction);
        QVERIFY(!r.message.texte.isEmpty());
        QVERIFY(!second.estOuvert());
        QCOMPARE(ContenuFichier(chemin), avant);
    }

    void incompatibleVersionNamesBothVersions() {
        DossierTest t;
        const QString copie = t.chemin(QStringLiteral("futur.tvd"));
        QVERIFY(TdmDossier::CreeFichier(copie, m_horloge));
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
        QVERIFY(t.dossier().FixeMotPasse(QStringLiteral("  Clé-42  ")));
        QVERIFY(t.dossier().estProtege());
        QVERIFY(t.dossier().VerifieMotPasse(QStringLiteral("Clé-42")));
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT LibelleTiers FROM Tiers")),
                 QStringLiteral("Boulangerie Martin"));
        t.dossier().FermeFichier();

        const QByteArray contenu = ContenuFichier(t.chemin());
        QVERIFY(!contenu.startsWith("SQLite format 3"));
        QVERIFY(!contenu.contains(QStringLiteral("Clé-42").toUtf8()));
        QVERIFY(!contenu.contains("Boulangerie"));
        QVERIFY(illisibleSansCle(t.chemin()));
        QVERIFY(!QFile::exists(t.chemin() + QStringLiteral(".tmp")));

        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::MotPasseRequis);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral("clé-42")).etat,
                 EtatOuverture::MotPasseIncorrect);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin(), QStringLiteral(" Clé-42")).etat, EtatOuverture::Ouvert);
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT MotPasse FROM Dossier")), QString());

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
        QVERIFY(!QFile::exists(t.chemin() + QStringLiteral("-wal")));
        Database lecture(t.chemin(), Database::Mode::ReadOnly);
        QCOMPARE(lecture.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers")), 1);
    }

    void backupCopyCarriesTheNewStamp() {
        DossierTest t;
        const QDateTime instant(QDate(2024, 4, 1), QTime(18, 5));
        t.dossier().MarqueSauvegarde(instant);
        const QString copie = t.chemin(QStringLiteral("copie.tvd"));
        QVERIFY(t.dossier().CopieVers(copie));
        const EtatSauvegarde etat = t.dossier().DonneEtatSauvegarde();
        QCOMPARE(etat.dateDerniereSauvegarde, instant);
        QCOMPARE(etat.nombreSauvegardes, 1);
        TdmDossier autre(m_horloge);
        QCOMPARE(autre.OuvreFichier(copie).etat, EtatOuverture::Ouvert);
        QCOMPARE(autre.DonneEtatSauvegarde().dateDerniereSauvegarde, instant);
        QCOMPARE(autre.DonneEtatSauvegarde().nombreSauvegardes, 1);
    }

    void compactionKeepsTheDataAndShrinksTheFile() {
        DossierTest t;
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

    // A damaged index is rebuilt from its table; a damaged table cannot be copied, so the dossier
    // stays exactly as it was.
    void repairRebuildsADamagedIndex() {
        DossierTest t;
        t.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO Tiers (LibelleTiers) SELECT 'Tiers ' || i FROM n");
        const qint64 page = t.db().scalarInt(
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Tiers.I_Libelle'"));
        t.dossier().FermeFichier();
        endommagePage(t.chemin(), page);

        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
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
        const qint64 feuille = premiereFeuille(t.chemin(), racine);
        QVERIFY(feuille > 0);
        endommagePage(t.chemin(), feuille);

        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        QVERIFY(!t.dossier().RepareFichier());
        QVERIFY(!QFile::exists(t.chemin() + QStringLiteral(".tmp")));
        t.dossier().FermeFichier();
        const QByteArray page =
            ContenuFichier(t.chemin()).mid((feuille - 1) * Chiffrement::TaillePage, Chiffrement::TaillePage);
        QCOMPARE(page, QByteArray(Chiffrement::TaillePage, '\x5a'));
    }

private:
    static void endommagePage(const QString& chemin, qint64 page) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * Chiffrement::TaillePage);
        f.write(QByteArray(Chiffrement::TaillePage, '\x5a'));
    }

    // The left-most child of an interior table page (big-endian pointer at the cell offset).
    static qint64 premiereFeuille(const QString& chemin, qint64 racine) {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        f.seek((racine - 1) * Chiffrement::TaillePage);
        const QByteArray p = f.read(Chiffrement::TaillePage);
        if (quint8(p[0]) != 0x05)
            return 0;
        const int cellule = (quint8(p[12]) << 8) | quint8(p[13]);
        return (qint64(quint8(p[cellule])) << 24) | (quint8(p[cellule + 1]) << 16) |
               (quint8(p[cellule + 2]) << 8) | quint8(p[cellule + 3]);
    }
};

QTEST_GUILESS_MAIN(TestDossier)
#include "tst_Dossier.moc"
