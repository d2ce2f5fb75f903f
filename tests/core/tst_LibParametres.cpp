/*
 * Checks preference storage at two levels: the Parametres table of a dossier, read and written
 * through TdmParametres, and the program's own settings, reached through the registry-style
 * helpers. Dossier tests build a throwaway dossier with DossierTest and inspect its rows directly.
 * Settings tests rely on initTestCase redirecting QSettings to a temporary folder and remove the
 * keys they wrote. Stored numbers follow fixed reading rules: only 1 reads as true for a flag,
 * integers truncate toward zero, and missing rows fall back to the caller's default.
 */
#include "DossierTest.h"
#include "store/LibParametres.h"
#include "store/Registr.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Preferences stored in the dossier and the program's own settings.
class TestLibParametres final : public QObject {
    Q_OBJECT

    QTemporaryDir m_reglages;

private Q_SLOTS:
    // Settings go to a private folder so the tests never touch the user's own.
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_reglages.path());
    }

    // A new dossier has no Parametres rows, so every preference comes from its default: each flag
    // listed is on, and the three counts are 30, 3 and 3.
    void dossierWithoutRowsGivesTheDefaults() {
        DossierTest t;
        const Preferences& p = t.dossier().dmParametres().preferences;
        QVERIFY(p.sauvegardeRappel && p.tbInfoNews && p.tbAnalyseExpress && p.tbSituationFinanciere);
        QVERIFY(p.saisieAssistee && p.saisieLibVirAuto && p.saisieConfSupprOperation &&
                p.saisieConfSupprEcheance);
        QVERIFY(p.saisieConfDoublonCheque && p.echeancesRappelOuverture && p.differeesRappelOuverture);
        QVERIFY(p.tachesRappelOuverture && p.affichageContrevaleur);
        QCOMPARE(p.sauvegardeDelai, 30);
        QCOMPARE(p.echeancesNbJoursAvantRappel, 3);
        QCOMPARE(p.tachesNbJoursAvantRappel, 3);
    }

    void storedValuesAreReadByTheirRules_data() {
        QTest::addColumn<QVariant>("nombre");
        QTest::addColumn<bool>("booleen");
        QTest::addColumn<int>("entier");
        QTest::newRow("one reads as yes") << QVariant(1.0) << true << 1;
        QTest::newRow("two reads as no") << QVariant(2.0) << false << 2;
        QTest::newRow("zero reads as no") << QVariant(0.0) << false << 0;
        // An absent number is written as NULL; the flag then reads false and the integer read
        // falls back to its default of 77.
        QTest::newRow("NULL reads as no, and the integer default") << QVariant() << false << 77;
        // 14.9 is not exactly 1, so the flag reads false, and the integer read truncates it to 14
        // rather than rounding to 15.
        QTest::newRow("a fraction is truncated") << QVariant(14.9) << false << 14;
        QTest::newRow("a negative fraction is truncated toward zero") << QVariant(-2.5) << false << -2;
    }

    void storedValuesAreReadByTheirRules() {
        QFETCH(QVariant, nombre);
        QFETCH(bool, booleen);
        QFETCH(int, entier);
        DossierTest t;
        TdmParametres& p = t.dossier().dmParametres();
        // Only the number column is written and the text value stays null. The key is written in
        // mixed case and read back in upper and mixed case, so keys match without regard to case.
        p.FixeParametre(QStringLiteral("essai"), QStringLiteral("Essai"),
                        nombre.isValid() ? std::optional<double>(nombre.toDouble()) : std::nullopt,
                        std::nullopt);
        QCOMPARE(p.LitBooleen(QStringLiteral("ESSAI"), true), booleen);
        QCOMPARE(p.LitEntier(QStringLiteral("Essai"), 77), entier);
        // A key with no row gives back the caller's default for both types.
        QCOMPARE(p.LitBooleen(QStringLiteral("absent"), true), true);
        QCOMPARE(p.LitEntier(QStringLiteral("absent"), 5), 5);
    }

    void keysAreUpperCasedAndRowsUpdatedInPlace() {
        DossierTest t;
        TdmParametres& p = t.dossier().dmParametres();
        p.FixeEntier(QStringLiteral("Sauvegarde_Delai"), QStringLiteral("x"), 10);
        p.FixeEntier(QStringLiteral("SAUVEGARDE_DELAI"), QStringLiteral("Délai"), 45);
        // Both writes map to the same upper-cased code, so the second updates the first row
        // instead of adding one, and its description replaces the first.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres")), 1);
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT Code || '|' || Libelle FROM Parametres")),
                 QStringLiteral("SAUVEGARDE_DELAI|Délai"));
        // Reloading reads the stored 45 into the preferences struct, replacing the default of 30.
        p.ChargeParametres();
        QCOMPARE(p.preferences.sauvegardeDelai, 45);
    }

    // Preferences as loaded are not written again (a dossier only looked at keeps its bytes); once
    // one changes, all are written with their descriptions.
    void savedPreferencesCarryTheirDescriptions() {
        DossierTest t;
        t.dossier().dmParametres().EnregistreParametres();
        // Saving preferences just as they were loaded writes no rows at all.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres")), 0);
        t.dossier().dmParametres().preferences.tachesRappelOuverture = false;
        t.dossier().dmParametres().EnregistreParametres();
        QCOMPARE(t.db().scalarText(
                     QStringLiteral("SELECT Libelle FROM Parametres WHERE Code = 'TACHES_RAPPELOUVERTURE'")),
                 QStringLiteral("Rappel des têches à l'ouverture"));
        // Once one preference changes, every preference is written as a number with no text value;
        // this dossier ends with 16 such rows.
        QCOMPARE(
            t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Parametres WHERE ValeurTexte IS NULL")),
            16);
    }

    void gridLayoutRoundTripsAndIgnoresMissingRows() {
        DossierTest t;
        TdmParametres& p = t.dossier().dmParametres();
        // Each column gets its own row, coded from the upper-cased grid name and a two-digit
        // position counted from zero, with the field name as text; the second column therefore
        // becomes LIVRECOMPTES_COL_01.
        p.SauveDispositionGrille(QStringLiteral("livrecomptes"), {{QStringLiteral("DateOperation"), 80},
                                                                  {QStringLiteral("LibelleTiers"), 200}});
        QCOMPARE(t.db().scalarText(
                     QStringLiteral("SELECT Code FROM Parametres WHERE ValeurTexte = 'LibelleTiers'")),
                 QStringLiteral("LIVRECOMPTES_COL_01"));
        // Asking for more columns than were saved gives one entry per position, left empty where
        // no row exists.
        const auto disposition = p.LitDispositionGrille(QStringLiteral("LIVRECOMPTES"), 3);
        QCOMPARE(disposition.size(), 3);
        QCOMPARE(disposition[0]->champ, QStringLiteral("DateOperation"));
        QCOMPARE(disposition[1]->largeur, 200);
        QVERIFY(!disposition[2].has_value());
    }

    void defaultFolderFallsBackToDocumentsAndIsRemembered() {
        // Test mode makes QStandardPaths return test-only locations, so the documents folder
        // created below is not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        // A setting made only of blanks counts as unset, so the default falls back to a subfolder
        // of the documents folder, which DossierParDefaut also creates.
        EcritRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), QStringLiteral("  "));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(DossierParDefaut(), documents + QStringLiteral("/Trevalis"));
        QVERIFY(QFileInfo(documents + QStringLiteral("/Trevalis")).isDir());
        const QString nouveau = dir.filePath(QStringLiteral("a/b"));
        // A stored folder that does not exist yet is returned as it stands and created on disk.
        EcritRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), nouveau);
        QCOMPARE(DossierParDefaut(), nouveau);
        QVERIFY(QFileInfo(nouveau).isDir());
        // Remembering a file stores the folder that contains it, not the file path.
        RetientDossierParDefaut(dir.filePath(QStringLiteral("Comptes.tvd")));
        QCOMPARE(LitRegistreTexte(QString(), QStringLiteral("DefaultFolderPath"), QString()), dir.path());
        // Removes the key so that later runs start from the fallback again.
        QSettings(QStringLiteral("Orbelle"), QStringLiteral("Trevalis"))
            .remove(QStringLiteral("DefaultFolderPath"));
    }

    void registryValuesAreTextWithDefaults() {
        const QString cle = QStringLiteral("Essais");
        EcritRegistreEntier(cle, QStringLiteral("Largeur"), 1024);
        EcritRegistreBooleen(cle, QStringLiteral("Maximized"), true);
        EcritRegistreTexte(cle, QStringLiteral("Texte"), QStringLiteral("abc"));
        QCOMPARE(LitRegistreEntier(cle, QStringLiteral("Largeur"), 0), 1024);
        // Values are stored as text, so a true flag reads back as the string 1, and text that is
        // not a number gives the integer default of 7.
        QCOMPARE(LitRegistreTexte(cle, QStringLiteral("Maximized"), QString()), QStringLiteral("1"));
        QVERIFY(LitRegistreBooleen(cle, QStringLiteral("Maximized"), false));
        QCOMPARE(LitRegistreEntier(cle, QStringLiteral("Texte"), 7), 7);
        QCOMPARE(LitRegistreEntier(cle, QStringLiteral("Absent"), 9), 9);
        // A missing key also gives back the caller's default for flags.
        QVERIFY(LitRegistreBooleen(cle, QStringLiteral("Absent"), true));
        QSettings(QStringLiteral("Orbelle"), QStringLiteral("Trevalis")).remove(cle);
    }
};

QTEST_GUILESS_MAIN(TestLibParametres)
#include "tst_LibParametres.moc"
