/*
 * Checks how patient identifiers are built from two initials and a running number, and how that
 * number is kept in the Configuration table. The first test calls make() alone, without a
 * database. The other two open a database in a test folder of their own, set the counter with SQL,
 * and call raiseCounter() or takeNew(), which stores the raised number and skips identifiers
 * already in use.
 */
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/patients/PatientIdentifier.h"
#include "tests/support/TestDataFolder.h"

#include <QTest>

using zshared::PatientIdentifier;

class tst_PatientIdentifier : public QObject
{
    Q_OBJECT

private slots:
    void identifiers_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("id");
        QTest::newRow("initials upper-cased") << "smith" << "anna" << qint64(42) << "SA000042";
        QTest::newRow("counter 41 raised") << "Smith" << "john" << qint64(42) << "SJ000042";
        // Only the first character of each name counts, so "van Dyke" gives V and the rest of the
        // name is ignored.
        QTest::newRow("blank in the name") << "van Dyke" << "anna" << qint64(10) << "VA000010";
        QTest::newRow("digit initial stays") << "3rd" << "x" << qint64(1) << "3X000001";
        // The number is padded with zeros to six places; 999999 fills them all.
        QTest::newRow("six places") << "A" << "B" << qint64(999999) << "AB999999";
        // If either name is missing there is no identifier, and the result is an empty string.
        QTest::newRow("no last name") << "" << "anna" << qint64(1) << "";
        QTest::newRow("no first name") << "smith" << "" << qint64(1) << "";
    }
    void identifiers()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(qint64, number);
        QFETCH(QString, id);
        QCOMPARE(PatientIdentifier::make(last, first, number), id);
    }

    void counterIsRaisedAndStored()
    {
        // Declared before the database, so the folder is destroyed after it.
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = 41"));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::optional<qint64>(42));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::optional<qint64>(43));
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        QCOMPARE(config.value(QStringLiteral("nNumber of Patients")).toLongLong(), 43);

        // A NULL counter counts as 0, so the first number given is 1.
        db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = NULL"));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::optional<qint64>(1));

        // Without a Configuration row there is nothing to raise: raiseCounter() returns nullopt
        // and takeNew() an empty string.
        db.exec(QStringLiteral("DELETE FROM \"Configuration\""));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::nullopt);
        QCOMPARE(PatientIdentifier::takeNew(db, QStringLiteral("Smith"), QStringLiteral("Anna")), QString());
    }

    void takenIdentifierIsNeverGivenAgain()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        // The counter was set back below a patient already stored.
        db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = 41"));
        // Raising 41 gives 42, but SA000042 is already taken by this row, so takeNew() has to go
        // on to 43.
        db.addRow(QStringLiteral("PatientInformation"), {QStringLiteral("ID"), QStringLiteral("LastName")},
                  {QStringLiteral("SA000042"), QStringLiteral("Sanders")});
        QCOMPARE(PatientIdentifier::takeNew(db, QStringLiteral("smith"), QStringLiteral("anna")),
                 QStringLiteral("SA000043"));
        // All initials share one counter, so the next patient gets 44 although BC000042 is free.
        QCOMPARE(PatientIdentifier::takeNew(db, QStringLiteral("Baker"), QStringLiteral("Carl")),
                 QStringLiteral("BC000044"));
        // Without a name nothing is raised.
        QCOMPARE(PatientIdentifier::takeNew(db, QString(), QStringLiteral("Carl")), QString());
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        QCOMPARE(config.value(QStringLiteral("nNumber of Patients")).toLongLong(), 44);
    }
};

// Starts the tests with a QCoreApplication, as nothing here needs a window.
QTEST_GUILESS_MAIN(tst_PatientIdentifier)
#include "tst_patientidentifier.moc"
