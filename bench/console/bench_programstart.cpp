// Every program's start as the user waits for it: the real console started
// on a generated office (bench/support) of 0, 5,000, 50,000 and 200,000
// patients, its button clicked, and the real program's main window up and
// drawn, each figure beside its baselines, measured interleaved round by
// round (bench/support/BenchTiming.h), with the load average:
//
//   the main program, the scheduler,      a bare Qt window with one log-in
//   the photo program: click -> main      check that reads the patient list
//   window                                (the main program's selector rows)
//                                         through the SQLite C library, kept
//                                         as bytes, started and waited for
//                                         the same way (each of the three
//                                         lists the office's patients at its
//                                         start: the selectors, the
//                                         scheduler's patient list, the
//                                         photo program's patient box); and
//                                         the main program's own start on
//                                         the same office
//   the marketing program: click ->       a bare Qt window with one log-in
//   main dialog                           check that counts the patients and
//                                         reads the lookup lists (staff,
//                                         offices, reasons, referrals,
//                                         statuses, visit types, the office's
//                                         name) as its main dialog does at
//                                         its start, through the C library,
//                                         one connection (it reads no
//                                         patient list at its start); and
//                                         the main program's start
//   the scheduler's first switch to the   none: given as a time, beside the
//   staff, rooms and business-centre      starts for scale (a ratio to a
//   views (click -> view drawn)           start would say nothing)
//
// Each start is given in wall time and in processor time (user + system
// of all the program's threads, from /proc/<pid>/stat at the moment it is
// ready), both against the same two baselines, and with the program's own
// peak memory (VmHWM of /proc/<pid>/status at that moment; for the
// scheduler also after its switches).
//
// "Ready" is told by the program itself, through the test driver socket
// every program of the suite opens when ZENTA_UI_DRIVER is set
// (platform/ui/RemoteDriver.h): the bench asks for the active window until
// it is the program's main window, then once more, which the program
// answers only after the work it had queued by then (the first paint).
// The photo program holds its splash picture three seconds doing nothing
// else (COrvoPhotoApp::SplashMs, one sleep to the end of them), the
// marketing program two (CZentaMarketingApp::SplashMs, a precise timer,
// which never ends early as a coarse one may): each holds it at least that
// long, and no more than the system's wake-up takes beyond it, so their
// wall times are given with that hold taken off (the programs' own
// figure), never below zero (a start that came out below would be told on
// stderr: a hold shorter than its figure). Their processor time does not
// include it. The bench pauses a few milliseconds between its asks, so that
// a program waiting in its event loop (the marketing program's hold) does
// not spend its time answering them.
//
// Every start of every round, the baseline's too, is made on the round's
// own copy of the office with a new user's settings (bench/support,
// zbench::FreshRound): the scheduler starts in its default view each time,
// not in the view the switches of the round before ended on. The copy (some
// 425 MB at 200,000 patients) is removed when the round ends, and by the
// benchmark's guard when the benchmark ends before its round does.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_programstart
//
// It is no QtTest program: it runs as long as its sizes and the machine's
// load make it (some twenty starts on each office, the largest of 200,000
// patients), each wait bounded on its own (a program's hello and its
// window), and every program it started (the console and the program the
// console started) ends with it, however it ends (bench/support/BenchRun.h).
// ZENTA_BENCH_PATIENTS picks the sizes (0 is always measured),
// ZENTA_BENCH_ROUNDS the rounds (default 5), ZENTA_BENCH_PROGRAMS the
// programs ("Zenta,ZentaAppointment,ZentaPhoto,Zenta_Marketing").
//
// Its part photoFolders measures what the office's photographs add to a
// start: the console's open (its start to its window drawn) and the main
// program's start from it, on the same office with no patient's photo
// folder and with 20,000 and 200,000 of them (ZENTA_BENCH_PHOTO_FOLDERS),
// each holding one photo, against the same office without them, measured
// interleaved round by round; every start is made on the office itself
// (a round's copy of 200,000 folders would take longer than the starts),
// with a new user's settings each time. Goal: within 1.2 times.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_programstart photoFolders
#include "bench/support/BenchData.h"
#include "bench/support/BenchRun.h"
#include "bench/support/BenchTiming.h"

#include "marketing/reports/CZentaMarketingApp.h"
#include "photo/shell/COrvoPhotoApp.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "platform/ui/RemoteDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <csignal>
#include <string>
#include <vector>
#include <cstdio>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using zbench::Interleaved;
using zbench::Sample;

namespace {

const QString ConsoleProgram = QStringLiteral("Zenta_Console");
constexpr int ConsoleButtonMain = 1005;
constexpr int ConsoleButtonScheduler = 1001;
constexpr int ConsoleButtonPhoto = 1002;
constexpr int ConsoleButtonMarketing = 1006;
constexpr int PollPauseMs = 3;

// What a program reads at its start besides its log-in, and so what its
// bare window reads.
enum class StartReads {
    PatientList,  // the office's patients, listed
    PatientCount, // their count and the small lookup lists
};

struct Program
{
    QString name;      // the executable, as it says hello
    int button;        // the console's button that starts it
    QString title;     // the start of its main window's title
    StartReads reads;  // what its start reads
    int splashMs;      // the splash picture it holds before its main window
};

const QList<Program> &programs()
{
    static const QList<Program> all{
        {QStringLiteral("Zenta"), ConsoleButtonMain, QStringLiteral("Zenta ("), StartReads::PatientList, 0},
        {QStringLiteral("ZentaAppointment"), ConsoleButtonScheduler, QStringLiteral("ZentaAppointment"),
         StartReads::PatientList, 0},
        {QStringLiteral("ZentaPhoto"), ConsoleButtonPhoto, QStringLiteral("ZentaPhoto"), StartReads::PatientList,
         COrvoPhotoApp::SplashMs},
        {QStringLiteral("Zenta_Marketing"), ConsoleButtonMarketing, QStringLiteral("Zenta Marketing"),
         StartReads::PatientCount, CZentaMarketingApp::SplashMs},
    };
    return all;
}

QString readsArgument(StartReads reads)
{
    return reads == StartReads::PatientList ? QStringLiteral("patients") : QStringLiteral("count");
}

QString bareName(StartReads reads)
{
    return reads == StartReads::PatientList ? QStringLiteral("patient list")
                                            : QStringLiteral("patient count, lookup lists");
}

QString programPath(const QString &name)
{
    return QDir(QStringLiteral(ZENTA_PROGRAM_DIR)).filePath(name);
}

// /proc/<pid>/status field in KiB.
double statusKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// User + system time of all the process's threads so far, in ms.
double processCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3,
    // utime 14 and stime 15.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (f.value(11).toDouble() + f.value(12).toDouble()) * 1000.0 / ticks;
}

// The bench's end of the driver socket: the programs connect, say hello
// and answer one line per command.
class Driver
{
public:
    Driver()
    {
        m_server.listen(m_dir.filePath(QStringLiteral("driver")));
    }
    ~Driver() { qDeleteAll(m_sockets); }
    QString serverName() const { return m_server.fullServerName(); }

    // Waits for the hello of a program of that name; its process id and
    // socket, or 0.
    qint64 waitForHello(const QString &name, QLocalSocket **socket, int timeoutMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (!m_server.hasPendingConnections())
                m_server.waitForNewConnection(50);
            while (QLocalSocket *s = m_server.nextPendingConnection()) {
                m_sockets << s;
                while (!s->canReadLine() && s->waitForReadyRead(5000)) {
                }
                const QList<QByteArray> hello = s->readLine().trimmed().split(' ');
                if (hello.size() == 3 && hello.at(0) == "hello" && QString::fromUtf8(hello.at(1)) == name) {
                    *socket = s;
                    return hello.at(2).toLongLong();
                }
            }
        }
        return 0;
    }

    static QString command(QLocalSocket *socket, const QString &line, int timeoutMs = 120000)
    {
        socket->write((line + QLatin1Char('\n')).toUtf8());
        socket->flush();
        QElapsedTimer clock;
        clock.start();
        while (!socket->canReadLine() && clock.elapsed() < timeoutMs)
            socket->waitForReadyRead(100);
        return QString::fromUtf8(socket->readLine()).trimmed();
    }

    // Asks for the active window until its title begins with title, then
    // once more (the work queued by then done, the window drawn); false on
    // timeout.
    static bool waitForWindow(QLocalSocket *socket, const QString &title, int timeoutMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            const QString answer = command(socket, QStringLiteral("window"), timeoutMs);
            if (answer.startsWith(title)) {
                command(socket, QStringLiteral("window"), timeoutMs);
                return true;
            }
            if (socket->state() != QLocalSocket::ConnectedState)
                return false;
            // A pause between the asks: a program that waits in its event
            // loop (a splash picture's seconds) would otherwise spend them
            // answering.
            QThread::msleep(PollPauseMs);
        }
        return false;
    }

private:
    QTemporaryDir m_dir;
    QLocalServer m_server;
    QList<QLocalSocket *> m_sockets;
};


struct StartFigure
{
    double ms = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    QList<double> switchMs;     // the scheduler's first switches
    double peakAfterMiB = 0;    // the scheduler's peak after them
};

void endProcess(qint64 pid)
{
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

// What a round started and is still running besides (a program the
// console started once more, one that never said hello) ends with the
// round: every process that carries the benchmark's mark.
void endLeftOvers()
{
    for (qint64 pid : zbench::markedProcesses())
        endProcess(pid);
}

// The console started on the folder, its button clicked, and the program
// waited for; switches: the scheduler's view buttons to click in turn
// afterwards.
StartFigure runFromConsole(const Program &program, const QString &office, const QList<int> &switches = {})
{
    // The round's own copy of the office and of the user's settings: the
    // view a round switched to is not where the next one starts.
    const zbench::FreshRound round(office);
    const QString folder = round.folder();
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Driver driver;
    QProcess console;
    console.setProcessEnvironment(round.environment(runtime.path(), driver.serverName()));
    console.setWorkingDirectory(folder);
    console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    console.setStandardOutputFile(QProcess::nullDevice());
    console.start(programPath(ConsoleProgram), {});
    QLocalSocket *consoleSocket = nullptr;
    if (!driver.waitForHello(ConsoleProgram, &consoleSocket) || !Driver::waitForWindow(consoleSocket, QStringLiteral("ZentaConsole")))
        qFatal("the console did not come up on %s", qPrintable(folder));

    StartFigure figure;
    QElapsedTimer clock;
    clock.start();
    Driver::command(consoleSocket, QStringLiteral("click %1").arg(program.button));
    QLocalSocket *socket = nullptr;
    const qint64 pid = driver.waitForHello(program.name, &socket);
    if (!pid || !Driver::waitForWindow(socket, program.title))
        qFatal("%s did not come up on %s", qPrintable(program.name), qPrintable(folder));
    figure.ms = double(clock.nsecsElapsed()) / 1e6;
    figure.cpuMs = processCpuMs(pid);
    figure.peakMiB = statusKiB(pid, "VmHWM") / 1024.0;
    for (int id : switches) {
        QElapsedTimer s;
        s.start();
        Driver::command(socket, QStringLiteral("click %1").arg(id));
        Driver::command(socket, QStringLiteral("window"));
        Driver::command(socket, QStringLiteral("window"));
        figure.switchMs << double(s.nsecsElapsed()) / 1e6;
    }
    figure.peakAfterMiB = statusKiB(pid, "VmHWM") / 1024.0;
    endProcess(pid);
    console.kill();
    console.waitForFinished(10000);
    endLeftOvers();
    return figure;
}

// The baseline: this program as a bare Qt window with one log-in check that
// reads what a program reads at its start through the C library, started
// directly and waited for the same way.
StartFigure runBare(const QString &hash, const QString &office, StartReads reads)
{
    const zbench::FreshRound round(office);
    const QString folder = round.folder();
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Driver driver;
    QProcess bare;
    bare.setProcessEnvironment(round.environment(runtime.path(), driver.serverName()));
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartFigure figure;
    QElapsedTimer clock;
    clock.start();
    bare.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--child-bare"), hash, QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                readsArgument(reads)});
    QLocalSocket *socket = nullptr;
    const qint64 pid = driver.waitForHello(QStringLiteral("bench_bare"), &socket);
    if (!pid || !Driver::waitForWindow(socket, QStringLiteral("Zenta bare")))
        qFatal("the bare window did not come up");
    figure.ms = double(clock.nsecsElapsed()) / 1e6;
    figure.cpuMs = processCpuMs(pid);
    figure.peakMiB = statusKiB(pid, "VmHWM") / 1024.0;
    bare.kill();
    bare.waitForFinished(10000);
    endLeftOvers();
    return figure;
}

// The patients as the main program's selectors list them (identifier,
// names, social security number), read through the SQLite C library and
// kept as their bytes in one block: the least a program that lists the
// office's patients does (no string object per cell, nothing sorted that
// an index keeps in order).
int readPatientList(const QString &path)
{
    return zbench::benchReadRows(path, QStringLiteral("SELECT ID, LastName, MI, FirstName, SocialSecurityNumber "
                                                      "FROM PatientInformation ORDER BY LastName COLLATE NOCASE ASC"));
}

// The patients counted and the lookup lists read, as the marketing
// program's main dialog shows them at its start (the count, the search
// panels' lists, the office's name), on one connection, kept as bytes.
int readPatientCount(const QString &path)
{
    return zbench::benchReadRows(
        path, {QStringLiteral("SELECT count(*) FROM PatientInformation"), QStringLiteral("SELECT * FROM Employees"),
               QStringLiteral("SELECT * FROM Office"),
               QStringLiteral("SELECT * FROM ConsultationReason ORDER BY Description COLLATE NOCASE"),
               QStringLiteral("SELECT * FROM Referrals ORDER BY Source COLLATE NOCASE"),
               QStringLiteral("SELECT * FROM Status ORDER BY Description COLLATE NOCASE"),
               QStringLiteral("SELECT * FROM VisitType ORDER BY Type COLLATE NOCASE"),
               QStringLiteral("SELECT * FROM Configuration")});
}

// The baseline's own process: a bare Qt window, maximized, that draws text,
// after one check of a log-in hash of the cost new passwords get and what
// the program it stands for reads at its start (reads: "patients" or
// "count"); it answers the driver as the programs do.
int childBare(int argc, char **argv, const QString &hash, const QString &db, const QString &reads)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench_bare"));
    zui::installDriverFromEnvironment();
    if (!zsec::checkPassword(hash, QStringLiteral("admin-pass")))
        return 2;
    if (reads == readsArgument(StartReads::PatientList))
        readPatientList(db);
    else
        readPatientCount(db);
    QLabel window(QStringLiteral("Zenta\nSmith, Anne Q    SA000001    123-45-6789\nThe quick brown fox jumps over the lazy dog."));
    window.setWindowTitle(QStringLiteral("Zenta bare"));
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.showMaximized();
    return QApplication::exec();
}

struct Row
{
    QString what;
    int patients;
    Sample measured;
    Sample bare;
    QString bareName; // what that bare window reads
    Sample main;
    Sample load;
    QString peak;
    // A view's switch is no start: the starts beside it give its scale,
    // and a ratio to them would say nothing.
    bool ratio = true;
};
QList<Row> g_rows;

QString ratioText(const Sample &measured, const Sample &baseline, bool ratio = true)
{
    return ratio ? zbench::ratios(measured, baseline).text(QString(), 2) : QStringLiteral("-");
}

void addRow(const Row &row)
{
    g_rows << row;
    qInfo("%-42s %7d  %s  bare (%s) %s (x%s)  main %s (x%s)  %s  %s", qPrintable(row.what), row.patients,
          qPrintable(row.measured.text()), qPrintable(row.bareName), qPrintable(row.bare.text()),
          qPrintable(ratioText(row.measured, row.bare, row.ratio)), qPrintable(row.main.text()),
          qPrintable(ratioText(row.measured, row.main, row.ratio)), qPrintable(row.peak),
          qPrintable(zbench::loadText(row.load)));
}

// An office works with its staff: the scheduler and the photo program stop
// at their set-up without doctors. The generated offices have none; they
// get a few once (the same for every size).
void ensureStaff(const QString &folder)
{
    zdb::Database db = zdb::Database::open(folder, QStringLiteral("ORVO_DataBase.mdb"));
    if (db.query(QStringLiteral("SELECT count(*) FROM Employees")).text(0).toInt() > 0)
        return;
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"),
                              QStringLiteral("First Name")};
    const QList<QStringList> staff{{QStringLiteral("E1"), QStringLiteral("Doctor"), QStringLiteral("Miller"), QStringLiteral("Ann")},
                                   {QStringLiteral("E2"), QStringLiteral("Surgeon"), QStringLiteral("Lee"), QStringLiteral("Kim")},
                                   {QStringLiteral("E3"), QStringLiteral("Doctor"), QStringLiteral("Brown"), QStringLiteral("Tom")},
                                   {QStringLiteral("E4"), QStringLiteral("Anesthesiologist"), QStringLiteral("Gray"), QStringLiteral("Eve")},
                                   {QStringLiteral("E5"), QStringLiteral("Nurse"), QStringLiteral("White"), QStringLiteral("Sue")}};
    for (const QStringList &row : staff)
        db.addRow(QStringLiteral("Employees"), columns, {row.at(0), row.at(1), row.at(2), row.at(3)});
}

QStringList chosenPrograms()
{
    const QString given = qEnvironmentVariable("ZENTA_BENCH_PROGRAMS");
    QStringList names;
    for (const Program &p : programs())
        names << p.name;
    return given.isEmpty() ? names : given.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The office of 0 patients with count patient photo folders, each holding
// one photo (Images/<id>/<id>-1.jpg), made once and kept.
QString officeWithPhotoFolders(int count)
{
    zbench::BenchDataOptions options;
    options.patients = 0;
    const QString folder = zbench::benchOffice(QStringLiteral("photo-folders-%1").arg(count), options);
    ensureStaff(folder);
    const QString done = QDir(folder).filePath(QStringLiteral(".bench-photo-folders-complete"));
    if (QFile::exists(done))
        return folder;
    QElapsedTimer clock;
    clock.start();
    const QDir images(QDir(folder).filePath(QStringLiteral("Images")));
    for (int i = 0; i < count; ++i) {
        const QString id = zbench::benchPatientId(i);
        if (!images.mkpath(id))
            qFatal("cannot make the folder %s", qPrintable(images.filePath(id)));
        QFile photo(images.filePath(id + QLatin1Char('/') + id + QStringLiteral("-1.jpg")));
        if (!photo.open(QIODevice::WriteOnly) || photo.write("\xff\xd8\xff\xe0 JFIF") < 0)
            qFatal("cannot write %s", qPrintable(photo.fileName()));
    }
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(done));
    qInfo("made %d photo folders in %s in %.1f s", count, qPrintable(folder), clock.elapsed() / 1000.0);
    return folder;
}

struct OpenFigure
{
    double consoleMs = 0;
    double consoleCpuMs = 0;
    double mainMs = 0;
    double mainCpuMs = 0;
};

// The console started on the office (a new user's settings), waited for
// to its window drawn, then the main program from its button.
OpenFigure openConsoleAndMain(const QString &folder)
{
    QTemporaryDir runtime, home;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(home.path()).mkpath(QStringLiteral(".config"));
    Driver driver;
    QProcess console;
    console.setProcessEnvironment(zbench::benchProgramEnvironment(runtime.path(), driver.serverName(), home.path()));
    console.setWorkingDirectory(folder);
    console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    console.setStandardOutputFile(QProcess::nullDevice());
    OpenFigure figure;
    QElapsedTimer clock;
    clock.start();
    console.start(programPath(ConsoleProgram), {});
    QLocalSocket *consoleSocket = nullptr;
    const qint64 consolePid = driver.waitForHello(ConsoleProgram, &consoleSocket);
    if (!consolePid || !Driver::waitForWindow(consoleSocket, QStringLiteral("ZentaConsole")))
        qFatal("the console did not come up on %s", qPrintable(folder));
    figure.consoleMs = double(clock.nsecsElapsed()) / 1e6;
    figure.consoleCpuMs = processCpuMs(consolePid);
    clock.restart();
    Driver::command(consoleSocket, QStringLiteral("click %1").arg(ConsoleButtonMain));
    QLocalSocket *socket = nullptr;
    const qint64 pid = driver.waitForHello(QStringLiteral("Zenta"), &socket);
    if (!pid || !Driver::waitForWindow(socket, QStringLiteral("Zenta (")))
        qFatal("Zenta did not come up on %s", qPrintable(folder));
    figure.mainMs = double(clock.nsecsElapsed()) / 1e6;
    figure.mainCpuMs = processCpuMs(pid);
    endProcess(pid);
    console.kill();
    console.waitForFinished(10000);
    endLeftOvers();
    return figure;
}

} // namespace

class ProgramStartBench
{
public:
    void init()
    {
        ensureStaff(zbench::benchOffice(0));
        for (int n : zbench::benchSizes())
            ensureStaff(zbench::benchOffice(n));
    }

    void startFromTheConsole()
    {
        init();
        const QString hash = zsec::hashPassword(QStringLiteral("admin-pass"), zsec::HashCost::Full);
        QList<int> sizes{0};
        sizes << zbench::benchSizes();
        const QStringList wanted = chosenPrograms();
        // The scheduler's views, each clicked once after its start.
        const QList<int> views{1004, 1005, 1021};
        const QStringList viewNames{QStringLiteral("staff"), QStringLiteral("rooms"), QStringLiteral("business centre")};
        for (int n : sizes) {
            const QString folder = zbench::benchOffice(n);
            QList<Program> measured;
            for (const Program &p : programs())
                if (p.name == QLatin1String("Zenta") || wanted.contains(p.name))
                    measured << p;
            // Works: the bare windows the programs measured need (the one
            // that lists the patients always: the main program is measured
            // as a baseline too), then each program, the main program first.
            QList<StartReads> bares{StartReads::PatientList};
            for (const Program &p : std::as_const(measured))
                if (!bares.contains(p.reads))
                    bares << p.reads;
            QList<QList<StartFigure>> figures(bares.size() + measured.size());
            QList<std::function<double()>> works;
            for (int b = 0; b < bares.size(); ++b)
                works << [&, b] {
                    figures[b] << runBare(hash, folder, bares.at(b));
                    return figures[b].last().ms;
                };
            for (int k = 0; k < measured.size(); ++k) {
                works << [&, k] {
                    const Program &p = measured.at(k);
                    const int w = int(bares.size()) + k;
                    figures[w] << runFromConsole(p, folder,
                                                 p.name == QLatin1String("ZentaAppointment") ? views : QList<int>{});
                    return figures[w].last().ms;
                };
            }
            const Interleaved r = zbench::interleave(zbench::rounds(), works);
            const auto sample = [&](qsizetype w, auto value) {
                Sample s;
                for (const StartFigure &f : figures[w])
                    s.add(value(f));
                return s;
            };
            const auto wall = [](const StartFigure &f) { return f.ms; };
            const auto cpu = [](const StartFigure &f) { return f.cpuMs; };
            const auto peak = [](const StartFigure &f) { return f.peakMiB; };
            const qsizetype mainIndex = bares.size();
            for (int k = 0; k < measured.size(); ++k) {
                const Program &p = measured.at(k);
                const qsizetype w = bares.size() + k;
                const qsizetype b = bares.indexOf(p.reads);
                Sample started = sample(w, wall);
                QString name = QStringLiteral("%1 start, wall").arg(p.name);
                if (p.splashMs > 0) {
                    // The hold the program made: at least its figure.
                    Sample aside;
                    for (double v : std::as_const(started.values)) {
                        if (v < p.splashMs)
                            qWarning("%s came up %.1f ms after the click, before its %d ms of splash picture were "
                                     "over: its hold came short",
                                     qPrintable(p.name), v, p.splashMs);
                        aside.add(v - p.splashMs);
                    }
                    started = aside;
                    name =
                        QStringLiteral("%1 start, wall (%2 s splash hold aside)").arg(p.name).arg(p.splashMs / 1000.0);
                }
                const Sample pk = sample(w, peak);
                const Sample mainPeak = sample(mainIndex, peak);
                addRow({name, n, started, sample(b, wall), bareName(p.reads), sample(mainIndex, wall), r.load,
                        QStringLiteral("peak %1 (bare %2, main %3; x%4 of main)")
                            .arg(pk.text(QStringLiteral("MiB")), sample(b, peak).text(QStringLiteral("MiB")),
                                 mainPeak.text(QStringLiteral("MiB")), ratioText(pk, mainPeak))});
                addRow({QStringLiteral("%1 start, processor").arg(p.name), n, sample(w, cpu), sample(b, cpu),
                        bareName(p.reads), sample(mainIndex, cpu), r.load, QString()});
                if (p.name == QLatin1String("ZentaAppointment")) {
                    for (int v = 0; v < views.size(); ++v) {
                        Sample s;
                        for (const StartFigure &f : figures[w])
                            s.add(f.switchMs.value(v));
                        addRow({QStringLiteral("ZentaAppointment first switch to %1").arg(viewNames.at(v)), n, s,
                                sample(b, wall), bareName(p.reads), sample(mainIndex, wall), r.load,
                                QStringLiteral("click -> view drawn"), false});
                    }
                    const Sample after = sample(w, [](const StartFigure &f) { return f.peakAfterMiB; });
                    addRow({QStringLiteral("ZentaAppointment peak after the switches"), n, after, sample(b, peak),
                            bareName(p.reads), mainPeak, r.load, QStringLiteral("MiB, not ms")});
                }
            }
        }
    }

    // The console's open and the main program's start on the same office
    // with 0, 20,000 and 200,000 photo folders, interleaved round by round.
    void photoFolders()
    {
        QList<int> counts{0};
        counts << zbench::sizes("ZENTA_BENCH_PHOTO_FOLDERS", QStringLiteral("20000,200000"));
        QStringList offices;
        for (int count : std::as_const(counts))
            offices << officeWithPhotoFolders(count);
        QList<QList<OpenFigure>> figures(counts.size());
        QList<std::function<double()>> works;
        for (qsizetype k = 0; k < counts.size(); ++k)
            works << [&, k] {
                figures[k] << openConsoleAndMain(offices.at(k));
                return figures[k].last().consoleMs;
            };
        const Interleaved r = zbench::interleave(zbench::rounds(), works);
        const auto sample = [&](qsizetype k, double OpenFigure::*value) {
            Sample s;
            for (const OpenFigure &f : std::as_const(figures[k]))
                s.add(f.*value);
            return s;
        };
        std::printf("\nthe office's photo folders at a start: medians of %d rounds (lowest-highest); ratio: the "
                    "median of the rounds' own ratios to the same office without them; goal <= 1.2\n"
                    "| photo folders | console open, wall | ratio | processor | ratio | main program start, wall | "
                    "ratio | processor | ratio |\n|---|---|---|---|---|---|---|---|---|\n",
                    zbench::rounds());
        for (qsizetype k = 0; k < counts.size(); ++k) {
            const auto cell = [&](double OpenFigure::*value) {
                const Sample s = sample(k, value);
                return QStringLiteral("%1 | %2").arg(
                    s.text(), k == 0 ? QStringLiteral("-") : zbench::ratios(s, sample(0, value)).text(QString(), 2));
            };
            std::printf("| %d | %s | %s | %s | %s |\n", counts.at(k), qPrintable(cell(&OpenFigure::consoleMs)),
                        qPrintable(cell(&OpenFigure::consoleCpuMs)), qPrintable(cell(&OpenFigure::mainMs)),
                        qPrintable(cell(&OpenFigure::mainCpuMs)));
        }
        std::printf("%s\n", qPrintable(zbench::loadText(r.load)));
        std::fflush(stdout);
    }

    static void printTable()
    {
        if (g_rows.isEmpty())
            return;
        std::printf(
            "\nmedians of the rounds (lowest-highest); ratio: the median of the rounds' own ratios; goal ≤ 1.5 "
            "against both baselines (memory ≤ 1.2 of the main program's)\n"
            "| what | patients | measured | bare window | bare window reads | ratio | main program | ratio | load | "
            "peak memory |\n"
            "|---|---|---|---|---|---|---|---|---|---|\n");
        for (const Row &row : std::as_const(g_rows))
            std::printf("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(row.what), row.patients,
                        qPrintable(row.measured.text()), qPrintable(row.bare.text()), qPrintable(row.bareName),
                        qPrintable(ratioText(row.measured, row.bare, row.ratio)), qPrintable(row.main.text()),
                        qPrintable(ratioText(row.measured, row.main, row.ratio)), qPrintable(row.load.text(QString())),
                        qPrintable(row.peak));
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]));
    zbench::endStartedProgramsAtExit();
    QApplication app(argc, argv);
    ProgramStartBench bench;
    return zbench::runParts(QApplication::arguments().mid(1),
                            {{QStringLiteral("startFromTheConsole"), [&] { bench.startFromTheConsole(); }},
                             {QStringLiteral("photoFolders"), [&] { bench.photoFolders(); }}},
                            {}, [] { ProgramStartBench::printTable(); });
}
