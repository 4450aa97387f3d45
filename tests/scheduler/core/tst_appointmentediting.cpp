// Appointments booked, changed, moved, resized and deleted on the schedule
// as the office does it, and what lands in the appointment tables (read
// back with the sqlite3 tool).

#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgBusinessAppointment.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/ui/DateEdit.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/WindowOwner.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/controls/CImageButton.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

namespace {

// Staff and room bookings ask with the same text, and the tests compare it whole, line break
// included.
const QString Conflict = QStringLiteral("There is conflict in the selected time slot.\nDo you wish to continue ?");
// Told when a change starts from a row that no longer stands in the table as it was loaded;
// rowChangedElsewhereIsNotOverwritten brings this about.
const QString NotFound = QStringLiteral(
    "This appointment was changed or removed on another workstation, so it was not saved.\nThe schedule is loaded "
    "again to show what is stored.");

// style counts from zero: Home goes to the first entry and each Down one further, so 2 ends on the
// third entry, the five-day view that showWeek uses.
void chooseDayStyle(V *view, int style)
{
    QComboBox *combo = view->DayStyleCombo();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < style; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// A list entry chosen with the keys, as a person does.
void chooseEntry(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // The count bounds the loop, so a text that is not in the list ends in the failed comparison
    // below instead of an endless loop. The text must match exactly, blanks included, as in "
    // 00:45 ".
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
}

// The week of 18 February in a mode (a radio of the view), five days.
void showWeek(ztest::SchedulerFixture &s, int radio)
{
    V *view = s.view();
    QTest::mouseClick(view->Radio(radio), Qt::LeftButton);
    // The date is typed as bare digits, 02182008 for Monday.
    ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    chooseDayStyle(view, 2);
    // Shows that the typed date was taken and that the five days start on it. The tests address
    // slots by date, so a wrong first day would make them fail later and less clearly.
    QCOMPARE(view->Schedule()->FirstDate(), Monday);
}

// A failed check returns from this helper only, not from the calling test, which then goes on with
// the failure already recorded. An empty rectangle means that the schedule does not show that
// slot, for instance a day outside the week.
void doubleClickSlot(V *view, const QDate &date, const QString &owner, const QTime &time)
{
    const QRect slot = view->Schedule()->slotRect(date, owner, time);
    QVERIFY(!slot.isEmpty());
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
}

// Finds the item by its key, so it also works after the item has been moved, resized or saved, as
// long as the schedule still shows it under that key.
void doubleClickItem(V *view, long key)
{
    const QRect r = view->Schedule()->itemRect(key);
    QVERIFY(!r.isEmpty());
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Gives 0 when the schedule holds no item or more than one, so callers check the key or use this
// only where one row is loaded. With two items the tests search by date or caption instead.
long onlyKey(V *view)
{
    const QList<long> keys = view->Schedule()->Items().keys();
    return keys.size() == 1 ? keys.first() : 0;
}

// Reads the rows in the order they were added. The sqlite3 tool puts a bar between columns and
// each row on its own line, which is the form of the expected texts. The optional condition goes
// between the table and the ORDER BY.
QString personal(const ztest::SchedulerFixture &s, const QString &columns, const QString &where = QString())
{
    return ztest::sqlite(s.database(), QStringLiteral("SELECT %1 FROM Personal %2 ORDER BY rowid").arg(columns, where));
}

// An ORDER BY placed after group_concat would sort the single result row and not the dates
// gathered into it, so the ordering sits in the inner SELECT.
QString rooms(const ztest::SchedulerFixture &s, const QString &columns)
{
    // Aggregates see the rows in table order too.
    return ztest::sqlite(s.database(),
                         QStringLiteral("SELECT %1 FROM (SELECT * FROM OperatingRooms ORDER BY rowid)").arg(columns));
}

// What the other workstation's slot holds of a column.
QString othersFlag(const ztest::SchedulerFixture &s, int column)
{
    // A change made here is expected to set this flag to 1, which is how the other workstation
    // learns that it must load again.
    return flag(s.folder(), column, OtherStation);
}

} // namespace

// Each test makes its own SchedulerFixture and with it a data folder of its own, so no appointment
// carries over from one test to the next. The settings file is the one thing they share, and init
// removes it. Most tests follow one path: store rows through prepare, show the week of Monday,
// work the schedule or a dialog, then compare the tables and check that the refresh runs again.
class tst_AppointmentEditing : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test, because the folder has to be set before any setting is
    // read.
    void initTestCase() { useOwnSettingsFolder(); }
    // Runs before each test and each data row, so a view or day style saved by the previous one
    // does not change how the next one starts.
    void init() { clearSettings(); }

    // A staff appointment booked, changed and deleted through its dialog.
    void staffAppointmentThroughItsDialog()
    {
        // Follows one row through its whole life. The same dialog object and item key serve for
        // booking, changing and deleting, so the test also shows that saving does not give the
        // item a new key.
        ztest::SchedulerFixture s;
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        doubleClickSlot(view, Monday, Smith, QTime(10, 0));
        auto *dialog = static_cast<CDlgStaffAppointment *>(view->StaffDialog());
        QVERIFY(dialog->isVisible());
        // The dialog is not run as a modal one, so the double click returns while it is open. The
        // main window is disabled instead, and has to be enabled again when the dialog closes.
        QVERIFY(!s.frame()->isEnabled());
        // The schedule waits for the booking; the refresh hears the office
        // meanwhile (a removed patient, the close request).
        QVERIFY(view->m_bEditing && view->Poller()->isActive());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Appointment for Dr. ") + Smith);
        ztest::DialogDriver d(dialog);
        // The entry is set by index and its name checked on the next line, so a change in the
        // order of the patient list shows up here and not in the stored row.
        d.as<zui::PvComboBox>(CDlgStaffAppointment::IDC_PATIENT)->setCurrentIndex(1);
        QCOMPARE(d.text(CDlgStaffAppointment::IDC_PATIENT), Doe);
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_TYPE), QStringLiteral("Follow-up"));
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_DURATION), QStringLiteral(" 00:45 "));
        // Differs from the patient's stored number, which ends in 0101, so the row and the caption
        // below prove that the typed number is kept.
        d.type(CDlgStaffAppointment::IDC_PHONE, QStringLiteral("(555) 555-0199"));
        d.type(CDlgStaffAppointment::IDC_REASON, QStringLiteral("Knee"));
        d.key(CDlgStaffAppointment::IDC_REASON, Qt::Key_Return);
        // The last argument keeps the text already typed; together with the Return before it the
        // reason becomes two lines.
        d.type(CDlgStaffAppointment::IDC_REASON, QStringLiteral("still swollen"), false);
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_staff_dialog"));
        d.click(CDlgStaffAppointment::IDC_SAVE);
        QVERIFY(!dialog->isVisible());
        QVERIFY(s.frame()->isEnabled());
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());
        // The time is stored with the fixed date 1899-12-30 and the day separately in Date. Name
        // holds the patient's id, and BackColor is the colour of the chosen visit type. Notes is
        // empty, which gives the two bars in a row, and the final 1 says that Extra Info is NULL.
        QCOMPARE(personal(s, QStringLiteral("\"Personal Name\", Date, \"Start Time\", Duration, \"Appointment Type\", "
                                            "\"Appointment Name\", \"Appointment Phone\", \"Appointment Email\", Age, Sex, "
                                            "Name, CheckedIn, Confirmation, BackColor, Notes, \"Extra Info\" IS NULL")),
                 QStringLiteral("Smith, John A|2008-02-18|1899-12-30 10:00:00|45|Follow-up|Doe, Jane M|(555) 555-0199|"
                                "jane@example.org|41|Female|DJ000001|0|NotConfirmed|16765088||1"));
        // Compared on its own because the reason holds a line break. It is stored with a carriage
        // return and a line feed, while the edit field gives back a line feed only.
        QCOMPARE(personal(s, QStringLiteral("\"Appointment Reason\"")), QStringLiteral("Knee\r\nstill swollen"));
        QCOMPARE(othersFlag(s, zshared::StaffAppointmentsChange), QStringLiteral("1"));
        // The station's own flag stays 0, as it already shows its own change and has no need to
        // load again.
        QCOMPARE(flag(s.folder(), zshared::StaffAppointmentsChange), QStringLiteral("0"));
        const long key = onlyKey(view);
        QVERIFY(key);
        zui::ScheduleItem *item = view->Schedule()->Items().Item(key);
        QCOMPARE(item->StartText(), QStringLiteral("10:00  AM"));
        QCOMPARE(item->Minutes(), 45L);
        // The caption joins patient, age and sex, phone, visit type and reason, one to a line; the
        // second line of the reason simply becomes one more.
        QCOMPARE(item->Caption(), QStringLiteral("Doe, Jane M\r\n41,Female\r\n(555) 555-0199\r\nFollow-up\r\nKnee\r\nstill swollen"));
        ztest::saveScreenshot(s.frame(), QStringLiteral("scheduler_staff_booked"));

        // Opened again: confirmed, the reason kept whole.
        doubleClickItem(view, key);
        QVERIFY(dialog->isVisible());
        QCOMPARE(d.as<QPlainTextEdit>(CDlgStaffAppointment::IDC_REASON)->toPlainText(), QStringLiteral("Knee\nstill swollen"));
        QCOMPARE(d.text(CDlgStaffAppointment::IDC_PATIENT), Doe);
        // Confirming replaces the colour of the visit type: BackColor goes from 16765088 to 64250,
        // both in the row and on the item, while the reason stays untouched.
        d.click(CDlgStaffAppointment::IDC_CONFIRMED);
        d.click(CDlgStaffAppointment::IDC_SAVE);
        QCOMPARE(personal(s, QStringLiteral("Confirmation, BackColor, \"Appointment Reason\"")),
                 QStringLiteral("Confirmed|64250|Knee\r\nstill swollen"));
        QCOMPARE(view->Schedule()->Items().Item(key)->ItemBackColor(), 64250L);

        // Deleted after the question.
        ztest::ScriptedMessages messages;
        // The answer has to be waiting before the click, since the question comes up while the
        // delete is still running.
        messages.answer(zui::IdYes);
        doubleClickItem(view, key);
        d.click(CDlgStaffAppointment::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Are you sure you want to delete this appoinment ?")});
        QCOMPARE(personal(s, QStringLiteral("count(*)")), QStringLiteral("0"));
        QCOMPARE(view->Schedule()->Items().Count(), 0);
        QVERIFY(view->Poller()->isActive());
    }

    void closedDialogOfANewItemLeavesNothing()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        doubleClickSlot(view, Monday, Smith, QTime(11, 0));
        // The double click puts an item on the schedule before anything is saved. Closing the
        // dialog must take it off again, otherwise the schedule would show a booking that has no
        // row.
        QCOMPARE(view->Schedule()->Items().Count(), 1);
        ztest::DialogDriver(view->StaffDialog()).click(CDlgStaffAppointment::IDC_CLOSE);
        QCOMPARE(view->Schedule()->Items().Count(), 0);
        QCOMPARE(personal(s, QStringLiteral("count(*)")), QStringLiteral("0"));
        QVERIFY(s.frame()->isEnabled());
        QVERIFY(view->Poller()->isActive());
    }

    void saveAsksAndRefuses()
    {
        // The stored booking runs from 9:00 to 10:00, and the new one is opened at 11:30, clear of
        // it, so that the first two presses of Save meet only the missing fields.
        ztest::SchedulerFixture s([](const QString &folder) { storeStaff(folder, appointment(Monday, QTime(9, 0), 60)); });
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        doubleClickSlot(view, Monday, Smith, QTime(11, 30));
        ztest::DialogDriver d(view->StaffDialog());
        ztest::ScriptedMessages messages;
        // No patient, then no type.
        d.click(CDlgStaffAppointment::IDC_SAVE);
        d.as<zui::PvComboBox>(CDlgStaffAppointment::IDC_PATIENT)->setCurrentIndex(2);
        d.click(CDlgStaffAppointment::IDC_SAVE);
        // Each press of Save names one missing field: the patient first and, once that is chosen,
        // the type. Both texts are collected here because the list was not cleared in between.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Please select a patient"),
                                                QStringLiteral("Please select an appointment type")}));
        QVERIFY(view->StaffDialog()->isVisible());
        // Overlapping the stored 9:00 to 10:00: asked; No keeps the dialog.
        messages.clear();
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_TYPE), QStringLiteral("New Patient"));
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_START), QStringLiteral("09:30  AM"));
        // Starting at 9:30 the new booking falls inside the stored hour, so the question comes.
        // The answer No must leave the dialog open for another time to be chosen.
        messages.answer(zui::IdNo);
        d.click(CDlgStaffAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Conflict});
        QVERIFY(view->StaffDialog()->isVisible());
        // Touching it (10:00) is no conflict.
        messages.clear();
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_START), QStringLiteral("10:00  AM"));
        d.click(CDlgStaffAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        // The new row comes second because it was stored second. Its colour is that of New
        // Patient, which shows that BackColor follows the chosen type.
        QCOMPARE(personal(s, QStringLiteral("\"Start Time\", \"Appointment Name\", BackColor")),
                 QStringLiteral("1899-12-30 09:00:00|Doe, Jane M|16765088\n1899-12-30 10:00:00|Roe, Richard|12640511"));
    }

    // A drag moves the appointment, a resize lengthens it: nothing else of
    // the row changes. The Delete key deletes it.
    void dragResizeAndDeleteKeyWriteAtOnce()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            // Alarm, foreground colour, id and priority are given values other than the defaults,
            // so that a write that dropped or reset one of them would show in the comparisons
            // below.
            AppointmentRecord r = appointment(Monday, QTime(9, 0), 30);
            r.alarm = true;
            r.foreColor = 255;
            r.appointmentId = 42;
            r.priority = 2;
            storeStaff(folder, r);
        });
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        const long key = onlyKey(view);
        zui::ScheduleControl *schedule = view->Schedule();
        const QRect from = schedule->itemRect(key);
        const QRect to = schedule->slotRect(Monday.addDays(1), Smith, QTime(11, 0));
        // The pointer is dropped as far below the top of the target slot as it was below the top
        // of the item when pressed. The item's top edge then meets the top of the 11:00 slot;
        // dropping at the slot's centre could land on a neighbouring time.
        const QPoint drop(to.center().x(), to.top() + from.center().y() - from.top());
        QTest::mousePress(schedule, Qt::LeftButton, Qt::NoModifier, from.center());
        // The button is held over several moves, a short one, one halfway and one at the target,
        // so the schedule sees a drag and not a click in two places.
        QTest::mouseMove(schedule, from.center() + QPoint(0, 8));
        QTest::mouseMove(schedule, (from.center() + drop) / 2);
        QTest::mouseMove(schedule, drop);
        QTest::mouseRelease(schedule, Qt::LeftButton, Qt::NoModifier, drop);
        // The columns a move or resize must leave alone, joined to both expected rows. Only the
        // day, start and duration in front of them differ.
        const QString kept = QStringLiteral("|Doe, Jane M|jane@example.org|1|255|42|2|16765088");
        // Alarm is compared with zero so that any stored form of true reads as 1. Priroity is the
        // column's name in the table.
        const QString columns = QStringLiteral("Date, \"Start Time\", Duration, \"Appointment Name\", \"Appointment Email\", "
                                               "Alarm <> 0, ForeColor, \"Appointment ID\", Priroity, BackColor");
        QCOMPARE(personal(s, columns), QStringLiteral("2008-02-19|1899-12-30 11:00:00|30") + kept);
        QCOMPARE(othersFlag(s, zshared::StaffAppointmentsChange), QStringLiteral("1"));
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());

        // The bottom edge one hour further down.
        const QRect item = schedule->itemRect(key);
        // The edge is released just inside the 12:30 slot, and the stored end is the start of that
        // slot: 11:00 to 12:30 gives the 90 minutes expected below.
        const QRect end = schedule->slotRect(Monday.addDays(1), Smith, QTime(12, 30));
        QTest::mousePress(schedule, Qt::LeftButton, Qt::NoModifier, QPoint(item.center().x(), item.bottom() - 1));
        QTest::mouseMove(schedule, QPoint(item.center().x(), item.bottom() + 10));
        QTest::mouseMove(schedule, QPoint(item.center().x(), end.top() + 2));
        QTest::mouseRelease(schedule, Qt::LeftButton, Qt::NoModifier, QPoint(item.center().x(), end.top() + 2));
        QCOMPARE(personal(s, columns), QStringLiteral("2008-02-19|1899-12-30 11:00:00|90") + kept);

        // Dropped where it began: nothing written, the refresh runs again.
        const QRect again = schedule->itemRect(key);
        // The pointer goes 60 pixels down and comes back before the release, so a drag has begun
        // but ends without a change. The editing mark must be cleared on this path too, or the
        // refresh would stay held.
        QTest::mousePress(schedule, Qt::LeftButton, Qt::NoModifier, again.center());
        QTest::mouseMove(schedule, again.center() + QPoint(0, 60));
        QTest::mouseMove(schedule, again.center());
        QTest::mouseRelease(schedule, Qt::LeftButton, Qt::NoModifier, again.center());
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());

        schedule->selectItem(key);
        // The key press goes to the schedule, which needs the focus and a selected item to know
        // what to delete. No question is scripted here; the row goes at once.
        schedule->setFocus();
        QTest::keyClick(schedule, Qt::Key_Delete);
        QCOMPARE(personal(s, QStringLiteral("count(*)")), QStringLiteral("0"));
        QVERIFY(view->Poller()->isActive());
    }

    // A row another workstation changed meanwhile is not overwritten, and
    // the user is told.
    void rowChangedElsewhereIsNotOverwritten()
    {
        ztest::SchedulerFixture s([](const QString &folder) { storeStaff(folder, appointment(Monday, QTime(9, 0), 30)); });
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        const long key = onlyKey(view);
        // Written straight to the table, so the schedule still holds the 9:00 it loaded.
        ztest::sqlite(s.database(), QStringLiteral("UPDATE Personal SET \"Start Time\" = '1899-12-30 09:15:00'"));
        ztest::ScriptedMessages messages;
        // Called on the model and not with the mouse, as only the write matters here. The resize
        // starts from the loaded 9:00 row, finds 9:15 stored and must leave both the start and the
        // 30 minutes alone.
        schedule(view)->model()->userResizeItem(key, 60);
        QCOMPARE(messages.texts(), QStringList{NotFound});
        QCOMPARE(personal(s, QStringLiteral("\"Start Time\", Duration")), QStringLiteral("1899-12-30 09:15:00|30"));
        // The schedule then shows what is stored.
        ZENTA_TRY_COMPARE(view->Schedule()->property("itemSummaries").toStringList(),
                          QStringList{QStringLiteral("2008-02-18 09:15  AM Smith, John A 30 Doe, Jane M")});
        QVERIFY(view->Poller()->isActive());
    }

    // A move, resize or delete on the schedule that the database refuses is
    // told in one box: the write's line first, the database's words after
    // it, and nothing is changed.
    void aRefusedChangeOnTheScheduleIsToldOnce_data()
    {
        // One row for each kind of change, all held to the same expectations.
        QTest::addColumn<QString>("change");
        QTest::newRow("moved") << QStringLiteral("move");
        QTest::newRow("resized") << QStringLiteral("resize");
        QTest::newRow("deleted") << QStringLiteral("delete");
    }
    void aRefusedChangeOnTheScheduleIsToldOnce()
    {
        QFETCH(QString, change);
        ztest::SchedulerFixture s(
            [](const QString &folder) { storeStaff(folder, appointment(Monday, QTime(9, 0), 30)); });
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        const long key = onlyKey(view);
        // Each trigger aborts its statement with the word refused, which then comes back as the
        // database's own message. Both places of %1 are filled at once, giving refuseUPDATE BEFORE
        // UPDATE. They are made after the week is loaded and the row stored, so only the change
        // itself meets them.
        for (const char *what : {"UPDATE", "DELETE"})
            ztest::sqlite(s.database(), QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %1 ON Personal BEGIN "
                                                       "SELECT RAISE(ABORT, 'refused'); END")
                                            .arg(QLatin1String(what)));
        ztest::ScriptedMessages messages;
        if (change == QLatin1String("move"))
            schedule(view)->model()->userMoveItem(key, Monday.addDays(1), Smith, QTime(11, 0));
        else if (change == QLatin1String("resize"))
            schedule(view)->model()->userResizeItem(key, 60);
        else
            schedule(view)->model()->userDeleteItem(key);
        // A failure could be told both where the write fails and where the schedule learns of it;
        // exactly one box is allowed.
        QCOMPARE(messages.count(), 1);
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, QStringLiteral("Error in save_update-delete"));
        QVERIFY2(said.cause.contains(QLatin1String("refused")), qPrintable(said.cause));
        // The move would have given 19 February 11:00 and the resize 60 minutes, so this one row
        // is proof for all three changes.
        QCOMPARE(personal(s, QStringLiteral("Date, \"Start Time\", Duration")),
                 QStringLiteral("2008-02-18|1899-12-30 09:00:00|30"));
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());
    }

    // Another workstation books while the dialog is open (the refresh is
    // held meanwhile): the same time is asked about at Save, No stores
    // nothing and the dialog stays as it was; another time is stored, and
    // the other workstation's booking shows at once.
    void bookingStoredElsewhereWhileTheDialogIsOpen()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        doubleClickSlot(view, Monday, Smith, QTime(11, 0));
        auto *dialog = static_cast<CDlgStaffAppointment *>(view->StaffDialog());
        ztest::DialogDriver d(dialog);
        d.as<zui::PvComboBox>(CDlgStaffAppointment::IDC_PATIENT)->setCurrentIndex(2);
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_TYPE), QStringLiteral("New Patient"));
        d.type(CDlgStaffAppointment::IDC_REASON, QStringLiteral("Typed before the question"));
        // The other workstation's booking takes exactly the slot the open dialog stands on. Its
        // change flag is raised as well, but the schedule here does not take the row in while the
        // dialog is open, so Save has to look in the database to find the conflict.
        storeStaff(s.folder(), appointment(Monday, QTime(11, 0), 30));
        QCOMPARE(zshared::NetworkMonitorFile::raise(s.folder(), OtherStation, {}, {zshared::StaffAppointmentsChange}),
                 zshared::NetworkMonitorFile::Access::Done);
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdNo);
        d.click(CDlgStaffAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Conflict});
        // Only the other workstation's booking is there: the answer No stored nothing of this one.
        QCOMPARE(personal(s, QStringLiteral("\"Start Time\", \"Appointment Name\"")),
                 QStringLiteral("1899-12-30 11:00:00|Doe, Jane M"));
        QVERIFY(dialog->isVisible());
        QVERIFY(!s.frame()->isEnabled());
        QCOMPARE(d.as<QPlainTextEdit>(CDlgStaffAppointment::IDC_REASON)->toPlainText(),
                 QStringLiteral("Typed before the question"));
        // Another time: stored, and the schedule shows both at once.
        messages.clear();
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_START), QStringLiteral("10:00  AM"));
        // From 10:00 for 45 minutes the booking ends at 10:45, before the other one starts at
        // 11:00, so Save no longer asks.
        chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_DURATION), QStringLiteral(" 00:45 "));
        d.click(CDlgStaffAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible() && s.frame()->isEnabled());
        QCOMPARE(personal(s, QStringLiteral("count(*)")), QStringLiteral("2"));
        // Compared without waiting, since the save itself has to bring in the other booking and
        // not the next round of the refresh. The list is not in order of time: the booking stored
        // first comes first, although it starts later.
        QCOMPARE(view->Schedule()->property("itemSummaries").toStringList(),
                 (QStringList{QStringLiteral("2008-02-18 11:00  AM Smith, John A 30 Doe, Jane M"),
                              QStringLiteral("2008-02-18 10:00  AM Smith, John A 45 Roe, Richard")}));
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());
    }

    // A booking dragged onto another one of the same staff member asks
    // first; No leaves it where it is stored.
    void moveOntoABookingAsks()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            storeStaff(folder, appointment(Monday, QTime(9, 0), 30));
            storeStaff(folder, appointment(Monday.addDays(1), QTime(11, 0), 60, Roe));
        });
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        zui::ScheduleControl *schedule = view->Schedule();
        // Two rows are loaded, so onlyKey would give 0; the item to drag is the one dated Monday.
        long key = 0;
        for (long k : schedule->Items().keys())
            if (schedule->Items().Item(k)->ItemDate() == Monday)
                key = k;
        QVERIFY(key);
        const QRect from = schedule->itemRect(key);
        // Dropped at 11:30 the half hour ends at 12:00, wholly inside the 11:00 to 12:00 of the
        // other booking.
        const QRect to = schedule->slotRect(Monday.addDays(1), Smith, QTime(11, 30));
        const QPoint drop(to.center().x(), to.top() + from.center().y() - from.top());
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdNo);
        QTest::mousePress(schedule, Qt::LeftButton, Qt::NoModifier, from.center());
        QTest::mouseMove(schedule, from.center() + QPoint(0, 8));
        QTest::mouseMove(schedule, (from.center() + drop) / 2);
        QTest::mouseMove(schedule, drop);
        QTest::mouseRelease(schedule, Qt::LeftButton, Qt::NoModifier, drop);
        QCOMPARE(messages.texts(), QStringList{Conflict});
        // Both rows stand as they were stored. The schedule is compared afterwards with a wait, as
        // the item goes back to its old place by loading again.
        QCOMPARE(personal(s, QStringLiteral("Date, \"Start Time\"")),
                 QStringLiteral("2008-02-18|1899-12-30 09:00:00\n2008-02-19|1899-12-30 11:00:00"));
        ZENTA_TRY_COMPARE(schedule->property("itemSummaries").toStringList(),
                          (QStringList{QStringLiteral("2008-02-18 09:00  AM Smith, John A 30 Doe, Jane M"),
                                       QStringLiteral("2008-02-19 11:00  AM Smith, John A 60 Roe, Richard")}));
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());
    }

    // A single booking of a room on a day after the shown ones is held
    // against the stored bookings of that room.
    void roomBookingAfterTheShownDaysIsAsked()
    {
        // Two weeks after Monday is 3 March 2008, as that February has 29 days; the schedule shows
        // only 18 to 22 February.
        const QDate later = Monday.addDays(14);
        ztest::SchedulerFixture s([later](const QString &folder) {
            AppointmentRecord r = appointment(later, QTime(7, 30), 30);
            // The room is set on the record because the last argument of storeRoom is the doctor,
            // here Brown by default.
            r.room = Room1;
            storeRoom(folder, r);
        });
        V *view = s.view();
        showWeek(s, V::IDC_ROOMS_RADIO);
        view->RoomSelector()->setCurrentIndex(1);
        doubleClickSlot(view, Monday, Room1, QTime(7, 30));
        ztest::DialogDriver d(view->RoomDialog());
        // Another doctor than the stored booking's, so the conflict can come only from the room.
        chooseEntry(d.as<QComboBox>(CDlgRoomAppointment::IDC_DOCTOR), Smith);
        d.type(CDlgRoomAppointment::IDC_DATE, later.toString(QStringLiteral("MMddyyyy")));
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdNo);
        d.click(CDlgRoomAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Conflict});
        QVERIFY(view->RoomDialog()->isVisible());
        QCOMPARE(rooms(s, QStringLiteral("count(*)")), QStringLiteral("1"));
        // The next day is free.
        messages.clear();
        d.type(CDlgRoomAppointment::IDC_DATE, later.addDays(1).toString(QStringLiteral("MMddyyyy")));
        d.click(CDlgRoomAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(rooms(s, QStringLiteral("group_concat(Date, ',')")), QStringLiteral("2008-03-03,2008-03-04"));
    }

    // Rows of the last shown day are shown, of the next day not; a staff
    // member's name in other letters and blanks is the same member.
    void loadedRowsOfTheShownDays()
    {
        // Three rows are stored and one may show: the Friday row with the name written
        // differently. The Saturday row lies past the five days, and the Monday row belongs to
        // Brown while the week shown is that of Smith.
        ztest::SchedulerFixture s([](const QString &folder) {
            storeStaff(folder, appointment(Monday.addDays(4), QTime(9, 0), 30), QStringLiteral("SMITH,JOHN  A"));
            storeStaff(folder, appointment(Monday.addDays(5), QTime(9, 0), 30));
            storeStaff(folder, appointment(Monday, QTime(9, 0), 30), Brown);
        });
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        QCOMPARE(view->Schedule()->property("itemSummaries").toStringList(),
                 QStringList{QStringLiteral("2008-02-22 09:00  AM Smith, John A 30 Doe, Jane M")});
    }

    // A new booking of a room repeated every day from Monday, Date To on Friday: Monday to Friday.
    void roomSeriesMondayToFriday()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        showWeek(s, V::IDC_ROOMS_RADIO);
        view->RoomSelector()->setCurrentIndex(1);
        // Entry 1 of the selector is the first room. The other room tests rely on this when they
        // set the same index without checking it.
        QCOMPARE(view->m_strSelectedRoom, Room1);
        doubleClickSlot(view, Monday, Room1, QTime(7, 30));
        auto *dialog = static_cast<CDlgRoomAppointment *>(view->RoomDialog());
        QVERIFY(dialog->isVisible());
        QCOMPARE(ztest::DialogDriver(dialog).as<zui::Text3DLabel>(CDlgRoomAppointment::IDC_TITLE)->caption(),
                 QStringLiteral("Appointment for OR 1"));
        ztest::DialogDriver d(dialog);
        ztest::ScriptedMessages messages;
        // Without a doctor nothing is stored and the dialog stays, so the rest can be filled in
        // and Save pressed again.
        d.click(CDlgRoomAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please select a doctor")});
        chooseEntry(d.as<QComboBox>(CDlgRoomAppointment::IDC_DOCTOR), Brown);
        chooseEntry(d.as<QComboBox>(CDlgRoomAppointment::IDC_ANESTHESIOLOGIST), Gas);
        chooseEntry(d.as<QComboBox>(CDlgRoomAppointment::IDC_ANESTHESIA), QStringLiteral("General"));
        d.as<zui::PvComboBox>(CDlgRoomAppointment::IDC_PATIENT)->setCurrentIndex(2);
        d.type(CDlgRoomAppointment::IDC_PROCEDURE, QStringLiteral("Arthroscopy"));
        // No interval is chosen afterwards, so the series runs at the dialog's first setting,
        // every day. The Date To counts: 18 to 22 February gives five rows.
        d.click(CDlgRoomAppointment::IDC_MULTIPLE);
        d.type(CDlgRoomAppointment::IDC_DATETO, Monday.addDays(4).toString(QStringLiteral("MMddyyyy")));
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_dialog"));
        messages.clear();
        d.click(CDlgRoomAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(rooms(s, QStringLiteral("group_concat(Date, ',')")),
                 QStringLiteral("2008-02-18,2008-02-19,2008-02-20,2008-02-21,2008-02-22"));
        // DISTINCT folds the five rows into one line, so a single line means that they agree in
        // each of these columns. The doctor stands in Personal Name, the column that holds the
        // staff member in the other table.
        QCOMPARE(rooms(s, QStringLiteral("DISTINCT Room, \"Personal Name\", \"Start Time\", \"Appointment Name\", "
                                         "Anesthesiologist, \"Anesthetic Type\", \"Appointment Reason\"")),
                 QStringLiteral("OR 1|Brown, Amy|1899-12-30 07:30:00|Roe, Richard|Gas, Bob|General|Arthroscopy"));
        // The room schedule shows the series, and still names the room.
        QCOMPARE(view->Schedule()->Items().Count(), 5);
        QCOMPARE(view->m_strSelectedName, Room1);
        QCOMPARE(othersFlag(s, zshared::RoomAppointmentsChange), QStringLiteral("1"));
        QVERIFY(view->Poller()->isActive() && s.frame()->isEnabled());
    }

    // Every date of a series is checked, also those the schedule does not show.
    void seriesConflictOnALaterDateIsAsked()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            // Starts at 7:35, five minutes after the series, so the check must compare spans of
            // time and not just equal start times.
            AppointmentRecord r = appointment(Monday.addDays(14), QTime(7, 35), 30);
            r.room = Room1;
            storeRoom(folder, r);
        });
        V *view = s.view();
        showWeek(s, V::IDC_ROOMS_RADIO);
        view->RoomSelector()->setCurrentIndex(1);
        doubleClickSlot(view, Monday, Room1, QTime(7, 30));
        ztest::DialogDriver d(view->RoomDialog());
        chooseEntry(d.as<QComboBox>(CDlgRoomAppointment::IDC_DOCTOR), Brown);
        d.click(CDlgRoomAppointment::IDC_MULTIPLE);
        chooseEntry(d.as<QComboBox>(CDlgRoomAppointment::IDC_HOWOFTEN), QStringLiteral("Weekly"));
        // The Date To is 9 March, which lets in the third Monday, 3 March, where the stored
        // booking lies.
        d.type(CDlgRoomAppointment::IDC_DATETO, Monday.addDays(20).toString(QStringLiteral("MMddyyyy")));
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdNo);
        d.click(CDlgRoomAppointment::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Conflict});
        // No refuses the series as a whole; the two free Mondays are not stored either.
        QCOMPARE(rooms(s, QStringLiteral("count(*)")), QStringLiteral("1"));
        // The answer Yes stores all three dates in spite of the conflict. 3 March then stands
        // twice, first the row stored before the scheduler started and last the end of the series.
        messages.answer(zui::IdYes);
        d.click(CDlgRoomAppointment::IDC_SAVE);
        // 18 Feb, 25 Feb and 3 Mar; 10 Mar is after the Date To.
        QCOMPARE(rooms(s, QStringLiteral("group_concat(Date, ',')")),
                 QStringLiteral("2008-03-03,2008-02-18,2008-02-25,2008-03-03"));
    }

    // Rooms are booked in the one to seven day views only.
    void roomsCannotBeAddedInTheDailyPlannerOrMonth()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        ztest::ScriptedMessages messages;
        // showWeek is left out on purpose: the scheduler starts on today with a column for each
        // room, and that is the view in which a booking must be refused.
        doubleClickSlot(view, QDate::currentDate(), Room1, QTime(9, 0));
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("You cannot add appointments for OR's in daily or monthly view modes")});
        // The item that a double click puts on the schedule must not stay behind after the
        // refusal.
        QCOMPARE(view->Schedule()->Items().Count(), 0);
        QVERIFY(!view->RoomDialog()->isVisible());
        QVERIFY(view->Poller()->isActive());
    }

    // A room booking is made in its room's column. With no room on the
    // schedule (none set up yet, or set up while the scheduler runs, which
    // takes them at its next start) a booking would be stored for no room
    // and never be shown again: it is refused with a message that says what
    // to do, and nothing is stored.
    void roomsCannotBeBookedWithoutARoom()
    {
        // prepare runs before the fixture is complete, so the path of the lists' file is built
        // from the folder it is given. The rooms must be gone before the frame is made, because
        // the view takes them at its start.
        ztest::SchedulerFixture s([](const QString &folder) {
            ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                          QStringLiteral("DELETE FROM Rooms;"));
        });
        V *view = s.view();
        showWeek(s, V::IDC_ROOMS_RADIO);
        QCOMPARE(view->RoomSelector()->text(), QStringLiteral("All Rooms"));
        ztest::ScriptedMessages messages;
        doubleClickSlot(view, Monday, QString(), QTime(9, 0));
        QCOMPARE(messages.texts(), QStringList{V::NoRoomsText()});
        QCOMPARE(view->Schedule()->Items().Count(), 0);
        // The dialog may not have been made at all at this point, so a null pointer counts as not
        // shown.
        QVERIFY(!view->RoomDialog() || !view->RoomDialog()->isVisible());
        QVERIFY(view->Poller()->isActive());
        QCOMPARE(rooms(s, QStringLiteral("count(*)")), QStringLiteral("0"));
    }

    // Another workstation holds the schedule's database past the wait when
    // a booking is saved: one message in plain words saying so, that
    // nothing was stored and that Save stores it; the dialog stays with
    // everything typed and the new item stays on the schedule; nothing is
    // stored. Save once the other workstation let go stores the booking.
    // Every booking dialog, single and series.
    // Every window the scheduler opens belongs to its main window (the
    // desktop keeps it above that window), also those the program makes
    // without a parent: the bookings (shown while the main window is
    // disabled), the business centre's entry, the setup, the first-available
    // search and the missed appointments.
    void everyDialogBelongsToTheSchedulersWindow_data()
    {
        // The name of each data row is also its value, and the test picks the way to open the
        // window by it.
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"staff", "room", "business", "setup", "find available", "missed"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void everyDialogBelongsToTheSchedulersWindow()
    {
        QFETCH(QString, kind);
        ztest::SchedulerFixture s;
        V *view = s.view();
        ztest::ScriptedMessages messages;
        QWidget *owner = nullptr;
        QString shown;
        // Runs while the modal dialog is open. It notes owner and title first, as both are gone
        // once the dialog closes, and then rejects it; without that the call that opened the
        // dialog would not return and the test would hang.
        const auto noteModal = [&](QWidget *dialog) {
            owner = zui::transientOwner(dialog);
            shown = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        // Stays null for the modal kinds, whose values noteModal has already noted. For the others
        // the window is still open after the action and is looked at below.
        QWidget *modeless = nullptr;
        if (kind == QLatin1String("staff")) {
            showWeek(s, V::IDC_STAFF_RADIO);
            doubleClickSlot(view, Monday, Smith, QTime(10, 0));
            modeless = view->StaffDialog();
        } else if (kind == QLatin1String("room")) {
            showWeek(s, V::IDC_ROOMS_RADIO);
            view->RoomSelector()->setCurrentIndex(1);
            doubleClickSlot(view, Monday, Room1, QTime(7, 30));
            modeless = view->RoomDialog();
        } else if (kind == QLatin1String("business")) {
            showWeek(s, V::IDC_BUSINESS_RADIO);
            // Set up before the double click, which does not return until the dialog is closed.
            ztest::whenModal(noteModal);
            doubleClickSlot(view, Monday.addDays(1), QStringLiteral("Business Center"), QTime(12, 0));
        } else if (kind == QLatin1String("setup")) {
            ztest::whenModal(noteModal);
            QTest::mouseClick(view->Button(V::ID_ADMINISTRATION), Qt::LeftButton);
            QTest::mouseClick(view->Button(V::ID_SETUP_BUTTON), Qt::LeftButton);
        } else if (kind == QLatin1String("find available")) {
            showWeek(s, V::IDC_STAFF_RADIO);
            s.frame()->commandAction(V::ID_FIND_FIRST_AVAILABLE)->trigger();
            modeless = view->FindAvailableDialog();
        } else {
            showWeek(s, V::IDC_STAFF_RADIO);
            s.frame()->commandAction(V::ID_MISSED_APPOINTMENTS)->trigger();
            // The window is searched for among the visible top-level windows by its class.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && qobject_cast<CDlgAppointmentSearchBase *>(w))
                    modeless = w;
        }
        if (modeless) {
            QVERIFY(modeless->isVisible());
            owner = zui::transientOwner(modeless);
            shown = modeless->windowTitle();
        }
        // An empty title means that no window was seen. The messages collected so far are printed
        // then, as a refusal told in a box is the likely reason.
        QVERIFY2(!shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(owner, static_cast<QWidget *>(s.frame()));
    }

    void aFailedSaveKeepsTheDialog_data()
    {
        // told begins the sentence the user reads, stored lists the rows expected after the second
        // Save, and line names the routine that failed first.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line"); // the failing routine's line, first in the message
        const QString staff = QStringLiteral("The appointment");
        const QString room = QStringLiteral("The operating room booking");
        const QString write = QStringLiteral("Error in save_update-delete");
        const QString writeRoom = QStringLiteral("Error in save_update-delete OR (FormApptPatient)");
        // The blank at the end belongs to the compared text.
        const QString conflict = QStringLiteral("Error in check conflict ");
        QTest::newRow("staff") << QStringLiteral("staff") << staff << QStringLiteral("2008-02-18|Knee") << write;
        // A date outside the loaded week has to be checked in the database, so the held file
        // already stops the conflict check. The plain staff row gets as far as the write and so
        // expects the other line.
        QTest::newRow("staff, after the shown days")
            << QStringLiteral("staff later") << staff << QStringLiteral("2008-03-03|Knee") << conflict;
        QTest::newRow("room") << QStringLiteral("room") << room << QStringLiteral("2008-02-18|Arthroscopy")
                              << writeRoom;
        // Expects the conflict check to fail as well, because the dates of a series are looked up
        // before the first row is written.
        QTest::newRow("room series") << QStringLiteral("room series") << room
                                     << QStringLiteral("2008-02-18|Arthroscopy\n2008-02-19|Arthroscopy\n"
                                                       "2008-02-20|Arthroscopy\n2008-02-21|Arthroscopy\n"
                                                       "2008-02-22|Arthroscopy")
                                     << conflict;
        QTest::newRow("business centre") << QStringLiteral("business") << QStringLiteral("The Business Center entry")
                                         << QStringLiteral("2008-02-19|Staff meeting") << write;
    }
    void aFailedSaveKeepsTheDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        QFETCH(QString, line);
        ztest::SchedulerFixture s;
        V *view = s.view();
        // The text typed into the dialog, which is looked for twice: in the field after the failed
        // save and in the row after the second one.
        const QString text = kind.startsWith(QLatin1String("staff")) ? QStringLiteral("Knee")
                             : kind == QLatin1String("business")     ? QStringLiteral("Staff meeting")
                                                                     : QStringLiteral("Arthroscopy");
        // The reason of an appointment is stored in Appointment Reason, the note of a Business
        // Center entry in Comments. The room rows are sorted by date to match the expected series.
        const QString storedNow = kind.startsWith(QLatin1String("room"))
                                      ? QStringLiteral("SELECT Date, \"Appointment Reason\" FROM OperatingRooms "
                                                       "ORDER BY Date")
                                  : kind == QLatin1String("business")
                                      ? QStringLiteral("SELECT Date, Comments FROM Personal")
                                      : QStringLiteral("SELECT Date, \"Appointment Reason\" FROM Personal");
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        ztest::ScriptedMessages messages;
        // The save with the database held, then with it let go: what the
        // dialog showed after the first.
        ztest::HeldSave seen;
        // The starting values are ones the checks at the end reject, so the test also fails if the
        // look at the dialog never takes place.
        bool typedKept = false;
        int items = -1;
        bool mainWindowShut = false;
        // The first function presses Save, the second looks at the dialog after the failed save
        // and before the other process lets go. Looking any later would find the dialog already
        // closed by the save that works.
        const auto saveTwice = [&](QDialog *dialog, int saveId, int textId) {
            ztest::DialogDriver d(dialog);
            seen = ztest::pressWhileHeld(
                other, s.database(), dialog, messages, [&] { d.click(saveId); },
                [&] {
                    typedKept = d.as<QPlainTextEdit>(textId)->toPlainText() == text;
                    items = view->Schedule()->Items().Count();
                    mainWindowShut = !s.frame()->isEnabled();
                    return typedKept;
                });
        };
        if (kind == QLatin1String("business")) {
            showWeek(s, V::IDC_BUSINESS_RADIO);
            // The callback runs inside the double click below, so the locals it refers to are
            // still alive and the results are ready when that call returns.
            ztest::whenModal([&](QWidget *shown) {
                auto *dialog = static_cast<QDialog *>(shown);
                ztest::DialogDriver(dialog).type(CDlgBusinessAppointment::IDC_NOTES, text);
                saveTwice(dialog, CDlgBusinessAppointment::IDC_SAVE, CDlgBusinessAppointment::IDC_NOTES);
                mainWindowShut = true; // modal: the window is blocked by the dialog
            });
            doubleClickSlot(view, Monday.addDays(1), QStringLiteral("Business Center"), QTime(12, 0));
        } else if (kind.startsWith(QLatin1String("staff"))) {
            showWeek(s, V::IDC_STAFF_RADIO);
            doubleClickSlot(view, Monday, Smith, QTime(10, 0));
            auto *dialog = static_cast<CDlgStaffAppointment *>(view->StaffDialog());
            ztest::DialogDriver d(dialog);
            d.as<zui::PvComboBox>(CDlgStaffAppointment::IDC_PATIENT)->setCurrentIndex(1);
            chooseEntry(d.as<QComboBox>(CDlgStaffAppointment::IDC_TYPE), QStringLiteral("Follow-up"));
            d.type(CDlgStaffAppointment::IDC_REASON, text);
            // 3 March, two weeks after the clicked slot; this is the only difference from the
            // plain staff case.
            if (kind == QLatin1String("staff later"))
                d.type(CDlgStaffAppointment::IDC_DATE, Monday.addDays(14).toString(QStringLiteral("MMddyyyy")));
            saveTwice(dialog, CDlgStaffAppointment::IDC_SAVE, CDlgStaffAppointment::IDC_REASON);
        } else {
            showWeek(s, V::IDC_ROOMS_RADIO);
            view->RoomSelector()->setCurrentIndex(1);
            doubleClickSlot(view, Monday, Room1, QTime(7, 30));
            auto *dialog = static_cast<CDlgRoomAppointment *>(view->RoomDialog());
            ztest::DialogDriver d(dialog);
            chooseEntry(d.as<QComboBox>(CDlgRoomAppointment::IDC_DOCTOR), Brown);
            d.as<zui::PvComboBox>(CDlgRoomAppointment::IDC_PATIENT)->setCurrentIndex(2);
            d.type(CDlgRoomAppointment::IDC_PROCEDURE, text);
            if (kind == QLatin1String("room series")) {
                d.click(CDlgRoomAppointment::IDC_MULTIPLE);
                d.type(CDlgRoomAppointment::IDC_DATETO, Monday.addDays(4).toString(QStringLiteral("MMddyyyy")));
            }
            saveTwice(dialog, CDlgRoomAppointment::IDC_SAVE, CDlgRoomAppointment::IDC_PROCEDURE);
        }
        // One box for the whole failure, even for the series with its five dates.
        QCOMPARE(seen.told.size(), 1);
        QCOMPARE(ztest::splitFailure(seen.told.first()).line, line);
        const QString first = ztest::splitFailure(seen.told.first()).cause;
        // The cause has to name what was not saved and the file in use, and then say that nothing
        // was stored and what to press. It is compared in parts, so the wording in between may
        // change.
        QVERIFY2(first.startsWith(told
                                  + QStringLiteral(" could not be saved: another program or workstation is "
                                                   "using \"Scheduler_DataBase.mdb\"")),
                 qPrintable(first));
        QVERIFY2(first.contains(QLatin1String("Nothing was stored")) && first.contains("press Save"),
                 qPrintable(first));
        QVERIFY(seen.stayedOpen);
        QVERIFY(typedKept);
        // The item the double click made is still on the schedule after the failed save. Taking it
        // off would leave the open dialog without the booking it stands for.
        QCOMPARE(items, 1);
        QVERIFY(mainWindowShut);
        // The second Save stored it, without a word; the rows are the
        // booking's alone: the failed save stored nothing.
        QCOMPARE(messages.texts(), QStringList());
        // Comparing the full rows and not a count shows both sides: a row left by the failed save
        // would appear twice, and a series cut short would lack a date.
        QCOMPARE(ztest::sqlite(s.database(), storedNow), stored);
        QVERIFY(s.frame()->isEnabled());
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());
    }

    // A business-centre entry is written with its own values only, never
    // with the patient of the last staff appointment.
    void businessCenterEntry()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        showWeek(s, V::IDC_STAFF_RADIO);
        // Books Doe first, so that the view and the database hold patient values that could find
        // their way into the entry made next.
        doubleClickSlot(view, Monday, Smith, QTime(9, 0));
        ztest::DialogDriver staff(view->StaffDialog());
        staff.as<zui::PvComboBox>(CDlgStaffAppointment::IDC_PATIENT)->setCurrentIndex(1);
        chooseEntry(staff.as<QComboBox>(CDlgStaffAppointment::IDC_TYPE), QStringLiteral("Follow-up"));
        staff.click(CDlgStaffAppointment::IDC_SAVE);

        QTest::mouseClick(view->Radio(V::IDC_BUSINESS_RADIO), Qt::LeftButton);
        // The staff appointment also shows in this mode, which is why the entry has to be searched
        // for further down.
        QCOMPARE(view->Schedule()->Items().Count(), 1);
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(CDlgBusinessAppointment::IDC_NOTES, QStringLiteral("Staff meeting"));
            d.click(CDlgBusinessAppointment::IDC_CONFIRMED);
            ztest::saveScreenshot(dialog, QStringLiteral("scheduler_business_dialog"));
            d.click(CDlgBusinessAppointment::IDC_SAVE);
        });
        doubleClickSlot(view, Monday.addDays(1), QStringLiteral("Business Center"), QTime(12, 0));
        // The three empty values between the note and Confirmed are the patient's name, id and
        // email; a value left over from the staff booking would stand there.
        QCOMPARE(personal(s, QStringLiteral("\"Personal Name\", Date, \"Start Time\", Comments, \"Appointment Name\", Name, "
                                            "\"Appointment Email\", Confirmation, BackColor"),
                          QStringLiteral("WHERE \"Personal Name\" = 'Business Center'")),
                 QStringLiteral("Business Center|2008-02-19|1899-12-30 12:00:00|Staff meeting||||Confirmed|64250"));
        QCOMPARE(othersFlag(s, zshared::BusinessCenterChange), QStringLiteral("1"));
        QVERIFY(!view->m_bEditing && view->Poller()->isActive());
        // Two items are shown, so the entry is found by its caption, the fixed prefix followed by
        // the typed note.
        long entry = 0;
        for (long key : view->Schedule()->Items().keys())
            if (view->Schedule()->Items().Item(key)->Caption() == QLatin1String("<<Business Center>> Staff meeting"))
                entry = key;
        QVERIFY(entry);

        // Canceled: the other marks go, the canceled colour comes.
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.click(CDlgBusinessAppointment::IDC_CANCELED);
            // Checked before saving, because the marks exclude each other in the dialog already
            // and not only in the stored row.
            QVERIFY(!d.as<QCheckBox>(CDlgBusinessAppointment::IDC_CONFIRMED)->isChecked());
            d.click(CDlgBusinessAppointment::IDC_SAVE);
        });
        doubleClickItem(view, entry);
        // The entry goes from Confirmed with 64250 to Canceled with 3289855. The condition leaves
        // out the staff row, which keeps its own colour.
        QCOMPARE(personal(s, QStringLiteral("Confirmation, BackColor"), QStringLiteral("WHERE \"Personal Name\" = 'Business Center'")),
                 QStringLiteral("Canceled|3289855"));
        QVERIFY(view->Poller()->isActive());

        // The staff appointment shown here cannot be deleted here.
        long staffKey = 0;
        // With two items on the schedule, the one that is not the entry is the staff appointment.
        for (long key : view->Schedule()->Items().keys())
            if (key != entry)
                staffKey = key;
        ztest::ScriptedMessages messages;
        view->Schedule()->selectItem(staffKey);
        view->Schedule()->setFocus();
        QTest::keyClick(view->Schedule(), Qt::Key_Delete);
        // The refusal comes instead of the usual question, and both rows are still there
        // afterwards.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("In Business Center mode, you can only add/modify Business "
                                                              "Center appointments and nothing else.")});
        QCOMPARE(personal(s, QStringLiteral("count(*)")), QStringLiteral("2"));
        QVERIFY(view->Poller()->isActive());
        ztest::saveScreenshot(s.frame(), QStringLiteral("scheduler_business_week"));
    }

private:
    // Lets the tests that drive the model write schedule(view). Two others name a local pointer
    // schedule, which hides this function inside them.
    static zui::ScheduleControl *schedule(V *view) { return view->Schedule(); }
};

// The class with Q_OBJECT stands in this source file, so the moc output is included after it,
// under the file's own name; without that include the test program does not link.
ZENTA_OFFICE_DISPLAY_MAIN(tst_AppointmentEditing)
#include "tst_appointmentediting.moc"
