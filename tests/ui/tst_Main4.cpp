#include "app/Horloge.h"
#include "store/Dossier.h"

#include "app/Main4.h"

#include <QApplication>
#include <QTest>

// The main window opens the dossier it is given and releases it when it closes.
class TestMain4 final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensAndClosesADossier() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Comptes.tvd"));
        QVERIFY(TdmDossier::CreeFichier(chemin, HorlogeSysteme()));
        TfMain4 fenetre;
        fenetre.show();
        QVERIFY(fenetre.ouvreAuDemarrage(chemin));
        QVERIFY(fenetre.dossier().estOuvert());
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Comptes.tvd - Trevalis"));
        QVERIFY(fenetre.close());
        QVERIFY(!fenetre.dossier().estOuvert());
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Trevalis"));
        HorlogeSysteme horloge;
        TdmDossier autre(horloge);
        QCOMPARE(autre.OuvreFichier(chemin).etat, EtatOuverture::Ouvert);
    }
};

QTEST_MAIN(TestMain4)
#include "tst_Main4.moc"
