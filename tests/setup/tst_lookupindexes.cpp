// Every look-up the programs issue is served by an index of the set-up, not
// by reading the whole table: each statement the data layer prepares for
// them is checked with EXPLAIN QUERY PLAN.
#include "platform/db/Database.h"
#include "platform/db/MatchingRows.h"
#include "platform/db/Recordset.h"
#include "schema/SchemaFiles.h"
#include "shared/patients/PatientIdentifier.h"
#include "shared/profile/ProfileFileBuilder.h"
#include "shared/suite/ConfigurationCounter.h"
#include "tests/support/TestDataFolder.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Runs look-ups against a temporary database, records the SQL text they prepare, and afterwards
// has SQLite explain that SQL to find scans. A data-driven test takes its rows from the CREATE
// INDEX statements of the schema texts, and a second one runs routines listed by hand. Both pass
// their work to statementsOf, then require lookUps to be above zero and scansIn to be empty. They
// share the folder that initTestCase fills, so routines that delete or change rows do so inside a
// transaction.
struct Issued
{
    QString path;
    QString sql;
};

// The statements the layer prepares while a routine runs.
QList<Issued> statementsOf(const std::function<void()> &routine)
{
    QList<Issued> issued;
    zdb::Database::setStatementObserver([&issued](const QString &path, const QString &sql) {
        issued.append({path, sql});
    });
    // The observer holds a reference to the local list, so it must be removed on both ways out.
    // Left in place after a throw, it would write to a list that no longer exists.
    try {
        routine();
    } catch (...) {
        zdb::Database::setStatementObserver({});
        throw;
    }
    zdb::Database::setStatementObserver({});
    return issued;
}

// The plan lines of each look-up (a statement with a WHERE clause) that read
// a whole table or a whole index. Only the small index of texts with letters
// of special case folding may be read whole, and the list of values a
// look-up of many values is given (json_each, a virtual table).
QStringList scansIn(const QList<Issued> &issued)
{
    QStringList scans;
    for (const Issued &s : issued) {
        // The match is on the upper-case word with a space on both sides. A statement that puts
        // WHERE at the start of a line would be skipped here and not counted by lookUps.
        if (!s.sql.contains(QLatin1String(" WHERE ")) || s.sql.startsWith(QLatin1String("EXPLAIN")))
            continue;
        zdb::Database db = zdb::Database::open(s.path);
        // EXPLAIN QUERY PLAN reports how the statement would run without running it, so a recorded
        // DELETE or UPDATE changes nothing here. The recorded text is explained without the values
        // it was issued with.
        zdb::Recordset plan = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql);
        for (plan.moveFirst(); !plan.isEOF(); plan.moveNext()) {
            const QString detail = plan.text(QStringLiteral("detail"));
            // SQLite begins a plan line with SEARCH when it seeks by key and with SCAN when it
            // walks through everything, even if it walks an index. Sorting steps start with
            // neither word and are accepted.
            if (detail.startsWith(QLatin1String("SCAN ")) && !detail.endsWith(QLatin1String("_special"))
                && !detail.contains(QLatin1String(" VIRTUAL TABLE ")))
                scans << detail + QStringLiteral("  <-  ") + s.sql;
        }
    }
    return scans;
}

// Guards against an empty pass: a routine that prepared no look-up would also yield no scans, so
// the tests ask for a count above zero first.
int lookUps(const QList<Issued> &issued)
{
    int n = 0;
    for (const Issued &s : issued)
        n += s.sql.contains(QLatin1String(" WHERE ")) ? 1 : 0;
    return n;
}

} // namespace

// Lets Qt Test carry the routines as a data column, through addColumn and QFETCH.
Q_DECLARE_METATYPE(std::function<void(zdb::Database &)>)

class tst_LookupIndexes : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder m_folder;

    zdb::Database main() { return zdb::Database::open(m_folder.path(), QStringLiteral("ORVO_DataBase.mdb")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        zdb::Database db = main();
        // Makes SM000000 to SM000049, with odd numbers named Smith and even ones Müller. SM000007,
        // for example, is a Smith with the number 123-45-0007, which the routines below look for.
        for (int i = 0; i < 50; ++i) {
            const QString id = QStringLiteral("SM%1").arg(i, 6, 10, QLatin1Char('0'));
            db.addRow(QStringLiteral("PatientInformation"), {"ID", "LastName", "FirstName", "SocialSecurityNumber"},
                      {id, i % 2 ? QStringLiteral("Smith") : QStringLiteral("Müller"), QStringLiteral("Ann"),
                       QStringLiteral("123-45-%1").arg(i, 4, 10, QLatin1Char('0'))});
            db.addRow(QStringLiteral("FinancialCompanies"), {"Patient ID", "Type"}, {id, QStringLiteral("Primary")});
        }
    }

    // Each look-up of a column that has indexes, as the layer makes it: the
    // letter-case-free look-up (findRows) where the column has its NOCASE
    // index, the exact one (deleteRows) where it has a plain index.
    void everyIndexedColumnIsLookedUpThroughItsIndex_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ignoringCase");
        // The groups are index name, table, column, the NOCASE part and a trailing WHERE. An index
        // written as "i" ON "t" ("c" COLLATE NOCASE) gives i, t, c and a filled fourth group, so
        // it is tested ignoring case. Indexes over several columns do not match, since the bracket
        // must close after the first.
        static const QRegularExpression index(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"([^\"]+)\" ON \"([^\"]+)\" \\(\"([^\"]+)\"( COLLATE NOCASE)?\\)(\\s*WHERE)?"));
        int rows = 0;
        for (const zschema::SchemaFile &file : zschema::schemaFiles()) {
            for (auto it = index.globalMatch(file.sql); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (m.capturedLength(5) > 0)
                    continue; // the partial index that goes with a NOCASE one
                // The index name is the row's tag, so a failure names the index concerned.
                QTest::newRow(m.captured(1).toUtf8().constData())
                    << file.databaseFile << m.captured(2) << m.captured(3) << (m.capturedLength(4) > 0);
                ++rows;
            }
        }
        // Fails if the schema texts are reworded so that the pattern finds few or none of them,
        // which would otherwise quietly shrink the test.
        QVERIFY(rows > 30);
    }
    void everyIndexedColumnIsLookedUpThroughItsIndex()
    {
        QFETCH(QString, database);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, ignoringCase);
        // Opened before recording starts, so statements prepared while opening are not among those
        // judged.
        zdb::Database db = zdb::Database::open(m_folder.path(), database);
        const QList<Issued> issued = statementsOf([&] {
            if (ignoringCase) {
                db.findRows(table, column, QStringLiteral("sm000007"));
                // SQLite's NOCASE folds ASCII letters only, so a value with ü is tried besides the
                // plain one above.
                db.findRows(table, column, QStringLiteral("Müller"), column);
                // So many forms of its letters that their beginnings are asked for.
                db.findRows(table, column, QStringLiteral("ΠΑΠΑΔΟΠΟΥΛΟΣ"));
            } else {
                zdb::Transaction tx(db); // looked up, nothing kept
                db.deleteRows(table, column, QStringLiteral("SM000007"));
                // A date column is looked up by its stored form.
                for (const zdb::ColumnInfo &c : db.columns(table))
                    if (c.name == column && c.type == zdb::ColumnType::DateTime)
                        db.findRows(table, column, QStringLiteral("5/1/2024"));
            }
        });
        QVERIFY(lookUps(issued) > 0);
        const QStringList scans = scansIn(issued);
        QVERIFY2(scans.isEmpty(), qPrintable(scans.join(QLatin1Char('\n'))));
    }

    // The look-ups of the programs' routines, run as they run.
    void lookUpsOfTheRoutinesUseIndexes_data()
    {
        QTest::addColumn<std::function<void(zdb::Database &)>>("routine");
        using Routine = std::function<void(zdb::Database &)>;
        QTest::newRow("patient by identifier") << Routine([](zdb::Database &db) {
            db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), QStringLiteral("SM000007"));
        });
        QTest::newRow("duplicate by social security number") << Routine([](zdb::Database &db) {
            db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("SocialSecurityNumber"),
                        QStringLiteral("123-45-0007"));
        });
        QTest::newRow("duplicate by last name") << Routine([](zdb::Database &db) {
            db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("LastName"), QStringLiteral("SMITH"),
                        QStringLiteral("LastName"));
        });
        QTest::newRow("visits of a patient") << Routine([](zdb::Database &db) {
            db.findRows(QStringLiteral("VisitInformation"), QStringLiteral("ID"), QStringLiteral("SM000007"));
            // The set-up adds no visits. That does not matter, because the plan is judged and not
            // the rows found.
            db.findRows(QStringLiteral("VisitInformation"), QStringLiteral("Number"), QStringLiteral("SM000007-000001"));
        });
        QTest::newRow("new patient identifier") << Routine([](zdb::Database &db) {
            zdb::Transaction tx(db);
            // Inside the lambda a failing QVERIFY records the failure but returns from the lambda
            // only; the calling test goes on to its own checks.
            QVERIFY(!zshared::PatientIdentifier::takeNew(db, QStringLiteral("Smith"), QStringLiteral("Ann")).isEmpty());
        });
        QTest::newRow("invoice counter") << Routine([](zdb::Database &db) {
            zdb::Transaction tx(db);
            QVERIFY(zshared::raiseConfigurationCounter(db, QStringLiteral("nNumber of Invoices")));
        });
        QTest::newRow("profile of a patient") << Routine([](zdb::Database &db) {
            zshared::ProfileFileBuilder::forPatient(db, QStringLiteral("SM000007"));
        });
        QTest::newRow("patient and all its rows deleted") << Routine([](zdb::Database &db) {
            zdb::Transaction tx(db);
            const QString id = QStringLiteral("SM000007");
            db.deleteRows(QStringLiteral("ChargesHistory"), QStringLiteral("ID"), id);
            db.deleteRows(QStringLiteral("PatientFinancial"), QStringLiteral("Patient ID"), id);
            db.deleteRows(QStringLiteral("FinancialCompanies"), QStringLiteral("Patient ID"), id);
            db.deleteRows(QStringLiteral("VisitHistory"), QStringLiteral("ID"), id);
            db.deleteRows(QStringLiteral("VisitInformation"), QStringLiteral("ID"), id);
            // Removes at most one patient row, the one with the lowest _rowid_ should several
            // share the ID. The inner SELECT is explained along with the DELETE, so it must find
            // the ID without a scan too.
            db.exec(QStringLiteral("DELETE FROM \"PatientInformation\" WHERE _rowid_ = (SELECT _rowid_ FROM "
                                   "\"PatientInformation\" WHERE \"ID\" = ? ORDER BY _rowid_ LIMIT 1)"),
                    {id});
        });
        QTest::newRow("patients of many identifiers at once") << Routine([](zdb::Database &db) {
            zdb::MatchingRows rows(db, QStringLiteral("PatientInformation"), QStringLiteral("ID"),
                                   {QStringLiteral("sm000007"), QStringLiteral("JÁ000063"),
                                    QStringLiteral("ΠΑΠΑΔΟΠΟΥΛΟΣ")},
                                   QStringLiteral("LastName"));
            // Read to the end so that statements prepared only along the way are recorded as well.
            while (rows.next()) {
            }
        });
        QTest::newRow("a row changed and deleted") << Routine([](zdb::Database &db) {
            zdb::Transaction tx(db);
            zdb::Recordset rows =
                db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), QStringLiteral("SM000008"));
            // The recordset stays on the found row, so the statements with which it writes back
            // and deletes that row are recorded together with the look-up.
            rows.setValue(QStringLiteral("MI"), QStringLiteral("Q"));
            rows.update();
            rows.deleteCurrent();
        });
    }
    void lookUpsOfTheRoutinesUseIndexes()
    {
        QFETCH(std::function<void(zdb::Database &)>, routine);
        zdb::Database db = main();
        const QList<Issued> issued = statementsOf([&] { routine(db); });
        QVERIFY(lookUps(issued) > 0);
        const QStringList scans = scansIn(issued);
        // On failure the message lists each offending plan line with the SQL it came from.
        QVERIFY2(scans.isEmpty(), qPrintable(scans.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_LookupIndexes)
#include "tst_lookupindexes.moc"
