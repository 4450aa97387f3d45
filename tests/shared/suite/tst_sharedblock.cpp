/*
 * Checks how a console hands its settings to the modules it starts. The console creates a named
 * block of fixed size with the data folder, the report request and a close request in it; a module
 * opens the same block and reads or writes the fields. ModuleStart builds on that: it opens the
 * block, makes the data folder the current one, or tells the user that a console is needed. The
 * last tests cover the workstation identity, which the console publishes separately. The console
 * must come first in each case, and one process plays both sides except where a console has to
 * crash.
 */
#include "platform/os/StationIdentity.h"
#include "shared/suite/ConsoleWorkstation.h"
#include "shared/suite/ModuleStart.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestRunner.h"
#include "platform/text/LiteralBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using zshared::ReportRequestBlock;

// Reads the raw bytes past the block's own getters, so a getter and setter that are wrong in the
// same way cannot hide a moved field. The given width keeps zero bytes, which a plain C string
// would stop at.
static QByteArray field(const ReportRequestBlock &block, int offset, int width)
{
    return QByteArray(block.data() + offset, width);
}

class tst_SharedBlock : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void consoleWritesTheDataFolderAtTheStart()
    {
        ReportRequestBlock console;
        QCOMPARE(console.create(QStringLiteral("/srv/zenta data")), ReportRequestBlock::Result::Ok);
        // The path has 15 bytes; the two zeros after it are its terminator and the first unused
        // byte.
        QCOMPARE(field(console, 0, 17), ztext::bytesOf("/srv/zenta data\0\0"));
        // Everything else of a new block is zero.
        QCOMPARE(field(console, 512, ReportRequestBlock::Size - 512), QByteArray(ReportRequestBlock::Size - 512, '\0'));

        ReportRequestBlock module;
        QCOMPARE(module.open(), ReportRequestBlock::Result::Ok);
        QCOMPARE(module.dataFolder(), QStringLiteral("/srv/zenta data"));
    }

    // Pins the layout that separate programs share: texts at 0, 512 and 1024, ten parameters of
    // 512 bytes each from 1536, the profile path at 6656 and the close request at 6912. Moving a
    // field breaks every program that still uses the old offset.
    void fieldsLieAtTheirOffsets()
    {
        ReportRequestBlock block;
        QCOMPARE(block.create(QStringLiteral("/d")), ReportRequestBlock::Result::Ok);
        block.setReportDatabase(QStringLiteral("Reports.mdb"));
        block.setReportName(QStringLiteral("Schedule_OR"));
        block.setReportParameter(0, QStringLiteral("SMJO000042"));
        block.setReportParameter(9, QStringLiteral("last"));
        block.setProfilePath(QStringLiteral("/d/PDFReport/p.zta"));
        block.setCloseRequest(1);
        QCOMPARE(field(block, 512, 12), ztext::bytesOf("Reports.mdb\0"));
        QCOMPARE(field(block, 1024, 12), ztext::bytesOf("Schedule_OR\0"));
        QCOMPARE(field(block, 1536, 11), ztext::bytesOf("SMJO000042\0"));
        // The last parameter starts at 6144 and ends at 6656, exactly where the profile path
        // begins.
        QCOMPARE(field(block, 1536 + 9 * 512, 5), ztext::bytesOf("last\0"));
        QCOMPARE(field(block, 6656, 19), ztext::bytesOf("/d/PDFReport/p.zta\0"));
        // The close request is a four-byte integer with its lowest byte first.
        QCOMPARE(field(block, 6912, 4), ztext::bytesOf("\x01\0\0\0"));

        block.clearReportParameters();
        QCOMPARE(block.reportParameter(0), QString());
        QCOMPARE(block.reportParameter(9), QString());
    }

    void shorterTextLeavesTheOldTailBehindItsTerminator()
    {
        ReportRequestBlock block;
        block.create(QStringLiteral("/d"));
        block.setReportName(QStringLiteral("Schedule_Office"));
        block.setReportName(QStringLiteral("Sched"));
        // Only six bytes are written, "Sched" and a zero that replaces the "u"; the old
        // "le_Office" stays behind. Readers must therefore stop at the first zero.
        QCOMPARE(field(block, 1024, 16), ztext::bytesOf("Sched\0le_Office\0"));
        QCOMPARE(block.reportName(), QStringLiteral("Sched"));
    }

    void longTextIsCutToFitItsField()
    {
        ReportRequestBlock block;
        block.create(QStringLiteral("/d"));
        block.setReportParameter(1, QStringLiteral("next"));
        // Of the 600 characters 511 are kept and byte 511 is the terminator. One byte more would
        // run into parameter 1, which is why that one is filled first and checked afterwards.
        block.setReportParameter(0, QString(600, QLatin1Char('x')));
        QCOMPARE(block.reportParameter(0), QString(511, QLatin1Char('x')));
        QCOMPARE(field(block, 1536 + 511, 1), QByteArray(1, '\0'));
        QCOMPARE(block.reportParameter(1), QStringLiteral("next"));
        // The path field is 256 bytes wide, so 255 characters remain. The close request lies right
        // behind it and would no longer be 0 if the text ran over.
        block.setProfilePath(QString(300, QLatin1Char('p')));
        QCOMPARE(block.profilePath().size(), 255);
        QCOMPARE(block.closeRequest(), 0);
        // Report texts are in the offices' 8-bit code page: one byte a character.
        block.setReportName(QString(510, QLatin1Char('r')) + QStringLiteral("é"));
        QCOMPARE(block.reportName(), QString(510, QLatin1Char('r')) + QStringLiteral("é"));
        QCOMPARE(field(block, 1024 + 510, 2), ztext::bytesOf("\xe9\0"));
        // A path is cut before the character that would not fit whole.
        block.setProfilePath(QString(254, QLatin1Char('p')) + QStringLiteral("é"));
        QCOMPARE(block.profilePath(), QString(254, QLatin1Char('p')));
        QCOMPARE(field(block, 6656 + 254, 1), QByteArray(1, '\0'));
    }

    // A folder's path as the system holds it: the bytes of its name (UTF-8),
    // whatever script the office names its folders in, up to the field's
    // 511 bytes; every module reads back the very same path.
    void pathsAreStoredAsTheSystemNamesThem_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("Greek") << QStringLiteral("/srv/office/Praxis-Ωmega");
        QTest::newRow("Chinese") << QStringLiteral("/srv/office/d_数据");
        QTest::newRow("Cyrillic") << QStringLiteral("/srv/Практика");
        QTest::newRow("accented") << QStringLiteral("/srv/Cabinet médical");
        // Each of these characters takes two QChars and four bytes, so neither count can stand in
        // for the other.
        QTest::newRow("outside the basic plane") << QStringLiteral("/srv/office/\U0001D6C0-\U0001F3E5");
        // 5 bytes, 132 letters of two bytes and 131 of one make 400. That fits the data folder but
        // leaves too little room for a profile path below it.
        QTest::newRow("400 bytes") << QStringLiteral("/srv/") + QString(132, QChar(0x03A9))
                                          + QString(131, QLatin1Char('d'));
        // 5 bytes and 253 letters of two bytes make 511, the longest path that leaves room for the
        // terminator.
        QTest::newRow("511 bytes") << QStringLiteral("/srv/") + QString(253, QChar(0x00E9));
    }
    void pathsAreStoredAsTheSystemNamesThem()
    {
        QFETCH(QString, folder);
        const QByteArray bytes = folder.toUtf8();
        QVERIFY(bytes.size() <= 511);
        QCOMPARE(ReportRequestBlock::dataFolderProblem(folder), QString());
        ReportRequestBlock console;
        QCOMPARE(console.create(folder), ReportRequestBlock::Result::Ok);
        QCOMPARE(field(console, 0, int(bytes.size()) + 1), bytes + QByteArray(1, '\0'));
        ReportRequestBlock module;
        QCOMPARE(module.open(), ReportRequestBlock::Result::Ok);
        QCOMPARE(module.dataFolder(), folder);

        // The profile file the report program opens: the whole path where it
        // fits, else from the data folder on (the program runs there).
        const QString profile = folder + QStringLiteral("/PDFReport/Müller_Ωmega.zta");
        // The path below the folder adds 29 bytes. The 400-byte folder gives 429, over the limit
        // of 255, so only the part after the folder is stored; a short folder keeps its whole
        // path.
        const QString stored = ReportRequestBlock::profilePathFor(folder, profile);
        QCOMPARE(stored, profile.toUtf8().size() <= 255 ? profile : QStringLiteral("PDFReport/Müller_Ωmega.zta"));
        module.setProfilePath(stored);
        // Written through the module and read through the console, which shows that both look at
        // the same memory.
        QCOMPARE(console.profilePath(), stored);
        QCOMPARE(field(console, 6656, int(stored.toUtf8().size()) + 1), stored.toUtf8() + QByteArray(1, '\0'));
    }

    void dataFolderThatDoesNotFitFailsTheCreation_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("why");
        QTest::newRow("longer than its field")
            << QLatin1Char('/') + QString(511, QLatin1Char('d')) << "its path is 512 bytes long";
        // Only 301 characters, but 601 bytes: the limit has to be checked on the encoded path.
        QTest::newRow("longer than its field in bytes")
            << QLatin1Char('/') + QString(300, QChar(0x03A9)) << "its path is 601 bytes long";
        // U+FFFD is what Qt puts in place of bytes it cannot decode. The real name cannot be won
        // back from it, so the folder is refused.
        QTest::newRow("bytes that are no UTF-8") << QStringLiteral("/srv/caf\uFFFD") << "no UTF-8";
    }
    void dataFolderThatDoesNotFitFailsTheCreation()
    {
        QFETCH(QString, folder);
        QFETCH(QString, why);
        QVERIFY2(ReportRequestBlock::dataFolderProblem(folder).startsWith(why)
                     || ReportRequestBlock::dataFolderProblem(folder).contains(why),
                 qPrintable(ReportRequestBlock::dataFolderProblem(folder)));
        ReportRequestBlock block;
        QCOMPARE(block.create(folder), ReportRequestBlock::Result::Failed);
        QCOMPARE(block.errorString(), ReportRequestBlock::dataFolderProblem(folder));
        ReportRequestBlock module;
        // A refused folder must leave no block behind, or a module would start with a wrong path.
        QCOMPARE(module.open(), ReportRequestBlock::Result::Missing);
    }

    void newConsoleKeepsTheBlockOfARunningModule()
    {
        // Declared outside the inner scope so that it still holds the block when the first console
        // is gone.
        ReportRequestBlock module;
        {
            ReportRequestBlock first;
            first.create(QStringLiteral("/old"));
            first.setReportName(QStringLiteral("Schedule_OR"));
            first.setCloseRequest(1);
            QCOMPARE(module.open(), ReportRequestBlock::Result::Ok);
        }
        ReportRequestBlock second;
        // Creating over a block still in use replaces the data folder only; the report name and
        // close request stay, and the running module sees the new folder without opening the block
        // again.
        QCOMPARE(second.create(QStringLiteral("/new")), ReportRequestBlock::Result::Ok);
        QCOMPARE(module.dataFolder(), QStringLiteral("/new"));
        QCOMPARE(second.reportName(), QStringLiteral("Schedule_OR"));
        QCOMPARE(second.closeRequest(), 1);
    }

    void moduleWithoutConsoleTellsAndEnds_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("main program") << QStringLiteral("Zenta");
        QTest::newRow("scheduler") << QStringLiteral("ZentaAppointment");
        QTest::newRow("marketing") << QStringLiteral("ZentaMarketing");
        QTest::newRow("photo") << QStringLiteral("ZentaPhoto");
    }
    void moduleWithoutConsoleTellsAndEnds()
    {
        QFETCH(QString, module);
        // A runtime of its own, so that no console is found.
        ztest::IsolatedRuntime noConsole;
        ztest::ScriptedMessages messages;
        const QString before = QDir::currentPath();
        zshared::ModuleStart start(module);
        QVERIFY(!start.open());
        QCOMPARE(messages.texts(),
                 QStringList{module + QStringLiteral(" module cannot be started directly.\nPlease use ZentaConsole to start and stop this module.")});
        // A start that fails must leave the current folder alone.
        QCOMPARE(QDir::currentPath(), before);
    }

    void moduleAfterTheConsoleCrashedTellsAndEnds()
    {
        ztest::IsolatedRuntime runtime;
        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size));
        // Killed, the console gets no chance to clean up after itself. A module must still take it
        // as gone and show its one message.
        console.kill();
        ztest::ScriptedMessages messages;
        zshared::ModuleStart start(QStringLiteral("ZentaPhoto"));
        QVERIFY(!start.open());
        QCOMPARE(messages.count(), 1);
    }

    void moduleTakesTheConsolesDataFolder()
    {
        ztest::TestDataFolder data;
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        ReportRequestBlock console;
        console.create(data.path());
        // Moves away first, so the module can only end up in the data folder by going there
        // itself. The current folder belongs to the whole process and is put back at the end.
        QDir::setCurrent(elsewhere.path());
        zshared::ModuleStart start(QStringLiteral("ZentaAppointment"));
        QVERIFY(start.open());
        QCOMPARE(start.dataFolder(), data.path());
        // The current path comes back with symbolic links resolved, so the expected one is
        // resolved as well.
        QCOMPARE(QDir::currentPath(), QDir(data.path()).canonicalPath());
        QDir::setCurrent(before);
    }

    void emptyDataFolderMeansTheModulesOwnFolder()
    {
        ztest::TestDataFolder own;
        const QString before = QDir::currentPath();
        ReportRequestBlock console;
        console.create(QStringLiteral("/d"));
        // The folder is emptied after the creation; the module then stays where it was started,
        // which the test makes its own folder.
        console.setDataFolder(QString());
        QDir::setCurrent(own.path());
        zshared::ModuleStart start(QStringLiteral("ZentaPhoto"));
        QVERIFY(start.open());
        QCOMPARE(start.dataFolder(), QDir::currentPath());
        QCOMPARE(QDir(start.dataFolder()).canonicalPath(), QDir(own.path()).canonicalPath());
        QDir::setCurrent(before);
    }

    // The console and every program it runs are one workstation: a module
    // takes the identity its console registered, not one of its own (the
    // adapters may have changed since the console started), unless one is
    // given to it; without a console, or with one that names none, it takes
    // the account's own.
    void modulesTakeTheConsolesWorkstation_data()
    {
        QTest::addColumn<bool>("console");
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected"); // empty: the account's own
        const QString console = QStringLiteral("02:C0:11:22:33:44");
        QTest::newRow("the console's") << true << console << QString() << console;
        // An identity given to the module wins over the console's, and lower case with dashes is
        // brought to the registered form.
        QTest::newRow("one given to the module")
            << true << console << QStringLiteral("0a-1b-2c-3d-4e-5f") << QStringLiteral("0A:1B:2C:3D:4E:5F");
        QTest::newRow("no console") << false << QString() << QString() << QString();
        QTest::newRow("a console that names none") << true << QString() << QString() << QString();
        // The published identity, unlike a given one, is not tidied up: in lower case it does not
        // count, and the module falls back to the account's own.
        QTest::newRow("a console that names no identity")
            << true << QStringLiteral("02:c0:11:22:33:44") << QString() << QString();
    }
    void modulesTakeTheConsolesWorkstation()
    {
        QFETCH(bool, console);
        QFETCH(QString, published);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        ztest::IsolatedRuntime runtime;
        // Optional, so that the console can be ended in the middle of the test.
        std::optional<zshared::ConsoleWorkstation> running;
        if (console) {
            running.emplace();
            QVERIFY(running->publish(published, QStringLiteral("3\t:0")));
            QString session;
            QString station;
            QVERIFY(zshared::ConsoleWorkstation::read(&station, &session));
            // What was published reads back unchanged, even an identity that modules will not
            // accept.
            QCOMPARE(station, published);
            QCOMPARE(session, QStringLiteral("3\t:0"));
        }
        if (!given.isEmpty())
            qputenv("ZENTA_STATION_ID", given.toUtf8());
        const QString read = zshared::ReadStationId();
        // Removed before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variable set for the rows that follow.
        qunsetenv("ZENTA_STATION_ID");
        QCOMPARE(read, expected.isEmpty() ? zos::stationIdentity() : expected);

        // Gone with the console.
        running.reset();
        QString station;
        QVERIFY(!zshared::ConsoleWorkstation::read(&station));
        QCOMPARE(zshared::ReadStationId(), zos::stationIdentity());
    }
};

ZENTA_TEST_CLASS(tst_SharedBlock)
#include "tst_sharedblock.moc"
