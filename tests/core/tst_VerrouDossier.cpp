#include "DossierTest.h"
#include "LanceCli.h"
#include "store/VerrouDossier.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>

// One dossier, one program: a dossier open here refuses every other program of ours and is left
// whole by the attempt; the lock of a program killed outright does not outlive it.
class TestVerrouDossier final : public QObject {
    Q_OBJECT

    // The dossier and the files the engine keeps beside it, as bytes (empty when absent).
    static QList<QByteArray> empreinte(const QString& chemin) {
        return {ContenuFichier(chemin), ContenuFichier(chemin + QStringLiteral("-wal")),
                ContenuFichier(chemin + QStringLiteral("-shm"))};
    }

    static void ajouteTiers(TdmDossier& dossier, const QString& libelle) {
        dossier.db()
            .prepare("INSERT INTO Tiers (LibelleTiers) VALUES (:Libelle)")
            .bind(":Libelle", libelle)
            .exec();
    }

    // True once the process `pid` holds a whole-file lock, as the kernel lists them.
    static bool tientUnVerrou(qint64 pid) {
        QFile verrous(QStringLiteral("/proc/locks"));
        if (!verrous.open(QIODevice::ReadOnly))
            return false;
        const QByteArray motif = " FLOCK  ADVISORY  WRITE " + QByteArray::number(pid) + ' ';
        return verrous.readAll().contains(motif);
    }

private Q_SLOTS:
    void everyOtherProgramIsRefusedAndTouchesNothing_data() {
        QTest::addColumn<QStringList>("commande");
        QTest::addColumn<QByteArray>("entree");
        QTest::newRow("comptes") << QStringList{QStringLiteral("comptes"), QStringLiteral("--tsv")}
                                 << QByteArray();
        QTest::newRow("info") << QStringList{QStringLiteral("info")} << QByteArray();
        QTest::newRow("verifier") << QStringList{QStringLiteral("verifier")} << QByteArray();
        QTest::newRow("sauvegarder") << QStringList{QStringLiteral("sauvegarder")} << QByteArray();
        QTest::newRow("compacter") << QStringList{QStringLiteral("compacter")} << QByteArray();
        QTest::newRow("reparer") << QStringList{QStringLiteral("reparer")} << QByteArray();
        QTest::newRow("recalculer") << QStringList{QStringLiteral("recalculer")} << QByteArray();
        QTest::newRow("motdepasse") << QStringList{QStringLiteral("motdepasse")} << QByteArray("Secret\n");
        QTest::newRow("echeances") << QStringList{QStringLiteral("echeances")} << QByteArray();
        QTest::newRow("exporter") << QStringList{QStringLiteral("exporter"),
                                                 QStringLiteral("/nulle/part.qif"),
                                                 QStringLiteral("--compte"),
                                                 QStringLiteral("Courant"),
                                                 QStringLiteral("--format"),
                                                 QStringLiteral("qif")}
                                  << QByteArray();
    }

    // The program that holds the dossier writes before and after the refused attempt, then closes:
    // the file is sound and holds both writes.
    void everyOtherProgramIsRefusedAndTouchesNothing() {
        QFETCH(QStringList, commande);
        QFETCH(QByteArray, entree);
        DossierTest t;
        ajouteTiers(t.dossier(), QStringLiteral("Avant"));
        const QList<QByteArray> avant = empreinte(t.chemin());

        QStringList arguments = commande;
        arguments.insert(1, t.chemin());
        const SortieCli s = LanceCli(arguments, entree);
        QCOMPARE(s.code, 1);
        QVERIFY2(s.err.contains(QStringLiteral("Le fichier que vous souhaitez ouvrir est en lecture seule")),
                 qPrintable(s.err));
        QVERIFY2(s.out.isEmpty(), qPrintable(s.out));
        QCOMPARE(empreinte(t.chemin()), avant);

        ajouteTiers(t.dossier(), QStringLiteral("Après"));
        t.dossier().FermeFichier();
        QVERIFY(!QFile::exists(VerrouDossier::cheminVerrou(t.chemin())));
        const SortieCli verification = LanceCli({QStringLiteral("verifier"), t.chemin()});
        QVERIFY2(verification.code == 0, qPrintable(verification.err));
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        QCOMPARE(t.db().scalarInt(
                     QStringLiteral("SELECT COUNT(*) FROM Tiers WHERE LibelleTiers IN ('Avant', 'Après')")),
                 2);
    }

    // A backup or a new dossier may not replace a file another program has open.
    void aFileOpenElsewhereIsNotReplaced() {
        DossierTest t;
        DossierTest autre;
        const QByteArray avant = ContenuFichier(autre.chemin());
        const QDateTime instant = t.horloge().maintenant();
        QVERIFY(!t.dossier().SauvegardeVers(autre.chemin(), instant).accepte());
        QVERIFY(!TdmDossier::CreeFichier(autre.chemin(), t.horloge()).accepte());
        QVERIFY(!t.dossier().SauvegardeVers(t.chemin(), instant).accepte());
        QCOMPARE(t.dossier().DonneEtatSauvegarde().nombreSauvegardes, 0);
        QCOMPARE(ContenuFichier(autre.chemin()), avant);
    }

    // A program killed while it holds the dossier leaves at most the lock's empty file, which
    // nobody holds: the next opening takes it over.
    void aKilledHolderLeavesNoLockBehind() {
        DossierTest t;
        ajouteTiers(t.dossier(), QStringLiteral("Écrit"));
        t.dossier().FermeFichier();

        // The password command holds the dossier open while it waits for the new password.
        QProcess detenteur;
        detenteur.start(QStringLiteral(TREVALIS_CLI_PATH), {QStringLiteral("motdepasse"), t.chemin()});
        QVERIFY(detenteur.waitForStarted());
        QElapsedTimer attente;
        attente.start();
        while (!tientUnVerrou(detenteur.processId()) && attente.elapsed() < 60000)
            QTest::qWait(20);
        QVERIFY(tientUnVerrou(detenteur.processId()));
        QCOMPARE(LanceCli({QStringLiteral("info"), t.chemin()}).code, 1);
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Refuse);

        ::kill(pid_t(detenteur.processId()), SIGKILL);
        QVERIFY(detenteur.waitForFinished());
        QVERIFY(QFile::exists(VerrouDossier::cheminVerrou(t.chemin())));
        const SortieCli info = LanceCli({QStringLiteral("info"), t.chemin()});
        QVERIFY2(info.code == 0, qPrintable(info.err));
        QCOMPARE(t.dossier().OuvreFichier(t.chemin()).etat, EtatOuverture::Ouvert);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Tiers WHERE LibelleTiers = 'Écrit'")),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestVerrouDossier)
#include "tst_VerrouDossier.moc"
