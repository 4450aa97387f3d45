// A paste on a real X display (an Xvfb of the test's own) while the
// clipboard holds nothing at all: nothing copied since the desktop started,
// or the program that copied it gone. Qt's clipboard then offers data of no
// kind; every box of several lines (a form's, a grid's cell) pastes nothing
// and the program goes on. The offscreen platform offers no data instead,
// which no box ever pastes.

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableModel.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DialogBuilder.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/RealInput.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {

// Made before the application object: the server must stand when Qt
// connects to it.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

} // namespace

class tst_PasteOnX : public QObject
{
    Q_OBJECT

private slots:
    void aPasteOfNothingPastesNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("middleButton"); // the selection pasted, else Ctrl+V
        QTest::newRow("a form's box of several lines, Ctrl+V") << QStringLiteral("form") << false;
        QTest::newRow("a form's box of several lines, the middle button") << QStringLiteral("form") << true;
        QTest::newRow("a grid's cell of several lines, Ctrl+V") << QStringLiteral("grid") << false;
        QTest::newRow("a grid's cell of several lines, the middle button") << QStringLiteral("grid") << true;
    }
    void aPasteOfNothingPastesNothing()
    {
        QFETCH(QString, box);
        QFETCH(bool, middleButton);
        std::unique_ptr<QWidget> window;
        QPlainTextEdit *edit = nullptr;
        if (box == QLatin1String("form")) {
            auto *dialog = new QDialog;
            window.reset(dialog);
            zui::DialogBuilder::build(
                dialog, {0,
                         QString(),
                         200,
                         100,
                         {{1002, zui::ControlKind::MultiEdit, QString(), 0, 0, 100, 40, zui::WantReturn, 50}}});
            dialog->show();
            QVERIFY(ztest::waitForExposed(dialog));
            edit = ztest::DialogDriver(dialog).as<QPlainTextEdit>(1002);
            edit->setPlainText(QStringLiteral("Jane Doe"));
        } else {
            auto *table = new zui::DataTable;
            window.reset(table);
            table->resize(400, 200);
            table->setColumnCount(1);
            table->setColumnWidth(0, 150);
            table->setColumnMultiLine(0, true);
            table->setRowCount(1);
            table->show();
            QVERIFY(ztest::waitForExposed(table));
            table->setCurrentRow(0);
            table->editCurrentCell();
            edit = table->findChild<QPlainTextEdit *>();
            QVERIFY(edit);
            edit->setPlainText(QStringLiteral("Jane Doe"));
        }
        window->activateWindow();
        edit->setFocus();
        QVERIFY(ztest::waitForActive(window.get()));
        // Nobody holds the clipboard nor the selection: what they offer has
        // no kind of data.
        const QClipboard::Mode mode = middleButton ? QClipboard::Selection : QClipboard::Clipboard;
        QGuiApplication::clipboard()->clear(mode);
        const QMimeData *offered = QGuiApplication::clipboard()->mimeData(mode);
        QVERIFY(offered);
        QVERIFY2(offered->formats().isEmpty(), qPrintable(offered->formats().join(QLatin1Char(' '))));

        if (middleButton)
            QTest::mouseClick(edit->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
        else
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QStringLiteral("Jane Doe"));
        QTest::keyClicks(edit, QStringLiteral("!"));
        QVERIFY(edit->toPlainText().contains(QLatin1Char('!')));
        if (auto *table = qobject_cast<zui::DataTable *>(window.get()))
            table->commitEdit();
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_PasteOnX, g_display)

#include "tst_pasteonx.moc"
