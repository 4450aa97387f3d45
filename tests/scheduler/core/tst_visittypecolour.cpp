// A visit type's colour typed into the main program's General Set-up as a
// clerk types it, on a real X server (an Xvfb of the test's own) with keys
// and a click made by the server itself, is the colour the scheduler shows
// that visit type in: what Save stored is read back from the database, then
// the scheduler's view and its booking dialog are made over the same data
// folder.

#include "main/office/CFormGeneral.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/PictureButton.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/RealInput.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

// Made before the application object: the server must stand when Qt
// connects to it, and real keys must never reach a person's desktop.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

// The cell editor of a grid that is showing, if any.
QLineEdit *openEditor(zui::DataTable *grid)
{
    for (QLineEdit *line : grid->findChildren<QLineEdit *>())
        if (line->isVisible())
            return line;
    return nullptr;
}

} // namespace

class tst_VisitTypeColour : public QObject
{
    Q_OBJECT

private slots:
    // Insert, "colortest2", Tab, "65", a click inside the still-open Color
    // editor past the digits, "97", Return, Save: the INTEGER column Color
    // holds 6597 (not the text "65     9" with the 7 refused as no
    // letter), and the scheduler offers that visit type in that colour.
    void aColourTypedInGeneralSetupIsTheSchedulersColour()
    {
        QString stored;
        QStringList told;
        ztest::SchedulerFixture scheduler([&](const QString &folder) {
            ztest::ScriptedMessages messages;
            ztest::FormHostFixture host(folder);
            host.window()->resize(1000, 740);
            auto *form = host.show(new CFormGeneral, QRect(5, 0, 650, 475));
            // As the main view shows General Set-up: read at its showing.
            form->LoadSettings();
            host.window()->activateWindow();
            QVERIFY(ztest::waitForActive(host.window()));
            const ztest::DialogDriver driver(form);
            auto *grid = driver.as<zui::DataTable>(CFormGeneral::IDC_VISITTYPES);
            QVERIFY(grid && grid->rowCount() > 0);
            zui::DataTableView *view = grid->view();
            ztest::RealInput input;
            const auto click = [&](QWidget *widget, const QPoint &at) {
                input.click(widget->mapToGlobal(at));
            };
            // The first visit type's name, clicked: the grid has the keys.
            click(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
            ZENTA_TRY_COMPARE(grid->currentRow(), 0);
            ZENTA_TRY_COMPARE(grid->currentColumn(), 0);
            const int rows = grid->rowCount();
            input.key(QStringLiteral("Insert"));
            ZENTA_TRY_COMPARE(grid->rowCount(), rows + 1);
            const int row = grid->currentRow();
            input.type(QStringLiteral("colortest2"));
            input.key(QStringLiteral("Tab"));
            ZENTA_TRY_COMPARE(grid->currentColumn(), 1);
            input.type(QStringLiteral("65"));
            ZENTA_TRY_VERIFY(openEditor(grid));
            QLineEdit *editor = openEditor(grid);
            ZENTA_TRY_VERIFY(editor->displayText().startsWith(QStringLiteral("65")));
            // Inside the editor, past the digits typed.
            click(editor, QPoint(editor->width() - 4, editor->height() / 2));
            QVERIFY(input.settle(host.window()));
            input.type(QStringLiteral("97"));
            input.key(QStringLiteral("Return"));
            ZENTA_TRY_VERIFY(!openEditor(grid));
            QCOMPARE(grid->text(row, 0), QStringLiteral("colortest2"));
            QCOMPARE(grid->value(row, 1).toString(), QStringLiteral("6597"));
            ztest::saveWholeScreen(QStringLiteral("visittype_colour_x_typed"));
            auto *save = driver.as<zui::PictureButton>(CFormGeneral::IDC_SAVE);
            click(save, save->rect().center());
            QVERIFY(input.settle(host.window()));
            told = messages.texts();
            stored = ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                   QStringLiteral("SELECT typeof(Color) || '|' || Color FROM VisitType "
                                                  "WHERE Type = 'colortest2'"));
        });
        QVERIFY(!QTest::currentTestFailed());
        // Nothing refused, the save's own word.
        QCOMPARE(told, QStringList{QStringLiteral(" Changes will not take effect until the program is closed and "
                                                  "restarted again ")});
        QCOMPARE(stored, QStringLiteral("integer|6597"));

        // The scheduler read the visit types at its start: that one in its
        // colour, not in the white of no colour.
        QVERIFY(scheduler.started());
        COrvoAppointmentView *view = scheduler.view();
        const QList<QPair<QString, long>> types = view->m_VisitTypes;
        QVERIFY(types.contains(qMakePair(QStringLiteral("colortest2"), 6597L)));
        // The booking dialog offers it in that colour.
        QWidget *booking = ztest::SchedulerOffice::openBookingAt730(view, false);
        QVERIFY(booking);
        auto *type = ztest::DialogDriver(booking).as<QComboBox>(CDlgStaffAppointment::IDC_TYPE);
        const int entry = type->findText(QStringLiteral("colortest2"));
        QVERIFY(entry >= 0);
        QCOMPARE(type->itemData(entry).toLongLong(), 6597LL);
        QTest::keyClick(booking, Qt::Key_Escape);
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_VisitTypeColour, g_display)

#include "tst_visittypecolour.moc"
