// The rows of the photo program's patient lists.

#include "photo/store/PatientRows.h"
#include "platform/db/DbError.h"
#include "shared/controls/CComboRows.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QTest>

// Checks the cells, order and progress steps that PatientRows::Load gives for a doctor's patients,
// and what it tells and throws when the database is missing. The rows are written straight into
// the main database with sqlite, so nothing but the loading itself is under test. Message boxes
// are caught by a ScriptedMessages made before the loading, and a good load must leave it empty.
class tst_PatientRows : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfTheDoctorsPatients_data()
    {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all doctors") << QStringLiteral("All Doctors")
                                     << QStringList{QStringLiteral("Adams, Amy"), QStringLiteral("Brown, Ben C"),
                                                    QStringLiteral("Cole,")};
        // The name looked for is in small letters with one trailing blank, while the rows hold
        // 'Jones, Bob  ' with two blanks and 'JONES, BOB': both must match, and the patient of
        // 'Smith, Al' must drop out.
        QTest::newRow("one doctor, case and blanks ignored")
            << QStringLiteral("jones, bob ") << QStringList{QStringLiteral("Adams, Amy"), QStringLiteral("Cole,")};
    }
    void rowsOfTheDoctorsPatients()
    {
        QFETCH(QString, doctor);
        QFETCH(QStringList, names);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        // Brown is written before Adams, so the expected names also prove the sorting. Two rows
        // may appear in neither list: Doe, whose ID is NULL, and Eve, whose first name is NULL.
        // Cole's first name is empty but not NULL, so he stays, shown as "Cole,".
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, MI, FirstName, DateofBirth, Sex, SocialSecurityNumber, Doctor) VALUES "
                                     "('BB000002', 'Brown', 'C', 'Ben', '1/2/1970', 'Male', '123-45-6789', 'Smith, Al'),"
                                     "('AA000001', 'Adams', '', 'Amy', NULL, 'Female', NULL, 'Jones, Bob  '),"
                                     "('CC000003', 'Cole', NULL, '', NULL, NULL, NULL, 'JONES, BOB'),"
                                     "(NULL, 'Doe', NULL, 'John', NULL, NULL, NULL, 'Jones, Bob'),"
                                     "('EE000005', 'Eve', NULL, NULL, NULL, NULL, NULL, 'Jones, Bob')"));
        QList<int> steps;
        QStringList leading(PatientRows::CellCount);
        leading[0] = leading[1] = QStringLiteral("All Patients");
        const std::shared_ptr<CComboRows> read =
            PatientRows::Load(data.path(), doctor, QStringLiteral("db"), QStringLiteral("other"),
                              [&](int done, int total) {
                                  // The total counts the five rows of the table, the two that are
                                  // not taken included.
                                  QCOMPARE(total, 5);
                                  steps << done;
                              },
                              {leading});
        QList<QStringList> rows;
        for (int r = 0; r < read->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < PatientRows::CellCount; ++c)
                row << read->text(r, c);
            rows << row;
        }
        // The rows asked to come first, then the patients.
        QCOMPARE(rows.takeFirst(), leading);
        QStringList got;
        for (const QStringList &row : std::as_const(rows))
            got << row.at(PatientRows::DisplayName);
        QCOMPARE(got, names);
        // The bar ends with the patients taken (every doctor) or the rows
        // looked at (one doctor).
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.last(), doctor == QStringLiteral("All Doctors") ? 3 : 5);
        // Three patients come back for all doctors only. Brown, in the middle after sorting, has
        // every column filled, so his row shows which cell takes which column; the last cell stays
        // empty.
        if (rows.size() == 3) {
            QCOMPARE(rows.at(1), (QStringList{QStringLiteral("Brown, Ben C"), QStringLiteral("BB000002"), QStringLiteral("Brown"),
                                              QStringLiteral("C"), QStringLiteral("Ben"), QStringLiteral("1/2/1970"),
                                              QStringLiteral("Male"), QStringLiteral("123-45-6789"), QStringLiteral("Smith, Al"),
                                              QString()}));
        }
        QCOMPARE(messages.count(), 0);
    }

    void failureIsToldWithTheCallersMessages()
    {
        // A folder without a database: the load must both show its message and throw, and the
        // message must be the first of the two texts handed in, not "other".
        QTemporaryDir empty;
        ztest::ScriptedMessages messages;
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, PatientRows::Load(empty.path(), QStringLiteral("All Doctors"),
                                                               QStringLiteral("Error in building the patient list (MainView)"),
                                                               QStringLiteral("other")));
        // One box: the caller's line, then the database's text.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.lastText()).line,
                 QStringLiteral("Error in building the patient list (MainView)"));
        QVERIFY(ztest::splitFailure(messages.lastText()).cause.startsWith(QLatin1String("Code = ")));
    }
};

// The class is declared in a .cpp file, so the output of moc has to be included below it.
QTEST_MAIN(tst_PatientRows)
#include "tst_patientrows.moc"
