/*
 * Runs the data layer against a real SQLite file and compares what it reports with what the file
 * then holds. The tests that need data call freshDb(), which makes the small People table anew at
 * m_path, and work on it through Database, Recordset, RowReader, MatchingRows and Transaction.
 * stored() reads the same file through the sqlite3 tool, so a value is also seen as another
 * program sees it. Later tests take rights, locks, memory, file size or descriptors away and
 * expect a DbError that names the cause and a file left as it was. What they change for the whole
 * process (mask, limits, modes, waiting time) has to be put back before the next test.
 */
#include "platform/db/CaseFold.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/MatchingRows.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <limits>
#include <optional>

#include <sqlite3.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zdb;

namespace {

// Gives a file or folder modes for a while; its own again when it goes.
class ModesFor
{
public:
    // The modes are read in the initialiser list, before the body changes them; the other way
    // round the new modes would be remembered as the old ones.
    ModesFor(const QString &path, QFile::Permissions modes)
        : m_path(path)
        , m_before(QFile::permissions(path))
    {
        m_set = QFile::setPermissions(path, modes);
    }
    // Runs also when a failed check leaves the test early. A folder left read-only could not be
    // emptied when the temporary folder is removed.
    ~ModesFor() { restore(); }
    bool isSet() const { return m_set; }
    // May be called before the object goes; the destructor then sets the same modes once more,
    // which changes nothing.
    bool restore() { return QFile::setPermissions(m_path, m_before); }

private:
    QString m_path;
    QFile::Permissions m_before;
    bool m_set = false;
};

const QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
// The execute bits stay, because without them nothing in the folder could be opened at all. What
// is refused is making or removing files, and with it SQLite's journal.
const QFile::Permissions ReadOnlyFolder = ReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

} // namespace

// All tests use the one file name in m_dir, so a test sees the rows of the one before unless it
// calls freshDb() or removes the file first.
class tst_Database : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    Database freshDb()
    {
        // The last test's file goes first, so the table is made in an empty database.
        QFile::remove(m_path);
        Database db = Database::create(m_path);
        // One column of each declared kind the layer converts: text, date, amount, number and
        // yes/no. One name holds two blanks in a row, so names have to be quoted and kept as they
        // are.
        db.exec(QStringLiteral("CREATE TABLE \"People\" (\"ID\" TEXT, \"Last Name\" TEXT, "
                               "\"First  Follow up Note\" TEXT, \"Date of Birth\" DATETIME, "
                               "\"Amount\" CURRENCY, \"Count\" INTEGER, \"Start Time\" DATETIME, "
                               "\"Alarm\" BOOLEAN)"));
        // Names and values go together by position; columns not named stay NULL. The three rows
        // get the row ids 1, 2 and 3 in this order, which later tests rely on.
        db.addRow(QStringLiteral("People"), {"ID", "Last Name", "Date of Birth"},
                  {"OB000001", "O'Brien", QDate(1965, 7, 4)});
        db.addRow(QStringLiteral("People"), {"ID", "Last Name"}, {"SM000002", "Smith"});
        // The percent sign is part of the name, to show that a look-up takes it as a plain
        // character.
        db.addRow(QStringLiteral("People"), {"ID", "Last Name"}, {"OX000003", "O%Malley"});
        return db;
    }

    // What the sqlite3 tool prints: the stored form, as another program sees it.
    QString stored(const QString &sql) const { return ztest::sqlite(m_path, sql); }
    // The lowest descriptor number this process has free: the next file it
    // opens gets it.
    static rlim_t lowestFreeDescriptor()
    {
        // fcntl fails on a number that is not open, so the first failure is the lowest free one.
        // With 0, 1 and 2 open the result is 3, and a limit of 3 + n leaves room for n more files.
        rlim_t free = 0;
        while (::fcntl(int(free), F_GETFD) != -1)
            ++free;
        return free;
    }
    QString storedOf(const QString &column, const QString &id) const
    {
        // Both texts are put in by one arg() call, so a percent sign in the first is not taken as
        // a place for the second.
        return stored(QStringLiteral("SELECT \"%1\" FROM People WHERE ID = '%2'").arg(column, id));
    }
    // What a write this account may not make says: the file (or, with no
    // file, the folder) and what the administrator does.
    QString notWritableReason(const QString &file) const
    {
        // Builds the expected text here from the folder, its group and the account, so it can be
        // compared word for word with what the data layer says.
        const QString folder = QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
        struct stat st = {};
        ::stat(QFile::encodeName(folder).constData(), &st);
        // Without a file name the folder itself is what cannot be written.
        const QString what = file.isEmpty() ? QStringLiteral("the data folder \"%1\"").arg(folder)
                                            : QStringLiteral("\"%1\" in the data folder \"%2\"").arg(file, folder);
        // Two lines: the sentence, then the command in parentheses. A DbError's description has
        // the same text on one line, with a full stop.
        return QStringLiteral("%1 cannot be written by this account (%2): ask the administrator to give the office's "
                              "group write permission back\n(%3 %4 --group %5)")
            .arg(what, ztest::accountName(), QDir(QCoreApplication::applicationDirPath()).filePath(
                                                 QStringLiteral("zenta-setup")),
                 folder, ztest::groupName(st.st_gid));
    }

    static QStringList idsOf(Recordset rows)
    {
        // Starts from the first row wherever the recordset stood, and keeps the recordset's order.
        QStringList ids;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            ids << rows.text(QStringLiteral("ID"));
        return ids;
    }

private slots:
    void initTestCase()
    {
        // A test that would wait for a lock fails soon rather than after 15 s.
        Database::setBusyTimeout(2000);
    }
    // Sets the name alone and makes no file; that is left to freshDb() or to the test.
    void init() { m_path = m_dir.filePath(QStringLiteral("t.mdb")); }

    void openMissingFileIsAnError()
    {
        // SQLite left to itself creates a missing file when it opens it; a mistyped path would
        // then look like an empty database.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(m_dir.filePath(QStringLiteral("none.mdb"))));
    }

    void lookupIsCaseInsensitiveEqualityWithBoundValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("apostrophe, other case") << "o'brien" << "OB000001";
        QTest::newRow("exact") << "Smith" << "SM000002";
        // With LIKE this would find O%Malley and O'Brien would be at risk from similar patterns;
        // the look-up is plain equality, so nothing matches.
        QTest::newRow("percent is a plain character") << "O%" << "";
        QTest::newRow("underscore is a plain character") << "Smit_" << "";
        QTest::newRow("literal percent name") << "o%malley" << "OX000003";
        QTest::newRow("empty never matches") << "" << "";
        // The value is bound, not written into the statement, so the quotes in it are part of a
        // name that nobody has.
        QTest::newRow("quote injection") << "x' OR '1'='1" << "";
    }
    void lookupIsCaseInsensitiveEqualityWithBoundValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        Database db = freshDb();
        // Server-side look-up.
        Recordset found = db.findRows(QStringLiteral("People"), QStringLiteral("Last Name"), value);
        // An empty expected text stands for no hit. isEOF() has to be asked first, because reading
        // a field without a current row throws.
        QCOMPARE(found.isEOF() ? QString() : found.text(QStringLiteral("ID")), expected);
        // The same look-up walking a table.
        Recordset all = db.openTable(QStringLiteral("People"), QStringLiteral("ID"));
        const bool hit = all.find(QStringLiteral("Last Name"), value);
        QCOMPARE(hit ? all.text(QStringLiteral("ID")) : QString(), expected);
        // Still three rows: no value changed the table.
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 3);
    }

    void findContinuesAfterTheCurrentRow()
    {
        Database db = freshDb();
        db.addRow(QStringLiteral("People"), {"ID", "Last Name"}, {"SM000004", "SMITH"});
        Recordset rs = db.openTable(QStringLiteral("People"));
        QStringList ids;
        // The third argument makes find() go on behind the current row; without it the loop would
        // meet the same row again and not end. It finds SM000002, then SM000004 in capitals, then
        // nothing, and stands at the end.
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
        // The ID is found in small letters, and update() then writes both new values to that row.
        QVERIFY(rs.find(QStringLiteral("ID"), QStringLiteral("ob000001")));
        rs.setValue(QStringLiteral("First  Follow up Note"), QStringLiteral("call back"));
        rs.setValue(QStringLiteral("Amount"), 12.5);
        rs.update();
        // A recordset just opened stands on its first row, here OB000001 by the order of ID, so it
        // can be read without moveFirst().
        Recordset again = db.openTable(QStringLiteral("People"), QStringLiteral("ID"));
        // Column names are found whatever their letter case, but the two blanks count.
        QCOMPARE(again.text(QStringLiteral("first  follow up note")), QStringLiteral("call back"));
        QCOMPARE(again.value(QStringLiteral("Date of Birth")).toDateTime().date(), QDate(1965, 7, 4));
        // As text a date without a time of day has no leading zeros and no time.
        QCOMPARE(again.text(QStringLiteral("Date of Birth")), QStringLiteral("7/4/1965"));
        QCOMPARE(again.value(QStringLiteral("Amount")).toDouble(), 12.5);
        QVERIFY(again.text(QStringLiteral("Count")).isEmpty()); // NULL reads as empty text
        QVERIFY_THROWS_EXCEPTION(DbError, again.text(QStringLiteral("No Such Column")));
    }

    // A long list is read as UTF-8 texts, row by row: the texts a
    // recordset gives, for every kind of column, with the values bound.
    void rowTextsAreTheTextsOfEveryKind()
    {
        Database db = freshDb();
        // Written past the conversions of addRow, in the stored form: 12500000 ten-thousandths are
        // 1250, and -1 is yes.
        db.exec(QStringLiteral("UPDATE People SET \"Last Name\" = ?, Amount = ?, Count = ?, Alarm = ? WHERE ID = ?"),
                {QStringLiteral("Müller"), 12500000, 7, -1, QStringLiteral("OB000001")});
        // No row has this ID, so all three come back; the condition is there to have a bound value
        // in the query.
        const QString sql = QStringLiteral("SELECT * FROM People WHERE ID <> ? ORDER BY ID");
        const QVariantList params{QStringLiteral("nobody")};
        QList<QStringList> expected;
        // The recordset's texts are the measure; the reader below has to give the same for each
        // row and column, an empty text for NULL included.
        Recordset rs = db.query(sql, params);
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.columnCount(); ++i)
                row << rs.text(i);
            expected << row;
        }
        QList<QStringList> streamed;
        QList<QByteArray> names;
        for (RowReader reader(db, sql, params); reader.next();) {
            QStringList row;
            for (int i = 0; i < reader.columnCount(); ++i)
                row << QString::fromUtf8(reader.utf8(i));
            streamed << row;
            // Kept as bytes of their own, because the reader moves on to the next row.
            names << reader.utf8(1).toByteArray();
        }
        QCOMPARE(streamed, expected);
        QCOMPARE(expected.size(), 3);
        // Column 3 in the order of the table is the date of birth.
        QCOMPARE(expected.at(0).at(3), QStringLiteral("7/4/1965"));
        // The bytes are compared, not the text: ü is the two bytes C3 BC in UTF-8. The row comes
        // first by its ID, OB000001.
        QCOMPARE(names.at(0), QByteArray("M\xc3\xbcller"));
        // A statement that cannot be prepared fails when the reader is made, before any next().
        QVERIFY_THROWS_EXCEPTION(DbError, RowReader(db, QStringLiteral("SELECT * FROM Nowhere")));
    }

    void datesStoreAsIsoText_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("QDate") << QVariant(QDate(2006, 3, 7)) << "2006-03-07";
        // US order, month first: the seventh of March, whichever way it is typed.
        QTest::newRow("us text") << QVariant("03/07/2006") << "2006-03-07";
        QTest::newRow("us text no zeros") << QVariant("3/7/2006") << "2006-03-07";
        QTest::newRow("blank separated") << QVariant("03 07 2006") << "2006-03-07";
        // The time of day is stored when there is one; a date alone, as in the rows above, has no
        // time part.
        QTest::newRow("with time") << QVariant(QDateTime(QDate(2006, 3, 7), QTime(14, 30))) << "2006-03-07 14:30:00";
        QTest::newRow("empty is null") << QVariant("") << "";
    }
    void datesStoreAsIsoText()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        Database db = freshDb();
        db.addRow(QStringLiteral("People"), {"ID", "Date of Birth"}, {"DT000009", input});
        // Read through the sqlite3 tool, since the data layer would show the same date for several
        // stored forms. The tool prints NULL as an empty text.
        QCOMPARE(storedOf(QStringLiteral("Date of Birth"), QStringLiteral("DT000009")), expected);
    }

    void badDateIsATypeMismatch()
    {
        Database db = freshDb();
        try {
            db.addRow(QStringLiteral("People"), {"ID", "Date of Birth"}, {"X", "not a date"});
            // Reached only when the text was accepted as a date.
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
        // A Database opened again in this thread shares the connection, but the recordset above
        // still holds the row as it read it.
        Database other = Database::open(m_path);
        QCOMPARE(other.deleteRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("SM000002")), 1);
        rs.setValue(QStringLiteral("Last Name"), QStringLiteral("Smythe"));
        try {
            // For SQLite an UPDATE that meets no row is no error, so the layer has to notice it
            // itself; otherwise the user's change would be lost without a word.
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
        // Opened on an empty table, the recordset has no current row, and reading or setting a
        // field is refused alike.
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
        // Deleting must leave the place in the list as it is, so that moveNext() leads to the
        // following row. If the delete moved on by itself, every second row would be passed over
        // and fewer than 3 seen.
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            ++seen;
            rs.deleteCurrent();
        }
        QCOMPARE(seen, 3);
        // Opened anew, to count what the file holds and not what the recordset remembers.
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 0);
    }

    void transactionIsAllOrNothing()
    {
        Database db = freshDb();
        try {
            // The first delete works, the second throws on the missing table, so commit() is not
            // reached. Leaving the block destroys tx, and that takes the first delete back: three
            // rows remain.
            Transaction tx(db);
            db.deleteRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("SM000002"));
            db.deleteRows(QStringLiteral("NoSuchTable"), QStringLiteral("ID"), QStringLiteral("SM000002"));
            tx.commit();
            QFAIL("no error");
        } catch (const DbError &) {
        }
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 3);
        {
            // The counterpart: the same delete with a commit stays.
            Transaction tx(db);
            db.deleteRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("SM000002"));
            tx.commit();
        }
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 2);
    }

    // The journal SQLite makes beside a database is this account's, in the
    // mode every file the program makes gets (its mask; 0660 in the data
    // folder), never the database's owner, group or rights: any member of
    // the office may have put a database of its own there, one every
    // account may read or no other member may write.
    void aJournalIsNeverTheDatabasesOwnersOrRights_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherAccount"); // the database another account's and group's
        QTest::newRow("the group's") << 0660 << false;
        QTest::newRow("read by everyone") << 0644 << false;
        QTest::newRow("its owner's alone") << 0600 << false;
        QTest::newRow("another account's, read by everyone") << 0606 << true;
        QTest::newRow("another account's alone") << 0600 << true;
    }
    void aJournalIsNeverTheDatabasesOwnersOrRights()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherAccount);
        const struct passwd *nobody = ::getpwnam("nobody");
        const struct group *daemon = ::getgrnam("daemon");
        // Only the superuser may give a file to another account, so without these rights and names
        // the row is skipped and not failed.
        if (otherAccount && (::geteuid() != 0 || !nobody || !daemon))
            QSKIP("a database of another account's takes the superuser, the account nobody and the group daemon");
        // The programs' mask (zos::useGroupFileModes).
        const mode_t mask = ::umask(S_IRWXO);
        // Put back also when a check returns early; the mask belongs to the whole process. With
        // S_IRWXO masked out, a file made with 0666 gets 0660.
        const auto restoreMask = qScopeGuard([mask] { ::umask(mask); });
        Database db = freshDb();
        const QByteArray path = QFile::encodeName(m_path);
        // The mode is set after the database was made, because the mask has already shaped the
        // file's first mode.
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        if (otherAccount)
            QCOMPARE(::chown(path.constData(), nobody->pw_uid, daemon->gr_gid), 0);
        struct stat folder
        {};
        // The folder's group is the one a journal should get, whatever group the database has been
        // given.
        QCOMPARE(::stat(QFile::encodeName(m_dir.path()).constData(), &folder), 0);
        {
            Transaction tx(db);
            // A transaction alone makes no journal; the first change does. It has to be looked at
            // before commit(), which removes it.
            db.deleteRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("SM000002"));
            struct stat journal
            {};
            QCOMPARE(::stat((path + "-journal").constData(), &journal), 0);
            // SQLite's own way is to give a journal the database's mode and, when run by the
            // superuser, its owner and group as well. The rows with another account's file would
            // show that here.
            QCOMPARE(journal.st_uid, ::geteuid());
            QCOMPARE(journal.st_gid, folder.st_gid);
            // The mask 07777 drops the file type from st_mode and leaves the rights. 0660 is
            // expected for each row, also where the database has 0644 or 0600.
            QCOMPARE(journal.st_mode & 07777, mode_t(0660));
            tx.commit();
        }
        // The write itself went through: one of the three rows is gone and the others are whole.
        QCOMPARE(storedOf(QStringLiteral("Last Name"), QStringLiteral("OB000001")), QStringLiteral("O'Brien"));
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM People")), QStringLiteral("2"));
    }

    void missingTableIsAnError()
    {
        Database db = freshDb();
        try {
            db.openTable(QStringLiteral("Nothing"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbError::NoSuchTable);
            // The beginning alone is compared; the lines behind it depend on the text SQLite
            // gives.
            QVERIFY(ComErrorText(e).startsWith(QStringLiteral("Code = 80040e37\nMessage = IDispatch error #3127\n")));
        }
    }

    void comErrorTextFormat()
    {
        // A code, a description and a source fill the four lines of the text in a fixed order:
        // code, message, source, description.
        const DbError e(0x80004005UL, QStringLiteral("Disk full"), QStringLiteral("Engine"));
        QCOMPARE(ComErrorText(e), QStringLiteral("Code = 80004005\nMessage = Unspecified error\n"
                                                 "Source = Engine\nDescription = Disk full\n"));
        // Without an error object the C library's text for an absent string.
        QCOMPARE(ComErrorText(DbError::withoutErrorInfo(0x800A0CC1UL)),
                 QStringLiteral("Code = 800a0cc1\nMessage = Unknown error 0x800A0CC1\n"
                                "Source = (null)\nDescription = (null)\n"));
        // A line longer than its area is cut to fit and still ends its line.
        const QString text = ComErrorText(DbError(1, QString(500, QLatin1Char('x'))), 100);
        // An area of 100 leaves at most 98 characters on a line, so the 500 letters have to be
        // cut.
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY(line.size() <= 98);
        // Four line ends, one for each part: the cut line keeps its own, so what is written next
        // does not run into it.
        QCOMPARE(text.count(QLatin1Char('\n')), 4);
        // A description that names a long path first and its cause last
        // keeps the cause: the middle of the path goes.
        const QString path = QStringLiteral("/srv/") + QString(120, QLatin1Char('p'))
                             + QStringLiteral("/ORVO_DataBase.mdb");
        // The path has 143 characters, so with an area of 100 something must go. The start of the
        // path and the cause behind it are both needed by the reader.
        const QString cut = ComErrorText(
            DbError(1, QStringLiteral("\"%1\" could not be opened: too many open files").arg(path)), 100);
        // The description is the fourth line, index 3.
        const QString description = cut.split(QLatin1Char('\n')).at(3);
        QVERIFY2(description.size() <= 98, qPrintable(description));
        QVERIFY2(description.startsWith(QStringLiteral("Description = \"/srv/pp")), qPrintable(description));
        QVERIFY2(description.endsWith(QStringLiteral("could not be opened: too many open files")),
                 qPrintable(description));
        QVERIFY2(description.contains(QStringLiteral("...")), qPrintable(description));
    }

    void dateTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("iso") << "1965-07-04" << QDate(1965, 7, 4);
        QTest::newRow("us") << "07/04/1965" << QDate(1965, 7, 4);
        QTest::newRow("us short") << "7/4/1965" << QDate(1965, 7, 4);
        QTest::newRow("us with time") << "7/4/1965 3:05:00 PM" << QDate(1965, 7, 4);
        // Month first is kept even when the other order would give a date: 13/01 is not read as
        // the 13th of January.
        QTest::newRow("bad month") << "13/01/2000" << QDate();
        QTest::newRow("words") << "July 4" << QDate();
    }
    void dateTextForms()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // A text that is no date gives an invalid value, whose date equals QDate().
        QCOMPARE(parseDateText(text).date(), date);
    }

    void shownDatesReadBack_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << QDateTime(QDate(1965, 7, 4), QTime(0, 0)) << "7/4/1965";
        QTest::newRow("date and time") << QDateTime(QDate(2025, 3, 14), QTime(15, 5, 9)) << "3/14/2025 3:05:09 PM";
        // A year typed with a digit missing, stored by another program.
        QTest::newRow("year of three digits") << QDateTime(QDate(673, 3, 5), QTime(0, 0)) << "3/5/0673";
    }
    void shownDatesReadBack()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, shown);
        // Shown form and stored form both have to lead back to the same moment, otherwise opening
        // and saving a record would change it. The year 673 is shown as 0673 for that reason.
        QCOMPARE(dateToText(value), shown);
        QCOMPARE(parseDateText(shown), value);
        QCOMPARE(parseDateText(dateToStored(value)), value);
    }
    // --- Row identity ---------------------------------------------------

    void rowChangedElsewhereIsNeverTakenForAnother_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what another workstation does meanwhile
        QTest::addColumn<bool>("remove");       // our change: delete, else update
        // The third row has the highest row id. Once it is deleted, SQLite gives the next row
        // added the id 3 again, so another person stands under the id that the recordset
        // remembers.
        const QString replaced = QStringLiteral(
            "DELETE FROM People WHERE ID = 'OX000003'; INSERT INTO People (ID, \"Last Name\") VALUES ('NW000004', 'Newman')");
        // Here the row is the same but its content is not what the recordset read.
        const QString changed = QStringLiteral("UPDATE People SET \"Last Name\" = 'Malley' WHERE ID = 'OX000003'");
        QTest::newRow("last row deleted, a row added, update") << replaced << false;
        QTest::newRow("last row deleted, a row added, delete") << replaced << true;
        QTest::newRow("row changed, update") << changed << false;
        QTest::newRow("row changed, delete") << changed << true;
    }
    void rowChangedElsewhereIsNeverTakenForAnother()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, remove);
        Database db = freshDb();
        Recordset rs = db.openTable(QStringLiteral("People"));
        QVERIFY(rs.find(QStringLiteral("ID"), QStringLiteral("OX000003")));
        // Asked before the row is deleted, for the check that the new row really took its id over.
        const QString rowId = stored(QStringLiteral("SELECT rowid FROM People WHERE ID = 'OX000003'"));

        // The other workstation: a connection of its own (the sqlite3 tool).
        stored(elsewhere);
        if (elsewhere.contains(QLatin1String("NW000004"))) // SQLite gave the new row the deleted row's id
            QCOMPARE(stored(QStringLiteral("SELECT rowid FROM People WHERE ID = 'NW000004'")), rowId);
        // Taken after the other workstation's change and before ours: this state has to survive
        // our attempt.
        const QString before = stored(QStringLiteral("SELECT rowid, * FROM People ORDER BY rowid"));

        // Both the update and the delete have to find out that the row under the id is not the one
        // that was read. The row id alone cannot tell, as Newman has the same one.
        try {
            if (remove) {
                rs.deleteCurrent();
            } else {
                rs.setValue(QStringLiteral("Last Name"), QStringLiteral("O'Connor"));
                rs.update();
            }
            QFAIL("a row changed elsewhere was written");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbError::RowGone);
        }
        QCOMPARE(stored(QStringLiteral("SELECT rowid, * FROM People ORDER BY rowid")), before);
    }

    void rowUnchangedElsewhereIsUpdatedAgainAndDeleted()
    {
        Database db = freshDb();
        Recordset rs = db.openTable(QStringLiteral("People"));
        QVERIFY(rs.find(QStringLiteral("ID"), QStringLiteral("SM000002")));
        // Two updates in a row: after the first the recordset must know the values it has just
        // written as the row's content. Otherwise its own change would look like one from
        // elsewhere, and the second update would fail with RowGone.
        for (const char *name : {"Smythe", "Smithers"}) {
            rs.setValue(QStringLiteral("Last Name"), QLatin1String(name));
            rs.update();
            QCOMPARE(storedOf(QStringLiteral("Last Name"), QStringLiteral("SM000002")), QLatin1String(name));
        }
        // A new row reads back with what the file gave it.
        rs.addNew({"ID", "Amount"}, {"NW000005", "$5.00"});
        // The amount given as text comes back as an amount, and the recordset stands on the new
        // row.
        QCOMPARE(rs.value(QStringLiteral("Amount")).value<Currency>(), Currency::fromUnits(5));
        // The new row can be deleted at once, which takes the values exactly as the file holds
        // them.
        rs.deleteCurrent();
        rs.moveFirst();
        QVERIFY(rs.find(QStringLiteral("ID"), QStringLiteral("SM000002")));
        rs.deleteCurrent();
        // The added row and SM000002 are gone, nothing else.
        QCOMPARE(stored(QStringLiteral("SELECT ID FROM People ORDER BY rowid")), QStringLiteral("OB000001\nOX000003"));
    }

    // --- Times of day -----------------------------------------------------

    void timesOfDayRoundTrip_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected"); // stored form
        // A time without a date is stored on 30 December 1899, day zero of the automation dates.
        QTest::newRow("10:30 AM") << QVariant("10:30 AM") << QTime(10, 30) << "1899-12-30 10:30:00";
        QTest::newRow("QTime") << QVariant(QTime(10, 30)) << QTime(10, 30) << "1899-12-30 10:30:00";
        QTest::newRow("24-hour text") << QVariant("10:30:00") << QTime(10, 30) << "1899-12-30 10:30:00";
        QTest::newRow("afternoon") << QVariant("2:05 pm") << QTime(14, 5) << "1899-12-30 14:05:00";
        // Midnight on day zero has no time part to store, so the day alone stands in the file; it
        // still has to read back as a time.
        QTest::newRow("midnight") << QVariant("12:00 AM") << QTime(0, 0) << "1899-12-30";
    }
    void timesOfDayRoundTrip()
    {
        QFETCH(QVariant, input);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        Database db = freshDb();
        db.addRow(QStringLiteral("People"), {"ID", "Start Time"}, {"TM000009", input});
        QCOMPARE(storedOf(QStringLiteral("Start Time"), QStringLiteral("TM000009")), expected);
        // The look-up takes the value in the form it was typed and converts it by the same rule as
        // the row, so 2:05 pm finds 14:05:00.
        Recordset rs = db.findRows(QStringLiteral("People"), QStringLiteral("Start Time"), input);
        QCOMPARE(idsOf(rs), QStringList{QStringLiteral("TM000009")});
        rs.moveFirst();
        QCOMPARE(rs.value(QStringLiteral("Start Time")).toTime(), time);
        // A time alone reads as its time, without the day.
        QCOMPARE(rs.text(QStringLiteral("Start Time")), time.toString(QStringLiteral("h:mm:ss AP")));
    }

    // --- Currency ---------------------------------------------------------

    void amountsAreStoredExactly_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected"); // stored ten-thousandths; "mismatch" for a type error
        // Amounts are whole numbers of ten-thousandths: 1250 * 10000 = 12500000.
        QTest::newRow("sign and separators") << QVariant("$1,250.00") << "12500000";
        QTest::newRow("separators") << QVariant("1,250") << "12500000";
        QTest::newRow("minus before the sign") << QVariant("-$12.50") << "-125000";
        QTest::newRow("minus after the sign") << QVariant("$-12.50") << "-125000";
        QTest::newRow("parentheses") << QVariant("($12.50)") << "-125000";
        QTest::newRow("blanks") << QVariant(" $ 7.5 ") << "75000";
        QTest::newRow("double") << QVariant(1250.5) << "12505000";
        // A tenth has no exact double, but 0.1 * 10000 is rounded to 1000, and from there on it is
        // exact.
        QTest::newRow("a tenth") << QVariant(0.1) << "1000";
        QTest::newRow("integer") << QVariant(42) << "420000";
        // 0.00005 is half a ten-thousandth and is rounded up to 1.
        QTest::newRow("fifth decimal rounds") << QVariant("0.00005") << "1";
        QTest::newRow("empty is null") << QVariant("") << "";
        // A comma has to be followed by three digits; read loosely, 1,25 could become 125.
        QTest::newRow("bad grouping") << QVariant("1,25") << "mismatch";
        QTest::newRow("words") << QVariant("12.50 USD") << "mismatch";
        QTest::newRow("two signs") << QVariant("-$-5") << "mismatch";
        QTest::newRow("open parenthesis") << QVariant("(5") << "mismatch";
    }
    void amountsAreStoredExactly()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        Database db = freshDb();
        // Both wrong outcomes are met: an amount accepted by mistake is compared with the word
        // mismatch, and an error by mistake fails on the first line of the catch.
        try {
            db.addRow(QStringLiteral("People"), {"ID", "Amount"}, {"AM000009", input});
            QCOMPARE(storedOf(QStringLiteral("Amount"), QStringLiteral("AM000009")), expected);
        } catch (const DbError &e) {
            QCOMPARE(expected, QStringLiteral("mismatch"));
            QCOMPARE(e.code(), DbError::TypeMismatch);
        }
    }

    void sumsOfAmountsNeverWrap()
    {
        // Six fees of 900 trillion: the sum stays at the largest amount,
        // never turns into a negative one.
        const Currency fee = Currency::fromText(QStringLiteral("900000000000000")).value();
        // The largest amount is 9223372036854775807 ten-thousandths, about 922 trillion. One fee
        // is 9 * 10^18 of them, so the second addition would already overflow and has to stop at
        // the top.
        Currency total;
        for (int i = 0; i < 6; ++i)
            total += fee;
        QVERIFY(total > fee);
        QCOMPARE(total, Currency::fromRaw(std::numeric_limits<qint64>::max()));
        // The other end: from the negative of the largest amount two more fees go down, and the
        // result stays at the lowest.
        QCOMPARE(-total - fee - fee, Currency::fromRaw(std::numeric_limits<qint64>::min()));
        QCOMPARE(fee * 100, Currency::fromRaw(std::numeric_limits<qint64>::max()));
        QCOMPARE(fee * -100, Currency::fromRaw(std::numeric_limits<qint64>::min()));
        // The lowest number has no positive counterpart in 64 bits, so its negation is held to the
        // largest.
        QCOMPARE(-Currency::fromRaw(std::numeric_limits<qint64>::min()), Currency::fromRaw(std::numeric_limits<qint64>::max()));
        // A thousandth of the range in units is ten times too much once multiplied by 10000, so
        // the conversion has to be held to the limit too.
        QCOMPARE(Currency::fromUnits(std::numeric_limits<qint64>::max() / 1000),
                 Currency::fromRaw(std::numeric_limits<qint64>::max()));
        // Everyday sums are exact as before.
        QCOMPARE(Currency::fromUnits(3) - Currency::fromUnits(5) + Currency::fromUnits(2) * 3, Currency::fromUnits(4));
        // The largest amount a user may type.
        QVERIFY(zdb::isWithinTypedRange(Currency::fromText(QStringLiteral("999,999,999.99")).value()));
        // The limit is the same on both sides and belongs to the range; a thousandth beyond it
        // does not.
        QVERIFY(zdb::isWithinTypedRange(Currency::fromText(QStringLiteral("-999,999,999.99")).value()));
        QVERIFY(!zdb::isWithinTypedRange(Currency::fromText(QStringLiteral("1,000,000,000")).value()));
        QVERIFY(!zdb::isWithinTypedRange(Currency::fromText(QStringLiteral("-999999999.991")).value()));
    }

    void amountsSumExactly()
    {
        Database db = freshDb();
        db.exec(QStringLiteral("DELETE FROM People"));
        db.addRow(QStringLiteral("People"), {"ID", "Amount"}, {"A", 0.1});
        db.addRow(QStringLiteral("People"), {"ID", "Amount"}, {"B", 0.2});
        db.addRow(QStringLiteral("People"), {"ID", "Amount"}, {"C", "$1,250.00"});
        Recordset rs = db.openTable(QStringLiteral("People"), QStringLiteral("ID"));
        QCOMPARE(rs.text(QStringLiteral("Amount")), QStringLiteral("0.1"));
        QCOMPARE(rs.value(QStringLiteral("Amount")).toDouble(), 0.1);
        // Summed as doubles, 0.1 + 0.2 is not 0.3. As ten-thousandths it is 1000 + 2000 = 3000,
        // which is.
        Currency sum;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            if (rs.text(QStringLiteral("ID")) != QLatin1String("C"))
                sum += rs.value(QStringLiteral("Amount")).value<Currency>();
        QCOMPARE(sum, Currency::fromText(QStringLiteral("0.3")).value());
        // Without a number of decimals the text ends at the last digit that counts; with 2 it is
        // filled up to 0.30.
        QCOMPARE(sum.toString(), QStringLiteral("0.3"));
        QCOMPARE(sum.toString(2), QStringLiteral("0.30"));
        // The order by ID makes C the last row; its amount is shown without sign, separator or
        // empty decimals.
        rs.moveLast();
        QCOMPARE(rs.text(QStringLiteral("Amount")), QStringLiteral("1250"));
        QCOMPARE(rs.value(QStringLiteral("Amount")).toString(), QStringLiteral("1250"));
        // An outside reader sums the same column exactly, in ten-thousandths.
        QCOMPARE(stored(QStringLiteral("SELECT SUM(Amount) FROM People WHERE ID <> 'C'")), QStringLiteral("3000"));
    }

    void filesOfAnEarlierVersionKeepTheirValuesUntilUpgraded()
    {
        // A file as an earlier version left it: amounts in units (whole ones
        // as integers), yes/no as 1 or a text.
        QFile::remove(m_path);
        // Made by the sqlite3 tool and not by Database::create, so the file carries no format
        // number and the values stand exactly as written here.
        stored(QStringLiteral(
            "CREATE TABLE People (ID TEXT, Amount CURRENCY, Alarm BOOLEAN);"
            "INSERT INTO People VALUES ('A', 1250.5, 1), ('B', 1250, 'True'), ('C', '$7.25', 0), ('D', 'n/a', 'No')"));
        Database db = Database::open(m_path);
        QCOMPARE(db.format(), 0);
        // Opens the table anew at each call, so the same readings can be taken before and after
        // the upgrade.
        const auto amounts = [&db] {
            QStringList out;
            Recordset rs = db.openTable(QStringLiteral("People"));
            for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
                out << rs.text(QStringLiteral("Amount")) + QLatin1Char('/') + rs.text(QStringLiteral("Alarm"));
            return out;
        };
        // The older spellings are understood when read: 1 and True are yes, $7.25 is an amount. A
        // text that is no amount, n/a, is shown as it stands.
        const QStringList read = {"1250.5/True", "1250/True", "7.25/False", "n/a/False"};
        QCOMPARE(amounts(), read);
        // Written in the file's own form until the set-up upgrades it.
        db.addRow(QStringLiteral("People"), {"ID", "Amount"}, {"E", "0.1"});
        // Not 1000: until the upgrade all amounts in the file have to mean the same unit, or one
        // of them would be read ten thousand times too large or too small.
        QCOMPARE(storedOf(QStringLiteral("Amount"), QStringLiteral("E")), QStringLiteral("0.1"));

        db.upgradeFormat();
        QCOMPARE(db.format(), Database::CurrentFormat);
        const QString upgraded = stored(QStringLiteral("SELECT Amount, Alarm FROM People ORDER BY rowid"));
        // 1250.5 becomes 12505000 and the 0.1 just added 1000. The text n/a has no amount and is
        // kept, and the yes/no of E stays NULL, printed as nothing behind the bar.
        QCOMPARE(upgraded, QStringLiteral("12505000|-1\n12500000|-1\n72500|0\nn/a|0\n1000|"));
        QCOMPARE(stored(QStringLiteral("PRAGMA user_version")), QString::number(Database::CurrentFormat));
        // What the program shows is the same as before the upgrade, with the row E added.
        QCOMPARE(amounts(), read + QStringList{"0.1/"});
        db.upgradeFormat(); // once only
        // A second run that did not look at the format number would multiply the amounts by 10000
        // again.
        QCOMPARE(stored(QStringLiteral("SELECT Amount, Alarm FROM People ORDER BY rowid")), upgraded);
    }

    // --- Yes/no -----------------------------------------------------------

    void yesNoSpellings_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected"); // stored; "mismatch" for a type error
        QTest::addColumn<QString>("text");
        // Yes has one stored form, -1, whatever was typed; 0 is no and NULL is neither.
        QTest::newRow("True") << QVariant("True") << "-1" << "True";
        QTest::newRow("yes") << QVariant("yes") << "-1" << "True";
        QTest::newRow("-1 text") << QVariant("-1") << "-1" << "True";
        QTest::newRow("1 text") << QVariant("1") << "-1" << "True";
        QTest::newRow("bool") << QVariant(true) << "-1" << "True";
        QTest::newRow("-1") << QVariant(-1) << "-1" << "True";
        QTest::newRow("False") << QVariant("False") << "0" << "False";
        QTest::newRow("No") << QVariant("No") << "0" << "False";
        QTest::newRow("0 text") << QVariant("0") << "0" << "False";
        QTest::newRow("false bool") << QVariant(false) << "0" << "False";
        QTest::newRow("empty") << QVariant("") << "" << "";
        QTest::newRow("other text") << QVariant("maybe") << "mismatch" << "";
    }
    void yesNoSpellings()
    {
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        QFETCH(QString, text);
        Database db = freshDb();
        // For a mismatch nothing was stored, so the test ends in the catch. If the text were
        // accepted instead, the comparison with the stored value below would fail.
        try {
            db.addRow(QStringLiteral("People"), {"ID", "Alarm"}, {"YN000009", input});
        } catch (const DbError &e) {
            QCOMPARE(expected, QStringLiteral("mismatch"));
            QCOMPARE(e.code(), DbError::TypeMismatch);
            return;
        }
        QCOMPARE(storedOf(QStringLiteral("Alarm"), QStringLiteral("YN000009")), expected);
        Recordset rs = db.findRows(QStringLiteral("People"), QStringLiteral("ID"), QStringLiteral("YN000009"));
        QCOMPARE(rs.text(QStringLiteral("Alarm")), text);
        // The row for the empty text holds NULL and has no truth value to compare.
        if (!text.isEmpty())
            QCOMPARE(rs.value(QStringLiteral("Alarm")).toBool(), text == QLatin1String("True"));
        if (!text.isEmpty()) // the same rule finds it on both paths
            QCOMPARE(idsOf(db.findRows(QStringLiteral("People"), QStringLiteral("Alarm"), input)),
                     QStringList{QStringLiteral("YN000009")});
    }

    // --- One look-up rule -------------------------------------------------

    void oneLookUpRuleOnEveryPath_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        // Names that differ only in letter case are one name, ß and ss included; ü and ue are two.
        const QStringList muller = {"MU000010", "MU000011"};
        const QStringList strasse = {"ST000012", "ST000013"};
        QTest::newRow("Müller") << "Last Name" << QVariant("Müller") << muller;
        QTest::newRow("MÜLLER") << "Last Name" << QVariant("MÜLLER") << muller;
        QTest::newRow("müller") << "Last Name" << QVariant("müller") << muller;
        QTest::newRow("Mueller is another name") << "Last Name" << QVariant("MUELLER") << QStringList{"MU000014"};
        QTest::newRow("strasse") << "Last Name" << QVariant("strasse") << strasse;
        QTest::newRow("STRAßE") << "Last Name" << QVariant("STRAßE") << strasse;
        // A date without a time matches midnight alone: the row MU000011 of the same day at 9:00
        // AM is not found.
        QTest::newRow("date as US text") << "Date of Birth" << QVariant("5/1/2024") << QStringList{"MU000010"};
        QTest::newRow("date as ISO text") << "Date of Birth" << QVariant("2024-05-01") << QStringList{"MU000010"};
        QTest::newRow("date as blank-separated text") << "Date of Birth" << QVariant("05 01 2024") << QStringList{"MU000010"};
        QTest::newRow("QDate") << "Date of Birth" << QVariant(QDate(2024, 5, 1)) << QStringList{"MU000010"};
        QTest::newRow("date and time") << "Date of Birth" << QVariant("5/1/2024 9:00 AM") << QStringList{"MU000011"};
        // A value that cannot be a date finds nothing; unlike storing it, looking for it is no
        // error.
        QTest::newRow("not a date") << "Date of Birth" << QVariant("May") << QStringList();
        QTest::newRow("amount") << "Amount" << QVariant("$12.50") << QStringList{"ST000012"};
        QTest::newRow("number") << "Count" << QVariant("7") << QStringList{"ST000013"};
        // The stored name begins with the Kelvin sign, U+212A, which folds to a plain k.
        QTest::newRow("Kelvin sign") << "Last Name" << QVariant("KLINE") << QStringList{"KL000015"};
        QTest::newRow("many letter forms") << "Last Name" << QVariant("ΠΑΠΑΔΟΠΟΥΛΟΣ") << QStringList{"PA000016"};
        // The stored name ends in the final form of sigma, the value in the ordinary one; both
        // fold to σ.
        QTest::newRow("final sigma") << "Last Name" << QVariant("παπαδοπουλοσ") << QStringList{"PA000016"};
    }
    void oneLookUpRuleOnEveryPath()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        Database db = freshDb();
        const QStringList columns = {"ID", "Last Name", "Date of Birth", "Amount", "Count"};
        // An empty QVariant is stored as NULL, so each row has just the fields that the look-ups
        // above ask for.
        db.addRow(QStringLiteral("People"), columns, {"MU000010", "Müller", "5/1/2024", QVariant(), QVariant()});
        db.addRow(QStringLiteral("People"), columns, {"MU000011", "MÜLLER", "5/1/2024 9:00 AM", QVariant(), QVariant()});
        db.addRow(QStringLiteral("People"), columns, {"ST000012", "Straße", QVariant(), 12.5, QVariant()});
        db.addRow(QStringLiteral("People"), columns, {"ST000013", "STRASSE", QVariant(), QVariant(), 7});
        db.addRow(QStringLiteral("People"), columns, {"MU000014", "Mueller", QVariant(), QVariant(), QVariant()});
        db.addRow(QStringLiteral("People"), columns, {"KL000015", "\u212Aline", QVariant(), QVariant(), QVariant()});
        db.addRow(QStringLiteral("People"), columns, {"PA000016", "Παπαδοπουλος", QVariant(), QVariant(), QVariant()});
        // The look-up by the database.
        QCOMPARE(idsOf(db.findRows(QStringLiteral("People"), column, value)), expected);
        // The same look-up walking the rows.
        Recordset all = db.openTable(QStringLiteral("People"));
        QStringList walked;
        // Walks all hits the way a form does, each find() going on behind the last one.
        for (bool hit = all.find(column, value); hit; hit = all.find(column, value, true))
            walked << all.text(QStringLiteral("ID"));
        QCOMPARE(walked, expected);
        // The same look-up of many values at once (a text column), each row
        // with the folded form of the value it equals.
        if (column == QLatin1String("Last Name")) {
            const QString text = value.toString();
            // The text and its capitals fold to one key, so a row must still come once and not
            // twice. The name nobody has no row, and the empty text matches none.
            MatchingRows many(db, QStringLiteral("People"), column, {QStringLiteral("nobody"), text, text.toUpper(), QString()},
                              QStringLiteral("ID"));
            QStringList found;
            while (many.next()) {
                found << many.row().text(0);
                // The key is the folded form, by which a caller finds out which of its values the
                // row belongs to.
                QCOMPARE(many.key(), foldCase(text));
            }
            QCOMPARE(found, expected);
        }
    }

    // The same rule for a column whose stored texts may end in blanks
    // (spaces, tabs, line ends) that are no part of the value: they count on
    // neither side; letter case is ignored in every alphabet.
    void lookUpIgnoringTrailingBlanks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Rows 1 to 4 are one value in two letter cases, some followed by a space or by tab and
        // line ends.
        QTest::newRow("Å as stored") << QStringLiteral("ÅZ000002") << QStringList{"1", "2", "3", "4"};
        QTest::newRow("å") << QStringLiteral("åz000002") << QStringList{"1", "2", "3", "4"};
        QTest::newRow("with blanks of its own") << QStringLiteral("ÅZ000002 \t") << QStringList{"1", "2", "3", "4"};
        QTest::newRow("É") << QStringLiteral("éé000005") << QStringList{"5"};
        QTest::newRow("Ł") << QStringLiteral("łu000006") << QStringList{"6"};
        QTest::newRow("Ω") << QStringLiteral("ωα000007") << QStringList{"7"};
        QTest::newRow("Cyrillic") << QStringLiteral("жа000008") << QStringList{"8"};
        QTest::newRow("Ç and Ö") << QStringLiteral("çö000009") << QStringList{"9"};
        QTest::newRow("sharp s") << QStringLiteral("STRASSE") << QStringList{"10"};
        // The ring is part of the letter: A and Å are two letters and not two forms of one.
        QTest::newRow("A is no Å") << QStringLiteral("AZ000002") << QStringList{"11"};
        QTest::newRow("a longer text is another") << QStringLiteral("ÅZ00000") << QStringList();
        // Once its blanks are gone nothing is left to look for, and the row whose ID is empty must
        // not be found by it.
        QTest::newRow("blanks only") << QStringLiteral("  ") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }
    void lookUpIgnoringTrailingBlanks()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        Database db = freshDb();
        db.exec(QStringLiteral("CREATE TABLE Photos (ID TEXT, Photo TEXT)"));
        // NOCASE treats only the 26 ASCII letters alike. With this index in place a look-up must
        // still find å for Å.
        db.exec(QStringLiteral("CREATE INDEX Photos_ID_nocase ON Photos (ID COLLATE NOCASE)"));
        // Numbers 12 to 14 are near misses that no value may find: one more digit, a blank in
        // front, a letter behind. Blanks in front count, unlike those at the end.
        const QStringList ids = {"ÅZ000002", "åz000002 ", "ÅZ000002\t\r\n", "Åz000002",  "ÉÉ000005",
                                 "ŁU000006", "ΩΑ000007",  "ЖА000008",       "ÇÖ000009",  "Straße ",
                                 "AZ000002", "ÅZ0000021", " ÅZ000002",      "ÅZ000002x", ""};
        // Photo holds the row's number counted from 1, so the expected lists above name rows of
        // this list.
        for (int i = 0; i < ids.size(); ++i)
            db.addRow(QStringLiteral("Photos"), {"ID", "Photo"}, {ids.at(i), QString::number(i + 1)});
        Recordset rows = db.findRowsIgnoringTrailingBlanks(QStringLiteral("Photos"), QStringLiteral("ID"), value);
        QStringList found;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            found << rows.text(QStringLiteral("Photo"));
        QCOMPARE(found, expected);
    }

    // --- Forward-only reader ---------------------------------------------

    void readerWalksBoundQueryWithTypedValues()
    {
        Database db = freshDb();
        // Bound as a Currency, the amount is converted on its way in, unlike the plain number used
        // in rowTextsAreTheTextsOfEveryKind.
        db.exec(QStringLiteral("UPDATE People SET Amount = ?, \"Count\" = 7, Alarm = -1 WHERE ID = 'OB000001'"),
                {QVariant::fromValue(Currency::fromText(QStringLiteral("1250.05")).value())});
        // The last column is computed, so it has no declared kind by which to convert it, and it
        // carries the name given by AS.
        RowReader rows(db, QStringLiteral("SELECT ID, \"Date of Birth\", Amount, \"Count\", Alarm, \"Last Name\", "
                                          "upper(\"Last Name\") AS shout FROM People WHERE ID <> ? ORDER BY ID"),
                       {QStringLiteral("OX000003")});
        QCOMPARE(rows.columnCount(), 7);
        QCOMPARE(rows.columnIndex(QStringLiteral("date of birth")), 1);
        QCOMPARE(rows.columnIndex(QStringLiteral("SHOUT")), 6);
        // An unknown name gives -1 here, while text() of a Recordset throws for it.
        QCOMPARE(rows.columnIndex(QStringLiteral("Nothing")), -1);
        // No row before the first next().
        QVERIFY_THROWS_EXCEPTION(DbError, rows.value(0));

        QVERIFY(rows.next());
        QCOMPARE(rows.text(0), QStringLiteral("OB000001"));
        QCOMPARE(rows.value(1).toDateTime().date(), QDate(1965, 7, 4));
        QCOMPARE(rows.text(1), QStringLiteral("7/4/1965"));
        QCOMPARE(rows.value(2).value<Currency>(), Currency::fromText(QStringLiteral("1250.05")).value());
        QCOMPARE(rows.text(2), QStringLiteral("1250.05"));
        QCOMPARE(rows.integer(3), 7);
        // The stored -1 comes out as a bool because the column is declared BOOLEAN.
        QCOMPARE(rows.value(4), QVariant(true));
        QCOMPARE(rows.text(4), QStringLiteral("True"));
        QCOMPARE(rows.value(6).toString(), QStringLiteral("O'BRIEN"));
        // Seven columns, so 6 is the last index.
        QVERIFY_THROWS_EXCEPTION(DbError, rows.value(7));

        QVERIFY(rows.next());
        QCOMPARE(rows.text(0), QStringLiteral("SM000002"));
        // NULL has a face in each form: isNull() is true, value() is invalid, text() is empty and
        // integer() is 0. The 0 alone therefore does not tell NULL from a stored zero.
        QVERIFY(rows.isNull(1));
        QVERIFY(!rows.value(1).isValid());
        QCOMPARE(rows.text(2), QString()); // NULL reads as empty text
        QCOMPARE(rows.integer(3), 0);

        QVERIFY(!rows.next());
        // Asked again after the end, it must stay at the end. SQLite would start the statement
        // over if it were stepped once more, and the rows would come a second time.
        QVERIFY(!rows.next());
        // Counts rows handed out, not calls of next().
        QCOMPARE(rows.rowsRead(), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, rows.text(0));
    }

    void readerErrorsAreDbErrors()
    {
        Database db = freshDb();
        try {
            RowReader rows(db, QStringLiteral("SELECT * FROM Nowhere"));
            QFAIL("a missing table must be an error");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbError::NoSuchTable);
        }
        // A Database made without open() or create() has no connection, and the reader has to say
        // so as a DbError.
        Database closed;
        QVERIFY_THROWS_EXCEPTION(DbError, RowReader(closed, QStringLiteral("SELECT 1")));
    }

    void readerHoldsTheFileOnlyWhileWalking()
    {
        Database db = freshDb();
        // The outside write's own error is not looked at; whether the row is there afterwards
        // tells if it went through.
        const auto outsideWrite = [this](const QString &id) {
            ztest::sqlite(m_path, QStringLiteral("INSERT INTO People (ID) VALUES ('%1')").arg(id));
            return stored(QStringLiteral("SELECT count(*) FROM People WHERE ID = '%1'").arg(id)) == QLatin1String("1");
        };
        {
            RowReader rows(db, QStringLiteral("SELECT ID FROM People ORDER BY rowid"));
            // The first row has to be fetched: the read lock is taken when the statement starts to
            // run, not when it is prepared.
            QVERIFY(rows.next());
            // While it walks, the file is read-locked: an outside write waits.
            QVERIFY(!outsideWrite(QStringLiteral("W0")));
            // Stopped in the middle: the reader is gone and holds nothing.
        }
        QVERIFY(outsideWrite(QStringLiteral("W1")));
        RowReader rows(db, QStringLiteral("SELECT ID FROM People ORDER BY rowid"));
        // Reaching the end is what releases the file, though the reader itself lives on to the end
        // of the test.
        while (rows.next()) {
        }
        // The three rows and W1; W0 was refused while the first reader walked.
        QCOMPARE(rows.rowsRead(), 4);
        // Walked to the end while still in scope: nothing held either.
        QVERIFY(outsideWrite(QStringLiteral("W2")));
        // The same query again (its statement taken from the cache) reads
        // the file as it is now.
        RowReader again(db, QStringLiteral("SELECT ID FROM People ORDER BY rowid"));
        int n = 0;
        while (again.next())
            ++n;
        // One more than before, W2, which shows that the rows are read again and not remembered.
        QCOMPARE(n, 5);
    }

    // --- One connection per file and thread -------------------------------

    void routinesOfAThreadShareOneConnection()
    {
        Database db = freshDb();
        db.exec(QStringLiteral("CREATE TABLE Counter (n INTEGER)"));
        db.exec(QStringLiteral("INSERT INTO Counter VALUES (0)"));
        // Two routines that each open the database, as the forms do.
        const auto raiseCounter = [this] {
            // Gives the thread's one connection, so what is written through it belongs to the
            // transaction begun outside on db. With a connection of its own the routine would run
            // into that transaction's lock.
            Database own = Database::open(m_path);
            Recordset counter = own.openTable(QStringLiteral("Counter"));
            // The recordset stands on the table's single row. Reading and writing the number
            // inside one transaction keeps the increase whole.
            counter.setValue(QStringLiteral("n"), counter.value(QStringLiteral("n")).toInt() + 1);
            counter.update();
        };
        const auto addPatient = [this] {
            Database own = Database::open(m_path);
            own.addRow(QStringLiteral("People"), {"ID"}, {"CN000001"});
        };
        {
            // Left without commit(), so the counter and the added row go together although two
            // separate handles wrote them.
            Transaction tx(db);
            raiseCounter();
            addPatient();
            // Not committed: neither is kept.
        }
        QCOMPARE(stored(QStringLiteral("SELECT n FROM Counter")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM People WHERE ID = 'CN000001'")), QStringLiteral("0"));
        {
            Transaction tx(db);
            raiseCounter();
            addPatient();
            tx.commit();
        }
        QCOMPARE(stored(QStringLiteral("SELECT n FROM Counter")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM People WHERE ID = 'CN000001'")), QStringLiteral("1"));
        // The name of Qt's connection is compared, the direct proof that both handles use one.
        QCOMPARE(Database::open(m_path).sql().connectionName(), db.sql().connectionName());
    }

    void anInnerTransactionRollsBackOnlyItsOwnChanges()
    {
        Database db = freshDb();
        {
            // Of the two inner transactions the first ends without commit() and loses TX000002
            // alone; the second commits TX000003. TX000001, written before them, is not touched by
            // either.
            Transaction outer(db);
            db.addRow(QStringLiteral("People"), {"ID"}, {"TX000001"});
            {
                Transaction inner(db);
                db.addRow(QStringLiteral("People"), {"ID"}, {"TX000002"});
            }
            {
                Transaction inner(db);
                db.addRow(QStringLiteral("People"), {"ID"}, {"TX000003"});
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(stored(QStringLiteral("SELECT ID FROM People WHERE ID LIKE 'TX%' ORDER BY ID")),
                 QStringLiteral("TX000001\nTX000003"));
    }

    void everyThreadHasItsOwnConnection()
    {
        Database db = freshDb();
        QString name;
        int rows = 0;
        // Qt lets a connection be used only in the thread that made it, so the open in here cannot
        // hand out the one db has. The results are written by reference and read only after wait()
        // has seen the thread end.
        std::unique_ptr<QThread> thread(QThread::create([&] {
            Database own = Database::open(m_path);
            name = own.sql().connectionName();
            rows = own.openTable(QStringLiteral("People")).count();
        }));
        thread->start();
        QVERIFY(thread->wait(ztest::Patience));
        QVERIFY(!name.isEmpty());
        QVERIFY(name != db.sql().connectionName());
        // The other connection reads the same file and finds the rows of freshDb().
        QCOMPARE(rows, 3);
    }

    void aLockOutlastingTheWaitNamesTheDataFolder_data()
    {
        QTest::addColumn<bool>("reading"); // the other program reads (else writes) meanwhile
        QTest::newRow("another program writes") << false;
        QTest::newRow("another program reads while we commit") << true;
    }
    void aLockOutlastingTheWaitNamesTheDataFolder()
    {
        QFETCH(bool, reading);
        // A short wait, because the lock held below is not released while we try; it is set back
        // to this file's usual 2 seconds further down.
        Database::setBusyTimeout(300);
        Database db = freshDb();
        const QString before = stored(QStringLiteral("SELECT rowid, * FROM People"));
        {
            // Another program holds the file: a connection of its own.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(m_path);
            QVERIFY(other.open());
            QSqlQuery q(other);
            // BEGIN IMMEDIATE takes the right to write at once, so we cannot write at all. A plain
            // BEGIN takes nothing until the SELECT below reads; that lock lets us write into our
            // cache and stops us at the commit.
            QVERIFY(q.exec(reading ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM People")) && q.next());
            // Whichever step meets the lock, the error has to be Busy and has to name the folder
            // and the file, so that the user knows what is being held.
            try {
                Transaction tx(db);
                db.addRow(QStringLiteral("People"), {"ID"}, {"LK000001"});
                db.addRow(QStringLiteral("People"), {"ID"}, {"LK000002"});
                tx.commit();
                QFAIL("wrote past another program's lock");
            } catch (const DbError &e) {
                QCOMPARE(e.code(), DbError::Busy);
                QVERIFY2(e.description().contains(QDir::toNativeSeparators(m_dir.path())), qPrintable(e.description()));
                QVERIFY(e.description().contains(QLatin1String("t.mdb")));
            }
            q.finish();
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        }
        // Outside the block on purpose: Qt wants a connection removed only after the QSqlDatabase
        // and QSqlQuery objects that use it are gone.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        Database::setBusyTimeout(2000);
        // Nothing of the stopped transaction was written.
        QCOMPARE(stored(QStringLiteral("SELECT rowid, * FROM People")), before);
        // The same Database works on once the lock is gone: three rows and this one make four.
        db.addRow(QStringLiteral("People"), {"ID"}, {"LK000003"});
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM People")), QStringLiteral("4"));
    }

    // --- A file or folder this account may not write ------------------------

    // SQLite opens a file this account may not write read-only, without a
    // word, and such a connection never writes. Each kind of write through
    // one fails with the plain reason while the file is not writable, writes
    // nothing, and works on the same Database once the file is writable
    // again: no program has to be started again.
    void aFileNotWritableAtTheOpenIsWrittenOnceItIs_data()
    {
        QTest::addColumn<QString>("write");
        for (const char *write :
             {"transaction", "statement", "row added", "rows deleted", "recordset row changed", "recordset row added",
              "recordset row deleted", "transaction of a handle opened again", "format upgraded"})
            QTest::newRow(write) << QString::fromLatin1(write);
    }
    void aFileNotWritableAtTheOpenIsWrittenOnceItIs()
    {
        // The superuser may write whatever the modes say, so the refusal can be seen only as an
        // ordinary account.
        ZTEST_AS_ORDINARY_USER();
        QFETCH(QString, write);
        // The Database it returns is dropped at once, so that the open below meets the file
        // already read-only.
        freshDb();
        // Puts the format number back to that of an earlier file; without it upgradeFormat() would
        // have nothing to write and could not fail.
        if (write == QLatin1String("format upgraded"))
            ztest::sqlite(m_path, QStringLiteral("PRAGMA user_version = 0"));
        const QString everything = QStringLiteral("SELECT rowid, * FROM People; PRAGMA user_version;");
        const QString before = stored(everything);
        ModesFor readOnly(m_path, ReadOnly);
        QVERIFY(readOnly.isSet());
        Database db = Database::open(m_path);
        // Reading works on such a file, which is why the missing right shows only at the first
        // write.
        QCOMPARE(db.openTable(QStringLiteral("People")).count(), 3);
        // One of the nine kinds of write, chosen by the data row. It is called twice with
        // different IDs, first while the file is read-only and then once it is writable, so both
        // calls go the same way through the layer.
        const auto attempt = [&](const QString &id) {
            const QString people = QStringLiteral("People");
            if (write == QLatin1String("transaction")) {
                Transaction tx(db);
                db.addRow(people, {"ID"}, {id});
                tx.commit();
            } else if (write == QLatin1String("statement")) {
                db.exec(QStringLiteral("UPDATE People SET \"Last Name\" = ? WHERE ID = 'SM000002'"), {id});
            } else if (write == QLatin1String("row added")) {
                db.addRow(people, {"ID"}, {id});
            } else if (write == QLatin1String("rows deleted")) {
                db.deleteRows(people, QStringLiteral("ID"), QStringLiteral("SM000002"));
            } else if (write == QLatin1String("recordset row changed")) {
                Recordset rows = db.findRows(people, QStringLiteral("ID"), QStringLiteral("SM000002"));
                rows.setValue(QStringLiteral("Last Name"), id);
                rows.update();
            } else if (write == QLatin1String("recordset row added")) {
                Recordset rows = db.openTable(people);
                rows.addNew({"ID"}, {id});
            } else if (write == QLatin1String("recordset row deleted")) {
                Recordset rows = db.findRows(people, QStringLiteral("ID"), QStringLiteral("OX000003"));
                rows.deleteCurrent();
            } else if (write == QLatin1String("transaction of a handle opened again")) {
                // Begins the transaction on a second handle of the same file, while db stays open.
                Database again = Database::open(m_path);
                Transaction tx(again);
                again.addRow(people, {"ID"}, {id});
                tx.commit();
            } else {
                db.upgradeFormat();
            }
        };
        try {
            attempt(QStringLiteral("RO000001"));
            QFAIL("wrote a file this account may not write");
        } catch (const DbError &e) {
            QVERIFY2(e.isNotWritable(), qPrintable(e.description()));
            QCOMPARE(e.notWritableReason(), notWritableReason(QStringLiteral("t.mdb")));
            // The reason has two lines for a message box; the description has to fit in one, so
            // its line end becomes a blank and a full stop closes it.
            QCOMPARE(e.description(),
                     notWritableReason(QStringLiteral("t.mdb")).replace(QLatin1Char('\n'), QLatin1Char(' '))
                         + QLatin1Char('.'));
            QVERIFY(ComErrorText(e).contains(QStringLiteral("Description = ") + e.description()));
        }
        // Rows and format number are both as before the refused write.
        QCOMPARE(stored(everything), before);

        // Writable again: the next write works, on the same Database.
        QVERIFY(readOnly.restore());
        try {
            // Through the same db, without a new open by the caller: the layer itself has to
            // exchange its read-only connection.
            attempt(QStringLiteral("RW000002"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("not written once writable: ") + e.description()));
        }
        const QString after = stored(everything);
        QVERIFY(after != before);
        // The refused write must not be made up for later, when the file can be written.
        QVERIFY(!after.contains(QLatin1String("RO000001")));
        // The connection stays one for the file and the thread.
        QCOMPARE(Database::open(m_path).sql().connectionName(), db.sql().connectionName());
    }

    // A connection handed out again by a new open is writable once the file
    // is, for a statement of Qt's on it too.
    void aConnectionHandedOutAgainIsWritableOnceTheFileIs()
    {
        ZTEST_AS_ORDINARY_USER();
        freshDb();
        ModesFor readOnly(m_path, ReadOnly);
        QVERIFY(readOnly.isSet());
        // Keeps the read-only connection in use, so the open further down is handed the same one
        // again.
        Database db = Database::open(m_path);
        QVERIFY_THROWS_EXCEPTION(DbError, db.addRow(QStringLiteral("People"), {"ID"}, {"RO000001"}));
        QVERIFY(readOnly.restore());
        Database again = Database::open(m_path);
        {
            // Qt's query goes to the connection directly, past the layer's own writing. It can
            // work only if the open above has already made the connection writable.
            QSqlQuery insert(again.sql());
            QVERIFY2(insert.exec(QStringLiteral("INSERT INTO People (ID) VALUES ('QT000001')")),
                     qPrintable(insert.lastError().text()));
        }
        QCOMPARE(stored(QStringLiteral("SELECT ID FROM People WHERE ID LIKE 'QT%'")), QStringLiteral("QT000001"));
    }

    // A connection is opened again only while nothing of it is in use:
    // under a reader that walks, a write still fails (with SQLite's text,
    // the file being writable); the reader walks on, and once it is gone
    // the next write works.
    void aConnectionInUseIsNotOpenedAgainUnderIt()
    {
        ZTEST_AS_ORDINARY_USER();
        freshDb();
        ModesFor readOnly(m_path, ReadOnly);
        QVERIFY(readOnly.isSet());
        Database db = Database::open(m_path);
        // From here the file may be written, but the connection was opened when it could not be
        // and still refuses.
        QVERIFY(readOnly.restore());
        {
            // The reader's statement belongs to the connection; opening that again now would take
            // the rows away from under it.
            RowReader rows(db, QStringLiteral("SELECT ID FROM People ORDER BY rowid"));
            QVERIFY(rows.next());
            try {
                db.addRow(QStringLiteral("People"), {"ID"}, {"RU000001"});
                QFAIL("a connection in use was opened again");
            } catch (const DbError &e) {
                // The file's rights are in order, so the advice to ask the administrator would be
                // wrong here; SQLite's own words about a readonly database are passed on.
                QVERIFY(!e.isNotWritable());
                QVERIFY2(e.description().contains(QLatin1String("readonly")), qPrintable(e.description()));
            }
            // The failed write has not moved the reader: it still holds its row and goes on to the
            // next.
            QCOMPARE(rows.text(0), QStringLiteral("OB000001"));
            QVERIFY(rows.next());
            QCOMPARE(rows.text(0), QStringLiteral("SM000002"));
        }
        // With the reader gone nothing uses the connection, so it may be opened again, and the
        // write goes through.
        db.addRow(QStringLiteral("People"), {"ID"}, {"RU000002"});
        QCOMPARE(stored(QStringLiteral("SELECT ID FROM People WHERE ID LIKE 'RU%'")), QStringLiteral("RU000002"));
    }

    // A data folder this account may not write refuses the journal of every
    // write: the plain reason names the folder. The connection, opened
    // writable, writes again as soon as the folder is writable.
    void aFolderNotWritableIsToldInPlainWords()
    {
        ZTEST_AS_ORDINARY_USER();
        Database db = freshDb();
        // The database file itself stays writable. SQLite has to make its journal beside it before
        // it changes anything, and the folder refuses that.
        ModesFor readOnly(m_dir.path(), ReadOnlyFolder);
        QVERIFY(readOnly.isSet());
        try {
            Transaction tx(db);
            db.addRow(QStringLiteral("People"), {"ID"}, {"RO000001"});
            tx.commit();
            QFAIL("wrote in a folder this account may not write");
        } catch (const DbError &e) {
            QVERIFY2(e.isNotWritable(), qPrintable(e.description()));
            // The empty name stands for the folder: the fault lies there and not in t.mdb.
            QCOMPARE(e.notWritableReason(), notWritableReason(QString()));
        }
        QVERIFY(readOnly.restore());
        // No new open is needed, as this connection was writable from the start. The pattern R%
        // below would also show RO000001 if it had been written.
        db.addRow(QStringLiteral("People"), {"ID"}, {"RW000001"});
        QCOMPARE(stored(QStringLiteral("SELECT ID FROM People WHERE ID LIKE 'R%' ORDER BY ID")),
                 QStringLiteral("RW000001"));
    }

    // Whatever step of the data layer finds no memory (the open through
    // Qt's driver, a statement's preparation, a row read, a write, the
    // commit) says so as such: the program tells a lack of memory in its own
    // words, never the database's numbered text. SQLite is held to a ceiling
    // of its heap that grows from far too little to enough, over a fresh
    // connection each time; every failure on the way is a lack of memory.
    void everyStepWithoutMemorySaysSo()
    {
        {
            Database db = freshDb();
            // 400 rows with names of 60 letters give the sorted query below something to hold in
            // memory. With the three of freshDb() the table has 403.
            Transaction tx(db);
            for (int i = 0; i < 400; ++i)
                db.addRow(QStringLiteral("People"), {"ID", "Last Name"},
                          {QStringLiteral("HL%1").arg(i, 6, 10, QLatin1Char('0')), QString(60, QLatin1Char('x'))});
            tx.commit();
        }
        // The ceiling counts for all of SQLite in the process, so it has to be lifted even when a
        // check fails; 0 means none.
        const auto restore = qScopeGuard([] { sqlite3_hard_heap_limit64(0); });
        int failed = 0;
        int whole = 0;
        QStringList told;
        // Grows by an eighth and 512 bytes: 2048, 2816, 3680 and so on up to 4 MiB. The small
        // steps at the start let the memory run out at many different places.
        for (sqlite3_int64 ceiling = 2048; ceiling < (sqlite3_int64(4) << 20); ceiling += ceiling / 8 + 512) {
            sqlite3_hard_heap_limit64(ceiling);
            try {
                // Inside the try, so each round opens, works and closes under its own ceiling.
                Database db = Database::open(m_path);
                Transaction tx(db);
                db.addRow(QStringLiteral("People"), {"ID", "Last Name"}, {QStringLiteral("HL-NEW"), "New"});
                // Sorting by a column without an index makes SQLite gather the rows first, which
                // needs memory of its own.
                Recordset rows = db.query(QStringLiteral("SELECT * FROM People ORDER BY \"Last Name\", ID"));
                int read = 0;
                for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
                    read += rows.text(QStringLiteral("ID")).isEmpty() ? 0 : 1;
                // 403 rows and the new one. A walk cut short by lack of memory must throw, not
                // look like the end of the rows.
                QCOMPARE(read, 404);
                // Takes the added row away again, so a round that succeeds leaves the table as it
                // was for the next.
                db.exec(QStringLiteral("DELETE FROM People WHERE ID = 'HL-NEW'"));
                tx.commit();
                ++whole;
            } catch (const DbError &e) {
                ++failed;
                // Errors that do not call themselves a lack of memory are gathered with their
                // ceiling and reported together after the sweep.
                if (!e.isOutOfMemory())
                    told << QStringLiteral("%1 bytes: %2").arg(ceiling).arg(e.description());
            } catch (const std::bad_alloc &) {
                ++failed;
            }
        }
        // Lifted before the results are checked, so the checks themselves run with memory enough.
        sqlite3_hard_heap_limit64(0);
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
        // The walk met both ends: no room to open, and room for all of it.
        QVERIFY(failed > 0);
        QVERIFY(whole > 0);
        // No round has left HL-NEW behind, neither a whole one, which deletes it, nor a failed
        // one, which is rolled back.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM People")), QStringLiteral("403"));
    }

    // Every step of a save under the account's limit of a file's size and
    // of its open files, swept from none left to room for all of it: each
    // either works whole or fails whole with the cause in the office's
    // words, the file (the database or its journal) named, and SQLite's
    // code and the system's error number in the routines' text; never
    // SQLite's "disk I/O error" or "unable to open database file" alone.
    void everyStepUnderALimitSaysWhy_data()
    {
        QTest::addColumn<int>("resource");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("error");
        QTest::newRow("file-size limit") << int(RLIMIT_FSIZE) << "the file would be larger than this account may write"
                                         << EFBIG;
        QTest::newRow("open-files limit") << int(RLIMIT_NOFILE) << "too many open files for this account" << EMFILE;
    }
    void everyStepUnderALimitSaysWhy()
    {
        QFETCH(int, resource);
        QFETCH(QString, words);
        QFETCH(int, error);
        {
            Database db = freshDb();
        }
        const QString rowsBefore = stored(QStringLiteral("SELECT COUNT(*) FROM People"));
        // The real path with links resolved, since that is how the error names the file.
        const QString folder = QDir(QFileInfo(m_path).absolutePath()).canonicalPath();
        // The steps: bytes a file may hold; descriptors beyond those open.
        QList<rlim_t> steps;
        // File sizes double from 512 bytes to 256 KiB, after a first step of 0; descriptors go
        // from none to 6 more than are open.
        if (resource == RLIMIT_FSIZE)
            for (rlim_t bytes = 0; bytes <= 256 * 1024; bytes = bytes ? bytes * 2 : 512)
                steps << bytes;
        else
            for (rlim_t more = 0; more <= 6; ++more)
                steps << more;
        int failed = 0;
        int whole = 0;
        for (const rlim_t step : std::as_const(steps)) {
            // Counted anew at each step, because each step that succeeded has added its 200 rows.
            const QString rows = stored(QStringLiteral("SELECT COUNT(*) FROM People"));
            rlimit saved{};
            QVERIFY(::getrlimit(resource, &saved) == 0);
            // A write beyond the file-size limit sends SIGXFSZ, which ends the process unless it
            // is ignored; ignored, the write fails with EFBIG and the cause can be reported.
            const auto signal = std::signal(SIGXFSZ, SIG_IGN);
            // Holds the error beyond the block: the checks below start the sqlite3 tool and need
            // files, so the limit must be lifted before they run.
            std::optional<DbError> met;
            {
                const auto restore = qScopeGuard([&] {
                    ::setrlimit(resource, &saved);
                    std::signal(SIGXFSZ, signal);
                });
                // Only the current limit is lowered and the upper one kept, so an ordinary account
                // may raise it again.
                rlimit limit = saved;
                // The limit is one above the highest number allowed. With 5 the lowest free one, a
                // step of 2 sets 7 and leaves the numbers 5 and 6.
                limit.rlim_cur = resource == RLIMIT_FSIZE ? step : lowestFreeDescriptor() + step;
                QVERIFY(::setrlimit(resource, &limit) == 0);
                try {
                    Database db = Database::open(m_path);
                    Transaction tx(db);
                    // 200 rows of 200 letters are 40000 bytes of text, so the file has to grow and
                    // the smaller sizes cannot hold it.
                    for (int i = 0; i < 200; ++i)
                        db.addRow(QStringLiteral("People"), {"ID", "Last Name"},
                                  {QStringLiteral("LM%1-%2").arg(step).arg(i), QString(200, QLatin1Char('x'))});
                    tx.commit();
                } catch (const DbError &e) {
                    met = e;
                }
            }
            const QString at = QStringLiteral("at %1: ").arg(step);
            if (!met) {
                ++whole;
                // A save that reported no error must have stored all 200 rows.
                QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM People")), QString::number(rows.toInt() + 200));
                continue;
            }
            ++failed;
            QVERIFY2(met->isFileFailure(), qPrintable(at + met->description()));
            const QString reason = met->fileFailureReason();
            QVERIFY2(reason.contains(words), qPrintable(at + reason));
            // The quote is left open behind t.mdb, so the journal, whose name goes on from there,
            // is accepted as well.
            QVERIFY2(reason.contains(QStringLiteral("\"%1").arg(QDir(folder).filePath(QStringLiteral("t.mdb")))),
                     qPrintable(at + reason));
            QCOMPARE(met->systemError(), error);
            // SQLite's code has to be there beside the system's; which one it is depends on the
            // step that failed.
            QVERIFY2(met->sqliteCode() != 0, qPrintable(at + reason));
            const QString text = ComErrorText(*met);
            QVERIFY2(text.startsWith(QStringLiteral("Code = 80004005\nMessage = Unspecified error\n")),
                     qPrintable(text));
            QVERIFY2(
                text.contains(
                    QStringLiteral("(SQLite's code %1, the system's error %2)\n").arg(met->sqliteCode()).arg(error)),
                qPrintable(text));
            // Nothing of it stored, the file sound.
            QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM People")), rows);
            // The rows can be right while an index or a page is not, so SQLite checks the whole
            // file after each failure.
            QCOMPARE(stored(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        }
        // Both counts have to be above zero, or the sweep would have missed the limit or never got
        // past it.
        QVERIFY(failed > 0);
        QVERIFY(whole > 0);
        QVERIFY(stored(QStringLiteral("SELECT COUNT(*) FROM People")).toInt() > rowsBefore.toInt());
    }

    void foldCaseIsFull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ASCII") << "SMITH" << "smith";
        QTest::newRow("umlaut") << "MÜLLER" << "müller";
        // Full folding may lengthen a text: ß becomes ss, and the ligature ﬁ becomes f and i.
        QTest::newRow("sharp s") << "Straße" << "strasse";
        QTest::newRow("capital sharp s") << "STRAẞE" << "strasse";
        QTest::newRow("ligature") << "ﬁnn" << "finn";
        QTest::newRow("Greek final sigma") << "ΟΔΟΣ" << "οδοσ";
        // A letter that takes two QChars; folding it unit by unit would leave it unchanged.
        QTest::newRow("outside the BMP") << "𐐀" << "𐐨";
    }
    void foldCaseIsFull()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldCase(text), folded);
        // Each form of the folded text folds back to it.
        const QStringList forms = caseVariants(folded, 1000);
        QVERIFY(forms.contains(folded));
        // The forms serve to find stored texts equal to the folded one, so a form that folds to
        // anything else would bring in another name.
        for (const QString &form : forms)
            QCOMPARE(foldCase(form), folded);
    }

    void specialFoldingIsWhatTheIndexesKeepApart()
    {
        // The letters whose folding is longer or ASCII: exactly those the
        // indexes' pattern names.
        int special = 0;
        // Walks all of Unicode above ASCII. The surrogates are left out, being halves of a pair
        // and not letters.
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            QString letter;
            // Above U+FFFF a letter needs two units in a QString, high surrogate first.
            if (QChar::requiresSurrogates(c))
                letter = QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c));
            else
                letter = QString(QChar(char16_t(c)));
            const QString folded = foldCase(letter);
            // ß gives ss, two letters, and the Kelvin sign gives the ASCII k, so both are special.
            // Ü gives ü, one letter outside ASCII, and is not.
            const bool expected = folded.toUcs4().size() > 1 || folded.at(0).unicode() < 0x80;
            QVERIFY2(hasSpecialFolding(c) == expected, qPrintable(QString::number(c, 16)));
            special += expected ? 1 : 0;
        }
        // Pins the number, so a change in the folding data shows here: the indexes' pattern would
        // then no longer name the right letters.
        QCOMPARE(special, 106);
        // ß, U+00DF, is the first special letter in the order of the codes and so opens the
        // pattern's list.
        QVERIFY(specialFoldingGlob().startsWith(QStringLiteral("*[ß")));
    }

};

// Without windows: a plain core application is enough for Qt's database driver and for the
// application folder that notWritableReason() asks for.
QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
