// Keys of the scheduler's dialogs as a clerk uses them: Tab only through
// every grid, Escape and the close box after typing, and the operating-room
// dialog that Enter and Escape leave alone.
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

using D = CDlgSchedulerSetup;
using V = COrvoAppointmentView;
using R = CDlgRoomAppointment;

namespace {

// The close box: the window's close through the window system.
void closeBox(QWidget *window)
{
    window->windowHandle()->close();
}

// A new booking of OR 1 on Monday at 7:30, its dialog open.
R *openRoomBooking(ztest::SchedulerFixture &s)
{
    using namespace ztest::SchedulerOffice;
    V *view = s.view();
    QTest::mouseClick(view->Radio(V::IDC_ROOMS_RADIO), Qt::LeftButton);
    ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    QComboBox *style = view->DayStyleCombo();
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(style, Qt::Key_Down);
    view->RoomSelector()->setCurrentIndex(1);
    const QRect slot = view->Schedule()->slotRect(Monday, Room1, QTime(7, 30));
    if (slot.isEmpty())
        return nullptr;
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
    auto *dialog = static_cast<R *>(view->RoomDialog());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

class tst_DialogKeys : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder *m_data = nullptr;
    COrvoAppointmentApp *m_app = nullptr;

    QString db() const { return m_data->filePath(QStringLiteral("ORVO_DataBase.mdb")); }

    int runSetup(const std::function<void(ztest::DialogDriver &, QDialog *)> &act)
    {
        return ztest::runModal<D>([&](ztest::DialogDriver &d, D *dialog) { act(d, dialog); });
    }

private slots:
    void init()
    {
        m_data = new ztest::TestDataFolder;
        m_app = new COrvoAppointmentApp;
        m_app->SetDataFolder(m_data->path());
        ztest::sqlite(db(), QStringLiteral("INSERT INTO Rooms (Type, Color) VALUES ('OR 1', 255), ('OR 2', NULL);"
                                           "INSERT INTO AnesthesiaType (Type) VALUES ('General');"
                                           "INSERT INTO Referrals (Source) VALUES ('Web');"
                                           "INSERT INTO VisitType (Type, Color) VALUES ('New Patient', 50);"
                                           "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                           "('BA000001', 'Doctor', 'Brown', 'Ann');"));
    }
    void cleanup()
    {
        delete m_app;
        delete m_data;
    }

    // Every grid of the scheduler's dialogs, walked with Tab only.
    void everyGridIsLeftByTab()
    {
        ztest::ScriptedMessages messages;
        QStringList grids, faults;
        runSetup([&](ztest::DialogDriver &, QDialog *dialog) { faults = ztest::walkGridsByTab(dialog, &grids); });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The rooms, visit types, anesthesia types and staff (the staging
        // and referral tables are never shown).
        QCOMPARE(grids.size(), 4);
        QVERIFY(grids.contains(QStringLiteral("CDlgSchedulerSetup grid %1").arg(int(D::IDC_ROOMS))));
    }

    // Escape or the close box after typing asks before the typing goes;
    // No keeps the dialog with everything typed, Yes lets it go unsaved.
    // Nothing typed: no question.
    void escapeAsksBeforeDroppingTyping_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<int>("answer");
        QTest::newRow("nothing typed, Escape") << false << false << 0;
        QTest::newRow("nothing typed, close box") << false << true << 0;
        QTest::newRow("typed, Escape, No") << true << false << int(zui::IdNo);
        QTest::newRow("typed, Escape, Yes") << true << false << int(zui::IdYes);
        QTest::newRow("typed, close box, No") << true << true << int(zui::IdNo);
    }
    void escapeAsksBeforeDroppingTyping()
    {
        QFETCH(bool, typed);
        QFETCH(bool, byCloseBox);
        QFETCH(int, answer);
        ztest::ScriptedMessages messages;
        if (answer)
            messages.answer(answer);
        const int result = runSetup([&](ztest::DialogDriver &d, QDialog *dialog) {
            auto *rooms = d.as<zui::DataTable>(D::IDC_ROOMS);
            if (typed) {
                // A new room, typed and kept with Return, as the clerk did.
                d.clickCell(D::IDC_ROOMS, 1, 0);
                d.keyToFocus(Qt::Key_Down);
                d.keysToFocus(QStringLiteral("OR 3"));
                d.keyToFocus(Qt::Key_Return);
            } else {
                d.clickCell(D::IDC_ROOMS, 0, 0);
            }
            // In a cell's edit Escape drops that edit only.
            d.keysToFocus(QStringLiteral("x"));
            QVERIFY(rooms->isEditing());
            d.keyToFocus(Qt::Key_Escape);
            QVERIFY(dialog->isVisible());
            QVERIFY(messages.texts().isEmpty());
            if (byCloseBox)
                closeBox(dialog);
            else
                d.keyToFocus(Qt::Key_Escape);
            if (!typed) {
                QVERIFY(messages.texts().isEmpty());
                QVERIFY(!dialog->isVisible());
                return;
            }
            QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
            QCOMPARE(dialog->isVisible(), answer == zui::IdNo);
            if (answer == zui::IdNo) {
                QCOMPARE(rooms->text(2, 0), QStringLiteral("OR 3"));
                d.click(D::IDC_OK);
            }
        });
        QCOMPARE(result, typed && answer == zui::IdNo ? int(IDOK) : int(IDCANCEL));
        QCOMPARE(ztest::sqlite(db(), QStringLiteral("SELECT group_concat(Type, ',') FROM Rooms")),
                 typed && answer == zui::IdNo ? QStringLiteral("OR 1,OR 2,OR 3") : QStringLiteral("OR 1,OR 2"));
    }

    // The operating-room booking: Enter and Escape do nothing wherever the
    // focus is (a box, the Save button) and keep everything typed; the
    // close box is its Cancel, asking first after typing: No keeps
    // everything typed, Yes ends the edit with nothing stored.
    void roomBookingKeysDoNothingCloseBoxAsks_data()
    {
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("key"); // 0: the close box
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("typed");
        for (const int focus : {int(R::IDC_DATETO), int(R::IDC_SAVE), int(R::IDC_PROCEDURE), int(R::IDC_DOCTOR)}) {
            QTest::addRow("Enter in %d", focus) << focus << int(Qt::Key_Return) << 0 << true;
            QTest::addRow("Escape in %d", focus) << focus << int(Qt::Key_Escape) << 0 << true;
        }
        QTest::newRow("Escape, nothing typed") << int(R::IDC_DATETO) << int(Qt::Key_Escape) << 0 << false;
        QTest::newRow("close box, No") << int(R::IDC_DATETO) << 0 << int(zui::IdNo) << true;
        QTest::newRow("close box, Yes") << int(R::IDC_DATETO) << 0 << int(zui::IdYes) << true;
    }
    void roomBookingKeysDoNothingCloseBoxAsks()
    {
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(int, answer);
        QFETCH(bool, typed);
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s;
        R *dialog = openRoomBooking(s);
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        if (typed)
            d.type(R::IDC_COMMENTS, QStringLiteral("Bring films"));
        d.widget(focus)->setFocus(Qt::TabFocusReason);
        if (answer)
            messages.answer(answer);
        if (key)
            d.keyToFocus(key);
        else
            closeBox(dialog);
        // Save's checks did not run.
        QCOMPARE(messages.texts(), answer ? QStringList{zui::dropChangesQuestion()} : QStringList());
        QCOMPARE(dialog->isVisible(), answer != zui::IdYes);
        if (dialog->isVisible() && typed)
            QVERIFY(d.text(R::IDC_COMMENTS).startsWith(QStringLiteral("Bring films")));
        QCOMPARE(ztest::sqlite(s.database(), QStringLiteral("SELECT COUNT(*) FROM OperatingRooms")),
                 QStringLiteral("0"));
        if (dialog->isVisible()) {
            messages.answer(zui::IdYes);
            d.click(R::IDC_CLOSE);
            QVERIFY(!dialog->isVisible());
        }
    }
};

ZENTA_TEST_CLASS(tst_DialogKeys)
#include "tst_dialogkeys.moc"
