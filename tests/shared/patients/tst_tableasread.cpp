// A screen's save over rows another workstation changed since the screen
// read them: one row (RowAsRead::typedOnly, the patient dialogs', a
// booking's) and a table read whole (TableAsRead, the set-up lists and the
// staff). What was typed here is written, what the other workstation did
// to what was left alone here stays, and a field both changed keeps the
// typing and is named with the other's value. The table here is the
// procedures' list of a data folder made by the set-up: Code the key,
// Description and Code1 two fields.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/patients/ChangedElsewhere.h"
#include "shared/patients/TableAsRead.h"
#include "tests/support/GridWalk.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QMap>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

const QString Table = QStringLiteral("Procedures");
const QStringList Columns{QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Code1")};

// A row of the list: its key and two fields.
using Row = QStringList;

struct List
{
    ztest::TestDataFolder data;
    QString database() const { return data.filePath(QStringLiteral("ORVO_DataBase.mdb")); }
    void sql(const QString &statement) const { ztest::sqlite(database(), statement); }
    void store(const QList<Row> &rows) const
    {
        sql(QStringLiteral("DELETE FROM Procedures"));
        zdb::Database db = zdb::Database::open(database());
        for (const Row &row : rows)
            db.addRow(Table, Columns, {row.value(0), row.value(1), row.value(2)});
    }
    QList<Row> stored() const
    {
        QList<Row> rows;
        zdb::Database db = zdb::Database::open(database());
        for (zdb::Recordset rs = db.openTable(Table); !rs.isEOF(); rs.moveNext())
            rows << zshared::RowAsRead::textsOf(rs, Columns);
        return rows;
    }
    // The screen reads the list: each row as read and as shown.
    zshared::TableAsRead read() const
    {
        zshared::TableAsRead asRead(Columns);
        for (const Row &row : stored())
            asRead.addRead(row, QVariantList(row.cbegin(), row.cend()));
        return asRead;
    }
    // The screen's save of what it shows.
    zshared::TableAsRead::Written save(const zshared::TableAsRead &asRead, const QList<Row> &shown,
                                       QList<zshared::FieldChangedElsewhere> *told) const
    {
        QList<QVariantList> rows;
        for (const Row &row : shown)
            rows << QVariantList(row.cbegin(), row.cend());
        zdb::Database db = zdb::Database::open(database());
        zdb::Transaction transaction(db);
        const zshared::TableAsRead::Written written = asRead.write(db, Table, rows, told);
        transaction.commit();
        return written;
    }
};

QStringList sorted(QList<Row> rows)
{
    QStringList lines;
    for (const Row &row : rows)
        lines << row.join(QLatin1Char('|'));
    lines.sort();
    return lines;
}

QStringList toldLines(const QList<zshared::FieldChangedElsewhere> &told)
{
    QStringList lines;
    for (const zshared::FieldChangedElsewhere &f : told)
        lines << f.column + QStringLiteral(": ") + f.theirs;
    lines.sort();
    return lines;
}

// "key|desc|code1" rows, separated by ";".
QList<Row> rowsOf(const QString &text)
{
    QList<Row> rows;
    for (const QString &row : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        rows << row.split(QLatin1Char('|'));
    return rows;
}

} // namespace

class tst_TableAsRead : public QObject
{
    Q_OBJECT

    // One data folder for every case: each stores its own list first.
    std::unique_ptr<List> m_list;

private slots:
    void initTestCase() { m_list = std::make_unique<List>(); }
    void cleanupTestCase() { m_list.reset(); }

    // One row as read, typed here in some fields, stored otherwise
    // meanwhile in some: the save writes the typed fields alone.
    void oneRowWritesWhatWasTyped_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("elsewhere"); // the row as the other workstation left it
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("nothing typed, other field stored elsewhere") << "10|Knee|a"
                                                                     << "10|Knee|a"
                                                                     << "10|Knee|b"
                                                                     << "10|Knee|b" << QStringList();
        QTest::newRow("typed, other field stored elsewhere") << "10|Knee|a"
                                                             << "10|Knee surgery|a"
                                                             << "10|Knee|b"
                                                             << "10|Knee surgery|b" << QStringList();
        QTest::newRow("the same field both") << "10|Knee|a"
                                             << "10|Knee surgery|a"
                                             << "10|Knee op|a"
                                             << "10|Knee surgery|a" << QStringList{"Description: Knee op"};
        QTest::newRow("the same field both, to the same") << "10|Knee|a"
                                                          << "10|Knee op|a"
                                                          << "10|Knee op|a"
                                                          << "10|Knee op|a" << QStringList();
        QTest::newRow("typed back to what was read") << "10|Knee|a"
                                                     << "10|Knee|a"
                                                     << "10|Knee op|a"
                                                     << "10|Knee op|a" << QStringList();
        // A field the screen shows otherwise than stored (a list without the
        // stored entry shows none) is not written when left alone.
        QTest::newRow("shown otherwise, left alone") << "10|Knee|odd"
                                                     << "10|Knee surgery|odd"
                                                     << "10|Knee|odd"
                                                     << "10|Knee surgery|odd" << QStringList();
    }
    void oneRowWritesWhatWasTyped()
    {
        QFETCH(QString, read);
        QFETCH(QString, shown);
        QFETCH(QString, elsewhere);
        QFETCH(QString, stored);
        QFETCH(QStringList, told);
        List &list = *m_list;
        list.store(rowsOf(read));
        const Row asRead = rowsOf(read).constFirst();
        Row taken = asRead;
        // The screen shows the odd entry as none: what a save took then.
        if (taken.at(2) == QLatin1String("odd"))
            taken[2].clear();
        Row values = rowsOf(shown).constFirst();
        if (values.at(2) == QLatin1String("odd"))
            values[2].clear();
        const zshared::RowAsRead row(Columns, asRead, QVariantList(taken.cbegin(), taken.cend()));
        list.store(rowsOf(elsewhere));

        QStringList columns;
        QVariantList typedValues;
        const zshared::RowAsRead typed = row.typedOnly(Columns, QVariantList(values.cbegin(), values.cend()), &columns,
                                                       &typedValues);
        QList<zshared::FieldChangedElsewhere> fields;
        {
            zdb::Database db = zdb::Database::open(list.database());
            zdb::Transaction transaction(db);
            zdb::Recordset rs = db.openTable(Table);
            if (!columns.isEmpty())
                typed.write(rs, columns, typedValues, &fields);
            transaction.commit();
        }
        QCOMPARE(sorted(list.stored()), sorted(rowsOf(stored)));
        QCOMPARE(toldLines(fields), told);
    }

    // A list read whole: the rows added, removed and changed here and
    // elsewhere meanwhile.
    void aTableKeepsWhatEachSideDid_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("told");
        const QString read = QStringLiteral("10|Knee|a;20|Face|b;30|Nose|c");
        QTest::newRow("added elsewhere stays")
            << read << read << read + ";40|Hip|d" << read + ";40|Hip|d" << QStringList();
        QTest::newRow("removed here goes, changed elsewhere too") << read << "10|Knee|a;30|Nose|c"
                                                                  << "10|Knee|a;20|Face lift|b;30|Nose|c"
                                                                  << "10|Knee|a;30|Nose|c" << QStringList();
        QTest::newRow("added here") << read << read + ";50|Lip|e" << read << read + ";50|Lip|e" << QStringList();
        QTest::newRow("added at both with the same key: once")
            << read << read + ";50|Lip|e" << read + ";50|Lips|" << read + ";50|Lip|e" << QStringList();
        QTest::newRow("removed elsewhere, untouched here: stays removed") << read << read << "10|Knee|a;30|Nose|c"
                                                                          << "10|Knee|a;30|Nose|c" << QStringList();
        QTest::newRow("removed elsewhere, typed here: the typing is kept")
            << read << "10|Knee|a;20|Face lift|b;30|Nose|c"
            << "10|Knee|a;30|Nose|c"
            << "10|Knee|a;30|Nose|c;20|Face lift|b" << QStringList();
        QTest::newRow("fields of one row at both")
            << read << "10|Knee surgery|a;20|Face|b;30|Nose|c"
            << "10|Knee op|z;20|Face|b;30|Nose|c"
            << "10|Knee surgery|z;20|Face|b;30|Nose|c" << QStringList{"Description (10): Knee op"};
        QTest::newRow("renamed here: the old entry goes, the new one comes")
            << read << "10|Knee|a;21|Face|b;30|Nose|c" << read << "10|Knee|a;30|Nose|c;21|Face|b" << QStringList();
        QTest::newRow("the same key twice") << "10|Knee|a;10|Knee|a"
                                            << "10|Knee|a;10|Knee|x"
                                            << "10|Knee|a;10|Knee|a"
                                            << "10|Knee|a;10|Knee|x" << QStringList();
    }
    void aTableKeepsWhatEachSideDid()
    {
        QFETCH(QString, read);
        QFETCH(QString, shown);
        QFETCH(QString, elsewhere);
        QFETCH(QString, stored);
        QFETCH(QStringList, told);
        List &list = *m_list;
        list.store(rowsOf(read));
        const zshared::TableAsRead asRead = list.read();
        list.store(rowsOf(elsewhere));
        QList<zshared::FieldChangedElsewhere> fields;
        list.save(asRead, rowsOf(shown), &fields);
        QCOMPARE(sorted(list.stored()), sorted(rowsOf(stored)));
        QCOMPARE(toldLines(fields), told);
    }

    // A list whose order is its table's (the rooms are the schedule's
    // columns in it) is stored in the order shown; what another
    // workstation added comes after it.
    void aListIsStoredInTheOrderShown()
    {
        List &list = *m_list;
        list.store(rowsOf(QStringLiteral("10|Knee|a;20|Face|b;30|Nose|c")));
        const zshared::TableAsRead asRead = list.read();
        list.store(rowsOf(QStringLiteral("10|Knee|a;20|Face|b;30|Nose|c;40|Hip|d")));
        QList<QVariantList> shown;
        for (const Row &row : rowsOf(QStringLiteral("05|Lip|e;10|Knee|a;21|Face|b;30|Nose|c")))
            shown << QVariantList(row.cbegin(), row.cend());
        zdb::Database db = zdb::Database::open(list.database());
        zdb::Transaction transaction(db);
        asRead.write(db, Table, shown, nullptr, {}, {}, zshared::TableAsRead::Order::Shown);
        transaction.commit();
        QStringList keys;
        for (const Row &row : list.stored())
            keys << row.at(0);
        QCOMPARE(keys, (QStringList{"05", "10", "21", "30", "40"}));
    }

    // The screen and another workstation each add, remove and change rows
    // and fields, drawn from a seed; then the screen saves. A model of the
    // rule says what the table holds after it and what the user is told.
    void randomEditsAtBothSides_data() { ztest::addSeedRows(9000, 20); }
    void randomEditsAtBothSides()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        List &list = *m_list;
        QList<Row> start;
        const int rows = 1 + random.bounded(8);
        for (int r = 0; r < rows; ++r)
            start << Row{QStringLiteral("K%1").arg(r), QStringLiteral("d%1").arg(r), QStringLiteral("c%1").arg(r)};
        list.store(start);
        const zshared::TableAsRead asRead = list.read();
        QList<Row> shown = start;
        QList<Row> there = start;
        QStringList steps;
        const int acts = 1 + random.bounded(12);
        for (int a = 0; a < acts; ++a) {
            const int what = random.bounded(6);
            QList<Row> &side = what < 3 ? shown : there;
            const QString who = what < 3 ? QStringLiteral("here") : QStringLiteral("there");
            switch (what % 3) {
            case 0:
                if (!side.isEmpty()) {
                    const int r = random.bounded(int(side.size()));
                    const int f = 1 + random.bounded(2);
                    side[r][f] = QStringLiteral("%1%2").arg(who.at(0)).arg(a);
                    steps << QStringLiteral("%1: field %2 of %3").arg(who).arg(f).arg(side.at(r).at(0));
                }
                break;
            case 1:
                if (!side.isEmpty()) {
                    const int r = random.bounded(int(side.size()));
                    steps << QStringLiteral("%1: %2 removed").arg(who, side.at(r).at(0));
                    side.removeAt(r);
                }
                break;
            default:
                side << Row{QStringLiteral("%1%2").arg(who.at(0).toUpper()).arg(a), QStringLiteral("n%1").arg(a),
                            QString()};
                steps << QStringLiteral("%1: %2 added").arg(who, side.constLast().at(0));
                break;
            }
        }
        list.store(there);
        QList<zshared::FieldChangedElsewhere> fields;
        list.save(asRead, shown, &fields);

        // The model.
        const auto find = [](const QList<Row> &in, const QString &key) -> const Row * {
            for (const Row &row : in)
                if (row.at(0) == key)
                    return &row;
            return nullptr;
        };
        QList<Row> expected;
        QStringList expectedTold;
        for (const Row &now : std::as_const(there)) {
            const Row *read = find(start, now.at(0));
            const Row *here = find(shown, now.at(0));
            if (!read) {
                expected << now; // added there
                continue;
            }
            if (!here)
                continue; // removed here
            Row row = now;
            for (int f = 1; f < 3; ++f) {
                if (here->at(f) == read->at(f))
                    continue;
                row[f] = here->at(f);
                if (now.at(f) != read->at(f) && now.at(f) != here->at(f))
                    expectedTold << QStringLiteral("%1 (%2): %3").arg(Columns.at(f), now.at(0), now.at(f));
            }
            expected << row;
        }
        for (const Row &here : std::as_const(shown)) {
            if (find(there, here.at(0)))
                continue;
            const Row *read = find(start, here.at(0));
            // Added here, or removed there after typing here.
            if (!read || *read != here)
                expected << here;
        }
        expectedTold.sort();
        const QByteArray context =
            QStringLiteral("seed %1 after %2").arg(seed).arg(steps.join(QLatin1String("; "))).toLocal8Bit();
        QVERIFY2(sorted(list.stored()) == sorted(expected),
                 (context + "\nstored:   " + sorted(list.stored()).join(QLatin1Char(' ')).toLocal8Bit()
                  + "\nexpected: " + sorted(expected).join(QLatin1Char(' ')).toLocal8Bit())
                     .constData());
        QVERIFY2(toldLines(fields) == expectedTold,
                 (context + "\ntold: " + toldLines(fields).join(QLatin1String(", ")).toLocal8Bit()).constData());
    }
};

ZENTA_TEST_MAIN(tst_TableAsRead)
#include "tst_tableasread.moc"
