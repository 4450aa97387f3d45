// The appointment view as the office uses it: the start with its saved
// choices, the day styles and calendar buttons, the display modes, the
// change flags and the close request, the commands and the free-slot search.

#include "scheduler/core/CDlgAbout.h"
#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/controls/CImageButton.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/dialogs/SplashPicture.h"
#include "platform/db/Database.h"
#include "shared/dialogs/CDlgUserAccounts.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/NetworkFlags.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QAction>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

namespace {

// The names of the schedule's columns in their order. In the business centre this is the single
// name Business Center, whatever appointments are shown below it.
QStringList owners(const COrvoAppointmentView *view)
{
    QStringList list;
    for (int i = 0; i < view->Schedule()->Owners().Count(); ++i)
        list << view->Schedule()->Owners().Name(i);
    return list;
}

// The day style chosen as a person does: the list's keys.
void chooseDayStyle(COrvoAppointmentView *view, int style)
{
    // Home goes to the first entry and each Down one further, so the index reached equals the
    // style. Keys make the combo box send the signals of a user's choice, such as activated(),
    // which a call of setCurrentIndex() does not. The styles in between are passed through on the
    // way, so the view may switch several times. The QCOMPARE at the end leaves only this helper:
    // the test is marked as failed but goes on.
    QComboBox *combo = view->DayStyleCombo();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < style; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), style);
}

// A doctor added in the setup's staff grid: a new row after the last
// (Insert in an empty grid), its title and names typed in.
void addDoctor(ztest::DialogDriver &d, const QString &last, const QString &first)
{
    auto *staff = d.as<zui::DataTable>(CDlgSchedulerSetup::IDC_EMPLOYEES);
    staff->view()->setFocus();
    // Down makes a new row only from the last one, so that row has to be current first. The cell
    // in column 2 is clicked to get there.
    if (staff->rowCount() > 0)
        d.clickCell(CDlgSchedulerSetup::IDC_EMPLOYEES, staff->rowCount() - 1, 2);
    d.keyToFocus(staff->rowCount() > 0 ? Qt::Key_Down : Qt::Key_Insert);
    // Counted again after the key, so it is the index of the row just made. In an empty grid that
    // is 0.
    const int row = staff->rowCount() - 1;
    d.editCell(CDlgSchedulerSetup::IDC_EMPLOYEES, row, 1, QStringLiteral("Doctor"));
    d.editCell(CDlgSchedulerSetup::IDC_EMPLOYEES, row, 2, last);
    d.editCell(CDlgSchedulerSetup::IDC_EMPLOYEES, row, 4, first);
}

// Types the digits alone, month first and without separators: 18 February 2008 becomes 02182008.
void typeDate(COrvoAppointmentView *view, const QDate &date)
{
    ztest::DialogDriver(view).type(V::IDC_DATE, date.toString(QStringLiteral("MMddyyyy")));
}

} // namespace

// Most tests build a SchedulerFixture, which starts the program on a database folder of its own.
// The function handed to it prepares that folder before the start, so data the program reads only
// once must be stored there. Afterwards the tests act on the view by mouse, keys or commands and
// compare the schedule, the settings and the change flags. Poller()->tick() runs one refresh at
// once instead of waiting for its period.
class tst_AppointmentView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so that clearing the settings already happens in the
    // folder of the tests.
    void initTestCase() { useOwnSettingsFolder(); }
    // The view saves its choices, and the next start takes them up. Without clearing them, the
    // mode and day style left by one test would change the start of the next.
    void init() { clearSettings(); }

    void firstStartShowsTheRoomsOfToday()
    {
        ztest::SchedulerFixture s;
        QVERIFY(s.started());
        V *view = s.view();
        QCOMPARE(s.frame()->windowTitle(), QStringLiteral("ZentaAppointment"));
        // With no saved settings the rooms are the mode of the start. The three flags exclude each
        // other and go together with the checked radio.
        QVERIFY(view->m_nRoomsChecked && !view->m_nStaffChecked && !view->m_nBusinessCenterChecked);
        QVERIFY(view->Radio(V::IDC_ROOMS_RADIO)->isChecked());
        QVERIFY(!view->Radio(V::IDC_STAFF_RADIO)->isChecked());
        QCOMPARE(view->DayStyleCombo()->currentText(), QStringLiteral("Daily Planner"));
        QCOMPARE(view->Schedule()->ViewMode(), 9L);
        QCOMPARE(view->Schedule()->FirstDate(), QDate::currentDate());
        QCOMPARE(view->Schedule()->LastDate(), QDate::currentDate());
        QVERIFY(view->RoomSelector()->isVisible());
        QVERIFY(!view->StaffSelector()->isVisible());
        // All Rooms is the first entry of the room list, so the rooms themselves begin at index 1;
        // displayModes relies on that when it picks entry 2.
        QCOMPARE(view->m_strSelectedName, QStringLiteral("All Rooms"));
        QCOMPARE(owners(view), (QStringList{Room1, Room2}));
        // The working day of the setup's defaults: 6 AM to 6 PM in 15 minutes.
        QCOMPARE(view->Schedule()->DayStartTime(), QStringLiteral("6:00:00 AM"));
        QCOMPARE(view->Schedule()->DayHours(), 12L);
        QCOMPARE(view->Schedule()->SlotMinutes(), 15L);
        // The start already writes the defaults back, so these keys exist even if the user never
        // chooses anything.
        QCOMPARE(setting(QStringLiteral("View Mode")), 9);
        QCOMPARE(setting(QStringLiteral("Day Style")), 0);
        QCOMPARE(setting(QStringLiteral("Selector")), 0);
        QCOMPARE(setting(QStringLiteral("OR")), 0);
        // This workstation's flags are cleared and the refresh runs.
        QCOMPARE(flag(s.folder(), zshared::StaffAppointmentsChange), QStringLiteral("0"));
        QVERIFY(view->Poller()->isActive());
        // In milliseconds: the change flags are looked at every five seconds.
        QCOMPARE(view->Poller()->period(), 5000);
        QVERIFY(!view->m_bEditing);
        // The staff list: every employee once, in table order.
        QCOMPARE(view->StaffSelector()->count(), 3);
        QCOMPARE(view->StaffSelector()->itemText(0), Smith);
        ztest::saveScreenshot(s.frame(), QStringLiteral("scheduler_first_start"));
    }

    // The background picture carries the radios' words: a click on the word
    // chooses; the schedule stands below the picture.
    void backgroundPictureCarriesTheWords()
    {
        // The picture has to lie in the folder before the start, as its presence decides how the
        // radios and buttons are laid out and whether they show texts of their own.
        ztest::SchedulerFixture s([](const QString &folder) {
            QImage picture(900, 140, QImage::Format_RGB32);
            picture.fill(QColor(30, 70, 110));
            QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("zenta_bkg_appoint.bmp")), "BMP"));
        });
        V *view = s.view();
        QCOMPARE(view->Schedule()->geometry().top(), 140);
        // The schedule leaves 10 pixels free at the bottom. The further 1 comes from QRect, whose
        // bottom() is the last row inside and not the edge after it.
        QCOMPARE(view->Schedule()->geometry().bottom(), view->height() - 10 - 1);
        QRadioButton *staff = view->Radio(V::IDC_STAFF_RADIO);
        // The radio is left without text since the picture shows the word. Its area still covers
        // the word, otherwise a click there would do nothing.
        QCOMPARE(staff->text(), QString());
        QCOMPARE(staff->geometry(), QRect(332, 61, 50, 15));
        // Five pixels from the right end of a radio 50 wide, so x is 45: well away from the round
        // mark and over the word of the picture.
        QTest::mouseClick(staff, Qt::LeftButton, Qt::NoModifier, QPoint(staff->width() - 5, staff->height() / 2));
        QVERIFY(view->m_nStaffChecked && staff->isChecked());
        QVERIFY(!view->Radio(V::IDC_ROOMS_RADIO)->isChecked());
        QCOMPARE(view->Button(V::ID_CLOSE)->text(), QString());
    }

    void savedChoicesAreTakenUp()
    {
        // Selector 1 is the staff mode, Personal 1 the second name of the staff list, Day Style 3
        // the seven days. They are written before the fixture is made, because the view reads them
        // while it starts.
        setSetting(QStringLiteral("Selector"), 1);
        setSetting(QStringLiteral("Personal"), 1);
        setSetting(QStringLiteral("Day Style"), 3);
        setSetting(QStringLiteral("View Mode"), 2);
        ztest::SchedulerFixture s;
        V *view = s.view();
        QVERIFY(view->m_nStaffChecked);
        QVERIFY(view->Radio(V::IDC_STAFF_RADIO)->isChecked());
        QVERIFY(view->StaffSelector()->isVisible());
        QVERIFY(!view->RoomSelector()->isVisible());
        QCOMPARE(view->m_strSelectedName, Brown);
        QCOMPARE(owners(view), QStringList{Brown});
        QCOMPARE(view->m_nDayStyle, 3);
        QCOMPARE(view->Schedule()->ViewMode(), 2L);
        QCOMPARE(view->m_nShownDayCount, 7);
        // Qt counts Monday as 1 and Sunday as 7, so the week shown begins on a Sunday.
        QCOMPARE(view->Schedule()->FirstDate().dayOfWeek(), 7);
        // Only the dialog of the mode shown is made at the start; the other one waits until its
        // mode is first chosen.
        QVERIFY(view->StaffDialog());
        QVERIFY(!view->RoomDialog());
    }

    // Start and end are numbers written as hour times 100 plus minutes. The texts go into the SQL
    // without quotes, so "NULL" sets a real NULL.
    void workingHoursFromTheSetup_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("dayStart");
        QTest::addColumn<long>("hours");
        QTest::addColumn<long>("slot");
        // The minutes of the start are dropped: 845 gives 8 o'clock, and 17 less 8 makes 9 hours,
        // so the day shown covers the whole working time.
        QTest::newRow("845 starts at 8") << "845" << "1700" << "30" << "8:00:00 AM" << 9L << 30L;
        QTest::newRow("missing: 6 to 18") << "NULL" << "NULL" << "NULL" << "6:00:00 AM" << 12L << 15L;
        // 45 minutes is not accepted as a slot length and falls back to 15, the same as with no
        // value.
        QTest::newRow("interval 45: 15-minute slots") << "700" << "1900" << "45" << "7:00:00 AM" << 12L << 15L;
        QTest::newRow("interval 60") << "900" << "1200" << "60" << "9:00:00 AM" << 3L << 60L;
    }
    void workingHoursFromTheSetup()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, interval);
        QFETCH(QString, dayStart);
        QFETCH(long, hours);
        QFETCH(long, slot);
        // The row of the configuration is changed before the program starts, because the hours are
        // taken up at the start.
        ztest::SchedulerFixture s([&](const QString &folder) {
            ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                          QStringLiteral("UPDATE Configuration SET \"Scheduler Start Time\" = %1, \"Scheduler End Time\" "
                                         "= %2, \"Scheduler Interval\" = %3")
                              .arg(start, end, interval));
        });
        QCOMPARE(s.view()->Schedule()->DayStartTime(), dayStart);
        QCOMPARE(s.view()->Schedule()->DayHours(), hours);
        QCOMPARE(s.view()->Schedule()->SlotMinutes(), slot);
    }

    // Without a doctor the setup is insisted on; Cancel closes the program.
    void noEmployeeInsistsOnTheSetup()
    {
        // Made before the fixture: the message and the setup dialog both appear while the fixture
        // is still being built, so the answers have to be waiting by then.
        ztest::ScriptedMessages messages;
        // The handler runs while the dialog is open. The dialog blocks the start until it is
        // closed, so the handler must end with a click on OK or Cancel.
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            addDoctor(d, QStringLiteral("Young"), QStringLiteral("Yves"));
            auto *start = d.as<QComboBox>(CDlgSchedulerSetup::IDC_START);
            // The list is searched by the hour kept as the data of its entries and not by the text
            // shown.
            start->setCurrentIndex(start->findData(8));
            ztest::saveScreenshot(dialog, QStringLiteral("scheduler_setup"));
            d.click(CDlgSchedulerSetup::IDC_OK);
        });
        ztest::SchedulerFixture s([](const QString &folder) {
            ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")), QStringLiteral("DELETE FROM Employees"));
        });
        QVERIFY(s.started());
        // The complete list is compared, so the message must come once: after OK with a doctor
        // entered, the setup is not asked for again.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("There are no doctors name in the database.\nIn the "
                                                              "following setup table, please enter at least\none doctor name.")});
        QCOMPARE(s.view()->StaffSelector()->itemText(0), QStringLiteral("Young, Yves"));
        // The hours just chosen are the schedule's from the start.
        QCOMPARE(s.view()->Schedule()->dayStart(), QTime(8, 0));
        // Only the title and the names were typed in. The ID is made by the program when the setup
        // is saved.
        QCOMPARE(ztest::sqlite(QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT ID, Title FROM Employees")),
                 QStringLiteral("YY000000|Doctor"));
    }

    void cancelledSetupWithoutEmployeeClosesTheProgram()
    {
        ztest::ScriptedMessages messages;
        // Cancel leaves the table without an employee. The program must then give up after a
        // single message and not ask again in a loop.
        ztest::whenModal([](QWidget *dialog) { ztest::DialogDriver(dialog).click(CDlgSchedulerSetup::IDC_CANCEL); });
        ztest::SchedulerFixture s([](const QString &folder) {
            ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")), QStringLiteral("DELETE FROM Employees"));
        });
        QVERIFY(!s.started());
        QCOMPARE(messages.count(), 1);
        // The refresh must not run in a program that did not start, since it would go on looking
        // at flags for a view without data.
        QVERIFY(!s.view()->Poller()->isActive());
    }

    // The date box and the day style give the shown days.
    void dayStylesShowTheirDays_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<long>("viewMode");
        // 17 February 2008 is a Sunday and shows the Monday to Friday after it, while Saturday the
        // 23rd shows the five days before it. Both belong to the same week, which runs from Sunday
        // to Saturday.
        QTest::newRow("Five Day on Sunday 17 Feb") << 2 << QDate(2008, 2, 17) << QDate(2008, 2, 18) << QDate(2008, 2, 22) << 2L;
        QTest::newRow("Five Day on Saturday 23 Feb") << 2 << QDate(2008, 2, 23) << QDate(2008, 2, 18) << QDate(2008, 2, 22) << 2L;
        QTest::newRow("Seven Day on Saturday") << 3 << QDate(2008, 2, 23) << QDate(2008, 2, 17) << QDate(2008, 2, 23) << 2L;
        // 2008 is a leap year, so the month ends on the 29th; the month always begins on its first
        // day, whatever date is typed.
        QTest::newRow("Monthly, February 2008") << 4 << QDate(2008, 2, 15) << QDate(2008, 2, 1) << QDate(2008, 2, 29) << 8L;
        QTest::newRow("One Day") << 1 << QDate(2008, 2, 20) << QDate(2008, 2, 20) << QDate(2008, 2, 20) << 2L;
    }
    void dayStylesShowTheirDays()
    {
        QFETCH(int, style);
        QFETCH(QDate, date);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(long, viewMode);
        ztest::SchedulerFixture s;
        V *view = s.view();
        // The date goes in first, while the style of the start is still active; the style then has
        // to work out its days from the date in the box.
        typeDate(view, date);
        chooseDayStyle(view, style);
        QCOMPARE(view->Schedule()->FirstDate(), first);
        QCOMPARE(view->Schedule()->LastDate(), last);
        // daysTo() counts the steps between the dates, so one is added to include both ends: 18 to
        // 22 February is 4 steps and 5 days.
        QCOMPARE(view->m_nShownDayCount, int(first.daysTo(last)) + 1);
        QCOMPARE(view->m_ShownDays.first(), first);
        QCOMPARE(view->m_ShownDays.last(), last);
        QCOMPARE(view->Schedule()->ViewMode(), viewMode);
        // View mode and day style are saved together. Several styles share view mode 2, so the
        // mode alone could not bring the style back.
        QCOMPARE(setting(QStringLiteral("View Mode")), int(viewMode));
        QCOMPARE(setting(QStringLiteral("Day Style")), style);
        if (style == 4)
            QCOMPARE(view->m_nMonthDayCount, 29);
    }

    // The calendar buttons step one day, a week or 30 days and reload.
    void calendarButtonsStep_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("button");
        QTest::addColumn<QDate>("first");
        QTest::newRow("one day on") << 1 << QDate(2008, 2, 20) << int(V::ID_INCREASE_CALENDAR) << QDate(2008, 2, 21);
        // Wednesday 20 February less 7 days is the 13th, and its working week starts on Monday the
        // 11th.
        QTest::newRow("a week back") << 2 << QDate(2008, 2, 20) << int(V::ID_DECREASE_CALENDAR) << QDate(2008, 2, 11);
        // The month moves by 30 days and not by a calendar month: 31 January less 30 is 1 January,
        // so the same month is shown again.
        QTest::newRow("month back from 31 Jan: January again")
            << 4 << QDate(2008, 1, 31) << int(V::ID_DECREASE_CALENDAR) << QDate(2008, 1, 1);
        // 30 January 2007 plus 30 days is 1 March, as February has 28 days that year. The button
        // therefore passes over February.
        QTest::newRow("month on from 30 Jan 2007: March") << 4 << QDate(2007, 1, 30) << int(V::ID_INCREASE_CALENDAR)
                                                         << QDate(2007, 3, 1);
    }
    void calendarButtonsStep()
    {
        QFETCH(int, style);
        QFETCH(QDate, date);
        QFETCH(int, button);
        QFETCH(QDate, first);
        ztest::SchedulerFixture s;
        V *view = s.view();
        typeDate(view, date);
        chooseDayStyle(view, style);
        // The spy is set up after the date and style, which load the schedule themselves, so it
        // counts the loads of the button alone.
        QSignalSpy loads(view, &V::scheduleLoaded);
        QTest::mouseClick(view->Button(button), Qt::LeftButton);
        QCOMPARE(view->Schedule()->FirstDate(), first);
        // Exactly one load: stepping the date and showing the new days must not each read the
        // database.
        QCOMPARE(loads.count(), 1);
        QVERIFY(view->Poller()->isActive());
    }

    // The three radios switch the display mode and load its schedule.
    void displayModes()
    {
        // One appointment of the staff and one entry of the business centre on the same day, so
        // the number of items tells which of them a mode shows.
        ztest::SchedulerFixture s([](const QString &folder) {
            storeStaff(folder, appointment(QDate::currentDate(), QTime(9, 0), 30));
            AppointmentRecord entry = appointment(QDate::currentDate(), QTime(12, 0), 60);
            entry.comments = QStringLiteral("Staff meeting");
            storeBusinessCenter(folder, entry);
        });
        V *view = s.view();
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        QVERIFY(view->m_nStaffChecked && !view->m_nRoomsChecked);
        QVERIFY(view->StaffDialog());
        QCOMPARE(owners(view), QStringList{Smith});
        QCOMPARE(view->Schedule()->Items().Count(), 1);
        QCOMPARE(setting(QStringLiteral("Selector")), 1);
        // Kept to compare the pointer later: going away and back has to reuse the dialog, with the
        // patient list it has already read.
        CDlgStaffAppointmentBase *dialog = view->StaffDialog();
        QTest::mouseClick(view->Radio(V::IDC_BUSINESS_RADIO), Qt::LeftButton);
        QVERIFY(view->m_nBusinessCenterChecked);
        QVERIFY(!view->StaffSelector()->isVisible() && !view->RoomSelector()->isVisible());
        QCOMPARE(owners(view), QStringList{QStringLiteral("Business Center")});
        // The business centre shows both items: its own entry and, as background, the appointment
        // of the staff. That is why staff items can be dragged or opened there and have to be
        // refused, as refreshRunsAfterEveryRefusal checks.
        QCOMPARE(view->Schedule()->Items().Count(), 2);
        QCOMPARE(setting(QStringLiteral("Selector")), 2);
        // The staff dialog is made once.
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        QCOMPARE(view->StaffDialog(), dialog);
        // A room of the list.
        QTest::mouseClick(view->Radio(V::IDC_ROOMS_RADIO), Qt::LeftButton);
        // Entry 0 is All Rooms, so 2 is the second room. The saved OR is this same index.
        view->RoomSelector()->setCurrentIndex(2);
        QCOMPARE(owners(view), QStringList{Room2});
        QCOMPARE(setting(QStringLiteral("OR")), 2);
        QCOMPARE(view->m_strSelectedRoom, Room2);
    }

    // The refresh: this workstation's flags, reloads of the shown mode only.
    void pollFollowsTheChangeFlags()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        // Sets one change flag the way a workstation does after it has written, so that the next
        // tick finds it.
        const auto raise = [&](int column) {
            zshared::NetworkMonitorFile::raise(s.folder(), Station, {column}, {});
        };
        QSignalSpy loads(view, &V::scheduleLoaded);
        // Staff appointments changed while the rooms are shown: reset, no reload.
        raise(zshared::StaffAppointmentsChange);
        // The flag is cleared although nothing is loaded. That loses nothing, because choosing the
        // staff mode reads the appointments anyway.
        view->Poller()->tick();
        QCOMPARE(flag(s.folder(), zshared::StaffAppointmentsChange), QStringLiteral("0"));
        QCOMPARE(loads.count(), 0);
        QVERIFY(view->Poller()->isActive());

        // Shown: another workstation's new appointment appears.
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        QCOMPARE(view->Schedule()->Items().Count(), 0);
        storeStaff(s.folder(), appointment(QDate::currentDate(), QTime(10, 0), 30));
        raise(zshared::StaffAppointmentsChange);
        // Choosing the staff mode above has already loaded once, so the count starts again at zero
        // just before the tick.
        loads.clear();
        view->Poller()->tick();
        QCOMPARE(loads.count(), 1);
        QCOMPARE(view->Schedule()->Items().Count(), 1);
        QCOMPARE(flag(s.folder(), zshared::StaffAppointmentsChange), QStringLiteral("0"));

        // During an edit the appointment flags wait; the patient lists do not.
        const int patients = view->StaffDialog()->m_nPatientCount;
        ztest::sqlite(QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('NN000009', 'New', 'Nina')"));
        raise(zshared::PatientChangeScheduler);
        raise(zshared::BusinessCenterChange);
        raise(zshared::StaffAppointmentsChange);
        // From here to EndEdit() a reload would replace the item being edited. The tick therefore
        // leaves both appointment flags at 1 and clears only that of the patients, whose list can
        // be read again without touching the schedule.
        view->BeginEdit();
        loads.clear();
        view->Poller()->tick();
        QCOMPARE(view->StaffDialog()->m_nPatientCount, patients + 1);
        QCOMPARE(flag(s.folder(), zshared::PatientChangeScheduler), QStringLiteral("0"));
        QCOMPARE(flag(s.folder(), zshared::StaffAppointmentsChange), QStringLiteral("1"));
        QCOMPARE(flag(s.folder(), zshared::BusinessCenterChange), QStringLiteral("1"));
        QCOMPARE(loads.count(), 0);
        view->EndEdit();
        // The flags that waited are dealt with by the first tick after the edit. Two were raised
        // but only the staff mode is shown, so there is one load and both are cleared.
        view->Poller()->tick();
        QCOMPARE(flag(s.folder(), zshared::StaffAppointmentsChange), QStringLiteral("0"));
        QCOMPARE(flag(s.folder(), zshared::BusinessCenterChange), QStringLiteral("0"));
        QCOMPARE(loads.count(), 1);
    }

    // The staff and the operating-room dialogs list the office's patients
    // from one read: the dialog made second shows the rows the first read,
    // and a patient changed elsewhere is read once for both.
    void onePatientListForBothDialogs()
    {
        // Counts the reads of the patient list, recognised by the beginning of their SQL text. If
        // the query is worded differently, the count stays 0 and the test has to follow.
        int reads = 0;
        QStringList popups;
        ztest::SchedulerFixture s([&](const QString &) {
            // Installed from the preparing function so that the read during the program's start is
            // counted too.
            zdb::Database::setStatementObserver([&](const QString &, const QString &sql) {
                if (sql.startsWith(QStringLiteral("SELECT ID, LastName")))
                    ++reads;
            });
        });
        V *view = s.view();
        QVERIFY(view->RoomDialog());
        QVERIFY(!view->StaffDialog());
        // The popups shown meanwhile, by their message.
        struct Popups : QObject
        {
            QStringList *seen;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // Only the moment when a progress popup is shown counts, and its text is taken
                // then, as the popup may be gone by the time the test compares.
                if (auto *popup = qobject_cast<CDlgProgress *>(watched); popup && event->type() == QEvent::Show)
                    *seen << popup->m_label.text();
                // False lets the event go on to its receiver; true would swallow the events of the
                // whole application.
                return false;
            }
        } watch;
        watch.seen = &popups;
        // On the application the filter sees the events of every object, so it catches popups that
        // do not exist yet.
        qApp->installEventFilter(&watch);
        QCOMPARE(reads, 1);
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        QVERIFY(view->StaffDialog());
        QCOMPARE(reads, 1);
        // The first column of the patient list in the combo box with the given id, row by row, so
        // that two dialogs can be compared in content and in order.
        const auto names = [](QDialog *dialog, int id) {
            auto *list = ztest::DialogDriver(dialog).as<zui::PvComboBox>(id);
            QStringList all;
            for (int r = 0; r < list->count(); ++r)
                all << list->itemText(r, 0);
            return all;
        };
        // Two empty lists would be equal as well, so the list is first shown to hold something.
        QVERIFY(!names(view->StaffDialog(), 1001).isEmpty());
        QCOMPARE(names(view->StaffDialog(), 1001), names(view->RoomDialog(), 1202));
        QCOMPARE(view->StaffDialog()->m_nPatientCount, view->PatientRecords());

        ztest::sqlite(QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('NN000009', 'New', 'Nina')"));
        zshared::NetworkMonitorFile::raise(s.folder(), Station, {zshared::PatientChangeScheduler}, {});
        view->Poller()->tick();
        // One more read, from 1 to 2, although two dialogs take up the new patient.
        QCOMPARE(reads, 2);
        QVERIFY(names(view->RoomDialog(), 1202).contains(QStringLiteral("New, Nina")));
        QCOMPARE(names(view->StaffDialog(), 1001), names(view->RoomDialog(), 1202));
        // The refresh nobody here asked for reads without a popup.
        QCOMPARE(popups, QStringList());

        // The rooms' own build tells its own text.
        popups.clear();
        view->RoomDialog()->BuildPatientList();
        QCOMPARE(popups, QStringList{QStringLiteral("Setup patient list for ROOMS...")});
        // A build asked for directly always reads again, where the second dialog above was content
        // with the rows already there.
        QCOMPARE(reads, 3);
        // The filter and the counter live on this function's stack. The observer refers to the
        // counter and outlasts the fixture, so it has to be taken out before the function returns.
        qApp->removeEventFilter(&watch);
        zdb::Database::setStatementObserver({});
    }

    void closeRequestClosesTheWindow()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        QSignalSpy closing(view, &V::closeRequested);
        bool requested = false;
        // Replaces the question whether the program should close by a local variable, so the test
        // decides from which refresh on the answer is yes.
        view->Poller()->setCloseRequest([&] { return requested; });
        view->Poller()->tick();
        QCOMPARE(closing.count(), 0);
        requested = true;
        // Within one period of the refresh.
        QVERIFY(closing.wait(ztest::Patience));
        ZENTA_TRY_VERIFY(!s.frame()->isVisible());
        QVERIFY(!view->Poller()->isActive());
    }

    // Every refusal or failure that stops the refresh starts it again.
    void refreshRunsAfterEveryRefusal_data()
    {
        // The short keys are taken apart by the test: the beginning "rooms" and the ending "month"
        // choose the steps, the other keys are compared as a whole.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("rooms added in the daily planner")
            << "rooms planner" << "You cannot add appointments for OR's in daily or monthly view modes";
        QTest::newRow("rooms added in the month") << "rooms month"
                                                  << "You cannot add appointments for OR's in daily or monthly view modes";
        QTest::newRow("a staff item dragged in the business centre")
            << "drag" << "In Business Center mode, you can only add/modify Business Center appointments and nothing else.";
        QTest::newRow("a staff item opened in the business centre")
            << "edit" << "In Business Center mode, you can only add/modify Business Center appointments and nothing else.";
        QTest::newRow("no staff dialog") << "no dialog" << "Error in setting up the appointment dialog";
    }
    void refreshRunsAfterEveryRefusal()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        // One row starts the fixture without dialogs, so that the view finds none to open for a
        // new staff appointment.
        const bool dialogs = what != QLatin1String("no dialog");
        ztest::SchedulerFixture s([](const QString &folder) { storeStaff(folder, appointment(Monday, QTime(9, 0), 30)); },
                                  dialogs);
        V *view = s.view();
        // The stored appointment lies on this Monday. Without the date the schedule would show
        // today and the rows for drag and edit would have no item to take.
        typeDate(view, Monday);
        ztest::ScriptedMessages messages;
        zui::ScheduleModel *model = view->Schedule()->model();
        if (what.startsWith(QLatin1String("rooms"))) {
            // The planner needs no choice, since it is the day style of a start without saved
            // settings.
            if (what.endsWith(QLatin1String("month")))
                chooseDayStyle(view, 4);
            // 0 instead of a key means that the item was refused. The staff appointment is not
            // shown among the rooms, so the list must be empty.
            QCOMPARE(model->userAddItem(Monday, Room1, QTime(9, 0), 30), 0L);
            QCOMPARE(model->Items().Count(), 0);
        } else if (what == QLatin1String("no dialog")) {
            QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
            // Here the schedule does accept the item and gives it a key. The view then has to take
            // it out again, and the one item left is the stored appointment.
            QVERIFY(model->userAddItem(Monday, Smith, QTime(11, 0), 30));
            // The new item is not kept: nothing could store it.
            QCOMPARE(model->Items().Count(), 1);
            // The window must not stay locked after the failed attempt, or the user could do
            // nothing more.
            QVERIFY(s.frame()->isEnabled());
        } else {
            QTest::mouseClick(view->Radio(V::IDC_BUSINESS_RADIO), Qt::LeftButton);
            // The stored staff appointment is the only item, as no entry of the business centre
            // was made.
            const long key = model->Items().keys().first();
            if (what == QLatin1String("drag"))
                QVERIFY(!model->userDragItem(key));
            else
                QVERIFY(!model->userEditItem(key));
        }
        QCOMPARE(messages.texts(), QStringList{message});
        // If the editing mark stayed set, each later refresh would leave the appointment flags
        // waiting, and changes made elsewhere would no longer appear.
        QVERIFY(!view->m_bEditing);
        QVERIFY(view->Poller()->isActive());
    }

    void commandsAndMenuTexts()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        // The menu texts follow the chosen room or person only when the commands are updated, so
        // this has to be called after each change and before a text is read.
        s.frame()->UpdateCommands();
        QCOMPARE(s.frame()->commandAction(V::ID_MISSED_APPOINTMENTS)->text(),
                 QStringLiteral("NotConfirmed/Canceled schedules for::All Rooms"));
        // The rooms and the staff have separate texts with different spelling, and each is
        // compared letter by letter.
        QCOMPARE(s.frame()->commandAction(V::ID_FIND_FIRST_AVAILABLE)->text(),
                 QStringLiteral("First Available Achedule for:: All Rooms"));
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        s.frame()->UpdateCommands();
        QCOMPARE(s.frame()->commandAction(V::ID_FIND_FIRST_AVAILABLE)->text(),
                 QStringLiteral("First Available Schedule for:: ") + Smith);
        QVERIFY(s.frame()->commandAction(V::ID_FIND_FIRST_AVAILABLE)->isEnabled());

        // The bar: Administration shows its two sub-buttons; another command blanks them.
        zshared::CImageButton *login = view->Button(V::ID_LOGIN_BUTTON);
        // The sub-buttons stay in place all the time; while Administration is off they are
        // disabled and without text instead of hidden.
        QVERIFY(!login->isEnabled() && login->text().isEmpty());
        QTest::mouseClick(view->Button(V::ID_ADMINISTRATION), Qt::LeftButton);
        QCOMPARE(view->Button(V::ID_ADMINISTRATION)->GetCheck(), 1);
        QVERIFY(login->isEnabled());
        QCOMPARE(login->text(), QStringLiteral("LogIn"));
        QCOMPARE(view->Button(V::ID_SETUP_BUTTON)->text(), QStringLiteral("Setup..."));
        ztest::saveScreenshot(s.frame(), QStringLiteral("scheduler_administration"));
        // Any other command would do; this one is harmless, as it only steps the date by a day.
        QTest::mouseClick(view->Button(V::ID_INCREASE_CALENDAR), Qt::LeftButton);
        QVERIFY(!login->isEnabled() && login->text().isEmpty());
        QCOMPARE(view->Button(V::ID_ADMINISTRATION)->GetCheck(), 0);
    }

    // The setup from the bar reads the staff again; from the menu it asks
    // for a restart. Help > About shows the program's box.
    void setupAndAbout()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        // Three employees come with the test database. The count of 4 further down shows that the
        // grid was read again without a restart.
        QCOMPARE(view->m_gridEmployees.GetRowCount(), 3);
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            addDoctor(d, QStringLiteral("Young"), QStringLiteral("Yves"));
            d.click(CDlgSchedulerSetup::IDC_OK);
        });
        // Administration has to be clicked first, because Setup... is disabled until then and
        // would not take the click.
        QTest::mouseClick(view->Button(V::ID_ADMINISTRATION), Qt::LeftButton);
        QTest::mouseClick(view->Button(V::ID_SETUP_BUTTON), Qt::LeftButton);
        QCOMPARE(view->m_gridEmployees.GetRowCount(), 4);
        // Its dialog closed, Setup... is no longer highlighted; the tabs stay.
        QCOMPARE(view->Button(V::ID_SETUP_BUTTON)->GetCheck(), 0);
        QCOMPARE(view->Button(V::ID_SETUP_BUTTON)->text(), QStringLiteral("Setup..."));
        QVERIFY(view->Button(V::ID_SETUP_BUTTON)->isEnabled());

        ztest::ScriptedMessages messages;
        // Nothing is changed in the dialog: OK alone brings the message about the restart, and
        // Cancel further down brings none.
        ztest::whenModal([](QWidget *dialog) { ztest::DialogDriver(dialog).click(CDlgSchedulerSetup::IDC_OK); });
        s.frame()->commandAction(V::ID_SETTINGS_SCHEDULER)->trigger();
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("You must restart the application for the changes to take effect.")});
        messages.clear();
        ztest::whenModal([](QWidget *dialog) { ztest::DialogDriver(dialog).click(CDlgSchedulerSetup::IDC_CANCEL); });
        s.frame()->commandAction(V::ID_SETTINGS_SCHEDULER)->trigger();
        QCOMPARE(messages.count(), 0);

        QString caption;
        bool oneVersion = false;
        // The handler only collects what it sees, and the comparisons follow after the dialog is
        // closed. A failing QCOMPARE inside would leave the handler before the click and the
        // dialog would stay open.
        ztest::whenModal([&](QWidget *dialog) {
            caption = dialog->windowTitle();
            // One version on the box: its own text, none in the picture.
            auto *picture = ztest::DialogDriver(dialog).as<QLabel>(CDlgAbout::PictureId);
            const QImage shown = picture->pixmap().toImage();
            // Both halves are needed: the picture equals the one drawn for SplashVersion::Left and
            // differs from the default one. If the two variants looked the same, the first half
            // alone would prove nothing.
            oneVersion = shown == zshared::splashPicture(picture->size(), zshared::SplashVersion::Left).toImage()
                         && shown != zshared::splashPicture(picture->size()).toImage();
            ztest::saveScreenshot(dialog, QStringLiteral("scheduler_about"));
            ztest::DialogDriver(dialog).click(1);
        });
        s.frame()->commandAction(CMainFrame::ID_APP_ABOUT)->trigger();
        QCOMPARE(caption, QStringLiteral("About ZentaAppointment"));
        QVERIFY(oneVersion);
    }

    // Settings > Log in...: an administrator's log-in, then the accounts.
    void accountsSetupNeedsAnAdministrator()
    {
        ztest::SchedulerFixture s;
        // The stored passwords as they are before, to show at the end that looking into the
        // accounts and cancelling changes none of them.
        const QString before = ztest::sqlite(QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                             QStringLiteral("SELECT Password1, Password2, Password3, Password10 FROM Configuration"));
        ztest::ScriptedMessages messages;
        // The user's account first, then the administrator's.
        qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword + QLatin1Char('\n')
                                + ztest::TestLogins::AdminUser + QLatin1Char(':') + ztest::TestLogins::AdminPassword)
                                   .toUtf8());
        bool accounts = false;
        // Dialogs come one after another and their number is not known here, so the handler sets
        // itself up again for the next one until the accounts editor appears. It is a
        // std::function captured by reference because a lambda cannot name itself.
        std::function<void(QWidget *)> answer = [&](QWidget *dialog) {
            if (!qobject_cast<CDlgUserAccounts *>(dialog)) {
                ztest::whenModal(answer);
                return;
            }
            accounts = true;
            // The accounts editor: cancelled, nothing is written.
            ztest::DialogDriver(dialog).click(2);
        };
        ztest::whenModal(answer);
        s.frame()->commandAction(V::ID_SETTINGS_LOGIN)->trigger();
        // The environment belongs to the whole process, so without this the log-ins would also
        // reach the tests that run later.
        qunsetenv("ZENTA_LOGIN");
        QVERIFY(accounts);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Need a proper Administrator user name and password to access.")});
        QCOMPARE(ztest::sqlite(QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT Password1, Password2, Password3, Password10 FROM Configuration")),
                 before);
    }

    // Search > Find First Available and the search behind it.
    void findFirstAvailable()
    {
        // At 9:00 no weekday of the week is free: Monday is taken until 10:00, Tuesday from 8:30
        // to 9:15, and the other three for 12 hours from 6:00, the whole working day of the
        // defaults.
        ztest::SchedulerFixture s([](const QString &folder) {
            // Monday and Tuesday are taken at 9:00; Wednesday to Friday the whole day.
            storeStaff(folder, appointment(Monday, QTime(9, 0), 60));
            storeStaff(folder, appointment(Monday.addDays(1), QTime(8, 30), 45));
            for (int d = 2; d <= 4; ++d)
                storeStaff(folder, appointment(Monday.addDays(d), QTime(6, 0), 12 * 60));
        });
        V *view = s.view();
        ztest::ScriptedMessages messages;
        // All rooms cannot be searched.
        s.frame()->commandAction(V::ID_FIND_FIRST_AVAILABLE)->trigger();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Search is not available for **All Rooms** setting.\nPlease "
                                                              "select each room seperately.")});
        QVERIFY(!view->FindAvailableDialog());
        messages.clear();

        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        // The five days cannot show a Saturday, which is what brings the message about the weekend
        // below.
        chooseDayStyle(view, 2);
        s.frame()->commandAction(V::ID_FIND_FIRST_AVAILABLE)->trigger();
        QVERIFY(view->FindAvailableDialog() && view->FindAvailableDialog()->isVisible());
        QCOMPARE(view->FindAvailableDialog()->windowTitle(), QStringLiteral("Available Appointments for:  ") + Smith);
        ztest::saveScreenshot(view->FindAvailableDialog(), QStringLiteral("scheduler_find_available"));

        // Free at once; free on the Saturday after a full week (with the
        // weekend's word in the five-day style); outside the day never.
        QCOMPARE(view->FindFirstAvailable(Monday, QTime(11, 0), 15), Monday);
        QCOMPARE(view->Schedule()->FirstDate(), Monday);
        // Monday to Friday are all taken at 9:00, so the first free day is Saturday, five days on.
        // The schedule stays on Monday to Friday and only the date box moves to the Saturday.
        QCOMPARE(view->FindFirstAvailable(Monday, QTime(9, 0), 15), Monday.addDays(5));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("The requested date is on a Saturday or Sunday.\nYou may "
                                                              "change the diplay format to 7 or 30 day to view the times.")});
        QCOMPARE(view->Schedule()->FirstDate(), Monday);
        QCOMPARE(view->Schedule()->LastDate(), Monday.addDays(4));
        QCOMPARE(view->DateControl()->value(), Monday.addDays(5));
        messages.clear();
        // Tuesday's appointment ends at 9:15, so a start at that minute is free. The search begins
        // with the given day itself and not with the one after it.
        QCOMPARE(view->FindNextAvailable(Monday.addDays(1), QTime(9, 15), 15), Monday.addDays(1));
        // 9:00 still lies within Tuesday's 8:30 to 9:15, and so the search runs on to Saturday
        // again.
        QCOMPARE(view->FindNextAvailable(Monday.addDays(1), QTime(9, 0), 15), Monday.addDays(5));
        messages.clear();
        // 20:00 lies after the end of the working day at 18:00, so no day can match. The search
        // has to end by itself: it gives the date 1001 days on, together with the message, and the
        // refresh is running again afterwards.
        QCOMPARE(view->FindNextAvailable(Monday, QTime(20, 0), 15), Monday.addDays(1001));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("An error occured in the search process.\nPlease redo your "
                                                              "search selections and start again.")});
        QVERIFY(view->Poller()->isActive());
    }

    // Each row becomes a picture of its own; the name of the row is also part of the file name.
    void screenshotsOfTheModes_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("style");
        QTest::newRow("staff week") << int(V::IDC_STAFF_RADIO) << 2;
        QTest::newRow("all rooms day") << int(V::IDC_ROOMS_RADIO) << 1;
        QTest::newRow("business centre month") << int(V::IDC_BUSINESS_RADIO) << 4;
        QTest::newRow("staff planner") << int(V::IDC_STAFF_RADIO) << 0;
    }
    void screenshotsOfTheModes()
    {
        QFETCH(int, radio);
        QFETCH(int, style);
        ztest::SchedulerFixture s([](const QString &folder) {
            const QList<QPair<int, int>> times = {{8, 30}, {9, 0}, {10, 15}, {13, 0}, {15, 45}};
            for (int d = 0; d < 5; ++d)
                for (const auto &[h, m] : times) {
                    // The length is 30, 45 or 60 minutes by day and hour. On Monday the one at
                    // 8:30 gets 60, as 8 % 3 is 2, and so overlaps the one at 9:00; the pictures
                    // thus also show appointments side by side.
                    AppointmentRecord r = appointment(Monday.addDays(d), QTime(h, m), 30 + 15 * ((d + h) % 3),
                                                      (d + h) % 2 ? Doe : Roe);
                    r.appointmentReason = QStringLiteral("Check of the left knee");
                    // Every fourth sum of day and hour is shown as checked in, beginning with
                    // Monday 8:30. The colour is set by hand, as it is stored apart from the flag.
                    if ((d + h) % 4 == 0) {
                        r.checkedIn = true;
                        r.backColor = StatusColors::CheckedIn;
                    }
                    storeStaff(folder, r);
                    // The same record is stored a second time as a room booking, after the staff
                    // row is written. Odd hours go to the first room and even ones to the second,
                    // so both columns are filled.
                    r.room = h % 2 ? Room1 : Room2;
                    r.appointmentReason = QStringLiteral("Arthroscopy");
                    storeRoom(folder, r);
                }
            AppointmentRecord entry = appointment(Monday.addDays(2), QTime(12, 0), 60);
            entry.comments = QStringLiteral("Staff meeting");
            entry.backColor = StatusColors::White;
            storeBusinessCenter(folder, entry);
        });
        V *view = s.view();
        // A fixed size, so that the pictures of different runs can be laid side by side.
        s.frame()->resize(1024, 740);
        QTest::mouseClick(view->Radio(radio), Qt::LeftButton);
        typeDate(view, Monday.addDays(2));
        chooseDayStyle(view, style);
        // The only check of content here: it keeps an empty schedule from passing as a good
        // picture.
        QVERIFY(view->Schedule()->Items().Count() > 0);
        // Blanks in the row's name become underscores: staff week is saved as
        // scheduler_staff_week.
        ztest::saveScreenshot(s.frame(), QStringLiteral("scheduler_%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_AppointmentView)
#include "tst_appointmentview.moc"
