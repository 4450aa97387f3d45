// The operating-room dialog: the doctor's colour, the colour chooser that
// refuses the status colours, and repeated bookings.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using R = CDlgRoomAppointment;

namespace {

void chooseEntry(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
}

// A new booking of OR 1 on a day at 7:30, its dialog open.
R *openNew(ztest::SchedulerFixture &s, const QDate &day)
{
    V *view = s.view();
    QTest::mouseClick(view->Radio(V::IDC_ROOMS_RADIO), Qt::LeftButton);
    ztest::DialogDriver(view).type(V::IDC_DATE, day.toString(QStringLiteral("MMddyyyy")));
    QComboBox *style = view->DayStyleCombo();
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Home);
    QTest::keyClick(style, Qt::Key_Down);
    QTest::keyClick(style, Qt::Key_Down);
    QTest::keyClick(style, Qt::Key_Down);
    view->RoomSelector()->setCurrentIndex(1);
    const QRect slot = view->Schedule()->slotRect(day, Room1, QTime(7, 30));
    if (slot.isEmpty())
        return nullptr;
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
    auto *dialog = static_cast<R *>(view->RoomDialog());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

class tst_RoomAppointment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    void repeatedBookings_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("often");
        QTest::addColumn<QString>("dates");
        // The Date To itself gets no row.
        QTest::newRow("weekly") << QDate(2008, 3, 3) << QDate(2008, 3, 24) << QStringLiteral("Weekly")
                                << QStringLiteral("2008-03-03,2008-03-10,2008-03-17");
        QTest::newRow("weekly past the last") << QDate(2008, 3, 3) << QDate(2008, 3, 25) << QStringLiteral("Weekly")
                                              << QStringLiteral("2008-03-03,2008-03-10,2008-03-17,2008-03-24");
        // Every 28 days.
        QTest::newRow("monthly") << QDate(2009, 1, 1) << QDate(2009, 3, 31) << QStringLiteral("Monthly")
                                 << QStringLiteral("2009-01-01,2009-01-29,2009-02-26,2009-03-26");
        QTest::newRow("daily") << QDate(2008, 3, 3) << QDate(2008, 3, 5) << QStringLiteral("Daily")
                               << QStringLiteral("2008-03-03,2008-03-04");
    }
    void repeatedBookings()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, often);
        ztest::SchedulerFixture s;
        R *dialog = openNew(s, from);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Smith);
        // A single booking shows one date; Multiple shows the series' fields.
        QCOMPARE(d.as<QLabel>(R::IDC_DATELABEL)->text(), QStringLiteral("Date: "));
        QVERIFY(!d.widget(R::IDC_DATETO)->isVisible());
        QVERIFY(!d.widget(R::IDC_HOWOFTEN)->isVisible());
        d.click(R::IDC_MULTIPLE);
        QCOMPARE(d.as<QLabel>(R::IDC_DATELABEL)->text(), QStringLiteral("Date From: "));
        QCOMPARE(d.as<QLabel>(R::IDC_DATETOLABEL)->text(), QStringLiteral("Date To: "));
        QVERIFY(d.widget(R::IDC_DATETO)->isVisible());
        QVERIFY(d.widget(R::IDC_HOWOFTEN)->isVisible());
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_multiple"));
        chooseEntry(d.as<QComboBox>(R::IDC_HOWOFTEN), often);
        ztest::ScriptedMessages messages;
        // A Date To before the date, or on it, would book nothing: refused.
        for (int days : {-1, 0}) {
            d.type(R::IDC_DATETO, from.addDays(days).toString(QStringLiteral("MMddyyyy")));
            d.click(R::IDC_SAVE);
        }
        QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("The Date To must be after the Date From.")));
        QVERIFY(dialog->isVisible());
        messages.clear();
        d.type(R::IDC_DATETO, to.toString(QStringLiteral("MMddyyyy")));
        d.click(R::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QTEST(ztest::sqlite(s.database(), QStringLiteral("SELECT group_concat(Date, ',') FROM (SELECT Date FROM "
                                                         "OperatingRooms ORDER BY Date)")),
              "dates");
        // The next opening starts as a single booking again.
        QVERIFY(openNew(s, from.addDays(1)));
        QVERIFY(d.as<QRadioButton>(R::IDC_SINGLE)->isChecked());
        QVERIFY(!d.widget(R::IDC_DATETO)->isVisible());
        d.click(R::IDC_CLOSE);
        // A stored booking cannot become a series: told at once, back to single.
        V *view = s.view();
        const QRect stored = view->Schedule()->slotRect(from, Room1, QTime(7, 30));
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, stored.center());
        QTRY_VERIFY(dialog->isVisible());
        messages.clear();
        d.click(R::IDC_MULTIPLE);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Current appointment cannot be modified for multiple schedules.")});
        QVERIFY(d.as<QRadioButton>(R::IDC_SINGLE)->isChecked());
        QCOMPARE(d.as<QLabel>(R::IDC_DATELABEL)->text(), QStringLiteral("Date"));
        QVERIFY(!d.widget(R::IDC_DATETO)->isVisible());
        d.click(R::IDC_CLOSE);
    }

    // The doctor's colour becomes the booking's; a status colour chosen
    // with the button is refused and the booking keeps its colour.
    void colours()
    {
        ztest::SchedulerFixture s;
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        QComboBox *doctors = d.as<QComboBox>(R::IDC_DOCTOR);
        QStringList names;
        for (int i = 0; i < doctors->count(); ++i)
            names << doctors->itemText(i);
        QCOMPARE(names, (QStringList{Smith, Brown}));
        QCOMPARE(d.as<QComboBox>(R::IDC_ANESTHESIOLOGIST)->count(), 2);
        chooseEntry(doctors, Smith);
        QCOMPARE(dialog->m_crBackColor, 16777088L);
        ztest::ScriptedMessages messages;
        QColor next(100, 255, 150);
        dialog->chooseColour = [&](QColor &chosen) {
            chosen = next;
            return true;
        };
        d.click(R::IDC_COLOR);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("The selected color is one of the predefined colors,\nfor "
                                                              "checkin, confirmation and cancel.\nPlease select a different color.")});
        QCOMPARE(dialog->m_crBackColor, 16777088L);
        messages.clear();
        next = QColor(10, 20, 30);
        d.click(R::IDC_COLOR);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(dialog->m_crBackColor, 10L + 20L * 256 + 30L * 65536);
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_colours"));
        d.click(R::IDC_SAVE);
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT BackColor, \"Personal Name\" FROM OperatingRooms")),
                 QStringLiteral("1971210|Smith, John A"));
    }

    // Choosing the patient gives the booking the patient's phone, age, sex
    // and e-mail, shown in read-only boxes; another patient replaces them
    // all, no patient empties them.
    void patientChangeTakesThePatientsParticulars()
    {
        ztest::SchedulerFixture s;
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        QCOMPARE(d.as<QPushButton>(R::IDC_CLOSE)->text(), QStringLiteral("Cancel"));
        for (int id : {int(R::IDC_PHONE), int(R::IDC_AGE), int(R::IDC_SEX)})
            QVERIFY(d.as<QLineEdit>(id)->isReadOnly());
        const auto shown = [&] { return QStringList{d.text(R::IDC_PHONE), d.text(R::IDC_AGE), d.text(R::IDC_SEX)}; };
        auto *patients = d.as<zui::PvComboBox>(R::IDC_PATIENT);
        patients->setCurrentIndex(1);
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("(555) 555-0101"), QStringLiteral("41"), QStringLiteral("Female")}));
        patients->setCurrentIndex(-1);
        QCOMPARE(shown(), (QStringList{QString(), QString(), QString()}));
        patients->setCurrentIndex(2);
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("(555) 555-0102"), QStringLiteral("58"), QStringLiteral("Male")}));
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Brown);
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_patient"));
        d.click(R::IDC_SAVE);
        const QString columns = QStringLiteral(
            "SELECT \"Appointment Name\", \"Appointment Phone\", \"Appointment Email\", "
            "Age, Sex, Name FROM OperatingRooms");
        QCOMPARE(ztest::sqlite(s.database(), columns),
                 QStringLiteral("Roe, Richard|(555) 555-0102|richard@example.org|58|Male|RR000002"));
        // The booking opened again and given another patient: none of the
        // first patient's particulars stays.
        V *view = s.view();
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier,
                           view->Schedule()->slotRect(Monday, Room1, QTime(7, 30)).center());
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("(555) 555-0102"), QStringLiteral("58"), QStringLiteral("Male")}));
        patients->setCurrentIndex(1);
        d.click(R::IDC_SAVE);
        QCOMPARE(ztest::sqlite(s.database(), columns),
                 QStringLiteral("Doe, Jane M|(555) 555-0101|jane@example.org|41|Female|DJ000001"));
    }

    // Staff titled otherwise ("Dr.") are in no doctor list: the empty list
    // says which titles it takes.
    void emptyDoctorListNamesItsTitles()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            ztest::sqlite(folder + QStringLiteral("/ORVO_DataBase.mdb"),
                          QStringLiteral("UPDATE Employees SET Title = 'Dr.' WHERE Title <> 'Anesthesiologist'"));
        });
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        auto *doctors = d.as<QComboBox>(R::IDC_DOCTOR);
        QCOMPARE(doctors->count(), 0);
        QVERIFY(doctors->placeholderText().contains(QStringLiteral("Doctor or Surgeon")));
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_no_doctors"));
        ztest::ScriptedMessages messages;
        d.click(R::IDC_SAVE);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().constFirst().startsWith(QStringLiteral("Please select a doctor")));
        QVERIFY(messages.texts().constFirst().contains(QStringLiteral("title is Doctor or Surgeon")));
        d.click(R::IDC_CLOSE);
    }

    // "Add/Modify Patients": the new patient is chosen for the booking and
    // the staff dialog's list has it too.
    void newPatientFromABooking()
    {
        ztest::SchedulerFixture s;
        V *view = s.view();
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        QVERIFY(view->StaffDialog());
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver p(shown);
            p.type(1002, QStringLiteral("Olga"));
            p.type(1124, QStringLiteral("Ames"));
            p.click(1);
        });
        d.click(R::IDC_NEWPATIENT);
        auto *list = d.as<zui::PvComboBox>(R::IDC_PATIENT);
        QCOMPARE(list->currentIndex() >= 0 ? list->itemText(list->currentIndex(), 0) : QString(), QStringLiteral("Ames, Olga"));
        auto *staffList = ztest::DialogDriver(view->StaffDialog()).as<zui::PvComboBox>(1001);
        QVERIFY(staffList->findItem(QStringLiteral("Ames, Olga")) >= 0);
        d.click(R::IDC_CLOSE);
    }
};

ZENTA_OFFICE_TEST_CLASS(tst_RoomAppointment)
#include "tst_roomappointment.moc"
