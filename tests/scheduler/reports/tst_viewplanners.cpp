#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPrintDate.h"
#include "scheduler/reports/PlannerCommands.h"

#include "platform/ui/DateEdit.h"
#include "shared/pdf/CPdfReport.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FullDisk.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

// File > "Print..." and "Print Week" on the scheduler's view, as a user
// gives them: the planner of the view's mode written into "PDFReport" and
// handed to the desktop's viewer (a stand-in that records it).
class tst_ViewPlanners : public QObject
{
    Q_OBJECT

    static const QDate &wednesday()
    {
        // Built on the first call and not at program start, so it does not depend on Monday being
        // initialised earlier. The returned reference stays valid until the program ends.
        static const QDate day = Monday.addDays(2);
        return day;
    }

    // Uses the system's locale, as the planner has to for the comparison to hold, so the tests do
    // not expect one fixed language or date order.
    static QString longDate(const QDate &day) { return QLocale::system().toString(day, QLocale::LongFormat); }

    // Smith's, Brown's, the rooms' and the business centre's appointments
    // around Wednesday.
    static void office(const QString &folder)
    {
        // The lengths differ on purpose, so each can be searched for by itself: Wednesday's 90
        // minutes print as "01:30", while Thursday's 45 and Brown's 15 would show up as "00:45"
        // and "00:15".
        AppointmentRecord r = appointment(wednesday(), QTime(9, 0), 90);
        r.comments = QStringLiteral("Bring x-rays");
        r.confirmation = AppointmentRecord::Confirmed;
        storeStaff(folder, r);
        storeStaff(folder, appointment(wednesday(), QTime(8, 0), 30, Roe));
        storeStaff(folder, appointment(wednesday().addDays(1), QTime(9, 0), 45));
        storeStaff(folder, appointment(wednesday(), QTime(10, 0), 15), Brown);
        // Trailing blanks of a stored name do not count; letter case does.
        r = appointment(wednesday(), QTime(15, 0), 20);
        r.appointmentReason = QStringLiteral("Trailing");
        storeStaff(folder, r, Smith + QStringLiteral("  "));
        r.appointmentReason = QStringLiteral("Capitals");
        storeStaff(folder, r, Smith.toUpper());
        r = appointment(wednesday(), QTime(8, 0), 120);
        r.room = Room1;
        r.appointmentReason = QStringLiteral("Arthroscopy");
        r.anesthesiologist = Gas;
        r.anestheticType = QStringLiteral("General");
        storeRoom(folder, r);
        r = appointment(wednesday(), QTime(13, 0), 45, Roe);
        r.room = Room2;
        r.appointmentReason = QStringLiteral("Cataract");
        storeRoom(folder, r);
        // Monday's appointment must stay out of Wednesday's planner and appear in the planner of
        // the week, so one word tells a day from a week.
        r = appointment(Monday, QTime(13, 0), 45);
        r.room = Room2;
        r.appointmentReason = QStringLiteral("Mondays");
        storeRoom(folder, r);
        r = appointment(wednesday(), QTime(12, 0), 60);
        r.comments = QStringLiteral("Staff meeting");
        storeBusinessCenter(folder, r);
    }

    // A real click runs the view's own handling of the button. The wait keeps a test from printing
    // before the mode has been taken.
    static void chooseMode(V *view, int radio)
    {
        QTest::mouseClick(view->Radio(radio), Qt::LeftButton);
        ZENTA_TRY_VERIFY(view->Radio(radio)->isChecked());
    }

    static QString reportPath(const ztest::SchedulerFixture &s, const char *name)
    {
        return QDir(s.folder()).filePath(QStringLiteral("PDFReport/") + QLatin1String(name));
    }

    // Answers the print-date dialog with a day typed as MMDDYYYY.
    static void answerPrintDate(const QString &typed, bool ok = true, const QString &screenshot = QString())
    {
        // The handler runs later, when the dialog comes up and this function has already returned.
        // It therefore copies its values; references to the parameters would be dangling by then.
        ztest::whenModal([=](QWidget *shown) {
            ztest::DialogDriver d(shown);
            d.type(CDlgPrintDate::IDC_DATE, typed);
            if (!screenshot.isEmpty())
                ztest::saveScreenshot(shown, screenshot);
            // 1 is the dialog's OK button and 2 its Cancel button.
            d.click(ok ? 1 : 2);
        });
    }

    // The menu's texts and enabled states are brought up to date when the menu is about to show.
    // Sending that signal does the update without opening a popup, which would wait for the user.
    // Tests call this before they read an action's text.
    static void openFileMenu(CMainFrame *frame)
    {
        for (QAction *action : frame->menuBar()->actions()) {
            if (action->menu() && action->text() == QLatin1String("&File"))
                emit action->menu()->aboutToShow();
        }
    }

private slots:
    void init()
    {
        useOwnSettingsFolder();
        clearSettings();
    }

    // "Print..." asks for the day, makes it the view's date and writes and
    // opens the day's planner of the mode.
    void printDayWritesThePlannerOfTheMode_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("left");
        // The appointments of Smith on Wednesday are expected with start, length and patient: 9:00
        // for 90 minutes gives "09:00 AM" and "01:30". "Trailing" was stored under his name with
        // two blanks at its end and is printed; "Capitals" was stored under his name in upper case
        // and is not.
        QTest::newRow("staff") << int(V::IDC_STAFF_RADIO) << "_DailyStaff.pdf"
                               << QStringList{"Daily Staff Planner", "Smith, John A", "Patient Information",
                                              "Confirmed", "09:00 AM", "01:30", "Doe, Jane M, 41, Female",
                                              "(555) 555-0101", "Bring x-rays", "08:00 AM", "Roe, Richard",
                                              "Trailing"}
                               << QStringList{"00:45", "00:15", "Brown", "Capitals"};
        // Both rooms appear in one planner. The 120 minutes of the first print as "02:00", and the
        // anesthesiologist and type come from that appointment alone.
        QTest::newRow("rooms") << int(V::IDC_ROOMS_RADIO) << "_DailyOR.pdf"
                               << QStringList{"Daily Rooms Planner", "OR 1", "OR 2", "Arthroscopy", "Cataract",
                                              "02:00", "Gas, Bob", "General", "Anesthetic Type"}
                               << QStringList{"Mondays"};
        // This planner gathers the whole day: besides the centre's own meeting it has the visits
        // of both staff members and the rooms' appointments.
        QTest::newRow("business centre")
            << int(V::IDC_BUSINESS_RADIO) << "_DailyBusinessCenter.pdf"
            << QStringList{"Daily Business Center Planner", "Business Center", "Staff meeting", "Smith, John A",
                           "Brown, Amy", "OR 1", "Arthroscopy", "Reason/Procedure"}
            << QStringList{"Mondays", "Thursday"};
    }
    void printDayWritesThePlannerOfTheMode()
    {
        QFETCH(int, radio);
        QFETCH(QString, file);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, left);
        ztest::SchedulerFixture s(&office);
        QVERIFY(s.started());
        V *view = s.view();
        chooseMode(view, radio);
        // Monday is shown and Wednesday typed below, so a planner made for the shown day would
        // fail the checks.
        view->ShowDay(Monday, true);
        ztest::StandInOpener opener;
        ztest::ScriptedMessages messages;
        // The typed digits are month, day and year: 20 February 2008, the seeded Wednesday. This
        // has to come before the command, which waits in the dialog.
        answerPrintDate(QStringLiteral("02202008"), true,
                        radio == V::IDC_STAFF_RADIO ? QStringLiteral("scheduler_planner_print_date") : QString());
        s.frame()->commandAction(V::ID_FILE_PRINT)->trigger();
        const QString path = QDir(s.folder()).filePath(QStringLiteral("PDFReport/") + file);
        // The viewer is started as a process of its own, so its record may come after the command
        // has returned. Once the path is there, the file has been written and can be read.
        ZENTA_TRY_COMPARE(opener.documents({path}), QStringList{path});
        QCOMPARE(messages.texts(), QStringList());
        // Two dates part here: the view's current date takes the typed day, while the day on
        // screen stays as it was. Code that changes the one must not count on the other following.
        QCOMPARE(view->m_dtCurrentDate, wednesday());
        // The schedule keeps showing what it showed.
        QCOMPARE(view->ShownDay(1), Monday);
        // One page of 792 by 612 points, which is 11 by 8.5 inches, so Letter paper in landscape.
        ZTEST_VERIFY_PDF(path, 1, QSizeF(792, 612));
        const QString text = ztest::pdfText(path);
        QVERIFY2(text.contains(longDate(wednesday())), qPrintable(text));
        for (const QString &part : shown)
            QVERIFY2(text.contains(part), qPrintable(part + QLatin1String(" missing in\n") + text));
        for (const QString &part : left)
            QVERIFY2(!text.contains(part), qPrintable(part + QLatin1String(" printed in\n") + text));
        // The picture is named after the data row with its blanks replaced, so "business centre"
        // ends in "business_centre".
        ztest::pdfPagePng(path, 1, QStringLiteral("scheduler_planner_") + QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    }

    // Cancel writes nothing and keeps the view's date.
    void cancelPrintsNothing()
    {
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, V::IDC_STAFF_RADIO);
        view->ShowDay(Monday, true);
        ztest::StandInOpener opener;
        // A different day is typed before Cancel, so the test also shows that the typed day is
        // dropped.
        answerPrintDate(QStringLiteral("02202008"), false);
        view->OnCommand(V::ID_FILE_PRINT);
        QCOMPARE(view->m_dtCurrentDate, Monday);
        QVERIFY(!QFile::exists(reportPath(s, PlannerCommands::DailyStaffFile)));
        QCOMPARE(opener.arguments(), QStringList());
    }

    // "Print Week" with a Wednesday shown takes Monday to Friday; the menu
    // names the same days.
    void printWeekTakesMondayToFriday()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            // Ten days in a row, from the Friday before to the Sunday after: Visit0 is Monday - 3,
            // Visit3 is Monday, Visit7 is Friday and Visit9 is Sunday.
            for (int d = -3; d <= 6; ++d) {
                AppointmentRecord r = appointment(Monday.addDays(d), QTime(9, 0), 30);
                r.appointmentReason = QStringLiteral("Visit%1").arg(d + 3);
                storeStaff(folder, r);
            }
        });
        V *view = s.view();
        chooseMode(view, V::IDC_STAFF_RADIO);
        view->ShowDay(wednesday(), true);
        openFileMenu(s.frame());
        const QLocale locale = QLocale::system();
        // Builds a day as the menu writes it, the short weekday name, a blank and the short date
        // in the system's locale.
        const auto shortDay = [&](const QDate &d) {
            return locale.toString(d, QStringLiteral("ddd")) + QLatin1Char(' ') + locale.toString(d, QLocale::ShortFormat);
        };
        QAction *week = s.frame()->commandAction(V::ID_PRINT_WEEK);
        QCOMPARE(week->text(), QStringLiteral("Print Staff Activities for Week of: ") + shortDay(Monday)
                                   + QStringLiteral(" to ") + shortDay(Monday.addDays(4)));
        QVERIFY(week->isEnabled());
        ztest::StandInOpener opener;
        week->trigger();
        const QString path = reportPath(s, PlannerCommands::WeeklyStaffFile);
        ZENTA_TRY_COMPARE(opener.documents({path}), QStringList{path});
        const QString text = ztest::pdfText(path);
        QVERIFY(text.contains(QLatin1String("Weekly Staff Planner")));
        // Bands by day, Monday (Visit3) to Friday (Visit7).
        for (int d = 0; d < 10; ++d) {
            // Each number is a single digit, so no name is the beginning of another, and the
            // search cannot confuse two visits. The days just outside, Visit2 and Visit8, are the
            // ones a week cut wrongly would let in.
            const bool inWeek = d >= 3 && d <= 7;
            QVERIFY2(text.contains(QStringLiteral("Visit%1").arg(d)) == inWeek, qPrintable(QString::number(d)));
        }
        QVERIFY(text.contains(longDate(Monday)));
        QVERIFY(text.contains(longDate(Monday.addDays(4))));
        // The days are also looked for by their long dates: Monday's and Friday's head a band, and
        // Saturday's must not be there.
        QVERIFY(!text.contains(longDate(Monday.addDays(5))));
    }

    // The weekly rooms planner has the "Rooms" column and bands by day; the
    // daily one bands by room and has no such column.
    void roomsColumnOnlyInTheWeeklyPlanner()
    {
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, V::IDC_ROOMS_RADIO);
        view->ShowDay(wednesday(), true);
        ztest::StandInOpener opener;
        const QString week = reportPath(s, PlannerCommands::WeeklyRoomsFile);
        const QString day = reportPath(s, PlannerCommands::DailyRoomsFile);
        view->OnCommand(V::ID_PRINT_WEEK);
        ZENTA_TRY_COMPARE(opener.documents({week}), QStringList{week});
        answerPrintDate(QStringLiteral("02202008"));
        view->OnCommand(V::ID_FILE_PRINT);
        ZENTA_TRY_COMPARE(opener.documents({week, day}), (QStringList{week, day}));
        const QList<ztest::PdfWord> weekWords = ztest::pdfWords(week);
        const QList<ztest::PdfWord> dayWords = ztest::pdfWords(day);
        // Both planners have "Rooms" in their titles, so a search of the text alone could not tell
        // them apart. The word is looked for at the place of its column heading instead; "Doctor"
        // is checked at the same height to show that the day's planner has its headings there.
        QVERIFY(ztest::pdfWordAt(weekWords, QStringLiteral("Rooms"), 40, 535));
        QVERIFY(!ztest::pdfWordAt(dayWords, QStringLiteral("Rooms"), 40, 535));
        QVERIFY(ztest::pdfWordAt(dayWords, QStringLiteral("Doctor"), 100, 535));
        // The week takes Monday's room too.
        QVERIFY(ztest::pdfText(week).contains(QLatin1String("Mondays")));
        QVERIFY(!ztest::pdfText(day).contains(QLatin1String("Mondays")));
        ztest::pdfPagePng(week, 1, QStringLiteral("scheduler_planner_rooms_week"));
    }

    // A week from Sunday to Saturday across the new year takes the days of
    // both years.
    void weekAcrossTheNewYear()
    {
        // 3 January 2009 is a Saturday, and a shown Saturday makes the week run from Sunday, 28
        // December, to that Saturday. With Wednesday shown the week would be Monday to Friday.
        const QDate saturday(2009, 1, 3);
        ztest::SchedulerFixture s([&](const QString &folder) {
            // Nine days, from the Saturday before, 27 December, to the Sunday after, 4 January.
            // These two lie one day outside each end of the week and must not be printed.
            for (int d = -7; d <= 1; ++d) {
                AppointmentRecord r = appointment(saturday.addDays(d), QTime(9, 0), 30);
                r.room = Room1;
                // Month and day name the appointment, so 1 January reads "Day0101" and a missing
                // day can be seen from the failure's text.
                r.appointmentReason = QStringLiteral("Day%1").arg(saturday.addDays(d).toString(QStringLiteral("MMdd")));
                storeRoom(folder, r);
            }
        });
        V *view = s.view();
        chooseMode(view, V::IDC_ROOMS_RADIO);
        view->ShowDay(saturday, true);
        ztest::StandInOpener opener;
        view->OnCommand(V::ID_PRINT_WEEK);
        const QString path = reportPath(s, PlannerCommands::WeeklyRoomsFile);
        ZENTA_TRY_COMPARE(opener.documents({path}), QStringList{path});
        const QString text = ztest::pdfText(path);
        for (const char *day : {"Day1228", "Day1229", "Day1231", "Day0101", "Day0103"})
            QVERIFY2(text.contains(QLatin1String(day)), day);
        QVERIFY(!text.contains(QLatin1String("Day1227")));
        QVERIFY(!text.contains(QLatin1String("Day0104")));
    }

    // The menu names what each command prints; no week for the business
    // centre.
    void menuTextsFollowTheMode_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("week");
        QTest::addColumn<bool>("weekEnabled");
        QTest::newRow("staff") << int(V::IDC_STAFF_RADIO) << "Print Daily Staff Activities: "
                               << "Print Staff Activities for Week of: " << true;
        QTest::newRow("rooms") << int(V::IDC_ROOMS_RADIO) << "Print Daily Rooms Activities: "
                               << "Print Rooms Activities for Week of: " << true;
        // The command is disabled and its text says why. No dates follow it, so the checks of the
        // dates are left out for this row.
        QTest::newRow("business centre") << int(V::IDC_BUSINESS_RADIO) << "Print Daily Business Center Activities: "
                                         << "Weekly Report is not avialble for Business Center" << false;
    }
    void menuTextsFollowTheMode()
    {
        QFETCH(int, radio);
        QFETCH(QString, print);
        QFETCH(QString, week);
        QFETCH(bool, weekEnabled);
        ztest::SchedulerFixture s;
        V *view = s.view();
        chooseMode(view, radio);
        // A Saturday's week runs from the Sunday before.
        view->ShowDay(Monday.addDays(5), true);
        openFileMenu(s.frame());
        QAction *printAction = s.frame()->commandAction(V::ID_FILE_PRINT);
        QAction *weekAction = s.frame()->commandAction(V::ID_PRINT_WEEK);
        // Compared in full, so no date may follow the colon: the day is asked for in the dialog
        // later. The week's text goes on with its dates, and so just its beginning is compared.
        QCOMPARE(printAction->text(), print);
        QVERIFY(printAction->isEnabled());
        QVERIFY2(weekAction->text().startsWith(week), qPrintable(weekAction->text()));
        QCOMPARE(weekAction->isEnabled(), weekEnabled);
        // The print grids have nothing of the business centre.
        QCOMPARE(s.frame()->commandAction(V::ID_FILE_PRINT_PREVIEW)->isEnabled(), weekEnabled);
        if (weekEnabled) {
            const QLocale locale = QLocale::system();
            // The shown Saturday, 23 February, ends the text, and the Sunday six days earlier, 17
            // February, is named before it.
            QVERIFY(weekAction->text().endsWith(locale.toString(Monday.addDays(5), QLocale::ShortFormat)));
            QVERIFY(weekAction->text().contains(locale.toString(Monday.addDays(-1), QLocale::ShortFormat)));
        }
    }

    // A day of 60 appointments runs onto further pages.
    void sixtyAppointmentsRunOntoASecondPage()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            for (int n = 1; n <= 60; ++n) {
                // Starts are 5 minutes apart and each visit lasts 5 minutes, so none overlap: the
                // first is at 07:05, and the sixtieth, 300 minutes after seven, at 12:00.
                AppointmentRecord r = appointment(wednesday(), QTime(7, 0).addSecs(n * 5 * 60), 5);
                // Two digits with a leading zero keep the names apart; with plain numbers "Visit1"
                // would also be found in "Visit13".
                r.appointmentReason = QStringLiteral("Visit%1").arg(n, 2, 10, QLatin1Char('0'));
                storeStaff(folder, r);
            }
        });
        V *view = s.view();
        chooseMode(view, V::IDC_STAFF_RADIO);
        view->ShowDay(wednesday(), true);
        ztest::StandInOpener opener;
        answerPrintDate(QStringLiteral("02202008"));
        view->OnCommand(V::ID_FILE_PRINT);
        const QString path = reportPath(s, PlannerCommands::DailyStaffFile);
        ZENTA_TRY_COMPARE(opener.documents({path}), QStringList{path});
        const QStringList pages = ztest::pdfPages(path);
        // Checked first because the lines below read the second page.
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages.at(0).contains(QLatin1String("Visit01")));
        // The break falls at or before the thirteenth visit, and the second page has to carry on
        // with it. The last page must hold the sixtieth, so nothing is lost at the end however
        // many pages there are.
        QVERIFY(!pages.at(0).contains(QLatin1String("Visit13")));
        QVERIFY(pages.at(1).contains(QLatin1String("Visit13")));
        QVERIFY(pages.last().contains(QLatin1String("Visit60")));
    }

    // Without a PDF viewer the planner is still written, and the user is told.
    void noViewerIsTold()
    {
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, V::IDC_ROOMS_RADIO);
        view->ShowDay(wednesday(), true);
        ztest::StandInOpener opener(3);
        ztest::ScriptedMessages messages;
        view->OnCommand(V::ID_PRINT_WEEK);
        // The planner is written before the viewer is tried, and the failure to open it may be
        // told after the command has returned, so the message is waited for.
        ZENTA_TRY_COMPARE(messages.texts(),
                          QStringList{QStringLiteral("PDF Reader was not found to open the report.")});
        QVERIFY(QFile::exists(reportPath(s, PlannerCommands::WeeklyRoomsFile)));
    }

    // A database that cannot be read: one box, the staff builder's line
    // first (the rooms builder has none), then the error's text; nothing is
    // written or opened.
    void databaseErrorIsTold_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The weekly command is used for both rows because it asks for no day, and so the error's
        // box is the one window to expect.
        QTest::newRow("staff") << int(V::IDC_STAFF_RADIO) << "_WeeklyStaff.pdf"
                               << "Error in setup print table (FormApptPatient)";
        QTest::newRow("rooms") << int(V::IDC_ROOMS_RADIO) << "_WeeklyOR.pdf" << QString();
    }
    void databaseErrorIsTold()
    {
        QFETCH(int, radio);
        QFETCH(QString, file);
        QFETCH(QString, message);
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, radio);
        view->ShowDay(wednesday(), true);
        // The file is moved after the day is shown, so the start and the view have read it without
        // trouble and the planner is the first to miss it.
        QVERIFY(QFile::rename(QDir(s.folder()).filePath(AppointmentTables::FileName),
                              QDir(s.folder()).filePath(QStringLiteral("moved.mdb"))));
        ztest::StandInOpener opener;
        ztest::ScriptedMessages messages;
        view->OnCommand(V::ID_PRINT_WEEK);
        QCOMPARE(messages.count(), 1);
        // For the rooms the expected line is empty, which means the box begins with the cause
        // itself.
        QCOMPARE(ztest::splitFailure(messages.lastText()).line, message);
        QVERIFY2(ztest::splitFailure(messages.lastText()).cause.startsWith(QLatin1String("Code = ")),
                 qPrintable(messages.lastText()));
        QVERIFY(!QFile::exists(QDir(s.folder()).filePath(QStringLiteral("PDFReport/") + file)));
        QCOMPARE(opener.arguments(), QStringList());
    }

    // A planner that cannot be written is told in one box, as what stopped
    // it, and nothing is opened: the builder's line first where the builder
    // has one (the staff and one-day rooms planners), the writer's words
    // after it; the writer's words alone where it has none.
    void writerFailureIsTold_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("week");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("told"); // %1 the planner's file
        // The expected texts are compared letter for letter with what the program says, so they
        // have to change together with it.
        const QString staffLine = QStringLiteral("Unhandle exceptions in setup print table (FormApptPatient)");
        // The place for the path is filled in by the test, as the folder is not known until the
        // scheduler has been started.
        const QString taken = QStringLiteral("\"%1\" is a folder, not a file.");
        QTest::newRow("staff week, file's place taken") << int(V::IDC_STAFF_RADIO) << true << "_WeeklyStaff.pdf"
                                                        << "held" << staffLine << taken;
        // The one row that needs a disk of its own. The text has two parts, what happened to the
        // file and the writer's advice, and the path goes into the first.
        QTest::newRow("staff week, disk full")
            << int(V::IDC_STAFF_RADIO) << true << "_WeeklyStaff.pdf"
            << "full" << staffLine
            << QStringLiteral("The disk that holds \"%1\" is full.\n") + CPdfReport::MakeRoomMessage;
        QTest::newRow("staff day") << int(V::IDC_STAFF_RADIO) << false << "_DailyStaff.pdf"
                                   << "held" << staffLine << taken;
        // The day's rooms planner has a line of its own, while the week's below has none, although
        // both meet the same obstacle.
        QTest::newRow("rooms day") << int(V::IDC_ROOMS_RADIO) << false << "_DailyOR.pdf"
                                   << "held"
                                   << "Unhandle exceptions" << taken;
        QTest::newRow("rooms week") << int(V::IDC_ROOMS_RADIO) << true << "_WeeklyOR.pdf"
                                    << "held" << QString() << taken;
        QTest::newRow("business centre") << int(V::IDC_BUSINESS_RADIO) << false << "_DailyBusinessCenter.pdf"
                                         << "held" << QString() << taken;
    }
    void writerFailureIsTold()
    {
        QFETCH(int, radio);
        QFETCH(bool, week);
        QFETCH(QString, file);
        QFETCH(QString, why);
        QFETCH(QString, line);
        QFETCH(QString, told);
        if (why != QLatin1String("held"))
            ZTEST_WHERE_DISKS_MOUNT();
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, radio);
        view->ShowDay(wednesday(), true);
        // Declared outside the branch so that the full disk lasts until the planner has been
        // tried. It comes after the scheduler's fixture, so it is taken down before the fixture
        // that owns the folder below it.
        std::unique_ptr<ztest::FullDisk> full;
        if (why == QLatin1String("held")) {
            // A folder in the planner's place cannot be replaced by a file.
            QVERIFY(QDir(s.folder()).mkpath(QStringLiteral("PDFReport/") + file + QStringLiteral("/held")));
        } else {
            // The disk takes the place of "PDFReport", so the planner meets the lack of room while
            // the database beside that folder can still be read. Where such a disk cannot be made,
            // the row is skipped with the reason.
            full = std::make_unique<ztest::FullDisk>(QDir(s.folder()).filePath(QStringLiteral("PDFReport")));
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
            QVERIFY(full->fill());
        }
        ztest::StandInOpener opener;
        ztest::ScriptedMessages messages;
        // The weekly command starts at once. The daily one opens its dialog first, which needs its
        // answer set up beforehand.
        if (week) {
            view->OnCommand(V::ID_PRINT_WEEK);
        } else {
            answerPrintDate(QStringLiteral("02202008"));
            s.frame()->commandAction(V::ID_FILE_PRINT)->trigger();
        }
        const QString cause = told.arg(QDir(s.folder()).filePath(QStringLiteral("PDFReport/") + file));
        // One box holds it all: the builder's line, an empty line and the cause, or the cause
        // alone when the row has no line. Comparing the whole list also shows that no second box
        // came up.
        QCOMPARE(messages.texts(), QStringList{line.isEmpty() ? cause : line + QStringLiteral("\n\n") + cause});
        QCOMPARE(opener.arguments(), QStringList());
    }
};

ZENTA_TEST_CLASS(tst_ViewPlanners)
#include "tst_viewplanners.moc"
