// The scheduler's set-up rooms and the operating-room booking's boxes, with
// a clerk's random keys pressed on a real X server (an Xvfb of the test's
// own) and clicks made by the server itself: there the keys reach the
// windows through the keyboard focus the server gives, with the ordering of
// a person's typing, which the offscreen platform does not reproduce. Every
// word typed stands where it was typed or is answered with a word; what
// Save stores is what the set-up showed.
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/scheduler/dialogs/SetupUnderKeys.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/RealInput.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QHash>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>
#include <memory>

using D = CDlgSchedulerSetup;
using V = COrvoAppointmentView;

namespace {

// Made before the application object: the server must stand when Qt
// connects to it, and real keys must never reach a person's desktop.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

// The X name of a key the walks press.
QString xKeyName(int key, Qt::KeyboardModifiers modifiers)
{
    static const QHash<int, QString> names{
        {Qt::Key_Return, QStringLiteral("Return")}, {Qt::Key_Enter, QStringLiteral("KP_Enter")},
        {Qt::Key_Tab, QStringLiteral("Tab")},       {Qt::Key_Backtab, QStringLiteral("shift+Tab")},
        {Qt::Key_Up, QStringLiteral("Up")},         {Qt::Key_Down, QStringLiteral("Down")},
        {Qt::Key_PageUp, QStringLiteral("Prior")},  {Qt::Key_PageDown, QStringLiteral("Next")},
        {Qt::Key_Escape, QStringLiteral("Escape")}, {Qt::Key_Insert, QStringLiteral("Insert")},
        {Qt::Key_Delete, QStringLiteral("Delete")}, {Qt::Key_Home, QStringLiteral("Home")},
        {Qt::Key_End, QStringLiteral("End")},       {Qt::Key_Backspace, QStringLiteral("BackSpace")},
    };
    QString name = names.value(key);
    if (name.isEmpty() && key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(QLatin1Char(char('0' + key - Qt::Key_0)));
    if (name.isEmpty() && key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(QLatin1Char(char('a' + key - Qt::Key_A)));
    if ((modifiers & Qt::ShiftModifier) && !name.startsWith(QLatin1String("shift+")))
        name.prepend(QLatin1String("shift+"));
    return name;
}

// The X name of a character typed (capitals with Shift).
QString xCharName(QChar c)
{
    static const QHash<QChar, QString> names{
        {QLatin1Char('/'), QStringLiteral("slash")}, {QLatin1Char(' '), QStringLiteral("space")},
        {QLatin1Char('-'), QStringLiteral("minus")}, {QLatin1Char('.'), QStringLiteral("period")},
        {QLatin1Char(','), QStringLiteral("comma")},
    };
    if (names.contains(c))
        return names.value(c);
    return c.isUpper() ? QStringLiteral("shift+") + c.toLower() : QString(c);
}

// The walks' keys and clicks, made by the X server; each returns once the
// program has handled it.
ztest::WalkInput throughTheServer(ztest::RealInput &input, QStringList &lost)
{
    const auto settle = [&input, &lost](const QWidget *window, const QString &what) {
        if (!input.settle(window))
            lost << what;
    };
    ztest::WalkInput walk;
    walk.key = [&input, settle](QWidget *window, int key, Qt::KeyboardModifiers modifiers) {
        const QString name = xKeyName(key, modifiers);
        input.key(name);
        settle(window, name);
    };
    walk.type = [&input, settle](QWidget *window, QChar typed) {
        input.key(xCharName(typed));
        settle(window, typed);
    };
    // The walk's clicks follow each other fast: two on one spot within the
    // double-click time are a double click to the program, as a person's.
    walk.click = [&input, settle](QWidget *widget, const QPoint &at) {
        QWidget *window = widget->window();
        const QPoint screen = widget->mapToGlobal(at);
        input.click(screen);
        settle(window, QStringLiteral("click"));
    };
    return walk;
}

// The scheduler's day view of the office's Monday, the operating rooms
// shown, and the booking dialog of the first room's 7:30.
QWidget *openRoomBooking(V *view)
{
    QWidget *dialog = ztest::SchedulerOffice::openBookingAt730(view, true);
    if (!dialog)
        return nullptr;
    dialog->activateWindow();
    return ztest::waitForActive(dialog) ? dialog : nullptr;
}

} // namespace

class tst_SchedulerKeysOnX : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ztest::setWalkInput({}); }

    // Set-up, Rooms: random sequences of words, Return, Enter, Tab,
    // Shift+Tab, Up, Down, Page Up, Page Down, Escape and clicks on other
    // cells, each followed by Save and the set-up opened again.
    void randomKeysInTheRooms()
    {
        ztest::SetupUnderKeys setup;
        ztest::ScriptedMessages messages;
        ztest::RealInput input;
        QStringList lost;
        ztest::setWalkInput(throughTheServer(input, lost));
        QVERIFY(setup.open());
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(151);
        walk.sequences = ztest::keyWalkSequences(30);
        walk.only = {QString::number(D::IDC_ROOMS)};
        walk.saveAndReload = [&](QWidget *, bool &refused) { return setup.saveAndReload(refused); };
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(setup.dialog(), walk, &grids);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(grids.size(), 1);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("not handled in time: ") + lost.join(QLatin1Char(' '))));
    }

    // A click the server pairs with one a moment before on the same cell
    // (a double click) after Down and Tab took the cursor to the new row
    // and the focus to the next list: the cell clicked opens and becomes
    // the current one, and what is typed is stored there.
    void aDoubleClickMakesItsCellCurrent()
    {
        ztest::SetupUnderKeys office;
        const QString db = office.database();
        ztest::ScriptedMessages messages;
        ztest::RealInput input;
        // However slow the machine, the two clicks are one double click.
        const int interval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(60000);
        const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
        QVERIFY(office.open());
        D &setup = *office.dialog();
        auto *grid = ztest::DialogDriver(&setup).as<zui::DataTable>(D::IDC_ROOMS);
        QVERIFY(grid && grid->rowCount() == 2);
        const QPoint cell = grid->view()->viewport()->mapToGlobal(
            grid->view()->visualRect(grid->model()->index(1, 0)).center());
        // A click on the dialog's corner first: the cell's first click
        // pairs with no earlier one.
        input.click(setup.mapToGlobal(QPoint(2, 2)));
        input.click(cell);
        QVERIFY(input.settle(&setup));
        QVERIFY(!grid->isEditing());
        input.key(QStringLiteral("Down"));
        QVERIFY(input.settle(&setup));
        QCOMPARE(grid->currentRow(), 2);
        input.key(QStringLiteral("Tab"));
        QVERIFY(input.settle(&setup));
        QVERIFY(!grid->isAncestorOf(QApplication::focusWidget()));
        input.click(cell);
        QVERIFY(input.settle(&setup));
        QVERIFY(grid->isEditing());
        QCOMPARE(grid->currentRow(), 1);
        input.type(QStringLiteral("Zz"));
        input.key(QStringLiteral("Return"));
        QVERIFY(input.settle(&setup));
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->text(1, 0), QStringLiteral("Zz"));
        setup.OnOK();
        QVERIFY2(!setup.isVisible(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT group_concat(Type, ',') FROM Rooms")),
                 QStringLiteral("OR 1,Zz"));
    }

    // The operating-room booking: its Phone box shows the patient's number
    // and takes no keys; keys typed into it after a click are answered with
    // a note, never dropped without one. Then every box of the dialog,
    // typed into with real keys.
    void theRoomBookingsBoxes()
    {
        ztest::ScriptedMessages messages;
        ztest::SchedulerFixture s;
        QWidget *dialog = openRoomBooking(s.view());
        QVERIFY(dialog);
        ztest::RealInput input;
        QWidget *phone = ztest::DialogDriver(dialog).widget(CDlgRoomAppointment::IDC_PHONE);
        QVERIFY(phone && phone->isVisible());
        const int notes = zui::refusedKeyCount();
        input.click(phone->mapToGlobal(phone->rect().center()));
        input.type(QStringLiteral("5551234"));
        QVERIFY(input.settle(dialog));
        QVERIFY(zui::refusedKeyCount() > notes);
        QCOMPARE(zui::lastRefusedKey(), zui::readOnlyBoxText());

        QStringList lost;
        ztest::setWalkInput(throughTheServer(input, lost));
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(dialog, ztest::keyWalkSeed(152), &boxes);
        qInfo() << "boxes walked:" << boxes;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(!boxes.isEmpty());
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("not handled in time: ") + lost.join(QLatin1Char(' '))));
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_SchedulerKeysOnX, g_display)

#include "tst_schedulerkeysonx.moc"
