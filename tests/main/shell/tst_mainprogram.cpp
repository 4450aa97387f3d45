// The real main program, started the way the console starts it: under the
// console's shared block, in the data folder, with unattended logins.

#include "platform/os/ReplaceFile.h"
#include "platform/security/Password.h"
#include "platform/settings/InstallSettings.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ErasePassword.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "platform/os/StationIdentity.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/main/shell/ProfileSamples.h"
#include "tests/support/AddressSpaceRoom.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

using zshared::ReportRequestBlock;
using ztest::TestLogins;

namespace {

const QString Zenta = QStringLiteral("Zenta");

QString usageCount(const ztest::TestDataFolder &data)
{
    return ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                  QStringLiteral("SELECT \"Usage Count\" FROM Configuration"));
}

QString login(const QString &user, const QString &password)
{
    return user + QLatin1Char(':') + password;
}

// The console as the modules see it: its block, held by another process.
struct Console
{
    ztest::IsolatedRuntime runtime;
    ztest::HolderProcess holder;
    bool up = false;

    Console() { up = holder.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size); }
};

// The main window's title once it is the active window ("" when it did not come).
QString mainWindowTitle(ztest::ProgramDriver &driver, qint64 pid)
{
    return driver.waitForTitle(pid, QStringLiteral("Zenta (")) ? driver.activeTitle(pid) : QString();
}

// Takes the write permission of a file or folder away (true) or gives it
// back to the owner and the group (false), keeping its other modes.
bool setWritable(const QString &path, bool writable)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0)
        return false;
    const mode_t modes = st.st_mode & 07777;
    return ::chmod(native.constData(), writable ? modes | S_IWUSR | S_IWGRP : modes & ~mode_t(0222)) == 0;
}

QStringList statisticsCopies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("FTP-*")}, QDir::Files);
}

} // namespace

class tst_MainProgram : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void goodLoginAfterWrongOnesOpensTheMainWindow_data()
    {
        QTest::addColumn<int>("officeType");
        QTest::addColumn<QString>("title");
        QTest::newRow("surgical office") << 1 << QStringLiteral("Zenta (Surgical Medical Office)");
        QTest::newRow("general office") << 2 << QStringLiteral("Zenta (General Medical Office)");
    }
    void goodLoginAfterWrongOnesOpensTheMainWindow()
    {
        QFETCH(int, officeType);
        QFETCH(QString, title);
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        zset::InstallSettings(folder).setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), officeType);
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
               QStringLiteral("UPDATE Configuration SET \"Usage Count\" = 7"));
        // Reports of an earlier run, days old, nested and read-only among them.
        for (const char *name : {"PDFReport/invoice.pdf", "PDFReport/old/profile.pdf", "PDFReport/locked.zta"}) {
            ztest::writeFile(data.filePath(QLatin1String(name)), QFile::ReadOwner);
            QVERIFY(ztest::makeOld(data.filePath(QLatin1String(name))));
        }
        QVERIFY(ztest::makeOld(data.filePath(QStringLiteral("PDFReport/old"))));
        // What a names file's writer killed half-way left beside the list,
        // and the office's own files of the form the writers' files had
        // before, which stay.
        const QString cut = data.filePath(QStringLiteral("ZentaDocuments/")
                                          + zos::temporaryNameFor(QStringLiteral("zenta_names.txt")));
        ztest::writeContent(cut, "Last Name\r\nHalf");
        const QStringList kept{data.filePath(QStringLiteral("ZentaDocuments/zenta_names.txt.k3x9q.tmp")),
                               data.filePath(QStringLiteral("ZentaDocuments/minutes.final.tmp"))};
        for (const QString &path : kept)
            ztest::writeContent(path, "the office's");

        // Names and passwords are exact: case counts.
        qputenv("ZENTA_LOGIN", (QStringList{login(TestLogins::AdminUser.toUpper(), TestLogins::AdminPassword),
                                            login(TestLogins::User, TestLogins::UserPassword.toLower()),
                                            login(TestLogins::User, TestLogins::UserPassword)}
                                    .join(QLatin1Char('\n')))
                                   .toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, folder);
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(pid);
        QCOMPARE(mainWindowTitle(driver, pid), title);
        // The desktop shows the title alone, with no program name added.
        QCOMPARE(driver.command(pid, QStringLiteral("desktoptitle")), title);

        QCOMPARE(driver.messages(),
                 QStringList(2, QStringLiteral("Zenta\tNeed a proper user name and password to login.")));
        QCOMPARE(usageCount(data), QStringLiteral("8"));
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("PDFReport"))).isDir());
        QCOMPARE(QDir(data.filePath(QStringLiteral("PDFReport")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!QFileInfo::exists(cut));
        for (const QString &path : kept)
            QCOMPARE(ztest::readFile(path), QByteArray("the office's"));
        // Without an installation identifier there is no statistics copy.
        QCOMPARE(statisticsCopies(folder), QStringList());
        // A block without a data folder gets the program's own.
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
        QCOMPARE(block.dataFolder(), folder);

        // The window's close box ends the program; the clock goes with it.
        QCOMPARE(driver.command(pid, QStringLiteral("close")), QStringLiteral("ok"));
        QVERIFY(zenta->waitForFinished(ztest::Patience));
        QCOMPARE(zenta->exitCode(), 0);
    }

    void cancelledLoginEndsTheProgram()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        qputenv("ZENTA_LOGIN", login(QStringLiteral("nobody"), QStringLiteral("nothing")).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path());
        QVERIFY(zenta->waitForFinished(ztest::Patience));
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Zenta\tNeed a proper user name and password to login.")});
        QCOMPARE(usageCount(data), QStringLiteral("0"));
    }

    void statisticsCopyLivesWhileTheProgramRuns()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        zset::InstallSettings(folder).setValue(QLatin1String(zset::InstallSettings::KeyInstallationId),
                                               QStringLiteral("TEST42"));
        qputenv("ZENTA_LOGIN", login(TestLogins::AdminUser, TestLogins::AdminPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, folder);
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(!mainWindowTitle(driver, pid).isEmpty());
        QCOMPARE(statisticsCopies(folder),
                 QStringList{QStringLiteral("FTP-TEST42") + QDate::currentDate().toString(QStringLiteral("-MM-dd-yyyy"))
                             + QStringLiteral(".mdb")});

        // The view's Close button ends the program the normal way.
        QCOMPARE(driver.command(pid, QStringLiteral("click 12813")), QStringLiteral("ok"));
        QVERIFY(zenta->waitForFinished(ztest::Patience));
        QCOMPARE(zenta->exitCode(), 0);
        QCOMPARE(statisticsCopies(folder), QStringList());
    }

    void secondStartHandsOverWithoutALogin()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        qputenv("ZENTA_LOGIN", (QStringList{login(TestLogins::AdminUser, TestLogins::AdminPassword),
                                            login(TestLogins::AdminUser, TestLogins::AdminPassword)}
                                    .join(QLatin1Char('\n')))
                                   .toUtf8());
        ztest::ProgramDriver driver;
        driver.start(Zenta, data.path());
        const qint64 first = driver.waitForProgram(Zenta);
        QVERIFY(!mainWindowTitle(driver, first).isEmpty());
        QCOMPARE(usageCount(data), QStringLiteral("1"));

        QProcess *second = driver.start(Zenta, data.path());
        QVERIFY(second->waitForFinished(ztest::Patience));
        QCOMPARE(usageCount(data), QStringLiteral("1"));
        QCOMPARE(driver.messages(), QStringList());
        QVERIFY(ztest::runningProcesses(Zenta).contains(first));
    }

    void profileOnTheCommandLineKeepsTheProgramRunning()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        QTemporaryDir elsewhere;
        // Named relative to the folder the program starts in.
        QVERIFY(ztest::sampleProfile().write(elsewhere.filePath(QStringLiteral("Smith_john.zta"))));
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path(),
                                       {QDir(data.path()).relativeFilePath(elsewhere.filePath(QStringLiteral("Smith_john.zta")))});
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(pid);

        // Once the main window stands, the profile is offered for checking.
        QVERIFY(driver.waitForTitle(pid, QStringLiteral("Remote Patient Record")));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY2(!mainWindowTitle(driver, pid).isEmpty(), qPrintable(driver.messages().join(QLatin1Char('\n'))));
        // The click is answered before the program has stored the patient.
        ZENTA_TRY_COMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                        QStringLiteral("SELECT ID FROM PatientInformation")),
                          QStringLiteral("SJ000001"));
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM FinancialCompanies")),
                 QStringLiteral("2"));
        QCOMPARE(driver.messages(), QStringList());
        // The program goes on; the file the user named stays where it is.
        QCOMPARE(zenta->state(), QProcess::Running);
        QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("Smith_john.zta"))));
    }

    // The main database had lost its write permission when the program
    // opened it (behind the log-in box) and has it back by the log-in: the
    // program starts and saves a patient, without being started again. A
    // save while the data folder is not writable says in plain words what
    // the administrator does; the same Save stores it once the folder is
    // writable again.
    void aDatabaseWritableAgainIsWrittenWithoutARestart()
    {
        ZTEST_AS_ORDINARY_USER();
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        const QString file = QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        QVERIFY(setWritable(file, false));
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, folder);
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(pid);
        const auto command = [&](const QString &line) { return driver.command(pid, line) == QLatin1String("ok"); };
        QVERIFY(driver.waitFor(
            pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(QLatin1String("Log In\t")); }));
        QVERIFY(setWritable(file, true));
        QVERIFY(command(QStringLiteral("click 1078")));
        QVERIFY(command(QStringLiteral("type ") + TestLogins::User));
        QVERIFY(command(QStringLiteral("click 1079")));
        QVERIFY(command(QStringLiteral("type ") + TestLogins::UserPassword));
        QVERIFY(command(QStringLiteral("click 1")));
        QCOMPARE(mainWindowTitle(driver, pid), QStringLiteral("Zenta (Surgical Medical Office)"));
        QCOMPARE(usageCount(data), QStringLiteral("1"));

        // The patient information screen: last name, first name, city, Save.
        const auto fill = [&](int id, const QString &text) {
            return command(QStringLiteral("click %1").arg(id)) && command(QStringLiteral("type ") + text);
        };
        QVERIFY(fill(1043, QStringLiteral("Moreau")));
        QVERIFY(fill(1045, QStringLiteral("Claire")));
        QVERIFY(fill(1048, QStringLiteral("Salem")));
        QVERIFY(command(QStringLiteral("click 1052")));
        const QString stored = QStringLiteral("SELECT LastName, FirstName, HomeAddressCity FROM PatientInformation");
        ZENTA_TRY_COMPARE(ztest::sqlite(file, stored), QStringLiteral("Moreau|Claire|Salem"));
        QCOMPARE(driver.messages(), QStringList());

        QVERIFY(setWritable(folder, false));
        QVERIFY(fill(1048, QStringLiteral(" Heights")));
        QVERIFY(command(QStringLiteral("click 1052")));
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        const QString told =
            QStringLiteral("Error in Save routine\n\nThe patient's information could not be saved: the data folder "
                           "\"%1\" cannot be written by "
                           "this account (%2): ask the administrator to give the office's group write permission "
                           "back\n(%4 %1 --group %3).\n\nNothing was stored. What you typed is still "
                           "here: press Save again to store it.")
                .arg(QDir::toNativeSeparators(folder), ztest::accountName(), ztest::groupName(st.st_gid),
                     QFileInfo(ztest::programPath(QStringLiteral("Zenta"))).canonicalPath()
                         + QStringLiteral("/zenta-setup"));
        const bool toldSo = driver.waitForMessage(told);
        QVERIFY(setWritable(folder, true));
        QVERIFY2(toldSo, qPrintable(driver.messages().join(QLatin1Char('\n'))));
        QCOMPARE(ztest::sqlite(file, stored), QStringLiteral("Moreau|Claire|Salem"));
        QVERIFY(command(QStringLiteral("click 1052")));
        ZENTA_TRY_COMPARE(ztest::sqlite(file, stored), QStringLiteral("Moreau|Claire|Salem Heights"));
        QCOMPARE(driver.messages().size(), 1);

        QCOMPARE(driver.command(pid, QStringLiteral("close")), QStringLiteral("ok"));
        QVERIFY(zenta->waitForFinished(ztest::Patience));
        QCOMPARE(zenta->exitCode(), 0);
    }

    // Near the floor of the program's memory (a limit of its address space
    // just above its size at the log-in), the right password is not refused:
    // its check cannot have the 19 MiB it takes, and the program says so and
    // asks again. With the memory back, the same password logs in.
    void aRightPasswordIsNotRefusedWhenMemoryIsShort()
    {
        if (!ztest::addressSpaceLimitsWork())
            QSKIP("the address sanitizer's memory has no limit of the address space");
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        // The fixtures store quick hashes; this one is of the programs' cost.
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("UPDATE Configuration SET Password4 = '%1'")
                          .arg(zsec::hashPassword(TestLogins::UserPassword, zsec::HashCost::Full)));
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path());
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(pid);
        const auto logIn = [&] {
            const auto command = [&](const QString &line) { return driver.command(pid, line) == QLatin1String("ok"); };
            return driver.waitFor(
                       pid,
                       [&] {
                           return driver.command(pid, QStringLiteral("window")).startsWith(QLatin1String("Log In\t"));
                       })
                   && command(QStringLiteral("click 1078")) && command(QStringLiteral("type ") + TestLogins::User)
                   && command(QStringLiteral("click 1079"))
                   && command(QStringLiteral("type ") + TestLogins::UserPassword) && command(QStringLiteral("click 1"));
        };
        QVERIFY(driver.waitFor(
            pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(QLatin1String("Log In\t")); }));
        // Room for the boxes, far less than the check's.
        QVERIFY(ztest::limitAddressSpace(pid, 8 << 20));
        QVERIFY(logIn());
        // One box, as the message log writes it: the lack of memory.
        const QStringList told{QStringLiteral("Zenta\t")
                               + zshared::PasswordNotCheckedText(zsec::PasswordMemoryError())
                                     .replace(QLatin1Char('\n'), QLatin1String("\\n"))};
        QVERIFY(QTest::qWaitFor([&] { return !driver.messages().isEmpty(); }, ztest::Patience));
        QCOMPARE(driver.messages(), told);
        // The log-in asks again; nothing called the password wrong.
        QVERIFY(driver.waitFor(
            pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(QLatin1String("Log In\t")); }));
        QCOMPARE(driver.messages(), told);
        // Memory back (a limit is raised only by an administrator's account).
        if (!ztest::limitAddressSpace(pid, quint64(1) << 40))
            return;
        QVERIFY(logIn());
        QCOMPARE(mainWindowTitle(driver, pid), QStringLiteral("Zenta (Surgical Medical Office)"));
        QCOMPARE(driver.messages(), told);
        QCOMPARE(driver.command(pid, QStringLiteral("close")), QStringLiteral("ok"));
        QVERIFY(zenta->waitForFinished(ztest::Patience));
    }

    // Under a limit of a file's size (an administrator's limits.conf, set
    // here once the program is up) the group mail's letters for the full
    // list would pass it: the program goes on and says why in one box, the
    // earlier letters stay whole and nothing is left beside them.
    void groupMailUnderAFileSizeLimit()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                     "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddress, "
                                     "HomeAddressCity) SELECT printf('LP%06d', i), 'Lake' || i, 'Pat', "
                                     "printf('%d Elm Street', i), 'Boston' FROM n"));
        const QString letters =
            QDir(QDir(data.path()).canonicalPath()).filePath(QStringLiteral("PDFReport/_MaillAll.pdf"));
        const QByteArray earlier("%PDF-1.4 the letters of the last mailing %%EOF\n");
        ztest::writeContent(letters, earlier, 0660);
        const QStringList reports = QFileInfo(letters).dir().entryList(QDir::Files | QDir::Hidden);
        ztest::StandInOpener opener;
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        driver.start(Zenta, data.path());
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(pid);
        QVERIFY(!mainWindowTitle(driver, pid).isEmpty());
        // Group Mail, the full list, a body (once the screen is up: a click
        // is handled after its answer).
        QCOMPARE(driver.command(pid, QStringLiteral("click 12700")), QStringLiteral("ok"));
        ZENTA_TRY_COMPARE(driver.command(pid, QStringLiteral("click 12310")), QStringLiteral("ok"));
        ZENTA_TRY_COMPARE(driver.command(pid, QStringLiteral("set 1099 plainText We have moved.")),
                          QStringLiteral("ok"));
        // The soft limit, as an account may set it on its own programs.
        rlimit limit{};
        QCOMPARE(::prlimit(pid_t(pid), RLIMIT_FSIZE, nullptr, &limit), 0);
        limit.rlim_cur = 64 * 1024;
        QCOMPARE(::prlimit(pid_t(pid), RLIMIT_FSIZE, &limit, nullptr), 0);
        QCOMPARE(driver.command(pid, QStringLiteral("click 1032")), QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor(
            [&] { return !driver.messages().isEmpty() || !ztest::runningProcesses(Zenta).contains(pid); },
            ztest::Patience));
        QVERIFY2(ztest::runningProcesses(Zenta).contains(pid), "the program ended");
        const QStringList told = driver.messages();
        QCOMPARE(told.size(), 1);
        // The cause alone: no reader holds the file, so no reader's line.
        QCOMPARE(told.constFirst(),
                 QStringLiteral("Zenta\tThe file would be larger than this account may write (\"%1\").").arg(letters));
        QFile file(letters);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(QFileInfo(letters).dir().entryList(QDir::Files | QDir::Hidden), reports);
        QCOMPARE(opener.arguments(), QStringList());
        QVERIFY(!mainWindowTitle(driver, pid).isEmpty());
    }

    // Nothing typed: nothing to ask.
    void closeRequestEndsTheProgramWithoutAsking()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path());
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(!mainWindowTitle(driver, pid).isEmpty());

        // The console's Close button: the next refresh tick (every 5 seconds)
        // ends the program.
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
        block.setCloseRequest(1);
        QVERIFY(zenta->waitForFinished(ztest::Patience));
        QCOMPARE(zenta->exitStatus(), QProcess::NormalExit);
        QCOMPARE(zenta->exitCode(), 0);
        QCOMPARE(driver.messages(), QStringList());
    }

    // The console's Close all Modules (or an accepted upgrade) with typing
    // on a screen: the program asks the screen's question before it ends,
    // and Yes stores what was typed.
    void closeRequestAsksAboutWhatWasTyped()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        const QString file = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(file, QStringLiteral("UPDATE Configuration SET OfficeName = ''"));
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        qputenv("ZENTA_MESSAGE_ANSWERS", "Yes,OK");
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path());
        qunsetenv("ZENTA_MESSAGE_ANSWERS");
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(!mainWindowTitle(driver, pid).isEmpty());
        // Administration, General Setup, the office's name.
        for (const char *line : {"click 12810", "click 12311", "click 1347", "type Lakeside"})
            QCOMPARE(driver.command(pid, QLatin1String(line)), QStringLiteral("ok"));
        ZENTA_TRY_COMPARE(driver.command(pid, QStringLiteral("property 1347 text")), QStringLiteral("Lakeside"));

        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
        block.setCloseRequest(1);
        QVERIFY(zenta->waitForFinished(ztest::Patience));
        QCOMPARE(zenta->exitCode(), 0);
        QCOMPARE(driver.messages(),
                 (QStringList{QStringLiteral("Zenta\tSave changes to general setup ?"),
                              QStringLiteral("Zenta\t Changes will not take effect until the program is closed and "
                                             "restarted again ")}));
        QCOMPARE(ztest::sqlite(file, QStringLiteral("SELECT OfficeName FROM Configuration")),
                 QStringLiteral("Lakeside"));
    }

    void closeRequestWaitsForTheOpenDialog()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        QVERIFY(ztest::sampleProfile().write(data.filePath(QStringLiteral("Smith_john.zta"))));
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path());
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(pid);
        // The profile file in the data folder is offered right after the start.
        QVERIFY(driver.waitFor(pid, [&] {
            return driver.command(pid, QStringLiteral("window")).startsWith(QLatin1String("Remote Patient Record\t"));
        }));

        // The program closes once the user is done with the dialog, not under it.
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
        block.setCloseRequest(1);
        QVERIFY(!zenta->waitForFinished(5000 + 2000));
        QCOMPARE(driver.command(pid, QStringLiteral("click 2")), QStringLiteral("ok"));
        QVERIFY(zenta->waitForFinished(ztest::Patience));
        QCOMPARE(zenta->exitCode(), 0);
        QCOMPARE(driver.messages().size(), 1);
        QVERIFY(driver.messages().constFirst().contains(QLatin1String("You will be reminded again")));
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("Smith_john.zta"))));
    }
    // "Patient by name" typed part-way while another workstation (a process
    // of its own) renames or deletes a patient, read again by the program's
    // own refresh between the keys; then Return. "Ba" completed to Baker,
    // the completion taken back with Backspace: nothing is pointed at, and
    // Return chooses the list's first patient, Baker. "Smith, K" completed
    // to Smith, Kate: renamed to a name that still begins so, the box names
    // her anew and Return chooses her; renamed to one those letters no
    // longer begin, or deleted, she leaves the list: the box keeps
    // "Smith, K" and Return chooses nobody, not Smith, Kim, whom the list
    // still holds. No message comes.
    void aNameTypedPartWayFollowsARenameElsewhere_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("backspace");
        QTest::addColumn<QString>("column"); // empty: no change; "delete": deleted
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");  // the box after the refresh
        QTest::addColumn<QString>("chosen"); // the patient after Return
        QTest::newRow("completion taken back") << "Ba" << true << ""
                                               << ""
                                               << "Ba"
                                               << "BC000003";
        QTest::newRow("renamed, still begins so") << "Smith, K" << false << "FirstName"
                                                  << "Katherine"
                                                  << "Smith, Katherine"
                                                  << "SK000002";
        QTest::newRow("renamed out of the letters") << "Smith, K" << false << "LastName"
                                                    << "Smythe"
                                                    << "Smith, K"
                                                    << "AA000001";
        QTest::newRow("deleted") << "Smith, K" << false << "delete"
                                 << ""
                                 << "Smith, K"
                                 << "AA000001";
    }
    void aNameTypedPartWayFollowsARenameElsewhere()
    {
        QFETCH(QString, typed);
        QFETCH(bool, backspace);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                     "('AA000001', 'Adams', 'Amy'), ('SK000002', 'Smith', 'Kate'), "
                                     "('BC000003', 'Baker', 'Carl'), ('SK000004', 'Smith', 'Kim'), "
                                     "('BD000005', 'Barnes', 'Dora')"));
        // This workstation and the other one, as the console registers them.
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), zos::stationIdentity());
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), ztest::otherStation());
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path());
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(!mainWindowTitle(driver, pid).isEmpty());
        const auto send = [&](const QString &line) { QCOMPARE(driver.command(pid, line), QStringLiteral("ok")); };
        const auto nameBox = [&] { return driver.command(pid, QStringLiteral("property 1091 text")); };
        const auto idBox = [&] { return driver.command(pid, QStringLiteral("property 1092 text")); };
        // Adams chosen first.
        send(QStringLiteral("click 1091"));
        send(QStringLiteral("type Ad"));
        send(QStringLiteral("key Return"));
        ZENTA_TRY_COMPARE(idBox(), QStringLiteral("AA000001"));

        // Adams's name taken away key by key, as the clerk clears the box.
        send(QStringLiteral("click 1091"));
        send(QStringLiteral("key End"));
        for (int i = 0; i < 20 && !nameBox().isEmpty(); ++i)
            send(QStringLiteral("key BackSpace"));
        ZENTA_TRY_COMPARE(nameBox(), QString());
        send(QStringLiteral("type ") + typed);
        const QString completed = typed == QLatin1String("Ba") ? QStringLiteral("Baker, Carl")
                                                               : QStringLiteral("Smith, Kate");
        ZENTA_TRY_COMPARE(nameBox(), completed);
        if (backspace) {
            send(QStringLiteral("key BackSpace"));
            ZENTA_TRY_COMPARE(nameBox(), typed);
        }
        if (!column.isEmpty()) {
            if (column == QLatin1String("delete"))
                QVERIFY(ztest::removePatientElsewhere(data.path(), ztest::otherStation(), QStringLiteral("SK000002")));
            else
                QVERIFY(ztest::changePatientElsewhere(data.path(), ztest::otherStation(), QStringLiteral("SK000002"),
                                                      {{column, value}}));
            // The refresh read the list again once this workstation's flag
            // is down.
            const auto flagDown = [&] {
                QString flag;
                zshared::NetworkMonitorFile::readFlag(data.path(), zos::stationIdentity(), zshared::PatientChangeMain,
                                                      &flag);
                return flag == QLatin1String("0");
            };
            ZENTA_TRY_VERIFY(flagDown());
        }
        QCOMPARE(nameBox(), shown);
        send(QStringLiteral("key Return"));
        ZENTA_TRY_COMPARE(idBox(), chosen);
        // The box names the patient chosen, or keeps the letters.
        const QString named = ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                            QStringLiteral("SELECT LastName || ', ' || FirstName FROM "
                                                           "PatientInformation WHERE ID = '%1'")
                                                .arg(chosen));
        ZENTA_TRY_COMPARE(nameBox(), chosen == QLatin1String("AA000001") ? shown : named);
        QCOMPARE(driver.messages(), QStringList());
        send(QStringLiteral("close"));
        QVERIFY(zenta->waitForFinished(ztest::Patience));
    }

    // A patient's deletion cut at another workstation once the patient's
    // rows were gone (a crash, a power cut there) is finished by the next
    // start of the main program: the patient's claim image, photo,
    // thumbnail and photo row go; another patient's stay.
    void aPatientsDeletionCutElsewhereIsFinishedAtTheStart()
    {
        Console console;
        QVERIFY(console.up);
        ztest::TestDataFolder data;
        const QString photos = data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                     "('JS000012', 'Smith', 'Ann'), ('AB000013', 'Baker', 'Al')"));
        QHash<QString, QStringList> files;
        for (const QString &id : {QStringLiteral("JS000012"), QStringLiteral("AB000013")}) {
            const QString photo = QStringLiteral("Images/%1/%1-1.jpg").arg(id);
            const QString thumbnail = QStringLiteral("Images/thumbnails/%1-1.bmp").arg(id);
            files[id] << photo << thumbnail << QStringLiteral("ElectronicForms/%1_03-15-07-1042_HCFAImage.txt").arg(id);
            for (const QString &file : std::as_const(files[id]))
                ztest::writeFile(data.filePath(file));
            ztest::sqlite(photos, QStringLiteral("INSERT INTO Photos (ID, Photo, ThumbNail) VALUES ('%1', '%2', '%3')")
                                      .arg(id, photo, thumbnail));
        }
        QVERIFY(ztest::removePatientCutElsewhere(data.path(), ztest::otherStation(), QStringLiteral("JS000012"),
                                                 int(zshared::PatientRecords::DeleteMoment::PatientRowsDeleted)));
        for (const QString &file : std::as_const(files[QStringLiteral("JS000012")]))
            QVERIFY2(QFileInfo::exists(data.filePath(file)), qPrintable(file));

        qputenv("ZENTA_LOGIN", login(TestLogins::AdminUser, TestLogins::AdminPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *zenta = driver.start(Zenta, data.path());
        const qint64 pid = driver.waitForProgram(Zenta);
        QVERIFY(!mainWindowTitle(driver, pid).isEmpty());
        for (const QString &file : std::as_const(files[QStringLiteral("JS000012")]))
            QVERIFY2(!QFileInfo::exists(data.filePath(file)), qPrintable(file));
        for (const QString &file : std::as_const(files[QStringLiteral("AB000013")]))
            QVERIFY2(QFileInfo::exists(data.filePath(file)), qPrintable(file));
        QCOMPARE(ztest::sqlite(photos, QStringLiteral("SELECT group_concat(ID) FROM Photos")),
                 QStringLiteral("AB000013"));
        QCOMPARE(driver.messages(), QStringList());
        QCOMPARE(driver.command(pid, QStringLiteral("close")), QStringLiteral("ok"));
        QVERIFY(zenta->waitForFinished(ztest::Patience));
    }
};

ZENTA_TEST_MAIN(tst_MainProgram)
#include "tst_mainprogram.moc"
