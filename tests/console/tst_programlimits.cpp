// Every program of the suite under the limits an office's computer meets:
// the account's limit of a file's size (an administrator's limits.conf),
// its limit of open files, and a full disk. Each row does one thing a user
// does in the real program (a print, a save, the start, a program started)
// once with the limit in place and once with it lifted: the first tells one
// box that names the file and the cause (never the PDF reader's line, which
// only a file another program holds earns), leaves every file of the data
// folder as it was (the earlier file whole, none made anew in the place of
// one that could not be opened) and the program going; the second does
// what was asked.

#include "platform/os/DescriptorRoom.h"
#include "platform/settings/InstallSettings.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/reports/CDlgAppointmentSearch.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

using ztest::TestLogins;

namespace {

enum class Limit { FileSize, OpenFiles, FullDisk };

const char *limitName(Limit limit)
{
    switch (limit) {
    case Limit::FileSize:
        return "file-size limit";
    case Limit::OpenFiles:
        return "open-files limit";
    case Limit::FullDisk:
        return "full disk";
    }
    return "";
}

// The words every program tells the cause in (zos::fileWriteCause).
QString causeWords(Limit limit)
{
    switch (limit) {
    case Limit::FileSize:
        return QStringLiteral("would be larger than this account may write");
    case Limit::OpenFiles:
        return QStringLiteral("too many open files for this account");
    case Limit::FullDisk:
        return QStringLiteral("is full");
    }
    return QString();
}

// What a user does in one program: its start and the steps up to the one
// that writes (before the limit), that step (with the limit and without),
// and how to see that it did what was asked.
struct Action
{
    QString program;
    // Seeds the databases and lays the earlier file(s) the step writes;
    // false where that failed.
    std::function<bool(const QString &folder)> prepare;
    // Starts the program and takes it up to the step: its process id, 0
    // when it did not come.
    std::function<qint64(ztest::ProgramDriver &, const QString &folder)> start;
    // The step itself.
    std::function<void(ztest::ProgramDriver &, qint64 pid)> act;
    // Whether the step did what was asked (once the limit is lifted).
    std::function<bool(const QString &folder, const ztest::StandInOpener &)> done;
    // The limit of a file's size the step passes, in bytes.
    quint64 fileSize = 0;
    // The limits are set before the program starts: the step is the start.
    bool atStart = false;
};

QString login()
{
    return TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword;
}

bool ok(ztest::ProgramDriver &driver, qint64 pid, const QString &line)
{
    return driver.command(pid, line) == QLatin1String("ok");
}

bool activeWindowIs(ztest::ProgramDriver &driver, qint64 pid, const QString &title)
{
    return QTest::qWaitFor(
        [&] { return driver.command(pid, QStringLiteral("window")).startsWith(title + QLatin1Char('\t')); },
        ztest::Patience);
}

void addPatients(const QString &folder, int count)
{
    ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddress, "
                                 "HomeAddressCity, HomeAddressState, HomeAddressZipCode) SELECT printf('LP%06d', i), "
                                 "'Lake' || i, 'Pat', printf('%d Elm Street', i), 'Boston', 'MA', '02110' FROM n")
                      .arg(count));
}

const QByteArray EarlierPdf("%PDF-1.4 the earlier report, whole %%EOF\n");

void layEarlier(const QString &folder, const QString &file)
{
    ztest::writeContent(QDir(folder).filePath(file), EarlierPdf, 0660);
}

// A report written anew and handed to the desktop's opener.
bool reportWritten(const QString &folder, const QString &file, const ztest::StandInOpener &opener)
{
    const QString path = QDir(folder).filePath(file);
    QFile written(path);
    return opener.documents({path}).contains(path) && written.open(QIODevice::ReadOnly)
           && written.read(5) == QByteArray("%PDF-") && written.readAll() != EarlierPdf.mid(5);
}

// The main program's Group Mail, letters to the full list.
Action groupMail()
{
    Action a;
    a.program = QStringLiteral("Zenta");
    a.fileSize = 64 * 1024;
    a.prepare = [](const QString &folder) {
        addPatients(folder, 300);
        layEarlier(folder, QStringLiteral("PDFReport/_MaillAll.pdf"));
        return true;
    };
    a.start = [](ztest::ProgramDriver &driver, const QString &folder) -> qint64 {
        driver.start(QStringLiteral("Zenta"), folder);
        const qint64 pid = driver.waitForProgram(QStringLiteral("Zenta"));
        if (!pid || !driver.waitForTitle(pid, QStringLiteral("Zenta ("))
            || !ok(driver, pid, QStringLiteral("click 12700")))
            return 0;
        // A click is handled once the screen is up.
        if (!QTest::qWaitFor([&] { return ok(driver, pid, QStringLiteral("click 12310")); }, ztest::Patience)
            || !QTest::qWaitFor([&] { return ok(driver, pid, QStringLiteral("set 1099 plainText We have moved.")); },
                                ztest::Patience))
            return 0;
        return pid;
    };
    a.act = [](ztest::ProgramDriver &driver, qint64 pid) { driver.command(pid, QStringLiteral("click 1032")); };
    a.done = [](const QString &folder, const ztest::StandInOpener &opener) {
        return reportWritten(folder, QStringLiteral("PDFReport/_MaillAll.pdf"), opener);
    };
    return a;
}

// The marketing program's labels for every patient of the report by city.
Action marketingLabels()
{
    Action a;
    a.program = QStringLiteral("Zenta_Marketing");
    a.fileSize = 4 * 1024;
    a.prepare = [](const QString &folder) {
        addPatients(folder, 600);
        layEarlier(folder, QStringLiteral("PDFReport/Marketing_Labels.pdf"));
        return true;
    };
    a.start = [](ztest::ProgramDriver &driver, const QString &folder) -> qint64 {
        driver.start(QStringLiteral("Zenta_Marketing"), folder);
        const qint64 pid = driver.waitForProgram(QStringLiteral("Zenta_Marketing"));
        if (!pid || !activeWindowIs(driver, pid, QStringLiteral("Zenta Marketing -2007.1")))
            return 0;
        // The report by city, its mail dialog, every patient.
        if (!ok(driver, pid, QStringLiteral("click 1000")) || !ok(driver, pid, QStringLiteral("click 1019"))
            || !activeWindowIs(driver, pid, QStringLiteral("Mail to the selected list from generated report page"))
            || !ok(driver, pid, QStringLiteral("set 1029 currentText All Categories")))
            return 0;
        return pid;
    };
    a.act = [](ztest::ProgramDriver &driver, qint64 pid) { driver.command(pid, QStringLiteral("click 1019")); };
    a.done = [](const QString &folder, const ztest::StandInOpener &opener) {
        return reportWritten(folder, QStringLiteral("PDFReport/Marketing_Labels.pdf"), opener);
    };
    return a;
}

// The scheduler's Print Week (of the rooms, as a first start shows them).
Action schedulerWeek()
{
    Action a;
    a.program = QStringLiteral("ZentaAppointment");
    a.fileSize = 256;
    a.prepare = [](const QString &folder) {
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Rooms (Type) VALUES ('OR 1'); INSERT INTO Employees (ID, Title, "
                                     "\"Last Name\", \"First Name\") VALUES ('JS1', 'Doctor', 'Smith', 'John')"));
        layEarlier(folder, QStringLiteral("PDFReport/_WeeklyOR.pdf"));
        return true;
    };
    a.start = [](ztest::ProgramDriver &driver, const QString &folder) -> qint64 {
        driver.start(QStringLiteral("ZentaAppointment"), folder);
        const qint64 pid = driver.waitForProgram(QStringLiteral("ZentaAppointment"));
        return pid && activeWindowIs(driver, pid, QStringLiteral("ZentaAppointment")) ? pid : 0;
    };
    a.act = [](ztest::ProgramDriver &driver, qint64 pid) {
        driver.command(pid, QStringLiteral("menu %1").arg(int(COrvoAppointmentView::ID_PRINT_WEEK)));
    };
    a.done = [](const QString &folder, const ztest::StandInOpener &opener) {
        return reportWritten(folder, QStringLiteral("PDFReport/_WeeklyOR.pdf"), opener);
    };
    return a;
}

// The photo program's New...: a patient with a doctor, saved.
Action photoNewPatient()
{
    Action a;
    a.program = QStringLiteral("ZentaPhoto");
    a.fileSize = 2 * 1024;
    a.prepare = [](const QString &folder) {
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        return true;
    };
    a.start = [](ztest::ProgramDriver &driver, const QString &folder) -> qint64 {
        driver.start(QStringLiteral("ZentaPhoto"), folder);
        const qint64 pid = driver.waitForProgram(QStringLiteral("ZentaPhoto"));
        if (!pid || !driver.waitForTitle(pid, QStringLiteral("ZentaPhoto"))
            || !ok(driver, pid, QStringLiteral("menu 32771"))
            || !driver.waitForTitle(pid, QStringLiteral("Add New Information and Photos")))
            return 0;
        for (const char *line :
             {"click 1002", "type Ann", "click 1003", "type Smith", "click 1034", "key Down", "key Return"})
            if (!ok(driver, pid, QLatin1String(line)))
                return 0;
        return pid;
    };
    a.act = [](ztest::ProgramDriver &driver, qint64 pid) { driver.command(pid, QStringLiteral("click 1041")); };
    a.done = [](const QString &folder, const ztest::StandInOpener &) {
        return ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                             QStringLiteral("SELECT LastName, FirstName, Doctor FROM PatientInformation"))
               == QLatin1String("Smith|Ann|Miller, Ann");
    };
    return a;
}

// The console's button that starts the main program.
Action consoleStartsAProgram()
{
    Action a;
    a.program = QStringLiteral("Zenta_Console");
    a.prepare = [](const QString &) { return true; };
    a.start = [](ztest::ProgramDriver &driver, const QString &folder) { return driver.startConsole(folder); };
    a.act = [](ztest::ProgramDriver &driver, qint64 pid) { driver.command(pid, QStringLiteral("click 1005")); };
    a.done = [](const QString &, const ztest::StandInOpener &) {
        return !ztest::runningProcesses(QStringLiteral("Zenta")).isEmpty();
    };
    return a;
}

// The console's start, which registers the workstation in the change
// flags' file.
Action consoleStart()
{
    Action a;
    a.program = QStringLiteral("Zenta_Console");
    a.atStart = true;
    a.fileSize = 4 * 1024;
    // Started once before, as every office's console was: the file is there.
    a.prepare = [](const QString &folder) {
        ztest::ProgramDriver driver;
        const qint64 pid = driver.startConsole(folder);
        return pid && ok(driver, pid, QStringLiteral("click 1"))
               && QTest::qWaitFor([&] { return ztest::processGone(pid); }, ztest::Patience);
    };
    // A start that fails may end before it greets the driver.
    a.start = [](ztest::ProgramDriver &driver, const QString &folder) -> qint64 {
        return driver.start(QStringLiteral("Zenta_Console"), folder)->processId();
    };
    a.act = [](ztest::ProgramDriver &, qint64) {};
    a.done = [](const QString &, const ztest::StandInOpener &) { return true; };
    return a;
}

// The console's first start in a new data folder, which makes the change
// flags' file.
Action consoleFirstStart()
{
    Action a = consoleStart();
    a.prepare = [](const QString &) { return true; };
    return a;
}

Action actionNamed(const QString &name)
{
    if (name == QLatin1String("first start"))
        return consoleFirstStart();
    if (name == QLatin1String("group mail"))
        return groupMail();
    if (name == QLatin1String("labels"))
        return marketingLabels();
    if (name == QLatin1String("print week"))
        return schedulerWeek();
    if (name == QLatin1String("new patient"))
        return photoNewPatient();
    if (name == QLatin1String("start a program"))
        return consoleStartsAProgram();
    return consoleStart();
}

// Every file below the folder with what it holds (its content's hash and
// its inode: a file written anew has another), the full disk's own filler
// left out.
QStringList folderFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(QLatin1String(".filler")))
            continue;
        QFile file(path);
        struct stat st
        {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        const QByteArray hash = file.open(QIODevice::ReadOnly)
                                    ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
                                    : QByteArray("unreadable");
        files << QStringLiteral("%1 %2 %3")
                     .arg(QDir(folder).relativeFilePath(path))
                     .arg(st.st_ino)
                     .arg(QString::fromLatin1(hash.left(16)));
    }
    files.sort();
    return files;
}

// Whether the process ignores the signal a write past the file-size limit
// sends (its SigIgn mask in /proc): a program whose every write stays
// within the limit (the console refuses one that would pass it before it
// begins) shows its readiness only so.
bool ignoresFileSizeSignal(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1;
    return false;
}

// The lowest descriptor number the process has free: the next file it
// opens gets it, and a limit there refuses every open.
rlim_t lowestFreeDescriptor(qint64 pid)
{
    QList<int> used;
    for (const QString &name : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System))
        used << name.toInt();
    rlim_t free = 0;
    while (used.contains(int(free)))
        ++free;
    return free;
}

// The soft limit of the resource, as an account may set it on its own
// programs.
bool setSoftLimit(qint64 pid, __rlimit_resource resource, rlim_t soft)
{
    rlimit limit{};
    if (::prlimit(pid_t(pid), resource, nullptr, &limit) != 0)
        return false;
    limit.rlim_cur = std::min(soft, limit.rlim_max);
    return ::prlimit(pid_t(pid), resource, &limit, nullptr) == 0;
}

// The office's own header text, set in its Zenta.ini: a report printed
// with the default in its place shows "Zenta" instead.
const QString OfficeHeader = QStringLiteral("Ridgeview Eye Surgery");

void setOfficeHeader(const QString &folder)
{
    QVERIFY(zset::InstallSettings(folder).setValue(QLatin1String(zset::InstallSettings::KeyReportHeaderText),
                                                   OfficeHeader));
}

// A box that tells a failure to open or read a file as the suite tells it:
// the file by its whole path in quotes, and the account's limit of open
// files as the cause (never a default taken in its place, a missing file,
// a reinstall or a folder that is none).
bool namesFileAndCause(const QString &text)
{
    static const QRegularExpression file(QStringLiteral("(^|[\\s\"(])/[^\\s\"]+"));
    return file.match(text).hasMatch() && text.contains(QLatin1String("too many open files"));
}

// How each program's start is seen to be whole: its window up.
struct StartSweep
{
    QString program;
    QString title;
};

StartSweep startSweepOf(const QString &program)
{
    if (program == QLatin1String("Zenta_Console"))
        return {program, QStringLiteral("ZentaConsole")};
    if (program == QLatin1String("Zenta"))
        return {program, QStringLiteral("Zenta (")};
    if (program == QLatin1String("Zenta_Marketing"))
        return {program, QStringLiteral("Zenta Marketing -2007.1")};
    return {program, program};
}

} // namespace

class tst_ProgramLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The programs' settings of this test alone.
        QVERIFY(m_settings.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
    }
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void oneStepUnderALimit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("file"); // the file the box names, in the data folder
        struct Row
        {
            const char *action;
            Limit limit;
            const char *file;
        };
        const Row rows[] = {
            {"start", Limit::FileSize, "NetworkMonitor.net"},
            {"first start", Limit::FullDisk, "NetworkMonitor.net"},
            {"start a program", Limit::OpenFiles, ""},
            {"group mail", Limit::FileSize, "PDFReport/_MaillAll.pdf"},
            {"group mail", Limit::OpenFiles, "ORVO_DataBase.mdb"},
            {"group mail", Limit::FullDisk, "PDFReport/_MaillAll.pdf"},
            {"labels", Limit::FileSize, "PDFReport/Marketing_Labels.pdf"},
            {"labels", Limit::OpenFiles, "ORVO_DataBase.mdb"},
            {"labels", Limit::FullDisk, "PDFReport/Marketing_Labels.pdf"},
            {"print week", Limit::FileSize, "PDFReport/_WeeklyOR.pdf"},
            {"print week", Limit::OpenFiles, "Scheduler_DataBase.mdb"},
            {"print week", Limit::FullDisk, "PDFReport/_WeeklyOR.pdf"},
            {"new patient", Limit::FileSize, "ORVO_DataBase.mdb"},
            {"new patient", Limit::OpenFiles, "ORVO_DataBase.mdb"},
            {"new patient", Limit::FullDisk, "ORVO_DataBase.mdb"},
        };
        for (const Row &row : rows)
            QTest::addRow("%s, %s", row.action, limitName(row.limit))
                << QString::fromLatin1(row.action) << int(row.limit) << QString::fromLatin1(row.file);
    }
    void oneStepUnderALimit()
    {
        QFETCH(QString, action);
        QFETCH(int, limit);
        QFETCH(QString, file);
        const Limit under = Limit(limit);
        if (ZTEST_UNDEFINED_SANITIZER && under == Limit::OpenFiles)
            QSKIP(ZTEST_NO_FILES_LEFT_UNDER_UBSAN);
        const Action step = actionNamed(action);

        // The data folder, on a disk of its own where that disk fills.
        QTemporaryDir work;
        ztest::TestDataFolder data;
        QString folder = QDir(data.path()).canonicalPath();
        std::unique_ptr<ztest::FullDisk> disk;
        if (under == Limit::FullDisk) {
            const QString office = QDir(work.path()).filePath(QStringLiteral("Office"));
            disk = std::make_unique<ztest::FullDisk>(office, 48 * 1024);
            if (!disk->isAvailable())
                QSKIP(qPrintable(disk->why()));
            QCOMPARE(
                QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder + QStringLiteral("/."), office}),
                0);
            folder = office;
        }
        ztest::IsolatedRuntime runtime;
        QVERIFY(step.prepare(folder));
        ztest::HolderProcess console;
        if (step.program != QLatin1String("Zenta_Console"))
            QVERIFY(
                console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::StandInOpener opener;
        qputenv("ZENTA_LOGIN", login().toUtf8());
        ztest::ProgramDriver driver;

        QStringList before;
        qint64 pid = 0;
        qsizetype earlier = 0;
        if (step.atStart) {
            before = folderFiles(folder);
            if (under == Limit::FileSize)
                driver.setStartLimit(RLIMIT_FSIZE, step.fileSize);
            if (under == Limit::FullDisk)
                QVERIFY(disk->fill());
            pid = step.start(driver, folder);
            QVERIFY(pid);
        } else {
            pid = step.start(driver, folder);
            QVERIFY(pid);
            // What the start wrote and told is done; what follows is the step's.
            before = folderFiles(folder);
            earlier = driver.messages().size();
            switch (under) {
            case Limit::FileSize:
                QVERIFY(setSoftLimit(pid, RLIMIT_FSIZE, step.fileSize));
                break;
            case Limit::OpenFiles:
                QVERIFY(setSoftLimit(pid, RLIMIT_NOFILE, lowestFreeDescriptor(pid)));
                break;
            case Limit::FullDisk:
                QVERIFY(disk->fill());
                break;
            }
            step.act(driver, pid);
        }
        // (By its process id: a program just started may not bear its
        // name yet, between the fork and its start.)
        QVERIFY(QTest::qWaitFor([&] { return driver.messages().size() > earlier || ztest::processGone(pid); },
                                ztest::Patience));
        // One box, the file named and the cause told; never the reader's line.
        const QStringList told = driver.messages().mid(earlier);
        QCOMPARE(told.size(), 1);
        const QString text = told.constFirst();
        const QString path = file.isEmpty() ? QFileInfo(ztest::programPath(QStringLiteral("Zenta"))).canonicalFilePath()
                                            : QDir(folder).filePath(file);
        // A database's save may meet the limit at its journal beside it.
        const QRegularExpression named(QStringLiteral("\"%1(-journal)?\"").arg(QRegularExpression::escape(path)));
        QVERIFY2(named.match(text).hasMatch(), qPrintable(text));
        QVERIFY2(text.contains(causeWords(under)), qPrintable(text));
        // Nor a line that tells of a fault of the program's own.
        for (const char *wrong :
             {"PDF Reader", "Unhandle exceptions", "unable to open database file", "disk I/O error"})
            QVERIFY2(!text.contains(QLatin1String(wrong)), qPrintable(text));
        // Every file as it was: the earlier one whole, nothing new in its
        // place or beside it.
        const QStringList after = folderFiles(folder);
        QCOMPARE(after, before);

        // The limit lifted, the same step does what was asked.
        if (step.atStart) {
            // A start that failed ends the program, as it should.
            QVERIFY(QTest::qWaitFor([&] { return ztest::processGone(pid); }, ztest::Patience));
            driver.clearStartLimits();
            if (disk)
                disk->makeRoom();
            const QList<qint64> before = driver.peersNamed(step.program);
            driver.start(step.program, folder);
            const qint64 again = driver.waitForNewProgram(step.program, before);
            QVERIFY(again);
            QVERIFY(driver.waitForTitle(again, QStringLiteral("ZentaConsole")));
            QCOMPARE(driver.messages().mid(earlier), told);
            if (under == Limit::FileSize)
                QVERIFY(ignoresFileSizeSignal(again));
            QVERIFY(ok(driver, again, QStringLiteral("click 1")));
            return;
        }
        // The program goes on.
        QVERIFY2(ztest::runningProcesses(step.program).contains(pid), "the program ended");
        if (under == Limit::FileSize)
            QVERIFY(ignoresFileSizeSignal(pid));
        switch (under) {
        case Limit::FileSize:
            QVERIFY(setSoftLimit(pid, RLIMIT_FSIZE, RLIM_INFINITY));
            break;
        case Limit::OpenFiles:
            QVERIFY(setSoftLimit(pid, RLIMIT_NOFILE, 1024));
            break;
        case Limit::FullDisk:
            disk->makeRoom();
            break;
        }
        step.act(driver, pid);
        ZENTA_TRY_VERIFY(step.done(folder, opener));
        QCOMPARE(driver.messages().mid(earlier), told);
    }

    // Each program started under every limit of open files from the least
    // it can start under to the first it starts whole under: each start
    // that fails ends by itself (no signal, no library's abort) and says
    // why in one box that names the file it could not open or read and the
    // cause, or, below what a window needs, in one line on standard error;
    // never a guessed cause, never a default in place of the office's.
    void startUnderEveryDescriptorLimit_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *program : {"Zenta_Console", "ZentaAppointment", "Zenta", "Zenta_Marketing", "ZentaPhoto"})
            QTest::newRow(program) << QString::fromLatin1(program);
    }
    void startUnderEveryDescriptorLimit()
    {
        QFETCH(QString, program);
        if (ZTEST_UNDEFINED_SANITIZER)
            QSKIP(ZTEST_NO_FILES_LEFT_UNDER_UBSAN);
        const StartSweep sweep = startSweepOf(program);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::IsolatedRuntime runtime;
        setOfficeHeader(folder);
        // A photo program's search needs a doctor; the scheduler opens on
        // its staff.
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        // The console's start made its folders once, as in every office.
        {
            ztest::ProgramDriver driver;
            const qint64 pid = driver.startConsole(folder);
            QVERIFY(pid && ok(driver, pid, QStringLiteral("click 1")));
            QVERIFY(QTest::qWaitFor([&] { return ztest::processGone(pid); }, ztest::Patience));
        }
        ztest::HolderProcess console;
        if (program != QLatin1String("Zenta_Console"))
            QVERIFY(
                console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::StandInOpener opener;
        ztest::ProgramDriver driver;

        QStringList seen;
        bool whole = false;
        bool started = false;
        for (int count = 3; count <= 256; ++count) {
            // Started through prlimit, its output read here: the limit is the
            // new process's own from its first instruction, as an
            // administrator's limits.conf sets it at the log-in.
            QProcessEnvironment environment = driver.environment();
            // Every start logs in anew.
            environment.insert(QStringLiteral("ZENTA_LOGIN"), login());
            const qsizetype earlier = driver.messages().size();
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(folder);
            process.start(QStringLiteral("prlimit"), {QStringLiteral("--nofile=%1").arg(count), QStringLiteral("--"),
                                                      ztest::programPath(program)});
            QVERIFY(process.waitForStarted(ztest::Patience));
            const qint64 pid = process.processId();
            // Up whole, or ended.
            whole = false;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             if (process.state() == QProcess::NotRunning)
                                 return true;
                             whole = driver.peersNamed(program).contains(pid)
                                     && driver.activeTitle(pid).startsWith(sweep.title);
                             return whole;
                         },
                         ztest::Patience),
                     qPrintable(QStringLiteral("%1 open files: neither up nor ended").arg(count)));
            const QString err = QString::fromLocal8Bit(process.readAllStandardError());
            const QStringList told = driver.messages().mid(earlier);
            const QString run = QStringLiteral("%1 under %2 open files: %3\nstderr: %4")
                                    .arg(program)
                                    .arg(count)
                                    .arg(told.join(QLatin1String("\n---\n")), err.right(2000));
            if (process.state() != QProcess::NotRunning) {
                // Up whole: whatever it met on the way it told and went on
                // past, or not at all.
                for (const QString &text : told)
                    QVERIFY2(namesFileAndCause(text), qPrintable(run));
                process.kill();
                QVERIFY(process.waitForFinished(ztest::Patience));
                break;
            }
            // Ended by itself (no signal), with no library's abort.
            QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(run));
            QVERIFY2(!err.contains(QLatin1String("GLib")) && !err.contains(QLatin1String("Creating pipes")),
                     qPrintable(run));
            // Below what the system's loader needs for the program's
            // libraries, no line of the program runs: the loader says so.
            if (!started && process.exitCode() == 127
                && err.contains(QLatin1String("error while loading shared libraries"))) {
                seen << QStringLiteral("%1: the loader").arg(count);
                continue;
            }
            started = true;
            QVERIFY2(process.exitCode() != 0 || program != QLatin1String("Zenta_Console"), qPrintable(run));
            if (told.isEmpty()) {
                // Below what a window needs: said on standard error.
                QVERIFY2(count < zos::LeastDescriptorsAtStart + 8, qPrintable(run));
                QVERIFY2(err.contains(program + QStringLiteral(" cannot start: there are too many open files")),
                         qPrintable(run));
            } else {
                QVERIFY2(told.size() == 1, qPrintable(run));
                QVERIFY2(namesFileAndCause(told.constFirst()), qPrintable(run));
                for (const char *guessed : {"reinstall", "no data folder", "was not found", "There is no file"})
                    QVERIFY2(!told.constFirst().contains(QLatin1String(guessed)), qPrintable(run));
            }
            seen << QStringLiteral("%1: %2").arg(count).arg(told.isEmpty() ? err.left(80)
                                                                           : told.constFirst().left(120));
            QVERIFY(QTest::qWaitFor([&] { return ztest::processGone(pid); }, ztest::Patience));
        }
        QVERIFY2(whole, qPrintable(seen.join(QLatin1Char('\n'))));
        qInfo("%s", qPrintable(seen.join(QLatin1Char('\n'))));
    }

    // The scheduler's Missed/Canceled report printed under every limit of
    // open files from the program's lowest free descriptor up to where it
    // prints whole: either one box that names the file and the cause, with
    // the earlier report as it was, or the report with the office's header
    // text, never the default "Zenta" in its place.
    void missedReportUnderEveryDescriptorLimit()
    {
        if (ZTEST_UNDEFINED_SANITIZER)
            QSKIP(ZTEST_NO_FILES_LEFT_UNDER_UBSAN);
        using namespace ztest::SchedulerOffice;
        using W = CDlgAppointmentSearch;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::IsolatedRuntime runtime;
        seed(folder);
        AppointmentRecord missed = appointment(QDate::currentDate().addDays(-1), QTime(9, 0), 30, Doe);
        missed.confirmation = AppointmentRecord::Canceled;
        storeStaff(folder, missed);
        setOfficeHeader(folder);
        const QString report = QDir(folder).filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf"));
        // Staff mode, as the last run left it.
        setSetting(QStringLiteral("Selector"), 1);
        setSetting(QStringLiteral("Personal"), 0);
        qputenv("ZENTA_LOGIN", login().toUtf8());
        ztest::StandInOpener opener;
        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::ProgramDriver driver;
        driver.start(QStringLiteral("ZentaAppointment"), folder);
        const qint64 pid = driver.waitForProgram(QStringLiteral("ZentaAppointment"));
        QVERIFY(pid);
        QVERIFY(activeWindowIs(driver, pid, QStringLiteral("ZentaAppointment")));
        QVERIFY(ok(driver, pid, QStringLiteral("menu 32773")));
        QVERIFY(activeWindowIs(driver, pid, QStringLiteral("Missed/Canceled appointments for :  ") + Smith));
        // The earlier report, which a print that fails leaves whole.
        layEarlier(folder, QStringLiteral("PDFReport/Report_MissedStaff.pdf"));

        QStringList seen;
        bool printed = false;
        for (rlim_t count = lowestFreeDescriptor(pid); count < 256 && !printed; ++count) {
            const qsizetype earlier = driver.messages().size();
            const qsizetype opened = opener.arguments().size();
            const QStringList before = folderFiles(folder);
            QVERIFY(setSoftLimit(pid, RLIMIT_NOFILE, count));
            QVERIFY(ok(driver, pid, QStringLiteral("click %1").arg(W::IDC_PRINT)));
            QVERIFY(QTest::qWaitFor(
                [&] { return driver.messages().size() > earlier || opener.arguments().size() > opened; },
                ztest::Patience));
            QVERIFY(setSoftLimit(pid, RLIMIT_NOFILE, 1024));
            const QStringList told = driver.messages().mid(earlier);
            const QString run =
                QStringLiteral("Print under %1 open files: %2").arg(count).arg(told.join(QLatin1String("\n---\n")));
            QVERIFY2(ztest::runningProcesses(QStringLiteral("ZentaAppointment")).contains(pid), qPrintable(run));
            // Written anew: printed whole, with the office's header (the
            // desktop's opener may meet the limit after it, which is the
            // opener's to tell).
            QFile written(report);
            QVERIFY(written.open(QIODevice::ReadOnly));
            if (written.readAll() != EarlierPdf) {
                const QString text = ztest::pdfText(report);
                QVERIFY2(text.contains(OfficeHeader), qPrintable(run + QStringLiteral("\n") + text));
                printed = true;
                break;
            }
            QVERIFY2(opener.arguments().size() == opened, qPrintable(run));
            QVERIFY2(told.size() == 1, qPrintable(run));
            QVERIFY2(namesFileAndCause(told.constFirst()), qPrintable(run));
            QVERIFY2(!told.constFirst().contains(QLatin1String("PDF Reader")), qPrintable(run));
            // Nothing stored: the earlier report whole, nothing beside it.
            QCOMPARE(folderFiles(folder), before);
            seen << QStringLiteral("%1: %2").arg(count).arg(told.constFirst().left(100));
        }
        QVERIFY2(printed, qPrintable(seen.join(QLatin1Char('\n'))));
        qInfo("%s", qPrintable(seen.join(QLatin1Char('\n'))));
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(tst_ProgramLimits)
#include "tst_programlimits.moc"
