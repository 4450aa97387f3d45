#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/ReadableInk.h"
#include "platform/ui/VirtualKey.h"
#include "platform/os/MemoryReserve.h"
#include "tests/support/AddressSpaceRoom.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HeldReleaseWorker.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zui;

namespace {
constexpr int GridId = 1040;
constexpr int NextId = 1041;

// A dialog holding one grid, made from a resource table as the forms are.
struct GridDialog
{
    QDialog dialog;
    ztest::DialogDriver driver{&dialog};
    DataTable *table = nullptr;

    // withNext: an edit box after the grid, where the focus goes on to.
    explicit GridDialog(int columns = 4, int rows = 5, bool withNext = false)
    {
        DialogResource resource{100, QStringLiteral("Grid"), 300, 160,
                                {{GridId, ControlKind::DataTable, QString(), 5, 5, 290, 150}}};
        if (withNext) {
            resource.cy = 180;
            resource.controls.append({NextId, ControlKind::Edit, QString(), 5, 160, 100, 14});
        }
        DialogBuilder::build(&dialog, resource);
        table = control<DataTable>(&dialog, GridId);
        table->setColumnCount(columns);
        table->addEmptyRows(rows);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(ztest::waitForActive(&dialog));
    }
};
} // namespace

class tst_DataTable : public QObject
{
    Q_OBJECT

private slots:
    // A large table of plain values (a report's texts, dates and numbers)
    // is cleared at once: its values are let go on the worker, and the
    // table is empty and at work again meanwhile. A small table, or one
    // that holds another kind of value, lets go of its rows here.
    void largeTableLetsGoOfItsRowsOnTheWorker_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVariant>("other"); // a value put in one cell
        QTest::addColumn<bool>("reset");     // reset (else all rows removed)
        QTest::addColumn<int>("handedOver");
        QTest::newRow("large, reset") << 6000 << QVariant() << true << 1;
        QTest::newRow("large, rows removed") << 6000 << QVariant() << false << 1;
        QTest::newRow("large, a date and time")
            << 6000 << QVariant(QDateTime(QDate(2024, 3, 1), QTime(9, 0))) << true << 1;
        QTest::newRow("large, a colour") << 6000 << QVariant(QColor(Qt::red)) << true << 0;
        QTest::newRow("small") << 500 << QVariant() << true << 0;
    }
    void largeTableLetsGoOfItsRowsOnTheWorker()
    {
        QFETCH(int, rows);
        QFETCH(QVariant, other);
        QFETCH(bool, reset);
        QFETCH(int, handedOver);
        DataTable table;
        for (int c = 0; c < 17; ++c)
            table.addColumn(QStringLiteral("C%1").arg(c));
        QList<QVariantList> values;
        for (int r = 0; r < rows; ++r) {
            QVariantList row;
            for (int c = 0; c < 17; ++c)
                row << (c == 5   ? QVariant(QDate(2024, 1, 1).addDays(r))
                        : c == 8 ? QVariant(r)
                                 : QVariant(QStringLiteral("r%1c%2").arg(r).arg(c)));
            values << row;
        }
        table.addRows(values);
        if (other.isValid())
            table.setValue(rows / 2, 3, other);
        // A styled row: what hangs off it is let go here, whatever the size.
        table.setRowBackColor(1, QColor(Qt::yellow));
        const QString kept = table.text(7, 2); // shares its text with the cell
        ztest::HeldReleaseWorker worker;
        if (reset)
            table.reset();
        else
            table.removeAllRows();
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.columnCount(), reset ? 0 : 17);
        QCOMPARE(worker.handedOver(), handedOver);
        // At work again while the worker holds the old rows.
        if (reset)
            table.addColumn(QStringLiteral("A"));
        table.addRow({QStringLiteral("again")});
        QCOMPARE(table.text(0, 0), QStringLiteral("again"));
        worker.release();
        QCOMPARE(kept, QStringLiteral("r7c2"));
        QCOMPARE(table.text(0, 0), QStringLiteral("again"));
    }

    // A table that runs out of memory while it grows (the report of a large
    // office on a computer whose memory is limited) keeps the rows it had,
    // each with a cell for every column, and its views in step with it
    // (every change they were told of begun was also ended): the program
    // reads and shows every row it holds afterwards. In a child process
    // with little room the table grows until memory runs out.
    void runningOutOfMemoryKeepsWholeRows_data()
    {
        QTest::addColumn<QString>("growth");
        QTest::addColumn<bool>("redraw");
        QTest::newRow("a row at a time") << "row" << true;
        QTest::newRow("a row at a time, redraw off") << "row" << false;
        QTest::newRow("many rows at a time") << "rows" << true;
        QTest::newRow("rows of values") << "values" << true;
        QTest::newRow("columns") << "columns" << true;
    }
    void runningOutOfMemoryKeepsWholeRows()
    {
        if (!ztest::addressSpaceLimitsWork())
            QSKIP("The address sanitizer's shadow memory needs more address space than any limit leaves.");
        QFETCH(QString, growth);
        QFETCH(bool, redraw);
        enum { Whole = 0, NeverRanOut = 2, OutOfStep = 3, RowNotWhole = 4 };
        const int code = ztest::runWithAddressRoom(quint64(48) << 20, [&]() -> int {
            DataTableModel model;
            // What the views were told: each change begun, and ended.
            int begun = 0;
            int ended = 0;
            const auto begin = [&] { ++begun; };
            const auto end = [&] { ++ended; };
            QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, begin);
            QObject::connect(&model, &QAbstractItemModel::rowsInserted, end);
            QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeInserted, begin);
            QObject::connect(&model, &QAbstractItemModel::columnsInserted, end);
            QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, begin);
            QObject::connect(&model, &QAbstractItemModel::modelReset, end);
            model.addColumns(growth == QLatin1String("columns") ? 1 : 40);
            if (growth == QLatin1String("columns"))
                model.appendEmptyRows(20000);
            model.setNotify(redraw);
            bool ranOut = false;
            try {
                // Room to look at the table once memory has run out.
                zos::MemoryReserve room;
                for (int i = 0; i < 50000000; ++i) {
                    if (growth == QLatin1String("row"))
                        model.appendEmptyRows(1);
                    else if (growth == QLatin1String("rows"))
                        model.appendEmptyRows(500);
                    else if (growth == QLatin1String("values"))
                        model.appendRows({QVariantList{QString::number(i), QStringLiteral("a value of row %1").arg(i)}});
                    else
                        model.addColumns(25);
                }
            } catch (const std::bad_alloc &) {
                ranOut = true;
            }
            model.setNotify(true);
            if (!ranOut)
                return NeverRanOut;
            if (begun != ended)
                return OutOfStep;
            for (int r = 0; r < model.rowCount(); ++r) {
                for (int c = 0; c < model.columnCount(); ++c) {
                    const QVariant shown = model.data(model.index(r, c));
                    if (growth == QLatin1String("values") && c == 0
                        && (model.value(r, 0).toString() != QString::number(r) || shown.toString() != QString::number(r)))
                        return RowNotWhole;
                }
            }
            return Whole;
        });
        QCOMPARE(code, int(Whole));
    }

    // The caption colour for a coloured face (a booking's colour button, a
    // figure on its bar): by the face's lightness as the eye sees it.
    void readableInkOnColours_data()
    {
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("yellow of a confirmation") << QColor(255, 255, 0) << QColor(Qt::black);
        QTest::newRow("red") << QColor(255, 0, 0) << QColor(Qt::white);
        QTest::newRow("blue") << QColor(0, 0, 255) << QColor(Qt::white);
        QTest::newRow("white") << QColor(255, 255, 255) << QColor(Qt::black);
        QTest::newRow("light green") << QColor(100, 255, 150) << QColor(Qt::black);
        QTest::newRow("dark green") << QColor(0, 100, 0) << QColor(Qt::white);
        QTest::newRow("cyan") << QColor(0, 255, 255) << QColor(Qt::black);
        QTest::newRow("grey") << QColor(128, 128, 128) << QColor(Qt::white);
    }
    void readableInkOnColours()
    {
        QFETCH(QColor, face);
        QFETCH(QColor, ink);
        QCOMPARE(readableInkOn(face), ink);
    }

    // A figure over its bar stays readable: where the bar runs under it,
    // it is drawn in a colour that stands out on the bar, at any share.
    void figureOverItsBarIsReadable_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("bar");
        QTest::addColumn<bool>("lightInk"); // the figure's part on the bar in white
        QTest::newRow("half, red") << 50 << QColor(255, 0, 0) << true;
        QTest::newRow("83, red") << 83 << QColor(255, 0, 0) << true;
        QTest::newRow("all, red") << 100 << QColor(255, 0, 0) << true;
        QTest::newRow("83, yellow") << 83 << QColor(255, 255, 0) << false;
    }
    void figureOverItsBarIsReadable()
    {
        QFETCH(int, percent);
        QFETCH(QColor, bar);
        QFETCH(bool, lightInk);
        DataTable table;
        table.setRowHeadingsVisible(false);
        table.addColumn(QStringLiteral("% of total"), 60);
        table.setColumnAlignment(0, DataTable::AlignCenter);
        table.addRow({percent});
        table.setCellBar(0, 0, percent, bar);
        table.resize(200, 120);
        table.show();
        QVERIFY(ztest::waitForExposed(&table));
        const QRect cell = table.view()->visualRect(table.view()->model()->index(0, 0));
        const QImage shot = table.view()->viewport()->grab(cell).toImage();
        // On the bar, what is not the bar's colour is the figure.
        const int barWidth = (shot.width() - 4) * percent / 100;
        int light = 0, dark = 0;
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = 3; x < 2 + barWidth - 1; ++x) {
                const QColor p = shot.pixelColor(x, y);
                if (qAbs(p.red() - bar.red()) + qAbs(p.green() - bar.green()) + qAbs(p.blue() - bar.blue()) < 90)
                    continue;
                (p.lightnessF() > 0.75 ? light : dark) += 1;
            }
        if (lightInk)
            QVERIFY2(light > 10, qPrintable(QStringLiteral("%1 light, %2 dark").arg(light).arg(dark)));
        else
            QVERIFY2(dark > 10 && light < dark, qPrintable(QStringLiteral("%1 light, %2 dark").arg(light).arg(dark)));
    }

    void displayFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << QVariant(1300.0) << "$#,##0.00" << "$1,300.00";
        QTest::newRow("negative money") << QVariant(-1100.5) << "$#,##0.00" << "-$1,100.50";
        QTest::newRow("zero money") << QVariant(0.0) << "$#,##0.00" << "$0.00";
        QTest::newRow("money with stray comma") << QVariant(1234.5) << "$#,##0,.00" << "$1,234.50";
        QTest::newRow("money kept as text") << QVariant(QStringLiteral("250")) << "$#,##0.00" << "$250.00";
        QTest::newRow("date") << QVariant(QDate(2007, 1, 5)) << "MM/DD/YYYY" << "01/05/2007";
        QTest::newRow("date time") << QVariant(QDateTime(QDate(2007, 1, 5), QTime(9, 30))) << "MM/DD/YYYY" << "01/05/2007";
        QTest::newRow("date kept as ISO text") << QVariant(QStringLiteral("2007-12-25")) << "MM/DD/YYYY" << "12/25/2007";
        QTest::newRow("time p\\m") << QVariant(QDateTime(QDate(2007, 1, 5), QTime(14, 5))) << "h:mm p\\m" << "2:05 pm";
        QTest::newRow("time pm") << QVariant(QTime(9, 0)) << "h:mm pm" << "9:00 am";
        QTest::newRow("noon") << QVariant(QTime(12, 15)) << "h:mm pm" << "12:15 pm";
        QTest::newRow("percent") << QVariant(0.25) << "0%" << "25%";
        QTest::newRow("text in a date format") << QVariant(QStringLiteral("soon")) << "MM/DD/YYYY" << "soon";
        QTest::newRow("no format") << QVariant(QDate(2006, 12, 1)) << "" << "12/01/2006";
        QTest::newRow("no value") << QVariant() << "$#,##0.00" << "";
    }
    void displayFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        DataTable table;
        table.setColumnCount(1);
        table.addRow({value});
        table.setCellFormat(0, 0, format);
        QCOMPARE(table.text(0, 0), shown);
    }

    // Typing into cells through the keyboard: masks take their places,
    // formats turn the typed text into dates and amounts.
    void typeIntoCells_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zip") << "nnnnn" << "" << "90210" << QVariant(QStringLiteral("90210")) << "90210";
        QTest::newRow("zip refuses letters") << "nnnnn" << "" << "12a45" << QVariant(QStringLiteral("1245")) << "1245";
        QTest::newRow("phone") << "\\(nnn\\)nnn-nnnn" << "" << "5551234567" << QVariant(QStringLiteral("(555)123-4567"))
                               << "(555)123-4567";
        QTest::newRow("social security") << "nnn-nn-nnnn" << "" << "123456789" << QVariant(QStringLiteral("123-45-6789"))
                                         << "123-45-6789";
        QTest::newRow("date mask") << "MM/DD/YYYY" << "MM/DD/YYYY" << "12252007" << QVariant(QDate(2007, 12, 25))
                                   << "12/25/2007";
        QTest::newRow("amount") << "" << "$#,##0.00" << "1250.5" << QVariant(1250.5) << "$1,250.50";
        QTest::newRow("amount with sign and comma") << "" << "$#,##0.00" << "$1,000" << QVariant(1000.0) << "$1,000.00";
        QTest::newRow("amount grouped by thousands") << ""
                                                     << "$#,##0.00"
                                                     << "1,234,567.5" << QVariant(1234567.5) << "$1,234,567.50";
        // Commas that group no thousands make no number: the text stays as
        // typed, for the form to refuse.
        QTest::newRow("commas out of place") << ""
                                             << "$#,##0.00"
                                             << "1,2,3" << QVariant(QStringLiteral("1,2,3")) << "1,2,3";
        QTest::newRow("four digits after a comma") << ""
                                                   << "$#,##0.00"
                                                   << "1,2345" << QVariant(QStringLiteral("1,2345")) << "1,2345";
        QTest::newRow("comma after the point") << ""
                                               << "$#,##0.00"
                                               << "1.000,5" << QVariant(QStringLiteral("1.000,5")) << "1.000,5";
        QTest::newRow("date by format") << "" << "MM/DD/YYYY" << "3/15/1980" << QVariant(QDate(1980, 3, 15)) << "03/15/1980";
        QTest::newRow("plain text") << "" << "" << "Smith" << QVariant(QStringLiteral("Smith")) << "Smith";
    }
    void typeIntoCells()
    {
        QFETCH(QString, mask);
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        GridDialog g;
        g.table->setCellMask(1, 2, mask);
        g.table->setCellFormat(1, 2, format);
        QList<QPair<int, int>> changed;
        connect(g.table, &DataTable::cellChanged, this, [&](int r, int c) { changed.append({r, c}); });
        g.driver.editCell(GridId, 1, 2, typed);
        QVERIFY(!g.table->isEditing());
        QCOMPARE(g.table->value(1, 2), value);
        QCOMPARE(g.driver.cellText(GridId, 1, 2), shown);
        QCOMPARE(changed, (QList<QPair<int, int>>{{1, 2}}));
    }

    void listCellsTakeEntriesAndTypedTexts()
    {
        GridDialog g;
        const QString titles = QStringLiteral("Doctor\tAnesthesiologist\tConsultant\tOther");
        g.table->setColumnList(1, titles);
        QCOMPARE(DataTable::listItems(QStringLiteral("yes\tno\t \t")), (QStringList{"yes", "no", " "}));

        // Typed: an entry in any case completes to the entry.
        g.driver.editCell(GridId, 0, 1, QStringLiteral("cons"));
        QCOMPARE(g.table->value(0, 1).toString(), QStringLiteral("Consultant"));
        // A text that is no entry stays as typed.
        g.driver.editCell(GridId, 1, 1, QStringLiteral("Nurse"));
        QCOMPARE(g.table->value(1, 1).toString(), QStringLiteral("Nurse"));
        // Chosen from the opened list: F4 opens it, a click takes an entry.
        g.driver.clickCell(GridId, 2, 1);
        g.driver.keyToFocus(Qt::Key_F4);
        ZENTA_TRY_VERIFY(g.table->isEditing());
        auto *popup = qobject_cast<QAbstractItemView *>(QApplication::activePopupWidget()
                                                            ? QApplication::activePopupWidget()->findChild<QAbstractItemView *>()
                                                            : nullptr);
        QVERIFY(popup);
        const QRect entry = popup->visualRect(popup->model()->index(1, 0));
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
        ZENTA_TRY_VERIFY(!g.table->isEditing());
        QCOMPARE(g.table->value(2, 1).toString(), QStringLiteral("Anesthesiologist"));
    }

    // Reset leaves no column at all, the row headings' title and width among
    // them: the next layout starts from the table's own.
    void resetClearsTheRowHeadings()
    {
        GridDialog g;
        const int own = g.table->view()->verticalHeader()->width();
        g.table->setRowHeadingTitle(QStringLiteral("Patient Name"));
        g.table->setRowHeadingWidth(120);
        QCOMPARE(g.table->view()->verticalHeader()->width(), DataTable::toPixels(120));
        g.table->reset();
        g.table->setColumnCount(2);
        g.table->addEmptyRows(3);
        QCOMPARE(g.table->rowHeadingTitle(), QString());
        ZENTA_TRY_COMPARE(g.table->view()->verticalHeader()->width(), own);
    }

    void editEndsKeepingOrDropping_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Return keeps") << "return" << "new";
        QTest::newRow("Escape drops") << "escape" << "old";
        QTest::newRow("commit keeps") << "commit" << "new";
        QTest::newRow("cancel drops") << "cancel" << "old";
        QTest::newRow("Tab keeps") << "tab" << "new";
    }
    void editEndsKeepingOrDropping()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        GridDialog g;
        g.table->setValue(2, 0, QStringLiteral("old"));
        int ended = 0;
        connect(g.table, &DataTable::editEnded, this, [&](int r, int c) {
            QCOMPARE(r, 2);
            QCOMPARE(c, 0);
            ++ended;
        });
        g.driver.editCell(GridId, 2, 0, QStringLiteral("new"), 0);
        QVERIFY(g.table->isEditing());
        QCOMPARE(g.table->value(2, 0).toString(), QStringLiteral("old")); // not yet taken
        if (how == QLatin1String("return"))
            g.driver.keyToFocus(Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            g.driver.keyToFocus(Qt::Key_Escape);
        else if (how == QLatin1String("tab"))
            g.driver.keyToFocus(Qt::Key_Tab);
        else if (how == QLatin1String("commit"))
            g.table->commitEdit();
        else
            g.table->cancelEdit();
        QVERIFY(!g.table->isEditing());
        QCOMPARE(g.table->value(2, 0).toString(), expected);
        QCOMPARE(ended, 1);
        if (how == QLatin1String("tab"))
            QCOMPARE(g.table->currentColumn(), 1);
    }

    // Tab and Shift+Tab go from cell to cell along the rows, passing over
    // cells nobody can see or type in (hidden columns, rows the layout
    // shrinks to a pixel, read-only and grey cells); past the last cell
    // (backwards: the first), and in a grid that is only read, they leave the
    // grid for the next control. An editor open on the cell changes nothing
    // of that: its text is kept and what is typed next lands in the cell
    // reached, or in the next control, never over the cell just left.
    void tabMovesBetweenCells_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QPoint>("start"); // column, row
        QTest::addColumn<bool>("back");
        QTest::addColumn<QPoint>("reached"); // (-1, -1): the focus left the grid
        const QPoint left(-1, -1);
        QTest::newRow("Tab along the row") << false << "" << QPoint(0, 0) << false << QPoint(1, 0);
        QTest::newRow("Tab on to the next row") << false << "" << QPoint(3, 0) << false << QPoint(0, 1);
        QTest::newRow("Shift+Tab along the row") << false << "" << QPoint(2, 1) << true << QPoint(1, 1);
        QTest::newRow("Shift+Tab back to the row before") << false << "" << QPoint(0, 1) << true << QPoint(3, 0);
        QTest::newRow("hidden column skipped") << false << "hidden column" << QPoint(1, 0) << false << QPoint(3, 0);
        QTest::newRow("hidden column skipped backwards")
            << false << "hidden column" << QPoint(3, 0) << true << QPoint(1, 0);
        QTest::newRow("narrow column skipped") << false << "narrow column" << QPoint(1, 0) << false << QPoint(3, 0);
        QTest::newRow("pixel-high row skipped") << false << "tiny row" << QPoint(3, 0) << false << QPoint(0, 2);
        QTest::newRow("pixel-high row skipped backwards")
            << false << "tiny row" << QPoint(0, 2) << true << QPoint(3, 0);
        QTest::newRow("hidden row skipped") << false << "hidden row" << QPoint(3, 0) << false << QPoint(0, 2);
        QTest::newRow("read-only cell skipped") << false << "read-only cell" << QPoint(1, 0) << false << QPoint(3, 0);
        QTest::newRow("grey cell skipped backwards") << false << "grey cell" << QPoint(3, 0) << true << QPoint(1, 0);
        QTest::newRow("Tab from the last cell leaves") << false << "" << QPoint(3, 2) << false << left;
        QTest::newRow("Shift+Tab from the first cell leaves") << false << "" << QPoint(0, 0) << true << left;
        QTest::newRow("Tab past a last row nobody sees leaves")
            << false << "tiny last row" << QPoint(3, 1) << false << left;
        QTest::newRow("read-only grid left at once") << true << "" << QPoint(0, 0) << false << left;
    }
    void tabMovesBetweenCells()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, layout);
        QFETCH(QPoint, start);
        QFETCH(bool, back);
        QFETCH(QPoint, reached);
        for (const bool editing : {false, true}) {
            if (editing && readOnly)
                continue;
            GridDialog g(4, 3, true);
            g.table->setReadOnly(readOnly);
            if (layout == QLatin1String("hidden column"))
                g.table->setColumnHidden(2, true);
            else if (layout == QLatin1String("narrow column"))
                g.table->setColumnWidth(2, 1);
            else if (layout == QLatin1String("tiny row"))
                g.table->setRowHeight(1, 1);
            else if (layout == QLatin1String("tiny last row"))
                g.table->setRowHeight(2, 1);
            else if (layout == QLatin1String("hidden row"))
                g.table->view()->setRowHidden(1, true);
            else if (layout == QLatin1String("read-only cell"))
                g.table->setCellReadOnly(0, 2, true);
            else if (layout == QLatin1String("grey cell"))
                g.table->setGrayCells([](int r, int c) { return r == 0 && c == 2; });
            int tabs = 0;
            connect(g.table, &DataTable::keyPressed, this, [&](int &code, int) { tabs += code == VirtualKey::Tab; });
            g.driver.clickCell(GridId, start.y(), start.x());
            QCOMPARE(QApplication::focusWidget(), g.table->view());
            if (editing) {
                g.driver.keysToFocus(QStringLiteral("Check"));
                QVERIFY(g.table->isEditing());
            }
            g.driver.keyToFocus(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(!g.table->isEditing());
            if (!readOnly)
                QCOMPARE(tabs, 1); // the forms hear of the key, once
            const QVariant typedFirst = editing ? QVariant(QStringLiteral("Check")) : QVariant();
            QCOMPARE(g.table->value(start.y(), start.x()), typedFirst);
            if (reached == QPoint(-1, -1)) {
                QCOMPARE(QApplication::focusWidget(), g.driver.widget(NextId));
                g.driver.keysToFocus(QStringLiteral("Visa"));
                QCOMPARE(g.driver.text(NextId), QStringLiteral("Visa"));
                QCOMPARE(g.table->value(start.y(), start.x()), typedFirst);
                continue;
            }
            QCOMPARE(QApplication::focusWidget(), g.table->view());
            QCOMPARE(QPoint(g.table->currentColumn(), g.table->currentRow()), reached);
            g.driver.keysToFocus(QStringLiteral("Visa"));
            g.driver.keyToFocus(Qt::Key_Return);
            QCOMPARE(g.table->value(reached.y(), reached.x()).toString(), QStringLiteral("Visa"));
            QCOMPARE(g.table->value(start.y(), start.x()), typedFirst);
        }
    }

    // Typing on a cell nobody can see (the current cell of a row the layout
    // shrank to a pixel) writes nothing; Shift+Tab into the grid from the
    // control after it lands on the last cell that is seen.
    // Every key that ends an edit does, once the edit is kept, what it does
    // on a cell not being edited: the cursor goes to the same cell (Down on
    // the last row of a grid that takes new rows adds one either way), so
    // what is typed next never writes over the word just typed.
    void keysEndingAnEditActAsWithoutOne_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("row"); // where the key is pressed
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("newRows");
        const struct
        {
            const char *name;
            int key;
            int modifiers;
        } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},  {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
                    {"Tab", Qt::Key_Tab, Qt::NoModifier},        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                    {"Up", Qt::Key_Up, Qt::NoModifier},          {"Down", Qt::Key_Down, Qt::NoModifier},
                    {"Page Up", Qt::Key_PageUp, Qt::NoModifier}, {"Page Down", Qt::Key_PageDown, Qt::NoModifier}};
        for (const auto &k : keys)
            for (const bool newRows : {false, true})
                for (const auto &[row, column] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{4, 3}})
                    QTest::addRow("%s at %d,%d%s", k.name, row, column, newRows ? ", new rows" : "")
                        << k.key << k.modifiers << row << column << newRows;
    }
    void keysEndingAnEditActAsWithoutOne()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, newRows);
        // Without an editor.
        QModelIndex plain;
        int plainRows = 0;
        {
            GridDialog g(4, 5, true);
            g.table->setUserRowEditing(newRows);
            g.driver.clickCell(GridId, row, column);
            g.driver.keyToFocus(key, Qt::KeyboardModifiers(modifiers));
            if (g.table->isEditing())
                g.table->cancelEdit(); // Return and Enter open the cell's edit
            plain = g.table->view()->hasFocus()
                        ? g.table->model()->index(g.table->currentRow(), g.table->currentColumn())
                        : QModelIndex();
            plainRows = g.table->rowCount();
        }
        // With the cell's editor open on a word.
        GridDialog g(4, 5, true);
        g.table->setUserRowEditing(newRows);
        g.driver.clickCell(GridId, row, column);
        g.driver.keysToFocus(QStringLiteral("word"));
        QVERIFY(g.table->isEditing());
        g.driver.keyToFocus(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!g.table->isEditing());
        QCOMPARE(g.table->text(row, column), QStringLiteral("word"));
        QCOMPARE(g.table->rowCount(), plainRows);
        if (!plain.isValid()) {
            QVERIFY(!g.table->view()->hasFocus()); // the key left the grid either way
        } else {
            QCOMPARE(g.table->currentRow(), plain.row());
            QCOMPARE(g.table->currentColumn(), plain.column());
        }
        // The next word goes where the cursor shows.
        g.driver.keysToFocus(QStringLiteral("next"));
        if (g.table->view()->hasFocus() || g.table->isEditing()) {
            g.table->commitEdit();
            QCOMPARE(g.table->text(g.table->currentRow(), g.table->currentColumn()), QStringLiteral("next"));
        }
        QCOMPARE(g.table->text(row, column), plain.isValid() && plain.row() == row && plain.column() == column
                                                 ? QStringLiteral("next")
                                                 : QStringLiteral("word"));
    }

    // A key typed where no cell is current: an empty grid that takes new
    // rows starts one for it; one that does not says why; a read-only cell
    // says why too, once for the whole word.
    void typingWithNoCellIsNeverLost()
    {
        {
            GridDialog g(2, 0);
            g.table->setUserRowEditing(true);
            QTest::mouseClick(g.table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            g.driver.keysToFocus(QStringLiteral("Flu"));
            g.driver.keyToFocus(Qt::Key_Return);
            QCOMPARE(g.table->rowCount(), 1);
            QCOMPARE(g.table->text(0, 0), QStringLiteral("Flu"));
        }
        {
            GridDialog g(2, 0);
            QTest::mouseClick(g.table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            const int notes = zui::refusedKeyCount();
            g.driver.keysToFocus(QStringLiteral("Flu"));
            QCOMPARE(g.table->rowCount(), 0);
            QCOMPARE(zui::refusedKeyCount(), notes + 1);
        }
        {
            GridDialog g(2, 2);
            g.table->setColumnReadOnly(0, true);
            g.table->setColumnReadOnlyReason(0, QStringLiteral("Given by Save."));
            g.driver.clickCell(GridId, 1, 0);
            const int notes = zui::refusedKeyCount();
            g.driver.keysToFocus(QStringLiteral("X1"));
            QCOMPARE(zui::refusedKeyCount(), notes + 1);
            QCOMPARE(zui::lastRefusedKey(), QStringLiteral("Given by Save."));
            QCOMPARE(g.table->text(1, 0), QString());
        }
    }

    void anUnseenCellTakesNoTyping()
    {
        GridDialog g(1, 3, true);
        g.table->setRowHeight(0, 1);
        g.table->setValue(0, 0, QStringLiteral("carried"));
        g.table->setCurrentCell(0, 0);
        g.driver.widget(NextId)->setFocus(Qt::OtherFocusReason);
        g.driver.keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), g.table->view());
        g.driver.keysToFocus(QStringLiteral("HIDDEN"));
        g.driver.keyToFocus(Qt::Key_Return);
        QCOMPARE(g.table->value(0, 0).toString(), QStringLiteral("carried"));
        QCOMPARE(g.table->value(2, 0).toString(), QStringLiteral("HIDDEN"));
        // Put there by the program, the cursor takes no typing either.
        g.table->setCurrentCell(0, 0);
        g.table->view()->setFocus();
        g.driver.keysToFocus(QStringLiteral("Off3"));
        QVERIFY(!g.table->isEditing());
        QCOMPARE(g.table->value(0, 0).toString(), QStringLiteral("carried"));
    }

    // One message per try at typing in a grey cell, however many keys the
    // try takes; moving away and coming back is a new try.
    void aGreyCellTellsOncePerTry()
    {
        GridDialog g;
        g.table->setValue(0, 3, 12.5);
        int said = 0;
        connect(g.table, &DataTable::beforeEdit, this, [&](int r, int c, bool &cancel) {
            if (r == 0 && c == 3) {
                ++said;
                cancel = true;
            }
        });
        g.driver.editCell(GridId, 0, 3, QStringLiteral("9876543"), 0);
        QCOMPARE(said, 1);
        QVERIFY(!g.table->isEditing());
        QCOMPARE(g.table->value(0, 3), QVariant(12.5));
        // No key of the try landed elsewhere either.
        for (int c = 0; c < 3; ++c)
            QCOMPARE(g.table->value(0, c), QVariant());
        g.driver.keyToFocus(Qt::Key_Left);
        g.driver.keyToFocus(Qt::Key_Right);
        g.driver.keysToFocus(QStringLiteral("12"));
        QCOMPARE(said, 2);
        // A pause makes the next word a new try, asked about again.
        QTest::qWait(1700);
        g.driver.keysToFocus(QStringLiteral("34"));
        QCOMPARE(said, 3);
    }

    // A refusal told in a window of its own (a message box takes the focus
    // and gives it back) was seen: the next key typed is a new try. The
    // word typed after the box was closed never goes without a word.
    void aGreyCellToldInABoxAsksAgainAfterIt()
    {
        GridDialog g;
        QLineEdit box(&g.dialog);
        box.show();
        int said = 0;
        connect(g.table, &DataTable::beforeEdit, this, [&](int r, int c, bool &cancel) {
            if (r == 0 && c == 3) {
                ++said;
                cancel = true;
                box.setFocus();
                g.table->view()->setFocus();
            }
        });
        g.driver.clickCell(GridId, 0, 3);
        g.driver.keysToFocus(QStringLiteral("golf"));
        QCOMPARE(said, 4);
        QVERIFY(!g.table->isEditing());
    }

    void beforeEditCancelsGrayCells()
    {
        GridDialog g;
        const QColor gray(190, 190, 190);
        g.table->setCellBackColor(0, 3, gray);
        g.table->setValue(0, 3, 12.5);
        QStringList said;
        int started = 0;
        connect(g.table, &DataTable::beforeEdit, this, [&](int r, int c, bool &cancel) {
            if (g.table->cellBackColor(r, c) == gray) {
                said << QStringLiteral("No editing is allowed in gray cells");
                cancel = true;
            }
        });
        connect(g.table, &DataTable::editStarted, this, [&] { ++started; });
        // Every key that would start an edit asks again.
        g.driver.editCell(GridId, 0, 3, QStringLiteral("9"), 0);
        QCOMPARE(said.size(), 1);
        QVERIFY(!g.table->isEditing());
        QCOMPARE(g.table->value(0, 3), QVariant(12.5));
        QCOMPARE(started, 0);
        g.driver.doubleClickCell(GridId, 0, 3);
        QVERIFY(!g.table->isEditing());
        QCOMPARE(said.size(), 2);
        g.driver.editCell(GridId, 0, 2, QStringLiteral("ok"));
        QCOMPARE(g.table->value(0, 2).toString(), QStringLiteral("ok"));
        QCOMPARE(started, 1);
    }

    void keyPressedHandlerChangesTheKey()
    {
        GridDialog g(1, 3);
        // Enter, Up and Down move on like Tab: a one-column grid goes down.
        QList<int> keys;
        connect(g.table, &DataTable::keyPressed, this, [&](int &code, int) {
            keys << code;
            if (code == VirtualKey::Return || code == VirtualKey::Up || code == VirtualKey::Down)
                code = VirtualKey::Tab;
            if (code == 'X')
                code = 0; // dropped
        });
        g.driver.editCell(GridId, 0, 0, QStringLiteral("aXb"));
        QCOMPARE(g.table->value(0, 0).toString(), QStringLiteral("ab"));
        QCOMPARE(g.table->currentRow(), 1);
        QVERIFY(!g.table->isEditing());
        // A capital X comes with its Shift key, as from a keyboard.
        QCOMPARE(keys, (QList<int>{'A', VirtualKey::Shift, 'X', 'B', VirtualKey::Return}));
        g.driver.keyToFocus(Qt::Key_Down);
        QCOMPARE(g.table->currentRow(), 2);
    }

    void editorKeysAndNavigationKeysAreTold()
    {
        GridDialog g;
        QList<int> editorKeys, downKeys;
        connect(g.table, &DataTable::editorKey, this, [&](int &code, int) { editorKeys << code; });
        connect(g.table, &DataTable::keyDown, this, [&](int &code, int) { downKeys << code; });
        // The form moves the current cell right on Enter in the editor.
        connect(g.table, &DataTable::editorKey, this, [&](int &code, int) {
            if (code == VirtualKey::Return) {
                g.table->commitEdit();
                g.table->setCurrentCell(g.table->currentRow(), g.table->currentColumn() + 1);
                code = 0;
            }
        });
        g.driver.clickCell(GridId, 0, 0);
        g.driver.keyToFocus(Qt::Key_Right);
        QCOMPARE(downKeys, QList<int>{VirtualKey::Right});
        g.driver.keysToFocus(QStringLiteral("12"));
        QVERIFY(g.table->isEditing());
        g.driver.keyToFocus(Qt::Key_Return);
        QCOMPARE(editorKeys, (QList<int>{'2', VirtualKey::Return}));
        QCOMPARE(g.table->value(0, 1).toString(), QStringLiteral("12"));
        QCOMPARE(g.table->currentColumn(), 2);
        // The first key both opened the editor and was told once, as key down.
        QCOMPARE(downKeys, (QList<int>{VirtualKey::Right, '1'}));
    }

    void programChangesAreNotTold()
    {
        GridDialog g;
        int changed = 0;
        connect(g.table, &DataTable::cellChanged, this, [&] { ++changed; });
        g.table->setValue(0, 0, QStringLiteral("from the program"));
        g.table->addRow({1, 2, 3, 4});
        QCOMPARE(changed, 0);
        // An edit that leaves the text as it was changes nothing either.
        g.table->setValue(1, 0, QDate(2007, 3, 1));
        g.table->setCurrentCell(1, 0);
        g.table->editCurrentCell();
        QVERIFY(g.table->isEditing());
        g.table->commitEdit();
        QCOMPARE(changed, 0);
        QCOMPARE(g.table->value(1, 0), QVariant(QDate(2007, 3, 1)));
    }

    void clicksAndMouseDownAreTold()
    {
        GridDialog g;
        QList<QPair<int, int>> clicked;
        int downs = 0;
        connect(g.table, &DataTable::cellClicked, this, [&](int r, int c) { clicked.append({r, c}); });
        connect(g.table, &DataTable::mouseDown, this, [&](int button, int, int, int) {
            QCOMPARE(button, 1);
            ++downs;
        });
        g.driver.clickCell(GridId, 3, 1);
        QCOMPARE(clicked, (QList<QPair<int, int>>{{3, 1}}));
        QCOMPARE(downs, 1);
        QCOMPARE(g.table->currentRow(), 3);
        QCOMPARE(g.table->currentColumn(), 1);
    }

    void rowsAddedAndRemovedWithTheKeys()
    {
        GridDialog g(2, 2);
        g.table->setUserRowEditing(true);
        g.table->setValue(0, 0, QStringLiteral("A"));
        g.table->setValue(1, 0, QStringLiteral("B"));
        QList<int> inserted, deleted;
        connect(g.table, &DataTable::rowInserted, this, [&](int r) { inserted << r; });
        connect(g.table, &DataTable::rowDeleted, this, [&](int r) { deleted << r; });
        g.driver.clickCell(GridId, 1, 1);
        g.driver.keyToFocus(Qt::Key_Down); // past the last row
        QCOMPARE(g.table->rowCount(), 3);
        // A new row is typed from its first cell, whichever column the
        // cursor came from.
        QCOMPARE(g.table->currentColumn(), 0);
        g.driver.keyToFocus(Qt::Key_Right);
        g.driver.keyToFocus(Qt::Key_Insert);
        QCOMPARE(g.table->rowCount(), 4);
        QCOMPARE(g.table->currentColumn(), 0);
        QCOMPARE(inserted, (QList<int>{2, 2}));
        g.driver.clickCell(GridId, 0, 0);
        g.driver.keyToFocus(Qt::Key_Delete);
        QCOMPARE(deleted, QList<int>{0});
        QCOMPARE(g.table->rowCount(), 3);
        QCOMPARE(g.table->value(0, 0).toString(), QStringLiteral("B"));
    }

    void sortsOnThreeKeys()
    {
        DataTable table;
        table.setColumnCount(4);
        const QList<QVariantList> rows = {
            {"Confirmed", "Surgery", "Knee", QDate(2007, 3, 2)},
            {"Canceled", "Office", "Back", QDate(2007, 1, 9)},
            {"Confirmed", "Office", "knee", QDate(2006, 12, 1)},
            {"Confirmed", "Office", "Ankle", QDate(2007, 2, 1)},
            {QVariant(), "Office", "Ankle", QDate(2007, 2, 2)},
        };
        table.addRows(rows);
        table.setSortKey(0, 0);
        table.setSortKey(1, 1);
        table.setSortKey(2, 2);
        table.setAutoSort(true);
        QStringList order;
        for (int r = 0; r < table.rowCount(); ++r)
            order << table.text(r, 0) + "/" + table.text(r, 1) + "/" + table.text(r, 2);
        QCOMPARE(order, (QStringList{"/Office/Ankle", "Canceled/Office/Back", "Confirmed/Office/Ankle",
                                     "Confirmed/Office/knee", "Confirmed/Surgery/Knee"}));
        // Dates in value order, texts of dates too, and descending.
        table.clearSortKeys();
        table.setSortKey(0, 3, DataTable::Descending);
        table.sort();
        QCOMPARE(table.value(0, 3), QVariant(QDate(2007, 3, 2)));
        QCOMPARE(table.value(4, 3), QVariant(QDate(2006, 12, 1)));
        DataTable texts;
        texts.setColumnCount(1);
        texts.addRows({{"12/01/2006"}, {"01/05/2007"}, {"03/01/2006"}});
        texts.setSortKey(0, 0);
        texts.sort();
        QCOMPARE(texts.value(0, 0).toString(), QStringLiteral("03/01/2006"));
        QCOMPARE(texts.value(2, 0).toString(), QStringLiteral("01/05/2007"));
    }

    void autoSortKeepsRowsInOrderAfterAnEdit()
    {
        GridDialog g(2, 0);
        g.table->addRows({{"Adams", 1}, {"Jones", 2}, {"Smith", 3}});
        g.table->setRowHeight(2, 40);
        g.table->setSortKey(0, 0);
        g.table->setAutoSort(true);
        g.driver.editCell(GridId, 0, 0, QStringLiteral("Young"));
        QCOMPARE(g.table->value(2, 0).toString(), QStringLiteral("Young"));
        QCOMPARE(g.table->value(2, 1), QVariant(1));
        // Heights go with their rows.
        QCOMPARE(g.table->rowHeight(1), 40);
        QCOMPARE(g.table->view()->verticalHeader()->sectionSize(1), DataTable::toPixels(40));
        // The current cell follows the edited row.
        QCOMPARE(g.table->currentRow(), 2);
        g.table->setAutoSort(false);
        g.table->addRow({"Baker", 4});
        QCOMPARE(g.table->value(3, 0).toString(), QStringLiteral("Baker"));
    }

    void hiddenTableHoldsThousandsOfRows()
    {
        QWidget form;
        DataTable hidden(&form);
        hidden.hide();
        hidden.setColumnCount(27);
        const int rows = 5000;
        for (int r = 0; r < rows; ++r) {
            QVariantList values;
            for (int c = 0; c < 27; ++c)
                values << (c == 1 ? QVariant(QStringLiteral("VIS%1").arg(rows - r, 6, 10, QLatin1Char('0'))) : QVariant(r * 27 + c));
            hidden.addRow(values);
        }
        QCOMPARE(hidden.rowCount(), rows);
        QCOMPARE(hidden.findInColumn(1, QStringLiteral("VIS000001")), rows - 1);
        QCOMPARE(hidden.findInColumn(1, QStringLiteral("VIS999999")), -1);
        hidden.removeRow(0);
        QCOMPARE(hidden.rowCount(), rows - 1);
        QCOMPARE(hidden.value(0, 0), QVariant(27));
        hidden.setSortKey(0, 1);
        hidden.sort();
        QCOMPARE(hidden.value(0, 1).toString(), QStringLiteral("VIS000001"));
        hidden.setRedraw(false);
        hidden.removeAllRows();
        hidden.addEmptyRows(3);
        hidden.setValue(2, 26, QStringLiteral("last"));
        hidden.setRedraw(true);
        QCOMPARE(hidden.rowCount(), 3);
        QCOMPARE(hidden.text(2, 26), QStringLiteral("last"));
        hidden.reset();
        QCOMPARE(hidden.columnCount(), 0);
        QCOMPARE(hidden.rowCount(), 0);
    }

    // Rows' cells live in shared blocks: every change of rows or columns
    // keeps each value and look with its own row, and a removed row's
    // cells come back empty for the next row.
    void cellsStayWithTheirRowsThroughChanges()
    {
        DataTable t;
        t.setColumnCount(3);
        const int rows = 40; // several blocks
        for (int r = 0; r < rows; ++r)
            t.addRow({QStringLiteral("r%1").arg(r), r, QStringLiteral("x%1").arg(r)});
        t.setCellBold(5, 2, true);
        t.setCellTextColor(6, 0, QColor(Qt::red));
        // A row's heading, height and looks stay with it as well.
        const int plain = t.rowHeight(0);
        QVERIFY(plain != 33 && plain != 21);
        t.setRowHeading(5, QStringLiteral("five"));
        t.setRowHeight(5, 33);
        t.setRowBold(5, true);
        t.setRowHeading(3, QStringLiteral("three"));
        t.setRowHeight(3, 21);
        t.setCellBold(3, 1, true);

        t.removeRow(4); // r5 is row 4 now
        QCOMPARE(t.value(4, 0).toString(), QStringLiteral("r5"));
        QVERIFY(t.isCellBold(4, 2));
        QCOMPARE(t.rowHeading(4), QStringLiteral("five"));
        QCOMPARE(t.rowHeight(4), 33);
        t.removeRow(3); // a styled row's cells go back to the pool
        QCOMPARE(t.value(3, 0).toString(), QStringLiteral("r5"));
        const int added = t.addRow();
        QCOMPARE(added, rows - 2);
        QCOMPARE(t.rowHeading(added), QString());
        QCOMPARE(t.rowHeight(added), plain);
        for (int c = 0; c < 3; ++c) {
            QVERIFY(!t.value(added, c).isValid());
            QVERIFY(!t.isCellBold(added, c));
        }
        t.setValue(added, 1, 99);

        t.insertRow(0, {QStringLiteral("first"), -1, QString()});
        t.addColumn(QStringLiteral("new"));
        QCOMPARE(t.columnCount(), 4);
        t.setValue(1, 3, QStringLiteral("kept"));
        t.setCellBold(1, 3, true); // past every styled cell of its row
        t.removeColumn(0);
        QCOMPARE(t.columnCount(), 3);
        QCOMPARE(t.value(0, 0), QVariant(-1));
        QCOMPARE(t.value(1, 2).toString(), QStringLiteral("kept"));
        QVERIFY(t.isCellBold(1, 2));
        QCOMPARE(t.value(4, 1).toString(), QStringLiteral("x5"));
        QVERIFY(t.isCellBold(4, 1));
        QCOMPARE(t.rowHeading(4), QStringLiteral("five"));
        QCOMPARE(t.cellTextColor(5, 0), QColor()); // its column went
        QCOMPARE(t.value(rows - 1, 0), QVariant(99));

        t.setSortKey(0, 0, DataTable::Descending);
        t.sort();
        QCOMPARE(t.value(0, 0), QVariant(99));
        QCOMPARE(t.rowCount(), rows);
        for (int r = 0; r < t.rowCount(); ++r) {
            const bool five = t.value(r, 0) == QVariant(5);
            QCOMPARE(t.rowHeading(r), five ? QStringLiteral("five") : QString());
            QCOMPARE(t.rowHeight(r), five ? 33 : plain);
            QCOMPARE(t.isCellBold(r, 0), five); // the row's own bold
            if (five) {
                QCOMPARE(t.value(r, 1).toString(), QStringLiteral("x5"));
                QVERIFY(t.isCellBold(r, 1));
            }
        }
    }

    void printsItselfUnderAHeading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.pdf"));
        DataTable table;
        table.addColumn(QStringLiteral("Last Name"), 120);
        table.addColumn(QStringLiteral("Date of Birth"), 90);
        table.setColumnFormat(1, QStringLiteral("MM/DD/YYYY"));
        table.setColumnGroupHeading(0, QStringLiteral("Staff"));
        table.setColumnGroupHeading(1, QStringLiteral("Staff"));
        for (int r = 0; r < 120; ++r)
            table.addRow({QStringLiteral("Employee%1").arg(r), QDate(1970, 1, 1).addDays(r)});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QVERIFY(table.print(&printer, QStringLiteral("Personal Records")));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(ztest::Patience));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Personal Records")), qPrintable(out.left(300)));
        QVERIFY(out.contains(QStringLiteral("Employee0")));
        QVERIFY(out.contains(QStringLiteral("Employee119")));
        QVERIFY(out.contains(QStringLiteral("01/01/1970")));
        // The headings repeat on every page.
        QVERIFY(out.count(QStringLiteral("Birth")) >= 2);
        QCOMPARE(out.count(QStringLiteral("Personal Records")), 1);
    }

    void rowSelectionIsTold()
    {
        GridDialog g;
        QList<int> selected;
        int deselected = 0;
        connect(g.table, &DataTable::rowSelected, this, [&](int r) { selected << r; });
        connect(g.table, &DataTable::rowDeselected, this, [&] { ++deselected; });
        QHeaderView *rows = g.table->view()->verticalHeader();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rows->width() / 2, rows->sectionViewportPosition(2) + rows->sectionSize(2) / 2));
        QCOMPARE(selected, QList<int>{2});
        QCOMPARE(g.table->selectedRows(), QList<int>{2});
        g.driver.clickCell(GridId, 0, 0);
        QCOMPARE(deselected, 1);
        QVERIFY(g.table->selectedRows().isEmpty());
    }

    // A cell with a hint says what it takes while it is empty: its tool
    // tip, its editor's placeholder, and the placeholder in the cell while
    // it is current (never in the other cells, never over a value).
    void anEmptyCellSaysWhatItTakes()
    {
        GridDialog g;
        const QString placeholder = QStringLiteral("(no staff titled Doctor)");
        const QString tip = QStringLiteral("The doctor list shows the staff whose title is Doctor.");
        g.table->setCellHint(1, 2, placeholder, tip);
        g.table->setCellHint(3, 2, placeholder, tip);
        QCOMPARE(g.table->cellPlaceholder(1, 2), placeholder);
        QCOMPARE(g.table->cellToolTip(1, 2), tip);
        QCOMPARE(g.table->cellToolTip(2, 2), QString());

        QWidget *viewport = g.table->view()->viewport();
        const QRect cell = g.driver.cellRect(GridId, 1, 2);
        QHelpEvent help(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &help);
        ZENTA_TRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
        QToolTip::hideText();

        // Drawn while current and empty.
        const auto shown = [&](int row) {
            g.table->view()->viewport()->repaint();
            return viewport->grab(g.driver.cellRect(GridId, row, 2)).toImage();
        };
        g.driver.clickCell(GridId, 1, 2);
        QVERIFY(!g.table->isEditing());
        const QImage currentWithHint = shown(1), otherWithHint = shown(3);
        g.table->setCellHint(1, 2, QString());
        g.table->setCellHint(3, 2, QString());
        QVERIFY(shown(1) != currentWithHint);
        QCOMPARE(shown(3), otherWithHint);
        g.table->setCellHint(1, 2, placeholder, tip);

        // The editor shows it until something is typed; a typed text stays.
        g.table->editCurrentCell();
        ZENTA_TRY_VERIFY(g.table->isEditing());
        auto *editor = g.table->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->placeholderText(), placeholder);
        g.driver.keysToFocus(QStringLiteral("Dr. Who"));
        g.driver.keyToFocus(Qt::Key_Return);
        QCOMPARE(g.table->value(1, 2).toString(), QStringLiteral("Dr. Who"));
        // A cell with a value draws it, not the placeholder.
        g.driver.clickCell(GridId, 1, 2);
        const QImage valueWithHint = shown(1);
        g.table->setCellHint(1, 2, QString());
        QCOMPARE(shown(1), valueWithHint);
    }
};

ZENTA_TEST_CLASS(tst_DataTable)
#include "tst_datatable.moc"
