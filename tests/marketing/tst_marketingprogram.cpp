// The real marketing program, started by the real console in a data
// folder, with unattended log-ins, driven through the test driver socket.

#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using ztest::TestLogins;

namespace {

const QString Marketing = QStringLiteral("Zenta_Marketing");
const QString Title = QStringLiteral("Zenta Marketing -2007.1");

QString login(const QString &user, const QString &password)
{
    return user + QLatin1Char(':') + password;
}

// The title of the program's active window once it is the main dialog.
bool waitForMainDialog(ztest::ProgramDriver &driver, qint64 pid)
{
    return QTest::qWaitFor(
        [&] { return driver.command(pid, QStringLiteral("window")).section(QLatin1Char('\t'), 0, 0) == Title; },
        ztest::Patience);
}

} // namespace

class tst_MarketingProgram : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void startedByTheConsoleAndClosedByIt()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::sqlite(data.filePath("ORVO_DataBase.mdb"),
                      "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddressCity) "
                      "VALUES ('SA000001', 'Smith', 'Anne', 'Boston')");
        // Reports of an earlier run.
        ztest::writeFile(data.filePath("PDFReport/Marketing_Labels.pdf"));
        ztest::writeFile(data.filePath("PDFReport/old/letters.pdf"));
        for (const char *name : {"PDFReport/Marketing_Labels.pdf", "PDFReport/old/letters.pdf", "PDFReport/old"})
            QVERIFY(ztest::makeOld(data.filePath(QLatin1String(name))));
        qputenv("ZENTA_LOGIN", (QStringList{login(TestLogins::User, QStringLiteral("wrong")),
                                            login(TestLogins::User, TestLogins::UserPassword)}
                                    .join(QLatin1Char('\n')))
                                   .toUtf8());

        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);
        // The console's marketing button.
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1006")), QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(Marketing);
        QVERIFY(pid);
        QVERIFY(waitForMainDialog(driver, pid));
        QCOMPARE(ztest::processFolder(pid), folder);
        QCOMPARE(driver.messages(),
                 QStringList{QStringLiteral("Zenta Marketing\tNeed a proper user name and password to login.")});
        QCOMPARE(QDir(data.filePath("PDFReport")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // Print and Mail come with a report; Mail opens the mail dialog on it,
        // which its Close ends; Escape does nothing there.
        QVERIFY(driver.command(pid, QStringLiteral("click 1019")).startsWith(QStringLiteral("error")));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1000")), QStringLiteral("ok"));
        const QString mail = QStringLiteral("Mail to the selected list from generated report page");
        const auto mailShown = [&] {
            return driver.command(pid, QStringLiteral("window")).startsWith(mail + QLatin1Char('\t'));
        };
        QCOMPARE(driver.command(pid, QStringLiteral("click 1019")), QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor(mailShown, ztest::Patience));
        QCOMPARE(driver.command(pid, QStringLiteral("key Escape")), QStringLiteral("ok"));
        QVERIFY(mailShown());
        QCOMPARE(driver.command(pid, QStringLiteral("click 1027")), QStringLiteral("ok"));
        QVERIFY(waitForMainDialog(driver, pid));

        // A second start brings the first one forward and ends at once.
        QProcess *second = driver.start(Marketing, folder);
        QVERIFY(second->waitForFinished(ztest::Patience));
        QCOMPARE(driver.messages().size(), 1);

        // The console's Close asks the program to end; it does within a
        // second or two, asking nothing.
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(QTest::qWaitFor([&] { return !ztest::runningProcesses(Marketing).contains(pid); }, ztest::Patience));
        QCOMPARE(driver.messages().size(), 1);
    }

    void closeRequestEndsItWithTheMailDialogOpen()
    {
        // The console's Close while the mail dialog is open: the program ends
        // all the same, the mail dialog first, sending nothing.
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::sqlite(data.filePath("ORVO_DataBase.mdb"),
                      "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddressCity, Email) "
                      "VALUES ('SA000001', 'Smith', 'Anne', 'Boston', 'anne@example.org')");
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1006")), QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(Marketing);
        QVERIFY(pid);
        QVERIFY(waitForMainDialog(driver, pid));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1000")), QStringLiteral("ok"));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1019")), QStringLiteral("ok"));
        const QString mail = QStringLiteral("Mail to the selected list from generated report page");
        QVERIFY(QTest::qWaitFor(
            [&] { return driver.command(pid, QStringLiteral("window")).startsWith(mail + QLatin1Char('\t')); },
            ztest::Patience));

        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(QTest::qWaitFor([&] { return !ztest::runningProcesses(Marketing).contains(pid); }, ztest::Patience));
        QCOMPARE(driver.messages(), QStringList());
    }

    void emptyBlockTakesTheProgramsFolderAndCancelEnds()
    {
        // A console's block that names no data folder: the program works in
        // its own folder and writes it into the block.
        ztest::IsolatedRuntime runtime;
        ztest::HolderProcess holder;
        using zshared::ReportRequestBlock;
        QVERIFY(holder.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size));
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        qputenv("ZENTA_LOGIN", login(TestLogins::AdminUser, TestLogins::AdminPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *first = driver.start(Marketing, folder);
        const qint64 pid = driver.waitForProgram(Marketing);
        QVERIFY(waitForMainDialog(driver, pid));
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
        QCOMPARE(block.dataFolder(), folder);
        QVERIFY(QFileInfo(data.filePath("PDFReport")).isDir());
        // Exit ends it.
        QCOMPARE(driver.command(pid, QStringLiteral("click 1030")), QStringLiteral("ok"));
        QVERIFY(first->waitForFinished(ztest::Patience));
        QCOMPARE(first->exitCode(), 0);

        // No log-in given: the dialog is cancelled and the program ends
        // before its main dialog.
        qputenv("ZENTA_LOGIN", QByteArray());
        QProcess *second = driver.start(Marketing, folder);
        QVERIFY(second->waitForFinished(ztest::Patience));
        QCOMPARE(driver.messages(), QStringList());
    }
};

ZENTA_TEST_MAIN(tst_MarketingProgram)
#include "tst_marketingprogram.moc"
