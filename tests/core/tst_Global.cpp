/*
 * Tests the helpers of app/Global.h with Qt Test's data-driven slots. It covers ArrondiDecimales
 * rounding, number reading through NormaliseNombre and TexteEnReel, the MontantAdmis bound, text
 * filters, path canonicalisation and the CompteurSablier busy counter with its GardeSablier guard.
 * Rounding and number reading are driven by row tables with exact expectations, so any drift in
 * ties or in what counts as a number fails a named row. The counter tests record each callback,
 * showing that it fires when the count moves between zero and non-zero, not on nested requests.
 */
#include "app/Global.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>
#include <stdexcept>

// Rounding to the cent, reading French numbers, small text helpers and the busy counter.
class TestGlobal final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the number of decimals, the value and the exact expected result; ties go to
    // the even neighbour.
    void arrondiDecimales_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<double>("attendu");

        QTest::newRow("an exact half cent goes down to the even cent") << 2 << 0.125 << 0.12;
        QTest::newRow("an exact half cent goes up to the even cent") << 2 << 0.135 << 0.14;
        // 2.675 is stored as a double slightly below 2.675, yet 2.68 is expected, so ties are
        // judged on the decimal value rather than the binary one.
        QTest::newRow("2.675 stored just below the half still goes to the even cent 2.68")
            << 2 << 2.675 << 2.68;
        // 1.005 also sits just below the half; its even cent is 1.00, so it lands where a tie
        // would.
        QTest::newRow("1.005 stored just below the half goes to the even cent 1.00") << 2 << 1.005 << 1.0;
        QTest::newRow("a negative half goes to the even neighbour too") << 2 << -2.675 << -2.68;
        // 0.1 + 0.025 is not bitwise 0.125, but it is still treated as a half and rounds to the
        // even 0.12.
        QTest::newRow("a half summed from parts is still a half") << 2 << 0.1 + 0.025 << 0.12;
        QTest::newRow("a large amount with a half cent keeps the even cent")
            << 2 << 12345678.905 << 12345678.90;
        QTest::newRow("a large amount with a half cent rounds up to the even cent")
            << 2 << 12345678.915 << 12345678.92;
        QTest::newRow("just under a half rounds down") << 2 << 0.12499 << 0.12;
        QTest::newRow("just over a half rounds up") << 2 << 0.12501 << 0.13;
        QTest::newRow("an ordinary value rounds to the nearest cent") << 2 << 1234.5678 << 1234.57;
        QTest::newRow("a negative ordinary value rounds to the nearest cent") << 2 << -1234.5648 << -1234.56;
        QTest::newRow("to whole units 2.5 goes to 2") << 0 << 2.5 << 2.0;
        QTest::newRow("to whole units 3.5 goes to 4") << 0 << 3.5 << 4.0;
        QTest::newRow("to three decimals the half goes to the even digit") << 3 << 1.0015 << 1.002;
        // Negative decimals round to powers of ten: with -2, 250 is a tie between 200 and 300 and
        // goes to the even 200.
        QTest::newRow("negative decimals round to the even hundred") << -2 << 250.0 << 200.0;
        // Values beyond the range where cents can be held come back unchanged, as they do for 40
        // decimals on the next row.
        QTest::newRow("a value too large for cents is unchanged") << 2 << 1e17 << 1e17;
        QTest::newRow("an out-of-range number of decimals leaves the value unchanged") << 40 << 1.25 << 1.25;
    }

    void arrondiDecimales() {
        QFETCH(int, n);
        QFETCH(double, valeur);
        QFETCH(double, attendu);
        const double resultat = ArrondiDecimales(n, valeur);
        // Exact equality is required; the failure message prints 17 significant digits so a
        // differing last bit shows.
        QVERIFY2(resultat == attendu, qPrintable(QString::number(resultat, 'g', 17)));
    }

    // Results that round to zero from below must be +0.0, while NaN and infinities pass through
    // unchanged.
    void arrondiDecimalesNeverGivesNegativeZeroNorHidesNonNumbers() {
        QVERIFY(!std::signbit(ArrondiDecimales(2, -0.001)));
        QVERIFY(!std::signbit(ArrondiDecimales(0, -0.5)));
        QVERIFY(!std::signbit(ArrondiDecimales(2, -0.0)));
        QVERIFY(std::isnan(ArrondiDecimales(2, std::numeric_limits<double>::quiet_NaN())));
        QCOMPARE(ArrondiDecimales(2, -std::numeric_limits<double>::infinity()),
                 -std::numeric_limits<double>::infinity());
    }

    // Each row gives the text, the decimal and thousands separators and the normalised text; an
    // empty string means not a number.
    void normaliseNombre_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("milliers");
        QTest::addColumn<QString>("attendu");
        const QChar virgule = u',';
        const QChar blanc = u' ';
        const QChar insecable = u'\u00A0';

        QTest::newRow("blanks between thousands are dropped and the sign kept")
            << QStringLiteral("-1 234,50") << virgule << blanc << QStringLiteral("-1234,50");
        QTest::newRow("a leading decimal separator is a number")
            << QStringLiteral(",5") << virgule << blanc << QStringLiteral(",5");
        QTest::newRow("a plus sign is kept")
            << QStringLiteral("+12") << virgule << blanc << QStringLiteral("+12");
        QTest::newRow("trailing letters are not a number")
            << QStringLiteral("12a") << virgule << blanc << QString();
        QTest::newRow("letters after the decimals are not a number")
            << QStringLiteral("12,5x") << virgule << blanc << QString();
        QTest::newRow("letters after a leading decimal separator are not a number")
            << QStringLiteral(",5x") << virgule << blanc << QString();
        QTest::newRow("two decimal separators are not a number")
            << QStringLiteral("1,2,3") << virgule << blanc << QString();
        // A no-break space is accepted between groups of exactly three digits even when the
        // separator given is a plain blank; two or four digits after it, or one at the start,
        // refuse the text.
        QTest::newRow("no-break spaces separate groups of three digits")
            << QStringLiteral("1\u00A0234\u00A0567,8") << virgule << blanc << QStringLiteral("1234567,8");
        // With a no-break space given as separator, plain blanks are dropped too, the trailing one
        // included.
        QTest::newRow("a no-break space given as separator stands for the blank")
            << QStringLiteral("1\u00A0234\u00A0567 ") << virgule << insecable << QStringLiteral("1234567");
        QTest::newRow("a group of two digits after a no-break space is not a number")
            << QStringLiteral("1\u00A023,5") << virgule << blanc << QString();
        QTest::newRow("a group of four digits after a no-break space is not a number")
            << QStringLiteral("1\u00A02345") << virgule << blanc << QString();
        QTest::newRow("a leading no-break space is not a number")
            << QStringLiteral("\u00A0123") << virgule << blanc << QString();
        QTest::newRow("ordinary blanks are dropped wherever they are")
            << QStringLiteral(" 1 2 3 ") << virgule << blanc << QStringLiteral("123");
        QTest::newRow("points as thousands separators are dropped")
            << QStringLiteral("1.234.567,89") << virgule << QChar(u'.') << QStringLiteral("1234567,89");
        // With points as separators, a no-break space is not accepted.
        QTest::newRow("a no-break space is not a separator when points are")
            << QStringLiteral("1\u00A0234") << virgule << QChar(u'.') << QString();
        QTest::newRow("a point decimal with comma thousands")
            << QStringLiteral("1,234.5") << QChar(u'.') << virgule << QStringLiteral("1234.5");
        // A leading or trailing decimal separator is kept as written, while a lone separator, a
        // lone sign or two signs are refused.
        QTest::newRow("a number may end with its decimal separator")
            << QStringLiteral("12,") << virgule << blanc << QStringLiteral("12,");
        QTest::newRow("a signed leading decimal separator is a number")
            << QStringLiteral("-,5") << virgule << blanc << QStringLiteral("-,5");
        QTest::newRow("a lone decimal separator is not a number")
            << QStringLiteral(",") << virgule << blanc << QString();
        QTest::newRow("a lone sign is not a number") << QStringLiteral("-") << virgule << blanc << QString();
        QTest::newRow("two signs are not a number") << QStringLiteral("--1") << virgule << blanc << QString();
        QTest::newRow("an empty text is not a number") << QString() << virgule << blanc << QString();
    }

    void normaliseNombre() {
        QFETCH(QString, texte);
        QFETCH(QChar, decimal);
        QFETCH(QChar, milliers);
        QFETCH(QString, attendu);
        QCOMPARE(NormaliseNombre(texte, decimal, milliers), attendu);
    }

    // Each row gives a text and the expected reading; -99 is the default TexteEnReel returns when
    // the text is not a number.
    void texteEnReel_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("attendu");

        QTest::newRow("French amount with a blank between thousands")
            << QStringLiteral("-1 234,56") << -1234.56;
        QTest::newRow("French amount with a no-break space") << QStringLiteral("1\u00A0234,56") << 1234.56;
        QTest::newRow("French amount with a narrow no-break space")
            << QStringLiteral("1\u202F234,56") << 1234.56;
        QTest::newRow("a point is read as the decimal separator") << QStringLiteral("12.5") << 12.5;
        QTest::newRow("surrounding blanks are ignored") << QStringLiteral("  7,25 ") << 7.25;
        QTest::newRow("a leading comma") << QStringLiteral(",5") << 0.5;
        QTest::newRow("a trailing comma") << QStringLiteral("12,") << 12.0;
        QTest::newRow("a plus sign") << QStringLiteral("+3") << 3.0;
        // When both a point and a comma appear, the text is not read and the default comes back.
        QTest::newRow("both a point and a comma give the default") << QStringLiteral("1.234,5") << -99.0;
        QTest::newRow("letters give the default") << QStringLiteral("12 euros") << -99.0;
        QTest::newRow("an empty text gives the default") << QString() << -99.0;
        QTest::newRow("an exponent gives the default") << QStringLiteral("1e5") << -99.0;
        // Four hundred nines exceed the double range, so the default comes back.
        QTest::newRow("a number beyond the double range gives the default") << QString(400, u'9') << -99.0;
    }

    void texteEnReel() {
        QFETCH(QString, texte);
        QFETCH(double, attendu);
        QCOMPARE(TexteEnReel(texte, -99.0), attendu);
    }

    void montantAdmis_data() {
        QTest::addColumn<double>("montant");
        QTest::addColumn<bool>("admis");
        constexpr double infini = std::numeric_limits<double>::infinity();
        // Admitted amounts lie within 1e12 either way, bounds included; anything beyond, infinite
        // or NaN is refused.
        QTest::newRow("the bound itself, either way") << 1e12 << true;
        QTest::newRow("the bound itself, negative") << -1e12 << true;
        QTest::newRow("one cent beyond the bound") << 1000000000000.01 << false;
        QTest::newRow("1e30") << 1e30 << false;
        QTest::newRow("1e308, whose double would make a balance infinite") << -1e308 << false;
        // 9007199254740993.01 lies beyond 2^53, where neighbouring doubles are more than a cent
        // apart.
        QTest::newRow("2^53 + 1 and a cent, beyond what a double holds to the cent")
            << 9007199254740993.01 << false;
        QTest::newRow("an infinity") << infini << false;
        QTest::newRow("minus infinity") << -infini << false;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    }

    void montantAdmis() {
        QFETCH(double, montant);
        QTEST(MontantAdmis(montant), "admis");
    }

    void sansCaracteresControle_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        // Each control character becomes one blank; the QString is built in parts because a NUL
        // inside a char literal would end it.
        QTest::newRow("a NUL character") << QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B") << "A B";
        QTest::newRow("a tab and a line break") << "Loyer\tmai\r\njuin"
                                                << "Loyer mai  juin";
        // The literal is split so that \x7F does not take the B as a further hex digit.
        QTest::newRow("DEL") << "A\x7F"
                                "B"
                             << "A B";
        // C1 controls, U+0080 to U+009F, are replaced as well.
        QTest::newRow("C1 controls, as windows-1252 leaves 0x81")
            << QStringLiteral("A\u0081B\u009FC") << QStringLiteral("A B C");
        // Blanks and controls at either end are removed rather than replaced, U+0085 included.
        QTest::newRow("blanks and controls at either end are dropped")
            << QStringLiteral("\u0001 Loyer\u007F\u0085") << QStringLiteral("Loyer");
        // U+00A0 is not a control and is kept, even at the ends.
        QTest::newRow("no-break spaces and letters beyond them are kept")
            << QStringLiteral("\u00A0é€\u00A0") << QStringLiteral("\u00A0é€\u00A0");
    }

    void sansCaracteresControle() {
        QFETCH(QString, texte);
        QTEST(SansCaracteresControle(texte), "attendu");
    }

    void filtresDeTexte() {
        // Plain blanks, no-break spaces and narrow no-break spaces are all removed.
        QCOMPARE(SupprimeSeparateurMilliers(QStringLiteral("1\u00A0234\u202F567 890,12")),
                 QStringLiteral("1234567890,12"));
        // FiltreNumerique keeps only digits, signs, commas and points: the point of env. survives,
        // giving -1234,50.+3.2.
        QCOMPARE(FiltreNumerique(QStringLiteral("-1 234,50 € (env. +3.2)")), QStringLiteral("-1234,50.+3.2"));
        // Arabic-Indic digits are dropped, so only ASCII digits are kept.
        QCOMPARE(FiltreNumerique(QStringLiteral("١٢٣")), QString());
        QCOMPARE(RemplaceCaractere(QStringLiteral("1234,50"), u',', u'.'), QStringLiteral("1234.50"));
        QCOMPARE(RepeteCaractere(u'0', 3), QStringLiteral("000"));
        QVERIFY(RepeteCaractere(u'0', 0).isEmpty());
        // A zero or negative count gives an empty string.
        QVERIFY(RepeteCaractere(u'0', -2).isEmpty());
    }

    // CoupeAuCaractere returns the text before the first separator and leaves the remainder in its
    // argument.
    void coupeAuCaractere_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("coupe");
        QTest::addColumn<QString>("reste");
        QTest::newRow("the first line is taken and the others left")
            << QStringLiteral("ligne 1\nligne 2\nligne 3") << QStringLiteral("ligne 1")
            << QStringLiteral("ligne 2\nligne 3");
        QTest::newRow("a text starting with the character gives an empty first part")
            << QStringLiteral("\nsuite") << QString() << QStringLiteral("suite");
        QTest::newRow("a text ending with the character leaves nothing")
            << QStringLiteral("fin\n") << QStringLiteral("fin") << QString();
        QTest::newRow("without the character the whole text is taken")
            << QStringLiteral("une ligne") << QStringLiteral("une ligne") << QString();
    }

    void coupeAuCaractere() {
        QFETCH(QString, texte);
        QFETCH(QString, coupe);
        QFETCH(QString, reste);
        QCOMPARE(CoupeAuCaractere(texte, u'\n'), coupe);
        // The text passed in has been cut in place to what followed the first separator.
        QCOMPARE(texte, reste);
    }

    void nomLongFichier() {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("sous")));
        QFile fichier(dossier.filePath(QStringLiteral("comptes.tvd")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.close();
        // The expected path is built from the canonical directory, so links in the temporary path
        // are resolved the way NomLongFichier resolves them.
        const QString canonique = QDir(dossier.path()).canonicalPath() + QStringLiteral("/comptes.tvd");
        QCOMPARE(NomLongFichier(dossier.filePath(QStringLiteral("sous/../comptes.tvd"))), canonique);
        const QString absent = dossier.filePath(QStringLiteral("sous/../absent.tvd"));
        // A path to a missing file cannot be resolved and comes back as given.
        QCOMPARE(NomLongFichier(absent), absent);
    }

    void sablierStaysBusyWhileAnyRequestIsOpen() {
        QList<bool> etats;
        // The callback records each change between idle and busy.
        CompteurSablier sablier([&etats](bool occupe) { etats.append(occupe); });
        sablier.Sablier(true);
        sablier.Sablier(true);
        // After two requests and one release the counter is still busy, and only the first request
        // has notified.
        sablier.Sablier(false);
        QVERIFY(sablier.actif());
        QCOMPARE(etats, QList<bool>{true});
        sablier.Sablier(false);
        QVERIFY(!sablier.actif());
        // A release at zero keeps the counter at zero and does not notify again.
        sablier.Sablier(false);
        QCOMPARE(sablier.compteur(), 0);
        sablier.Sablier(true);
        QVERIFY(sablier.actif());
        // Three notifications in all: busy, idle, then busy again.
        QCOMPARE(etats, (QList<bool>{true, false, true}));
    }

    void gardeSablierReleasesOnFailure() {
        CompteurSablier sablier;
        try {
            // The guard requests busy when built and releases when destroyed, so the unwinding
            // exception leaves the counter idle.
            GardeSablier garde(sablier);
            QVERIFY(sablier.actif());
            throw std::runtime_error("échec");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!sablier.actif());
    }
};

QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_Global.moc"
