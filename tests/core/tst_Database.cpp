/*
 * Exercises the SQLite wrapper on a temporary file. It covers binding by name with or without the
 * leading colon, how NULL columns read back through each typed getter, and how stored text is
 * parsed as a date or date-time. It also checks the errors for unknown parameters and bad SQL, the
 * reuse of prepared statements, and the Transaction guard: rollback, nested scopes, and a commit
 * that reports a deferred constraint failure. Most slots reopen the same file through ouvre(),
 * which empties table T, so they never see each other's rows. The last slot checks the SQL Upper()
 * function text by text against QString::toUpper().
 */
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

// The storage wrapper: binding by name, NULL reads, statement reuse and the transaction guard.
class TestDatabase final : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so t.db and upper.db stay in one directory for every slot
    // and go when it is removed.
    QTemporaryDir m_dir;

    // Returns the handle by value. CREATE IF NOT EXISTS followed by DELETE gives each slot an
    // empty T even though the file persists between slots. AUTOINCREMENT keeps Code rising, so
    // ORDER BY Code returns rows in insertion order.
    Database ouvre() {
        Database db(m_dir.filePath(QStringLiteral("t.db")), Database::Mode::ReadWriteCreate);
        db.execute("CREATE TABLE IF NOT EXISTS T (Code INTEGER PRIMARY KEY AUTOINCREMENT, Libelle TEXT, "
                   "Montant REAL, Jour TEXT); DELETE FROM T");
        return db;
    }

private Q_SLOTS:
    // The first row mixes ':Libelle' and 'Montant' to show that both spellings bind. The label,
    // full of quotes and a semicolon, must come back verbatim, which proves it travels as a value
    // and is never run as SQL.
    void bindsByNameAndReadsNullsAsDefaults() {
        Database db = ouvre();
        db.prepare("INSERT INTO T (Libelle, Montant, Jour) VALUES (:Libelle, :Montant, :Jour)")
            .bind(":Libelle", QStringLiteral("Épicerie 'x'; DROP TABLE T"))
            .bind("Montant", 12.5)
            .bind(":Jour", QDate(2024, 3, 5))
            .exec();
        // A second row whose Libelle, Montant and Jour are all NULL drives the default reads
        // below.
        db.prepare("INSERT INTO T (Libelle) VALUES (NULL)").exec();
        Statement st = db.prepare("SELECT Libelle, Montant, Jour FROM T ORDER BY Code");
        QVERIFY(st.next());
        QCOMPARE(st.getText(0), QStringLiteral("Épicerie 'x'; DROP TABLE T"));
        QCOMPARE(st.getDouble(1), 12.5);
        QCOMPARE(st.getDate(2), QDate(2024, 3, 5));
        QVERIFY(st.next());
        // For NULL, getText gives a null QString and getDouble falls back to 0.0.
        // getOptionalDouble tells the NULL apart from a real zero, and getDate gives an invalid
        // QDate.
        QVERIFY(st.isNull(0));
        QVERIFY(st.getText(0).isNull());
        QCOMPARE(st.getDouble(1), 0.0);
        QVERIFY(!st.getOptionalDouble(1).has_value());
        QVERIFY(!st.getDate(2).isValid());
        QVERIFY(!st.next());
    }

    // Stored dates are read by hand; anything else keeps the pattern parser's answer.
    void readsDatesAndTimesAsStored_data() {
        // Each row binds a text and states what getDate and getDateTime must yield. For example,
        // '2024-03-05 24:00:00' still gives 5 March from getDate but no date-time, because hour 24
        // is out of range.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDateTime>("instant");
        QTest::newRow("a stored date is midnight of that day")
            << "2024-03-05" << QDate(2024, 3, 5) << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        QTest::newRow("a stored date and time") << "2024-12-31 23:59:58" << QDate(2024, 12, 31)
                                                << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58));
        QTest::newRow("a day the calendar does not have is no date")
            << "2023-02-29" << QDate() << QDateTime();
        QTest::newRow("an hour past the day is no time")
            << "2024-03-05 24:00:00" << QDate(2024, 3, 5) << QDateTime();
        QTest::newRow("a date without its leading zeros") << "2024-3-5" << QDate() << QDateTime();
        QTest::newRow("a text that is no date") << "hier" << QDate() << QDateTime();
    }
    void readsDatesAndTimesAsStored() {
        QFETCH(QString, texte);
        QFETCH(QDate, date);
        QFETCH(QDateTime, instant);
        Database db = ouvre();
        // A bare SELECT of the parameter hands the bound text back as column 0, so no table is
        // needed.
        Statement st = db.prepare("SELECT :Texte");
        st.bind(":Texte", texte);
        QVERIFY(st.next());
        QCOMPARE(st.getDate(0), date);
        QCOMPARE(st.getDateTime(0), instant);
    }

    void unknownParameterAndBadSqlThrow() {
        Database db = ouvre();
        // Binding ':Autre' to a statement that only names ':Code' throws at bind time. Preparing
        // against a missing table throws at prepare time, before any exec.
        QVERIFY_THROWS_EXCEPTION(DbError, db.prepare("SELECT * FROM T WHERE Code = :Code").bind(":Autre", 1));
        QVERIFY_THROWS_EXCEPTION(DbError, db.prepare("SELECT * FROM TableAbsente"));
    }

    void cachedStatementIsReusableAndNestedUseGetsItsOwn() {
        Database db = ouvre();
        // The same INSERT text, prepared three times running, must be usable each time, bound anew
        // with i = 0, 1 and 2.
        for (int i = 0; i < 3; ++i)
            db.prepare("INSERT INTO T (Montant) VALUES (:M)").bind(":M", i).exec();
        Statement outer = db.prepare("SELECT Code FROM T ORDER BY Code");
        int rows = 0;
        // While outer is still walking its rows, preparing the same SELECT again must give an
        // independent statement that starts at row one. If both shared one handle, inner would
        // move outer's cursor and rows would not reach 3.
        while (outer.next()) {
            Statement inner = db.prepare("SELECT Code FROM T ORDER BY Code");
            QVERIFY(inner.next());
            ++rows;
        }
        QCOMPARE(rows, 3);
    }

    // The commit runs on a worker while the caller waits; its failure still reaches the caller.
    void aCommitOnAWorkerWritesOrPassesItsFailureOn_data() {
        QTest::addColumn<bool>("orpheline");
        QTest::newRow("a valid transaction is committed") << false;
        QTest::newRow("a commit the engine refuses is passed on and rolled back") << true;
    }
    void aCommitOnAWorkerWritesOrPassesItsFailureOn() {
        QFETCH(bool, orpheline);
        Database db = ouvre();
        // The foreign key is DEFERRABLE INITIALLY DEFERRED, so the INSERT accepts an orphan row in
        // E and only the commit refuses it.
        db.execute("PRAGMA foreign_keys = ON; CREATE TABLE IF NOT EXISTS P (Code INTEGER PRIMARY KEY); "
                   "CREATE TABLE IF NOT EXISTS E (Parent INTEGER REFERENCES P (Code) DEFERRABLE INITIALLY "
                   "DEFERRED); DELETE FROM E; DELETE FROM P");
        bool echec = false;
        try {
            Transaction tx(db);
            // With orpheline false, parent 5 exists and the commit succeeds; with it true, the
            // commit throws DbError.
            if (!orpheline)
                db.prepare("INSERT INTO P (Code) VALUES (5)").exec();
            db.prepare("INSERT INTO E (Parent) VALUES (5)").exec();
            tx.commit([] {});
        } catch (const DbError& e) {
            echec = true;
            QCOMPARE(e.code(), 19); // SQLITE_CONSTRAINT
        }
        // Either way the connection must leave its transaction, and E holds the row only when the
        // commit went through.
        QCOMPARE(echec, orpheline);
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM E")), orpheline ? 0 : 1);
    }

    void transactionRollsBackUnlessCommitted() {
        Database db = ouvre();
        {
            // A guard that leaves scope without commit() rolls back when destroyed.
            Transaction tx(db);
            db.prepare("INSERT INTO T (Montant) VALUES (1)").exec();
        }
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM T")), 0);
        // The bad INSERT throws before commit(), and unwinding the guard undoes the first insert
        // too.
        try {
            Transaction tx(db);
            db.prepare("INSERT INTO T (Montant) VALUES (1)").exec();
            db.prepare("INSERT INTO Absente VALUES (1)").exec();
            tx.commit();
        } catch (const DbError&) {
        }
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM T")), 0);
        {
            Transaction tx(db);
            db.prepare("INSERT INTO T (Montant) VALUES (1)").exec();
            {
                // The inner guard is dropped uncommitted, so only its row (Montant 2) goes. The
                // outer guard keeps its own row, and after its commit T holds exactly one row.
                Transaction inner(db);
                db.prepare("INSERT INTO T (Montant) VALUES (2)").exec();
            }
            tx.commit();
        }
        QCOMPARE(db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM T")), 1);
        QVERIFY(!db.inTransaction());
    }

    // The look-ups by label compare Upper() of both sides: its quick path for ASCII and French
    // letters must give exactly what Qt gives, for every character of Latin-1 and beyond.
    void upperAgreesWithQtOnEveryLatin1Character() {
        // Uses its own file, so the loop's binds never touch T.
        Database db(m_dir.filePath(QStringLiteral("upper.db")), Database::Mode::ReadWriteCreate);
        Statement st = db.prepare("SELECT Upper(:Texte)");
        QStringList textes;
        // Covers every code point from 1 to 0x24F, each followed by 'a', then mixed French words,
        // a sharp s, a 300-character run of é and CJK text.
        for (char32_t c = 1; c < 0x250; ++c)
            textes << QString::fromUcs4(&c, 1) + QStringLiteral("a");
        textes << QStringLiteral("électricité") << QStringLiteral("Œuvre ŒUVRE œuvre")
               << QStringLiteral("straße") << QStringLiteral("crème brûlée à l'ŷle") << QString(300, u'é')
               << QStringLiteral("日本");
        for (const QString& texte : textes) {
            st.bind(":Texte", texte);
            QVERIFY(st.next());
            QCOMPARE(st.getText(0), texte.toUpper());
            // reset() rewinds the single prepared statement so the next bind and next() start
            // afresh.
            st.reset();
        }
    }
};

// Runs without a GUI application object; each file builds its own test executable.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_Database.moc"
