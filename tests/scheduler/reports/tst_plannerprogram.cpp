// The real scheduler program printing its planners from the File menu: the
// PDF written into "PDFReport" and handed to the desktop's opener.

#include "scheduler/core/COrvoAppointmentView.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

// Runs the scheduler as a separate process and steers it by text commands. The test sees it
// through its replies, the documents handed to the opener and the PDF files it leaves.
class tst_PlannerProgram : public QObject
{
    Q_OBJECT

private slots:
    // The settings folder is switched once, before the test stores a value, while the login is
    // removed after each test so that it does not reach programs started later.
    void initTestCase() { useOwnSettingsFolder(); }
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void fileMenuPrintsThePlanners()
    {
        ztest::TestDataFolder data;
        // Paths are compared as plain text further down, so links in the temporary folder's path
        // are resolved first.
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        // The times are chosen to be found again: 90 minutes must print as "01:30", and the start
        // as "10:30 AM".
        storeStaff(folder, appointment(QDate::currentDate(), QTime(10, 30), 90));
        // Staff mode, today, as the last run left it.
        clearSettings();
        // Settings and login must be in place before the program starts, since it takes its first
        // view and its user from them.
        setSetting(QStringLiteral("Selector"), 1);
        setSetting(QStringLiteral("Personal"), 0);
        setSetting(QStringLiteral("Day Style"), 1);
        setSetting(QStringLiteral("View Mode"), 2);
        qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword).toUtf8());

        ztest::IsolatedRuntime runtime;
        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::StandInOpener opener;
        ztest::ProgramDriver driver;
        driver.start(QStringLiteral("ZentaAppointment"), folder);
        const qint64 pid = driver.waitForProgram(QStringLiteral("ZentaAppointment"));
        QVERIFY(pid);
        // The menu command has to wait for the main window. The tab after the title ends the
        // match, so a longer title does not pass.
        QVERIFY(driver.waitFor(pid, [&] {
            return driver.command(pid, QStringLiteral("window")).startsWith(QStringLiteral("ZentaAppointment\t"));
        }));

        // Print Week: the week of today, opened at once.
        QCOMPARE(driver.command(pid, QStringLiteral("menu %1").arg(V::ID_PRINT_WEEK)), QStringLiteral("ok"));
        const QString week = QDir(folder).filePath(QStringLiteral("PDFReport/_WeeklyStaff.pdf"));
        // The opener is polled because the program works in its own process. The PDF is read only
        // after it was handed over.
        ZENTA_TRY_COMPARE(opener.documents({week}), QStringList{week});
        const QString weekText = ztest::pdfText(week);
        QVERIFY2(weekText.contains(QLatin1String("Weekly Staff Planner")), qPrintable(weekText));
        QVERIFY(weekText.contains(QLatin1String("01:30")));

        // Print...: the print-date dialog first, OK takes today.
        QCOMPARE(driver.command(pid, QStringLiteral("menu %1").arg(V::ID_FILE_PRINT)), QStringLiteral("ok"));
        // The dialog's title is awaited before the click, so that the click meets the dialog.
        QVERIFY(
            driver.waitFor(pid, [&] {
                return driver.command(pid, QStringLiteral("window"))
                    .startsWith(QStringLiteral("Select date of schedule to print\t"));
            }));
        QCOMPARE(driver.command(pid, QStringLiteral("click 1")), QStringLiteral("ok"));
        const QString day = QDir(folder).filePath(QStringLiteral("PDFReport/_DailyStaff.pdf"));
        // The list still holds the week's file, so this also shows that each print opened its
        // document once and in order.
        ZENTA_TRY_COMPARE(opener.documents({week, day}), (QStringList{week, day}));
        const QString dayText = ztest::pdfText(day);
        QVERIFY(dayText.contains(QLatin1String("Daily Staff Planner")));
        QVERIFY(dayText.contains(QLatin1String("10:30 AM")));
        QVERIFY(dayText.contains(QLatin1String("Smith, John A")));
        // Asked while the program still runs, this covers both prints: neither may have raised a
        // message.
        QCOMPARE(driver.messages(), QStringList());
        QCOMPARE(driver.command(pid, QStringLiteral("close")), QStringLiteral("ok"));
    }
};

QTEST_MAIN(tst_PlannerProgram)
#include "tst_plannerprogram.moc"
