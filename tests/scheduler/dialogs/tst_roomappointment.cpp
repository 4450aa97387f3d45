// The operating-room dialog: its title and labels, the doctor's colour and
// the colour chooser, the marks, the profile, and repeated bookings with
// the booking mode kept from one booking to the next.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/settings/InstallSettings.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "scheduler/dialogs/PatientReports.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using R = CDlgRoomAppointment;

namespace {

// Picks an entry by keyboard, so the combo box reacts as it does to a user: Home goes to the first
// entry and Down steps on until the text matches. The loop is bounded by count(), so a missing
// text ends in the failed comparison and not in an endless loop. QCOMPARE returns only from this
// helper: the test is marked failed, but its caller runs on.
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
    // The order matters. The rooms page, the date, the day style and the room decide what the
    // schedule shows, and slotRect() is asked only after all four are set. A slot that already
    // holds a booking is opened by the same double click, which statusMarks() uses for its
    // checked-in rows.
    V *view = s.view();
    QTest::mouseClick(view->Radio(V::IDC_ROOMS_RADIO), Qt::LeftButton);
    // The date is typed as eight digits without separators, month first: 18 February 2008 is
    // "02182008".
    ztest::DialogDriver(view).type(V::IDC_DATE, day.toString(QStringLiteral("MMddyyyy")));
    QComboBox *style = view->DayStyleCombo();
    style->setFocus();
    // Home and three times Down select the fourth entry whatever style was chosen before, so
    // repeated calls in one test start from the same view.
    QTest::keyClick(style, Qt::Key_Home);
    QTest::keyClick(style, Qt::Key_Down);
    QTest::keyClick(style, Qt::Key_Down);
    QTest::keyClick(style, Qt::Key_Down);
    view->RoomSelector()->setCurrentIndex(1);
    // An empty rectangle means the slot is not on display. Its centre would be no place to click,
    // so the caller gets nullptr and its QVERIFY fails there.
    const QRect slot = view->Schedule()->slotRect(day, Room1, QTime(7, 30));
    if (slot.isEmpty())
        return nullptr;
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
    // The dialog belongs to the view; callers must not delete it. Visibility is tested as well as
    // the pointer, because a RoomDialog() that exists but is hidden is no opened booking.
    auto *dialog = static_cast<R *>(view->RoomDialog());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The message texts are compared whole with what the dialog shows, line breaks and final stops
// included, so a change of wording in the dialog has to be made here too.
const QString CancelFirst = QStringLiteral("To change the state of these settings, uncheck the Cancel first");
const QString StatusColourWarning = QStringLiteral(
    "The selected color is one of the predefined colors,\nfor checkin, confirmation and cancel.\nPlease select a "
    "different color.");
const QString DateToBefore = QStringLiteral("The Date To cannot be before the Date From.");
// Smith's colour in the staff table.
const QColor SmithColour(0x80, 0xFF, 0xFF);

// Gives a date in the digit form that the date boxes are typed in, the same form openNew() uses
// for the view's date.
QString date(const QDate &d)
{
    return d.toString(QStringLiteral("MMddyyyy"));
}

// Every booked date in one string, earliest first, for example "2008-02-18,2008-02-25". The inner
// SELECT does the sorting before group_concat joins the rows; the dates are stored year first, so
// sorting them as text is sorting them by time. Two bookings on one date appear twice.
QString storedDates(ztest::SchedulerFixture &s)
{
    return ztest::sqlite(
        s.database(),
        QStringLiteral("SELECT group_concat(Date, ',') FROM (SELECT Date FROM OperatingRooms ORDER BY Date)"));
}

// The colour chooser as the user answers it: a colour taken with OK, or
// (an invalid colour) Cancel.
void answerColourChooser(const QColor &colour)
{
    // Must be set up before the click that opens the chooser, since that click does not return
    // until the modal chooser is closed. The colour is captured by value because the lambda runs
    // after this function has returned.
    ztest::whenModal([colour](QWidget *shown) {
        auto *chooser = qobject_cast<QColorDialog *>(shown);
        QVERIFY(chooser);
        auto *buttons = chooser->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        if (colour.isValid())
            chooser->setCurrentColor(colour);
        // Only the button decides the result: a current colour set in the chooser counts once OK
        // is pressed, while Cancel leaves the caller with no colour.
        QTest::mouseClick(buttons->button(colour.isValid() ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
}

// The colour the "Background Color" button shows.
QString buttonColour(const ztest::DialogDriver &d)
{
    // Reads the colour out of the button's style sheet. "background-color: " is 18 characters
    // long, and the 7 after it are the "#rrggbb" form that QColor::name() also gives, in lower
    // case: Smith's colour reads "#80ffff". Without that property the result is empty, which
    // matches no colour name.
    const QString sheet = d.as<QPushButton>(R::IDC_COLOR)->styleSheet();
    const qsizetype at = sheet.indexOf(QStringLiteral("background-color: "));
    return at < 0 ? QString() : sheet.mid(at + 18, 7);
}

} // namespace

// Drives the room dialog through the schedule view and then checks three things against each
// other: what the dialog shows, which messages came up and which rows the OperatingRooms table
// holds. Each test builds its own SchedulerFixture, so the queries can read the whole table
// without a WHERE for the booking. A slot ending in _data supplies the rows for the slot of the
// same name; columns named in QTEST are read there and need no QFETCH.
class tst_RoomAppointment : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test, while init() below runs before every test and again before
    // every data row, so settings left by one row do not reach the next.
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    // A series books every date from its first to its Date To, both
    // included, in steps of 1, 7 or 28 days; a step past the Date To ends it.
    void repeatedBookings_data()
    {
        // "dates" is the full expected content of the table in the form of storedDates(), so a
        // missing, surplus or doubled booking fails the row.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("often");
        QTest::addColumn<QString>("dates");
        QTest::newRow("weekly over the new year")
            << QDate(2026, 12, 14) << QDate(2027, 1, 4) << QStringLiteral("Weekly")
            << QStringLiteral("2026-12-14,2026-12-21,2026-12-28,2027-01-04");
        QTest::newRow("weekly, 3 to 24 March") << QDate(2026, 3, 3) << QDate(2026, 3, 24) << QStringLiteral("Weekly")
                                               << QStringLiteral("2026-03-03,2026-03-10,2026-03-17,2026-03-24");
        // After 24 March the next weekly step is 31 March, past the Date To of the 25th, so the
        // series stops at four bookings and none is placed on the 25th itself.
        QTest::newRow("weekly, Date To between steps")
            << QDate(2008, 3, 3) << QDate(2008, 3, 25) << QStringLiteral("Weekly")
            << QStringLiteral("2008-03-03,2008-03-10,2008-03-17,2008-03-24");
        // Every 28 days.
        QTest::newRow("monthly") << QDate(2026, 1, 1) << QDate(2026, 3, 31) << QStringLiteral("Monthly")
                                 << QStringLiteral("2026-01-01,2026-01-29,2026-02-26,2026-03-26");
        // The last step falls exactly on the Date To and is still booked: 1 January plus three
        // times 28 days is 26 March. In the row above, the following step, 23 April, lies past 31
        // March, so both rows give the same four dates.
        QTest::newRow("monthly, on the Date To") << QDate(2026, 1, 1) << QDate(2026, 3, 26) << QStringLiteral("Monthly")
                                                 << QStringLiteral("2026-01-01,2026-01-29,2026-02-26,2026-03-26");
        QTest::newRow("daily, Monday to Friday")
            << QDate(2008, 3, 3) << QDate(2008, 3, 7) << QStringLiteral("Daily")
            << QStringLiteral("2008-03-03,2008-03-04,2008-03-05,2008-03-06,2008-03-07");
        // A series that ends on the day it begins is accepted and makes one booking; only an
        // earlier Date To is refused.
        QTest::newRow("Date To on the first date")
            << QDate(2008, 3, 3) << QDate(2008, 3, 3) << QStringLiteral("Daily") << QStringLiteral("2008-03-03");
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
        // Needs a dialog that starts with a single booking, so no earlier data row may leave
        // Multiple behind.
        QVERIFY(!d.widget(R::IDC_DATETO)->isVisible());
        QVERIFY(!d.widget(R::IDC_HOWOFTEN)->isVisible());
        d.click(R::IDC_MULTIPLE);
        QCOMPARE(d.as<QLabel>(R::IDC_DATELABEL)->text(), QStringLiteral("Date From: "));
        QCOMPARE(d.as<QLabel>(R::IDC_DATETOLABEL)->text(), QStringLiteral("Date To: "));
        QCOMPARE(d.as<QLabel>(R::IDC_HOWOFTENLABEL)->text(), QStringLiteral("How often:"));
        QVERIFY(d.widget(R::IDC_DATETO)->isVisible());
        QVERIFY(d.widget(R::IDC_HOWOFTEN)->isVisible());
        chooseEntry(d.as<QComboBox>(R::IDC_HOWOFTEN), often);
        ztest::ScriptedMessages messages;
        // A series that would end before it begins is refused.
        d.type(R::IDC_DATETO, date(from.addDays(-1)));
        // The Date To is one day before the first date here. The refused Save must leave the
        // dialog open and the table empty, so that the corrected series below is the only one
        // stored.
        d.click(R::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{DateToBefore});
        QVERIFY(dialog->isVisible());
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT count(*) FROM OperatingRooms")),
                 QStringLiteral("0"));
        // Forgets the refusal, so the check after the next Save sees that Save's messages alone.
        messages.clear();
        d.type(R::IDC_DATETO, date(to));
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_multiple"));
        d.click(R::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QTEST(storedDates(s), "dates");
        // Room, doctor, start time and duration are joined into one value per row, and one
        // distinct value means that all bookings of the series agree in them. In SQL a NULL part
        // makes the joined value NULL and count(DISTINCT) skips it, so a table where every row
        // lacks one of these columns would give 0.
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT count(DISTINCT Room || \"Personal Name\" || "
                                                            "\"Start Time\" || Duration) FROM OperatingRooms")),
                 QStringLiteral("1"));
    }

    // The booking mode, the repetition and the Date To stay as the user
    // left them, Save or Cancel, for the next booking; a stored booking
    // opened meanwhile is changed where it stands.
    void bookingModeKeptBetweenOpenings()
    {
        ztest::SchedulerFixture s;
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Smith);
        d.click(R::IDC_MULTIPLE);
        chooseEntry(d.as<QComboBox>(R::IDC_HOWOFTEN), QStringLiteral("Weekly"));
        // Two weeks after Monday, 18 February 2008, is 3 March, so the weekly series has three
        // bookings: 18 February, 25 February and 3 March.
        const QDate until = Monday.addDays(14);
        d.type(R::IDC_DATETO, date(until));
        ztest::ScriptedMessages messages;
        d.click(R::IDC_SAVE);
        QCOMPARE(storedDates(s), QStringLiteral("2008-02-18,2008-02-25,2008-03-03"));

        // The next new booking: still a weekly series to the same date.
        const auto keptSeries = [&](const QString &often) {
            QVERIFY(d.as<QRadioButton>(R::IDC_MULTIPLE)->isChecked());
            QVERIFY(!d.as<QRadioButton>(R::IDC_SINGLE)->isChecked());
            QCOMPARE(d.as<QLabel>(R::IDC_DATELABEL)->text(), QStringLiteral("Date From: "));
            QCOMPARE(d.as<QLabel>(R::IDC_DATETOLABEL)->text(), QStringLiteral("Date To: "));
            QVERIFY(d.widget(R::IDC_DATETO)->isVisible());
            QVERIFY(d.widget(R::IDC_HOWOFTEN)->isVisible());
            QCOMPARE(d.as<zui::DateEdit>(R::IDC_DATETO)->value(), until);
            QCOMPARE(d.text(R::IDC_HOWOFTEN), often);
        };
        // The returned pointer is only tested, while d and dialog go on being used: the test
        // relies on the view showing the same dialog object at each opening.
        QVERIFY(openNew(s, Monday.addDays(1)));
        keptSeries(QStringLiteral("Weekly"));
        if (QTest::currentTestFailed())
            return;
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Brown);
        d.click(R::IDC_SAVE);
        // From Tuesday, 19 February, the kept weekly series reaches the 26th; the next step, 4
        // March, is past the kept Date To of 3 March. That adds two bookings to the three already
        // stored, five in all.
        QCOMPARE(storedDates(s), QStringLiteral("2008-02-18,2008-02-19,2008-02-25,2008-02-26,2008-03-03"));

        // What the user changed before Cancel stays too.
        QVERIFY(openNew(s, Monday.addDays(2)));
        keptSeries(QStringLiteral("Weekly"));
        if (QTest::currentTestFailed())
            return;
        // The repetition is the one thing changed before Cancel, and the next opening must show
        // it.
        chooseEntry(d.as<QComboBox>(R::IDC_HOWOFTEN), QStringLiteral("Daily"));
        d.click(R::IDC_CLOSE);
        QVERIFY(openNew(s, Monday.addDays(2)));
        keptSeries(QStringLiteral("Daily"));
        if (QTest::currentTestFailed())
            return;

        // A booking after the kept Date To would book nothing: refused.
        QVERIFY(d.as<zui::DateEdit>(R::IDC_DATE)->value() == Monday.addDays(2));
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Smith);
        // The Date is now 4 March and the kept Date To 3 March, so the check that refuses a Date
        // To before the first date applies although the Date To was not touched.
        d.type(R::IDC_DATE, date(until.addDays(1)));
        d.click(R::IDC_SAVE);
        // The messages have not been cleared since the first Save, so this list also proves that
        // the two earlier Saves were silent and that the Cancel after the change to Daily asked
        // nothing.
        QCOMPARE(messages.texts(), QStringList{DateToBefore});
        // The doctor and the date typed are asked about; the series' fields
        // stay for the next booking and are not.
        messages.answer(zui::IdYes);
        d.click(R::IDC_CLOSE);
        QCOMPARE(messages.texts(), (QStringList{DateToBefore, zui::dropChangesQuestion()}));
        QVERIFY(!dialog->isVisible());
        // Neither the refused Save nor the dropped changes have added to the five bookings.
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT count(*) FROM OperatingRooms")),
                 QStringLiteral("5"));

        // A stored booking opened in that state is updated, not repeated.
        V *view = s.view();
        // Monday's slot is asked for although openNew() last typed the Wednesday, so this depends
        // on a day style that shows both days.
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier,
                           view->Schedule()->slotRect(Monday, Room1, QTime(7, 30)).center());
        ZENTA_TRY_VERIFY(dialog->isVisible());
        QVERIFY(!dialog->m_bNewAppointment);
        // The dialog shows the kept series even for this stored booking. Repeated daily from 18
        // February to 3 March it would make 15 bookings, while the checks after Save expect one
        // changed row and still five in the table.
        keptSeries(QStringLiteral("Daily"));
        if (QTest::currentTestFailed())
            return;
        d.type(R::IDC_PROCEDURE, QStringLiteral("Bunionectomy"));
        messages.clear();
        d.click(R::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        // Columns of a result row come back joined by "|", so this reads as one booking with the
        // new procedure, on 18 February.
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT count(*), group_concat(Date) FROM OperatingRooms "
                                                            "WHERE \"Appointment Reason\" = 'Bunionectomy'")),
                 QStringLiteral("1|2008-02-18"));
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT count(*) FROM OperatingRooms")),
                 QStringLiteral("5"));

        // Multiple on a stored booking: told, and back to a single booking,
        // which the next new booking then is.
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier,
                           view->Schedule()->slotRect(Monday, Room1, QTime(7, 30)).center());
        ZENTA_TRY_VERIFY(dialog->isVisible());
        messages.clear();
        // The last opening showed Multiple already checked. A click on a checked radio button
        // still emits clicked() but not toggled(), so the message must not depend on a change of
        // state.
        d.click(R::IDC_MULTIPLE);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Current appointment cannot be modified for multiple schedules.")});
        QVERIFY(d.as<QRadioButton>(R::IDC_SINGLE)->isChecked());
        QCOMPARE(d.as<QLabel>(R::IDC_DATELABEL)->text(), QStringLiteral("Date"));
        QVERIFY(!d.widget(R::IDC_DATETO)->isVisible());
        d.click(R::IDC_CLOSE);
        QVERIFY(openNew(s, Monday.addDays(3)));
        QVERIFY(d.as<QRadioButton>(R::IDC_SINGLE)->isChecked());
        QVERIFY(!d.widget(R::IDC_DATETO)->isVisible());
        d.click(R::IDC_CLOSE);
    }

    // Canceled rules the marks: Confirmed ticked on a cancelled booking is
    // refused with a message, Canceled ticked clears Confirmed and the
    // (hidden) check-in mark. What is stored follows the marks.
    void statusMarks_data()
    {
        // "clicks" lists the marks in the order they are pressed, and the same box twice means on
        // and off again. "stored" is Confirmation, BackColor and CheckedIn joined by "|".
        QTest::addColumn<bool>("checkedIn");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("confirmedShown");
        QTest::addColumn<QString>("stored");
        const int confirmed = R::IDC_CONFIRMED;
        const int canceled = R::IDC_CANCELED;
        // BackColor is one number with red in the lowest byte: red + 256 * green + 65536 * blue.
        // The cancel colour (255, 50, 50) gives 255 + 12800 + 3276800 = 3289855, and the
        // confirmation colour (250, 250, 0) gives 250 + 64000 = 64250.
        QTest::newRow("Canceled, then Confirmed")
            << false << QList<int>{canceled, confirmed} << QStringList{CancelFirst} << false
            << QStringLiteral("Canceled|3289855|0");
        QTest::newRow("Confirmed, then Canceled") << false << QList<int>{confirmed, canceled} << QStringList() << false
                                                  << QStringLiteral("Canceled|3289855|0");
        QTest::newRow("Canceled on and off, then Confirmed")
            << false << QList<int>{canceled, canceled, confirmed} << QStringList() << true
            << QStringLiteral("Confirmed|64250|0");
        QTest::newRow("checked in, then Canceled")
            << true << QList<int>{canceled} << QStringList() << false << QStringLiteral("Canceled|3289855|0");
        // No mark is clicked, yet the booking is stored with the check-in colour (100, 255, 150),
        // which is 100 + 65280 + 9830400 = 9895780, and not with the doctor's 16777088.
        QTest::newRow("checked in, untouched")
            << true << QList<int>{} << QStringList() << false << QStringLiteral("NotConfirmed|9895780|1");
    }
    void statusMarks()
    {
        QFETCH(bool, checkedIn);
        QFETCH(QList<int>, clicks);
        QFETCH(bool, confirmedShown);
        // The callback puts a checked-in booking into the slot that openNew() double-clicks, so
        // the dialog opens that booking instead of a new one. In the other rows it stores nothing
        // and the slot is free.
        ztest::SchedulerFixture s([checkedIn](const QString &folder) {
            if (!checkedIn)
                return;
            AppointmentRecord r = appointment(Monday, QTime(7, 30), 30);
            r.room = Room1;
            r.checkedIn = true;
            storeRoom(folder, r, Smith);
        });
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        QVERIFY(!d.widget(R::IDC_CHECKEDIN)->isVisible());
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Smith);
        ztest::ScriptedMessages messages;
        for (int id : clicks)
            d.click(id);
        QTEST(messages.texts(), "messages");
        // In the row "Canceled, then Confirmed" the click is refused, so the box must show no tick
        // afterwards.
        QCOMPARE(d.as<QCheckBox>(R::IDC_CONFIRMED)->isChecked(), confirmedShown);
        if (clicks.contains(R::IDC_CANCELED))
            ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_canceled"));
        d.click(R::IDC_SAVE);
        QVERIFY(!dialog->isVisible());
        // The query has no WHERE: in either case the table holds one row, the new booking or the
        // stored one updated in place.
        QTEST(ztest::sqlite(s.database(),
                            QStringLiteral("SELECT Confirmation, BackColor, CheckedIn FROM OperatingRooms")),
              "stored");
    }

    // The colour chosen is the booking's and is stored, a status colour
    // too (with a warning, and the button keeps showing its colour); the
    // status marks alone replace it. Cancel changes nothing.
    void colourChooser_data()
    {
        // An invalid "chosen" stands for Cancel in the chooser. "shown" is what the button
        // displays afterwards and "stored" is BackColor first, then Confirmation; the two colours
        // differ in the rows that expect a warning.
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QColor>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("check-in colour") << QColor(100, 255, 150) << true << SmithColour
                                         << QStringLiteral("9895780|NotConfirmed");
        QTest::newRow("confirmation colour")
            << QColor(250, 250, 0) << true << SmithColour << QStringLiteral("64250|NotConfirmed");
        QTest::newRow("cancel colour") << QColor(255, 50, 50) << true << SmithColour
                                       << QStringLiteral("3289855|NotConfirmed");
        // A colour that is no status colour is both shown and stored: 10 + 256 * 20 + 65536 * 30 =
        // 1971210.
        QTest::newRow("another colour") << QColor(10, 20, 30) << false << QColor(10, 20, 30)
                                        << QStringLiteral("1971210|NotConfirmed");
        QTest::newRow("chooser cancelled")
            << QColor() << false << SmithColour << QStringLiteral("16777088|NotConfirmed");
    }
    void colourChooser()
    {
        QFETCH(QColor, chosen);
        QFETCH(bool, warned);
        QFETCH(QColor, shown);
        ztest::SchedulerFixture s;
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Smith);
        // Smith's colour (0x80, 0xFF, 0xFF) with red in the lowest byte is 0xFFFF80, or 16777088.
        // It is checked before the chooser opens, because the rows that expect the button to stay
        // as it was compare with this colour.
        QCOMPARE(dialog->m_crBackColor, 16777088L);
        QCOMPARE(buttonColour(d), SmithColour.name());
        ztest::ScriptedMessages messages;
        answerColourChooser(chosen);
        d.click(R::IDC_COLOR);
        QCOMPARE(messages.texts(), warned ? QStringList{StatusColourWarning} : QStringList());
        QCOMPARE(buttonColour(d), shown.name());
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_colours"));
        d.click(R::IDC_SAVE);
        // Confirmation stays NotConfirmed in every row: a booking painted in a status colour does
        // not thereby take on that status.
        QTEST(ztest::sqlite(s.database(), QStringLiteral("SELECT BackColor, Confirmation FROM OperatingRooms")),
              "stored");
    }

    // The doctors and anesthesiologists by title; a doctor's colour
    // becomes the booking's.
    void doctorsAndTheirColours()
    {
        ztest::SchedulerFixture s;
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        QComboBox *doctors = d.as<QComboBox>(R::IDC_DOCTOR);
        QStringList names;
        for (int i = 0; i < doctors->count(); ++i)
            names << doctors->itemText(i);
        // The whole list is compared, in its order, so an anesthesiologist among the doctors would
        // fail here as well as a missing doctor.
        QCOMPARE(names, (QStringList{Smith, Brown}));
        QCOMPARE(d.as<QComboBox>(R::IDC_ANESTHESIOLOGIST)->count(), 2);
        chooseEntry(doctors, Smith);
        QCOMPARE(dialog->m_crBackColor, 16777088L);
        d.click(R::IDC_SAVE);
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT BackColor, \"Personal Name\" FROM OperatingRooms")),
                 QStringLiteral("16777088|Smith, John A"));
    }

    // The window's caption, the room in the title, and each label with
    // its whole text in view.
    void titleAndLabels_data()
    {
        QTest::addColumn<QString>("label");
        // The texts are exact, with their uneven blanks around the colons, because the test finds
        // each label by its full text. The text also names the data row.
        for (const char *text : {"Doctor : ", "Patient :", "Phone: ", "Age : ", "Sex: ", "Start Time  :", "Duration :",
                                 "Anesthesiologist : ", "Anesthesia Type:", "Procedure :", "Comments: "})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void titleAndLabels()
    {
        QFETCH(QString, label);
        ztest::SchedulerFixture s;
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Operating Room Appointment"));
        auto *title = d.as<zui::Text3DLabel>(R::IDC_TITLE);
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->caption(), QStringLiteral("Appointment for OR 1"));
        // The caption is drawn in full only if the width the label asks for fits into the width it
        // was given.
        QVERIFY(title->sizeHint().width() <= title->width());
        QLabel *shown = nullptr;
        // Labels are found by text and not by id. If none matches, shown stays null, so the check
        // for it has to come before the pointer is used.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (l->text() == label)
                shown = l;
        QVERIFY2(shown, qPrintable(label));
        QVERIFY(shown->isVisible());
        // Blanks at the end may be cut without harm, so "Doctor : " is measured as "Doctor :". The
        // width is that of the contents rectangle, which leaves out the label's frame.
        QVERIFY2(shown->fontMetrics().horizontalAdvance(label.trimmed()) <= shown->contentsRect().width(),
                 qPrintable(label + QStringLiteral(" is cut")));
        // One picture is enough for the eleven rows, as each of them opens the same dialog.
        if (label == QStringLiteral("Doctor : "))
            ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_dialog_new"));
        d.click(R::IDC_CLOSE);
    }

    // "View Patient Profile": the chosen patient's sheet carries the
    // booking's doctor, date, procedure and comments; without a patient
    // nothing is written and the user is told.
    void patientProfile_data()
    {
        QTest::addColumn<int>("patientRow");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("written");
        // The missing ProfileText.txt is reported but does not stop the report: both files are
        // still expected. Without a patient the message is the only result.
        QTest::newRow("patient chosen") << 1 << QStringList{QStringLiteral("ProfileText.txt file was not found.")}
                                        << QStringList{QStringLiteral("Doe_Jane.zta"),
                                                       QStringLiteral("Doe_Jane_Profile.pdf")};
        QTest::newRow("no patient") << -1 << QStringList{QStringLiteral("Please select a patient first")}
                                    << QStringList();
    }
    void patientProfile()
    {
        QFETCH(int, patientRow);
        QFETCH(QStringList, written);
        ztest::SchedulerFixture s;
        ztest::AdminSettingsFile admin;
        // The setting has to name the script before the profile button is clicked, since that
        // click is what starts the report program.
        admin.setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), s.folder() + QStringLiteral("/Tabrix"));
        // The script takes the report program's place and writes the arguments it was given, one
        // per line. It fills a temporary file and then renames it, so tabrix-call.txt appears only
        // when it is complete and waiting for it to exist is enough.
        QVERIFY(!ztest::writeScript(s.folder() + QStringLiteral("/Tabrix"),
                                    QStringLiteral("out=\"$(dirname \"$0\")/tabrix-call.txt\"\n"
                                                   "printf '%s\\n' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\""))
                     .isEmpty());
        // Makes sure the text file is absent, which the message expected in the first row depends
        // on.
        QFile::remove(s.folder() + QStringLiteral("/ProfileText.txt"));
        const QString call = s.folder() + QStringLiteral("/tabrix-call.txt");
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Brown);
        d.as<zui::PvComboBox>(R::IDC_PATIENT)->setCurrentIndex(patientRow);
        d.type(R::IDC_PROCEDURE, QStringLiteral("Knee arthroscopy"));
        d.type(R::IDC_COMMENTS, QStringLiteral("Bring the films"));
        ztest::ScriptedMessages messages;
        d.click(R::IDC_PROFILE);
        const QString pdf = s.folder() + QStringLiteral("/PDFReport/Doe_Jane_Profile.pdf");
        // The program runs as a process of its own and may finish after the click has returned,
        // hence the wait. Without a patient there is nothing to wait for.
        if (!written.isEmpty())
            ZENTA_TRY_VERIFY(QFile::exists(call));
        QTEST(messages.texts(), "messages");
        // entryList() sorts by name, which is the order of the expected list. Hidden files are
        // included, so a stray dot file in the folder fails the check too.
        QCOMPARE(QDir(s.folder() + QStringLiteral("/PDFReport")).entryList(QDir::Files | QDir::Hidden), written);
        QCOMPARE(QFile::exists(call), !written.isEmpty());
        // What the sheet was given of the booking.
        const PatientReports::ProfileSheet sheet = dialog->ProfileSheet();
        QCOMPARE((QStringList{sheet.staffName, sheet.date, sheet.procedure, sheet.comments}),
                 (QStringList{Brown, QStringLiteral("02/18/2008"), QStringLiteral("Knee arthroscopy"),
                              QStringLiteral("Bring the films")}));
        if (!written.isEmpty()) {
            // simplified() turns each run of blanks and line breaks into one blank, so a heading
            // and its value are found together, as in "Proposed Surgery Knee arthroscopy", however
            // the page places them.
            const QString text = ztest::pdfText(pdf).simplified();
            for (const QString &part :
                 {QStringLiteral("02/18/2008"), QStringLiteral("Proposed Surgery Knee arthroscopy"),
                  QStringLiteral("Doctor"), Brown})
                QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
        }
        QVERIFY(dialog->isVisible());
        d.click(R::IDC_CLOSE);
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
        // Reads the boxes afresh at each call, so the one lambda serves before and after each
        // change of patient.
        const auto shown = [&] { return QStringList{d.text(R::IDC_PHONE), d.text(R::IDC_AGE), d.text(R::IDC_SEX)}; };
        auto *patients = d.as<zui::PvComboBox>(R::IDC_PATIENT);
        patients->setCurrentIndex(1);
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("(555) 555-0101"), QStringLiteral("41"), QStringLiteral("Female")}));
        // Emptying is checked between the two patients, so the second one's values arrive in empty
        // boxes. Going straight from one patient to another is tested on the reopened booking
        // below.
        patients->setCurrentIndex(-1);
        QCOMPARE(shown(), (QStringList{QString(), QString(), QString()}));
        patients->setCurrentIndex(2);
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("(555) 555-0102"), QStringLiteral("58"), QStringLiteral("Male")}));
        chooseEntry(d.as<QComboBox>(R::IDC_DOCTOR), Brown);
        ztest::saveScreenshot(dialog, QStringLiteral("scheduler_room_patient"));
        d.click(R::IDC_SAVE);
        // The e-mail address has no box in these checks and is verified through the table alone.
        // The same query serves both Saves.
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
        ZENTA_TRY_VERIFY(dialog->isVisible());
        QCOMPARE(shown(),
                 (QStringList{QStringLiteral("(555) 555-0102"), QStringLiteral("58"), QStringLiteral("Male")}));
        patients->setCurrentIndex(1);
        d.click(R::IDC_SAVE);
        // One row comes back, so the second Save has changed the booking in place, and every
        // column now belongs to the other patient.
        QCOMPARE(ztest::sqlite(s.database(), columns),
                 QStringLiteral("Doe, Jane M|(555) 555-0101|jane@example.org|41|Female|DJ000001"));
    }

    // Staff titled otherwise ("Dr.") are in no doctor list: the empty list
    // says which titles it takes.
    void emptyDoctorListNamesItsTitles()
    {
        // Changes the titles in the fixture's database before the dialog is opened.
        // Anesthesiologists keep theirs, so only the doctor list runs empty.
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
        // Exactly one message may appear. It is checked by its beginning and by the titles it
        // names, which leaves the rest of its wording free.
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
        // The staff page is opened first so that its dialog exists before the patient is added;
        // the later check is about a list that was already there. openNew() then switches to the
        // rooms page.
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        QVERIFY(view->StaffDialog());
        R *dialog = openNew(s, Monday);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        // Set up before the click on the patients button, which does not return until the modal
        // window is closed. The two names are typed separately and come back in the lists as
        // "Ames, Olga".
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver p(shown);
            p.type(1002, QStringLiteral("Olga"));
            p.type(1124, QStringLiteral("Ames"));
            p.click(1);
        });
        d.click(R::IDC_NEWPATIENT);
        auto *list = d.as<zui::PvComboBox>(R::IDC_PATIENT);
        // With no patient chosen the index is -1. The comparison then gets an empty string and
        // fails with a readable text instead of asking for an item that does not exist.
        QCOMPARE(list->currentIndex() >= 0 ? list->itemText(list->currentIndex(), 0) : QString(), QStringLiteral("Ames, Olga"));
        auto *staffList = ztest::DialogDriver(view->StaffDialog()).as<zui::PvComboBox>(1001);
        QVERIFY(staffList->findItem(QStringLiteral("Ames, Olga")) >= 0);
        // The patient chosen is the booking's change: Close asks.
        ztest::ScriptedMessages messages;
        // Yes drops the change, so the dialog closes without a booking being saved.
        messages.answer(zui::IdYes);
        d.click(R::IDC_CLOSE);
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QVERIFY(!dialog->isVisible());
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file, so its
// meta-object code has to be compiled together with it.
ZENTA_OFFICE_TEST_CLASS(tst_RoomAppointment)
#include "tst_roomappointment.moc"
