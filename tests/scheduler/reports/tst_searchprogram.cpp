// The real scheduler program: Search > "Missed Appointments..." from its
// menu, the window's list of the last seven days, and Print handing the
// report to the desktop's viewer.

#include "scheduler/reports/CDlgAppointmentSearch.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace ztest::SchedulerOffice;
using W = CDlgAppointmentSearch;

namespace {

// Names the program for the driver and is also the title of its main window, so comparing it with
// the active window's title shows whether the main window is in front.
const QString Scheduler = QStringLiteral("ZentaAppointment");

// Days count back from today because the window's range does; fixed dates would drop out of it.
AppointmentRecord visit(int daysAgo, int hour, const QString &patient, int confirmation, bool checkedIn = false)
{
    AppointmentRecord r = appointment(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0), 30, patient);
    r.confirmation = confirmation;
    r.checkedIn = checkedIn;
    return r;
}

} // namespace

class tst_SearchProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }
    // Runs after a failed test too, so the login set below does not stay in the environment.
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    // The program is a process of its own, and "ok" to a command does not mean that its window is
    // up yet. Each step therefore waits for the window it needs before the next command is sent.
    void missedAppointmentsFromTheMenu()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        // Symbolic links are resolved here because the report's path is built from this folder and
        // compared as text with the path the viewer was given.
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        // The first two visits belong in the report. The third lies in the range but was kept, the
        // fourth was missed but lies nine days back.
        storeStaff(folder, visit(1, 9, Doe, AppointmentRecord::Canceled));
        storeStaff(folder, visit(3, 10, Roe, AppointmentRecord::NotConfirmed));
        storeStaff(folder, visit(2, 11, Roe, AppointmentRecord::Confirmed, true)); // checked in
        storeStaff(folder, visit(9, 11, Roe, AppointmentRecord::NotConfirmed));    // before the range
        // Staff mode, as the last run left it.
        setSetting(QStringLiteral("Selector"), 1);
        setSetting(QStringLiteral("Personal"), 0);
        // The program inherits its environment when it starts, so the login has to be set before
        // the driver starts it.
        qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword).toUtf8());

        ztest::StandInOpener opener;
        ztest::HolderProcess console;
        // Another process holds the report request block in the console's place, and has to do so
        // before the program starts.
        QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::ProgramDriver driver;
        driver.start(Scheduler, folder);
        const qint64 pid = driver.waitForProgram(Scheduler);
        QVERIFY(pid);
        const auto activeWindow = [&] {
            return driver.command(pid, QStringLiteral("window")).section(QLatin1Char('\t'), 0, 0);
        };
        QVERIFY(driver.waitFor(pid, [&] { return activeWindow() == Scheduler; }));

        QCOMPARE(driver.command(pid, QStringLiteral("menu 32773")), QStringLiteral("ok"));
        const QString caption = QStringLiteral("Missed/Canceled appointments for :  ") + Smith;
        QVERIFY(driver.waitFor(pid, [&] { return activeWindow() == caption; }));
        QCOMPARE(driver.command(pid, QStringLiteral("property %1 value").arg(W::IDC_STARTING_DATE)),
                 QDate::currentDate().addDays(-7).toString(Qt::ISODate));
        QCOMPARE(driver.command(pid, QStringLiteral("property %1 value").arg(W::IDC_ENDING_DATE)),
                 QDate::currentDate().toString(Qt::ISODate));

        QCOMPARE(driver.command(pid, QStringLiteral("click %1").arg(W::IDC_PRINT)), QStringLiteral("ok"));
        ZENTA_TRY_COMPARE(opener.arguments().size(), 1);
        const QString path = QDir(folder).filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf"));
        QCOMPARE(opener.documents({path}), QStringList{path});
        const QString text = ztest::pdfText(path);
        const QString format = QStringLiteral("MM/dd/yy");
        QVERIFY2(text.indexOf(QStringLiteral("Canceled")) < text.indexOf(QStringLiteral("NotConfirmed")),
                 qPrintable(text));
        // Dates serve as marks for the four visits. Their offsets 1, 2, 3 and 9 differ from the
        // range's ends, 0 and 7, so a range printed in the heading cannot be taken for a visit.
        QVERIFY(text.contains(QDate::currentDate().addDays(-1).toString(format)));
        QVERIFY(text.contains(QDate::currentDate().addDays(-3).toString(format)));
        QVERIFY(!text.contains(QDate::currentDate().addDays(-2).toString(format)));
        QVERIFY(!text.contains(QDate::currentDate().addDays(-9).toString(format)));

        // OK hides the window; the command shows it again.
        QCOMPARE(driver.command(pid, QStringLiteral("click %1").arg(W::IDC_OK)), QStringLiteral("ok"));
        QVERIFY(driver.waitFor(pid, [&] { return activeWindow() == Scheduler; }));
        // The driver answers a question about a control of a hidden window with a text that starts
        // with "error", which serves here as the sign that the window is not shown.
        const auto shown = [&] {
            return !driver.command(pid, QStringLiteral("property %1 value").arg(W::IDC_STARTING_DATE))
                        .startsWith(QLatin1String("error"));
        };
        QVERIFY(!shown());
        QCOMPARE(driver.command(pid, QStringLiteral("menu 32773")), QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor(shown, ztest::Patience));
        QCOMPARE(driver.messages(), QStringList());
    }
};

QTEST_MAIN(tst_SearchProgram)
#include "tst_searchprogram.moc"
