/*
 * Runs the schedule's printing and checks it in three ways: a PDF's pages read back as text, the
 * print grids' rows and headings after they are filled directly, and the message boxes a user
 * would see. Each test starts the scheduler on a data folder seeded beforehand, then picks a mode
 * by its radio button or fills a grid itself. Messages are recorded from before the call that may
 * raise them. The handler for the modal preview is set up before the command that opens it, since
 * that command returns once the window is closed.
 */
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/reports/SchedulePrinting.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

// The shown days printed through the view's hidden print grids, one page a
// day, on a PDF printer.
class tst_SchedulePrinting : public QObject
{
    Q_OBJECT

    static void office(const QString &folder)
    {
        // Days count from Monday: 0 to 4 lie in the shown week, 9 is Wednesday of the week after.
        // Wednesday has a visit of Smith's and one of Brown's, which tells one member's page from
        // everyone's. The page numbers and row counts expected below depend on these offsets.
        const struct
        {
            int day;
            const char *reason;
            QString staff;
        } staff[] = {{0, "MondayVisit", Smith}, {2, "WednesdayVisit", Smith}, {4, "FridayVisit", Smith},
                     {2, "BrownVisit", Brown}, {9, "NextWeekVisit", Smith}};
        for (const auto &s : staff) {
            AppointmentRecord r = appointment(Monday.addDays(s.day), QTime(9, 0), 30);
            r.appointmentReason = QLatin1String(s.reason);
            storeStaff(folder, r, s.staff);
        }
        // Room reasons end in "Surgery" and staff reasons in "Visit", so one search word can show
        // that nothing of the other mode was printed.
        AppointmentRecord r = appointment(Monday, QTime(8, 0), 120);
        r.room = Room1;
        r.appointmentReason = QStringLiteral("MondaySurgery");
        storeRoom(folder, r);
        r = appointment(Monday.addDays(2), QTime(13, 0), 45, Roe);
        r.room = Room2;
        r.appointmentReason = QStringLiteral("WednesdaySurgery");
        storeRoom(folder, r);
    }

    static void chooseMode(V *view, int radio)
    {
        QTest::mouseClick(view->Radio(radio), Qt::LeftButton);
        ZENTA_TRY_VERIFY(view->Radio(radio)->isChecked());
    }

    // Output goes to a file, so the pages can be read back on a machine without a printer. The
    // printer comes in by reference because a QPrinter cannot be copied.
    static void pdfPrinter(QPrinter &printer, const QString &path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageOrientation(QPageLayout::Landscape);
    }

private slots:
    // Qt Test runs this before each test function and each data row, so a setting saved by one row
    // cannot decide how the next one starts.
    void init()
    {
        useOwnSettingsFolder();
        clearSettings();
    }

    // Each shown day is one page with that day's appointments of the mode;
    // the business centre prints nothing.
    void shownDaysPrintOnePageEach_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("style"); // 5 or 7 days
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("perPage"); // "page:text"
        QTest::addColumn<QStringList>("nowhere");
        // Page n is Monday plus n - 1 days: Wednesday, offset 2, is page 3 and Friday, offset 4,
        // is page 5. Tuesday has no visit and still gets its page with the headings. "Surgery"
        // matches both room reasons at once.
        QTest::newRow("staff, five days")
            << int(V::IDC_STAFF_RADIO) << 5 << 5
            << QStringList{"1:Appointments for Dr. Smith, John A", "1:MondayVisit", "1:Reason for Visit",
                           "2:Patient Name", "3:WednesdayVisit", "5:FridayVisit"}
            << QStringList{"BrownVisit", "NextWeekVisit", "Surgery"};
        // Seven days start on the Sunday before, so Monday is page 2 and Wednesday page 4. "Visit"
        // would also match the staff grid's heading "Reason for Visit".
        QTest::newRow("rooms, seven days")
            << int(V::IDC_ROOMS_RADIO) << 7 << 7
            << QStringList{"1:Daily Operating Rooms Schedule for", "2:MondaySurgery", "2:OR 1", "4:WednesdaySurgery",
                           "4:Roe, Richard", "7:Procedure"}
            << QStringList{"Visit"};
        // The lists stay empty because the test returns before reading them when no page is
        // expected.
        QTest::newRow("business centre") << int(V::IDC_BUSINESS_RADIO) << 5 << 0 << QStringList() << QStringList();
    }
    void shownDaysPrintOnePageEach()
    {
        QFETCH(int, radio);
        QFETCH(int, style);
        QFETCH(int, pages);
        QFETCH(QStringList, perPage);
        QFETCH(QStringList, nowhere);
        ztest::SchedulerFixture s(&office);
        QVERIFY(s.started());
        V *view = s.view();
        chooseMode(view, radio);
        if (style == 5)
            view->ShowFiveDayWeek(Monday.addDays(2), true);
        else
            view->ShowSevenDayWeek(Monday.addDays(2), true);
        // Printing may change this date box while it works. Its value is taken after the week is
        // shown, to check later that it was put back.
        const QDate shownBefore = view->PrintDateBox()->value();
        const QString path = s.folder() + QStringLiteral("/schedule.pdf");
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, path);
        ztest::ScriptedMessages messages;
        QCOMPARE(SchedulePrinting::PrintShownDays(view, &printer), pages);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(view->PrintDateBox()->value(), shownBefore);
        if (pages == 0) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        const QStringList printed = ztest::pdfPages(path);
        // Guards the indexing below, which needs as many pages as the row expects.
        QCOMPARE(printed.size(), pages);
        for (const QString &entry : perPage) {
            // "3:WednesdayVisit" gives page 3, read at index 2, and the text "WednesdayVisit".
            // Everything after the first colon is kept, so a text may hold colons itself.
            const int page = entry.section(QLatin1Char(':'), 0, 0).toInt();
            const QString text = entry.section(QLatin1Char(':'), 1);
            QVERIFY2(printed.at(page - 1).contains(text), qPrintable(entry + QLatin1String("\n") + printed.at(page - 1)));
        }
        for (const QString &text : nowhere)
            QVERIFY2(!printed.join(QString()).contains(text), qPrintable(text));
        // The picture shows a page with an appointment on it: Monday is page 1 of the five days
        // and page 2 of the seven.
        ztest::pdfPagePng(path, radio == V::IDC_STAFF_RADIO ? 1 : 2,
                          QStringLiteral("scheduler_print_grid_%1").arg(radio == V::IDC_STAFF_RADIO ? "staff" : "rooms"));
    }

    // The grids' rows: heights from the reason or the comments, the staff
    // member's name for everyone's day.
    void gridRows_data()
    {
        QTest::addColumn<bool>("rooms");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("height");
        QTest::newRow("long reason") << false << Smith << 100 << 80;
        QTest::newRow("short reason") << false << Smith << 10 << 20;
        // Without comments a room's row still has a height of 100; 80 characters raise it to 130.
        // The staff name is left empty because the rooms' grid is set up by day alone.
        QTest::newRow("room comments") << true << QString() << 80 << 130;
        QTest::newRow("no comments") << true << QString() << 0 << 100;
    }
    void gridRows()
    {
        QFETCH(bool, rooms);
        QFETCH(QString, staff);
        QFETCH(int, textLength);
        QFETCH(int, height);
        const QString text(textLength, QLatin1Char('x'));
        ztest::SchedulerFixture s([&](const QString &folder) {
            AppointmentRecord r = appointment(Monday, QTime(9, 0), 30);
            r.appointmentReason = text;
            r.comments = text;
            r.room = Room1;
            if (rooms)
                storeRoom(folder, r);
            else
                storeStaff(folder, r);
            // The same day of another year is not printed.
            r.date = Monday.addYears(1);
            // 18 February is day 49 in 2008 and in 2009. A grid that chose appointments by day of
            // the year alone would hold two rows and fail the row count below; this line makes
            // sure the two dates really collide.
            QCOMPARE(r.date.dayOfYear(), Monday.dayOfYear());
            rooms ? storeRoom(folder, r) : storeStaff(folder, r);
        });
        V *view = s.view();
        // The setup functions fill the view's own hidden table, so this pointer sees the result
        // without any printing.
        zui::DataTable *grid = view->PrintTable(rooms ? V::IDC_PRINT_ROOMS : V::IDC_PRINT_STAFF);
        if (rooms)
            SchedulePrinting::SetupRoomPrintTable(view, Monday);
        else
            SchedulePrinting::SetupStaffPrintTable(view, staff, Monday);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->rowHeight(0), height);
        if (rooms) {
            QCOMPARE(grid->value(0, 3).toString(), QStringLiteral("Doe, Jane M\r41\rFemale\r(555) 555-0101"));
            QCOMPARE(grid->columnHeading(6), QStringLiteral("Anesthesiologist\n& Type"));
            QVERIFY(grid->columnGroupHeading(0).startsWith(QLatin1String("Daily Operating Rooms Schedule for ")));
        } else {
            // Three blanks stand between the name and "on". The comparison stops there, which
            // leaves the date's format open. For one staff member this heading is on column 4, for
            // "All" on column 5, the column of the names.
            QVERIFY(grid->columnGroupHeading(4).startsWith(QLatin1String("Appointments for Dr. Smith, John A   on ")));
        }
    }

    // "All" prints every staff member's appointments with their names; a
    // name differing in case or blanks prints none.
    void staffNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        // Wednesday has one visit of Smith's and one of Brown's: "All" finds both, the exact name
        // one. The last two rows alter just the case or the end of Smith's name, so his visit is
        // there and the comparison of names keeps it out.
        QTest::newRow("all") << "All" << 2;
        QTest::newRow("exact") << Smith << 1;
        QTest::newRow("case") << Smith.toUpper() << 0;
        QTest::newRow("blanks") << Smith + QLatin1Char(' ') << 0;
    }
    void staffNames()
    {
        QFETCH(QString, name);
        QFETCH(int, rows);
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        zui::DataTable *grid = view->PrintTable(V::IDC_PRINT_STAFF);
        SchedulePrinting::SetupStaffPrintTable(view, name, Monday.addDays(2));
        QCOMPARE(grid->rowCount(), rows);
        if (name == QLatin1String("All")) {
            QCOMPARE(grid->columnCount(), 6);
            // Sorted first, so the test does not depend on which visit fills which row.
            QStringList staff{grid->value(0, 5).toString(), grid->value(1, 5).toString()};
            staff.sort();
            QCOMPARE(staff, (QStringList{Brown, Smith}));
            QVERIFY(grid->columnGroupHeading(5).startsWith(QLatin1String("Appointments for Dr. All   on ")));
        }
    }

    // A day whose grid cannot be filled is told and left out; the date box
    // gets its value back.
    void databaseErrorDropsThePage()
    {
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, V::IDC_STAFF_RADIO);
        view->ShowDay(Monday, true);
        const QDate before = view->PrintDateBox()->value();
        // The file is moved after the view has started and shown its day, so the failure falls
        // into the printing. One shown day means one page to try, and so one message.
        QVERIFY(QFile::rename(s.folder() + QStringLiteral("/Scheduler_DataBase.mdb"),
                              s.folder() + QStringLiteral("/moved.mdb")));
        const QString path = s.folder() + QStringLiteral("/schedule.pdf");
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, path);
        ztest::ScriptedMessages messages;
        QCOMPARE(SchedulePrinting::PrintShownDays(view, &printer), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.lastText()).line,
                 QStringLiteral("Error in setup print table (FormApptPatient)"));
        QVERIFY(ztest::splitFailure(messages.lastText()).cause.startsWith(QLatin1String("Code = ")));
        QCOMPARE(view->PrintDateBox()->value(), before);
    }

    // Printing without a dialog needs a printer; without one the user is
    // told and nothing is printed.
    void directPrintWithoutPrinterIsTold()
    {
        // With a default printer the command could print for real instead of reaching the message.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer");
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, V::IDC_STAFF_RADIO);
        ztest::ScriptedMessages messages;
        view->OnCommand(V::ID_FILE_PRINT_DIRECT);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("No printer is installed.\nPlease install a printer and print again.")});
    }

    // File > "Print Preview" shows the pages of the shown days.
    void previewShowsThePages()
    {
        ztest::SchedulerFixture s(&office);
        V *view = s.view();
        chooseMode(view, V::IDC_STAFF_RADIO);
        view->ShowFiveDayWeek(Monday, true);
        // Stays -1 if no window appears or a check in the handler returns early, so the comparison
        // at the end fails.
        int pages = -1;
        ztest::whenModal([&](QWidget *shown) {
            auto *preview = shown->findChild<QPrintPreviewWidget *>();
            QVERIFY(preview);
            ZENTA_TRY_VERIFY(preview->pageCount() > 0);
            pages = preview->pageCount();
            shown->resize(900, 700);
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_print_preview"));
            shown->close();
        });
        view->OnCommand(V::ID_FILE_PRINT_PREVIEW);
        QCOMPARE(pages, 5);
    }
};

ZENTA_TEST_CLASS(tst_SchedulePrinting)
#include "tst_scheduleprinting.moc"
