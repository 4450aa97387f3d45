/*
 * Checks how files become profile records in ProfileImport, through its two entry points.
 * readDocument takes a profile file or a "Key: value" text and tells the user in message boxes why
 * a file is refused; readDroppedFile takes profile files only, stays silent about one it cannot
 * use yet, and moves one that has settled without becoming a profile into the folder Rejected. The
 * helpers build one good example of each format, and the data rows damage a copy of it in one
 * respect. Each test sets up ScriptedMessages before the call, so the texts, their order and their
 * number are checked together with the record returned.
 */
#include "main/shell/ProfileImport.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using zshared::ProfileFile;

namespace {
const QString NotProper = QStringLiteral("This file is not a proper Zenta Profile or email file.");

// Slot 11 is the one read back as DateOfBirthSlot. It holds text that is no date on purpose: a
// date in a profile file is passed on as it stands, while one in a text profile is checked and
// rewritten.
QByteArray fullProfile(const QByteArray &type = "Zenta Profile   ")
{
    ProfileFile p;
    p.setTypeText(type);
    p.setSlot(1, QStringLiteral("Smith"));
    p.setSlot(3, QStringLiteral("Ann"));
    p.setSlot(11, QStringLiteral("not a date at all"));
    p.setSlot(58, QStringLiteral("Aetna"));
    return p.bytes();
}

// Keys, their order and the CR LF line ends make up a text that is accepted; the rows below break
// one of these at a time. MI stands before FirstName, and an exchange of the two is enough for a
// refusal.
QByteArray textProfile(const QByteArray &dob = "7/4/65", const QByteArray &eol = "\r\n")
{
    QByteArray t;
    const QList<QPair<QByteArray, QByteArray>> lines = {
        {"LastName", "Smith"}, {"MI", "J"}, {"FirstName", "Ann"}, {"HomeAddress", "12 Oak Street"},
        {"HomeAddressCity", "Springfield"}, {"HomeAddressState", "IL"}, {"HomeAddressZipCode", "62704"},
        {"HomePhoneNumber", "555"}, {"DateofBirth", dob}, {"Email", "a@b.c"}, {"Sex", "Female"},
        {"Age", "60"}, {"CellPhone", "556"},
    };
    for (const auto &l : lines)
        t += l.first + ": " + l.second + eol;
    return t;
}
} // namespace

class tst_ProfileImport : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests of the class, so a file written by one row is still there for the next.
    QTemporaryDir m_dir;

    // Truncates, since the rows of one test reuse a single name and a shorter content must not
    // keep the tail of a longer one. The QFile is closed on return, so the content is on disk
    // before the caller uses the path.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(content);
        return path;
    }

private slots:
    void documents_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("dateOfBirth");

        // A profile file goes on unchanged, whatever its slots hold.
        QTest::newRow("profile file") << fullProfile() << true << QStringList() << "Smith"
                                      << "not a date at all";
        QTest::newRow("web form") << fullProfile("Zenta Profile-webform") << true << QStringList()
                                  << "Smith" << "not a date at all";
        QTest::newRow("short profile file") << fullProfile().left(1000) << false << QStringList{NotProper}
                                            << "" << "";
        QTest::newRow("long profile file") << fullProfile() + "trailing" << false << QStringList{NotProper}
                                           << "" << "";
        // Overwrites 256 bytes from offset 768 with letters, which leaves no terminator there. The
        // length stays right, so the refusal comes from the content and not from the size check
        // that the short and long rows meet.
        QByteArray unterminated = fullProfile();
        unterminated.replace(512 + 256, 256, QByteArray(256, 'S'));
        QTest::newRow("slot without end") << unterminated << false << QStringList{NotProper} << "" << "";

        // Month first, padded to two digits, the year widened to four: 7/4/65 gives 07/04/1965,
        // and 3.9.05 with dots gives 03/09/2005.
        QTest::newRow("text profile") << textProfile() << true << QStringList() << "Smith" << "07/04/1965";
        QTest::newRow("3.9.05") << textProfile("3.9.05") << true << QStringList() << "Smith" << "03/09/2005";
        // A bad date does not stop the import. The user is told, and the record keeps month and
        // day with four blanks for the year: 7/4/6 gives "07/04/" and four spaces.
        QTest::newRow("bad date of birth")
            << textProfile("7/4/6") << true << QStringList{"The Date of birth is not a valid entry"}
            << "Smith" << "07/04/    ";
        QTest::newRow("LF-only lines") << textProfile("7/4/65", "\n") << false << QStringList{NotProper}
                                       << "" << "";
        QByteArray outOfOrder = textProfile();
        // The text searched for must match the bytes of textProfile exactly. If the helper changes
        // and it no longer matches, replace does nothing and the row holds a valid profile.
        outOfOrder.replace("MI: J\r\nFirstName: Ann\r\n", "FirstName: Ann\r\nMI: J\r\n");
        QTest::newRow("keys out of order") << outOfOrder << false << QStringList{NotProper} << "" << "";
        // Sex comes after DateofBirth, so the date is reported before the missing key is found:
        // two messages in that order, and no record.
        QByteArray badDateThenMissing = textProfile("7/4/6");
        badDateThenMissing.replace("Sex: Female\r\n", "");
        QTest::newRow("bad date, then a key missing")
            << badDateThenMissing << false
            << QStringList{"The Date of birth is not a valid entry", NotProper} << "" << "";
        QTest::newRow("empty file") << QByteArray() << false << QStringList{NotProper} << "" << "";
        QTest::newRow("binary junk") << QByteArray(5000, '\xff') << false << QStringList{NotProper} << ""
                                     << "";
    }
    void documents()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, imported);
        QFETCH(QStringList, messages);
        QFETCH(QString, lastName);
        QFETCH(QString, dateOfBirth);
        ztest::ScriptedMessages boxes;
        const auto record = ProfileImport::readDocument(file(QStringLiteral("doc.txt"), content));
        QCOMPARE(boxes.texts(), messages);
        QCOMPARE(record.has_value(), imported);
        // Refused rows have no record, so their empty name and date columns are never compared.
        if (record) {
            QCOMPARE(record->slot(ProfileFile::LastNameSlot), lastName);
            QCOMPARE(record->slot(ProfileFile::DateOfBirthSlot), dateOfBirth);
        }
    }

    void profileFileComesBackByteForByte()
    {
        ztest::ScriptedMessages boxes;
        const QByteArray bytes = fullProfile();
        const auto record = ProfileImport::readDocument(file(QStringLiteral("p.zta"), bytes));
        QVERIFY(record);
        QCOMPARE(record->bytes(), bytes);
        QCOMPARE(record->slot(58), QStringLiteral("Aetna"));
    }

    // A record made from text is imported although its kind is NotAProfile, so the kind alone does
    // not tell whether an import succeeded.
    void textProfileHasAnEmptyTypeText()
    {
        ztest::ScriptedMessages boxes;
        const auto record = ProfileImport::readDocument(file(QStringLiteral("mail.msg"), textProfile()));
        QVERIFY(record);
        QVERIFY(record->typeText().isEmpty());
        QCOMPARE(record->kind(), ProfileFile::Kind::NotAProfile);
    }

    void missingFileIsNamed()
    {
        ztest::ScriptedMessages boxes;
        const QString path = m_dir.filePath(QStringLiteral("gone.zta"));
        QVERIFY(!ProfileImport::readDocument(path));
        QCOMPARE(boxes.texts(), QStringList{QDir::toNativeSeparators(path) + QStringLiteral(" was not found.")});
    }

    void folderIsRefused()
    {
        ztest::ScriptedMessages boxes;
        QVERIFY(!ProfileImport::readDocument(m_dir.path()));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.lastText().contains(QDir::toNativeSeparators(m_dir.path())));
    }

    // Growing the file to one byte past the limit keeps the valid text at its start, so the size
    // alone causes the refusal. Three messages follow, from the general to the one that names the
    // file.
    void hugeTextIsNotReadIntoMemory()
    {
        ztest::ScriptedMessages boxes;
        const QString path = file(QStringLiteral("huge.txt"), textProfile());
        QFile f(path);
        QVERIFY(f.resize(ProfileImport::MaxTextProfileSize + 1));
        QVERIFY(!ProfileImport::readDocument(path));
        QCOMPARE(boxes.texts(), QStringList({"Not enough memory to perform the requested task.",
                                             "Error in reading file information",
                                             "An unexpected error occurred while reading "
                                                 + QDir::toNativeSeparators(path) + "."}));
    }

    void droppedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("offered");
        QTest::newRow("profile file") << fullProfile() << true;
        QTest::newRow("web form") << fullProfile("Zenta Profile-webform") << true;
        // Still being copied in: left for the next scan.
        QTest::newRow("part of a profile file") << fullProfile().left(4096) << false;
        QTest::newRow("longer than a record") << fullProfile() + "x" << false;
        QTest::newRow("text profile named .zta") << textProfile() << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    // The files have just been written, so those not offered are neither moved nor reported. The
    // same 4096 bytes are set aside once they are old enough, as the next test shows.
    void droppedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, offered);
        ztest::ScriptedMessages boxes;
        const QString path = file(QStringLiteral("dropped.zta"), content);
        const auto record = ProfileImport::readDroppedFile(path);
        QCOMPARE(record.has_value(), offered);
        if (record)
            QCOMPARE(record->bytes(), content);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(QFile::exists(path));
    }

    // The rows place the waiting time between 5 and 120 seconds since the last modification; a
    // file younger than that may still be growing.
    void settledFileThatIsNoProfileIsSetAsideOnce_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("text named .zta, long there") << textProfile() << 600 << true;
        QTest::newRow("part of a profile, long there") << fullProfile().left(4096) << 120 << true;
        QTest::newRow("part of a profile, just written") << fullProfile().left(4096) << 5 << false;
    }
    void settledFileThatIsNoProfileIsSetAsideOnce()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, setAside);
        QTemporaryDir data;
        const QString path = QDir(data.path()).filePath(QStringLiteral("broken.zta"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
            out.close();
            // Opened a second time because writing the buffered content would set the modification
            // time to now again. ReadWrite keeps the content, where WriteOnly alone would truncate
            // it.
            QVERIFY(out.open(QIODevice::ReadWrite));
            QVERIFY(out.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                    QFileDevice::FileModificationTime));
        }
        // A file of the same name set aside before is not overwritten.
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("Rejected")));
        QFile earlier(QDir(data.path()).filePath(QStringLiteral("Rejected/broken.zta")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();

        ztest::ScriptedMessages boxes;
        QVERIFY(!ProfileImport::readDroppedFile(path));
        QCOMPARE(QFile::exists(path), !setAside);
        QCOMPARE(boxes.count(), setAside ? 1 : 0);
        // The name broken.zta is taken in Rejected, so the file moved there gets the number 2.
        const QString moved = QDir(data.path()).filePath(QStringLiteral("Rejected/broken (2).zta"));
        QCOMPARE(QFile::exists(moved), setAside);
        if (!setAside)
            return;
        QVERIFY(boxes.lastText().contains(QStringLiteral("broken.zta is not a proper Zenta Profile")));
        QFile kept(moved);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        // Seven bytes is the length of "earlier": the file set aside before is untouched.
        QCOMPARE(earlier.size(), qint64(7));
        // The next scan finds nothing to offer and says nothing more.
        QVERIFY(!ProfileImport::readDroppedFile(path));
        QCOMPARE(boxes.count(), 1);
    }

    void whatIsNoRegularFileIsNeverOpened_data()
    {
        // Dropped into the data folder: set aside at once, unopened; chosen
        // as a document: refused with its name.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("rejectedIsALink");
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("socket") << "socket" << false;
        QTest::newRow("FIFO, the rejected folder a link") << "fifo" << true;
    }
    // Opening a FIFO for reading waits until a writer appears, so code that opened it would hang
    // here instead of failing.
    void whatIsNoRegularFileIsNeverOpened()
    {
        QFETCH(QString, kind);
        QFETCH(bool, rejectedIsALink);
        QTemporaryDir data, outside;
        const QString path = QDir(data.path()).filePath(QStringLiteral("x.zta"));
        // Declared outside the branch because the server removes its socket file when it is
        // destroyed; the socket must last until the checks at the end.
        QLocalServer server;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            server.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(server.listen(path));
        }
        // With Rejected as a link, a plain move would put the file into the folder outside. The
        // checks below want a real folder in place of the link, and nothing in the link's target.
        if (rejectedIsALink)
            QVERIFY(QFile::link(outside.path(), QDir(data.path()).filePath(QStringLiteral("Rejected"))));
        ztest::ScriptedMessages boxes;
        QVERIFY(!ProfileImport::readDocument(path));
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Access to %1 was denied.").arg(QDir::toNativeSeparators(path))});

        QVERIFY(!ProfileImport::readDroppedFile(path));
        const QString rejected = QDir(data.path()).filePath(QStringLiteral("Rejected"));
        // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        struct stat moved
        {};
        // lstat looks at the entry itself without opening it, and the type shows that the FIFO or
        // socket was moved, not copied into a regular file.
        QCOMPARE(::lstat(QFile::encodeName(QDir(rejected).filePath(QStringLiteral("x.zta"))).constData(), &moved), 0);
        QCOMPARE(kind == QLatin1String("fifo") ? S_ISFIFO(moved.st_mode) : S_ISSOCK(moved.st_mode), true);
        QVERIFY(!QFileInfo(rejected).isSymLink());
        // QDir::System is needed to list FIFOs and sockets; without it a stray one would go unseen
        // and the list would be empty anyway.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
        // One message from readDocument and one from readDroppedFile.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("This file is not a proper Zenta Profile or email file.\n\nx.zta is not a "
                                "proper Zenta Profile; it was moved to the folder %1 and will not be "
                                "offered again.")
                     .arg(QDir::toNativeSeparators(rejected)));
    }

    // A file can disappear between the scan and the reading. Here that is no error to report,
    // unlike in readDocument, where the user chose the file and is told its name.
    void droppedFileThatCannotBeOpenedIsSkippedSilently()
    {
        ztest::ScriptedMessages boxes;
        QVERIFY(!ProfileImport::readDroppedFile(m_dir.filePath(QStringLiteral("vanished.zta"))));
        QCOMPARE(boxes.count(), 0);
    }
};

ZENTA_TEST_CLASS(tst_ProfileImport)
#include "tst_profileimport.moc"
