#include "main/shell/RemoteRecordStore.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/profile/ProfileFileBuilder.h"
#include "tests/main/shell/ProfileSamples.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QTest>

using zshared::ProfileFile;

namespace {
const QDate Entry(2025, 6, 1);
const QString Db = QStringLiteral("ORVO_DataBase.mdb");

// The sample reads Smith, J, john, born 07/04/1965, number 123-45-6789. The expected SJ
// identifiers and the duplicate cases depend on these values, so a change to the sample changes
// both.
ProfileFile profile(const QByteArray &type = "Zenta Profile   ")
{
    return ztest::sampleProfile(type);
}

// Opens the table anew at each call, so a value read after add is the stored one and not one kept
// from before.
qint64 counter(zdb::Database &db)
{
    return db.openTable(QStringLiteral("Configuration")).value(QStringLiteral("nNumber of Patients")).toLongLong();
}

int rows(zdb::Database &db, const QString &table)
{
    return db.openTable(table).count();
}

// Sets the last number given, not the next one: after 41 the next patient gets 42. There is no
// WHERE, as the table is taken to hold one row.
void setCounter(zdb::Database &db, int value)
{
    db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = ?"), {value});
}

// Writes the row directly, past add: no duplicate check runs and the counter does not move. Tests
// that need the counter to agree with the stored patient set it themselves.
void storePatient(zdb::Database &db, const QString &id, const QString &last, const QString &mi,
                  const QString &first, const QString &dob, const QString &ssn = {})
{
    db.addRow(QStringLiteral("PatientInformation"),
              {"ID", "LastName", "MI", "FirstName", "DateofBirth", "SocialSecurityNumber"},
              {id, last, mi, first, dob, ssn});
}
} // namespace

class tst_RemoteRecordStore : public QObject
{
    Q_OBJECT

private slots:
    // The full path with nothing in the way: counter 41 becomes 42, one patient row and two
    // insurance rows are written, and no box appears.
    void addsPatientAndTwoCompanyRows()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        setCounter(db, 41);
        ztest::ScriptedMessages boxes;

        const QString id = RemoteRecordStore::add(folder.path(), profile(), QStringLiteral("checked by Mia"),
                                                  nullptr, Entry);
        QCOMPARE(id, QStringLiteral("SJ000042"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(counter(db), 42);

        zdb::Recordset patient = db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), id);
        QCOMPARE(patient.count(), 1);
        const ProfileFile p = profile();
        // The slot number is also the index into patientColumns, so this fails if the slots and
        // the column list get out of step. Index 0 is left out of the comparison.
        for (int s = 1; s < ProfileFile::PatientSlots; ++s)
            QCOMPARE(patient.text(ProfileFile::patientColumns().at(s)), p.slot(s));
        // Columns the record has no value for must hold empty text, not NULL.
        for (int col = 0; col < patient.columnCount(); ++col)
            QVERIFY2(!patient.value(col).isNull(), qPrintable(patient.columnName(col)));
        // Month and day are stored without leading zeros, so June 1 is 6/1/2025 and not
        // 06/01/2025.
        QCOMPARE(patient.text(QStringLiteral("EntryDate")), QStringLiteral("6/1/2025"));
        QCOMPARE(patient.text(QStringLiteral("Note")), QStringLiteral("checked by Mia"));

        zdb::Recordset companies = db.openTable(QStringLiteral("FinancialCompanies"));
        QCOMPARE(companies.count(), 2);
        // The primary row is expected before the secondary one, in the order the table returns
        // them. Slots count from base + 1 but the column list from 0, so c = 1 compares column 0
        // with slot base + 1.
        for (int base : {int(ProfileFile::PrimaryBase), int(ProfileFile::SecondaryBase)}) {
            QCOMPARE(companies.text(QStringLiteral("Patient ID")), id);
            for (int c = 1; c <= ProfileFile::InsuranceColumns; ++c)
                QCOMPARE(companies.text(ProfileFile::insuranceColumns().at(c - 1)), p.slot(base + c));
            // The remaining columns are checked twice, because a null QString and an empty one
            // compare equal: the text comparison alone would let a NULL pass.
            for (int col = 30; col < companies.columnCount(); ++col) {
                QVERIFY(!companies.value(col).isNull());
                QCOMPARE(companies.text(col), QString());
            }
            companies.moveNext();
        }
    }

    // The type text decides whether insurance rows are written. The web form gets none, with or
    // without trailing blanks; an empty type or other wording is treated like the full profile and
    // gets two.
    void recordKinds_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("companyRows");
        QTest::newRow("full profile") << QByteArray("Zenta Profile   ") << 2;
        QTest::newRow("web form: patient only") << QByteArray("Zenta Profile-webform") << 0;
        QTest::newRow("web form with blanks") << QByteArray("Zenta Profile-webform  ") << 0;
        QTest::newRow("text profile") << QByteArray() << 2;
        QTest::newRow("other words") << QByteArray("My Zenta Profile") << 2;
    }
    void recordKinds()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, companyRows);
        ztest::TestDataFolder folder;
        ztest::ScriptedMessages boxes;
        ProfileFile p = profile(type);
        // With the insurance slots emptied, two company rows are still expected: their number
        // follows from the type, not from whether there is anything to put in them.
        if (type.isEmpty()) // a text profile carries no insurance
            for (int s = ProfileFile::PatientSlots; s < ProfileFile::SlotCount; ++s)
                p.setSlot(s, QString());
        const QString id = RemoteRecordStore::add(folder.path(), p, {}, nullptr, Entry);
        // A new data folder starts with the counter at 0, so the first patient gets number 1.
        QCOMPARE(id, QStringLiteral("SJ000001"));
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        QCOMPARE(rows(db, QStringLiteral("PatientInformation")), 1);
        zdb::Recordset companies = db.openTable(QStringLiteral("FinancialCompanies"));
        QCOMPARE(companies.count(), companyRows);
        for (companies.moveFirst(); !companies.isEOF(); companies.moveNext())
            QCOMPARE(companies.text(QStringLiteral("Patient ID")), id);
    }

    // The stored patient has the sample's date of birth in all of these rows, so the outcome turns
    // on names, middle initial and number. The answers are given to the boxes in order, and the
    // messages are the exact texts expected, in order.
    void duplicates_data()
    {
        QTest::addColumn<QString>("storedLast");
        QTest::addColumn<QString>("storedMi");
        QTest::addColumn<QString>("storedFirst");
        QTest::addColumn<QString>("storedSsn");
        QTest::addColumn<QString>("recordSsn");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("added");

        const QString ssnText = "A record with the same social security number already exists";
        const QString sameText = "A record with the same Last, first, MI and DOB already exists";
        const QString miText = "A record with the same Last, first,and DOB already exists.\n"
                               "The new record is only different in MI.\nDo you wish to continue ?";
        QTest::newRow("same number") << "Jones" << "" << "Bob" << "123-45-6789" << "123-45-6789"
                                     << QList<int>() << QStringList{ssnText} << false;
        // An empty number field still holds the dashes of its mask. Two such fields are equal as
        // text but must not count as the same number.
        QTest::newRow("no number on either side is no duplicate")
            << "Jones" << "" << "Bob" << "   -  -    " << "   -  -    " << QList<int>() << QStringList() << true;
        QTest::newRow("same names, other letter case of the last name")
            << "SMITH" << "J" << "john" << "" << "" << QList<int>() << QStringList{sameText} << false;
        // The first name is compared with its letter case, unlike the last name in the row above:
        // John and john are two patients, SMITH and Smith are one.
        QTest::newRow("first name in other case is another patient")
            << "Smith" << "J" << "John" << "" << "" << QList<int>() << QStringList() << true;
        // A different middle initial alone does not refuse the patient but asks. No ends the add
        // with nothing stored, Yes stores the patient beside the first.
        QTest::newRow("only the middle initial differs, No")
            << "Smith" << "K" << "john" << "" << "" << QList<int>{zui::IdNo} << QStringList{miText} << false;
        QTest::newRow("only the middle initial differs, Yes")
            << "Smith" << "K" << "john" << "" << "" << QList<int>{zui::IdYes} << QStringList{miText} << true;
        QTest::newRow("quote in the name") << "O'Brien" << "J" << "john" << "" << "" << QList<int>()
                                           << QStringList() << true;
    }
    void duplicates()
    {
        QFETCH(QString, storedLast);
        QFETCH(QString, storedMi);
        QFETCH(QString, storedFirst);
        QFETCH(QString, storedSsn);
        QFETCH(QString, recordSsn);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, added);

        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        // The XX prefix keeps this identifier apart from the SJ one that add will give. With the
        // counter at 7, an added patient becomes SJ000008.
        storePatient(db, "XX000007", storedLast, storedMi, storedFirst, "07/04/1965", storedSsn);
        setCounter(db, 7);
        ProfileFile p = profile();
        p.setSlot(ProfileFile::SocialSecuritySlot, recordSsn);

        ztest::ScriptedMessages boxes;
        // The answers are queued first, because add shows its question and waits for the reply
        // before it returns.
        for (int a : answers)
            boxes.answer(a);
        const QString id = RemoteRecordStore::add(folder.path(), p, {}, nullptr, Entry);
        QCOMPARE(boxes.texts(), messages);
        QCOMPARE(id, added ? QStringLiteral("SJ000008") : QString());
        // A refusal must leave no trace: still one patient, no company rows, and the counter at 7,
        // so no number is used up.
        QCOMPARE(rows(db, QStringLiteral("PatientInformation")), added ? 2 : 1);
        QCOMPARE(rows(db, QStringLiteral("FinancialCompanies")), added ? 2 : 0);
        QCOMPARE(counter(db), added ? 8 : 7);
    }

    void patientStoredWhileTheQuestionIsOpenIsNotStoredTwice_data()
    {
        QTest::addColumn<QString>("meanwhileSsn");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("same number") << "123-45-6789"
                                     << "A record with the same social security number already exists";
        QTest::newRow("same names") << "" << "A record with the same Last, first, MI and DOB already exists";
    }
    // The first duplicate check finds just the K patient and asks. The other station's row arrives
    // before Yes is returned, so add has to look for duplicates again after the answer; without
    // that second look the patient would be stored twice.
    void patientStoredWhileTheQuestionIsOpenIsNotStoredTwice()
    {
        // Two workstations confirm the same dropped profile: the other one
        // stores it while this user still reads the middle-initial question.
        // The refusal that follows holds no transaction while it is read.
        QFETCH(QString, meanwhileSsn);
        QFETCH(QString, refusal);
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        storePatient(db, "SK000007", "Smith", "K", "john", "07/04/1965");
        setCounter(db, 7);
        ProfileFile p = profile();
        // For the case of equal names the number is blank on both sides, so the refusal can come
        // from the names alone.
        if (meanwhileSsn.isEmpty())
            p.setSlot(ProfileFile::SocialSecuritySlot, QStringLiteral("   -  -    "));

        QStringList texts;
        QString savedWhileTold;
        const zui::MessageResponder previous =
            zui::setMessageResponder([&](const zui::MessageRecord &box) {
                texts << box.text;
                // The Yes/No flag tells the question from the refusal. During the refusal a second
                // connection inserts a row; changes() gives 1 only if that write went through,
                // which a write transaction held open by add would block.
                if (!(box.type & zui::MbYesNo)) {
                    // Another workstation's save while the refusal is read.
                    savedWhileTold = ztest::sqlite(folder.filePath(Db),
                                                   QStringLiteral("INSERT INTO Referrals (Source) VALUES ('Radio'); "
                                                                  "SELECT changes();"));
                    return int(zui::IdOk);
                }
                zdb::Database other = zdb::Database::open(folder.path(), Db);
                // This is the very identifier that counter 7 leads to, but the counter itself is
                // not moved, so it must still read 7 at the end.
                storePatient(other, "SJ000008", "Smith", "J", "john", "07/04/1965", meanwhileSsn);
                return int(zui::IdYes);
            });
        const QString id = RemoteRecordStore::add(folder.path(), p, {}, nullptr, Entry);
        // The responder refers to local variables of this test. It is put back before the
        // comparisons, because a failing QCOMPARE returns at once and would leave it installed
        // with dangling references.
        zui::setMessageResponder(previous);

        QCOMPARE(id, QString());
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.last(), refusal);
        QCOMPARE(savedWhileTold, QStringLiteral("1"));
        // These two are the K patient from the start and the other station's row; add contributed
        // none.
        QCOMPARE(rows(db, QStringLiteral("PatientInformation")), 2);
        QCOMPARE(rows(db, QStringLiteral("FinancialCompanies")), 0);
        QCOMPARE(counter(db), 7);
    }

    // The patient row, the company rows and the counter must stand or fall together. An error at
    // the company rows has to undo the other two as well.
    void failedAddLeavesNothingAndReusesNoIdentifier()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        setCounter(db, 41);
        // The company rows cannot be written: the patient row must not stay.
        db.exec(QStringLiteral("ALTER TABLE \"FinancialCompanies\" RENAME TO \"FinancialCompaniesAway\""));
        db.close();
        {
            ztest::ScriptedMessages boxes;
            QCOMPARE(RemoteRecordStore::add(folder.path(), profile(), {}, nullptr, Entry), QString());
            // One box: the routine's line, then the database's text.
            QCOMPARE(boxes.count(), 1);
            QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Error in Add remote record\n\nCode = ")),
                     qPrintable(boxes.lastText()));
        }
        db = zdb::Database::open(folder.path(), Db);
        QCOMPARE(rows(db, QStringLiteral("PatientInformation")), 0);
        // The counter is back at 41 along with the missing patient row, so the next successful add
        // gets 42 and no number is skipped.
        QCOMPARE(counter(db), 41);
        db.exec(QStringLiteral("ALTER TABLE \"FinancialCompaniesAway\" RENAME TO \"FinancialCompanies\""));
        db.close();

        ztest::ScriptedMessages boxes;
        QCOMPARE(RemoteRecordStore::add(folder.path(), profile(), {}, nullptr, Entry), QStringLiteral("SJ000042"));
        ProfileFile other = profile();
        // Another first name and number are needed, or the second add would be refused as a
        // duplicate of the first. Jane also begins with J, so the prefix stays SJ and only the
        // counter separates 42 from 43.
        other.setSlot(ProfileFile::FirstNameSlot, QStringLiteral("jane"));
        other.setSlot(ProfileFile::SocialSecuritySlot, QStringLiteral("999-99-9999"));
        QCOMPARE(RemoteRecordStore::add(folder.path(), other, {}, nullptr, Entry), QStringLiteral("SJ000043"));
        db = zdb::Database::open(folder.path(), Db);
        QCOMPARE(db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), "SJ000042").count(), 1);
        QCOMPARE(counter(db), 43);
    }

    // Counter 41 leads to SJ000042, which Jo Stone already has under the same initials. The add
    // must go on to 43 and store 43 as the counter, so that the next add starts beyond the taken
    // number.
    void identifierHeldByAPatientIsNotGivenAgain()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        // A counter set back (a restored Configuration row) points at a patient's identifier.
        storePatient(db, "SJ000042", "Stone", "", "Jo", "01/01/1950");
        setCounter(db, 41);
        ztest::ScriptedMessages boxes;
        QCOMPARE(RemoteRecordStore::add(folder.path(), profile(), {}, nullptr, Entry), QStringLiteral("SJ000043"));
        QCOMPARE(counter(db), 43);
        QCOMPARE(db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), "SJ000042").count(), 1);
    }

    // Without the counter's row no identifier can be made, so the add stops with one message
    // before any row is written. The text is compared exactly, spelling included.
    void withoutConfigurationRowNothingIsAdded()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        db.exec(QStringLiteral("DELETE FROM \"Configuration\""));
        ztest::ScriptedMessages boxes;
        QCOMPARE(RemoteRecordStore::add(folder.path(), profile(), {}, nullptr, Entry), QString());
        QCOMPARE(boxes.texts(), QStringList{"Erro in creating new ID"});
        QCOMPARE(rows(db, QStringLiteral("PatientInformation")), 0);
        QCOMPARE(rows(db, QStringLiteral("FinancialCompanies")), 0);
    }

    void recordWithoutNamesIsNotAdded_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("message");
        QTest::newRow("no last name") << int(ProfileFile::LastNameSlot) << "Please enter a Last name";
        QTest::newRow("no first name") << int(ProfileFile::FirstNameSlot) << "Please enter a First name";
    }
    // The names are required before anything is stored: one message names the missing field, no
    // patient row is written, and the counter stays at the 0 of a new folder.
    void recordWithoutNamesIsNotAdded()
    {
        QFETCH(int, slot);
        QFETCH(QString, message);
        ztest::TestDataFolder folder;
        ProfileFile p = profile();
        p.setSlot(slot, QString());
        ztest::ScriptedMessages boxes;
        QCOMPARE(RemoteRecordStore::add(folder.path(), p, {}, nullptr, Entry), QString());
        QCOMPARE(boxes.texts(), QStringList{message});
        zdb::Database db = zdb::Database::open(folder.path(), Db);
        QCOMPARE(rows(db, QStringLiteral("PatientInformation")), 0);
        QCOMPARE(counter(db), 0);
    }

    void profileWrittenHereComesBackInTheSameColumns()
    {
        // A profile printed in one office and added in another carries both
        // insurance rows into the same columns.
        ztest::TestDataFolder from;
        zdb::Database source = zdb::Database::open(from.path(), Db);
        storePatient(source, "SA000001", "Smith", "", "Ann", "01/02/1970");
        // The secondary insurance is stored first on purpose of the check below: the profile must
        // place the rows by their Type and not by their order. The employer phone is given for
        // this one alone, so a mix-up of the two blocks would show.
        source.addRow(QStringLiteral("FinancialCompanies"), {"Patient ID", "Type", "Company Name", "Insured Employer Phone"},
                      {"SA000001", "Secondary Insurance", "Aetna", "555-2"});
        source.addRow(QStringLiteral("FinancialCompanies"), {"Patient ID", "Type", "Company Name"},
                      {"SA000001", "Primary Insurance", "Blue Shield"});
        const ProfileFile record = zshared::ProfileFileBuilder::forPatient(source, "SA000001");

        ztest::TestDataFolder to;
        ztest::ScriptedMessages boxes;
        const QString id = RemoteRecordStore::add(to.path(), record, {}, nullptr, Entry);
        // The identifier is made anew from the initials S and A and the target's first number. It
        // equals the source's identifier because both offices are at number 1.
        QCOMPARE(id, QStringLiteral("SA000001"));
        zdb::Database target = zdb::Database::open(to.path(), Db);
        zdb::Recordset companies = target.openTable(QStringLiteral("FinancialCompanies"));
        // Primary comes first here although the source stored it second, since add writes the
        // blocks in the record's order.
        QCOMPARE(companies.text(QStringLiteral("Type")), QStringLiteral("Primary Insurance"));
        QCOMPARE(companies.text(QStringLiteral("Company Name")), QStringLiteral("Blue Shield"));
        companies.moveNext();
        QCOMPARE(companies.text(QStringLiteral("Type")), QStringLiteral("Secondary Insurance"));
        QCOMPARE(companies.text(QStringLiteral("Company Name")), QStringLiteral("Aetna"));
        QCOMPARE(companies.text(QStringLiteral("Insured Employer Phone")), QStringLiteral("555-2"));
    }
};

// The moc file is included after the class because a Q_OBJECT class declared in a .cpp file has
// its meta-object code compiled into that same file.
ZENTA_TEST_CLASS(tst_RemoteRecordStore)
#include "tst_remoterecordstore.moc"
