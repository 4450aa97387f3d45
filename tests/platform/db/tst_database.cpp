#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zdb;

class tst_Database : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    Database freshDb()
    {
        QFile::remove(m_path);
        Database db = Database::create(m_path);
        db.exec(QStringLiteral("CREATE TABLE \"People\" (\"ID\" TEXT, \"Last Name\" TEXT, "
                               "\"First  Follow up Note\" TEXT, \"Date of Birth\" DATETIME, "
                               "\"Amount\" CURRENCY, \"Count\" INTEGER)"));
        db.addRow(QStringLiteral("People"), {"ID", "Last Name", "Date of Birth"},
                  {"OB000001", "O'Brien", QDate(1965, 7, 4)});
        db.addRow(QStringLiteral("People"), {"ID", "Last Name"}, {"SM000002", "Smith"});
        db.addRow(QStringLiteral("People"), {"ID", "Last Name"}, {"OX000003", "O%Malley"});
        return db;
    }

private slots:
    void init() { m_path = m_dir.filePath(QStringLiteral("t.mdb")); }

    void openMissingFileIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(m_dir.filePath(QStringLiteral("none.mdb"))));
    }

    void lookupIsCaseInsensitiveEqualityWithBoundValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("apostrophe, other case") << "o'brien" << "OB000001";
        QTest::newRow("exact") << "Smith" << "SM000002";
        QTest::newRow("percent is a plain character") << "O%" << "";
        QTest::newRow("underscore is a plain character") << "Smit_" << "";
        QTest::newRow("literal percent name") << "o%malley" << "OX000003";
        QTest::newRow("empty never matches") << "" << "";
        QTest::newRow("quote injection") << "x' OR '1'='1" << "";
    }
    void lookupIsCaseInsensitiveEqualityWithBoundValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        Database db = freshDb();
        // Server-side look-up.
        Recordset found = db.findRows(QStringLiteral("People"), QStringLiteral("Last Name"), value);
        QCOMPARE(found.isEOF() ? QString() : found.text(QStringLiteral("ID")), expected);
        // The same look-up walking a table.
        Recordset all = db.openTable(QStringLiteral("People"), QStringLiteral("ID"));
        const bool hit = all.find(QStringLiteral("Last Name"), value);
        QCOMPARE(hit ? all.text(QStringLiteral("ID")) : QString(), expected);
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 3);
    }

    void findContinuesAfterTheCurrentRow()
    {
        Database db = freshDb();
        db.addRow(QStringLiteral("People"), {"ID", "Last Name"}, {"SM000004", "SMITH"});
        Recordset rs = db.openTable(QStringLiteral("People"));
        QStringList ids;
        for (bool ok = rs.find(QStringLiteral("Last Name"), QStringLiteral("smith")); ok;
             ok = rs.find(QStringLiteral("Last Name"), QStringLiteral("smith"), true))
            ids << rs.text(QStringLiteral("ID"));
        QCOMPARE(ids, QStringList({"SM000002", "SM000004"}));
        QVERIFY(rs.isEOF());
    }

    void quotedIdentifiersAndTypedValues()
    {
        Database db = freshDb();
        Recordset rs = db.openTable(QStringLiteral("People"), QStringLiteral("ID"));
        QVERIFY(rs.find(QStringLiteral("ID"), QStringLiteral("ob000001")));
        rs.setValue(QStringLiteral("First  Follow up Note"), QStringLiteral("call back"));
        rs.setValue(QStringLiteral("Amount"), 12.5);
        rs.update();
        Recordset again = db.openTable(QStringLiteral("People"), QStringLiteral("ID"));
        QCOMPARE(again.text(QStringLiteral("first  follow up note")), QStringLiteral("call back"));
        QCOMPARE(again.value(QStringLiteral("Date of Birth")).toDateTime().date(), QDate(1965, 7, 4));
        QCOMPARE(again.text(QStringLiteral("Date of Birth")), QStringLiteral("7/4/1965"));
        QCOMPARE(again.value(QStringLiteral("Amount")).toDouble(), 12.5);
        QVERIFY(again.text(QStringLiteral("Count")).isEmpty()); // NULL reads as empty text
        QVERIFY_THROWS_EXCEPTION(DbError, again.text(QStringLiteral("No Such Column")));
    }

    void datesStoreAsIsoText_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("QDate") << QVariant(QDate(2006, 3, 7)) << "2006-03-07";
        QTest::newRow("us text") << QVariant("03/07/2006") << "2006-03-07";
        QTest::newRow("us text no zeros") << QVariant("3/7/2006") << "2006-03-07";
        QTest::newRow("blank separated") << QVariant("03 07 2006") << "2006-03-07";
        QTest::newRow("with time") << QVariant(QDateTime(QDate(2006, 3, 7), QTime(14, 30))) << "2006-03-07 14:30:00";
        QTest::newRow("empty is null") << QVariant("") << "";
    }
    void datesStoreAsIsoText()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, stored);
        Database db = freshDb();
        db.addRow(QStringLiteral("People"), {"ID", "Date of Birth"}, {"DT000009", input});
        Recordset raw = db.query(QStringLiteral("SELECT \"Date of Birth\" FROM \"People\" WHERE \"ID\" = ?"),
                                 {QStringLiteral("DT000009")});
        QCOMPARE(raw.text(0), stored);
    }

    void badDateIsATypeMismatch()
    {
        Database db = freshDb();
        try {
            db.addRow(QStringLiteral("People"), {"ID", "Date of Birth"}, {"X", "not a date"});
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbError::TypeMismatch);
        }
    }

    void updateOfARowDeletedElsewhereSaysSo()
    {
        Database db = freshDb();
        Recordset rs = db.openTable(QStringLiteral("People"));
        QVERIFY(rs.find(QStringLiteral("ID"), QStringLiteral("SM000002")));
        Database other = Database::open(m_path);
        QCOMPARE(other.deleteRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("SM000002")), 1);
        rs.setValue(QStringLiteral("Last Name"), QStringLiteral("Smythe"));
        try {
            rs.update();
            QFAIL("update of a vanished row reported success");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbError::RowGone);
        }
    }

    void fieldOfNoRowIsNoCurrentRecord()
    {
        Database db = freshDb();
        db.exec(QStringLiteral("DELETE FROM \"People\""));
        Recordset rs = db.openTable(QStringLiteral("People"));
        try {
            rs.text(QStringLiteral("ID"));
            QFAIL("a field of no row was read");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbError::NoCurrentRecord);
            QCOMPARE(e.description(), QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                     "deleted. Requested operation requires a current record."));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(QStringLiteral("ID"), QStringLiteral("X")));
    }

    void deleteWhileWalkingSkipsNothing()
    {
        Database db = freshDb();
        Recordset rs = db.openTable(QStringLiteral("People"), QStringLiteral("ID"));
        int seen = 0;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            ++seen;
            rs.deleteCurrent();
        }
        QCOMPARE(seen, 3);
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 0);
    }

    void transactionIsAllOrNothing()
    {
        Database db = freshDb();
        try {
            Transaction tx(db);
            db.deleteRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("SM000002"));
            db.deleteRows(QStringLiteral("NoSuchTable"), QStringLiteral("ID"), QStringLiteral("SM000002"));
            tx.commit();
            QFAIL("no error");
        } catch (const DbError &) {
        }
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 3);
        {
            Transaction tx(db);
            db.deleteRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("SM000002"));
            tx.commit();
        }
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 2);
    }

    void missingTableIsAnError()
    {
        Database db = freshDb();
        try {
            db.openTable(QStringLiteral("Nothing"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbError::NoSuchTable);
            QVERIFY(ComErrorText(e).startsWith(QStringLiteral("Code = 80040e37\nMessage = IDispatch error #3127\n")));
        }
    }

    void comErrorTextFormat()
    {
        const DbError e(0x80004005UL, QStringLiteral("Disk full"), QStringLiteral("Engine"));
        QCOMPARE(ComErrorText(e), QStringLiteral("Code = 80004005\nMessage = Unspecified error\n"
                                                 "Source = Engine\nDescription = Disk full\n"));
        // Without an error object the C library's text for an absent string.
        QCOMPARE(ComErrorText(DbError::withoutErrorInfo(0x800A0CC1UL)),
                 QStringLiteral("Code = 800a0cc1\nMessage = Unknown error 0x800A0CC1\n"
                                "Source = (null)\nDescription = (null)\n"));
        // A line longer than its area is cut to fit and still ends its line.
        const QString text = ComErrorText(DbError(1, QString(500, QLatin1Char('x'))), 100);
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY(line.size() <= 98);
        QCOMPARE(text.count(QLatin1Char('\n')), 4);
    }

    void dateTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("iso") << "1965-07-04" << QDate(1965, 7, 4);
        QTest::newRow("us") << "07/04/1965" << QDate(1965, 7, 4);
        QTest::newRow("us short") << "7/4/1965" << QDate(1965, 7, 4);
        QTest::newRow("us with time") << "7/4/1965 3:05:00 PM" << QDate(1965, 7, 4);
        QTest::newRow("bad month") << "13/01/2000" << QDate();
        QTest::newRow("words") << "July 4" << QDate();
    }
    void dateTextForms()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(parseDateText(text).date(), date);
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
