// The suite's patient rules: identifiers, the duplicate checks, writing,
// updating and deleting a patient, on a data folder made by the set-up.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shared/patients/PatientIdentifier.h"
#include "shared/patients/PatientRecords.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/profile/ProfileFile.h"
#include "shared/suite/PhotoFolders.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <stdexcept>

using zshared::PatientIdentifier;

namespace {
// Gives an empty array both for a file that cannot be opened and for one with nothing in it. A
// test that must tell the two apart checks that the file exists as well, as the document test near
// the end does.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Each test slot builds its own data folder or works on plain strings, so no test depends on what
// an earlier one stored. A slot ending in `_data` fills the table for the slot of the same name
// without that ending, which Qt Test then runs once per row, with a fresh folder for each row
// where it needs one. Failures that a user would see as message boxes are caught by
// `ScriptedMessages`, and work done at another workstation runs in a process of its own.
class tst_Patients : public QObject
{
    Q_OBJECT

private slots:
    void identifiers_data()
    {
        // Names and types here must match the `QFETCH` lines of `identifiers()`. The number is
        // therefore written as `qint64(42)` in each row: a plain `42` would be an `int`, which Qt
        // Test refuses for this column.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("id");
        // Traced: "smith" gives S, "anna" gives A, and 42 is filled up to six digits as 000042,
        // which makes SA000042.
        QTest::newRow("initials upper-cased") << "smith" << "anna" << qint64(42) << "SA000042";
        QTest::newRow("counter 41 raised") << "Smith" << "john" << qint64(42) << "SJ000042";
        // Only the first character of each name counts, so the blank inside "van Dyke" plays no
        // part: V, A and 000010.
        QTest::newRow("blank in the name") << "van Dyke" << "anna" << qint64(10) << "VA000010";
        QTest::newRow("digit initial stays") << "3rd" << "x" << qint64(1) << "3X000001";
        // 999999 is the largest number that fits the six places, so here nothing is filled up with
        // zeros.
        QTest::newRow("six places") << "A" << "B" << qint64(999999) << "AB999999";
        // Always two whole characters and six digits: a letter whose upper
        // case is two letters stays as typed, an emoji is never split.
        QTest::newRow("sharp s stays") << QStringLiteral("ßmith") << "anna" << qint64(1) << QStringLiteral("ßA000001");
        QTest::newRow("accented initial") << QStringLiteral("éclair") << QStringLiteral("ösel") << qint64(7)
                                          << QStringLiteral("ÉÖ000007");
        // The emoji takes two UTF-16 units in a `QString`. Taking the first unit alone would leave
        // half a character, so the whole code point has to be read as the initial.
        QTest::newRow("emoji initial whole") << QStringLiteral("\U0001F600face") << "bo" << qint64(3)
                                             << QStringLiteral("\U0001F600B000003");
        // The upper case of this ligature is the two letters "FF". Using it would make the
        // identifier nine characters long, so the ligature is kept as typed, by the same rule as
        // the sharp s.
        QTest::newRow("ligature without single upper case") << QStringLiteral("ﬀord") << "al" << qint64(5)
                                                              << QStringLiteral("ﬀA000005");
        // An initial that cannot stand in a file name becomes "_": the
        // identifier names the patient's folder and files.
        QTest::newRow("slash") << "/etc" << "passwd" << qint64(12) << "_P000012";
        QTest::newRow("backslash") << "x" << "\\y" << qint64(12) << "X_000012";
        // Both initials are replaced one by one, so two dots give two underscores and the
        // identifier keeps its length of eight.
        QTest::newRow("dot") << ".." << "." << qint64(3) << "__000003";
        // The name is not trimmed first: the leading blank itself is the initial and becomes "_",
        // where a trimmed " Smith" would have given S.
        QTest::newRow("blank") << " Smith" << "anna" << qint64(3) << "_A000003";
        QTest::newRow("refused by other file systems") << "?who" << ":x" << qint64(3) << "__000003";
        QTest::newRow("control character") << QStringLiteral("\tab") << QStringLiteral("\u0085x") << qint64(3)
                                           << "__000003";
        // U+202E is invisible and turns the reading direction of what follows, so a file name
        // beginning with it would be shown differently from what it is. It counts as a character
        // that cannot stand in a name.
        QTest::newRow("right-to-left override") << QStringLiteral("\u202Egpj.exe") << "anna" << qint64(3)
                                                << "_A000003";
        // U+E0001 is stored as two UTF-16 units but is one character, so it must yield a single
        // "_". Replacing unit by unit would give two and push the identifier to nine characters.
        QTest::newRow("format character outside the first plane")
            << QStringLiteral("\U000E0001tag") << "anna" << qint64(3) << "_A000003";
        // An identifier needs both initials. If either name is empty the result is an empty string
        // and not a shorter identifier, and callers take that as "none made".
        QTest::newRow("no last name") << "" << "anna" << qint64(1) << "";
        QTest::newRow("no first name") << "smith" << "" << qint64(1) << "";
    }
    void identifiers()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(qint64, number);
        QFETCH(QString, id);
        const QString made = PatientIdentifier::make(last, first, number);
        QCOMPARE(made, id);
        // Counts code points and not `made.size()`: the emoji row has nine UTF-16 units but eight
        // characters. Rows that expect no identifier are left out, as their length is zero.
        if (!id.isEmpty())
            QCOMPARE(made.toUcs4().size(), 8);
    }

    // The stored counter is the last number given out, so raising adds one first and returns the
    // result: from 41 the calls give 42 and then 43. The steps run from a normal counter to an
    // empty one to no row at all, and the row has to be deleted last because the steps before it
    // need it.
    void counterIsRaisedAndStored()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = 41"));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::optional<qint64>(42));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::optional<qint64>(43));
        // Reads the table again to show that the raised number was written back and not just
        // returned.
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        QCOMPARE(config.value(QStringLiteral("nNumber of Patients")).toLongLong(), 43);

        // An empty counter field counts as zero, so the first number handed out is 1.
        db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = NULL"));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::optional<qint64>(1));

        // With no row there is nothing to raise and nothing to store the number in. `raiseCounter`
        // then gives no value, which differs from starting again at 1, and `takeNew` passes this
        // on as an empty identifier.
        db.exec(QStringLiteral("DELETE FROM \"Configuration\""));
        QCOMPARE(PatientIdentifier::raiseCounter(db), std::nullopt);
        QCOMPARE(PatientIdentifier::takeNew(db, QStringLiteral("Smith"), QStringLiteral("Anna")), QString());
    }

    // `takeNew` raises the counter, builds the identifier and looks whether a patient already has
    // it; if so it raises again. A number skipped this way stays used up.
    void takenIdentifierIsNeverGivenAgain()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        // The counter was set back below a patient already stored.
        db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = 41"));
        // The stored last name is "Sanders" while "smith" is asked for below. The clash lies in
        // the identifier alone, whoever holds it.
        db.addRow(QStringLiteral("PatientInformation"), {QStringLiteral("ID"), QStringLiteral("LastName")},
                  {QStringLiteral("SA000042"), QStringLiteral("Sanders")});
        // The counter goes from 41 to 42, SA000042 is found taken, and the next raise gives
        // SA000043.
        QCOMPARE(PatientIdentifier::takeNew(db, QStringLiteral("smith"), QStringLiteral("anna")),
                 QStringLiteral("SA000043"));
        // One counter serves all initials. BC000043 would be free, but 43 went to the patient
        // before, so Baker gets 44.
        QCOMPARE(PatientIdentifier::takeNew(db, QStringLiteral("Baker"), QStringLiteral("Carl")),
                 QStringLiteral("BC000044"));
        // Without a name nothing is raised.
        QCOMPARE(PatientIdentifier::takeNew(db, QString(), QStringLiteral("Carl")), QString());
        // Still 44: the call without a last name returned before it touched the counter, so a
        // refused entry leaves no gap in the numbers.
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        QCOMPARE(config.value(QStringLiteral("nNumber of Patients")).toLongLong(), 44);
    }

    // ---- PatientRecords

    void duplicateChecks_data()
    {
        // `answer` is the button scripted for the question, with 0 for rows in which nothing is
        // asked. `texts` lists the boxes expected in order, so an empty list also proves that the
        // check stayed silent.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("mi");
        QTest::addColumn<QString>("ssn");
        QTest::addColumn<bool>("loadedAnna");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("scoped");   // the patient's own row left out, names after a new number
        // The question is handed to the check by its caller and expected back in the box. Taking
        // both from one function keeps the rows right if its wording changes.
        const QString continueQuestion = zshared::PatientRecords::ContinueQuestion();
        using R = zshared::PatientRecords;
        // The first name Anna and the birth date 03/15/1980 are fixed in the test, so this row
        // matches the stored Smith, J in all four fields. "smith" against "Smith" shows that
        // letter case is ignored. A full match is refused outright, without a choice.
        QTest::newRow("new, same in every way") << "smith" << "J" << "" << false << 0 << int(R::Duplicate)
                                                << QStringList{"A record with the same Last, first, MI and DOB "
                                                               "already exists"} << false;
        // Same names and birth date but K instead of the stored J: this may be another person, so
        // the user is asked. No ends in `Declined`; the next row answers Yes and goes on.
        QTest::newRow("new, other MI, No") << "Smith" << "K" << "" << false << int(zui::IdNo) << int(R::Declined)
                                           << QStringList{continueQuestion} << false;
        QTest::newRow("new, other MI, Yes") << "Smith" << "K" << "" << false << int(zui::IdYes) << int(R::GoOn)
                                            << QStringList{continueQuestion} << false;
        // 222-33-4444 belongs to Carl Baker. The last name differs from his, and so do the first
        // name and birth date, yet the number alone is enough for a duplicate.
        QTest::newRow("new, number of another") << "Jones" << "" << "222-33-4444" << false << 0
                                                << int(R::Duplicate)
                                                << QStringList{"A record with the same social security number "
                                                               "already exists"} << false;
        // A number is its digits: stored with the mask's hyphens or without.
        QTest::newRow("new, number of another typed without hyphens") << "Jones"
                                                                      << ""
                                                                      << "222334444" << false << 0 << int(R::Duplicate)
                                                                      << QStringList{"A record with the same social "
                                                                                     "security number already exists"}
                                                                      << false;
        // The reverse of the row above: Eve Dent is stored with 555667777 and the typed number
        // carries hyphens. Both sides must be reduced to digits before they are compared.
        QTest::newRow("new, number of another stored without hyphens")
            << "Jones"
            << ""
            << "555-66-7777" << false << 0 << int(R::Duplicate)
            << QStringList{"A record with the same social "
                           "security number already exists"}
            << false;
        // These names match the stored Anna Smith in full, which without a number would be a
        // duplicate. A typed number that nobody has settles the matter first, so the names are not
        // compared and no box appears.
        QTest::newRow("new number decides alone") << "Smith" << "J" << "999-88-7777" << false << 0 << int(R::GoOn)
                                                  << QStringList() << false;
        // The typed fields equal the loaded ones, so the patient's own stored row must not be
        // reported as a duplicate of itself.
        QTest::newRow("loaded, nothing changed") << "Smith" << "J" << "" << true << 0 << int(R::GoOn)
                                                 << QStringList() << false;
        // The loaded MI is J and the typed one Q. The only stored row with these names is the
        // patient's own, and without a scope it is compared like any other, which raises the
        // question.
        QTest::newRow("loaded, MI changed") << "Smith" << "Q" << "" << true << int(zui::IdNo) << int(R::Declined)
                                            << QStringList{continueQuestion} << false;
        // The same input as "new number decides alone" but the opposite outcome: with the scope
        // set, a number nobody has no longer ends the check, and the full match of the names is
        // found.
        QTest::newRow("scoped: a new number, the names still compared")
            << "Smith" << "J" << "999-88-7777" << false << 0 << int(R::Duplicate)
            << QStringList{"A record with the same Last, first, MI and DOB already exists"} << true;
        // The same input as "loaded, MI changed", but the scope names SA000042 as the row to leave
        // out. No other Smith is stored, so nothing is asked.
        QTest::newRow("scoped: loaded, MI changed, its own row no duplicate")
            << "Smith" << "Q" << "" << true << 0 << int(R::GoOn) << QStringList() << true;
    }
    void duplicateChecks()
    {
        QFETCH(QString, last);
        QFETCH(QString, mi);
        QFETCH(QString, ssn);
        QFETCH(bool, loadedAnna);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QStringList, texts);
        QFETCH(bool, scoped);
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        // Anna has no number, Carl's is stored with hyphens and Eve's without. Anna's empty number
        // must not match an empty typed one: if it did, the rows with another MI would end in the
        // message about the number instead of the question.
        db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, MI, FirstName, DateofBirth, "
                               "SocialSecurityNumber) VALUES ('SA000042', 'Smith', 'J', 'Anna', '03/15/1980', ''), "
                               "('BC000007', 'Baker', '', 'Carl', '07/04/1960', '222-33-4444'), "
                               "('DE000009', 'Dent', '', 'Eve', '01/02/1970', '555667777')"));
        const zshared::PatientRecords::Identity typed{last, mi, QStringLiteral("Anna"), QStringLiteral("03/15/1980"),
                                                      ssn};
        // An identity left empty stands for a patient not yet stored. A filled one holds the
        // fields as they were loaded, against which the check sees what the user changed.
        const zshared::PatientRecords::Identity loaded =
            loadedAnna ? zshared::PatientRecords::Identity{QStringLiteral("Smith"), QStringLiteral("J"),
                                                           QStringLiteral("Anna"), QStringLiteral("03/15/1980"),
                                                           QString()}
                       : zshared::PatientRecords::Identity{};
        // Has to be in place before the check runs, since it supplies the answer to the question
        // and records the text of each box.
        ztest::ScriptedMessages messages;
        if (answer)
            messages.answer(answer);
        bool yes = false;
        // The first part is the identifier whose row is left out, empty for a new patient. The
        // second makes the names count even after a number that nobody has.
        const zshared::PatientRecords::CheckScope scope{loadedAnna ? QStringLiteral("SA000042") : QString(), true};
        QCOMPARE(scoped ? zshared::PatientRecords::CheckDuplicates(db, typed, loaded,
                                                                   zshared::PatientRecords::ContinueQuestion(), &yes, scope)
                        : zshared::PatientRecords::CheckDuplicates(db, typed, loaded,
                                                                   zshared::PatientRecords::ContinueQuestion(), &yes),
                 result);
        QCOMPARE(messages.texts(), texts);
        // `yes` is set only when the user agreed to go on. A check that found nothing also ends in
        // `GoOn` but leaves it false, so the caller can tell the two apart.
        QCOMPARE(yes, answer == zui::IdYes);
    }

    // `Insert` finds the identifier itself from the names and the counter, so callers leave the ID
    // column empty. It reports a refusal by an empty result and a text in `problem`, and not by an
    // exception.
    void insertTakesTheIdentifierWithTheRow()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        db.exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Patients\" = 41"));
        QVariantList values;
        // The list needs one entry per column, in the order of the column enumeration, because the
        // entries are then set by index. Empty strings are used, not null values, which the query
        // for `Note` below relies on.
        for (int c = 0; c < zshared::PatientRecords::ColumnCount; ++c)
            values << QString();
        values[zshared::PatientRecords::ColLastName] = QStringLiteral("smith");
        values[zshared::PatientRecords::ColFirstName] = QStringLiteral("anna");
        QString problem;
        QCOMPARE(zshared::PatientRecords::Insert(db, values, &problem), QStringLiteral("SA000042"));
        QVERIFY(problem.isEmpty());
        const QString file = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        // Reads by the file's path and not through `db`, so the row has really reached the file.
        // The last name is stored as typed, "smith", although the identifier took a capital S, and
        // `Note` is an empty text and not NULL, hence the 0.
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT ID, LastName, Note IS NULL FROM PatientInformation")),
                 QStringLiteral("SA000042|smith|0"));
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT \"nNumber of Patients\" FROM Configuration")),
                 QStringLiteral("42"));

        // A name missing, or no counter to raise: nothing is written.
        values[zshared::PatientRecords::ColFirstName] = QString();
        QCOMPARE(zshared::PatientRecords::Insert(db, values, &problem), QString());
        QCOMPARE(problem, QStringLiteral("Please enter a First name"));
        // The name is filled in again so that the missing counter is the one reason left for the
        // next refusal.
        values[zshared::PatientRecords::ColFirstName] = QStringLiteral("Bo");
        db.exec(QStringLiteral("DELETE FROM Configuration"));
        QCOMPARE(zshared::PatientRecords::Insert(db, values, &problem), QString());
        QCOMPARE(problem, QStringLiteral("Erro in creating new ID"));
        // Just the first patient's row: neither refused call left one behind.
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QStringLiteral("1"));
    }

    void updateOfAPatientGoneSaysSo()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('SA000042', "
                               "'Smith', 'Anna')"));
        // The columns and their values are two lists matched by position, so they must have the
        // same length and order.
        zshared::PatientRecords::Update(db, QStringLiteral("SA000042"), {QStringLiteral("HomeAddressCity")},
                                        {QStringLiteral("Peoria")});
        QCOMPARE(ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT HomeAddressCity FROM PatientInformation")),
                 QStringLiteral("Peoria"));
        // For SQL an UPDATE that matches no row is a success, so the loss would go unnoticed.
        // `Update` has to look at what it changed and throw. The exception is caught by hand
        // because its code is compared too: `RowGone` tells a vanished patient from other database
        // errors.
        try {
            zshared::PatientRecords::Update(db, QStringLiteral("XX000001"), {QStringLiteral("HomeAddressCity")},
                                            {QStringLiteral("Joliet")});
            QFAIL("an update of no row must fail");
        } catch (const zdb::DbError &e) {
            QCOMPARE(e.code(), zdb::DbError::RowGone);
        }
    }

    // First a deletion that fails at its last table and must change nothing, then the same
    // deletion without the obstacle. The second patient, BC000007, has the same kinds of rows
    // throughout and shows that nothing beyond the one identifier is touched.
    void deleteRemovesEveryRowOfThePatientOrNone()
    {
        ztest::TestDataFolder folder;
        const QString file = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Database db = zdb::Database::open(file);
        for (const char *id : {"SA000042", "BC000007"}) {
            db.exec(QStringLiteral("INSERT INTO PatientInformation (ID) VALUES (?)"), {QLatin1String(id)});
            db.exec(QStringLiteral("INSERT INTO ChargesHistory (ID) VALUES (?)"), {QLatin1String(id)});
            // This table calls its key "Patient ID" where the others say ID, and the blank makes
            // the quotes necessary. A deletion that used one column name for all tables would fail
            // here.
            db.exec(QStringLiteral("INSERT INTO FinancialCompanies (\"Patient ID\") VALUES (?)"),
                    {QLatin1String(id)});
            db.exec(QStringLiteral("INSERT INTO PriceQuotes (ID) VALUES (?)"), {QLatin1String(id)});
        }
        ztest::writeFile(folder.filePath(QStringLiteral("Images/SA000042/front.jpg")));
        // A refusing last table undoes the rows deleted before it.
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON PatientInformation "
                               "BEGIN SELECT RAISE(ABORT, 'the table is locked'); END"));
        // `RAISE(ABORT)` takes back only the statement it stops. That ChargesHistory still has two
        // rows afterwards is the work of the transaction around the whole deletion. The photo is
        // still there as well, so files may go only once the rows are gone: a rollback cannot
        // bring a file back.
        QVERIFY_THROWS_EXCEPTION(zdb::DbError,
                                 zshared::PatientRecords::Delete(db, folder.path(), QStringLiteral("SA000042")));
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT COUNT(*) FROM ChargesHistory")), QStringLiteral("2"));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Images/SA000042/front.jpg"))));
        db.exec(QStringLiteral("DROP TRIGGER refuse"));
        zshared::PatientRecords::Delete(db, folder.path(), QStringLiteral("SA000042"));
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT group_concat(ID) FROM PatientInformation")),
                 QStringLiteral("BC000007"));
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT group_concat(\"Patient ID\") FROM FinancialCompanies")),
                 QStringLiteral("BC000007"));
        // The deletion leaves price quotes alone, so both rows inserted above are still there.
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT COUNT(*) FROM PriceQuotes")), QStringLiteral("2"));
        // The folder itself goes, not just the photo in it.
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Images/SA000042"))));
        QCOMPARE(zshared::PatientRecords::Count(db), 1);
    }

    // Photo rows that cannot go with their patient (refused, here by a
    // trigger) are told as left to the next start, the patient deleted,
    // and the next start deletes them once it can: no photo row of a
    // patient who is gone stays for good.
    void photoRowsThatCannotGoAreLeftToTheNextStart()
    {
        // Photo rows live in a database file of their own, so they cannot share a transaction with
        // the patient's row. The test follows what happens when the first half succeeds and the
        // second is refused.
        ztest::TestDataFolder folder;
        const QString photos = folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        zdb::Database db = zdb::Database::open(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")));
        db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                               "('SA000042', 'Smith', 'Ann'), ('BC000007', 'Baker', 'Carl')"));
        ztest::sqlite(photos, QStringLiteral("INSERT INTO Photos (ID, Photo) VALUES ('SA000042', "
                                             "'Images/SA000042/SA000042-1.jpg'), ('BC000007', "
                                             "'Images/BC000007/BC000007-2.jpg'); CREATE TRIGGER refuse BEFORE "
                                             "DELETE ON Photos BEGIN SELECT RAISE(ABORT, 'the table is locked'); END"));
        // Reads the file anew on each call. The inner SELECT sorts first because `group_concat`
        // promises no order of its own, and the results are compared as one text.
        const auto photoRows = [&] {
            return ztest::sqlite(photos,
                                 QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Photos ORDER BY ID)"));
        };
        // The patient is deleted, and told so with what is left.
        const zshared::PatientRecords::Deleted deleted = zshared::PatientRecords::Delete(db, folder.path(),
                                                                                         QStringLiteral("SA000042"));
        // The database's own reason is handed on in `photoRowsLeft`, and no exception is thrown:
        // the patient is already deleted, and an error would suggest otherwise.
        QVERIFY2(deleted.photoRowsLeft.contains(QStringLiteral("the table is locked")),
                 qPrintable(deleted.photoRowsLeft));
        // The message opens with the success, and what is left follows after a blank line.
        QVERIFY(zshared::PatientRecords::DeletedText(deleted).startsWith(QStringLiteral("Record deleted.\n\n")));
        QCOMPARE(zshared::PatientRecords::Count(db), 1);
        QCOMPARE(photoRows(), QStringLiteral("BC000007,SA000042"));
        // A start while they are still refused leaves them for the next.
        zshared::PatientRecords::FinishInterruptedDeletes(folder.path());
        // Both rows are still there, and the note of the unfinished deletion must have survived
        // the failed attempt too, or the next call would know nothing of SA000042.
        QCOMPARE(photoRows(), QStringLiteral("BC000007,SA000042"));
        ztest::sqlite(photos, QStringLiteral("DROP TRIGGER refuse"));
        zshared::PatientRecords::FinishInterruptedDeletes(folder.path());
        QCOMPARE(photoRows(), QStringLiteral("BC000007"));
        // Once the rows are gone the note has done its work and must go with them, or each later
        // start would repeat the deletion. Hidden files are listed too, so none is overlooked.
        QCOMPARE(QDir(folder.filePath(QStringLiteral("Images/.saving"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A deletion at another workstation (a process of its own) while a
    // third holds the photo database: the deletion waits for that database
    // with no transaction of its own open, so the main database stays free
    // for the other workstations' saves all the while (each waits at most
    // 10 seconds here, less than the deletion's own wait of 15); once the
    // photo database is free, the deletion ends whole.
    void aDeletionWaitingForOneDatabaseHoldsNoOther()
    {
        ztest::TestDataFolder folder;
        const QString main = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString photos = folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        ztest::sqlite(main, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                           "('SA000042', 'Smith', 'Ann'), ('BC000007', 'Baker', 'Carl')"));
        ztest::sqlite(photos, QStringLiteral("INSERT INTO Photos (ID, Photo) VALUES ('SA000042', "
                                             "'Images/SA000042/SA000042-1.jpg')"));
        ztest::writeFile(folder.filePath(QStringLiteral("Images/SA000042/SA000042-1.jpg")));
        ztest::HolderProcess third;
        // The photo database has to be held before the deletion starts; otherwise the deletion
        // could be through before there is anything to wait for.
        QVERIFY(third.holdDatabase(photos));
        QProcess remover;
        // The helper program lies beside the test program. It gets the data folder, the name of
        // another workstation and the patient to delete, and prints its result, which is read at
        // the end.
        remover.start(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-patient-remover")),
            {folder.path(), ztest::otherStation(), QStringLiteral("SA000042")});
        QVERIFY(remover.waitForStarted(ztest::Patience));
        // Shortens the database wait for as long as this object lives, so it must stay in scope
        // for the whole loop. With 10 seconds against the deletion's 15, a save blocked by the
        // deletion fails here before the deletion could give up and let it through.
        const ztest::ShortDatabaseWait wait(10000);
        const QDeadlineTimer deadline(ztest::Patience);
        int savesWhileItWaits = 0;
        // Saves made before the patient's rows are gone prove nothing and are not counted, so the
        // number of rounds is open. The loop ends after three saves made during the wait, or at
        // the deadline, which keeps a stuck deletion from hanging the test.
        for (int save = 0; savesWhileItWaits < 3 && !deadline.hasExpired(); ++save) {
            try {
                // Each round opens its own connection and transaction, as a save at another
                // workstation would, and gives them up again at the end of the block.
                zdb::Database db = zdb::Database::open(main);
                zdb::Transaction transaction(db);
                db.exec(QStringLiteral("UPDATE PatientInformation SET HomeAddressCity = ? WHERE ID = 'BC000007'"),
                        {QString::number(save)});
                transaction.commit();
            } catch (const zdb::DbError &e) {
                QFAIL(qPrintable(QStringLiteral("a save waited for the deletion: ") + e.description()));
            }
            // The patient's rows are gone: the deletion waits for the photo
            // database now.
            if (ztest::sqlite(main, QStringLiteral("SELECT count(*) FROM PatientInformation WHERE ID = 'SA000042'"))
                == QLatin1String("0")) {
                QVERIFY(!remover.waitForFinished(0));
                ++savesWhileItWaits;
            }
        }
        // Fewer than three means that the deadline passed first, for instance because the
        // patient's rows were never deleted.
        QCOMPARE(savesWhileItWaits, 3);
        // Only now can the deletion reach the photo rows and finish, so this must come before the
        // wait for its end.
        third.release();
        QVERIFY(remover.waitForFinished(ztest::Patience));
        QCOMPARE(remover.readAllStandardOutput().trimmed(), QByteArray("deleted"));
        QCOMPARE(ztest::sqlite(photos, QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("0"));
        // Nothing in the data folder may carry the identifier in its name any more, which covers
        // both the photo and any note of the deletion.
        QCOMPARE(ztest::filesNaming(folder.path(), QStringLiteral("SA000042")), QStringList());
    }

    // A deletion's note that any account of the office could have written,
    // for a patient who is not on file, naming a file of a living patient:
    // the next start finishes the noted patient's deletion (the noted
    // patient's own files go) and takes nothing of anybody else's.
    void aNoteTakesNoOtherPatientsFile_data()
    {
        // Each row is a file that a note could point to by a different route: a photo row, the
        // patient's folder, the folder of files set aside, or a profile named after the patient's
        // names. In each case it belongs to somebody other than the noted patient.
        QTest::addColumn<QString>("file");
        QTest::newRow("a photo its row names") << "Images/RJ000002/RJ000002-4.jpg";
        QTest::newRow("a thumbnail its row names") << "Images/thumbnails/RJ000002-4.bmp";
        QTest::newRow("a file no row names in the patient's folder") << "Images/RJ000002/scan.jpg";
        QTest::newRow("what another save set aside") << "Images/.saving/other.0.photo";
        QTest::newRow("the printed profile of the note's names") << "PDFReport/Roe_Jane.zta";
        QTest::newRow("a printed profile of the note's names, its record gone") << "PDFReport/Roe_Jane_Profile.pdf";
    }
    void aNoteTakesNoOtherPatientsFile()
    {
        QFETCH(QString, file);
        ztest::TestDataFolder folder;
        // Only Jane Roe is on file. DJ000001, whom the note names, has no row, so the next start
        // takes that deletion as begun and not finished.
        ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                     "('RJ000002', 'Roe', 'Jane')"));
        ztest::sqlite(folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Photos (ID, Photo, ThumbNail) VALUES ('RJ000002', "
                                     "'Images/RJ000002/RJ000002-4.jpg', 'Images/thumbnails/RJ000002-4.bmp')"));
        // A profile of this kind is judged by the patient named in its record, so it has to be a
        // real one and not a file with arbitrary content. `value(0)` gives an empty string for an
        // empty list, so a failed write shows up as a mismatch and not as a crash.
        if (file.endsWith(QLatin1String(".zta"))) {
            QCOMPARE(ztest::writePrintedProfile(folder.path(), QStringLiteral("RJ000002"), QStringLiteral("Roe"),
                                                QStringLiteral("Jane"))
                         .value(0),
                     folder.filePath(file));
        } else {
            ztest::writeFile(folder.filePath(file));
        }
        // Written for each row, because the photo row names both files whichever one is under
        // test.
        for (const char *named : {"Images/RJ000002/RJ000002-4.jpg", "Images/thumbnails/RJ000002-4.bmp"})
            ztest::writeFile(folder.filePath(QLatin1String(named)));
        // The noted patient's own photo, which goes.
        const QString own = folder.filePath(QStringLiteral("Images/DJ000001/DJ000001-1.jpg"));
        ztest::writeFile(own);
        // Only the identifier is DJ000001's. The names are Jane Roe's and the listed files are
        // hers, so a start that followed the names or the list without asking whose each file is
        // would delete them.
        QJsonObject note{
            {QStringLiteral("patient"), QStringLiteral("DJ000001")},
            {QStringLiteral("lastName"), QStringLiteral("Roe")},
            {QStringLiteral("firstName"), QStringLiteral("Jane")},
            {QStringLiteral("photoFiles"), QJsonArray{file, QStringLiteral("Images/RJ000002/RJ000002-4.jpg")}}};
        QFile written(folder.filePath(QStringLiteral("Images/.saving/crafted.patient")));
        QVERIFY(QDir().mkpath(QFileInfo(written).path()));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(QJsonDocument(note).toJson());
        // Closed before the next start reads it, so that the whole text is on disk and not still
        // in the buffer.
        written.close();

        zshared::PatientRecords::FinishInterruptedDeletes(folder.path());
        // These two checks show that the note was found and carried out. Without them the test
        // would also pass if the note were simply ignored.
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(!written.exists());
        QVERIFY2(QFileInfo::exists(folder.filePath(file)), qPrintable(file));
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("Images/RJ000002/RJ000002-4.jpg"))));
        QCOMPARE(ztest::sqlite(folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM Photos")),
                 QStringLiteral("1"));
    }

    void deleteRemovesTheProfileFilesOfThePatient()
    {
        ztest::TestDataFolder folder;
        const QString file = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Database db = zdb::Database::open(file);
        db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                               "('VA000042', 'Van Dyke', 'Anna'), ('BC000007', 'Baker', 'Carl'), "
                               "('_P000012', '/etc', 'passwd')"));
        // The names are turned into file names in two ways: "Van Dyke" keeps its blank in the .zta
        // file but has a hyphen in the PDF, while the slash of "/etc" becomes "_" in both. The
        // order matters: the first four belong to the two patients deleted below, the last two to
        // Baker.
        const QStringList written{QStringLiteral("PDFReport/Van Dyke_Anna.zta"),
                                  QStringLiteral("PDFReport/Van-Dyke_Anna_Profile.pdf"),
                                  QStringLiteral("PDFReport/_etc_passwd.zta"),
                                  QStringLiteral("PDFReport/_etc_passwd_Profile.pdf"),
                                  QStringLiteral("PDFReport/Baker_Carl.zta"),
                                  QStringLiteral("PDFReport/Baker_Carl_Profile.pdf")};
        for (const QString &name : written)
            ztest::writeFile(folder.filePath(name));
        zshared::PatientRecords::Delete(db, folder.path(), QStringLiteral("VA000042"));
        zshared::PatientRecords::Delete(db, folder.path(), QStringLiteral("_P000012"));
        for (int i = 0; i < 4; ++i)
            QVERIFY2(!QFileInfo::exists(folder.filePath(written.at(i))), qPrintable(written.at(i)));
        // Another patient's stay.
        QVERIFY(QFileInfo::exists(folder.filePath(written.at(4))));
        QVERIFY(QFileInfo::exists(folder.filePath(written.at(5))));
    }

    void storedIdentifiersNeverNameAFolderElsewhere_data()
    {
        // The expected value is the full path. It is worked out from the text alone, so the folder
        // /data need not exist.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("folder");
        QTest::newRow("made today") << "SA000042" << "/data/Images/SA000042";
        // Characters that cannot stand in a name are written as "%" and their code, here 2F. The
        // slash thus no longer separates folders, and unlike a replacement by "_" the result stays
        // different from that of "_P000012".
        QTest::newRow("slash in front") << "/P000012"
                                        << "/data/Images/%2FP000012";
        // Left as it is, ".." would lead out of Images into the data folder itself. With both dots
        // escaped it is an ordinary name; a dot between other characters does no harm and stays,
        // as in the next row.
        QTest::newRow("parent folder") << ".."
                                       << "/data/Images/%2E%2E";
        QTest::newRow("dot inside stays") << "A.B"
                                          << "/data/Images/A.B";
        QTest::newRow("backslash") << "P\\000012"
                                   << "/data/Images/P%5C000012";
        // The escape works on UTF-8 bytes: U+202E is E2 80 AE, which gives three escapes for one
        // character.
        QTest::newRow("right-to-left override") << QStringLiteral("\u202EA000001") << "/data/Images/%E2%80%AEA000001";
        // Small letters are escaped so that "a_b" and "A_B" keep separate folders on a file system
        // that ignores letter case: 61 and 62 are the codes of a and b.
        QTest::newRow("small letters") << "a_b"
                                       << "/data/Images/%61_%62";
        // The "%" has to be escaped as well, to %25. Otherwise the stored identifier "%41" could
        // be taken for the escaped form of another one.
        QTest::newRow("the escape itself") << "%41"
                                           << "/data/Images/%2541";
        // Images/thumbnails holds the thumbnails of all patients. Where letter case is ignored, a
        // patient called THUMBNAILS would share it, and deleting that patient's folder would take
        // them all, so the first letter is escaped.
        QTest::newRow("the thumbnails' name") << "THUMBNAILS"
                                              << "/data/Images/%54HUMBNAILS";
        QTest::newRow("accented capital stays")
            << QStringLiteral("ÉÖ000007") << QStringLiteral("/data/Images/ÉÖ000007");
        // No identifier gives no path. The folder Images alone would be dangerous as an answer,
        // since a caller may delete what it gets.
        QTest::newRow("none") << ""
                              << "";
    }
    void storedIdentifiersNeverNameAFolderElsewhere()
    {
        QFETCH(QString, id);
        QFETCH(QString, folder);
        QCOMPARE(zshared::PatientRecords::PhotoFolder(QStringLiteral("/data"), id), folder);
    }

    void identifiersNeverShareAFileName()
    {
        // Hand-edited identifiers that the file-name rule alone would make
        // one name, also on a file system that ignores letter case.
        const QStringList ids{QStringLiteral("a/b"),        QStringLiteral("a_b"),   QStringLiteral("A_B"),
                              QStringLiteral("a\\b"),       QStringLiteral("A/B"),   QStringLiteral("%61_%62"),
                              QStringLiteral(".ab"),        QStringLiteral("_ab"),   QStringLiteral("AB"),
                              QStringLiteral("ab"),         QStringLiteral(" AB"),   QStringLiteral("thumbnails"),
                              QStringLiteral("Thumbnails"), QStringLiteral(""),      QStringLiteral("%"),
                              QStringLiteral("\u00E9"),     QStringLiteral("\u00C9")};
        // The names are kept in lower case, so two that differ only in case count as one, just as
        // they would on such a file system.
        QSet<QString> names;
        for (const QString &id : ids) {
            const QString name = zshared::patientFileName(id);
            // Holds for the empty identifier too, which still gets a name of its own here, while
            // `PhotoFolder` answers it with no path.
            QVERIFY2(!name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.')) && !name.isEmpty(),
                     qPrintable(name));
            QVERIFY2(name.compare(QLatin1String("thumbnails"), Qt::CaseInsensitive) != 0, qPrintable(name));
            names.insert(name.toLower());
        }
        // The identifiers in the list are all different, so the counts agree only if no two of
        // them ended up with the same name.
        QCOMPARE(names.size(), ids.size());
    }

    void deleteLeavesNothingOfThePatientAndEverythingOfAnother_data()
    {
        // `gone` is deleted and `other` must keep everything. Each pair is chosen so that a looser
        // way of matching file names would confuse the two.
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("sameNames");
        QTest::newRow("identifiers made today") << "SA000042"
                                                << "SB000043" << false;
        QTest::newRow("another of the same names") << "SA000042"
                                                   << "SA000044" << true;
        QTest::newRow("one name by the file-name rule") << "a/b"
                                                        << "a_b" << false;
        QTest::newRow("one name ignoring letter case") << "A_B"
                                                       << "a_b" << false;
        // Thumbnails share one folder, where the other patient's begin "AB-1-20". A search for all
        // names beginning "AB-" would take them for AB's own.
        QTest::newRow("one identifier begins the other") << "AB"
                                                         << "AB-1" << false;
        // The other's documents begin "AB_", as AB's own do, so a beginning alone does not tell
        // whose a document is.
        QTest::newRow("the other holds a suffix") << "AB"
                                                  << "AB_cash" << false;
    }
    void deleteLeavesNothingOfThePatientAndEverythingOfAnother()
    {
        QFETCH(QString, gone);
        QFETCH(QString, other);
        QFETCH(bool, sameNames);
        ztest::TestDataFolder folder;
        const QString file = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Database db = zdb::Database::open(file);
        const QHash<QString, QStringList> names{
            {gone, {QStringLiteral("Smith"), QStringLiteral("Ann")}},
            {other, sameNames ? QStringList{QStringLiteral("Smith"), QStringLiteral("Ann")}
                              : QStringList{QStringLiteral("Jones"), QStringLiteral("Bob")}}};
        // For each identifier, the paths written, relative to the data folder. After the deletion
        // one list must be gone completely and the other complete.
        QHash<QString, QStringList> files;
        for (const QString &id : {other, gone}) {
            db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES (?, ?, ?)"),
                    {id, names[id].at(0), names[id].at(1)});
            const QString name = zshared::patientFileName(id);
            // Photos of every kind the photo program stores, with their
            // thumbnails and rows.
            const int base = id == gone ? 10 : 20;
            int serial = base;
            for (const char *extension : {".jpg", ".png", ".jpeg", ".gif"}) {
                const QString photo = QStringLiteral("Images/") + name + QLatin1Char('/') + name + QLatin1Char('-')
                                      + QString::number(serial) + QLatin1String(extension);
                const QString thumbnail = QStringLiteral("Images/thumbnails/") + name + QLatin1Char('-')
                                          + QString::number(serial) + QStringLiteral(".bmp");
                files[id] << photo << thumbnail;
                // The three texts are filled in by one `arg` call, which replaces all places in a
                // single pass. Chained calls would search the inserted text again, and file names
                // here can contain escapes such as "%61" that look like places to fill. Quotes in
                // the identifier are doubled for SQL.
                ztest::sqlite(folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                              QStringLiteral("INSERT INTO Photos (ID, Photo, ThumbNail) VALUES ('%1', '%2', '%3')")
                                  .arg(QString(id).replace(QLatin1Char('\''), QStringLiteral("''")),
                                       folder.filePath(photo), folder.filePath(thumbnail)));
                ++serial;
            }
            // Every document named after the identifier, and a claim image.
            for (const char *suffix : {"_Visit.pdf", "_Label.pdf", "_InsuranceInvoice.pdf", "_cashInvoice.pdf",
                                       "_PriceGuote.pdf", "_HCFA1500.pdf", "_Mail.pdf"})
                files[id] << QStringLiteral("PDFReport/") + name + QLatin1String(suffix);
            files[id] << QStringLiteral("ElectronicForms/") + name + QStringLiteral("_03-15-07-1042_HCFAImage.txt");
            for (const QString &path : std::as_const(files[id]))
                ztest::writeFile(folder.filePath(path));
            // The printed profile, which names the patient in its record.
            if (id == other || !sameNames) {
                const QStringList profile = ztest::writePrintedProfile(folder.path(), id, names[id].at(0),
                                                                       names[id].at(1));
                QCOMPARE(profile.size(), 2);
                // The helper returns full paths, while `files` holds paths relative to the folder.
                for (const QString &path : profile)
                    files[id] << QDir(folder.path()).relativeFilePath(path);
            }
        }
        // The mail-merge names file of the last export: the main program's
        // line of one patient, or the marketing program's of a group (its
        // blanks for empty fields), the identifier also standing in another
        // field of another patient's line.
        using zshared::MailMergeNamesFile;
        // The identifier is the eighth field. The other fields are the same in each line, so lines
        // differ only in the identifier and the last name.
        const auto line = [&](const QString &id, const QString &lastName) {
            return MailMergeNamesFile::patientLine(
                {lastName, QStringLiteral("Ann"), QStringLiteral(" "), QStringLiteral("12 Elm Street"),
                 QStringLiteral("Salem"), QStringLiteral("OR"), QStringLiteral("97301"), id,
                 QStringLiteral("03/15/1961"), QStringLiteral("46"), QStringLiteral("Female")});
        };
        // What must be left: the header, the other patient's line and two lines in which the
        // deleted identifier stands as a last name. One of these has a blank identifier, the other
        // that of `other` with a 0 added, so only the identifier field may decide.
        const QByteArray kept = MailMergeNamesFile::headerLine() + line(other, QStringLiteral("Jones"))
                                + line(QStringLiteral(" "), gone) + line(other + QStringLiteral("0"), gone);
        // The same lines in the same order with two of the deleted patient's added, one in the
        // middle and one at the end. Both must go, not just the first.
        const QByteArray exported = MailMergeNamesFile::headerLine() + line(other, QStringLiteral("Jones"))
                                    + line(gone, QStringLiteral("Smith")) + line(QStringLiteral(" "), gone)
                                    + line(other + QStringLiteral("0"), gone) + line(gone, QStringLiteral("Smith"));
        QCOMPARE(MailMergeNamesFile::write(folder.path(), exported), MailMergeNamesFile::WriteStatus::Ok);

        ztest::ScriptedMessages messages;
        zshared::PatientRecords::Delete(db, folder.path(), gone);

        // The patient's lines went, every other byte stayed.
        QCOMPARE(contentOf(MailMergeNamesFile::filePath(folder.path())), kept);
        for (const QString &path : std::as_const(files[gone]))
            QVERIFY2(!QFileInfo::exists(folder.filePath(path)), qPrintable(path));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Images/") + zshared::patientFileName(gone))));
        for (const QString &path : std::as_const(files[other]))
            QVERIFY2(QFileInfo::exists(folder.filePath(path)), qPrintable(path));
        // DISTINCT turns the other patient's four photo rows into one line, so the result equals
        // that identifier only if no row of anyone else is left.
        QCOMPARE(ztest::sqlite(folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                               QStringLiteral("SELECT DISTINCT ID FROM Photos")),
                 other);
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT group_concat(ID) FROM PatientInformation")), other);
        // A deletion that ran through whole shows no box of its own; telling the user is left to
        // the caller.
        QCOMPARE(messages.count(), 0);
    }

    void deleteOfAStoredIdentifierWithASlashStaysInTheFolder()
    {
        ztest::TestDataFolder folder;
        const QString file = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Database db = zdb::Database::open(file);
        db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                               "('/P000012', '/etc', 'passwd'), ('_P000012', 'x', 'y')"));
        // Photos stored under the earlier rule, where "/P000012" and
        // "_P000012" shared a folder: the rows tell whose each is.
        ztest::writeFile(folder.filePath(QStringLiteral("Images/_P000012/_P000012-1.jpg")));
        ztest::writeFile(folder.filePath(QStringLiteral("Images/_P000012/_P000012-2.jpg")));
        ztest::writeFile(folder.filePath(QStringLiteral("Images/%2FP000012/%2FP000012-3.jpg")));
        // The first photo lies in the other patient's folder but its row carries "/P000012", so
        // the row and not the folder says whose it is. Two further rows name paths outside the
        // data folder, which the deletion must leave alone.
        ztest::sqlite(folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Photos (ID, Photo) VALUES ('/P000012', '%1'), ('_P000012', '%2'), "
                                     "('/P000012', '../outside.jpg'), ('/P000012', '/etc/passwd')")
                          .arg(folder.filePath(QStringLiteral("Images/_P000012/_P000012-1.jpg")),
                               folder.filePath(QStringLiteral("Images/_P000012/_P000012-2.jpg"))));
        zshared::PatientRecords::Delete(db, folder.path(), QStringLiteral("/P000012"));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Images/_P000012/_P000012-1.jpg"))));
        // No row names the photo in this folder. It goes because the folder is the one made from
        // the identifier under the present rule.
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Images/%2FP000012"))));
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("Images/_P000012/_P000012-2.jpg"))));
        QVERIFY(QFileInfo::exists(QStringLiteral("/etc/passwd")));
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT group_concat(ID) FROM PatientInformation")),
                 QStringLiteral("_P000012"));
    }

    void deleteNeverGoesThroughALink_data()
    {
        // Where a colleague put a link, and what of the patient lies there.
        QTest::addColumn<QString>("link");
        // Says whether the link stands in place of a whole folder or of a single file, which
        // decides what it is made to point to below.
        QTest::addColumn<bool>("toFolder");
        QTest::newRow("photo folder") << "Images" << true;
        QTest::newRow("patient's folder") << "Images/SA000042" << true;
        QTest::newRow("thumbnails") << "Images/thumbnails" << true;
        QTest::newRow("report folder") << "PDFReport" << true;
        QTest::newRow("claims folder") << "ElectronicForms" << true;
        QTest::newRow("a document") << "PDFReport/SA000042_Visit.pdf" << false;
        QTest::newRow("a thumbnail") << "Images/thumbnails/SA000042-1.bmp" << false;
        QTest::newRow("a photo a row names") << "Images/SA000042/SA000042-2.jpg" << false;
        QTest::newRow("the printed profile") << "PDFReport/Smith_Ann_Profile.pdf" << false;
        // The templates' folder and the names file: not the patient's to
        // remove, and the names file is never written through a link.
        QTest::newRow("templates folder") << "ZentaDocuments" << true;
        QTest::newRow("names file") << "ZentaDocuments/zenta_names.txt" << false;
    }
    void deleteNeverGoesThroughALink()
    {
        QFETCH(QString, link);
        QFETCH(bool, toFolder);
        ztest::TestDataFolder folder;
        QTemporaryDir outside;
        zdb::Database db = zdb::Database::open(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")));
        db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                               "('SA000042', 'Smith', 'Ann')"));
        // What the link leads to holds files of the names the patient's
        // would have.
        const QString name = QFileInfo(link).fileName();
        // Through a link in place of a folder these are just the names a deletion looks for: with
        // "Images" replaced, for example, SA000042/SA000042-2.jpg lies where the patient's own
        // photo would. Each file link in the table also finds its target in this list.
        const QStringList kept{QStringLiteral("keep.txt"),
                               QStringLiteral("SA000042_Visit.pdf"),
                               QStringLiteral("SA000042-1.bmp"),
                               QStringLiteral("SA000042-2.jpg"),
                               QStringLiteral("Smith_Ann_Profile.pdf"),
                               QStringLiteral("SA000042_03-15-07-1042_HCFAImage.txt"),
                               QStringLiteral("SA000042/SA000042-2.jpg"),
                               QStringLiteral("zenta_names.txt")};
        for (const QString &file : kept)
            ztest::writeFile(outside.filePath(file));
        // The file holds a line of the patient being deleted, so removing that line through the
        // link would change its bytes. The test can then see a write as well as a deletion.
        const QByteArray names = zshared::MailMergeNamesFile::content(
            {{QStringLiteral("Smith"), QStringLiteral("Ann"), {}, {}, {}, {}, {}, QStringLiteral("SA000042")}});
        {
            QFile file(outside.filePath(QStringLiteral("zenta_names.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(names) == names.size());
        }
        const QString target = toFolder ? outside.path() : outside.filePath(name);
        // `QFile::link` does not replace what is already there, so a folder or file made by the
        // set-up has to be cleared first. Only one of the two calls can apply, so their results
        // are not looked at. The parent folder is made again in case it is missing.
        QDir(folder.filePath(link)).removeRecursively();
        QFile::remove(folder.filePath(link));
        QDir().mkpath(QFileInfo(folder.filePath(link)).path());
        QVERIFY(QFile::link(target, folder.filePath(link)));
        // Gives the deletion a second way to the photo, through the path in the row as well as
        // through the folder.
        ztest::sqlite(folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Photos (ID, Photo) VALUES ('SA000042', '%1')")
                          .arg(folder.filePath(QStringLiteral("Images/SA000042/SA000042-2.jpg"))));

        zshared::PatientRecords::Delete(db, folder.path(), QStringLiteral("SA000042"));
        for (const QString &file : kept)
            QVERIFY2(QFileInfo::exists(outside.filePath(file)), qPrintable(file));
        // Existing is not enough for this file: its content must be byte for byte what was
        // written.
        QCOMPARE(contentOf(outside.filePath(QStringLiteral("zenta_names.txt"))), names);
        // The link itself is gone; one in the templates' place is the
        // office's own and stays.
        QCOMPARE(QFileInfo(folder.filePath(link)).isSymLink(), link.startsWith(QLatin1String("ZentaDocuments")));
    }

    // A command for a patient given none (an empty identifier: nothing
    // chosen, or a window that found its patient gone and emptied itself)
    // is refused with the message, each time, and writes nothing: no
    // document or row of nobody. A patient who is there passes.
    void nothingIsWrittenForNobody()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")));
        db.exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                               "('SA000042', 'Smith', 'Ann')"));
        // The check comes in two forms, one on an open database and one on the data folder, and
        // both must refuse an empty identifier.
        QVERIFY_THROWS_EXCEPTION(zshared::NoPatientError, zshared::RequirePatient(db, QString()));
        QVERIFY_THROWS_EXCEPTION(zshared::NoPatientError, zshared::RequirePatient(folder.path(), QString()));
        ztest::ScriptedMessages messages;
        bool written = false;
        // Pressed twice, because being told of a missing patient must not be held back the second
        // time as a repeated message.
        for (int press = 0; press < 2; ++press) {
            try {
                // The patient is checked before the function that writes is called, so `written`
                // stays false and no file is begun.
                zshared::WritePatientFiles(folder.path(), QString(), [&] {
                    written = true;
                    return QStringList();
                });
                QFAIL("written for nobody");
            } catch (const std::exception &e) {
                zshared::ReportFailure(e, QStringLiteral("Error in Save routine"));
            }
        }
        QVERIFY(!written);
        // The box shows the text for a missing patient and not the general "Error in Save routine"
        // handed to `ReportFailure`.
        QCOMPARE(messages.texts(), QStringList(2, zshared::NoPatientText()));
        QCOMPARE(zshared::NotSavedText(zshared::NoPatientError(), QStringLiteral("The invoice")),
                 zshared::NoPatientText());

        zshared::RequirePatient(db, QStringLiteral("SA000042"));
        // For a patient who is stored, the result of the writing function is passed back
        // unchanged.
        QCOMPARE(zshared::WritePatientFiles(folder.path(), QStringLiteral("SA000042"),
                                            [] { return QStringList{QStringLiteral("written")}; }),
                 QStringList{QStringLiteral("written")});
        // Letter case counts: "sa000042" is not stored, and a filled identifier that is not found
        // means a removed patient, which is a different error from none chosen.
        QVERIFY_THROWS_EXCEPTION(zshared::PatientRemovedError, zshared::RequirePatient(db, QStringLiteral("sa000042")));
    }

    // Of a list of patients, those no longer stored: exactly as stored (a
    // different letter case is another identifier), each once, empty ones
    // never. A short list and a mailing's long one alike.
    void gonePatientsOfAList_data()
    {
        QTest::addColumn<int>("others"); // patients stored besides, all on the list
        QTest::newRow("short list") << 0;
        QTest::newRow("long list") << 150;
    }
    void gonePatientsOfAList()
    {
        QFETCH(int, others);
        ztest::TestDataFolder folder;
        QStringList ids{QStringLiteral("SA000042"), QStringLiteral("JB000002"), QString()};
        {
            zdb::Database db = zdb::Database::open(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")));
            db.exec(QStringLiteral("INSERT INTO PatientInformation (ID) VALUES ('SA000042')"));
            // A stored row without an identifier must not upset the answer. In SQL, NOT IN is
            // never true once the set contains a NULL, so a query built that way would report
            // nobody as gone.
            db.exec(QStringLiteral("INSERT INTO PatientInformation (ID) VALUES (NULL)"));
            for (int i = 0; i < others; ++i) {
                ids << QStringLiteral("OT%1").arg(i, 6, 10, QLatin1Char('0'));
                db.exec(QStringLiteral("INSERT INTO PatientInformation (ID) VALUES (?)"), {ids.last()});
            }
        }
        // The first is SA000042 in another letter case and so counts as gone. The second repeats
        // an identifier already on the list and may be reported only once, at its first place.
        ids << QStringLiteral("sa000042") << QStringLiteral("JB000002");
        QCOMPARE(zshared::GonePatients(folder.path(), ids),
                 (QStringList{QStringLiteral("JB000002"), QStringLiteral("sa000042")}));
    }

    // Patients removed elsewhere that the windows on view show are told in
    // one box naming them all, each once (a window that shows several
    // patients, another that shows one of them); a hidden window's patient
    // is emptied and no news. Every window is emptied of those gone.
    void gonePatientsOnViewAreToldInOneBox()
    {
        ztest::TestDataFolder folder;
        const QStringList ids{QStringLiteral("VW000001"), QStringLiteral("VW000002"), QStringLiteral("VW000003"),
                              QStringLiteral("VW000004")};
        {
            zdb::Database db = zdb::Database::open(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")));
            for (const QString &id : ids)
                db.exec(QStringLiteral("INSERT INTO PatientInformation (ID) VALUES (?)"), {id});
        }
        // The second patient is shown by two windows and the fourth only by the hidden one. These
        // variables stand in for what the windows show; they are declared before the windows and
        // so outlive them, since the callbacks below hold references to them.
        QStringList several = ids.mid(0, 3);
        QString one = ids.at(1);
        QString hidden = ids.at(3);
        QWidget severalWindow, oneWindow, hiddenWindow;
        severalWindow.show();
        oneWindow.show();
        // Each watch takes a function that tells what the window shows and one that empties it.
        // For a window with several patients the second is given the identifier, so that only that
        // one is taken out.
        zshared::PatientWatch::WatchSeveral(
            &severalWindow, [&] { return several; }, [&](const QString &id) { several.removeAll(id); });
        zshared::PatientWatch::Watch(&oneWindow, [&] { return one; }, [&] { one.clear(); });
        zshared::PatientWatch::Watch(&hiddenWindow, [&] { return hidden; }, [&] { hidden.clear(); });
        for (const QString &id : {ids.at(0), ids.at(1), ids.at(3)})
            QVERIFY(ztest::removePatientElsewhere(folder.path(), ztest::otherStation(), id));
        ztest::ScriptedMessages messages;
        // The result names all who are gone, the hidden window's patient included, although the
        // box leaves that one out. It is sorted before the comparison so that the test does not
        // depend on its order.
        QStringList gone = zshared::PatientWatch::CheckShownPatients(folder.path());
        gone.sort();
        QCOMPARE(gone, (QStringList{ids.at(0), ids.at(1), ids.at(3)}));
        QCOMPARE(messages.texts(), QStringList{zshared::PatientsRemovedText({ids.at(0), ids.at(1)})});
        // The third patient was not removed, so this window keeps that one while losing the other
        // two.
        QCOMPARE(several, QStringList{ids.at(2)});
        QVERIFY(one.isEmpty());
        QVERIFY(hidden.isEmpty());
        // Told once: a later look says nothing more.
        zshared::PatientWatch::PatientsGone({ids.at(0), ids.at(1)});
        QCOMPARE(messages.texts().size(), 1);
    }

    // Generated lists (fixed seeds): identifiers in other letter cases,
    // beyond ASCII and beyond the sixteen-bit plane, repeated, empty; those
    // stored a random part of them. The patients gone are the list's
    // identifiers not stored exactly as they stand, each once, in the order
    // of their first place, for a short list and for a long one.
    void gonePatientsOfGeneratedLists_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("length");
        // A list of 60 gives 20 pairs of identifiers and six special ones, so 46 to draw from.
        // With more places than identifiers, repeats are certain.
        QTest::newRow("short, seed 1") << 1u << 60;
        QTest::newRow("long, seed 1") << 1u << 400;
        QTest::newRow("long, seed 2") << 2u << 900;
    }
    void gonePatientsOfGeneratedLists()
    {
        QFETCH(quint32, seed);
        QFETCH(int, length);
        QRandomGenerator random(seed);
        QStringList pool;
        for (int i = 0; i < length / 3; ++i) {
            const QString id = QStringLiteral("AB%1").arg(i, 6, 10, QLatin1Char('0'));
            pool << id << id.toLower();
        }
        // U+E000 and U+1D538 sort differently by UTF-16 units than by UTF-8 bytes, so code that
        // compares two sorted lists must use one order for both. The last entry differs from
        // AB000001 only by its trailing blank and is an identifier of its own.
        pool << QString::fromUtf8("ÜB000001") << QString::fromUtf8("üb000001") << QString(QChar(0xE000))
             << QString::fromUtf8("\U0001D538") << QString() << QStringLiteral("AB000001 ");
        QStringList ids;
        for (int i = 0; i < length; ++i)
            ids << pool.at(int(random.bounded(quint32(pool.size()))));
        QSet<QString> stored;
        ztest::TestDataFolder folder;
        {
            zdb::Database db = zdb::Database::open(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")));
            // About half the pool is stored, each at most once. The empty identifier is left out,
            // as it must not be reported either way.
            for (const QString &id : std::as_const(pool))
                if (!id.isEmpty() && random.bounded(2u) == 0 && !stored.contains(id)) {
                    stored.insert(id);
                    db.exec(QStringLiteral("INSERT INTO PatientInformation (ID) VALUES (?)"), {id});
                }
        }
        // The rule worked out in the plainest way, one entry at a time, as a measure for whatever
        // faster way `GonePatients` takes.
        QStringList expected;
        for (const QString &id : std::as_const(ids))
            if (!id.isEmpty() && !stored.contains(id) && !expected.contains(id))
                expected << id;
        QCOMPARE(zshared::GonePatients(folder.path(), ids), expected);
    }

    // A document of several patients (letters, labels) leaves out those
    // deleted at another workstation (a process of its own) before it is
    // written: gone before, or while it was written (it is written again
    // without them). Told once; a rewrite that fails takes away the file
    // that holds them.
    void documentOfSeveralPatientsLeavesOutThoseDeleted_data()
    {
        QTest::addColumn<QString>("when");
        // If the patient is gone beforehand, one write of positions 0 and 2 is enough. If the
        // patient goes during the write, the first is handed all three and a second follows with 0
        // and 2.
        QTest::addColumn<QList<QList<int>>>("writes"); // the positions each write was handed
        QTest::addColumn<QByteArray>("file");          // what is left at the path
        // The patient deleted, another in each row: a program tells of a
        // patient once.
        QTest::addColumn<QString>("deleted");
        QTest::newRow("before") << QStringLiteral("before") << QList<QList<int>>{{0, 2}}
                                << QByteArray("SA000042 BC000007") << QStringLiteral("JB000002");
        QTest::newRow("while written") << QStringLiteral("while") << QList<QList<int>>{{0, 1, 2}, {0, 2}}
                                       << QByteArray("SA000042 BC000007") << QStringLiteral("JC000003");
        QTest::newRow("while written, the rewrite fails")
            << QStringLiteral("rewrite fails") << QList<QList<int>>{{0, 1, 2}, {0, 2}} << QByteArray()
            << QStringLiteral("JD000004");
    }
    void documentOfSeveralPatientsLeavesOutThoseDeleted()
    {
        QFETCH(QString, when);
        QFETCH(QList<QList<int>>, writes);
        QFETCH(QByteArray, file);
        QFETCH(QString, deleted);
        ztest::TestDataFolder folder;
        // The deleted patient stands in the middle, so a wrong shift of the positions after
        // leaving one out would show in the last one.
        const QStringList ids{QStringLiteral("SA000042"), deleted, QStringLiteral("BC000007")};
        {
            zdb::Database db = zdb::Database::open(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")));
            for (const QString &id : ids)
                db.exec(QStringLiteral("INSERT INTO PatientInformation (ID) VALUES (?)"), {id});
        }
        const QString path = folder.filePath(QStringLiteral("PDFReport/Marketing_Labels.pdf"));
        if (when == QLatin1String("before"))
            QVERIFY(ztest::removePatientElsewhere(folder.path(), ztest::otherStation(), ids.at(1)));
        ztest::ScriptedMessages messages;
        QList<QList<int>> handed;
        // Is handed positions in the list, not identifiers, and notes each call for the comparison
        // below. The document is simply the identifiers joined by blanks.
        const auto write = [&](const QList<int> &kept) {
            handed << kept;
            // Throws before it touches the file, so the first version, with the deleted patient in
            // it, still lies at the path. `WritePatientsDocument` has to remove it before the
            // error goes on to its caller.
            if (handed.size() == 2 && when == QLatin1String("rewrite fails"))
                throw std::runtime_error("disk full");
            QStringList names;
            for (int i : kept)
                names << ids.at(i);
            ztest::writeFile(path);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(names.join(QLatin1Char(' ')).toLatin1());
            out.close();
            // Deletes the patient after the first version is complete, so a check made only before
            // writing would miss it. The condition on the first call keeps the rewrite from trying
            // to delete the same patient again.
            if (handed.size() == 1 && when != QLatin1String("before"))
                QVERIFY(ztest::removePatientElsewhere(folder.path(), ztest::otherStation(), ids.at(1)));
        };
        bool failed = false;
        try {
            // The list is passed as a length and a function from position to identifier, so a
            // caller can keep its patients in any form. The result is the identifiers left out.
            QCOMPARE(zshared::WritePatientsDocument(
                         folder.path(), path, int(ids.size()), [&ids](int i) { return ids.at(i); }, write),
                     QStringList{ids.at(1)});
        } catch (const std::runtime_error &) {
            failed = true;
        }
        QCOMPARE(failed, when == QLatin1String("rewrite fails"));
        QCOMPARE(handed, writes);
        // Checked apart from the content, because `contentOf` gives the same empty array for a
        // missing file as for an empty one.
        QCOMPARE(QFile::exists(path), !file.isEmpty());
        QCOMPARE(contentOf(path), file);
        // One box in each case, also when the document was written twice or the rewrite failed.
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(ids.at(1))});
    }

    void readingRules()
    {
        using R = zshared::PatientRecords;
        // The whole text has to match an entry, with letter case ignored: "fEmAlE" is found at
        // index 1, while "F" alone is not taken as a short form and gives -1.
        QCOMPARE(R::EntryOf(R::sexEntries(), QStringLiteral("fEmAlE")), 1);
        QCOMPARE(R::EntryOf(R::sexEntries(), QStringLiteral("F")), -1);
        QCOMPARE(R::EntryOf(R::maritalEntries(), QStringLiteral("LEGALLY SEPERATED")), 3);
        // The names and the column enumeration are kept separately and must stay in step, because
        // values are set by index and written by name. A column added to one of them alone shows
        // up here.
        QCOMPARE(R::columnNames().size(), int(R::ColumnCount));
        QCOMPARE(R::columnNames().at(R::ColEntryDate), QStringLiteral("EntryDate"));
        QCOMPARE(R::PhotoFolder(QStringLiteral("/data"), QString()), QString());
    }
};

// Supplies the program's `main` for this class. The class with `Q_OBJECT` stands in a .cpp file,
// so the moc output has to be included after it for the slots to be found.
ZENTA_TEST_MAIN(tst_Patients)
#include "tst_patients.moc"
