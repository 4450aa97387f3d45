// The real programs on an X display with a real window manager (openbox),
// as an office's desktop has: a dialog belongs to the program's window it
// was opened from (the desktop's WM_TRANSIENT_FOR names that window), and a
// click on that window leaves the dialog above it. A dialog that fell behind
// its window (which waits for it, grey) would look like a frozen program.
// The scheduler's booking dialogs, the photo program's add/modify dialog
// (both shown while their main window is disabled) and the marketing
// program's mail dialog.

#include "marketing/reports/CZentaMarketingDlg.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/DesktopWindows.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/RealInput.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QTest>

#include <cstdio>

using namespace ztest::SchedulerOffice;

namespace {

// An X server of the test's own: real clicks must never reach a person's desktop.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

QString login()
{
    return ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword;
}

// "<window title>\t<id of the focused control>" as the program sees it
// ("none" while it has not taken the keyboard).
QString keyboard(ztest::ProgramDriver &driver, qint64 pid)
{
    return driver.command(pid, QStringLiteral("focus"));
}

} // namespace

class tst_DialogsOnX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void aDialogStaysAboveItsWindow_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("mainTitle");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("dialogTitle");
        const QString scheduler = QStringLiteral("ZentaAppointment");
        // The schedule's marked slot, Return books it.
        const QStringList book{QStringLiteral("click 1002"), QStringLiteral("key Return")};
        QTest::newRow("scheduler, staff booking")
            << scheduler << scheduler << book << QStringLiteral("Appointment for Dr. ") + Smith;
        QTest::newRow("scheduler, operating-room booking")
            << scheduler << scheduler << book << QStringLiteral("Operating Room Appointment");
        QTest::newRow("photo, Add/Delete/Modify")
            << QStringLiteral("ZentaPhoto") << QStringLiteral("ZentaPhoto") << QStringList{QStringLiteral("menu 32772")}
            << QStringLiteral("Add/Modify existing Information and Photos");
        QTest::newRow("marketing, mail") << QStringLiteral("Zenta_Marketing") << QStringLiteral("Zenta Marketing")
                                         << QStringList{QStringLiteral("click %1").arg(CZentaMarketingDlg::IDC_CITY),
                                                        QStringLiteral("click %1").arg(CZentaMarketingDlg::IDC_MAIL)}
                                         << QStringLiteral("Mail to the selected list from generated report page");
    }
    void aDialogStaysAboveItsWindow()
    {
        QFETCH(QString, program);
        QFETCH(QString, mainTitle);
        QFETCH(QStringList, commands);
        QFETCH(QString, dialogTitle);
        ztest::DesktopWindows desktop;
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        ztest::RealInput input;
        QVERIFY2(input.problem().isEmpty(), qPrintable(input.problem()));

        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("UPDATE PatientInformation SET Doctor = 'Smith, John A', HomeAddressCity = "
                                     "'Boston'"));
        // Today in the day view: the first staff member, or the first room.
        const bool rooms = dialogTitle.startsWith(QLatin1String("Operating Room"));
        setSetting(QStringLiteral("Selector"), rooms ? 0 : 1);
        setSetting(QStringLiteral("OR"), 1);
        setSetting(QStringLiteral("Personal"), 0);
        setSetting(QStringLiteral("Day Style"), 1);
        setSetting(QStringLiteral("View Mode"), 2);
        qputenv("ZENTA_LOGIN", login().toUtf8());

        ztest::ProgramDriver driver;
        // The programs draw on the display, as on a workstation.
        driver.setPlatform(QStringLiteral("xcb"));
        ztest::IsolatedRuntime runtime;
        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        const qint64 pid = driver.startWorkstation(
            program, folder, Station, 0, [&](qint64 started) { return driver.waitForTitle(started, mainTitle); });
        QVERIFY(pid);
        // The clerk clicks into the program's window first: the desktop gives
        // it the keyboard, and the program takes it once it has read the
        // desktop's focus change (later than the desktop says so on a loaded
        // machine). Keys sent before would go nowhere. Clicked once the
        // program has started, its window the one of its name (the start-up
        // picture and a note of the work it does as it starts, which bear
        // its name too, gone), and the desktop has taken the window in: a
        // click on a window still being framed lands beneath it.
        ztest::DesktopWindow main;
        QStringList windows;
        const auto started = [&] {
            main = {};
            windows.clear();
            int named = 0;
            for (const ztest::DesktopWindow &w : desktop.windows()) {
                windows << QStringLiteral("0x%1 \"%2\" of %3 (%4)")
                               .arg(w.id, 0, 16)
                               .arg(w.title)
                               .arg(w.pid)
                               .arg(w.types.join(QLatin1Char(' ')));
                if (w.pid == pid && w.title.startsWith(mainTitle)) {
                    main = w;
                    ++named;
                }
            }
            return named == 1 && desktop.state(main.id) == 1;
        };
        QVERIFY2(QTest::qWaitFor(started, ztest::Patience) && desktop.waitForManager(),
                 qPrintable(QStringLiteral("the desktop's windows: ") + windows.join(QLatin1String(", "))));
        input.click(QPoint(main.area.right() - 40, main.area.top() + 100));
        // The manager has handled the click (giving the window the keyboard)
        // once it answers, and been told of the focus it gave once it
        // answers again.
        QVERIFY(desktop.waitForManager() && desktop.waitForManager());
        const auto state = [&] {
            (void)started();
            return QStringLiteral("the desktop's active window 0x%1 (the program's 0x%2), the program's keyboard: "
                                  "%3; the desktop's windows: %4")
                .arg(desktop.activeWindow(), 0, 16)
                .arg(main.id, 0, 16)
                .arg(keyboard(driver, pid), windows.join(QLatin1String(", ")));
        };
        QVERIFY2(desktop.activeWindow() == main.id, qPrintable(state()));
        QVERIFY2(QTest::qWaitFor([&] { return keyboard(driver, pid).startsWith(mainTitle); }, ztest::Patience),
                 qPrintable(state()));
        // A key goes to the control clicked before it, once the program has
        // moved the focus there.
        QString clicked;
        for (const QString &command : commands) {
            if (command.startsWith(QLatin1String("key ")) && !clicked.isEmpty())
                QVERIFY2(QTest::qWaitFor([&] { return keyboard(driver, pid).endsWith(QLatin1Char('\t') + clicked); },
                                         ztest::Patience),
                         qPrintable(QStringLiteral("the focus is not on %1 for \"%2\": %3")
                                        .arg(clicked, command, keyboard(driver, pid))));
            QCOMPARE(driver.command(pid, command), QStringLiteral("ok"));
            if (command.startsWith(QLatin1String("click ")))
                clicked = command.section(QLatin1Char(' '), 1);
        }
        const bool opened = driver.waitFor(
            pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(dialogTitle); });
        QVERIFY2(opened,
                 qPrintable(driver.command(pid, QStringLiteral("window")) + QLatin1Char('\n') + keyboard(driver, pid)
                            + QLatin1Char('\n') + driver.messages().join(QLatin1Char('\n'))));

        ztest::DesktopWindow dialog;
        QVERIFY(QTest::qWaitFor(
            [&] {
                dialog = desktop.find(pid, dialogTitle, true);
                main = desktop.find(pid, mainTitle);
                return dialog.id && main.id && dialog.id != main.id;
            },
            ztest::Patience));
        // The desktop knows whose dialog it is.
        QCOMPARE(QStringLiteral("0x%1").arg(dialog.transientFor, 0, 16), QStringLiteral("0x%1").arg(main.id, 0, 16));

        // A click on the program's window, beside the dialog: the dialog
        // stays above the window (the window manager raises the window and
        // what belongs to it).
        QPoint beside(main.area.right() - 20, main.area.bottom() - 20);
        if (dialog.area.contains(beside))
            beside = QPoint(main.area.left() + 20, main.area.bottom() - 20);
        QVERIFY(!dialog.area.contains(beside));
        input.click(beside);
        QVERIFY(desktop.waitForManager());
        QVERIFY2(desktop.stackPosition(dialog.id) > desktop.stackPosition(main.id),
                 qPrintable(QStringLiteral("dialog at %1, its window at %2 of the stack")
                                .arg(desktop.stackPosition(dialog.id))
                                .arg(desktop.stackPosition(main.id))));
        // And the keyboard stays with the dialog: the window, which waits for
        // it, takes no typing, and what the clerk types next is not lost.
        QVERIFY2(QTest::qWaitFor([&] { return keyboard(driver, pid).startsWith(dialogTitle); }, ztest::Patience),
                 qPrintable(keyboard(driver, pid)));
    }
};

int main(int argc, char **argv)
{
    if (!g_display.isAvailable()) {
        std::fprintf(stderr, "No X server could be started (Xvfb).\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    tst_DialogsOnX test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogsonx.moc"
