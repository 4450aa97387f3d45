// The main program on generated offices of 5,000, 50,000 and 200,000
// patients (bench/support, visits and progress notes at 1.2 per patient),
// each figure beside its baseline measured in the same run:
//
//   start to the logged-in main window   bare Qt window + one log-in hash check
//   first fill of the three selectors     sqlite3 tool reading the same rows
//   refill after a save                   C library read into Qt strings
//   reload after a change flag            C library read into Qt strings
//   progress-notes screen, one patient    that patient's rows, C library
//   visit screen, one patient             that patient's rows, C library
//   patient delete                        the same deletes, C library
//
// The offices are made once into ZENTA_BENCH_DATA (default
// $TMPDIR/zenta-bench-data/patients-N) and reused by later runs; every
// change a figure makes goes to a copy of the office's main database.
// ZENTA_BENCH_PATIENTS="5000,50000,200000" picks the sizes,
// ZENTA_BENCH_ROUNDS (default 5) the rounds of each figure (medians).
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_mainprogram
//
// Peak memory is that of the start-up process (getrusage, ru_maxrss).
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchData.h"

#include "main/app/CMainProgramScreens.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/patients/CFormVisitInfoModule.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using zbench::median;

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString SelectorQuery = QStringLiteral("SELECT ID, LastName, MI, FirstName, SocialSecurityNumber FROM "
                                             "PatientInformation ORDER BY LastName COLLATE NOCASE ASC");

QList<int> sizes()
{
    QList<int> out;
    const QString given = qEnvironmentVariable("ZENTA_BENCH_PATIENTS", QStringLiteral("5000,50000,200000"));
    for (const QString &part : given.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (part.trimmed().toInt() > 0)
            out << part.trimmed().toInt();
    return out;
}

int rounds()
{
    return std::max(1, qEnvironmentVariableIntValue("ZENTA_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("ZENTA_BENCH_ROUNDS")
                           : 5);
}

QString dataRoot()
{
    return qEnvironmentVariable("ZENTA_BENCH_DATA", QDir::tempPath() + QStringLiteral("/zenta-bench-data"));
}

// The generated office of n patients (0: the set-up's empty folder), made
// once and kept for the next runs.
QString office(int patients)
{
    const QString folder = QDir(dataRoot()).filePath(QStringLiteral("patients-%1").arg(patients));
    const QString done = QDir(folder).filePath(QStringLiteral(".bench-complete"));
    if (QFile::exists(done))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    zbench::BenchDataOptions options;
    options.patients = patients;
    QElapsedTimer clock;
    clock.start();
    zbench::makeBenchData(folder, options);
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(done));
    qInfo("made the office of %d patients in %.1f s", patients, clock.elapsed() / 1000.0);
    return folder;
}

// A copy of an office to change.
void copyOffice(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The rows of a query read with the SQLite C library into Qt strings, as
// a program without any layer of ours would; returns the rows read.
int readRows(const QString &path, const QString &sql, const QStringList &params = {})
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params.at(i).toUtf8();
        sqlite3_bind_text(st, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    QList<QStringList> rows;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                     sqlite3_column_bytes(st, c));
        rows << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return int(rows.size());
}

void execAll(const QString &path, const QStringList &statements, const QString &param)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const QByteArray value = param.toUtf8();
    for (const QString &sql : statements) {
        sqlite3_stmt *st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db));
        sqlite3_bind_text(st, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// ---- the start-up, in a process of its own

// A private runtime folder: the console's block and the single-instance
// lock of the started program never meet another program's.
QProcessEnvironment childEnvironment(const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("ZENTA_LOGIN"), QStringLiteral("admin:admin-pass"));
    env.insert(QStringLiteral("ZENTA_MESSAGE_LOG"), QDir(runtime).filePath(QStringLiteral("messages.log")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

struct StartFigure
{
    double ms = 0;
    double peakMiB = 0;
};

// Runs this program as the child of that mode: the time from starting it
// to its "ready" line, and the peak memory it reports there.
StartFigure runChild(const QStringList &arguments)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess child;
    child.setProcessEnvironment(childEnvironment(runtime.path()));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    StartFigure figure;
    QByteArray out;
    while (!out.contains('\n')) {
        if (!child.waitForReadyRead(120000))
            qFatal("the start-up child gave no ready line (%s)", qPrintable(arguments.join(QLatin1Char(' '))));
        out += child.readAllStandardOutput();
    }
    figure.ms = double(clock.nsecsElapsed()) / 1e6;
    const QList<QByteArray> parts = out.trimmed().split(' ');
    if (parts.size() < 2 || parts.at(0) != "ready")
        qFatal("unexpected line from the child: %s", out.constData());
    figure.peakMiB = parts.at(1).toDouble() / 1024.0;
    child.waitForFinished(30000);
    return figure;
}

void reportReady()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("ready %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    // The figure is taken; the way out is no part of it.
    _exit(0);
}

// The real start of the main program (console block, log-in, statistics
// copy, main window with its view and selectors) up to the main window on
// the screen.
int childStart(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    QApplication::setApplicationName(QStringLiteral("Zenta"));
    zui::installResponderFromEnvironment();
    QDir::setCurrent(folder);
    zshared::ReportRequestBlock console;
    if (console.create(folder) != zshared::ReportRequestBlock::Result::Ok)
        return 3;
    CHalvexApp theApp;
    theApp.SetScreenFactory(std::make_unique<CMainProgramScreens>());
    if (!theApp.InitInstance({}))
        return 2;
    if (!QTest::qWaitForWindowExposed(theApp.mainWindow(), 60000))
        return 4;
    reportReady();
    return 0;
}

// The baseline: a bare Qt window, maximized, and one check of a log-in
// hash of the cost new passwords get.
int childBare(int argc, char **argv, const QString &hash)
{
    QApplication app(argc, argv);
    if (!zsec::checkPassword(hash, QStringLiteral("admin-pass")))
        return 2;
    QWidget window;
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window, 60000))
        return 4;
    reportReady();
    return 0;
}

// ---- the table printed at the end

struct Row
{
    QString what;
    int patients;
    double measured;
    double baseline;
    QString baselineName;
    double goal; // ratio goal (0: none), or ms when goalMs
    bool goalMs;
    double peakMiB;
};
QList<Row> g_rows;
QString g_runFolder; // where the bench was started: the pictures go there

void addRow(const Row &row)
{
    g_rows << row;
    qInfo("%-42s %7d  %9.1f ms  %9.1f ms  ratio %5.2f", qPrintable(row.what), row.patients, row.measured,
          row.baseline, row.baseline > 0 ? row.measured / row.baseline : 0.0);
}

// The main view of the main program on a data folder, as the start-up
// makes it (without the log-in and the main frame).
struct MainView
{
    CHalvexApp app;
    CHalvexDoc doc;
    std::unique_ptr<CHalvexView> view;

    explicit MainView(const QString &folder)
    {
        app.SetDataFolder(folder);
        app.SetScreenFactory(std::make_unique<CMainProgramScreens>());
        QDir::setCurrent(folder);
        view = std::make_unique<CHalvexView>(&doc);
        doc.AddView(view.get());
        view->resize(1000, 740);
        view->show();
    }
    ~MainView() { view.reset(); }
};

} // namespace

class bench_MainProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_runFolder = QDir::currentPath();
        zui::setMessageResponder([](const zui::MessageRecord &record) {
            qWarning("message box: %s", qPrintable(record.text));
            return int(zui::IdOk);
        });
        office(0);
        for (int n : sizes())
            office(n);
    }

    void startToLoggedInMainWindow()
    {
        const QString hash = zsec::hashPassword(QStringLiteral("admin-pass"), zsec::HashCost::Full);
        QList<int> all{0};
        all << sizes();
        for (int n : all) {
            QList<double> start, bare, peak, barePeak;
            for (int r = 0; r < rounds(); ++r) {
                const StartFigure s = runChild({QStringLiteral("--child-start"), office(n)});
                const StartFigure b = runChild({QStringLiteral("--child-bare"), hash});
                start << s.ms;
                peak << s.peakMiB;
                bare << b.ms;
                barePeak << b.peakMiB;
            }
            addRow({n == 0 ? QStringLiteral("start to the logged-in main window, empty")
                           : QStringLiteral("start to the logged-in main window"),
                    n, median(start), median(bare),
                    QStringLiteral("bare Qt window + one log-in check (%1 MiB)").arg(median(barePeak), 0, 'f', 1), 1.5,
                    false, median(peak)});
        }
    }

    void selectorsFillAndRefill()
    {
        for (int n : sizes()) {
            const QString folder = office(n);
            const QString db = QDir(folder).filePath(MainDatabase);
            QList<double> first, refill, reload, tool, library;
            for (int r = 0; r < rounds(); ++r) {
                MainView main(folder);
                // The view's start-up: its layout, the first fill, the
                // staff list and the first screen.
                first << timeMs([&] { main.view->OnInitialUpdate(); });
                QCOMPARE(main.view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), n);
                const QString saved = zbench::benchPatientId(n / 2);
                refill << timeMs([&] { main.view->FillPatientList(saved); });
                QCOMPARE(main.view->currentPatientId, saved);
                // What the poll does on a raised flag: the list and the
                // shown screen (the patient screen) follow.
                main.view->ShowPatientInformation();
                reload << timeMs([&] {
                    main.view->FillPatientList(main.view->currentPatientId);
                    main.view->SetupID(main.view->currentPatientId);
                });

                QProcess sqlite;
                sqlite.setStandardOutputFile(QProcess::nullDevice());
                tool << timeMs([&] {
                    sqlite.start(QStringLiteral("sqlite3"), {db, SelectorQuery});
                    sqlite.waitForFinished(60000);
                });
                library << timeMs([&] { QCOMPARE(readRows(db, SelectorQuery), n); });
                if (r == 0) {
                    // A picture of the name selector dropped, to look at
                    // (mainprogram-selector-N.png in the folder run from).
                    CMultiColumnCombo *byName = main.view->selector(CHalvexView::IDC_BYNAME);
                    byName->ShowDropDown(true);
                    QCoreApplication::processEvents();
                    const QString file = QDir(g_runFolder).filePath(QStringLiteral("mainprogram-selector-%1.png").arg(n));
                    byName->listView()->window()->grab().save(file);
                    byName->ShowDropDown(false);
                }
            }
            addRow({QStringLiteral("view start-up with the first fill of the three selectors"), n, median(first), median(tool),
                    QStringLiteral("sqlite3 tool reading the rows"), 1.5, false, 0});
            addRow({QStringLiteral("refill after a save"), n, median(refill), median(library),
                    QStringLiteral("C library read into Qt strings"), 1.5, false, 0});
            addRow({QStringLiteral("reload after a change flag"), n, median(reload), median(library),
                    QStringLiteral("C library read into Qt strings"), 500, true, 0});
        }
    }

    void onePatientScreens()
    {
        for (int n : sizes()) {
            const QString folder = office(n);
            const QString db = QDir(folder).filePath(MainDatabase);
            // The patient with the most progress notes, and one with visits.
            const auto busiest = [&](const QString &table) {
                zdb::Database d = zdb::Database::open(db);
                zdb::Recordset rows = d.query(
                    QStringLiteral("SELECT ID FROM \"%1\" GROUP BY ID ORDER BY COUNT(*) DESC, ID LIMIT 1").arg(table));
                return rows.text(0);
            };
            const QString notesPatient = busiest(QStringLiteral("VisitHistory"));
            const QString visitPatient = busiest(QStringLiteral("VisitInformation"));

            MainView main(folder);
            main.view->OnInitialUpdate();
            main.view->FillPatientList(notesPatient);
            main.view->ShowVisitInfoModule();
            auto *notes = static_cast<CFormVisitInfoModule *>(main.view->form(CHalvexView::VisitInfoModule));
            main.view->currentPatientId = visitPatient;
            main.view->ShowVisitInfo();
            auto *visits = static_cast<CFormVisitInfo *>(main.view->form(CHalvexView::VisitInfo));
            QVERIFY(notes && visits);

            QList<double> notesMs, notesBase, visitMs, visitBase;
            for (int r = 0; r < rounds() * 4; ++r) {
                notesMs << timeMs([&] { notes->SetupID(notesPatient); });
                notesBase << timeMs([&] {
                    readRows(db, QStringLiteral("SELECT * FROM VisitHistory WHERE ID = ?"), {notesPatient});
                });
                visitMs << timeMs([&] { visits->SetupID(visitPatient); });
                visitBase << timeMs([&] {
                    readRows(db, QStringLiteral("SELECT * FROM VisitInformation WHERE ID = ?"), {visitPatient});
                });
            }
            addRow({QStringLiteral("progress-notes screen, one patient"), n, median(notesMs), median(notesBase),
                    QStringLiteral("that patient's rows, C library"), 2, false, 0});
            addRow({QStringLiteral("visit screen, one patient"), n, median(visitMs), median(visitBase),
                    QStringLiteral("that patient's rows, C library"), 2, false, 0});
        }
    }

    void patientDelete()
    {
        const QStringList deletes{
            QStringLiteral("DELETE FROM ChargesHistory WHERE ID = ?1"),
            QStringLiteral("DELETE FROM PatientFinancial WHERE \"Patient ID\" = ?1"),
            QStringLiteral("DELETE FROM FinancialCompanies WHERE \"Patient ID\" = ?1"),
            QStringLiteral("DELETE FROM VisitHistory WHERE ID = ?1"),
            QStringLiteral("DELETE FROM VisitInformation WHERE ID = ?1"),
            QStringLiteral("DELETE FROM PatientInformation WHERE ID = ?1")};
        for (int n : sizes()) {
            QTemporaryDir copy;
            copyOffice(office(n), copy.path());
            const QString db = QDir(copy.path()).filePath(MainDatabase);
            QList<double> ours, bare;
            for (int r = 0; r < rounds() * 2; ++r) {
                const QString a = zbench::benchPatientId((n / 7 + 2 * r) % n);
                const QString b = zbench::benchPatientId((n / 7 + 2 * r + 1) % n);
                ours << timeMs([&] {
                    zdb::Database d = zdb::Database::open(copy.path(), MainDatabase);
                    zshared::PatientRecords::Delete(d, copy.path(), a);
                });
                bare << timeMs([&] { execAll(db, deletes, b); });
            }
            addRow({QStringLiteral("patient delete"), n, median(ours), median(bare),
                    QStringLiteral("the same deletes, C library"), 2, false, 0});
        }
    }

    void cleanupTestCase()
    {
        std::printf("\n| what | patients | measured | baseline | ratio | goal | peak memory |\n"
                    "|---|---|---|---|---|---|---|\n");
        for (const Row &row : std::as_const(g_rows)) {
            const double ratio = row.baseline > 0 ? row.measured / row.baseline : 0;
            const QString goal = row.goalMs ? QStringLiteral("≤ %1 ms").arg(row.goal) : QString::number(row.goal);
            std::printf("| %s | %d | %.1f ms | %.1f ms (%s) | %.2f | %s | %s |\n", qPrintable(row.what), row.patients,
                        row.measured, row.baseline, qPrintable(row.baselineName), ratio, qPrintable(goal),
                        row.peakMiB > 0 ? qPrintable(QStringLiteral("%1 MiB").arg(row.peakMiB, 0, 'f', 1)) : "");
        }
        // Growth from 50,000 to 200,000 patients (4 times the rows).
        std::printf("\ngrowth 50,000 -> 200,000:\n");
        for (const Row &big : std::as_const(g_rows)) {
            if (big.patients != 200000)
                continue;
            for (const Row &mid : std::as_const(g_rows))
                if (mid.patients == 50000 && mid.what == big.what && mid.measured > 0)
                    std::printf("  %-42s time x%.2f%s\n", qPrintable(big.what), big.measured / mid.measured,
                                mid.peakMiB > 0 ? qPrintable(QStringLiteral(", peak memory x%1")
                                                                  .arg(big.peakMiB / mid.peakMiB, 0, 'f', 2))
                                                : "");
        }
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child-start") == 0)
        return childStart(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && qstrcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    bench_MainProgram bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_mainprogram.moc"
