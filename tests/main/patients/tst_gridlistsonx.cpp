// The list cells of the main program's grids on a real X server (an Xvfb of
// the test's own), clicked through the server itself: there a press and its
// release reach the windows in the order and with the grabs of a person's
// click, which the offscreen platform does not reproduce. One click on the
// arrow of a list cell opens the list and leaves it open for the choice.

#include "main/billing/CFormCharges.h"
#include "main/billing/CFormHCFA.h"
#include "main/office/CFormPersonal.h"
#include "main/patients/CFormPatienInformation.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/patients/CFormVisitInfoModule.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableDelegate.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/PvComboBox.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "tests/support/DesktopWindows.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/RealInput.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Made before the application object: the server must stand when Qt
// connects to it.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

const QString Patient = QStringLiteral("SM000012");

// An office with a patient, two doctors and the visit lists.
void fillOffice(const QString &folder)
{
    zdb::Database db = zdb::Database::open(folder, QStringLiteral("ORVO_DataBase.mdb"));
    db.addRow(QStringLiteral("PatientInformation"),
              {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName")},
              {Patient, QStringLiteral("Smith"), QStringLiteral("Mary")});
    const QStringList staff = {QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                               QStringLiteral("MI")};
    db.addRow(QStringLiteral("Employees"), staff,
              {QStringLiteral("Doctor"), QStringLiteral("Miller"), QStringLiteral("Ann"), QString()});
    db.addRow(QStringLiteral("Employees"), staff,
              {QStringLiteral("Doctor"), QStringLiteral("Jones"), QStringLiteral("Bob"), QStringLiteral("K")});
    for (const char *office : {"Main Office", "Annex North"})
        db.addRow(QStringLiteral("Office"), {QStringLiteral("Types")}, {QLatin1String(office)});
}

// The list of a cell editor that is showing, if any.
QComboBox *openList(zui::DataTable *grid)
{
    for (QComboBox *list : grid->findChildren<QComboBox *>())
        if (list->view()->isVisible())
            return list;
    return nullptr;
}

} // namespace

class tst_GridListsOnX : public QObject
{
    Q_OBJECT

private slots:
    // Keys pressed on the X server: a title typed into its list cell, then
    // Shift+Tab, which keeps the title and leaves the grid with the edit
    // closed; the next key never lands in the cell, and Tab brings the
    // focus back to it.
    void shiftTabLeavesAListCellsEdit()
    {
        ztest::TestDataFolder folder;
        fillOffice(folder.path());
        ztest::ScriptedMessages messages;
        ztest::FormHostFixture host(folder.path());
        host.window()->resize(1000, 740);
        auto *form = host.show(new CFormPersonal, QRect(5, 0, 650, 475));
        host.window()->activateWindow();
        QVERIFY(ztest::waitForActive(host.window()));
        auto *grid = ztest::DialogDriver(form).as<zui::DataTable>(CFormPersonal::IDC_GRID);
        QVERIFY(grid && grid->rowCount() > 0);
        zui::DataTableView *view = grid->view();
        ztest::RealInput input;
        input.click(view->viewport()->mapToGlobal(view->visualRect(view->model()->index(0, 1)).center()));
        ZENTA_TRY_COMPARE(grid->currentColumn(), 1);
        input.type(QStringLiteral("Nurse"));
        QVERIFY(input.settle(host.window()));
        ZENTA_TRY_VERIFY(grid->isEditing());
        input.key(QStringLiteral("shift+Tab"));
        ZENTA_TRY_VERIFY(!grid->isEditing());
        ZENTA_TRY_VERIFY(!grid->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(grid->text(0, 1), QStringLiteral("Nurse"));
        input.type(QStringLiteral("Q"));
        QVERIFY(input.settle(host.window()));
        QCOMPARE(grid->text(0, 1), QStringLiteral("Nurse"));
        QVERIFY(!grid->isEditing());
        ztest::saveWholeScreen(QStringLiteral("gridkeys_x_shift_tab"));
    }

    void oneClickOpensTheList_data()
    {
        QTest::addColumn<bool>("visitGrid");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("selectFirst"); // the cell is made current by a click of its own
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("visit grid, doctor") << true << int(CFormVisitInfo::RowDoctor) << 0 << false << 1
                                            << QStringLiteral("Jones, Bob K");
        QTest::newRow("visit grid, office, cell chosen first")
            << true << int(CFormVisitInfo::RowOffice) << 0 << true << 1 << QStringLiteral("Annex North");
        QTest::newRow("invoice grid, provider") << false << 0 << 2 << false << 0 << QStringLiteral("Miller, Ann");
        QTest::newRow("invoice grid, provider, cell chosen first")
            << false << 1 << 2 << true << 1 << QStringLiteral("Jones, Bob K");
    }
    void oneClickOpensTheList()
    {
        QFETCH(bool, visitGrid);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, selectFirst);
        QFETCH(int, entry);
        QFETCH(QString, chosen);
        ztest::TestDataFolder folder;
        fillOffice(folder.path());
        ztest::ScriptedMessages messages;
        ztest::FormHostFixture host(folder.path());
        host.currentPatientId = Patient;
        host.window()->resize(1000, 740);
        QWidget *form = visitGrid ? static_cast<QWidget *>(host.show(new CFormVisitInfo, QRect(5, 0, 650, 475)))
                                  : host.show(new CFormCharges, QRect(5, 0, 650, 475));
        host.window()->activateWindow();
        QVERIFY(ztest::waitForActive(host.window()));
        const int gridId = visitGrid ? int(CFormVisitInfo::IDC_RECORD_GRID) : int(CFormCharges::IDC_GRID);
        auto *grid = ztest::DialogDriver(form).as<zui::DataTable>(gridId);
        QVERIFY(grid);
        QVERIFY(!grid->cellList(row, column).isEmpty());
        zui::DataTableView *view = grid->view();
        const QModelIndex cell = view->model()->index(row, column);
        view->scrollTo(cell);
        QCoreApplication::processEvents();

        ztest::RealInput input;
        const auto click = [&](QWidget *widget, const QPoint &at) {
            input.click(widget->mapToGlobal(at));
        };
        if (selectFirst) {
            click(view->viewport(), view->visualRect(cell).center());
            ZENTA_TRY_COMPARE(grid->currentRow(), row);
            ZENTA_TRY_COMPARE(grid->currentColumn(), column);
            QVERIFY(!openList(grid));
        }
        const QRect arrow = zui::DataTableDelegate::dropMarkRect(view->visualRect(cell));
        input.moveTo(view->viewport()->mapToGlobal(arrow.center()));
        input.press();
        ZENTA_TRY_COMPARE(grid->currentRow(), row);
        input.release();
        ZENTA_TRY_VERIFY(openList(grid));
        QComboBox *list = openList(grid);
        QVERIFY(ztest::waitForExposed(list->view()->window()));
        ztest::saveWholeScreen(QStringLiteral("gridlist_x_") + ztest::dataTagName());
        // The list is still open after the release: the entry is chosen
        // with one more click.
        QAbstractItemView *entries = list->view();
        QVERIFY(entry < entries->model()->rowCount());
        click(entries->viewport(), entries->visualRect(entries->model()->index(entry, 0)).center());
        ZENTA_TRY_VERIFY(!openList(grid));
        ZENTA_TRY_COMPARE(grid->text(row, column), chosen);
        QCOMPARE(messages.texts(), QStringList());
    }

    // A list box left with Tab holding a text it does not take, on a real
    // display with a window manager, the message answered there with
    // Return: the box shows what it kept, its text selected whole, so that
    // the key typed next replaces it (it was typed in front of it, the
    // window's coming back having put the caret at the start).
    void aRefusedListTextIsSelectedForTheCorrection_data()
    {
        QTest::addColumn<int>("screen"); // 0 patient information, 1 progress notes, 2 the claim
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("begun"); // typed for it, the box fills in the rest
        QTest::newRow("patient's doctor") << 0 << QStringLiteral("Miller, Ann") << QStringLiteral("Mil");
        QTest::newRow("visit's reason") << 1 << QStringLiteral("Cosmetic") << QStringLiteral("Cos");
        QTest::newRow("claim's company") << 2 << QStringLiteral("Aetna") << QStringLiteral("Aet");
    }
    void aRefusedListTextIsSelectedForTheCorrection()
    {
        QFETCH(int, screen);
        QFETCH(QString, kept);
        QFETCH(QString, begun);
        ztest::DesktopWindows desktop;
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        ztest::TestDataFolder folder;
        fillOffice(folder.path());
        {
            zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
            db.addRow(QStringLiteral("ConsultationReason"), {QStringLiteral("Description")}, {kept});
            db.addRow(QStringLiteral("FinancialCompanies"),
                      {QStringLiteral("Patient ID"), QStringLiteral("Type"), QStringLiteral("Company Name")},
                      {Patient, QStringLiteral("Primary Insurance"), QStringLiteral("Aetna")});
        }
        ztest::FormHostFixture host(folder.path());
        host.currentPatientId = Patient;
        host.window()->resize(1000, 740);
        QWidget *form = nullptr;
        int id = 0;
        switch (screen) {
        case 0:
            form = host.show(new CFormPatienInformation, QRect(5, 0, 650, 475));
            id = CFormPatienInformation::IDC_DOCTOR;
            break;
        case 1:
            form = host.show(new CFormVisitInfoModule, QRect(5, 0, 650, 475));
            id = CFormVisitInfoModule::IDC_REASON;
            break;
        default:
            form = host.show(new CFormHCFA, QRect(5, 0, 900, 700));
            id = CFormHCFA::IDC_COMPANY_LIST;
            break;
        }
        // Active as the desktop makes a window active (once its manager has
        // taken it in).
        QString why;
        QVERIFY2(desktop.activate(host.window(), &why), qPrintable(why));
        auto *list = form->findChild<zui::PvComboBox *>(QString::number(id));
        auto *columns = form->findChild<CMultiColumnCombo *>(QString::number(id));
        QVERIFY(list || columns);
        QLineEdit *line = list ? list->comboBox()->lineEdit() : columns->lineEdit();
        const auto text = [&] { return list ? list->text() : columns->GetWindowText(); };
        ztest::RealInput input;
        const auto enter = [&] {
            input.click(line->mapToGlobal(line->rect().center()));
            // The window manager holds a click on a window it manages until
            // it has seen it (a click raises and focuses the window), and
            // only then lets the program have it: keys typed meanwhile would
            // come before the click.
            QVERIFY(desktop.waitForManager());
            QVERIFY(input.settle(host.window()));
            ZENTA_TRY_VERIFY(line->hasFocus());
            line->selectAll();
        };
        // The entry kept, chosen as a clerk chooses it: begun, filled in by
        // the box, left with Tab (the claim's company from its list, with
        // Return).
        enter();
        input.type(begun);
        input.key(screen == 2 ? QStringLiteral("Return") : QStringLiteral("Tab"));
        QVERIFY(input.settle(host.window()));
        ZENTA_TRY_COMPARE(text(), kept);
        // Typed over with a text of no entry, left with Tab: the message,
        // answered with Return on the display.
        enter();
        input.type(QStringLiteral("Nobody"));
        ZENTA_TRY_COMPARE(text(), QStringLiteral("Nobody"));
        bool answered = false;
        bool handled = false;
        QString unanswered;
        ztest::whenModal([&](QWidget *message) {
            // Return once the desktop has given the message the keyboard; a
            // message still open then is closed here, for the test to fail
            // rather than wait for ever. (It stays until this returns: the
            // box's own loop runs this.)
            const QPointer<QWidget> open(message);
            if (desktop.activate(message, &unanswered)) {
                input.key(QStringLiteral("Return"));
                if (!input.settle(message))
                    unanswered = QStringLiteral("the Return was not handled");
            } else {
                unanswered.prepend(QStringLiteral("the message did not get the keyboard: "));
            }
            answered = !open || !open->isVisible();
            if (open && open->isVisible())
                qobject_cast<QDialog *>(open.data())->reject();
            handled = true;
        });
        input.key(QStringLiteral("Tab"));
        // Where the Tab went, should no message come.
        const auto where = [&] {
            const QWidget *focus = QApplication::focusWidget();
            const QWidget *popup = QApplication::activePopupWidget();
            return QStringLiteral("the focus on %1 \"%2\", the list %3, the text \"%4\", the window %5")
                .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing"),
                     focus ? focus->objectName() : QString(), popup ? QStringLiteral("open") : QStringLiteral("closed"),
                     text(), host.window()->isActiveWindow() ? QStringLiteral("active") : QStringLiteral("not active"));
        };
        QVERIFY2(QTest::qWaitFor([&] { return handled; }, ztest::Patience),
                 qPrintable(QStringLiteral("no message after Tab: ") + where()));
        QVERIFY2(answered, qPrintable(QStringLiteral("the message was not answered on the display: ") + unanswered));
        // The desktop gives the keyboard back to the window the message
        // belonged to as the message goes: the manager has done so once it
        // has handled the message's going, and told of it, in turn.
        QVERIFY(desktop.waitForManager() && desktop.waitForManager());
        QCOMPARE(QStringLiteral("0x%1").arg(desktop.activeWindow(), 0, 16),
                 QStringLiteral("0x%1").arg(host.window()->winId(), 0, 16));
        ZENTA_TRY_VERIFY(line->hasFocus());
        QVERIFY(input.settle(host.window()));
        QCOMPARE(text(), kept);
        ZENTA_TRY_COMPARE(line->selectedText(), kept);
        // The next key replaces it.
        input.type(QStringLiteral("Q"));
        QVERIFY(input.settle(host.window()));
        ZENTA_TRY_VERIFY(text().startsWith(QLatin1Char('Q')));
        QVERIFY2(!text().contains(kept), qPrintable(text()));
        ztest::saveWholeScreen(QStringLiteral("refused_list_text_%1").arg(screen));
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_GridListsOnX, g_display)

#include "tst_gridlistsonx.moc"
