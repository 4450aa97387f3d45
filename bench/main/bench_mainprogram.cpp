// The main program on generated offices of 5,000, 50,000 and 200,000
// patients (bench/support, visits and progress notes at 1.2 per patient),
// each figure beside its baseline, the two measured interleaved round by
// round (bench/support/BenchTiming.h), with the load average:
//
//   start to a usable main window        a bare Qt window that draws text +
//   (wall and processor time)            one log-in hash check + the C
//                                        library reading the selector rows
//                                        (kept as bytes), in that process
//   the selectors' first fill             C library read, kept as bytes
//   view start-up with that first fill    C library read, kept as bytes
//   refill after a save                   C library read, kept as bytes
//   reload after a change flag            C library read, kept as bytes
//   progress-notes screen, one patient    that patient's rows, C library
//   visit screen, one patient             that patient's rows, C library
//   patient delete                        the same deletes, C library
//   group mail (letters, e-mail list)     the same patients' rows read with
//   to every patient, and to one city:    the C library, kept as bytes (the
//   time and the process's peak memory    memory baseline), then the same
//                                         letters by bare libhpdf (read and
//                                         pages: the time baseline)
//
// The group mail runs in a process of its own in every round: the main
// view as the start-up makes it (selectors filled), its group-mail screen
// shown for the full list (ZENTA_BENCH_LETTERS offices: 4,000, 40,000 and
// 200,000 patients unless set) or the cities (ZENTA_BENCH_MAIL_CITY,
// "Boston" unless set, in the largest), the body typed and Letters pressed
// (the PDF removed after; the desktop knows no reader, so none is started),
// or the e-mail list made as Email makes it before the mail system; its
// peak before the press is the view's own.
//
// The offices are made once into ZENTA_BENCH_DATA (default
// $TMPDIR/zenta-bench-data/patients-N) and reused by later runs; every
// change a figure makes goes to a copy of the office's main database, and
// every start (and its baseline) runs on the round's own copy of the office
// with a new user's settings (zbench::FreshRound).
// ZENTA_BENCH_PATIENTS="5000,50000,200000" picks the sizes,
// ZENTA_BENCH_ROUNDS (default 5) the rounds of each figure (medians, with
// the lowest and highest round).
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_mainprogram
//
// Peak memory is the start-up process's own high-water mark (VmHWM of
// /proc/self/status, read just before it reports ready). Its rusage is no
// good for that, neither getrusage in the child nor wait4's in the parent:
// ru_maxrss keeps the peak of the image exec replaced, which for a child
// started from this program is this program's peak (a program that held
// 600 MiB starts a child of 14 MiB: ru_maxrss says 610 MiB, VmHWM 13.4).
#include "bench/support/BenchChild.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchPdf.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchData.h"
#include "bench/support/BenchRun.h"

#include "main/app/CMainProgramScreens.h"
#include "main/office/CFormMailAll.h"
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
#include "platform/ui/PaintingThreads.h"
#include "platform/ui/PvComboBox.h"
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
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>
#include <cstdio>
#include <functional>
#include <memory>

using zbench::Interleaved;
using zbench::Sample;
using zbench::timeMs;

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString SelectorQuery = QStringLiteral("SELECT ID, LastName, MI, FirstName, SocialSecurityNumber FROM "
                                             "PatientInformation ORDER BY LastName COLLATE NOCASE ASC");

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


struct StartFigure
{
    double ms = 0;
    double peakMiB = 0;
    double cpuMs = 0; // the processor time it reports there (all its threads)
};

// Runs this program as the child of that mode: the time from starting it
// to its "ready" line, and the peak memory and processor time it reports
// there.
// office: the office it starts on; the child is given the round's own copy
// of it (with a new user's settings, zbench::FreshRound) where its
// arguments say %OFFICE%.
StartFigure runChild(const QStringList &given, const QString &office)
{
    const zbench::FreshRound round(office);
    QStringList arguments;
    for (const QString &a : given)
        arguments << QString(a).replace(QLatin1String("%OFFICE%"), round.folder());
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess child;
    child.setProcessEnvironment(round.environment(runtime.path()));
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
    figure.cpuMs = parts.value(2).toDouble();
    child.waitForFinished(30000);
    return figure;
}

void reportReady()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                         + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("ready %lld %.2f\n", static_cast<long long>(zbench::peakKiB()), cpuMs);
    std::fflush(stdout);
    // The figure is taken; the way out is no part of it.
    _exit(0);
}

// The real start of the main program (console block, log-in, statistics
// copy, main window with its view and filled selectors) up to the main
// window on the screen, drawn.
int childStart(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    zui::keepPaintingThreads();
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

// The baseline's window: a bare Qt window, maximized, that draws text, after
// one check of a log-in hash of the cost new passwords get and, with a
// database given, the selector rows read from it through the C library.
int childBare(int argc, char **argv, const QString &hash, const QString &db)
{
    QApplication app(argc, argv);
    if (!zsec::checkPassword(hash, QStringLiteral("admin-pass")))
        return 2;
    if (!db.isEmpty())
        zbench::benchReadRows(db, SelectorQuery);
    QLabel window(QStringLiteral("Zenta\nSmith, Anne Q    SA000001    123-45-6789\nThe quick brown fox jumps over the lazy dog."));
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    Sample measured;
    Sample baseline;
    QString baselineName;
    double goal; // ratio goal (0: none), or ms when goalMs
    bool goalMs;
    Sample ratio;   // the rounds' own ratios
    Sample load;
    Sample peakMiB; // of the measured process, when it is one
    Sample baselinePeakMiB;
};
QList<Row> g_rows;
QString g_runFolder; // where the bench was started: the pictures go there

void addRow(const Row &row)
{
    g_rows << row;
    qInfo("%-44s %7d  %s  baseline %s  ratio %s  %s", qPrintable(row.what), row.patients,
          qPrintable(row.measured.text()), qPrintable(row.baseline.text()),
          qPrintable(row.ratio.text(QString(), 2)), qPrintable(zbench::loadText(row.load)));
}

// The main view as the start-up makes it; the time of each selector fill
// is noted, so the first fill can be told apart from the rest of the
// view's start-up.
class TimedView : public CHalvexView
{
public:
    using CHalvexView::CHalvexView;
    QList<double> fills;
    void FillPatientList(const QString &selectId) override
    {
        fills << timeMs([&] { CHalvexView::FillPatientList(selectId); });
    }
};

// The main view of the main program on a data folder, as the start-up
// makes it (without the log-in and the main frame).
struct MainView
{
    CHalvexApp app;
    CHalvexDoc doc;
    std::unique_ptr<TimedView> view;

    explicit MainView(const QString &folder)
    {
        app.SetDataFolder(folder);
        app.SetScreenFactory(std::make_unique<CMainProgramScreens>());
        QDir::setCurrent(folder);
        view = std::make_unique<TimedView>(&doc);
        doc.AddView(view.get());
        view->resize(1000, 740);
        view->show();
    }
    ~MainView() { view.reset(); }
};

// ---- the group mail, in a process of its own

const QString EveryPatient = QStringLiteral("Full List");
const QDate MailDay(2024, 6, 15);

// The patients of the group mail by city, in the order of their city (the
// list's order, as near as SQL's letter case comes to it), or every patient
// by last name.
QString groupRows(const QString &columns, const QString &group, const QString &more = QString())
{
    if (group == EveryPatient)
        return QStringLiteral("SELECT %1 FROM PatientInformation WHERE LastName IS NOT NULL%2 ORDER BY LastName, rowid")
            .arg(columns, more);
    return QStringLiteral("SELECT %1 FROM PatientInformation WHERE upper(trim(HomeAddressCity)) = ?%2 "
                          "ORDER BY HomeAddressCity, rowid")
        .arg(columns, more);
}

QStringList groupParams(const QString &group)
{
    return group == EveryPatient ? QStringList() : QStringList{group.trimmed().toUpper()};
}

// --child-groupmail letters|email FOLDER GROUP: the main view, its group
// mail screen for the group, the body typed and the run started as its
// button starts it. Tells the run's time, the peak, the peak before it
// and the file's size (the letters) or the addresses (the e-mail list).
int childGroupMail(int argc, char **argv, const QString &kind, const QString &folder, const QString &group)
{
    QApplication app(argc, argv);
    zui::keepPaintingThreads();
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    QApplication::setApplicationName(QStringLiteral("Zenta"));
    zui::setMessageResponder([](const zui::MessageRecord &record) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(record.text));
        return int(zui::IdOk);
    });
    MainView main(folder);
    main.view->OnInitialUpdate();
    main.view->ShowMailAll(group == EveryPatient ? CFormMailAll::FullList : CFormMailAll::Cities);
    auto *form = static_cast<CFormMailAll *>(main.view->form(CHalvexView::MailAll));
    auto *addressee = form ? form->findChild<zui::PvComboBox *>(QString::number(CFormMailAll::IDC_ADDRESSEE)) : nullptr;
    auto *body = form ? form->findChild<QPlainTextEdit *>(QString::number(CMailForm::IDC_BODY)) : nullptr;
    if (!addressee || !body)
        qFatal("no group mail screen");
    for (int i = 0; i < addressee->count(); ++i)
        if (addressee->itemText(i).startsWith(group.toUpper() + QLatin1Char(' ')) || group == EveryPatient)
            addressee->setCurrentIndex(i);
    body->setPlainText(zbench::benchLetterBody().join(QLatin1Char('\n')));
    QCoreApplication::processEvents();
    const QString pdf = QDir(folder).filePath(QStringLiteral("PDFReport/_MaillAll.pdf"));
    QFile::remove(pdf);
    const qint64 before = zbench::peakKiB();
    qint64 count = 0;
    QElapsedTimer clock;
    clock.start();
    if (kind == QLatin1String("letters")) {
        form->OnClickPrint();
    } else {
        form->BuildEmailList(addressee->text());
        count = form->emailList().size();
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const qint64 bytes = QFileInfo(pdf).size();
    QFile::remove(pdf);
    if (kind == QLatin1String("letters") && bytes == 0)
        qFatal("the letters were not written");
    zbench::printChildFigures(ms, before, bytes, count);
    _exit(0);
}

// --child-groupmail-bare letters|email FOLDER GROUP: the same patients'
// rows read through the C library, kept as bytes, and the same letters by
// bare libhpdf. Tells the time of both, the peak at the end, the peak
// after the read (in place of a peak before) and the rows.
int childGroupMailBare(int argc, char **argv, const QString &kind, const QString &folder, const QString &group)
{
    QApplication app(argc, argv);
    const bool letters = kind == QLatin1String("letters");
    const QString columns = letters ? QString::fromLatin1(zbench::AddressColumns) : QStringLiteral("Email, ID");
    zbench::bareMailing(
        kind, QDir(folder).filePath(MainDatabase),
        groupRows(columns, group, letters ? QString() : QStringLiteral(" AND instr(trim(Email), '@') > 1")),
        groupParams(group), MailDay.toString(QStringLiteral("MM/dd/yy")));
    _exit(0);
}

// A desktop that knows no program for a document: the letters' PDF is not
// opened (the program says it found no reader, which the child answers).
QProcessEnvironment withoutDocumentOpener(const QString &emptyFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
        env.insert(QString::fromLatin1(variable), emptyFolder);
    return env;
}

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
        zbench::benchOffice(0);
        for (int n : zbench::benchSizes())
            zbench::benchOffice(n);
    }

    void startToUsableMainWindow()
    {
        const QString hash = zsec::hashPassword(QStringLiteral("admin-pass"), zsec::HashCost::Full);
        QList<int> all{0};
        all << zbench::benchSizes();
        for (int n : all) {
            const QString folder = zbench::benchOffice(n);
            const QString db = QStringLiteral("%OFFICE%/") + MainDatabase;
            Sample peak, barePeak, cpu, bareCpu;
            const Interleaved r = zbench::interleave(
                zbench::rounds(),
                {
                    [&] {
                        const StartFigure s = runChild({QStringLiteral("--child-start"), QStringLiteral("%OFFICE%")},
                                                       folder);
                        peak.add(s.peakMiB);
                        cpu.add(s.cpuMs);
                        return s.ms;
                    },
                    [&] {
                        const StartFigure b = runChild({QStringLiteral("--child-bare"), hash, db}, folder);
                        barePeak.add(b.peakMiB);
                        bareCpu.add(b.cpuMs);
                        return b.ms;
                    },
                });
            addRow({n == 0 ? QStringLiteral("start to a usable main window, empty") : QStringLiteral("start to a usable main window"),
                    n, r[0], r[1],
                    QStringLiteral("bare Qt window drawing text + one log-in check + C library reading the selector "
                                   "rows, one process (%1 MiB)")
                        .arg(barePeak.text(QString())),
                    1.5, false, r.ratio(0, 1), r.load, peak, barePeak});
            // The same in processor time, which a busy machine moves less:
            // all threads of the start, against the bare window's.
            addRow({QStringLiteral("the same, processor time"), n, cpu, bareCpu,
                    QStringLiteral("bare window with the C library read"), 1.5, false, zbench::ratios(cpu, bareCpu),
                    r.load, {}, {}});
        }
    }

    void selectorsFillAndRefill()
    {
        for (int n : zbench::benchSizes()) {
            const QString folder = zbench::benchOffice(n);
            const QString db = QDir(folder).filePath(MainDatabase);
            Sample firstFill;
            int round = 0;
            const Interleaved start = zbench::interleave(zbench::rounds(), {
                [&] {
                    MainView main(folder);
                    // The view's start-up: its layout, the first fill, the
                    // staff list and the first screen.
                    const double ms = timeMs([&] { main.view->OnInitialUpdate(); });
                    if (main.view->selector(CHalvexView::IDC_BYNAME)->GetRowCount() != n || main.view->fills.isEmpty())
                        qFatal("the view's start-up did not fill the selectors");
                    firstFill.add(main.view->fills.first());
                    if (round++ == 0) {
                        // A picture of the name selector dropped, to look at
                        // (mainprogram-selector-N.png in the folder run from).
                        CMultiColumnCombo *byName = main.view->selector(CHalvexView::IDC_BYNAME);
                        byName->ShowDropDown(true);
                        QCoreApplication::processEvents();
                        const QString file =
                            QDir(g_runFolder).filePath(QStringLiteral("mainprogram-selector-%1.png").arg(n));
                        byName->listView()->window()->grab().save(file);
                        byName->ShowDropDown(false);
                    }
                    return ms;
                },
                [&] {
                    return timeMs([&] {
                        if (zbench::benchReadRows(db, SelectorQuery) != n)
                            qFatal("the C library read another number of rows");
                    });
                },
            });
            addRow({QStringLiteral("the selectors' first fill"), n, firstFill, start[1],
                    QStringLiteral("C library read, kept as bytes"), 1.5, false, zbench::ratios(firstFill, start[1]),
                    start.load, {}, {}});
            addRow({QStringLiteral("view start-up with the first fill"), n, start[0], start[1],
                    QStringLiteral("C library read, kept as bytes"), 0, false, start.ratio(0, 1), start.load, {}, {}});

            MainView main(folder);
            main.view->OnInitialUpdate();
            const QString saved = zbench::benchPatientId(n / 2);
            main.view->ShowPatientInformation();
            const Interleaved again = zbench::interleave(zbench::rounds(), {
                [&] {
                    const double ms = timeMs([&] { main.view->FillPatientList(saved); });
                    if (main.view->currentPatientId != saved)
                        qFatal("the refill lost the saved patient");
                    return ms;
                },
                // What the poll does on a raised flag: the list and the
                // shown screen (the patient screen) follow.
                [&] {
                    return timeMs([&] {
                        main.view->FillPatientList(main.view->currentPatientId);
                        main.view->SetupID(main.view->currentPatientId);
                    });
                },
                [&] {
                    return timeMs([&] {
                        if (zbench::benchReadRows(db, SelectorQuery) != n)
                            qFatal("the C library read another number of rows");
                    });
                },
            });
            addRow({QStringLiteral("refill after a save"), n, again[0], again[2],
                    QStringLiteral("C library read, kept as bytes"), 1.5, false, again.ratio(0, 2), again.load, {}, {}});
            addRow({QStringLiteral("reload after a change flag"), n, again[1], again[2],
                    QStringLiteral("C library read, kept as bytes"), 500, true, again.ratio(1, 2), again.load, {}, {}});
        }
    }

    void onePatientScreens()
    {
        for (int n : zbench::benchSizes()) {
            const QString folder = zbench::benchOffice(n);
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

            const Interleaved r = zbench::interleave(zbench::rounds() * 4, {
                [&] { return timeMs([&] { notes->SetupID(notesPatient); }); },
                [&] {
                    return timeMs([&] {
                        zbench::benchReadRows(db, QStringLiteral("SELECT * FROM VisitHistory WHERE ID = ?"), {notesPatient});
                    });
                },
                [&] { return timeMs([&] { visits->SetupID(visitPatient); }); },
                [&] {
                    return timeMs([&] {
                        zbench::benchReadRows(db, QStringLiteral("SELECT * FROM VisitInformation WHERE ID = ?"), {visitPatient});
                    });
                },
            });
            addRow({QStringLiteral("progress-notes screen, one patient"), n, r[0], r[1],
                    QStringLiteral("that patient's rows, C library"), 2, false, r.ratio(0, 1), r.load, {}, {}});
            addRow({QStringLiteral("visit screen, one patient"), n, r[2], r[3],
                    QStringLiteral("that patient's rows, C library"), 2, false, r.ratio(2, 3), r.load, {}, {}});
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
        for (int n : zbench::benchSizes()) {
            QTemporaryDir copy;
            copyOffice(zbench::benchOffice(n), copy.path());
            const QString db = QDir(copy.path()).filePath(MainDatabase);
            int next = 0;
            const Interleaved r = zbench::interleave(zbench::rounds() * 2, {
                [&] {
                    const QString a = zbench::benchPatientId((n / 7 + next++) % n);
                    return timeMs([&] {
                        zdb::Database d = zdb::Database::open(copy.path(), MainDatabase);
                        zshared::PatientRecords::Delete(d, copy.path(), a);
                    });
                },
                [&] {
                    const QString b = zbench::benchPatientId((n / 7 + next++) % n);
                    return timeMs([&] { execAll(db, deletes, b); });
                },
            });
            addRow({QStringLiteral("patient delete"), n, r[0], r[1], QStringLiteral("the same deletes, C library"), 2,
                    false, r.ratio(0, 1), r.load, {}, {}});
        }
    }

    // The group mail of a large office: letters and the e-mail list to
    // every patient, and to one city of the largest office.
    void groupMail()
    {
        const QList<int> sizes = zbench::letterSizes();
        const QString city = zbench::mailCity();
        QTemporaryDir noDesktop;
        const QProcessEnvironment env = withoutDocumentOpener(noDesktop.path());
        for (const QString &kind : {QStringLiteral("letters"), QStringLiteral("email")}) {
            QList<std::pair<int, QString>> runs;
            for (int n : sizes)
                runs << std::make_pair(n, EveryPatient);
            if (!sizes.isEmpty())
                runs << std::make_pair(sizes.last(), city);
            for (const auto &[n, group] : runs) {
                const QString folder = zbench::benchOffice(n);
                const QStringList arguments{kind, folder, group};
                const zbench::ChildRounds c = zbench::interleaveChildren(
                    zbench::rounds(3),
                    {QStringList{QStringLiteral("--child-groupmail")} + arguments,
                     QStringList{QStringLiteral("--child-groupmail-bare")} + arguments},
                    env);
                const Interleaved &r = c.times;
                const QString what = QStringLiteral("group mail, %1, %2")
                                         .arg(kind == QLatin1String("letters") ? QStringLiteral("letters")
                                                                               : QStringLiteral("e-mail list"),
                                              group == EveryPatient ? QStringLiteral("every patient")
                                                                    : QStringLiteral("the city ") + group);
                addRow({what, n, r[0], r[1],
                        QStringLiteral("the %1 rows read through the C library, kept as bytes%2 (peak after the read; "
                                       "before the run %3; file %4)")
                            .arg(c[1].count)
                            .arg(kind == QLatin1String("letters") ? QStringLiteral(", then bare libhpdf's pages")
                                                                  : QString())
                            .arg(c[0].beforeMiB.text(QStringLiteral("MiB")), c[0].megabytes.text(QStringLiteral("MB"), 1)),
                        0, false, r.ratio(0, 1), r.load, c[0].peakMiB, c[1].beforeMiB});
            }
        }
    }

    void cleanupTestCase()
    {
        std::printf("\nmedians of the rounds (lowest-highest); ratio: the median of the rounds' own ratios\n"
                    "| what | patients | measured | baseline | ratio | goal | load | peak memory |\n"
                    "|---|---|---|---|---|---|---|---|\n");
        for (const Row &row : std::as_const(g_rows)) {
            const QString goal = row.goalMs ? QStringLiteral("≤ %1 ms").arg(row.goal)
                                 : row.goal > 0 ? QStringLiteral("≤ %1").arg(row.goal)
                                                : QStringLiteral("—");
            const QString peak = row.peakMiB.isEmpty()
                                     ? QString()
                                     : QStringLiteral("%1 (baseline %2)")
                                           .arg(row.peakMiB.text(QStringLiteral("MiB")), row.baselinePeakMiB.text(QStringLiteral("MiB")));
            std::printf("| %s | %d | %s | %s: %s | %s | %s | %s | %s |\n", qPrintable(row.what), row.patients,
                        qPrintable(row.measured.text()), qPrintable(row.baselineName), qPrintable(row.baseline.text()),
                        qPrintable(row.ratio.text(QString(), 2)), qPrintable(goal), qPrintable(row.load.text(QString())),
                        qPrintable(peak));
        }
        // Growth with the office: each size against the one before it.
        std::printf("\ngrowth (median time, and rows read, against the size before):\n");
        for (const Row &big : std::as_const(g_rows)) {
            const Row *before = nullptr;
            for (const Row &r : std::as_const(g_rows))
                if (r.what == big.what && r.patients > 0 && r.patients < big.patients
                    && (!before || r.patients > before->patients))
                    before = &r;
            if (!before || before->measured.median() <= 0)
                continue;
            std::printf("  %-44s %6d -> %6d patients (x%.0f): time x%.2f%s\n", qPrintable(big.what), before->patients,
                        big.patients, double(big.patients) / before->patients,
                        big.measured.median() / before->measured.median(),
                        before->peakMiB.isEmpty() ? ""
                                                  : qPrintable(QStringLiteral(", peak memory x%1")
                                                                   .arg(big.peakMiB.median() / before->peakMiB.median(), 0, 'f', 2)));
        }
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child-groupmail") == 0)
        return childGroupMail(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                              QString::fromLocal8Bit(argv[4]));
    if (argc >= 5 && qstrcmp(argv[1], "--child-groupmail-bare") == 0)
        return childGroupMailBare(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                  QString::fromLocal8Bit(argv[4]));
    if (argc >= 3 && qstrcmp(argv[1], "--child-start") == 0)
        return childStart(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && qstrcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv, QString::fromLocal8Bit(argv[2]), argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    // The starts' round copies go with the run, however it ends.
    zbench::endStartedProgramsAtExit();
    // The group mail's rounds at 200,000 letters.
    zbench::allowLongTestFunctions();
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    bench_MainProgram bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_mainprogram.moc"
