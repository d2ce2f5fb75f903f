/*
 * Tests the currency store: exchange rates stored per pair and date and read through the euro,
 * amount masks and amount formatting, lookups, the checks and messages for saving a currency and a
 * rate, and the guards on deleting currencies and rates. Each test function gets a new test
 * dossier from init() and drops it in cleanup(). tauxDeReference() adds three currencies with a
 * known rate history, and several tests call it first and reason from those figures. Rates are
 * written in pairs, one row for each direction at each date. The helpers count or read those rows
 * with plain SQL, so tests can check what was stored, not only what the store returns.
 */
#include "DossierTest.h"
#include "app/Global.h"
#include "lists/LibDevises.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

// Exchange rates through the euro, amount masks, and the rules of the currency list and of the
// rate dialog with their messages.
class TestLibDevises final : public QObject {
    Q_OBJECT

private:
    // Owns the dossier under test. init() replaces it before every test function and data row, and
    // cleanup() destroys it.
    std::unique_ptr<DossierTest> m_d;

    TdmDevises& devises() { return m_d->dossier().dmDevises(); }
    Database& db() { return m_d->db(); }

    // Adds a new currency through the store, with no previous label. The check fails the current
    // test if the store refuses it.
    void ajouteDevise(const QString& code, const QString& libelle, const QString& symbole, int decimales) {
        const Devise d{code, libelle, false, symbole, 0, decimales};
        QVERIFY(devises().EnregistreDevise(d, QString(), true).accepte());
    }
    // Runs any single-value count query against the dossier.
    int nombre(const char* sql) { return int(db().scalarInt(QString::fromUtf8(sql))); }
    // Counts the rate rows in which the code appears on either side, so one date of a pair counts
    // twice. -1 means the query returned no row.
    int nombreTauxDevise(const QString& code) {
        Statement st = db().prepare("SELECT COUNT(*) FROM Change WHERE CodeDevise1 = :C OR CodeDevise2 = :C");
        st.bind(":C", code);
        return st.next() ? st.getInt(0) : -1;
    }
    // The stored rate of one direction at one date; NaN when absent.
    double tauxStocke(const QString& de, const QString& vers, const QDate& date) {
        // Reads one direction at one exact date. It does not apply the rule that picks the latest
        // rate on or before a date.
        Statement st =
            db().prepare("SELECT TauxChange FROM Change WHERE CodeDevise1 = :De AND CodeDevise2 = :Vers "
                         "AND DateTaux = :Date");
        st.bind(":De", de).bind(":Vers", vers).bind(":Date", date);
        return st.next() ? st.getDouble(0) : std::numeric_limits<double>::quiet_NaN();
    }

    // AAA: 2 then 4 per euro; BBB: 10 per euro from March; CCC: no rate at all.
    void tauxDeReference() {
        // The three currencies take two decimals and distinct symbols. CCC never gets a rate, so
        // it can test conversion with a missing leg.
        ajouteDevise(QStringLiteral("AAA"), QStringLiteral("Devise A"), QStringLiteral("A$"), 2);
        ajouteDevise(QStringLiteral("BBB"), QStringLiteral("Devise B"), QStringLiteral("B$"), 2);
        ajouteDevise(QStringLiteral("CCC"), QStringLiteral("Devise C"), QStringLiteral("C$"), 2);
        const QString euro = QStringLiteral("EUR");
        // The third argument is euro to currency and the fourth is currency to euro: here 2 AAA
        // per euro, so 0.5 euro per AAA.
        QVERIFY(devises().FixeTauxChange(QStringLiteral("AAA"), euro, 2.0, 0.5, QDate(2024, 1, 1)));
        QVERIFY(devises().FixeTauxChange(QStringLiteral("AAA"), euro, 4.0, 0.25, QDate(2024, 6, 1)));
        QVERIFY(devises().FixeTauxChange(QStringLiteral("BBB"), euro, 10.0, 0.1, QDate(2024, 3, 1)));
    }

private Q_SLOTS:
    // Fixes the dossier's clock at 10:00 on 15 June 2025. A rate saved with no date takes this
    // date.
    void init() { m_d = std::make_unique<DossierTest>(QDateTime(QDate(2025, 6, 15), QTime(10, 0))); }
    void cleanup() { m_d.reset(); }

    // The expected rates follow from tauxDeReference(). AAA has 2.0 from 1 January and 4.0 from 1
    // June (euro to AAA), and BBB has 10.0 from 1 March (euro to BBB).
    void tauxChange_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("vers");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("attendu");

        QTest::newRow("a currency converts to itself at 1") << "AAA"
                                                            << "AAA" << QDate(2024, 7, 1) << 1.0;
        QTest::newRow("the latest rate on or before the date applies") << "EUR"
                                                                       << "AAA" << QDate(2024, 5, 31) << 2.0;
        QTest::newRow("a rate applies from its own date") << "EUR"
                                                          << "AAA" << QDate(2024, 6, 1) << 4.0;
        // Before the earliest rate the pair's latest rate applies (4.0), not its earliest.
        QTest::newRow("a date before every rate takes the pair's latest rate")
            << "EUR"
            << "AAA" << QDate(2023, 12, 31) << 4.0;
        QTest::newRow("the reverse direction reads its own rows") << "AAA"
                                                                  << "EUR" << QDate(2024, 7, 1) << 0.25;
        // Worked case on 1 July: AAA to euro is 0.25 and euro to BBB is 10, so AAA to BBB is 0.25
        // * 10 = 2.5.
        QTest::newRow("two currencies other than the euro go through the euro")
            << "AAA"
            << "BBB" << QDate(2024, 7, 1) << 0.25 * 10.0;
        // Worked case on 1 February: AAA to euro is 0.5 (the January rate). BBB has no rate yet,
        // so its latest 10 applies, giving 0.5 * 10 = 5.
        QTest::newRow("through the euro each leg takes its own rate at the date")
            << "AAA"
            << "BBB" << QDate(2024, 2, 1) << 0.5 * 10.0;
        QTest::newRow("a pair without any rate converts at 1") << "EUR"
                                                               << "CCC" << QDate(2024, 7, 1) << 1.0;
        // CCC to euro falls back to 1, so the result is euro to AAA on 1 July: 1 * 4.0 = 4.0.
        QTest::newRow("a currency without rate still takes the other leg through the euro")
            << "CCC"
            << "AAA" << QDate(2024, 7, 1) << 4.0;
        // An invalid QDate behaves like a date past every rate.
        QTest::newRow("no date takes the pair's latest rate") << "EUR"
                                                              << "AAA" << QDate() << 4.0;
    }
    void tauxChange() {
        QFETCH(QString, de);
        QFETCH(QString, vers);
        QFETCH(QDate, date);
        QFETCH(double, attendu);
        tauxDeReference();
        QCOMPARE(devises().TauxChange(de, vers, date), attendu);
        // Converting an amount must agree with the rate: 12 times the rate in every row.
        QCOMPARE(devises().ConvertitMontant(de, vers, date, 12.0), 12.0 * attendu);
    }

    // A rate added or deleted after a read must show on the next read: the answer moves from 4.0
    // to 5.0 and back to 4.0.
    void newRateIsSeenAfterARateWasAlreadyRead() {
        tauxDeReference();
        QCOMPARE(devises().TauxChange(QStringLiteral("EUR"), QStringLiteral("AAA"), QDate(2024, 9, 1)), 4.0);
        QVERIFY(devises().FixeTauxChange(QStringLiteral("AAA"), QStringLiteral("EUR"), 5.0, 0.2,
                                         QDate(2024, 8, 1)));
        QCOMPARE(devises().TauxChange(QStringLiteral("EUR"), QStringLiteral("AAA"), QDate(2024, 9, 1)), 5.0);
        devises().SupprimeTauxChange(QStringLiteral("AAA"), QStringLiteral("EUR"), QDate(2024, 8, 1));
        QCOMPARE(devises().TauxChange(QStringLiteral("EUR"), QStringLiteral("AAA"), QDate(2024, 9, 1)), 4.0);
    }

    // The new rate is written inside an outer transaction that ends at the closing brace with no
    // commit. Once it ends, the read must go back to the committed 4.0.
    void rateWrittenInARolledBackTransactionIsForgotten() {
        tauxDeReference();
        QCOMPARE(devises().TauxChange(QStringLiteral("EUR"), QStringLiteral("AAA"), QDate(2024, 9, 1)), 4.0);
        {
            Transaction englobante(db());
            QVERIFY(devises().FixeTauxChange(QStringLiteral("AAA"), QStringLiteral("EUR"), 5.0, 0.2,
                                             QDate(2024, 8, 1)));
            QCOMPARE(devises().TauxChange(QStringLiteral("EUR"), QStringLiteral("AAA"), QDate(2024, 9, 1)),
                     5.0);
        }
        QCOMPARE(devises().TauxChange(QStringLiteral("EUR"), QStringLiteral("AAA"), QDate(2024, 9, 1)), 4.0);
    }

    // Saving a pair at a date that already has one replaces both directions instead of adding
    // rows. AAA keeps 4 rows: two dates, two directions each.
    void fixeTauxChangeReplacesThePairOfThatDate() {
        tauxDeReference();
        QVERIFY(devises().FixeTauxChange(QStringLiteral("AAA"), QStringLiteral("EUR"), 3.0, 1.0 / 3.0,
                                         QDate(2024, 6, 1)));
        QCOMPARE(tauxStocke(QStringLiteral("EUR"), QStringLiteral("AAA"), QDate(2024, 6, 1)), 3.0);
        QCOMPARE(tauxStocke(QStringLiteral("AAA"), QStringLiteral("EUR"), QDate(2024, 6, 1)), 1.0 / 3.0);
        QCOMPARE(nombreTauxDevise(QStringLiteral("AAA")), 4);
        // An invalid date is refused, and the Verdict tests false.
        const Verdict<ChampTaux> sansDate =
            devises().FixeTauxChange(QStringLiteral("AAA"), QStringLiteral("EUR"), 3.0, 1.0 / 3.0, QDate());
        QVERIFY(!sansDate);
        QCOMPARE(sansDate.refus->instruction, QStringLiteral("La date du taux de change n'est pas valide"));
        // The refused save leaves the row count unchanged.
        QCOMPARE(nombreTauxDevise(QStringLiteral("AAA")), 4);
    }

    // A mask has grouped thousands, then a point followed by one 0 per decimal, then a space and
    // the symbol if asked for.
    void formatMontantDevise_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("avecSymbole");
        QTest::addColumn<QString>("masque");

        QTest::newRow("two decimals with the symbol") << "EUR" << true << QString::fromUtf8("#,##0.00 €");
        QTest::newRow("two decimals without the symbol") << "EUR" << false << "#,##0.00";
        // With zero decimals the mask still ends in a point, with no digit after it.
        QTest::newRow("no decimal keeps the point with nothing after it")
            << "JPY" << true << QString::fromUtf8("#,##0. ¥");
        QTest::newRow("three decimals") << "TND" << true << "#,##0.000 DT";
        // An unknown code falls back to two decimals and no symbol, even when the symbol is asked
        // for.
        QTest::newRow("an unknown currency gets two decimals and no symbol") << "XYZ" << true << "#,##0.00";
    }
    void formatMontantDevise() {
        QFETCH(QString, code);
        QFETCH(bool, avecSymbole);
        QFETCH(QString, masque);
        // TND is added with three decimals and the symbol "DT". The other codes in the data come
        // with the dossier.
        ajouteDevise(QStringLiteral("TND"), QStringLiteral("Dinar tunisien"), QStringLiteral("DT"), 3);
        QCOMPARE(devises().FormatMontantDevise(code, avecSymbole), masque);
    }

    // Masks use "," for grouping and "." for the decimal point. The output uses the French
    // separators: no-break space and comma.
    void formateMontant_data() {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("masque");
        QTest::addColumn<QString>("attendu");
        // "_" stands for the no-break space between thousands.
        const auto fr = [](const char* texte) {
            return QString::fromUtf8(texte).replace(u'_', SEPARATEUR_MILLIERS);
        };

        QTest::newRow("thousands get a no-break space and decimals a comma")
            << 1234567.891 << QString::fromUtf8("#,##0.00 €") << fr("1_234_567,89 €");
        QTest::newRow("a negative amount gets a leading minus") << -1234.5 << "#,##0.00" << fr("-1_234,50");
        QTest::newRow("a negative amount keeps the minus before the symbol")
            << -5.0 << QString::fromUtf8("#,##0.00 €") << QString::fromUtf8("-5,00 €");
        QTest::newRow("zero shows its required digits") << 0.0 << "#,##0.00"
                                                        << "0,00";
        // -0.004 rounds to zero at two decimals, so no minus sign is written.
        QTest::newRow("an amount that rounds to zero gets no minus") << -0.004 << "#,##0.00"
                                                                     << "0,00";
        // With no decimal digits the amount is rounded to a whole number (1234.6 becomes 1235) and
        // no comma is written.
        QTest::newRow("no decimal digit writes no comma") << 1234.6 << "#,##0." << fr("1_235");
        // Rounding 999.9996 to three decimals gives 1000.000, so the carry creates a new thousands
        // group.
        QTest::newRow("three decimals carry into the thousands")
            << 999.9996 << "#,##0.000" << fr("1_000,000");
        // As a double, 2.675 is stored slightly below 2.675. The expected 2,68 shows the rounding
        // is not done on that raw binary value.
        QTest::newRow("a half cent goes to the even cent as booked amounts do") << 2.675 << "#,##0.00"
                                                                                << "2,68";
        // "#" after the point marks an optional digit: 12.5 keeps one decimal, because the second
        // would be zero.
        QTest::newRow("optional decimals are dropped when zero") << 12.5 << "0.0#"
                                                                 << "12,5";
        QTest::newRow("a mask without thousands separator groups nothing") << 1234567.0 << "0.00"
                                                                           << "1234567,00";
        // NaN gives an empty string rather than a text for "nan".
        QTest::newRow("an amount that is not a number gives no text")
            << std::numeric_limits<double>::quiet_NaN() << "#,##0.00" << QString();
    }
    void formateMontant() {
        QFETCH(double, montant);
        QFETCH(QString, masque);
        QFETCH(QString, attendu);
        QCOMPARE(FormateMontant(montant, masque), attendu);
    }

    // These lookups rely on FRF, which comes with the dossier. The name match ignores case,
    // including Ç against ç, but must cover the whole name.
    void lookUpsByNameAndCode() {
        QCOMPARE(devises().CodeDeviseParLibelle(QStringLiteral("francs FRANÇAIS")), QStringLiteral("FRF"));
        QCOMPARE(devises().CodeDeviseParLibelle(QStringLiteral("Francs")), QString());
        QCOMPARE(devises().LibelleDeviseParCode(QStringLiteral("FRF")), QString::fromUtf8("Francs Français"));
        QCOMPARE(devises().LibelleDeviseParCode(QStringLiteral("XYZ")), QString());
        const std::optional<Devise> frf = devises().RechercheDevise(QStringLiteral("FRF"));
        QVERIFY(frf);
        QCOMPARE(frf->symboleDevise, QStringLiteral("F"));
        QCOMPARE(frf->nombreDecimales, 2);
        QVERIFY(!devises().RechercheDevise(QStringLiteral("XYZ")));
    }

    // Each row saves a currency with its code, name, previous name and new/existing flag.
    // Currencies already in the dossier include USD, named "Dollar américain", and one named
    // "livre sterling" apart from case.
    void controleDevise_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("libelleInitial");
        QTest::addColumn<bool>("nouvelle");
        QTest::addColumn<ChampDevise>("champ");
        QTest::addColumn<QString>("instruction");

        const QString codeManquant = QStringLiteral("Saisissez un code unique pour cette devise");
        const QString libelleManquant = QString::fromUtf8("Saisissez un libellé pour cette devise");
        const QString libelleUtilise = QString::fromUtf8("Ce libellé de devise a déjà été utilisé");
        const QString dollar = QString::fromUtf8("Dollar américain");
        QTest::newRow("a blank code is refused on the code field")
            << "   "
            << "Dinar tunisien" << QString() << true << ChampDevise::CodeDevise << codeManquant;
        QTest::newRow("a blank name is refused on the name field")
            << "TND"
            << "  " << QString() << true << ChampDevise::LibelleDevise << libelleManquant;
        // Name uniqueness ignores case, so "DOLLAR AMÉRICAIN" clashes with "Dollar américain".
        QTest::newRow("a new currency named like another apart from case and accents is refused")
            << "TND" << QString::fromUtf8("DOLLAR AMÉRICAIN") << QString() << true
            << ChampDevise::LibelleDevise << libelleUtilise;
        QTest::newRow("renaming to another currency's name is refused")
            << "USD"
            << "livre sterling" << dollar << false << ChampDevise::LibelleDevise << libelleUtilise;
        // Code uniqueness also ignores case: "usd" clashes with USD, and the refusal is on the
        // code field.
        QTest::newRow("a new currency with a code already used is refused on the code field")
            << "usd"
            << "Dollar US" << QString() << true << ChampDevise::CodeDevise
            << QString::fromUtf8("Ce code de devise a déjà été utilisé");
        // An edit may change its own name's case, because the clash check skips the previous name
        // passed in.
        QTest::newRow("changing only the case of a currency's name is accepted")
            << "USD" << QString::fromUtf8("DOLLAR AMÉRICAIN") << dollar << false << ChampDevise::Aucun
            << QString();
        QTest::newRow("an unchanged name is accepted")
            << "USD" << dollar << dollar << false << ChampDevise::Aucun << QString();
        // Spaces around code and name are trimmed, and the code is saved in upper case as TND.
        QTest::newRow("a new currency with a free code and name is accepted")
            << " tnd "
            << " Dinar tunisien " << QString() << true << ChampDevise::Aucun << QString();
    }
    void controleDevise() {
        QFETCH(QString, code);
        QFETCH(QString, libelle);
        QFETCH(QString, libelleInitial);
        QFETCH(bool, nouvelle);
        QFETCH(ChampDevise, champ);
        QFETCH(QString, instruction);
        const int avant = nombre("SELECT COUNT(*) FROM Devises");
        // Every row saves with the symbol "S" and three decimals, so an accepted save can be
        // recognised by its decimals.
        const Verdict<ChampDevise> v = devises().EnregistreDevise(
            {code, libelle, true, QStringLiteral("S"), 0, 3}, libelleInitial, nouvelle);
        QCOMPARE(v.champ, champ);
        if (champ == ChampDevise::Aucun) {
            QVERIFY(v.accepte());
            // The currency is looked up by the trimmed, upper-case code, which is the form the
            // store saves.
            const std::optional<Devise> ecrite = devises().RechercheDevise(code.trimmed().toUpper());
            QVERIFY(ecrite);
            QCOMPARE(ecrite->libelleDevise, libelle.trimmed());
            QCOMPARE(ecrite->nombreDecimales, 3);
            // A new currency adds one row, and an edit adds none.
            QCOMPARE(nombre("SELECT COUNT(*) FROM Devises"), avant + (nouvelle ? 1 : 0));
            return;
        }
        QVERIFY(v.refus);
        QCOMPARE(v.refus->titre, QStringLiteral("Saisie d'une devise"));
        QCOMPARE(v.refus->instruction, instruction);
        // Code refusals carry the warning icon. Name refusals carry the information icon.
        QCOMPARE(v.refus->iconePied,
                 champ == ChampDevise::CodeDevise ? IconePied::Avertissement : IconePied::Information);
        // A refusal writes nothing, and USD keeps its name.
        QCOMPARE(nombre("SELECT COUNT(*) FROM Devises"), avant);
        QCOMPARE(devises().LibelleDeviseParCode(QStringLiteral("USD")),
                 QString::fromUtf8("Dollar américain"));
    }

    // Saving as an existing currency a code that has no row is refused, and no row is created.
    void modifyingACurrencyThatNoLongerExistsFails() {
        const Devise disparue{
            QStringLiteral("XYZ"), QStringLiteral("Disparue"), false, QStringLiteral("X"), 0, 2};
        const Verdict<ChampDevise> refus =
            devises().EnregistreDevise(disparue, QStringLiteral("Disparue"), false);
        QVERIFY(!refus);
        QCOMPARE(refus.refus->instruction, QStringLiteral("Cette devise n'existe plus"));
        QVERIFY(!devises().RechercheDevise(QStringLiteral("XYZ")));
    }

    // Each row optionally runs one SQL statement that makes the currency used, then asks whether
    // it can be deleted. EUR and FRF count as used with no statement at all.
    void deviseUtilisee_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("usage"); // statement run before the question
        QTest::addColumn<bool>("utilisee");

        QTest::newRow("the euro") << "EUR" << QString() << true;
        QTest::newRow("the counter-value currency") << "FRF" << QString() << true;
        QTest::newRow("the dossier currency") << "GBP"
                                              << "UPDATE Dossier SET CodeDeviseDossier = 'GBP'" << true;
        QTest::newRow("the currency of an account")
            << "CHF"
            << "INSERT INTO Comptes (CodeDevise) VALUES ('CHF')" << true;
        QTest::newRow("the currency of one operation")
            << "CAD"
            << "INSERT INTO Operations (CodeDevise) VALUES ('CAD')" << true;
        QTest::newRow("the currency of one scheduled operation only")
            << "JPY"
            << "INSERT INTO Echeances (CodeDevise) VALUES ('JPY')" << true;
        QTest::newRow("the currency of a loan") << "DEM"
                                                << "INSERT INTO Emprunts (CodeDevise) VALUES ('DEM')" << true;
        QTest::newRow("the currency of a budget")
            << "BEF"
            << "INSERT INTO Budgets (CodeDevise) VALUES ('BEF')" << true;
        QTest::newRow("a currency nothing uses") << "USD" << QString() << false;
    }
    void deviseUtilisee() {
        QFETCH(QString, code);
        QFETCH(QString, usage);
        QFETCH(bool, utilisee);
        if (!usage.isEmpty())
            db().execute(usage);
        // The usage question, the deletion check and the delete itself must all give the same
        // answer.
        QCOMPARE(devises().DeviseUtilisee(code), utilisee);
        // Remembered so a refused delete can be shown to keep every rate row.
        const int taux = nombreTauxDevise(code);

        const Verdict<ChampDevise> v = devises().ControleSuppressionDevise(code);
        QCOMPARE(v.accepte(), !utilisee);
        QCOMPARE(devises().SupprimeDevise(code), !utilisee);
        if (utilisee) {
            QCOMPARE(v.refus->titre, QStringLiteral("Supprimer une devise"));
            QCOMPARE(v.refus->instruction, QStringLiteral("Vous ne pouvez pas supprimer cette devise"));
            QVERIFY(devises().RechercheDevise(code));
            QCOMPARE(nombreTauxDevise(code), taux);
        } else {
            // Deleting an unused currency also removes its rates. Converting it afterwards falls
            // back to a rate of 1.
            QVERIFY(!devises().RechercheDevise(code));
            QCOMPARE(nombreTauxDevise(code), 0);
            QCOMPARE(devises().TauxChange(code, QStringLiteral("EUR"), QDate(2025, 6, 1)), 1.0);
        }
    }

    // A rate entry holds a date, the currency-to-euro rate and the euro-to-currency rate. A zero
    // field means empty and is filled with the inverse of the other one.
    void enregistreTaux_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("deviseEnPivot");
        QTest::addColumn<double>("pivotEnDevise");
        QTest::addColumn<ChampTaux>("champ");
        QTest::addColumn<QDate>("dateStockee");
        QTest::addColumn<double>("deviseEnPivotStocke");
        QTest::addColumn<double>("pivotEnDeviseStocke");

        const QDate d(2025, 3, 1);
        // Worked case: 0.5 euro per dollar is stored with its inverse, 1 / 0.5 = 2.0.
        QTest::newRow("only the currency-to-euro rate: the inverse fills the other")
            << d << 0.5 << 0.0 << ChampTaux::Aucun << d << 0.5 << 2.0;
        QTest::newRow("only the euro-to-currency rate: the inverse fills the other")
            << d << 0.0 << 4.0 << ChampTaux::Aucun << d << 0.25 << 4.0;
        QTest::newRow("two rates are stored as typed")
            << d << 0.3 << 3.5 << ChampTaux::Aucun << d << 0.3 << 3.5;
        // An empty date takes today's date from the clock set in init().
        QTest::newRow("an empty date becomes today")
            << QDate() << 0.5 << 0.0 << ChampTaux::Aucun << QDate(2025, 6, 15) << 0.5 << 2.0;
        // Both rates empty, or a negative rate, is refused. A negative euro-to-currency rate is
        // reported on its own field.
        QTest::newRow("no rate at all is refused on the currency-to-euro field")
            << d << 0.0 << 0.0 << ChampTaux::DeviseEnPivot << QDate() << 0.0 << 0.0;
        QTest::newRow("a negative rate is refused")
            << d << -2.0 << 0.0 << ChampTaux::DeviseEnPivot << QDate() << 0.0 << 0.0;
        QTest::newRow("a negative euro-to-currency rate is refused on its own field")
            << d << 0.5 << -2.0 << ChampTaux::PivotEnDevise << QDate() << 0.0 << 0.0;
    }
    void enregistreTaux() {
        QFETCH(QDate, date);
        QFETCH(double, deviseEnPivot);
        QFETCH(double, pivotEnDevise);
        QFETCH(ChampTaux, champ);
        QFETCH(QDate, dateStockee);
        QFETCH(double, deviseEnPivotStocke);
        QFETCH(double, pivotEnDeviseStocke);
        const QString usd = QStringLiteral("USD");
        const int avant = nombreTauxDevise(usd);
        // Passed as a modifiable value: the store writes the date it actually used back into it.
        SaisieTaux saisie{date, deviseEnPivot, pivotEnDevise};
        const Verdict<ChampTaux> v = devises().EnregistreTaux(usd, saisie);
        QCOMPARE(v.champ, champ);
        if (champ != ChampTaux::Aucun) {
            QCOMPARE(v.refus->titre, QStringLiteral("Saisie du taux de change"));
            QCOMPARE(v.refus->instruction,
                     QString::fromUtf8("Le taux de change de la devise doit être renseigné"));
            QCOMPARE(nombreTauxDevise(usd), avant);
            return;
        }
        // The entry now holds the date used, which is today's date when it came in empty.
        QCOMPARE(saisie.date, dateStockee);
        QCOMPARE(tauxStocke(usd, QStringLiteral("EUR"), dateStockee), deviseEnPivotStocke);
        QCOMPARE(tauxStocke(QStringLiteral("EUR"), usd, dateStockee), pivotEnDeviseStocke);
        // A saved entry adds two rows, one for each direction.
        QCOMPARE(nombreTauxDevise(usd), avant + 2);
    }

    // USD comes with exactly one dated rate in the dossier, and the last dated rate of a currency
    // may not be deleted.
    void theLastRateOfACurrencyCannotBeDeleted() {
        const QString usd = QStringLiteral("USD");
        const QList<TauxDevise> seul = devises().HistoriqueTaux(usd);
        QCOMPARE(seul.size(), 1);
        const Verdict<ChampTaux> refus = devises().ControleSuppressionTaux(usd);
        QVERIFY(!refus.accepte());
        QCOMPARE(refus.refus->titre, QStringLiteral("Suppression d'un taux de change"));
        QCOMPARE(refus.refus->instruction, QString::fromUtf8("Ce taux de change ne peut pas être supprimé"));
        // Deleting the rate directly is refused as well. Both of its rows stay.
        QVERIFY(!devises().SupprimeTaux(usd, seul.first().date));
        QCOMPARE(nombreTauxDevise(usd), 2);

        // Adds a second date, so one of the two may now be deleted.
        QVERIFY(devises().FixeTauxChange(usd, QStringLiteral("EUR"), 1.1, 1.0 / 1.1, QDate(2025, 5, 1)));
        QVERIFY(devises().ControleSuppressionTaux(usd).accepte());
        QVERIFY(devises().SupprimeTaux(usd, QDate(2025, 5, 1)));
        // After deleting it, USD is back to a single date, and deletion is refused again.
        QCOMPARE(nombreTauxDevise(usd), 2);
        QVERIFY(!devises().ControleSuppressionTaux(usd).accepte());
    }

    void historyAndTheRateShownInTheList() {
        tauxDeReference();
        // The history lists one entry per date, oldest first, and each entry carries both
        // directions.
        const QList<TauxDevise> h = devises().HistoriqueTaux(QStringLiteral("AAA"));
        QCOMPARE(h.size(), 2);
        QCOMPARE(h[0].date, QDate(2024, 1, 1));
        QCOMPARE(h[0].deviseEnPivot, 0.5);
        QCOMPARE(h[0].pivotEnDevise, 2.0);
        QCOMPARE(h[1].pivotEnDevise, 4.0);
        // The reference line is the latest entry on or before the date. A date before every entry
        // gives 0, and an empty history gives -1.
        QCOMPARE(LigneTauxReference(h, QDate(2024, 5, 31)), 0);
        QCOMPARE(LigneTauxReference(h, QDate(2025, 1, 1)), 1);
        QCOMPARE(LigneTauxReference(h, QDate(2023, 1, 1)), 0);
        QCOMPARE(LigneTauxReference({}, QDate(2023, 1, 1)), -1);

        // The rate shown is the one in force on the date: 1 March falls under the 1 January entry.
        const TauxDevise affiche = devises().TauxApplicable(QStringLiteral("AAA"), QDate(2024, 3, 1));
        QCOMPARE(affiche.date, QDate(2024, 1, 1));
        QCOMPARE(affiche.deviseEnPivot, 0.5);
        QCOMPARE(affiche.pivotEnDevise, 2.0);
        // With no rate on or before the date, the result has no date and both rates at 1.0. Unlike
        // TauxChange, it does not fall back to the latest rate.
        const TauxDevise aucun = devises().TauxApplicable(QStringLiteral("AAA"), QDate(2023, 3, 1));
        QVERIFY(!aucun.date.isValid());
        QCOMPARE(aucun.deviseEnPivot, 1.0);
        QCOMPARE(aucun.pivotEnDevise, 1.0);

        // The two rate labels use the currency's symbol and the euro sign, one for each direction.
        const auto [versEuro, depuisEuro] = devises().LibellesTaux(QStringLiteral("AAA"));
        QCOMPARE(versEuro, QString::fromUtf8("1 A$ en €"));
        QCOMPARE(depuisEuro, QString::fromUtf8("1 € en A$"));
    }

    void enteringAnEmptyRateFieldFillsTheInverse() {
        // An empty first field becomes the inverse of the second (1 / 4 = 0.25). A filled one is
        // kept, and two empty ones stay 0.
        QCOMPARE(CompleteTauxInverse(0.0, 4.0), 0.25);
        QCOMPARE(CompleteTauxInverse(3.0, 4.0), 3.0);
        QCOMPARE(CompleteTauxInverse(0.0, 0.0), 0.0);
    }
};

// Runs the tests with a QCoreApplication instead of a GUI application.
QTEST_GUILESS_MAIN(TestLibDevises)
#include "tst_LibDevises.moc"
