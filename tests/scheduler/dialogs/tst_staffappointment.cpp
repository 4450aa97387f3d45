// The staff appointment dialog as the office uses it: its lists, the
// patient list, the three marks, Save's checks and its conflict tests.

#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/db/Database.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/suite/ChangePoller.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using S = CDlgStaffAppointment;

namespace {

// Compared whole with the dialog's text, so the line break and the blank before the question mark
// count. Both the accepted and the refused conflict below rest on this one string.
const QString Conflict = QStringLiteral("There is conflict in the selected time slot.\nDo you wish to continue ?");

// Chooses as a clerk does, by keyboard, so the combo box also emits the signals of a user's
// choice, which a bare setCurrentIndex would not do in full. The loop is bounded by the entry
// count: a text that is not in the list ends in the failing comparison and does not hang. That
// comparison returns from this helper alone, so the caller may still run on.
void chooseEntry(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    // Home first, because the search below goes downwards and would miss entries above the current
    // one.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
}

// The week of 18 February, five days, in staff mode (Smith shown).
void showStaffWeek(ztest::SchedulerFixture &s)
{
    V *view = s.view();
    // The mode comes first, then the date, then the day style; the check at the end proves that
    // the three together gave Monday to Friday.
    QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
    ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    QComboBox *style = view->DayStyleCombo();
    // Home makes the start known whatever style was current, and two steps down reach the third
    // entry. The last shown day must then be Monday plus four, 22 February.
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Home);
    QTest::keyClick(style, Qt::Key_Down);
    QTest::keyClick(style, Qt::Key_Down);
    QCOMPARE(view->Schedule()->LastDate(), Monday.addDays(4));
}

// Opens a new appointment by a double click in the middle of Smith's slot on Monday. The view must
// already show that day in staff mode, as showStaffWeek leaves it, and the slot must be free, or
// the click would land on an appointment. Returns null when the dialog does not show, so callers
// check the result before using it.
S *openNew(ztest::SchedulerFixture &s, const QTime &at)
{
    V *view = s.view();
    const QRect slot = view->Schedule()->slotRect(Monday, Smith, at);
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
    auto *dialog = static_cast<S *>(view->StaffDialog());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Reads the stored staff appointments straight from the database file, past the program's own
// objects. The rows come one to a line in rowid order with "|" between the columns, so a row just
// added is the last line. The columns go into the statement as given: a name with a blank in it
// must bring its own double quotes.
QString personal(const ztest::SchedulerFixture &s, const QString &columns)
{
    return ztest::sqlite(s.database(), QStringLiteral("SELECT %1 FROM Personal ORDER BY rowid").arg(columns));
}

} // namespace

// Each test builds its own fixture, so appointments and patients changed in one do not reach the
// next. The tests mix clicks on the dialog's controls with looks at its members and at the tables,
// to show that all three agree.
class tst_StaffAppointment : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test; the clearing in init runs before each test and each data
    // row, so a setting left by one row cannot steer another.
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    // Durations and starts step by the view's interval over the day's hours.
    void listsFollowTheInterval_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstDuration");
        QTest::addColumn<QString>("lastStart");
        // The day is 8 hours, 480 minutes, so the entry count is 480 / 15 = 32, then 480 / 30 = 16
        // and 480 / 60 = 8. The last start lies one interval before 4 PM: 03:45, 03:30 and 03:00.
        // The blanks around the durations and the two before AM or PM are part of the entries.
        QTest::newRow("15 minutes") << 0 << 32 << QStringLiteral(" 00:15 ") << QStringLiteral("03:45  PM");
        QTest::newRow("30 minutes") << 1 << 16 << QStringLiteral(" 00:30 ") << QStringLiteral("03:30  PM");
        QTest::newRow("60 minutes") << 2 << 8 << QStringLiteral(" 01:00 ") << QStringLiteral("03:00  PM");
    }
    void listsFollowTheInterval()
    {
        QFETCH(int, code);
        QFETCH(int, count);
        QFETCH(QString, firstDuration);
        QFETCH(QString, lastStart);
        ztest::SchedulerFixture s;
        // The interval belongs to the view, not to the dialog, and must be set before Initialize
        // fills the lists.
        s.view()->m_nIntervalCode = code;
        // Built on the stack without being shown. It is declared after the fixture and so
        // destroyed before it, which keeps the view it points to alive for its whole life.
        S dialog;
        dialog.m_pView = s.view();
        dialog.m_dtDayStart = QTime(8, 0);
        dialog.m_nHours = 8;
        dialog.Initialize();
        ztest::DialogDriver d(&dialog);
        QComboBox *durations = d.as<QComboBox>(S::IDC_DURATION);
        QComboBox *starts = d.as<QComboBox>(S::IDC_START);
        QCOMPARE(durations->count(), count);
        QCOMPARE(durations->itemText(0), firstDuration);
        // The longest duration is the full day whatever the interval: 32 x 15 minutes and 8 x 60
        // minutes both give 08:00.
        QCOMPARE(durations->itemText(count - 1), QStringLiteral(" 08:00 "));
        QCOMPARE(starts->count(), count);
        QCOMPARE(starts->itemText(0), QStringLiteral("08:00  AM"));
        // The last start is the day's start plus count - 1 intervals. With 15 minutes that is
        // 08:00 plus 31 x 15 minutes, or 7:45 hours, which gives 03:45 PM.
        QCOMPARE(starts->itemText(count - 1), lastStart);
        // The appointment types do not depend on the interval; the count is the same for the three
        // rows.
        QCOMPARE(d.as<QComboBox>(S::IDC_TYPE)->count(), 3);
    }

    // The patient list: by last name, "Last, First MI" (MI only when there
    // is one), the six columns, and no row without an identifier or a name.
    // The build holds the view's poll and leaves the view as it found it.
    void patientList()
    {
        // Adds one patient without a first name, one without an identifier and one complete. The
        // complete one has a NULL middle initial, which must leave neither a trailing blank nor an
        // empty part in "Baker, Bea".
        ztest::SchedulerFixture s([](const QString &folder) {
            ztest::sqlite(folder + QStringLiteral("/ORVO_DataBase.mdb"),
                          QStringLiteral("INSERT INTO PatientInformation (ID, LastName, MI, FirstName, Email) VALUES "
                                         "('NF000009', 'Nofirst', 'X', '', 'x@example.org'),"
                                         "('', 'Noid', '', 'Nick', ''),"
                                         "('BB000010', 'Baker', NULL, 'Bea', 'bea@example.org');"));
        });
        V *view = s.view();
        showStaffWeek(s);
        S *dialog = openNew(s, QTime(10, 0));
        QVERIFY(dialog);
        auto *list = ztest::DialogDriver(dialog).as<zui::PvComboBox>(S::IDC_PATIENT);
        // Column 0 holds the name and column 2 the identifier; both are collected so that a name
        // paired with another patient's identifier would show.
        QStringList names, ids;
        for (int r = 0; r < list->count(); ++r) {
            names << list->itemText(r, 0);
            ids << list->itemText(r, 2);
        }
        QCOMPARE(names, (QStringList{QStringLiteral("Able, Ann"), QStringLiteral("Baker, Bea"), Doe, Roe}));
        QCOMPARE(ids, (QStringList{QStringLiteral("AA000003"), QStringLiteral("BB000010"), QStringLiteral("DJ000001"),
                                   QStringLiteral("RR000002")}));
        // Row 2 is Jane Doe after the sort. Columns 1, 3, 4 and 5 are phone, sex, age and e-mail.
        QCOMPARE((QStringList{list->itemText(2, 1), list->itemText(2, 3), list->itemText(2, 4), list->itemText(2, 5)}),
                 (QStringList{QStringLiteral("(555) 555-0101"), QStringLiteral("Female"), QStringLiteral("41"),
                              QStringLiteral("jane@example.org")}));
        // The count is of the rows read, not of those listed: the four names above and the two
        // rows left out make 6.
        QCOMPARE(dialog->m_nPatientCount, 6);

        // A rebuild (another program changed a patient) while the dialog is
        // open: the poll waits for it, the edit stays an edit.
        bool heldDuringRead = false;
        // Opening the new appointment has put the view into editing. The rebuilds below must leave
        // this flag as it is, so it is checked beforehand.
        QVERIFY(view->m_bEditing);
        ztest::sqlite(s.folder() + QStringLiteral("/ORVO_DataBase.mdb"),
                      QStringLiteral("UPDATE PatientInformation SET LastName = 'Zed' WHERE ID = 'AA000003'"));
        ztest::ScriptedMessages messages;
        // The poll has to be running before the rebuild, otherwise finding it active afterwards
        // would not show that the build started it again.
        view->Poller()->start();
        // Looks at the state at the moment the patient table is read, which cannot be seen from
        // outside once the build has returned. If no statement names the table the flag stays
        // false, so the check also proves that the table was read again.
        zdb::Database::setStatementObserver([&](const QString &, const QString &sql) {
            if (sql.contains(QStringLiteral("PatientInformation")))
                heldDuringRead = view->Poller()->isHeld() && !view->Poller()->isActive() && dialog->m_bBuilding;
        });
        dialog->BuildPatientList();
        // The observer holds references to this test's local variables, so it is taken off as soon
        // as the build is over and before they go out of scope.
        zdb::Database::setStatementObserver({});
        QVERIFY(heldDuringRead);
        QVERIFY(!view->Poller()->isHeld() && view->Poller()->isActive() && !dialog->m_bBuilding);
        QVERIFY(view->m_bEditing);
        // Able has become Zed, so Ann moves from the first row to the last: the list was read and
        // sorted anew, not patched in place.
        QCOMPARE(list->itemText(list->count() - 1, 0), QStringLiteral("Zed, Ann"));
        QCOMPARE(messages.texts(), QStringList());

        // A table that cannot be read: told, thrown on, and the poll runs again.
        ztest::sqlite(s.folder() + QStringLiteral("/ORVO_DataBase.mdb"), QStringLiteral("DROP TABLE PatientInformation"));
        // The build reports the failure and then throws, so the test must catch here to be able to
        // look at the state left behind.
        bool thrown = false;
        try {
            dialog->BuildPatientList();
        } catch (const std::exception &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // One box: the build's line, then the plain words.
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().constFirst()).line,
                 QStringLiteral("Error in building the patient list (Appointment)"));
        QVERIFY2(ztest::splitFailure(messages.texts().constFirst())
                     .cause.startsWith(QStringLiteral("The patient list could not be read: ")),
                 qPrintable(messages.texts().constFirst()));
        // The failing way out must release the same things as the good one: the hold on the poll
        // and the building flag, with the edit still open.
        QVERIFY(!view->Poller()->isHeld() && !dialog->m_bBuilding && view->m_bEditing);
        // The names of the former build are gone too; a failed read does not leave an outdated
        // list to choose from.
        QCOMPARE(list->count(), 0);
        ztest::DialogDriver(dialog).click(S::IDC_CLOSE);
    }

    // The dropped patient list of either booking dialog shows the names
    // alone, without headings: the other columns (phone, identifier, sex,
    // age, e-mail) are the dialog's, not the clerk's.
    void patientListShowsTheNamesAlone_data()
    {
        QTest::addColumn<bool>("room");
        QTest::newRow("staff appointment") << false;
        QTest::newRow("operating-room appointment") << true;
    }
    void patientListShowsTheNamesAlone()
    {
        QFETCH(bool, room);
        ztest::SchedulerFixture s;
        V *view = s.view();
        QWidget *dialog = nullptr;
        // Each dialog has its own control number for the patient list, so the number is replaced
        // together with the dialog in the room case.
        int list = S::IDC_PATIENT;
        if (room) {
            QTest::mouseClick(view->Radio(V::IDC_ROOMS_RADIO), Qt::LeftButton);
            ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
            QComboBox *style = view->DayStyleCombo();
            style->setFocus();
            // One step down from Home takes the second day style here, where the staff week takes
            // the third.
            QTest::keyClick(style, Qt::Key_Home);
            QTest::keyClick(style, Qt::Key_Down);
            view->RoomSelector()->setCurrentIndex(1);
            // The slot is asked for after mode, date, style and room are set, since each of them
            // decides what the schedule shows and where.
            const QRect slot = view->Schedule()->slotRect(Monday, Room1, QTime(7, 30));
            QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
            dialog = view->RoomDialog();
            list = CDlgRoomAppointment::IDC_PATIENT;
        } else {
            showStaffWeek(s);
            dialog = openNew(s, QTime(10, 0));
        }
        QVERIFY(dialog && dialog->isVisible());
        auto *patients = ztest::DialogDriver(dialog).as<zui::PvComboBox>(list);
        // Qt opens no popup for an empty combo box, so without a patient the wait below would run
        // out for a reason that has nothing to do with columns.
        QVERIFY(patients->count() > 0);
        patients->comboBox()->showPopup();
        auto *dropped = qobject_cast<QTreeView *>(patients->comboBox()->view());
        QVERIFY(dropped);
        ZENTA_TRY_VERIFY(dropped->isVisible());
        QVERIFY(dropped->isHeaderHidden());
        QVERIFY(!dropped->isColumnHidden(0));
        // Starts at 1 because column 0 is the name, the one column that must show. The column's
        // number is the failure text.
        for (int c = 1; c < patients->columnCount(); ++c)
            QVERIFY2(dropped->isColumnHidden(c), qPrintable(QString::number(c)));
        // No wider than the names and the frame around them.
        QVERIFY2(
            dropped->window()->width() < dropped->columnWidth(0) + 60,
            qPrintable(
                QStringLiteral("%1 for a column of %2").arg(dropped->window()->width()).arg(dropped->columnWidth(0))));
        // Taken while the list is still dropped; it is closed only after the picture.
        ztest::saveScreenshot(dialog,
                              room ? QStringLiteral("room_patient_list") : QStringLiteral("staff_patient_list"));
        patients->comboBox()->hidePopup();
    }

    // Canceled never stays with the two other marks.
    void marks()
    {
        ztest::SchedulerFixture s;
        showStaffWeek(s);
        S *dialog = openNew(s, QTime(10, 0));
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        ztest::ScriptedMessages messages;
        // The two marks may stand together. Ticking Canceled as the third must take both away
        // without a question.
        d.click(S::IDC_CONFIRMED);
        d.click(S::IDC_CHECKEDIN);
        d.click(S::IDC_CANCELED);
        QVERIFY(!d.as<QCheckBox>(S::IDC_CONFIRMED)->isChecked() && !d.as<QCheckBox>(S::IDC_CHECKEDIN)->isChecked());
        QCOMPARE(messages.texts(), QStringList());
        // With Canceled ticked, the two clicks are refused one by one, so the same text is
        // expected twice and neither box may keep a tick.
        d.click(S::IDC_CONFIRMED);
        d.click(S::IDC_CHECKEDIN);
        QCOMPARE(messages.texts(),
                 QStringList(2, QStringLiteral("To change the state of these settings, uncheck the Cancel first")));
        QVERIFY(!d.as<QCheckBox>(S::IDC_CONFIRMED)->isChecked() && !d.as<QCheckBox>(S::IDC_CHECKEDIN)->isChecked());
        QVERIFY(d.as<QCheckBox>(S::IDC_CANCELED)->isChecked());
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_staff_dialog"));
        // Escape is Cancel once the ticks changed are let go: the new
        // appointment goes again.
        messages.clear();
        // The answer is laid ready before the key, because the question is asked and answered
        // while the key press is still being handled.
        messages.answer(zui::IdYes);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QVERIFY(!dialog->isVisible());
        // The double click had put a provisional appointment on the schedule. Leaving the dialog
        // must take it off again and leave the main frame ready for input.
        QCOMPARE(s.view()->Schedule()->Items().Count(), 0);
        QVERIFY(s.frame()->isEnabled());
    }

    // A day after the shown ones is tested against the table: touching
    // appointments are accepted, overlapping ones asked about, and the
    // conflict question comes before the patient check.
    void conflictsAfterTheShownDays()
    {
        // 3 March, well after the shown 18 to 22 February, so the stored appointments of that day
        // are not among the schedule's items and the test must look in the table.
        const QDate later = Monday.addDays(14);
        ztest::SchedulerFixture s([&](const QString &folder) {
            // Stored with other blanks and case: the same person.
            storeStaff(folder, appointment(later, QTime(9, 0), 60), QStringLiteral("SMITH,JOHN  A"));
            storeStaff(folder, appointment(later, QTime(9, 0), 60), Brown);
        });
        showStaffWeek(s);
        S *dialog = openNew(s, QTime(10, 0));
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        ztest::ScriptedMessages messages;
        d.type(S::IDC_DATE, later.toString(QStringLiteral("MMddyyyy")));
        // 09:30 falls inside the stored 09:00 to 10:00 and so overlaps it whatever the new
        // duration is.
        chooseEntry(d.as<QComboBox>(S::IDC_START), QStringLiteral("09:30  AM"));
        // Yes lets Save go on past the conflict, where it stops at the missing patient. The order
        // of the two texts proves the order of the checks.
        messages.answer(zui::IdYes);
        d.click(S::IDC_SAVE);
        QCOMPARE(messages.texts(), (QStringList{Conflict, QStringLiteral("Please select a patient")}));
        messages.clear();
        // The list is sorted by last name, so index 2 is Roe, after Able and Doe; the row read
        // back below confirms it.
        d.as<zui::PvComboBox>(S::IDC_PATIENT)->setCurrentIndex(2);
        // No ends Save at the question: nothing more is asked and the dialog stays open for
        // another time to be chosen.
        messages.answer(zui::IdNo);
        d.click(S::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Conflict});
        QVERIFY(dialog->isVisible());
        messages.clear();
        // The stored appointment ends at 09:00 plus 60 minutes, exactly at the new start. Touching
        // is not overlapping, so Save must go through without a question.
        chooseEntry(d.as<QComboBox>(S::IDC_START), QStringLiteral("10:00  AM"));
        chooseEntry(d.as<QComboBox>(S::IDC_TYPE), QStringLiteral("Post-op"));
        d.click(S::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());
        // The new row is the last by rowid. Day and time are in separate columns, and the start is
        // stored on 1899-12-30, the zero day of OLE dates, so only its time part means anything.
        QCOMPARE(personal(s, QStringLiteral("Date, \"Start Time\", \"Appointment Name\", \"Appointment Email\"")).split('\n').last(),
                 QStringLiteral("2008-03-03|1899-12-30 10:00:00|Roe, Richard|richard@example.org"));

        // The stored appointment itself, opened and saved again unchanged on
        // its later day, is no conflict with its own row.
        V *view = s.view();
        // The week on show does not hold the later day, so the members that opening an appointment
        // would fill are set by hand. The cleared flag says that the appointment already has a row
        // in the table.
        view->m_bNewItem = false;
        dialog->m_strStaffName = Smith;
        dialog->m_dtDate = later;
        dialog->m_dtStart = QTime(10, 0);
        dialog->m_nDuration = ztest::sqlite(s.database(), QStringLiteral("SELECT Duration FROM Personal WHERE "
                                                                         "\"Appointment Name\" = 'Roe, Richard'")).toLong();
        // A text that is no number turns into 0, and an appointment of no length could pass the
        // conflict test without proving anything.
        QVERIFY(dialog->m_nDuration > 0);
        dialog->m_strPatientId = QStringLiteral("RR000002");
        dialog->m_strPatientName = Roe;
        // Runs after the members are set and before CheckConflict, in both cases.
        dialog->SetupAppointment();
        QVERIFY(!dialog->CheckConflict());
        // A new one at that time does conflict with it.
        view->m_bNewItem = true;
        // Nothing but the flag has changed, so the different answer comes from the appointment's
        // own row now counting as somebody else's.
        dialog->SetupAppointment();
        QVERIFY(dialog->CheckConflict());
        // CheckConflict gives its answer by return value alone; the question to the user belongs
        // to Save.
        QCOMPARE(messages.texts(), QStringList());
    }

    // The appointment's patient deleted through "New/Add/Modify Patients":
    // the patient and the appointment type are emptied, in the lists too,
    // so Save asks for both as it shows.
    void patientDeletedFromTheDialogEmptiesTheType()
    {
        ztest::SchedulerFixture s(
            [](const QString &folder) { storeStaff(folder, appointment(Monday, QTime(9, 0), 30)); });
        V *view = s.view();
        showStaffWeek(s);
        // The one stored appointment is the only item on the schedule.
        const long key = view->Schedule()->Items().keys().value(0);
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, view->Schedule()->itemRect(key).center());
        auto *dialog = static_cast<S *>(view->StaffDialog());
        QVERIFY(dialog->isVisible());
        ztest::DialogDriver d(dialog);
        // The type is filled before the deletion, so finding it empty afterwards means something.
        QCOMPARE(d.as<QComboBox>(S::IDC_TYPE)->currentText(), QStringLiteral("Follow-up"));
        // Both steps are laid ready before the click on the patient button, because that click
        // does not return while the modal patient dialog is open. For the same reason the step for
        // the password question is laid ready inside the first one, before Delete is clicked.
        ztest::whenModal([](QWidget *patient) {
            ztest::whenModal([](QWidget *ask) {
                ztest::DialogDriver a(ask);
                a.type(CDlgPassword::PasswordId, ztest::TestLogins::ErasePassword);
                a.click(1);
            });
            ztest::DialogDriver(patient).click(CDlgPatient::IDC_DELETE);
        });
        d.click(S::IDC_NEWPATIENT);
        QCOMPARE(ztest::sqlite(s.folder() + QStringLiteral("/ORVO_DataBase.mdb"),
                               QStringLiteral("SELECT count(*) FROM PatientInformation WHERE ID = 'DJ000001'")),
                 QStringLiteral("0"));
        // Members and controls are checked apart: a type emptied in the member but still shown in
        // the list would let the clerk believe that it is set.
        QVERIFY(dialog->m_strPatientId.isEmpty() && dialog->m_strType.isEmpty());
        QCOMPARE(d.as<zui::PvComboBox>(S::IDC_PATIENT)->currentIndex(), -1);
        QCOMPARE(d.as<QComboBox>(S::IDC_TYPE)->currentIndex(), -1);
        QVERIFY(d.text(S::IDC_PHONE).isEmpty());
        ztest::ScriptedMessages messages;
        // With a patient chosen again, Save gets past the patient check and stops at the type. No
        // conflict is asked about, though the appointment's own row is still in the table.
        d.as<zui::PvComboBox>(S::IDC_PATIENT)->setCurrentIndex(1);
        d.click(S::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please select an appointment type")});
        d.click(S::IDC_CLOSE);
    }

    // A removed patient is told on opening and the patient must be chosen
    // again; the previous patient's e-mail goes with the other fields.
    void removedPatientAndClearedFields()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            AppointmentRecord r = appointment(Monday, QTime(9, 0), 30);
            // Here name carries the patient's identifier, one that no patient has, while
            // appointmentName carries the name to show.
            r.name = QStringLiteral("GONE0001");
            r.appointmentName = QStringLiteral("Gone, Gary");
            storeStaff(folder, r);
        });
        V *view = s.view();
        showStaffWeek(s);
        // In place before the double click, since the message comes while the dialog is opening.
        ztest::ScriptedMessages messages;
        const long key = view->Schedule()->Items().keys().value(0);
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, view->Schedule()->itemRect(key).center());
        auto *dialog = static_cast<S *>(view->StaffDialog());
        QVERIFY(dialog->isVisible());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("This patient has been removed from the database.")});
        QVERIFY(dialog->m_strPatientName.isEmpty() && dialog->m_strType.isEmpty());
        ztest::DialogDriver d(dialog);
        QCOMPARE(d.as<QComboBox>(S::IDC_TYPE)->currentIndex(), -1);
        QCOMPARE(d.as<zui::PvComboBox>(S::IDC_PATIENT)->currentIndex(), -1);
        messages.clear();
        // Index 1 is Jane Doe. Her e-mail has no control checked here, so it is read from the
        // member, where a leftover would otherwise go unseen.
        d.as<zui::PvComboBox>(S::IDC_PATIENT)->setCurrentIndex(1);
        QCOMPARE(dialog->m_strEmail, QStringLiteral("jane@example.org"));
        QCOMPARE(d.text(S::IDC_PHONE), QStringLiteral("(555) 555-0101"));
        // Going back to no choice must empty what the choice had filled, or the next appointment
        // could be saved with Jane's address.
        d.as<zui::PvComboBox>(S::IDC_PATIENT)->setCurrentIndex(-1);
        QVERIFY(dialog->m_strEmail.isEmpty() && dialog->m_strPatientId.isEmpty() && d.text(S::IDC_PHONE).isEmpty());
        d.click(S::IDC_SAVE);
        // Patient and type are both empty, yet one message comes: the patient is checked first and
        // Save stops there.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please select a patient")});
        // Delete answered No keeps the appointment; Yes deletes it.
        messages.clear();
        // The answers are used in order, one for each of the two clicks on Delete.
        messages.answer({zui::IdNo, zui::IdYes});
        d.click(S::IDC_DELETE);
        QVERIFY(dialog->isVisible());
        d.click(S::IDC_DELETE);
        QVERIFY(!dialog->isVisible());
        // Read from the table, so the appointment is gone from the file and not merely from the
        // schedule.
        QCOMPARE(personal(s, QStringLiteral("count(*)")), QStringLiteral("0"));
    }
};

ZENTA_OFFICE_TEST_CLASS(tst_StaffAppointment)
#include "tst_staffappointment.moc"
