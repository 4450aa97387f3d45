// A clerk's random keys in every grid and box of the scheduler's dialogs
// (tests/support/GridWalk.h): the set-up's lists and staff with their save,
// and the boxes of the booking dialogs. Every word typed stands where it was
// typed or is answered with a word; what Save stores is what was shown.
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/scheduler/dialogs/SetupUnderKeys.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

using D = CDlgSchedulerSetup;
using V = COrvoAppointmentView;

class tst_SchedulerKeys : public QObject
{
    Q_OBJECT

private slots:
    void randomKeysInTheSetup()
    {
        ztest::SetupUnderKeys setup;
        ztest::ScriptedMessages messages;
        QVERIFY(setup.open());
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(131);
        walk.sequences = ztest::keyWalkSequences(100);
        walk.saveAndReload = [&](QWidget *, bool &refused) { return setup.saveAndReload(refused); };
        walk.waysOut = ztest::waysOutOfDialog([&]() -> QWidget * { return setup.open(); }, D::IDC_CANCEL);
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(setup.dialog(), walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(grids.size(), 4);
    }

    // The keys clerks reported in the set-up: Tab from the last room goes
    // to the list beside it (Tab follows the dialog from left to right),
    // where the word typed next stands in the cell shown current; what Save
    // stores is what was typed, and a row left blank is not stored.
    void reportedKeysInTheSetup_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<QString>("anesthesia");
        QTest::newRow("OR1, Tab, Gen") << "click:1121:1:0 Down OR1 Tab Gen"
                                       << "OR 1,OR 2,OR1"
                                       << "Gen";
        QTest::newRow("OR2, Tab, Q, Tab, R") << "click:1121:1:0 Down OR2 Tab Q Tab R"
                                             << "OR 1,OR 2,OR2"
                                             << "Q";
        QTest::newRow("Down, Return, Escape: no blank room") << "click:1121:1:0 Down Return Escape"
                                                             << "OR 1,OR 2"
                                                             << "Local";
    }
    void reportedKeysInTheSetup()
    {
        QFETCH(QString, keys);
        QFETCH(QString, rooms);
        QFETCH(QString, anesthesia);
        ztest::SetupUnderKeys office(QStringLiteral("Local"));
        const QString db = office.database();
        ztest::ScriptedMessages messages;
        D *setup = office.open();
        QVERIFY(setup);
        // Save clicked as the clerk does.
        ztest::typeAsReported(setup, keys + QStringLiteral(" click:1"));
        QVERIFY2(!setup->isVisible(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT group_concat(Type, ',') FROM Rooms")), rooms);
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT group_concat(Type, ',') FROM AnesthesiaType")), anesthesia);
        // The staff stay who they were: an identifier is Save's to give,
        // and a key typed on one is told, not taken.
        QCOMPARE(
            ztest::sqlite(db, QStringLiteral("SELECT group_concat(ID || ' ' || \"Last Name\", ',') FROM Employees")),
            QStringLiteral("BA000001 Brown"));
    }

    // A staff date cell keeps dates only: a text that is none is refused
    // where it is typed and the cell gets back what it held; a date is stored.
    void staffDatesAreDatesOnly()
    {
        ztest::SetupUnderKeys office;
        ztest::ScriptedMessages messages;
        D *setup = office.open();
        QVERIFY(setup);
        ztest::typeAsReported(setup, QStringLiteral("click:1064:0:12 notadate Tab"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral(" Invalid date entered. Please reenter a proper date ")});
        auto *staff = setup->findChild<zui::DataTable *>(QStringLiteral("1064"));
        QVERIFY(staff);
        QCOMPARE(staff->text(0, 12), QString());
        ztest::typeAsReported(setup, QStringLiteral("click:1064:0:19 03/14/1970 Tab click:1"));
        QVERIFY(!setup->isVisible());
        QCOMPARE(ztest::sqlite(office.database(), QStringLiteral("SELECT ifnull(\"Date of Birth\", '') || '|' || "
                                                                 "ifnull(\"Starting Date\", '') FROM Employees")),
                 QStringLiteral("|1970-03-14"));
    }

    void aKeyOnAStaffIdentifierIsTold()
    {
        ztest::SetupUnderKeys office;
        ztest::ScriptedMessages messages;
        D *setup = office.open();
        QVERIFY(setup);
        const int notes = zui::refusedKeyCount();
        ztest::typeAsReported(setup, QStringLiteral("click:1064:0:0 R click:1"));
        QVERIFY(zui::refusedKeyCount() > notes);
        QCOMPARE(zui::lastRefusedKey(), zui::givenBySaveText());
        QCOMPARE(ztest::sqlite(office.database(), QStringLiteral("SELECT group_concat(ID, ',') FROM Employees")),
                 QStringLiteral("BA000001"));
    }

    // The operating-room booking's Phone box shows the patient's number:
    // it looks so, Tab passes it by, and typed keys are answered with a note.
    void thePhoneBoxSaysWhyItTakesNoKeys()
    {
        using namespace ztest::SchedulerOffice;
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s;
        QWidget *dialog = openBookingAt730(s.view(), true);
        QVERIFY(dialog);
        QWidget *phone = ztest::DialogDriver(dialog).widget(CDlgRoomAppointment::IDC_PHONE);
        QVERIFY(phone);
        QVERIFY(!(phone->focusPolicy() & Qt::TabFocus));
        const int notes = zui::refusedKeyCount();
        ztest::typeAsReported(dialog, QStringLiteral("click:1206 5551234"));
        QVERIFY(zui::refusedKeyCount() > notes);
        QCOMPARE(zui::lastRefusedKey(), zui::readOnlyBoxText());
    }

    // The boxes of the booking dialogs: each word typed appears, or a note
    // says why (the boxes that show the patient's particulars).
    void randomKeysInTheBookingBoxes_data()
    {
        QTest::addColumn<bool>("room");
        QTest::newRow("operating room") << true;
        QTest::newRow("staff") << false;
    }
    void randomKeysInTheBookingBoxes()
    {
        QFETCH(bool, room);
        using namespace ztest::SchedulerOffice;
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s;
        QWidget *dialog = openBookingAt730(s.view(), room);
        QVERIFY(dialog);
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(dialog, ztest::keyWalkSeed(145), &boxes);
        qInfo() << "boxes walked:" << boxes;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

ZENTA_TEST_MAIN(tst_SchedulerKeys)

#include "tst_schedulerkeys.moc"
