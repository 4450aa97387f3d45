// What another workstation stores while a booking dialog of the scheduler
// holds typing: its patients changed (a process of its own), added and
// deleted, appointments booked in the same column. The refresh reads the
// patient lists again and nothing else of the dialog changes: no box comes,
// nothing typed is emptied or replaced, no entry is chosen over the one
// chosen, the caret and the selection stay, a dropped list stays on the
// patient it was on; only the patient's phone, where the user never typed
// nor stands, shows what the other workstation stored. The booking's Save
// stores what was typed, for the patient as the list now names them. The
// console's close request asks about the typing in a box the user did not
// ask for.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/patients/ChangedElsewhere.h"
#include "shared/suite/ChangeFlags.h"
#include "shared/suite/ChangePoller.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/TypingState.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using S = CDlgStaffAppointment;
using R = CDlgRoomAppointment;

namespace {

// Patients of the office beyond the three of every scheduler test, for the
// other workstation to change and remove.
void addPatients(const QString &folder)
{
    ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                  QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, HomePhoneNumber, Age, Sex) "
                                 "VALUES ('MP000010', 'Moss', 'Pia', '5550110', '30', 'Female'),"
                                 "('NT000011', 'Nash', 'Tom', '5550111', '44', 'Male'),"
                                 "('OU000012', 'Ortiz', 'Uma', '5550112', '52', 'Female')"));
}

QString mainDatabase(const ztest::SchedulerFixture &s)
{
    return QDir(s.folder()).filePath(QStringLiteral("ORVO_DataBase.mdb"));
}

// Another workstation adds a patient as its Save does: the row, then the
// change flags of every other workstation.
void addPatientElsewhere(const ztest::SchedulerFixture &s, const QString &id, const QString &last)
{
    ztest::sqlite(mainDatabase(s), QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, "
                                                  "HomePhoneNumber) VALUES ('%1', '%2', 'Al', '5550199')")
                                       .arg(id, last));
    zshared::ChangeFlags(s.folder(), OtherStation, zshared::PatientChangeMain).RaisePatientChange();
}

// Another workstation books Smith or the first room on Monday afternoon and
// raises the flags of that column.
void bookElsewhere(const ztest::SchedulerFixture &s, bool room, int serial)
{
    AppointmentRecord r = appointment(Monday, QTime(13, 0).addSecs(serial * 900), 15, Roe);
    r.room = Room1;
    if (room)
        storeRoom(s.folder(), r);
    else
        storeStaff(s.folder(), r);
    zshared::ChangeFlags(s.folder(), OtherStation, zshared::PatientChangeMain)
        .RaiseForOthers({room ? zshared::RoomAppointmentsChange : zshared::StaffAppointmentsChange});
}

// The booking dialog at Monday 7:30 with Doe chosen and a type or doctor.
QWidget *book(ztest::SchedulerFixture &s, bool room)
{
    QWidget *dialog = openBookingAt730(s.view(), room);
    if (!dialog)
        return nullptr;
    ztest::DialogDriver d(dialog);
    auto *patients = d.as<zui::PvComboBox>(room ? int(R::IDC_PATIENT) : int(S::IDC_PATIENT));
    patients->setCurrentIndex(patients->findItem(QStringLiteral("DJ000001"), 2));
    if (room)
        d.as<QComboBox>(R::IDC_DOCTOR)->setCurrentIndex(0);
    else
        d.as<QComboBox>(S::IDC_TYPE)->setCurrentIndex(1);
    return dialog;
}

QString heldPatient(QWidget *dialog)
{
    if (auto *staff = qobject_cast<S *>(dialog))
        return staff->m_strPatientId;
    return static_cast<R *>(dialog)->m_strPatientId;
}

// Every box, list and tick of the dialog as the user sees it, with the
// control that has the keyboard and its caret and selection; the staff
// dialog's phone apart (it follows the patient while the user leaves it).
QStringList seen(QWidget *dialog, zui::PvComboBox *patients, QWidget *phone)
{
    QStringList state;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w == phone || !w->isVisibleTo(dialog))
            continue;
        const QString id = w->objectName();
        if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->isReadOnly())
            state << id + QStringLiteral(" text ") + line->text();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            state << id + QStringLiteral(" text ") + plain->toPlainText();
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !qobject_cast<zui::PvComboBox *>(w->parent()))
            state << id + QStringLiteral(" entry %1 ").arg(combo->currentIndex()) + combo->currentText();
        else if (auto *tick = qobject_cast<QCheckBox *>(w))
            state << id + (tick->isChecked() ? QStringLiteral(" ticked") : QStringLiteral(" not ticked"));
    }
    // The patient list by the patient it shows, and its list if dropped.
    const int row = patients->currentIndex();
    state << QStringLiteral("patient ") + (row >= 0 ? patients->itemText(row, 2) : QStringLiteral("none"));
    QAbstractItemView *list = patients->comboBox()->view();
    if (list->isVisible()) {
        const QModelIndex at = list->currentIndex();
        state << QStringLiteral("dropped on ")
                     + (at.isValid() ? patients->itemText(at.row(), 2) : QStringLiteral("nothing"));
    }
    state << ztest::typingFocus(dialog);
    return state;
}

QString storedPhone(const ztest::SchedulerFixture &s, const QString &patientId)
{
    return ztest::sqlite(
        mainDatabase(s),
        QStringLiteral("SELECT HomePhoneNumber FROM PatientInformation WHERE ID = '%1'").arg(patientId));
}

// The bookings stored at 7:30 on Monday: patient name, phone, type or
// doctor, reason or procedure, comments.
QString storedBooking(const ztest::SchedulerFixture &s, bool room)
{
    const QString query =
        room
            ? QStringLiteral("SELECT \"Appointment Name\", \"Appointment Phone\", \"Personal Name\", "
                             "\"Appointment Reason\", Comments FROM OperatingRooms WHERE \"Start Time\" LIKE '%07:30%'")
            : QStringLiteral("SELECT \"Appointment Name\", \"Appointment Phone\", \"Appointment Type\", "
                             "\"Appointment Reason\", Comments FROM Personal WHERE \"Start Time\" LIKE '%07:30%'");
    return ztest::sqlite(s.database(), query);
}

} // namespace

class tst_SchedulerTypingKept : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    // One change of the other workstation's while the booking holds typing
    // in its boxes, the caret in the comments with a word selected.
    void bookingKeepsTyping_data()
    {
        QTest::addColumn<bool>("room");
        QTest::addColumn<QString>("change");
        for (const bool room : {false, true}) {
            const QString kind = room ? QStringLiteral("operating-room booking: ") : QStringLiteral("staff booking: ");
            for (const char *change : {"patient renamed", "patient's phone", "patient added first",
                                       "other patient removed", "appointment booked"})
                QTest::newRow(qPrintable(kind + QLatin1String(change))) << room << QString::fromLatin1(change);
        }
    }
    void bookingKeepsTyping()
    {
        QFETCH(bool, room);
        QFETCH(QString, change);
        ztest::SchedulerFixture s(addPatients);
        QWidget *dialog = book(s, room);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        const int reason = room ? int(R::IDC_PROCEDURE) : int(S::IDC_REASON);
        const int comments = room ? int(R::IDC_COMMENTS) : int(S::IDC_COMMENTS);
        d.type(reason, QStringLiteral("knee, left"));
        d.type(comments, QStringLiteral("bring the scans please"));
        auto *box = d.as<QPlainTextEdit>(comments);
        QTextCursor caret = box->textCursor();
        caret.setPosition(10);
        caret.setPosition(15, QTextCursor::KeepAnchor);
        box->setTextCursor(caret);
        auto *patients = d.as<zui::PvComboBox>(room ? int(R::IDC_PATIENT) : int(S::IDC_PATIENT));
        QWidget *phone = room ? nullptr : d.widget(S::IDC_PHONE);
        const QStringList before = seen(dialog, patients, phone);
        ztest::ScriptedMessages messages;

        QString name = QStringLiteral("Doe, Jane M");
        if (change == QLatin1String("patient renamed")) {
            QVERIFY(ztest::changePatientElsewhere(s.folder(), OtherStation, QStringLiteral("DJ000001"),
                                                  {{QStringLiteral("LastName"), QStringLiteral("Dowe")}}));
            name = QStringLiteral("Dowe, Jane M");
        } else if (change == QLatin1String("patient's phone")) {
            QVERIFY(ztest::changePatientElsewhere(s.folder(), OtherStation, QStringLiteral("DJ000001"),
                                                  {{QStringLiteral("HomePhoneNumber"), QStringLiteral("5550177")}}));
        } else if (change == QLatin1String("patient added first")) {
            addPatientElsewhere(s, QStringLiteral("AA000020"), QStringLiteral("Aaron"));
        } else if (change == QLatin1String("other patient removed")) {
            QVERIFY(ztest::removePatientElsewhere(s.folder(), OtherStation, QStringLiteral("MP000010")));
        } else {
            bookElsewhere(s, room, 0);
        }
        s.view()->Poller()->tick();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(seen(dialog, patients, phone), before);
        QCOMPARE(heldPatient(dialog), QStringLiteral("DJ000001"));
        QCOMPARE(patients->text(), name);
        // The phone shows the patient's as stored (the user never typed there).
        if (phone)
            QCOMPARE(d.text(S::IDC_PHONE), storedPhone(s, QStringLiteral("DJ000001")));
        ztest::saveScreenshot(dialog, QStringLiteral("typingkept_") + QString::fromLatin1(QTest::currentDataTag()));

        // Nothing typed was lost: Save stores it, for the patient as named now.
        const QString doctor = room ? d.text(R::IDC_DOCTOR) : QString();
        d.click(room ? int(R::IDC_SAVE) : int(S::IDC_SAVE));
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());
        const QString phoneStored = storedPhone(s, QStringLiteral("DJ000001"));
        QCOMPARE(storedBooking(s, room),
                 QStringList({name, phoneStored, room ? doctor : QStringLiteral("Follow-up"),
                              QStringLiteral("knee, left"), QStringLiteral("bring the scans please")})
                     .join(QLatin1Char('|')));
        // The other workstation's booking is on the schedule once this one's
        // edit has ended.
        if (change == QLatin1String("appointment booked")) {
            s.view()->Poller()->tick();
            ZENTA_TRY_COMPARE(s.view()->Schedule()->itemCount(), 2);
        }
    }

    // A stored booking opened and left as it was asks nothing on Cancel
    // when the other workstation's change showed a new phone of its patient.
    // The user standing in the phone box keeps it as it was, caret and
    // selection with it, while another window has the keyboard too; the new
    // phone shows once the user leaves the box, and Save stores it.
    void anUntouchedBookingAsksNothing_data()
    {
        QTest::addColumn<bool>("inPhone");
        QTest::addColumn<bool>("save");
        QTest::newRow("standing elsewhere, Cancel") << false << false;
        QTest::newRow("standing in the phone, Cancel") << true << false;
        QTest::newRow("standing in the phone, Save") << true << true;
    }
    void anUntouchedBookingAsksNothing()
    {
        QFETCH(bool, inPhone);
        QFETCH(bool, save);
        ztest::SchedulerFixture s([](const QString &folder) {
            addPatients(folder);
            storeStaff(folder, appointment(Monday, QTime(7, 30), 30, Doe));
        });
        QWidget *dialog = openBookingAt730(s.view(), false);
        QVERIFY(dialog);
        QCOMPARE(heldPatient(dialog), QStringLiteral("DJ000001"));
        ztest::DialogDriver d(dialog);
        auto *phone = d.as<QLineEdit>(S::IDC_PHONE);
        const QString phoneBefore = phone->text();
        dialog->activateWindow();
        QVERIFY(ztest::waitForActive(dialog));
        if (inPhone) {
            phone->setFocus(Qt::TabFocusReason);
            phone->setSelection(1, 3);
        }
        QVERIFY(ztest::changePatientElsewhere(s.folder(), OtherStation, QStringLiteral("DJ000001"),
                                              {{QStringLiteral("HomePhoneNumber"), QStringLiteral("5550177")}}));
        ztest::ScriptedMessages messages;
        s.view()->Poller()->tick();
        if (inPhone) {
            QCOMPARE(phone->text(), phoneBefore);
            QCOMPARE(phone->selectionStart(), 1);
            QCOMPARE(phone->selectedText().size(), 3);
            // Another window takes the keyboard for a moment: still there.
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(ztest::waitForActive(&other));
            other.close();
            dialog->activateWindow();
            QVERIFY(ztest::waitForActive(dialog));
            QCOMPARE(phone->text(), phoneBefore);
            // Left with Tab.
            QTest::keyClick(phone, Qt::Key_Tab);
            QVERIFY(dialog->focusWidget() != phone);
        }
        QCOMPARE(phone->text(), QStringLiteral("5550177"));
        if (save) {
            d.click(S::IDC_SAVE);
            QCOMPARE(messages.texts(), QStringList());
            QVERIFY(!dialog->isVisible());
            QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT \"Appointment Phone\" FROM Personal "
                                                               "WHERE Name = 'DJ000001'")),
                     QStringLiteral("5550177"));
            return;
        }
        d.click(S::IDC_CLOSE);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());
    }

    // The booking's patient list dropped, the user gone down it to a
    // patient: a patient added before it and one removed elsewhere leave the
    // list on that patient, and Enter chooses them; the patient renamed
    // there, the list stays on them under the new name, and Enter chooses
    // them. The patient deleted there, nothing is highlighted and Enter
    // chooses nobody, not the first patient left: the booking keeps its
    // patient.
    void aDroppedListStaysOnItsPatient_data()
    {
        QTest::addColumn<bool>("room");
        QTest::addColumn<QString>("change");
        for (const char *change : {"others added and removed", "renamed", "deleted"}) {
            QTest::addRow("staff booking, %s", change) << false << QString::fromLatin1(change);
            QTest::addRow("operating-room booking, %s", change) << true << QString::fromLatin1(change);
        }
    }
    void aDroppedListStaysOnItsPatient()
    {
        QFETCH(bool, room);
        QFETCH(QString, change);
        ztest::SchedulerFixture s(addPatients);
        QWidget *dialog = book(s, room);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        auto *patients = d.as<zui::PvComboBox>(room ? int(R::IDC_PATIENT) : int(S::IDC_PATIENT));
        patients->comboBox()->showPopup();
        QAbstractItemView *list = patients->comboBox()->view();
        QVERIFY(ztest::waitForExposed(list));
        // Doe, then down to Nash (Moss, Nash).
        const int nash = patients->findItem(QStringLiteral("NT000011"), 2);
        list->setCurrentIndex(list->model()->index(patients->findItem(QStringLiteral("DJ000001"), 2), 0));
        for (int row = list->currentIndex().row(); row < nash; ++row)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(patients->itemText(list->currentIndex().row(), 2), QStringLiteral("NT000011"));
        ztest::ScriptedMessages messages;
        if (change == QLatin1String("renamed")) {
            // Now after Ortiz, and after Doe: where Nash stood is another.
            QVERIFY(ztest::changePatientElsewhere(s.folder(), OtherStation, QStringLiteral("NT000011"),
                                                  {{QStringLiteral("LastName"), QStringLiteral("Pace")}}));
        } else if (change == QLatin1String("deleted")) {
            QVERIFY(ztest::removePatientElsewhere(s.folder(), OtherStation, QStringLiteral("NT000011")));
        } else {
            addPatientElsewhere(s, QStringLiteral("AA000020"), QStringLiteral("Aaron"));
            QVERIFY(ztest::removePatientElsewhere(s.folder(), OtherStation, QStringLiteral("MP000010")));
        }
        s.view()->Poller()->tick();
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(list->isVisible());
        QCOMPARE(heldPatient(dialog), QStringLiteral("DJ000001"));
        if (change == QLatin1String("deleted")) {
            QVERIFY(!list->currentIndex().isValid());
            // Not the first patient left: nobody.
            QTest::keyClick(list, Qt::Key_Return);
            QCOMPARE(heldPatient(dialog), QStringLiteral("DJ000001"));
            QCOMPARE(patients->itemText(patients->currentIndex(), 2), QStringLiteral("DJ000001"));
            return;
        }
        const QString name = change == QLatin1String("renamed") ? QStringLiteral("Pace, Tom")
                                                                : QStringLiteral("Nash, Tom");
        QCOMPARE(patients->itemText(list->currentIndex().row(), 2), QStringLiteral("NT000011"));
        QCOMPARE(patients->itemText(list->currentIndex().row(), 0), name);
        QTest::keyClick(list, Qt::Key_Return);
        ZENTA_TRY_VERIFY(!list->isVisible());
        QCOMPARE(heldPatient(dialog), QStringLiteral("NT000011"));
        QCOMPARE(patients->text(), name);
    }

    // A new booking's patient list dropped with no patient chosen yet
    // stands on its first patient, and Return chooses them, as every
    // program's patient lists take Return with no row gone to; also after
    // another workstation's change was read meanwhile, the list standing on
    // the patient it stood on. Down then Return chooses the next one.
    void aDroppedListOnNoPatientTakesTheFirst_data()
    {
        QTest::addColumn<bool>("room");
        QTest::addColumn<bool>("readAgain");
        for (const bool room : {false, true}) {
            const char *kind = room ? "operating-room booking" : "staff booking";
            QTest::addRow("%s", kind) << room << false;
            QTest::addRow("%s, a patient added elsewhere meanwhile", kind) << room << true;
        }
    }
    void aDroppedListOnNoPatientTakesTheFirst()
    {
        QFETCH(bool, room);
        QFETCH(bool, readAgain);
        ztest::SchedulerFixture s(addPatients);
        QWidget *dialog = openBookingAt730(s.view(), room);
        QVERIFY(dialog);
        QCOMPARE(heldPatient(dialog), QString());
        ztest::DialogDriver d(dialog);
        auto *patients = d.as<zui::PvComboBox>(room ? int(R::IDC_PATIENT) : int(S::IDC_PATIENT));
        QCOMPARE(patients->currentIndex(), -1);
        patients->comboBox()->showPopup();
        QAbstractItemView *list = patients->comboBox()->view();
        QVERIFY(ztest::waitForExposed(list));
        QCOMPARE(list->currentIndex().row(), 0);
        const QString first = patients->itemText(0, 2);
        ztest::ScriptedMessages messages;
        if (readAgain) {
            // Added before the first one: the list stays on the one it stood on.
            addPatientElsewhere(s, QStringLiteral("AA000020"), QStringLiteral("Aaron"));
            s.view()->Poller()->tick();
            QVERIFY(list->isVisible());
            QCOMPARE(patients->itemText(0, 2), QStringLiteral("AA000020"));
            QCOMPARE(list->currentIndex().row(), 1);
        }
        QTest::keyClick(list, Qt::Key_Return);
        ZENTA_TRY_VERIFY(!list->isVisible());
        QCOMPARE(heldPatient(dialog), first);
        QCOMPARE(patients->text(), patients->itemText(patients->currentIndex(), 0));
        // Down from there, then Return: the next one.
        patients->comboBox()->showPopup();
        QVERIFY(ztest::waitForExposed(list));
        const int next = patients->currentIndex() + 1;
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ZENTA_TRY_VERIFY(!list->isVisible());
        QCOMPARE(heldPatient(dialog), patients->itemText(next, 2));
        QCOMPARE(messages.texts(), QStringList());
    }

    // Typing, choosing and standing in the staff booking's boxes, and the
    // other workstation's changes with the refresh between them, drawn from
    // a seed. After each refresh no box came and the dialog shows what it
    // showed before, but for the phone where the user neither typed nor
    // stands (it shows the patient's stored phone). At the end Save stores
    // what the dialog shows.
    void typingWithChangesElsewhere_data()
    {
        ztest::addSeedRows(11, 3);
    }
    void typingWithChangesElsewhere()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        ztest::SchedulerFixture s(addPatients);
        QWidget *dialog = book(s, false);
        QVERIFY(dialog);
        auto *staff = static_cast<S *>(dialog);
        ztest::DialogDriver d(dialog);
        auto *patients = d.as<zui::PvComboBox>(S::IDC_PATIENT);
        auto *phone = d.as<QLineEdit>(S::IDC_PHONE);
        const QList<QWidget *> boxes = {d.widget(S::IDC_REASON), d.widget(S::IDC_COMMENTS), phone};
        const QList<QComboBox *> lists = {d.as<QComboBox>(S::IDC_TYPE), d.as<QComboBox>(S::IDC_START),
                                          d.as<QComboBox>(S::IDC_DURATION)};
        const QStringList words = {QStringLiteral("knee"), QStringLiteral("scans"), QStringLiteral("555"),
                                   QStringLiteral("late"), QStringLiteral("x-ray")};
        ztest::ScriptedMessages messages;
        QStringList steps;
        int changes = 0;
        const auto fail = [&](const QString &what) {
            return QStringLiteral("seed %1: %2 after %3")
                .arg(seed)
                .arg(what, steps.join(QLatin1String("; ")))
                .toLocal8Bit();
        };
        // The user works in the booking: its window has the keyboard.
        dialog->activateWindow();
        QVERIFY(ztest::waitForActive(dialog));
        QAbstractItemView *dropped = patients->comboBox()->view();
        const auto closeList = [&] {
            if (!dropped->isVisible())
                return;
            QTest::keyClick(dropped, Qt::Key_Escape);
            steps << QStringLiteral("closed the patient list");
        };
        for (int step = 0; step < 24; ++step) {
            const int what = random.bounded(7);
            if (what < 4)
                closeList();
            switch (what) {
            case 0:
            case 1: {
                // A word typed at a place in a box.
                QWidget *box = boxes.at(random.bounded(int(boxes.size())));
                box->setFocus();
                if (auto *line = qobject_cast<QLineEdit *>(box))
                    line->setCursorPosition(random.bounded(int(line->text().size()) + 1));
                const QString word = words.at(random.bounded(int(words.size())));
                QTest::keyClicks(box, word);
                steps << QStringLiteral("typed %1 in %2").arg(word, box->objectName());
                break;
            }
            case 2: {
                // The caret put in a box, part of it selected.
                QWidget *box = boxes.at(random.bounded(int(boxes.size())));
                box->setFocus();
                if (auto *line = qobject_cast<QLineEdit *>(box)) {
                    const int length = int(line->text().size());
                    const int from = random.bounded(length + 1);
                    line->setSelection(from, random.bounded(length - from + 1));
                } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
                    QTextCursor caret = plain->textCursor();
                    caret.setPosition(random.bounded(int(plain->toPlainText().size()) + 1));
                    plain->setTextCursor(caret);
                }
                steps << QStringLiteral("stood in %1").arg(box->objectName());
                break;
            }
            case 3: {
                // Another entry of a list, with the keys.
                QComboBox *list = lists.at(random.bounded(int(lists.size())));
                list->setFocus();
                QTest::keyClick(list, random.bounded(2) ? Qt::Key_Down : Qt::Key_Up);
                steps << QStringLiteral("chose in %1").arg(list->objectName());
                break;
            }
            case 4: {
                // The patient list dropped, and a few patients down or up.
                if (!dropped->isVisible()) {
                    patients->comboBox()->showPopup();
                    QVERIFY(ztest::waitForExposed(dropped));
                }
                const int moves = 1 + random.bounded(3);
                const Qt::Key key = random.bounded(2) ? Qt::Key_Down : Qt::Key_Up;
                for (int m = 0; m < moves; ++m)
                    QTest::keyClick(dropped, key);
                steps << QStringLiteral("went %1 rows %2 in the patient list")
                             .arg(moves)
                             .arg(key == Qt::Key_Down ? QStringLiteral("down") : QStringLiteral("up"));
                break;
            }
            default: {
                // The other workstation, then the refresh.
                const QStringList ids = {QStringLiteral("DJ000001"), QStringLiteral("RR000002"),
                                         QStringLiteral("NT000011")};
                const QString id = ids.at(random.bounded(int(ids.size())));
                const int what = random.bounded(4);
                ++changes;
                if (what == 0) {
                    QVERIFY(ztest::changePatientElsewhere(
                        s.folder(), OtherStation, id,
                        {{QStringLiteral("HomePhoneNumber"), QStringLiteral("555%1").arg(1000 + changes)}}));
                    steps << QStringLiteral("phone of %1 changed elsewhere").arg(id);
                } else if (what == 1) {
                    QVERIFY(ztest::changePatientElsewhere(
                        s.folder(), OtherStation, id,
                        {{QStringLiteral("FirstName"), QStringLiteral("N%1").arg(changes)}}));
                    steps << QStringLiteral("%1 renamed elsewhere").arg(id);
                } else if (what == 2) {
                    addPatientElsewhere(s, QStringLiteral("AB0000%1").arg(changes + 20),
                                        QStringLiteral("A%1").arg(changes));
                    steps << QStringLiteral("a patient added elsewhere");
                } else {
                    bookElsewhere(s, false, changes);
                    steps << QStringLiteral("a booking elsewhere");
                }
                const QStringList before = seen(dialog, patients, phone);
                const bool phoneOwn = dialog->focusWidget() == phone || phone->text() != staff->m_strPhone;
                const QString phoneBefore = phone->text();
                s.view()->Poller()->tick();
                QVERIFY2(messages.texts().isEmpty(), fail(messages.texts().join(QLatin1Char('/'))).constData());
                const QStringList after = seen(dialog, patients, phone);
                QVERIFY2(after == before,
                         fail(QStringLiteral("%1 became %2")
                                  .arg(before.join(QLatin1String(", ")), after.join(QLatin1String(", "))))
                             .constData());
                const QString phoneNow = phoneOwn ? phoneBefore : storedPhone(s, QStringLiteral("DJ000001"));
                QVERIFY2(phone->text() == phoneNow,
                         fail(QStringLiteral("the phone shows %1, not %2").arg(phone->text(), phoneNow)).constData());
                break;
            }
            }
        }
        QVERIFY2(changes > 0, fail(QStringLiteral("no change elsewhere")).constData());
        closeList();
        // The user's own Save stores what the dialog shows.
        const QString reason = d.text(S::IDC_REASON);
        const QString comments = d.text(S::IDC_COMMENTS);
        const QString phoneShown = phone->text();
        const QString type = d.text(S::IDC_TYPE);
        const QString name = patients->text();
        d.click(S::IDC_SAVE);
        // A time moved onto another booking is asked about (and Yes stores
        // it): the user's own question.
        for (const zui::MessageRecord &r : messages.records())
            QVERIFY2(!r.unasked, fail(r.text).constData());
        QVERIFY2(!dialog->isVisible(), fail(QStringLiteral("the booking stayed open")).constData());
        QCOMPARE(
            ztest::sqlite(s.database(),
                          QStringLiteral("SELECT \"Appointment Name\", \"Appointment Phone\", \"Appointment Type\", "
                                         "\"Appointment Reason\", Comments FROM Personal WHERE Name = 'DJ000001'")),
            QStringList({name, phoneShown, type, reason, comments}).join(QLatin1Char('|')));
    }

    // The patient dialog opened on a patient while another workstation
    // stores the patient: Save stores what was typed here and leaves what
    // the other stored in the fields not typed in; a field typed in that
    // the other stored too is told after the Save, with the other's value;
    // nothing typed, it writes nothing.
    void patientDialogStoresWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typedCity");
        QTest::newRow("email typed") << QString();
        QTest::newRow("email and city typed") << QStringLiteral("Hilltown");
        QTest::newRow("nothing typed") << QStringLiteral("-");
    }
    void patientDialogStoresWhatWasTyped()
    {
        QFETCH(QString, typedCity);
        const bool nothing = typedCity == QLatin1String("-");
        ztest::TestDataFolder data;
        seed(data.path());
        const QString db = QDir(data.path()).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db, QStringLiteral("UPDATE PatientInformation SET HomeAddressCity = 'Old Town' WHERE ID = "
                                         "'DJ000001'"));
        ztest::ScriptedMessages messages;
        CDlgPatient dialog(data.path());
        dialog.m_strPatientId = QStringLiteral("DJ000001");
        bool done = false;
        ztest::whenModal([&](QWidget *shown) {
            ztest::DialogDriver d(shown);
            QCOMPARE(d.text(CDlgPatient::IDC_CITY), QStringLiteral("Old Town"));
            if (!nothing) {
                d.type(CDlgPatient::IDC_EMAIL, QStringLiteral("jane.doe@example.org"));
                if (!typedCity.isEmpty())
                    d.type(CDlgPatient::IDC_CITY, typedCity);
            }
            QVERIFY(ztest::changePatientElsewhere(data.path(), OtherStation, QStringLiteral("DJ000001"),
                                                  {{QStringLiteral("HomeAddressCity"), QStringLiteral("New Town")},
                                                   {QStringLiteral("Email"), QStringLiteral("jd@example.org")},
                                                   {QStringLiteral("Age"), QStringLiteral("42")}}));
            d.click(1);
            done = !shown->isVisible();
        });
        QCOMPARE(dialog.DoModal(), IDOK);
        QVERIFY(done);
        QList<zshared::FieldChangedElsewhere> replaced;
        if (!nothing && !typedCity.isEmpty())
            replaced.append({QStringLiteral("HomeAddressCity"), QStringLiteral("New Town")});
        if (!nothing)
            replaced.append({QStringLiteral("Email"), QStringLiteral("jd@example.org")});
        QCOMPARE(messages.texts(),
                 replaced.isEmpty() ? QStringList() : QStringList{zshared::ChangedElsewhereText(replaced)});
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT Email, HomeAddressCity, Age, LastName, FirstName FROM "
                                                  "PatientInformation WHERE ID = 'DJ000001'")),
                 QStringList({nothing ? QStringLiteral("jd@example.org") : QStringLiteral("jane.doe@example.org"),
                              typedCity.isEmpty() || nothing ? QStringLiteral("New Town") : typedCity,
                              QStringLiteral("42"), QStringLiteral("Doe"), QStringLiteral("Jane")})
                     .join(QLatin1Char('|')));
    }

    // The console's close request while a booking holds typing: the
    // booking's question comes unasked (it takes no key typed before it
    // could be read); the same question of the user's own Cancel is asked.
    void theCloseRequestAsksUnasked()
    {
        ztest::SchedulerFixture s(addPatients);
        QWidget *dialog = book(s, false);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        d.type(S::IDC_COMMENTS, QStringLiteral("bring the scans"));
        ztest::ScriptedMessages messages;
        // No: the booking stays open with what was typed.
        messages.answer(zui::IdNo);
        d.click(S::IDC_CLOSE);
        QCOMPARE(messages.count(), 1);
        QVERIFY(!messages.records().at(0).unasked);
        bool requested = false;
        s.view()->Poller()->setCloseRequest([&] { return requested; });
        requested = true;
        // Cancel: the program stays open, the booking with it.
        messages.answer(zui::IdCancel);
        s.view()->Poller()->tick();
        ZENTA_TRY_COMPARE(messages.count(), 2);
        QVERIFY(messages.records().at(1).unasked);
        QVERIFY(dialog->isVisible());
        QCOMPARE(d.text(S::IDC_COMMENTS), QStringLiteral("bring the scans"));
    }
};

ZENTA_TEST_MAIN(tst_SchedulerTypingKept)
#include "tst_schedulertypingkept.moc"
