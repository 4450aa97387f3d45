// Search > "Missed Appointments...": the window opened from the view's
// menu in each of the view's modes, its date range, its list and its
// reports.

#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "scheduler/reports/CDlgAppointmentSearch.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/settings/InstallSettings.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/StoppedReport.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using W = CDlgAppointmentSearch;

namespace {

// A visit of 30 minutes on the full hour: hour 14 gives 14:00 to 14:30. Confirmation and the
// checked-in mark are left to the caller, because they decide whether a search lists the visit and
// in which colour.
AppointmentRecord staffVisit(const QDate &date, int hour, const QString &patient, int confirmation,
                             bool checkedIn = false)
{
    AppointmentRecord r = appointment(date, QTime(hour, 0), 30, patient);
    r.confirmation = confirmation;
    r.checkedIn = checkedIn;
    return r;
}

// A staff visit with a room and a procedure added. The procedure is the same for all bookings, so
// the rooms report can be searched for it without knowing which one comes first.
AppointmentRecord booking(const QString &room, const QDate &date, int hour, const QString &patient, int confirmation,
                          bool checkedIn = false)
{
    AppointmentRecord r = staffVisit(date, hour, patient, confirmation, checkedIn);
    r.room = room;
    r.appointmentReason = QStringLiteral("Arthroscopy");
    return r;
}

// A business centre entry has no patient, so the identifier and name that staffVisit fills in are
// emptied again and the note stands in their place. The time is fixed at 9:00; entries differ by
// day, note and state.
AppointmentRecord entry(const QDate &date, const QString &note, int confirmation, bool checkedIn = false)
{
    AppointmentRecord r = staffVisit(date, 9, Doe, confirmation, checkedIn);
    r.name.clear();
    r.appointmentName.clear();
    r.comments = note;
    return r;
}

// The week's office: what each mode must find and what it must pass by.
void seedWeek(const QString &folder)
{
    using A = AppointmentRecord;
    // Tuesday 19 to Friday 22 February 2008. The expected rows in the tests are written with these
    // dates, so moving Monday would change them all.
    const QDate tue = Monday.addDays(1), wed = Monday.addDays(2), thu = Monday.addDays(3), fri = Monday.addDays(4);
    // Of these eight, Smith's week must give four: Monday, Tuesday, Wednesday and Friday 14:00. A
    // confirmed visit is still listed as long as the patient has not checked in.
    storeStaff(folder, staffVisit(Monday, 9, Doe, A::NotConfirmed));
    storeStaff(folder, staffVisit(tue, 10, Roe, A::Confirmed));
    storeStaff(folder, staffVisit(wed, 11, Doe, A::Canceled));
    storeStaff(folder, staffVisit(thu, 9, Doe, A::Confirmed, true));            // checked in
    storeStaff(folder, staffVisit(Monday.addDays(7), 9, Doe, A::NotConfirmed)); // after the range
    // Other case and blanks at the end are still Smith, so this visit is listed.
    storeStaff(folder, staffVisit(fri, 14, Roe, A::NotConfirmed), QStringLiteral("smith, john a  "));
    // A blank in front makes it another name for the search, so this one must be passed by; no
    // 3:00 pm row appears in the expected lists.
    storeStaff(folder, staffVisit(fri, 15, Doe, A::NotConfirmed), QStringLiteral(" Smith, John A"));
    storeStaff(folder, staffVisit(Monday, 10, Roe, A::Canceled), Brown);

    // The rooms follow other rules than the staff: a confirmed booking, as Tuesday's, is left out,
    // and a checked-in one stays in. Five of the six are expected for all rooms.
    storeRoom(folder, booking(Room1, Monday, 8, Doe, A::NotConfirmed));
    storeRoom(folder, booking(Room1, tue, 8, Doe, A::Confirmed));
    storeRoom(folder, booking(Room2, wed, 13, Roe, A::Canceled));
    storeRoom(folder, booking(Room1, thu, 8, Roe, A::NotConfirmed)); // its Confirmation emptied below
    // Spelled in small letters on purpose: it is found when all rooms are searched but not when
    // "OR 2" is chosen.
    storeRoom(folder, booking(QStringLiteral("or 2"), fri, 9, Doe, A::Canceled));
    storeRoom(folder, booking(Room1, fri, 10, Roe, A::NotConfirmed, true)); // checked in: still listed
    // The 21st is Thursday. An empty confirmation cannot be made through the record, so it is
    // written afterwards; such a booking is listed with a blank status.
    ztest::sqlite(folder + QStringLiteral("/Scheduler_DataBase.mdb"),
                  QStringLiteral("UPDATE OperatingRooms SET Confirmation = NULL WHERE date(Date) = '2008-02-21'"));

    // Three of these five are expected: Monday, Tuesday and Thursday. Wednesday's is checked in
    // and the last one lies after the week.
    storeBusinessCenter(folder, entry(Monday, QStringLiteral("Call supplier"), A::NotConfirmed));
    storeBusinessCenter(folder, entry(tue, QStringLiteral("Staff meeting"), A::Confirmed));
    storeBusinessCenter(folder, entry(wed, QStringLiteral("Payroll"), A::NotConfirmed, true));
    storeBusinessCenter(folder, entry(thu, QStringLiteral("Inventory"), A::Canceled));
    storeBusinessCenter(folder, entry(Monday.addDays(7), QStringLiteral("Later"), A::NotConfirmed));
}

// Chooses the schedule as a user does: the radio, then the selector entry
// (-1: leave it).
void chooseSchedule(V *view, int radio, int entry)
{
    // The mode must be switched before the selector is used, since each mode looks at its own
    // selector.
    QTest::mouseClick(view->Radio(radio), Qt::LeftButton);
    if (entry < 0)
        return;
    // Any radio but the rooms' leads to the staff selector, so for the business centre, which has
    // no choice of its own, callers pass -1.
    zui::PvComboBox *selector = radio == V::IDC_ROOMS_RADIO ? view->RoomSelector() : view->StaffSelector();
    selector->setCurrentIndex(entry);
}

// Search > "Missed Appointments..." from the menu; the window it shows.
W *openFromMenu(ztest::SchedulerFixture &s)
{
    // The command's enabled state is brought up to date first, as it must reflect the window being
    // hidden or shown at this moment. Null then means that the command is missing or greyed, or
    // that no visible window came of it; a test that expects the window checks for it.
    s.frame()->UpdateCommands();
    QAction *command = s.frame()->commandAction(V::ID_MISSED_APPOINTMENTS);
    if (!command || !command->isEnabled())
        return nullptr;
    command->trigger();
    auto *window = qobject_cast<W *>(s.view()->AppointmentSearch());
    return window && window->isVisible() ? window : nullptr;
}

// The start is typed before the end, and each typed date searches again. Between the two, the list
// covers the new start up to the old end, so a search that fails is told twice for one call.
void typeRange(W *window, const QDate &from, const QDate &to)
{
    ztest::DialogDriver d(window);
    d.type(W::IDC_STARTING_DATE, from.toString(QStringLiteral("MMddyyyy")));
    d.type(W::IDC_ENDING_DATE, to.toString(QStringLiteral("MMddyyyy")));
}

// In the grid's column order, so a comparison with a list also checks the order of the columns.
QStringList headings(const zui::DataTable *grid)
{
    QStringList h;
    for (int c = 0; c < grid->columnCount(); ++c)
        h << grid->columnHeading(c);
    return h;
}

// Each row as the texts of the named columns joined by "|".
QStringList rows(const zui::DataTable *grid, const QStringList &columns)
{
    // The columns are found by heading, not by number, because Date stands fifth for the staff,
    // third for the rooms and second for the business centre. The names asked for must be headings
    // of the current mode.
    const QStringList h = headings(grid);
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (const QString &c : columns)
            cells << grid->text(r, int(h.indexOf(c)));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Turns a cell's colour into a word that can stand in the expected rows. A cell without a colour
// of its own counts as white. Any other colour keeps its hexadecimal name, so a failing comparison
// shows what was found.
QString colourName(const QColor &c)
{
    return c == QColor(250, 250, 0)                     ? QStringLiteral("yellow")
           : c == QColor(255, 100, 100)                 ? QStringLiteral("red")
           : c == QColor(255, 255, 255) || !c.isValid() ? QStringLiteral("white")
                                                        : c.name();
}

} // namespace

// The seeded appointments lie in February 2008 while a new window starts with the days up to
// today, so each test opens the window through the menu and then types its own range before it
// looks at the list.
class tst_AppointmentSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    // The window lists, for the typed range, what each mode must follow up,
    // coloured by confirmation and sorted with the state first.
    void listsTheModesAppointments_data()
    {
        QTest::addColumn<int>("radio");
        // The selector's entry; -1 leaves the selector alone.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("heads");
        QTest::addColumn<QStringList>("expected"); // Status|Date|Time|who|colour

        // The modes differ in their columns: nine for the staff, nine others for the rooms and
        // four for the business centre. Changing the mode therefore has to rebuild the grid's
        // headings, not only its rows.
        const QStringList staffHeads{"Status", "Doctor",     "Patient Name", "Phone", "Date",
                                     "Time",   "Appt. Type", "Reason",       "email"};
        const QStringList roomHeads{"Status",       "Room",      "Date",          "Time",         "Doctor",
                                    "Patient Name", "Procedure", "Patient Phone", "Patient email"};
        const QStringList centreHeads{"Status", "Date", "Time", "Note"};
        const QDate fri = Monday.addDays(4);
        // The status sorts as text, Canceled before Confirmed before NotConfirmed, so Wednesday
        // comes above Tuesday and Monday. Missing are Thursday's checked-in visit, the one of the
        // following Monday, the name with a blank in front, and Brown's.
        QTest::newRow("staff, the week") << int(V::IDC_STAFF_RADIO) << 0 << Monday << fri
                                         << "Missed/Canceled appointments for :  Smith, John A" << staffHeads
                                         << QStringList{"Canceled|02/20/2008|11:00 am|Doe, Jane M|red",
                                                        "Confirmed|02/19/2008|10:00 am|Roe, Richard|yellow",
                                                        "NotConfirmed|02/18/2008|9:00 am|Doe, Jane M|white",
                                                        "NotConfirmed|02/22/2008|2:00 pm|Roe, Richard|white"};
        // Both ends belong to the range: the visits of the 19th and of the 20th are listed, those
        // of the 18th and 22nd are not.
        QTest::newRow("staff, two days") << int(V::IDC_STAFF_RADIO) << 0 << Monday.addDays(1) << Monday.addDays(2)
                                         << "Missed/Canceled appointments for :  Smith, John A" << staffHeads
                                         << QStringList{"Canceled|02/20/2008|11:00 am|Doe, Jane M|red",
                                                        "Confirmed|02/19/2008|10:00 am|Roe, Richard|yellow"};
        QTest::newRow("staff, another member")
            << int(V::IDC_STAFF_RADIO) << 1 << Monday << fri << "Missed/Canceled appointments for :  Brown, Amy"
            << staffHeads << QStringList{"Canceled|02/18/2008|10:00 am|Roe, Richard|red"};
        // A range turned round is no error: the list is empty and no message comes.
        QTest::newRow("staff, start after end")
            << int(V::IDC_STAFF_RADIO) << 0 << fri << Monday << "Missed/Canceled appointments for :  Smith, John A"
            << staffHeads << QStringList{};
        // The booking with the emptied confirmation has a blank status, which sorts before the
        // words, and stays white like one not confirmed. Friday's "or 2" is among the canceled
        // ones here, as no room name is compared.
        QTest::newRow("all rooms") << int(V::IDC_ROOMS_RADIO) << 0 << Monday << fri
                                   << "Canceled appointments for :  All Rooms" << roomHeads
                                   << QStringList{"|02/21/2008|8:00 am|Roe, Richard|white",
                                                  "Canceled|02/20/2008|1:00 pm|Roe, Richard|red",
                                                  "Canceled|02/22/2008|9:00 am|Doe, Jane M|red",
                                                  "NotConfirmed|02/18/2008|8:00 am|Doe, Jane M|white",
                                                  "NotConfirmed|02/22/2008|10:00 am|Roe, Richard|white"};
        // Entry 0 is all rooms and entry 1 is OR 1, so 2 is OR 2. Friday's "or 2" does not match
        // it, which leaves Wednesday's booking alone.
        QTest::newRow("one room, case counts")
            << int(V::IDC_ROOMS_RADIO) << 2 << Monday << fri << "Canceled appointments for :  OR 2" << roomHeads
            << QStringList{"Canceled|02/20/2008|1:00 pm|Roe, Richard|red"};
        QTest::newRow("business centre") << int(V::IDC_BUSINESS_RADIO) << -1 << Monday << fri
                                         << "Missed/Canceled appointments for :  Business Center" << centreHeads
                                         << QStringList{"Canceled|02/21/2008|9:00 am|Inventory|red",
                                                        "Confirmed|02/19/2008|9:00 am|Staff meeting|yellow",
                                                        "NotConfirmed|02/18/2008|9:00 am|Call supplier|white"};
    }
    void listsTheModesAppointments()
    {
        QFETCH(int, radio);
        QFETCH(int, entry);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, caption);
        QFETCH(QStringList, heads);
        QFETCH(QStringList, expected);
        // Declared before the fixture, so a message during the program's start would be caught as
        // well and would spoil the count of 0 at the end.
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s(seedWeek);
        QVERIFY(s.started());
        chooseSchedule(s.view(), radio, entry);
        W *window = openFromMenu(s);
        QVERIFY(window);
        // A new window covers the last seven days and today.
        ztest::DialogDriver d(window);
        QCOMPARE(d.text(W::IDC_STARTING_DATE), QDate::currentDate().addDays(-7).toString(QStringLiteral("MM/dd/yyyy")));
        QCOMPARE(d.text(W::IDC_ENDING_DATE), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        typeRange(window, from, to);
        QCOMPARE(window->windowTitle(), caption);
        zui::DataTable *grid = window->Grid();
        QCOMPARE(headings(grid), heads);
        // The business centre has no patient column; its note tells the entries apart.
        const QString who = radio == V::IDC_BUSINESS_RADIO ? QStringLiteral("Note") : QStringLiteral("Patient Name");
        QStringList shown = rows(grid, {"Status", "Date", "Time", who});
        // The colour is taken from the status cell and added to the row's text, so one comparison
        // covers content, order and colour.
        for (int r = 0; r < shown.size(); ++r)
            shown[r] += QLatin1Char('|') + colourName(grid->cellBackColor(r, 0));
        QCOMPARE(shown, expected);
        QCOMPARE(messages.count(), 0);
        // The command is greyed while the window shows.
        s.frame()->UpdateCommands();
        // The state is refreshed just before, as the command does not have to change by itself
        // when the window opens.
        QVERIFY(!s.frame()->commandAction(V::ID_MISSED_APPOINTMENTS)->isEnabled());
        if (from <= to) {
            const QString name = radio == V::IDC_STAFF_RADIO   ? QStringLiteral("staff")
                                 : radio == V::IDC_ROOMS_RADIO ? QStringLiteral("rooms")
                                                               : QStringLiteral("business");
            // One picture for each mode: the staff's week, all rooms, and the business centre. The
            // other rows would write over these, since the picture's name holds only the mode.
            if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("week"))
                || QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("all"))
                || radio == V::IDC_BUSINESS_RADIO)
                ztest::saveScreenshot(window, QStringLiteral("appointment_search_") + name);
        }
    }

    // While the window shows, loading another schedule re-targets and
    // refreshes it; once hidden (OK) it stays as it was until the next
    // command.
    void followsTheViewWhileVisible()
    {
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s(seedWeek);
        V *view = s.view();
        chooseSchedule(view, V::IDC_STAFF_RADIO, 0);
        W *window = openFromMenu(s);
        QVERIFY(window);
        typeRange(window, Monday, Monday.addDays(4));
        QCOMPARE(window->Grid()->rowCount(), 4);
        // No search is asked for in the window itself; loading Brown's schedule in the view has to
        // bring the new name, caption and rows.
        view->StaffSelector()->setCurrentIndex(1);
        QCOMPARE(window->TargetName(), Brown);
        QCOMPARE(window->windowTitle(), QStringLiteral("Missed/Canceled appointments for :  Brown, Amy"));
        // Brown's canceled visit on Monday.
        QCOMPARE(window->Grid()->rowCount(), 1);

        ztest::DialogDriver(window).click(W::IDC_OK);
        QVERIFY(!window->isVisible());
        // The view goes back to Smith while the window is hidden. Name and row count must still be
        // Brown's, which shows that a hidden window does no searching.
        view->StaffSelector()->setCurrentIndex(0);
        QCOMPARE(window->TargetName(), Brown);
        QCOMPARE(window->Grid()->rowCount(), 1);
        // The same window comes back with its range, for the view's schedule.
        QCOMPARE(openFromMenu(s), window);
        QCOMPARE(window->TargetName(), Smith);
        // Smith's four rows without typing a date: the range was kept from before the window was
        // hidden, and opening it searched again.
        QCOMPARE(window->Grid()->rowCount(), 4);
        // Escape only hides it too.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(openFromMenu(s), window);
        // Rooms: the search follows the room chosen.
        chooseSchedule(view, V::IDC_ROOMS_RADIO, 1);
        QCOMPARE(window->Mode(), int(W::Rooms));
        QCOMPARE(window->TargetName(), Room1);
        // OR 1 has four bookings in the week. Tuesday's is confirmed and left out, which leaves
        // Monday, Thursday and Friday.
        QCOMPARE(window->Grid()->rowCount(), 3);
    }

    // An appointment saved in the view while the window shows is listed at
    // once; a switch of the view to the business centre takes the window
    // along.
    void followsSavesAndModes()
    {
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s(seedWeek);
        V *view = s.view();
        chooseSchedule(view, V::IDC_STAFF_RADIO, 0);
        // The view has to show the seeded Monday, or there would be no slot on that day to
        // double-click.
        ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
        W *window = openFromMenu(s);
        QVERIFY(window);
        typeRange(window, Monday, Monday.addDays(4));
        QCOMPARE(window->Grid()->rowCount(), 4);

        // Noon is free: Smith's visit of that day is at nine and lasts half an hour.
        const QRect slot = view->Schedule()->slotRect(Monday, Smith, QTime(12, 0));
        // An empty rectangle would mean that the slot is not on show, and the click would land
        // somewhere else.
        QVERIFY(!slot.isEmpty());
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
        auto *dialog = static_cast<CDlgStaffAppointment *>(view->StaffDialog());
        QVERIFY(dialog && dialog->isVisible());
        ztest::DialogDriver d(dialog);
        // The list is sorted by last name, so index 0 is Ann Able.
        d.as<zui::PvComboBox>(CDlgStaffAppointment::IDC_PATIENT)->setCurrentIndex(0);
        auto *type = d.as<QComboBox>(CDlgStaffAppointment::IDC_TYPE);
        type->setFocus();
        // Home takes the first type. Save asks for a type when there is none, so it must be chosen
        // although the test does not look at it.
        QTest::keyClick(type, Qt::Key_Home);
        d.click(CDlgStaffAppointment::IDC_SAVE);
        QVERIFY(!dialog->isVisible());
        // Four rows before and the new one, which starts as not confirmed and lies within the
        // typed range. The window was not touched in between.
        QCOMPARE(window->Grid()->rowCount(), 5);
        // Sorted by status, then phone: Ann Able's number is the highest.
        QCOMPARE(rows(window->Grid(), {"Status", "Phone", "Date", "Time", "Patient Name"}).constLast(),
                 QStringLiteral("NotConfirmed|(555) 555-0103|02/18/2008|12:00 pm|Able, Ann"));

        // The range typed for the staff stays in force, so the three entries of the same week are
        // listed.
        QTest::mouseClick(view->Radio(V::IDC_BUSINESS_RADIO), Qt::LeftButton);
        QCOMPARE(window->Mode(), int(W::BusinessCenter));
        QCOMPARE(window->windowTitle(), QStringLiteral("Missed/Canceled appointments for :  Business Center"));
        QCOMPARE(window->Grid()->rowCount(), 3);
        QCOMPARE(messages.count(), 0);
    }

    // Print writes the mode's report from the list, in the list's order,
    // and hands it to the desktop's viewer.
    void printOpensTheModesReport_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("inOrder");
        // The texts follow the staff list: canceled on the 20th, confirmed on the 19th, then the
        // two not confirmed. The report writes the year with two digits and AM or PM in capitals,
        // unlike the grid's "02/20/2008" and "11:00 am".
        QTest::newRow("staff") << int(V::IDC_STAFF_RADIO) << "Report_MissedStaff.pdf"
                               << "Missed/Cancel Report"
                               << QStringList{"Smith, John A", "Canceled", "02/20/08",     "11:00 AM",
                                              "Confirmed",     "02/19/08", "NotConfirmed", "02/18/08",
                                              "09:00 AM",      "02/22/08", "02:00 PM"};
        // The rooms and the business centre write to the same file name, so the title is what
        // tells the two reports apart.
        QTest::newRow("rooms") << int(V::IDC_ROOMS_RADIO) << "Report_CanceledRooms.pdf"
                               << "Rooms Canceled Report"
                               << QStringList{"Canceled",     "OR 2", "02/20/08", "01:00 PM", "Arthroscopy",
                                              "NotConfirmed", "OR 1", "02/18/08", "08:00 AM"};
        QTest::newRow("business centre") << int(V::IDC_BUSINESS_RADIO) << "Report_CanceledRooms.pdf"
                                         << "Missed/Canceled Report"
                                         << QStringList{"Business Center", "Canceled",     "02/21/08",
                                                        "Inventory",       "Confirmed",    "Staff meeting",
                                                        "NotConfirmed",    "Call supplier"};
    }
    void printOpensTheModesReport()
    {
        QFETCH(int, radio);
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QStringList, inOrder);
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s(seedWeek);
        // Set before printing, so that the office's own header can be looked for in the report.
        zset::InstallSettings(s.folder())
            .setValue(QLatin1String(zset::InstallSettings::KeyReportHeaderText), QStringLiteral("Lakeside Surgery"));
        // -1 leaves the selector as the program's start sets it; for the staff that is Smith, the
        // first name expected in the report.
        chooseSchedule(s.view(), radio, -1);
        W *window = openFromMenu(s);
        QVERIFY(window);
        typeRange(window, Monday, Monday.addDays(4));
        // Takes the place of the desktop's viewer and records what it is called with. It must
        // exist before Print is clicked.
        ztest::StandInOpener opener;
        ztest::DialogDriver(window).click(W::IDC_PRINT);
        QCOMPARE(messages.texts(), QStringList());
        const QString path = QDir(s.folder()).filePath(QStringLiteral("PDFReport/") + file);
        // The viewer is started apart from the click, so its call is waited for. One argument is
        // expected, the report's path.
        ZENTA_TRY_COMPARE(opener.arguments().size(), 1);
        QCOMPARE(opener.documents({path}), QStringList{path});
        ZTEST_VERIFY_PDF(path, 1);
        const QString text = ztest::pdfText(path);
        QVERIFY(text.contains(title));
        QVERIFY(text.contains(QStringLiteral("Lakeside Surgery")));
        // The report follows the list's order.
        qsizetype at = 0;
        for (const QString &t : inOrder) {
            // Each text is looked for from the place where the one before was found, so a text
            // that stands only further up fails. This is also why Confirmed has to come before
            // NotConfirmed, which contains the same word.
            const qsizetype next = text.indexOf(t, at);
            QVERIFY2(next >= 0, qPrintable(t + QStringLiteral(" in\n") + text));
            at = next;
        }
        // The first word of the row's name ends the picture's name: "business centre" gives
        // "business".
        ztest::pdfPagePng(path, 1,
                          QStringLiteral("appointment_search_report_")
                              + QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0));
    }

    // Eighteen missed appointments of the staff member: the last one on
    // page 2 of the report.
    void eighteenMissedRecordsReachPageTwo()
    {
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s([](const QString &folder) {
            // Six visits a day at 8:00 to 13:00 on Monday, Tuesday and Wednesday, Doe for even
            // numbers and Roe for odd ones. Number 17 gives day 17 / 6 = 2, hour 8 + 17 % 6 = 13
            // and Roe: Wednesday at 13:00.
            for (int i = 0; i < 18; ++i)
                storeStaff(folder, staffVisit(Monday.addDays(i / 6), 8 + i % 6, i % 2 ? Roe : Doe,
                                              AppointmentRecord::NotConfirmed));
        });
        chooseSchedule(s.view(), V::IDC_STAFF_RADIO, 0);
        W *window = openFromMenu(s);
        QVERIFY(window);
        typeRange(window, Monday, Monday.addDays(4));
        QCOMPARE(window->Grid()->rowCount(), 18);
        ztest::StandInOpener opener;
        ztest::DialogDriver(window).click(W::IDC_PRINT);
        const QString path = QDir(s.folder()).filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf"));
        ZENTA_TRY_COMPARE(opener.arguments().size(), 1);
        ZTEST_VERIFY_PDF(path, 2);
        const QStringList pages = ztest::pdfPages(path);
        // Sorted by status, phone and date: the last is Wednesday's 13:00.
        QCOMPARE(pages.at(0).count(QStringLiteral("NotConfirmed")), 1);
        // Sorted by phone, Doe's nine visits come first, then Roe's nine. Wednesday has six
        // visits, three of each; page one holds five of them, 8:00 to 12:00, and the one at 13:00
        // goes over to the next page.
        QCOMPARE(pages.at(0).count(QStringLiteral("02/20/08")), 5);
        QVERIFY(pages.at(1).contains(QStringLiteral("02/20/08")));
        QVERIFY(pages.at(1).contains(QStringLiteral("01:00 PM")));
        // A single date on page two means a single row there, and that the range line of the first
        // page is not repeated.
        QCOMPARE(pages.at(1).count(QStringLiteral("02/")), 1);
    }

    // A start after the end: no rows, and a report of its title alone.
    // No viewer: the user hears so. A report that cannot be written is
    // told by the writer and nothing is opened.
    void emptyListAndFailuresOfPrint()
    {
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s(seedWeek);
        chooseSchedule(s.view(), V::IDC_STAFF_RADIO, 0);
        W *window = openFromMenu(s);
        QVERIFY(window);
        typeRange(window, Monday.addDays(4), Monday);
        QCOMPARE(window->Grid()->rowCount(), 0);
        {
            // This opener plays a desktop on which the report cannot be opened.
            ztest::StandInOpener opener(3);
            ztest::DialogDriver(window).click(W::IDC_PRINT);
            // The message comes after the click has returned, once the start of the viewer has
            // failed, so it is waited for.
            ZENTA_TRY_COMPARE(messages.texts(),
                              QStringList{QStringLiteral("PDF Reader was not found to open the report.")});
            const QString path = QDir(s.folder()).filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf"));
            // The report is written in full before a viewer is tried, so the file is there even
            // without one. The range is printed as it was typed, from 02/22/08 to 02/18/08, and a
            // line says that there is nothing in it.
            QCOMPARE(ztest::pdfText(path).simplified(),
                     QStringLiteral("Missed/Cancel Report ") + zset::InstallSettings(s.folder()).reportHeaderText()
                         + QStringLiteral(" From %1 to %2 No appointments.")
                               .arg(Monday.addDays(4).toString(QStringLiteral("MM/dd/yy")),
                                    Monday.toString(QStringLiteral("MM/dd/yy"))));
        }
        messages.clear();
        ztest::StandInOpener opener;
        const QString folder = QDir(s.folder()).filePath(QStringLiteral("PDFReport"));
        // The report folder gives way to a file of the same name, so no report can be written
        // below it whatever rights the user has.
        QDir(folder).removeRecursively();
        ztest::writeFile(folder);
        ztest::DialogDriver(window).click(W::IDC_PRINT);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("\"%1\" is a file, not a folder.").arg(folder)});
        // A failed report must not lead on to the viewer, which could otherwise show an older one.
        QCOMPARE(opener.arguments().size(), 0);
    }

    // Failures of a search are told; the rows read before stay, and the
    // list says that it stopped before its end: in its caption, and on
    // every page of its report.
    void searchFailuresAreTold()
    {
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s(seedWeek);
        // Puts a text where the checked-in mark is expected. Only Smith's Wednesday visit is
        // stored on that day, so the search breaks off in the middle of his week.
        ztest::sqlite(s.database(),
                      QStringLiteral("UPDATE Personal SET CheckedIn = 'yes' WHERE date(Date) = '2008-02-20'"));
        chooseSchedule(s.view(), V::IDC_STAFF_RADIO, 0);
        W *window = openFromMenu(s);
        QVERIFY(window);
        typeRange(window, Monday, Monday.addDays(4));
        // The last message is taken because both typed dates search and both ranges hold the
        // broken row.
        QCOMPARE(ztest::splitFailure(messages.lastText()).line,
                 QStringLiteral("Unhandle exceptions in SetupPersonalTable (SearchDialog)"));
        // Friday's visit could have been read, but the search ends at the first failure and does
        // not skip over it. That is why the list must be marked as cut short.
        QCOMPARE(window->Grid()->rowCount(), 2); // Monday's and Tuesday's
        QVERIFY(!window->Stopped().isEmpty());
        // The caption keeps its usual beginning and gets the reason at its end, the same text that
        // Stopped returns.
        QVERIFY2(
            window->windowTitle().endsWith(QStringLiteral("  (stopped before its end: %1)").arg(window->Stopped())),
            qPrintable(window->windowTitle()));
        {
            // A list cut short can still be printed, without a message; the mark on its pages
            // carries the warning instead.
            ztest::StandInOpener opener;
            messages.clear();
            ztest::DialogDriver(window).click(W::IDC_PRINT);
            QCOMPARE(messages.texts(), QStringList());
            const QStringList pages = ztest::pdfPages(
                QDir(s.folder()).filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf")));
            // Without this, a report of no pages would pass the loop below unchecked.
            QVERIFY(!pages.isEmpty());
            for (const QString &page : pages)
                QVERIFY2(page.simplified().startsWith(zshared::StoppedReportMark()), qPrintable(page.left(300)));
            // Its two rows, Monday's and Tuesday's.
            QVERIFY(pages.join(QString()).contains(Doe));
            QVERIFY(pages.join(QString()).contains(Roe));
        }

        // Hidden first, so the change to the rooms below does not make the window search and add a
        // failure of its own.
        ztest::DialogDriver(window).click(W::IDC_OK);
        ztest::sqlite(s.database(), QStringLiteral("DROP TABLE OperatingRooms"));
        chooseSchedule(s.view(), V::IDC_ROOMS_RADIO, 0); // the view tells its own failure
        // Cleared after the view's own failure and before the window opens, so the count below is
        // of the search alone.
        messages.clear();
        // Opening searches once with the range kept from before, hence one message here where
        // typing two dates would give two.
        QCOMPARE(openFromMenu(s), window);
        // A table that cannot be read: one message, the search's line, then
        // the plain words.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.lastText()).line, QStringLiteral("Error in SetupORTable (SearchDialog)"));
        QVERIFY2(ztest::splitFailure(messages.lastText())
                     .cause.startsWith(QStringLiteral("The appointments could not be read: the database answered ")),
                 qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().endsWith(QStringLiteral("Please choose the dates again in a moment.")));
        // The two staff rows are gone. What was read for another mode does not stay under the
        // rooms' caption.
        QCOMPARE(window->Grid()->rowCount(), 0);
        // The nine headings of the rooms are set although the table could not be read.
        QCOMPARE(headings(window->Grid()).size(), 9);
    }

    // A database another workstation holds past the wait stops the search:
    // told once, the list says so and prints so (its report claims no
    // "No appointments."), and the next search with the database free is
    // a whole one again.
    void heldDatabaseStopsTheSearch()
    {
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s(seedWeek);
        // The window is opened while the database is still free, so the failures counted below
        // come from the typed dates alone.
        chooseSchedule(s.view(), V::IDC_STAFF_RADIO, 0);
        W *window = openFromMenu(s);
        QVERIFY(window);
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        // The database is held by a separate process, as another workstation would hold it.
        QVERIFY(other.holdDatabase(s.database()));
        messages.clear();
        typeRange(window, Monday, Monday.addDays(4));
        QCOMPARE(messages.count(), 2); // each date typed searched again
        QVERIFY2(window->Stopped().startsWith(QStringLiteral("another program or workstation is using")),
                 qPrintable(window->Stopped()));
        QVERIFY(
            window->windowTitle().endsWith(QStringLiteral("  (stopped before its end: %1)").arg(window->Stopped())));
        ztest::StandInOpener opener;
        messages.clear();
        ztest::DialogDriver(window).click(W::IDC_PRINT);
        const QString path = QDir(s.folder()).filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf"));
        // The report is read right after the click, without waiting: Print has written it by the
        // time it returns.
        const QString text = ztest::pdfText(path).simplified();
        QVERIFY2(text.startsWith(zshared::StoppedReportMark()), qPrintable(text));
        // Nothing could be read, which is not the same as nothing being there, so the report must
        // not say that there are none.
        QVERIFY(!text.contains(QStringLiteral("No appointments.")));

        other.release();
        // The range ends a day later than the one that failed, so it is a changed range that is
        // searched once the database is free.
        typeRange(window, Monday, Monday.addDays(5));
        QVERIFY(window->Stopped().isEmpty());
        QVERIFY(!window->windowTitle().contains(QStringLiteral("stopped")));
        // The reason and the caption's addition are cleared by the next whole search; the window
        // needs no reopening.
        QVERIFY(window->Grid()->rowCount() > 0);
        ztest::DialogDriver(window).click(W::IDC_PRINT);
        // The same path as before, so the missing mark also shows that the earlier, marked report
        // was written over.
        QVERIFY(!ztest::pdfText(path).contains(zshared::StoppedReportMark()));
    }
};

ZENTA_TEST_CLASS(tst_AppointmentSearch)
#include "tst_appointmentsearch.moc"
