/*
 * Tests the backup reminder. They check when it falls due and how many days remain, against a
 * fixed "now" of 2024-01-31 10:00. They check the instruction and footer texts for a dossier that
 * was never backed up and for one that was. They also check the copy name built from the dossier
 * path and an instant.
 */
#include "dossier/Sauvegarde.h"

#include <QTest>

// The backup reminder's due rule, its figures and the proposed copy name.
class TestSauvegarde final : public QObject {
    Q_OBJECT

    static EtatSauvegarde etat(const QDateTime& creation, const QDateTime& derniere) {
        // Only the two dates matter to these tests. Every other field keeps its default.
        EtatSauvegarde e;
        e.dateCreation = creation;
        e.dateDerniereSauvegarde = derniere;
        return e;
    }

private Q_SLOTS:
    void reminderIsDueOnceTheDelayHasRunOut_data() {
        QTest::addColumn<QDateTime>("creation");
        QTest::addColumn<QDateTime>("derniere");
        QTest::addColumn<int>("delai");
        QTest::addColumn<bool>("du");
        QTest::addColumn<int>("joursRestants");
        // Every row is measured against 2024-01-31 10:00. Created 2024-01-02 means 29 days have
        // passed, and 2024-01-01 means exactly 30.
        const QDateTime creation(QDate(2024, 1, 1), QTime(10, 0));
        QTest::newRow("never backed up and created 29 days ago")
            << creation.addDays(1) << QDateTime() << 30 << false << 1;
        QTest::newRow("never backed up and created exactly 30 days ago")
            << creation << QDateTime() << 30 << true << 0;
        // Once a backup exists, the creation date a year back no longer counts. The backup on
        // 2024-01-21 leaves 30 − 10 = 20 days.
        QTest::newRow("last backup 10 days ago with a 30-day delay")
            << creation.addYears(-1) << creation.addDays(20) << 30 << false << 20;
        // Due is judged on full date-times, so 30 days less one minute is not yet due. The
        // remaining days are counted on calendar dates only, so they already read 0.
        QTest::newRow("last backup one minute short of the delay")
            << creation.addYears(-1) << creation.addSecs(60) << 30 << false << 0;
        // The remaining days stop at 0 even though the delay ran out 90 days earlier.
        QTest::newRow("last backup long ago")
            << creation.addYears(-1) << creation.addDays(-90) << 30 << true << 0;
        QTest::newRow("a zero delay is always due") << creation.addDays(30) << QDateTime() << 0 << true << 0;
    }

    void reminderIsDueOnceTheDelayHasRunOut() {
        QFETCH(QDateTime, creation);
        QFETCH(QDateTime, derniere);
        QFETCH(int, delai);
        QFETCH(bool, du);
        QFETCH(int, joursRestants);
        const QDateTime maintenant(QDate(2024, 1, 31), QTime(10, 0));
        const EtatSauvegarde e = etat(creation, derniere);
        QCOMPARE(RappelSauvegardeEchu(e, delai, maintenant), du);
        QCOMPARE(JoursAvantRappel(e, delai, maintenant.date()), joursRestants);
    }

    void textsNameTheLastBackupOrTheCreation() {
        const QDate aujourdhui(2024, 3, 15);
        const EtatSauvegarde jamais = etat(QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QDateTime());
        QCOMPARE(InstructionRappelSauvegarde(jamais, aujourdhui),
                 QStringLiteral("Il est temps d'effectuer votre première copie de sauvegarde"));
        QCOMPARE(PiedRappelSauvegarde(jamais),
                 QStringLiteral("Aucune sauvegarde de votre fichier n'a encore été effectuée depuis sa "
                                "création le 02/01/2024"));
        const EtatSauvegarde deja =
            etat(QDateTime(QDate(2023, 1, 2), QTime(8, 0)), QDateTime(QDate(2024, 2, 14), QTime(23, 59)));
        // The days are counted on calendar dates, whatever the 23:59 time. From 2024-02-14 to
        // 2024-03-15 in the leap year 2024 is 15 + 15 = 30.
        QCOMPARE(InstructionRappelSauvegarde(deja, aujourdhui),
                 QStringLiteral("Votre dernière copie de sauvegarde remonte à 30 jours"));
        QCOMPARE(PiedRappelSauvegarde(deja),
                 QStringLiteral("La dernière sauvegarde de ce fichier date du 14/02/2024 à 23:59"));
    }

    void copyNameReplacesTheExtensionWithTheInstant_data() {
        QTest::addColumn<QString>("dossier");
        QTest::addColumn<QString>("copie");
        // The seconds of 09:30:59 are dropped, which gives the _20240315_0930 stamp.
        QTest::newRow("an ordinary dossier")
            << QStringLiteral("/home/a/Comptes.tvd") << QStringLiteral("/home/a/Comptes_20240315_0930.tvd");
        // Only the last dot of the file name counts as the extension. Dots in the folder and
        // earlier in the name stay as they are.
        QTest::newRow("a dotted folder and name")
            << QStringLiteral("/home/a.b/Mes.comptes.tvd")
            << QStringLiteral("/home/a.b/Mes.comptes_20240315_0930.tvd");
        // A path with no extension still gets .tvd after the stamp.
        QTest::newRow("a name without extension")
            << QStringLiteral("/home/a/Comptes") << QStringLiteral("/home/a/Comptes_20240315_0930.tvd");
    }

    void copyNameReplacesTheExtensionWithTheInstant() {
        QFETCH(QString, dossier);
        QFETCH(QString, copie);
        QCOMPARE(NomCopieSauvegarde(dossier, QDateTime(QDate(2024, 3, 15), QTime(9, 30, 59))), copie);
    }
};

QTEST_GUILESS_MAIN(TestSauvegarde)
#include "tst_Sauvegarde.moc"
