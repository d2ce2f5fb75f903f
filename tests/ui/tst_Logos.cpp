#include "app/Logos.h"

#include <QApplication>
#include <QTest>

// A stored logo name is a bare file name: anything that could reach outside the logos folder shows
// no logo.
class TestLogos final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("valide");
        QTest::newRow("a shipped logo") << QStringLiteral("Banque.svg") << true;
        QTest::newRow("upper-case extension") << QStringLiteral("MaBanque.PNG") << true;
        QTest::newRow("a bitmap") << QStringLiteral("ancien.bmp") << true;
        QTest::newRow("parent folder") << QStringLiteral("../Banque.svg") << false;
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd.png") << false;
        QTest::newRow("windows folder") << QStringLiteral("Logos\\Banque.bmp") << false;
        QTest::newRow("drive letter") << QStringLiteral("C:Banque.bmp") << false;
        QTest::newRow("resource path") << QStringLiteral(":/logos/Banque.svg") << false;
        QTest::newRow("hidden file") << QStringLiteral(".Banque.svg") << false;
        QTest::newRow("not an image") << QStringLiteral("Banque.exe") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void names() {
        QFETCH(QString, nom);
        QFETCH(bool, valide);
        QCOMPARE(NomLogoValide(nom), valide);
        if (!valide)
            QVERIFY(ChargeLogo(nom, QSize(64, 64)).isNull());
    }

    void shippedLogosAreListedAndDrawn() {
        const QStringList noms = ListeLogos();
        QVERIFY(noms.contains(QStringLiteral("Banque.svg")));
        for (const QString& nom : noms) {
            const QPixmap logo = ChargeLogo(nom, QSize(96, 48));
            QVERIFY2(!logo.isNull(), qPrintable(nom));
            QVERIFY(logo.width() <= 96 && logo.height() <= 48);
        }
    }

    void missingLogoShowsNothing() {
        QVERIFY(ChargeLogo(QStringLiteral("Introuvable.png"), QSize(64, 64)).isNull());
    }
};

QTEST_MAIN(TestLogos)
#include "tst_Logos.moc"
