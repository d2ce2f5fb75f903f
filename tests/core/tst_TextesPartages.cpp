/*
 * Tests TextesPartages. It hands out one number per distinct text, starting at 1 in order of first
 * appearance, and keeps number 0 for the empty text. Each number must still lead back to its text
 * after the table has grown, whether it is looked up again by text or by number.
 */
#include "reports/TextesPartages.h"

#include <QTest>
#include <string>

// The distinct texts of a report's rows: one number per text, kept as the table grows.
class TestTextesPartages final : public QObject {
    Q_OBJECT

    static std::string texte(int i) { return "Tiers é" + std::to_string(i * 7919); }

private Q_SLOTS:
    void numbersSurviveTheTableGrowing_data() {
        QTest::addColumn<int>("nombre");
        QTest::newRow("one text") << 1;
        QTest::newRow("just past the first growth") << 40;
        QTest::newRow("thousands of texts, many growths and collisions") << 5000;
    }
    void numbersSurviveTheTableGrowing() {
        QFETCH(int, nombre);
        TextesPartages textes;
        for (int i = 0; i < nombre; ++i)
            QCOMPARE(textes.numero(texte(i)), i + 1);
        for (int i = nombre - 1; i >= 0; --i) {
            QCOMPARE(textes.numero(texte(i)), i + 1);
            QCOMPARE(textes.texte(i + 1), QString::fromStdString(texte(i)));
        }
        // nombre() also counts slot 0 of the empty text, so n texts give n + 1.
        QCOMPARE(textes.nombre(), nombre + 1);
    }

    void theEmptyTextIsZeroAndTextsAreExact() {
        TextesPartages textes;
        QCOMPARE(textes.numero({}), 0);
        QCOMPARE(textes.numero(""), 0);
        QVERIFY(textes.texte(0).isEmpty());
        const int eau = textes.numero("Eau");
        QVERIFY(eau > 0);
        // Matching is exact: a change of case or a trailing space gives a new number.
        QVERIFY(textes.numero("eau") != eau);
        QVERIFY(textes.numero("Eau ") != eau);
        QCOMPARE(textes.numero("Eau"), eau);
        // Four entries: the empty text, "Eau", "eau" and "Eau ".
        QCOMPARE(textes.nombre(), 4);
    }
};

QTEST_GUILESS_MAIN(TestTextesPartages)
#include "tst_TextesPartages.moc"
