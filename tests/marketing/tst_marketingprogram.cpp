// The real marketing program, started by the real console in a data
// folder, with unattended log-ins, driven through the test driver socket.

#include "marketing/reports/PatientVisits.h"
#include "platform/os/ReplaceFile.h"
#include "platform/text/LiteralBytes.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/AddressSpaceRoom.h"
#include "tests/support/AsAccount.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return driver.waitFor(
        pid, [&] { return driver.command(pid, QStringLiteral("window")).section(QLatin1Char('\t'), 0, 0) == Title; });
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
        // What a names file's writer killed half-way left beside the list,
        // and the office's own files of the form the writers' files had
        // before, which stay.
        const QString cut = data.filePath("ZentaDocuments/" + zos::temporaryNameFor("zenta_names.txt"));
        ztest::writeContent(cut, "Last Name\r\nHalf");
        const QStringList kept{data.filePath("ZentaDocuments/zenta_names.txt.k3x9q.tmp"),
                               data.filePath("ZentaDocuments/claim.jan.tmp")};
        for (const QString &path : kept)
            ztest::writeContent(path, "the office's");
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
        QCOMPARE(QDir(data.filePath("PDFReport")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!QFileInfo::exists(cut));
        for (const QString &path : kept)
            QCOMPARE(ztest::readFile(path), QByteArray("the office's"));

        // Print and Mail come with a report; Mail opens the mail dialog on it,
        // which its Close ends; Escape does nothing there.
        QVERIFY(driver.command(pid, QStringLiteral("click 1019")).startsWith(QStringLiteral("error")));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1000")), QStringLiteral("ok"));
        const QString mail = QStringLiteral("Mail to the selected list from generated report page");
        const auto mailShown = [&] {
            return driver.command(pid, QStringLiteral("window")).startsWith(mail + QLatin1Char('\t'));
        };
        QCOMPARE(driver.command(pid, QStringLiteral("click 1019")), QStringLiteral("ok"));
        QVERIFY(driver.waitFor(pid, mailShown));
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
        QVERIFY(driver.waitFor(
            pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(mail + QLatin1Char('\t')); }));

        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(QTest::qWaitFor([&] { return !ztest::runningProcesses(Marketing).contains(pid); }, ztest::Patience));
        QCOMPARE(driver.messages(), QStringList());
    }

    // A large office's report under a limit of the program's memory, as a
    // small office computer or a shared server sets one: its rows need far
    // more than the limit leaves, the program itself little. The build
    // stops, is told, and the program goes on with the report shown as
    // stopped; the tracking report prints what it holds, every page saying
    // so; the invoices of the aging report are refused with the reason.
    // Nothing half-written is left in the report folder.
    void reportStoppedForLackOfMemory_data()
    {
        QTest::addColumn<int>("report");
        QTest::newRow("tracking") << 1014;
        QTest::newRow("cash aging") << 1012;
    }
    void reportStoppedForLackOfMemory()
    {
        if (!ztest::addressSpaceLimitsWork())
            QSKIP("The address sanitizer's shadow memory needs more address space than any limit leaves.");
        QFETCH(int, report);
        const bool tracking = report == 1014;
        ztest::IsolatedRuntime runtime;
        ztest::StandInOpener opener;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        // The tracking report reads its patients' visits a group of
        // patients at a time and writes their rows: the visits of the first
        // group are short, those of the next 600 patients carry three notes
        // of 30,000 characters each. So do those patients' cash invoices,
        // whose rows carry them. Those rows need more than 50 MiB; the limit
        // leaves 32 MiB beyond what the program has when its window is up.
        const QString small = QString::number(PatientVisits::VisitLookupGroup);
        const QString patients = QString::number(PatientVisits::VisitLookupGroup + 600);
        const auto numbers = [](const QString &from, const QString &to) {
            return "WITH RECURSIVE n(i) AS (SELECT " + from + " UNION ALL SELECT i + 1 FROM n WHERE i < " + to + ") ";
        };
        const QString id = QStringLiteral("'PA' || substr('00000' || i, -6)");
        const QString day = QStringLiteral("date('now', 'localtime', '-1 day')");
        const auto note = [&](char letter) {
            return "CASE WHEN i > " + small + " THEN i || printf('%.*c', 30000, '" + QLatin1Char(letter) + "') END";
        };
        QString office = numbers("1", patients)
                         + "INSERT INTO PatientInformation (ID, LastName, FirstName, EntryDate) SELECT " + id
                         + ", 'Patient' || i, 'Anne', " + day + " FROM n;";
        if (tracking)
            office += numbers("1", patients)
                      + "INSERT INTO VisitInformation (ID, Status, Doctor, \"Date of Initial Consultation\", "
                        "\"First  Follow up Note\", \"Second Follow up Note\", \"Third  Follow up Note\") SELECT "
                      + id + ", 'Open', 'Miller', " + day + ", " + note('a') + ", " + note('b') + ", " + note('c')
                      + " FROM n;";
        else
            office += numbers(small + " + 1", patients)
                      + "INSERT INTO ChargesHistory (ID, \"Invoice Number\", \"Service1 Date\", \"Service1 Doctor\", "
                        "SubTotal, \"Due Date\", Notes, BillTo, NotesInvoice) SELECT "
                      + id + ", " + id + " || '-INV1', " + day + ", 'Miller', 100.5, " + day + ", " + note('n') + ", "
                      + note('t') + ", " + note('i') + " FROM n;";
        ztest::sqlite(data.filePath("ORVO_DataBase.mdb"), office);
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        const qint64 consolePid = driver.startConsole(folder);
        QVERIFY(consolePid);
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1006")), QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(Marketing);
        QVERIFY(pid);
        QVERIFY(waitForMainDialog(driver, pid));
        QVERIFY(ztest::limitAddressSpace(pid, quint64(32) << 20));

        // Stopped and told (the report's own line among what was told),
        // shown as stopped once the build is over.
        QCOMPARE(driver.command(pid, QStringLiteral("click %1").arg(report)), QStringLiteral("ok"));
        const QString stopped = QStringLiteral("This report stopped before its end: there was not enough memory for "
                                               "all of its rows.\\nIt lists only what was read until then.");
        QString remark;
        QVERIFY2(
            driver.waitFor(pid,
                           [&] {
                               remark = driver.command(pid, QStringLiteral("property 1021 text"));
                               return remark == stopped;
                           }),
            qPrintable(remark + QLatin1Char('\n') + driver.messages().join(QLatin1Char('\n'))
                       + (ztest::runningProcesses(Marketing).contains(pid) ? QString()
                                                                           : QStringLiteral("\nthe program is gone"))));
        const QString line = tracking ? QStringLiteral("Error in Getting charge history data Base Info. ***Reports*** ")
                                      : QStringLiteral("Error in Getting data Base Cash charge Info.");
        QVERIFY2(!driver.messages().filter(line).isEmpty(), qPrintable(driver.messages().join(QLatin1Char('\n'))));

        const int told = int(driver.messages().size());
        QCOMPARE(driver.command(pid, QStringLiteral("click 1018")), QStringLiteral("ok"));
        const QDir reports(data.filePath("PDFReport"));
        if (tracking) {
            const QString pdf = reports.filePath(QStringLiteral("Marketing_PatientTracking.pdf"));
            QVERIFY(QTest::qWaitFor([&] { return opener.documents({pdf}).contains(pdf); }, ztest::Patience));
            QCOMPARE(driver.messages().size(), told);
            QCOMPARE(ztest::qpdfProblems(pdf), QString());
            const QStringList pages = ztest::pdfPages(pdf);
            for (const QString &page : pages)
                QVERIFY2(page.simplified().startsWith(
                             QStringLiteral("This report stopped before its end: it lists only what was read until then.")),
                         qPrintable(page.left(200)));
            // The rows it holds: those of the first group, not the last
            // patient's.
            const QString text = pages.join(QLatin1Char('\n'));
            QVERIFY(text.contains(QStringLiteral("Patient1, Anne")));
            QVERIFY(!text.contains(QStringLiteral("Patient%1, Anne").arg(patients)));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return driver.messages().size() > told; }, ztest::Patience));
            QVERIFY2(driver.messages().constLast().contains(
                         QStringLiteral("The invoices of this report are not printed: it stopped before its end "
                                        "(there was not enough memory for all of its rows)")),
                     qPrintable(driver.messages().constLast()));
            QCOMPARE(opener.arguments(), QStringList());
        }
        QCOMPARE(reports.entryList(QDir::Files | QDir::Hidden),
                 tracking ? QStringList{QStringLiteral("Marketing_PatientTracking.pdf")} : QStringList());
        // The program is still there, its window shown.
        QVERIFY(waitForMainDialog(driver, pid));
    }

    // Under a limit of a file's size (an administrator's limits.conf, set
    // here once the program is up) the names file of every patient would
    // pass it: the program goes on and says so in one box, the file holds
    // the earlier list, whole, and nothing is left beside it.
    void namesFileUnderAFileSizeLimit()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::sqlite(data.filePath("ORVO_DataBase.mdb"),
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                      "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddress, HomeAddressCity) "
                      "SELECT printf('LP%06d', i), 'Lake' || i, 'Pat', printf('%d Elm Street', i), 'Boston' FROM n");
        const QString names = QDir(folder).filePath(QStringLiteral("ZentaDocuments/zenta_names.txt"));
        const QByteArray earlier("Last Name\r\nJones\r\n");
        ztest::writeContent(names, earlier, 0660);
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        const qint64 consolePid = driver.startConsole(folder);
        QVERIFY(consolePid);
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1006")), QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(Marketing);
        QVERIFY(pid);
        QVERIFY(waitForMainDialog(driver, pid));
        // The report by city, its mail dialog, every patient.
        QCOMPARE(driver.command(pid, QStringLiteral("click 1000")), QStringLiteral("ok"));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1019")), QStringLiteral("ok"));
        const QString mail = QStringLiteral("Mail to the selected list from generated report page");
        QVERIFY(driver.waitFor(
            pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(mail + QLatin1Char('\t')); }));
        QCOMPARE(driver.command(pid, QStringLiteral("set 1029 currentText All Categories")), QStringLiteral("ok"));
        // The soft limit, as an account may set it on its own programs.
        rlimit limit{};
        QCOMPARE(::prlimit(pid_t(pid), RLIMIT_FSIZE, nullptr, &limit), 0);
        limit.rlim_cur = 16 * 1024;
        QCOMPARE(::prlimit(pid_t(pid), RLIMIT_FSIZE, &limit, nullptr), 0);
        // Link to Word writes the names file.
        QCOMPARE(driver.command(pid, QStringLiteral("click 1025")), QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor(
            [&] { return !driver.messages().isEmpty() || !ztest::runningProcesses(Marketing).contains(pid); },
            ztest::Patience));
        QVERIFY2(ztest::runningProcesses(Marketing).contains(pid), "the program ended");
        QCOMPARE(driver.messages(),
                 QStringList{QStringLiteral("Zenta Marketing\tzenta_names.txt could not be written.\\n\\nThe file "
                                            "would be larger than this account may write (\"%1\").\\n\\nIt still "
                                            "holds the list it held before, whole.")
                                 .arg(names)});
        QFile file(names);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(ztest::writersTemporaryFiles(QFileInfo(names).path()), QStringList());
        QVERIFY(driver.command(pid, QStringLiteral("window")).startsWith(mail + QLatin1Char('\t')));
    }

    // root's marketing program writes the names file after a member of the
    // office (office2) put a file of its own in its place, readable by
    // every account: root's list of every patient is root's and the
    // office's, in the data folder's mode, never the member's.
    void namesFileWrittenByRootIsTheOffices()
    {
        const struct passwd *member = ::getpwnam("nobody");
        const struct group *office = ::getgrnam("daemon");
        if (::geteuid() != 0 || !member || !office)
            QSKIP("a member's file in the list's place takes the superuser, the account nobody and the group daemon");
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        if (!(QFileInfo(QFileInfo(folder).path()).permissions() & QFile::ExeOther))
            QSKIP("the temporary folder that holds the data folder is closed to the office's accounts");
        ztest::sqlite(data.filePath("ORVO_DataBase.mdb"),
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                      "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddress, HomeAddressCity) "
                      "SELECT printf('LP%06d', i), 'Lake' || i, 'Pat', printf('%d Elm Street', i), 'Boston' FROM n");
        const QString names = QDir(folder).filePath(QStringLiteral("ZentaDocuments/zenta_names.txt"));
        for (const QString &path : {folder, QFileInfo(names).path()}) {
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, office->gr_gid), 0);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 02770), 0);
        }
        const QByteArray own = QFile::encodeName(QFileInfo(names).path() + QStringLiteral("/mine"));
        const QByteArray target = QFile::encodeName(names);
        const QByteArray header = ztext::bytesOf("Last Name\r\n");
        QVERIFY(ztest::asAccount(member->pw_uid, member->pw_gid, {member->pw_gid, office->gr_gid}, [&] {
            const int fd = ::open(own.constData(), O_WRONLY | O_CREAT | O_EXCL, 0604);
            return fd >= 0 && ::write(fd, header.constData(), size_t(header.size())) == header.size()
                   && ::fchmod(fd, 0604) == 0 && ::close(fd) == 0 && ::rename(own.constData(), target.constData()) == 0;
        }));
        ztest::StandInOpener opener;
        qputenv("ZENTA_LOGIN", login(TestLogins::User, TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        const qint64 consolePid = driver.startConsole(folder);
        QVERIFY(consolePid);
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1006")), QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(Marketing);
        QVERIFY(pid);
        QVERIFY(waitForMainDialog(driver, pid));
        // The report by city, its mail dialog, every patient, Link to Word.
        QCOMPARE(driver.command(pid, QStringLiteral("click 1000")), QStringLiteral("ok"));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1019")), QStringLiteral("ok"));
        const QString mail = QStringLiteral("Mail to the selected list from generated report page");
        QVERIFY(driver.waitFor(
            pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(mail + QLatin1Char('\t')); }));
        QCOMPARE(driver.command(pid, QStringLiteral("set 1029 currentText All Categories")), QStringLiteral("ok"));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1025")), QStringLiteral("ok"));
        // The new list is in place whole once it has its name.
        ZENTA_TRY_VERIFY(ztest::readFile(names).contains("Lake5\tPat"));
        struct stat st
        {};
        QCOMPARE(::stat(target.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(0));
        QCOMPARE(st.st_gid, office->gr_gid);
        QCOMPARE(st.st_mode & 07777, mode_t(0660));
        QCOMPARE(ztest::readFile(names).count("\r\n"), 6);
        QCOMPARE(ztest::writersTemporaryFiles(QFileInfo(names).path()), QStringList());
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
