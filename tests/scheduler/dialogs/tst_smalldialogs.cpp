// The scheduler's small dialogs: the business-centre entry, the first-
// available search, the print date and the erase password.

#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgBusinessAppointment.h"
#include "scheduler/dialogs/CDlgErasePassword.h"
#include "scheduler/dialogs/CDlgFindAvailable.h"
#include "scheduler/dialogs/CDlgPrintDate.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/security/Password.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/dialogs/CDlgPassword.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using B = CDlgBusinessAppointment;
using F = CDlgFindAvailable;

namespace {

// Reads the search dialog's status line through a fresh driver on each call, so a check sees the
// text as it stands at that moment. The line holds the day found after Find, and is empty again
// once another time is chosen.
QString statusText(QWidget *dialog)
{
    return ztest::DialogDriver(dialog).text(F::IDC_STATUS);
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. A modal dialog blocks in DoModal(), so its clicks and checks are handed
// to whenModal() beforehand and run while the dialog is up; the members and the result are checked
// after it returns. The search dialog is modeless and is driven directly.
class tst_SmallDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    // Qt Test calls this before each test function and each data row, after initTestCase() has run
    // once, so no case starts with settings left by the one before.
    void init() { clearSettings(); }

    // The lists step by the view's interval; a start off the grid selects
    // nothing and is kept; Canceled never stays with the other marks;
    // Delete asks, and No keeps the dialog open.
    void businessCenterEntry()
    {
        ztest::SchedulerFixture s;
        // With this interval code the lists step by half an hour: the 8 hours set below give the
        // 16 durations checked in the dialog. The start of 9:10 falls between 9:00 and 9:30, which
        // is why no start entry is selected.
        s.view()->m_nIntervalCode = 1;
        B dialog;
        dialog.m_pView = s.view();
        dialog.m_dtDayStart = QTime(8, 0);
        dialog.m_nHours = 8;
        dialog.m_dtDate = Monday;
        dialog.m_dtStart = QTime(9, 10);
        dialog.m_nDuration = 60;
        dialog.m_strNotes = QStringLiteral("Inventory\r\ncount");
        dialog.m_bConfirmed = true;
        ztest::ScriptedMessages messages;
        int result = 0;
        // Must be armed before DoModal(), which returns only when the dialog has closed. The
        // callback therefore has to end with a click that closes it, here Save.
        ztest::whenModal([&](QWidget *shown) {
            ztest::DialogDriver d(shown);
            QCOMPARE(d.as<QComboBox>(B::IDC_DURATION)->count(), 16);
            QCOMPARE(d.as<QComboBox>(B::IDC_DURATION)->currentText(), QStringLiteral(" 01:00 "));
            QCOMPARE(d.as<QComboBox>(B::IDC_START)->currentIndex(), -1);
            // The member holds CR LF line ends while the edit box works with a bare LF. Save has
            // to turn them back, which the last check on the notes confirms.
            QCOMPARE(d.as<QPlainTextEdit>(B::IDC_NOTES)->toPlainText(), QStringLiteral("Inventory\ncount"));
            // The entry opens confirmed. Ticking Canceled clears Confirmed, and a click on Checked
            // in does not take while Canceled is on. The second click on Canceled unticks it, and
            // only then does Checked in hold, so Save stores checked in alone.
            d.click(B::IDC_CANCELED);
            QVERIFY(!d.as<QCheckBox>(B::IDC_CONFIRMED)->isChecked());
            d.click(B::IDC_CHECKEDIN);
            QVERIFY(!d.as<QCheckBox>(B::IDC_CHECKEDIN)->isChecked());
            d.click(B::IDC_CANCELED);
            d.click(B::IDC_CHECKEDIN);
            QVERIFY(d.as<QCheckBox>(B::IDC_CHECKEDIN)->isChecked());
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_business_entry"));
            // The answer is queued ahead of the click because the question is asked and answered
            // inside it.
            messages.answer(zui::IdNo);
            d.click(B::IDC_DELETE);
            QVERIFY(shown->isVisible());
            d.click(B::IDC_SAVE);
        });
        result = dialog.DoModal();
        QCOMPARE(result, int(IDOK));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Are you sure you want to delete this appoinment ?")});
        // Saving with no start entry selected must leave the 9:10 that came in, not blank it or
        // move it to a neighbouring entry.
        QCOMPARE(dialog.m_dtStart, QTime(9, 10));
        QCOMPARE(dialog.m_nDuration, 60L);
        QVERIFY(dialog.m_bCheckIn && !dialog.m_bConfirmed && !dialog.m_bCanceled);
        QCOMPARE(dialog.m_strNotes, QStringLiteral("Inventory\r\ncount"));

        // A second dialog, with no date, start or duration set, shows that Yes to the question is
        // enough to end it with IDDELETE.
        B again;
        again.m_pView = s.view();
        again.m_nHours = 8;
        messages.answer(zui::IdYes);
        ztest::whenModal([](QWidget *shown) { ztest::DialogDriver(shown).click(B::IDC_DELETE); });
        QCOMPARE(again.DoModal(), int(IDDELETE));
    }

    // The notes box holds 254 characters: what a paste or typing brings
    // beyond is cut with the message, and Save takes the rest.
    void businessCenterNotesTellTheirLimit_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }
    void businessCenterNotesTellTheirLimit()
    {
        QFETCH(bool, paste);
        ztest::SchedulerFixture s;
        B dialog;
        dialog.m_pView = s.view();
        dialog.m_nHours = 8;
        // 250 characters leave room for four more. Of " typed" the box keeps " typ", and of "
        // pasted at the end" it keeps " pas", so both rows end at 254.
        dialog.m_strNotes = QString(250, QLatin1Char('n'));
        ztest::ScriptedMessages messages;
        ztest::whenModal([&](QWidget *shown) {
            // A failing QCOMPARE returns from the function it stands in. Inside this inner lambda
            // it skips only the remaining steps, and the closing code below still runs; without it
            // DoModal() would never return.
            [&] {
                ztest::DialogDriver d(shown);
                auto *notes = d.as<QPlainTextEdit>(B::IDC_NOTES);
                notes->setFocus();
                // The new text has to land behind the 250 characters, as the expected text has it
                // at the end.
                notes->moveCursor(QTextCursor::End);
                if (paste) {
                    QGuiApplication::clipboard()->setText(QStringLiteral(" pasted at the end"));
                    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
                } else {
                    QTest::keyClicks(notes, QStringLiteral(" typed"));
                }
                QCOMPARE(notes->toPlainText(), QString(250, QLatin1Char('n')) + (paste ? " pas" : " typ"));
                // The text is already cut when the keys have been handled, but the message may
                // come a little later, so this check waits for it.
                ZENTA_TRY_COMPARE(messages.texts(), QStringList{QStringLiteral("Enter no more than 254 characters.")});
                d.click(B::IDC_SAVE);
            }();
            // A failed check above leaves the dialog open: close it so the
            // test ends with its failure.
            if (shown->isVisible())
                qobject_cast<QDialog *>(shown)->reject();
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        // One message covers the whole excess: the typed row loses two characters, "e" and "d",
        // and still tells the clerk once.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(dialog.m_strNotes.size(), 254);
    }

    // The time list starts at the full hour and steps by the interval;
    // another time needs Find before Next; Next goes on from the day after
    // the day found; a schedule full for years ends with the message.
    void findFirstAvailable()
    {
        const QDate today = QDate::currentDate();
        // The office opens at 8:30 and closes at 12:30 with an interval of 60 minutes. The INSERT
        // adds a Configuration row only if there is none, so that the UPDATE has one to change.
        // The bookings run from today through day 2100, more than five years, with days 3 and 5
        // left out.
        ztest::SchedulerFixture s([&](const QString &folder) {
            ztest::sqlite(folder + QStringLiteral("/ORVO_DataBase.mdb"),
                          QStringLiteral("INSERT INTO Configuration (\"Scheduler Start Time\") SELECT 830 WHERE NOT EXISTS "
                                         "(SELECT 1 FROM Configuration); UPDATE Configuration SET \"Scheduler Start Time\" = 830, "
                                         "\"Scheduler End Time\" = 1230, \"Scheduler Interval\" = 60"));
            // Smith is booked at 9:00 every day for years, except in 3 and 5 days.
            ztest::sqlite(folder + QStringLiteral("/Scheduler_DataBase.mdb"),
                          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
                                         "INSERT INTO Personal (\"Personal Name\", Date, \"Start Time\", Duration, "
                                         "\"Appointment Name\") SELECT 'Smith, John A', date('%1', '+' || i || ' days'), "
                                         "'1899-12-30 09:00:00', 60, 'Doe, Jane M' FROM n WHERE i NOT IN (3, 5)")
                              .arg(today.toString(Qt::ISODate)));
        });
        V *view = s.view();
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        // This dialog is modeless: the command returns with it open, so no whenModal() callback is
        // needed.
        view->OnCommand(V::ID_FIND_FIRST_AVAILABLE);
        auto *find = static_cast<F *>(view->FindAvailableDialog());
        QVERIFY(find && find->isVisible());
        ztest::DialogDriver d(find);
        QComboBox *times = d.as<QComboBox>(F::IDC_TIME);
        QStringList entries;
        for (int i = 0; i < times->count(); ++i)
            entries << times->itemText(i);
        // The 8:30 start is taken down to 8:00, and hourly steps give four entries. 12:00 is not
        // offered, as an hour from there would run past 12:30.
        QCOMPARE(entries, (QStringList{QStringLiteral("08:00 AM"), QStringLiteral("09:00 AM"), QStringLiteral("10:00 AM"),
                                       QStringLiteral("11:00 AM")}));
        QVERIFY(!d.widget(F::IDC_NEXT)->isEnabled());
        QCOMPARE(find->windowTitle(), QStringLiteral("Available Appointments for:  ") + Smith);

        ztest::ScriptedMessages messages;
        // Entry 1 is 09:00 AM, the hour booked on every day but two. Days 0 to 2 are taken, so
        // Find stops at day 3; Next goes on from day 4, which is taken, and stops at day 5.
        times->setCurrentIndex(1);
        d.click(F::IDC_FIND);
        // The English locale is named outright so that the expected day and month names do not
        // depend on the machine's language.
        const QString found = QLocale(QLocale::English).toString(today.addDays(3), QStringLiteral("dddd, MMMM dd, yyyy"));
        QCOMPARE(statusText(find), found);
        QVERIFY(d.widget(F::IDC_NEXT)->isEnabled());
        d.click(F::IDC_NEXT);
        QCOMPARE(find->m_dtSearch, today.addDays(5));
        ztest::saveScreenshot(find, QStringLiteral("scheduler_find_available"));
        // Another time: Next waits for Find.
        times->setFocus();
        QTest::keyClick(times, Qt::Key_Down);
        QVERIFY(!d.widget(F::IDC_NEXT)->isEnabled());
        QVERIFY(statusText(find).isEmpty());
        // Back at 09:00 AM, Find starts the search over and Next reaches day 5 again, which sets
        // up the last Next below.
        times->setCurrentIndex(1);
        d.click(F::IDC_FIND);
        d.click(F::IDC_NEXT);
        // The days are counted from today, so whether day 3 or 5 falls on a weekend depends on
        // when the test runs. Counting the weekend messages and comparing with the total proves
        // that no other message came, whatever the weekday.
        const int weekendMessages = int(messages.texts().count(
            QStringLiteral("The requested date is on a Saturday or Sunday.\nYou may change the diplay format to 7 or 30 day to view the times.")));
        QCOMPARE(messages.texts().size(), weekendMessages);
        // From the day after the second free day every day is booked.
        d.click(F::IDC_NEXT);
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("An error occured in the search process.\nPlease redo your search selections and start again."));
        // The failed search has moved the date on from day 5; how far is left open.
        QVERIFY(find->m_dtSearch > today.addDays(5));
        d.click(F::IDC_DONE);
        QVERIFY(!find->isVisible());
    }

    void printDate()
    {
        // One dialog object is shown twice. OK (button 1) takes the typed 20 February 2008, two
        // days after Monday. Cancel (button 2) must then drop the typed 1 March and leave the
        // member at 20 February.
        CDlgPrintDate dialog;
        dialog.m_dtDate = Monday;
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver d(shown);
            QCOMPARE(d.as<zui::DateEdit>(CDlgPrintDate::IDC_DATE)->value(), Monday);
            d.type(CDlgPrintDate::IDC_DATE, QStringLiteral("02202008"));
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_print_date"));
            d.click(1);
        });
        QCOMPARE(dialog.DoModal(), int(zui::IdOk));
        QCOMPARE(dialog.m_dtDate, Monday.addDays(2));
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver d(shown);
            d.type(CDlgPrintDate::IDC_DATE, QStringLiteral("03012008"));
            d.click(2);
        });
        QCOMPARE(dialog.DoModal(), int(zui::IdCancel));
        QCOMPARE(dialog.m_dtDate, Monday.addDays(2));
    }

    // The typed password is compared with the stored one exactly, at the
    // moment of asking; an unreadable one lets nobody through.
    void erasePassword()
    {
        ztest::TestDataFolder folder;
        const QString db = folder.path() + QStringLiteral("/ORVO_DataBase.mdb");
        // Only a hash of the password is stored, so the dialog has to check the typed text against
        // that.
        ztest::sqlite(db, QStringLiteral("UPDATE Configuration SET Password10 = '%1'")
                              .arg(zsec::hashPassword(QStringLiteral("Secret"), zsec::HashCost::Quick)));
        ztest::ScriptedMessages messages;
        CDlgErasePassword dialog(folder.path());
        dialog.m_strMessage = QStringLiteral("The patient and all his records will be erased.");
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver d(shown);
            QCOMPARE(d.text(CDlgPassword::MessageId), QStringLiteral("The patient and all his records will be erased."));
            // The scheduler's prompt says that letter case counts.
            QCOMPARE(d.text(CDlgPassword::PromptId), QStringLiteral("Enter password (case sensitive) "));
            // Differs from the stored password only in the case of its first letter. It must be
            // refused with the dialog still open for another try, and this refusal accounts for
            // the single message checked afterwards.
            d.type(CDlgPassword::PasswordId, QStringLiteral("secret"));
            d.click(1);
            QVERIFY(shown->isVisible());
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_erase_password"));
            d.type(CDlgPassword::PasswordId, QStringLiteral("Secret"));
            d.click(1);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper password to proceed.")});

        messages.clear();
        // Without the table the stored password cannot be read. The same dialog object is used
        // again, so a password remembered from the first run would show up here. No callback is
        // armed: DoModal() has to come back as cancelled by itself, with a message.
        ztest::sqlite(db, QStringLiteral("DROP TABLE Configuration"));
        QCOMPARE(dialog.DoModal(), int(IDCANCEL));
        QVERIFY(!messages.texts().isEmpty());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class, for its slots and meta-object to be built.
ZENTA_OFFICE_TEST_CLASS(tst_SmallDialogs)
#include "tst_smalldialogs.moc"
