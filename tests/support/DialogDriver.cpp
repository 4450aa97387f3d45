/*
 * Plays the user of a dialog for tests: controls are found by their id, given mouse and key events
 * through QTest, and read back. Clicks and typed text go two ways: straight to a control's widget,
 * or through the dialog's window to whatever holds the focus, which needs the window to exist.
 * Table cells are first scrolled into view and then clicked in viewport coordinates, and editing a
 * cell chains the click with keys sent to the focus. A polling timer meets modal dialogs, so it
 * has to be started before the dialog opens. The rest fills in file dialogs and saves pictures.
 */
#include "tests/support/DialogDriver.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/EarlyInputGuard.h"
#include "platform/ui/DataTableView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace ztest {

QWidget *DialogDriver::widget(int id) const
{
    // The id in decimal is the control's object name: id 1001 is looked up as "1001" at any depth
    // below the root. A miss is warned about and gives null, which callers have to check.
    QWidget *w = m_root->findChild<QWidget *>(QString::number(id));
    if (!w)
        qWarning("DialogDriver: no control with id %d", id);
    return w;
}

void DialogDriver::click(int id) const
{
    QWidget *w = widget(id);
    if (!w)
        return;
    // The mouse lands on whatever lies at the middle: the field of a
    // composite control, not its frame.
    const QPoint center = w->rect().center();
    // childAt() finds nothing where the control has no visible child, and the control itself is
    // then clicked.
    QWidget *target = w->childAt(center);
    if (!target)
        target = w;
    // The point has to be in the target's own coordinates: in a control of 100 by 20 the centre is
    // (49, 9), and for a field placed at (2, 2) in it that becomes (47, 7).
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(w, center));
}

// The widget that takes the keys typed into w, given the focus: a widget
// that forwards its focus (a masked or date field) gets them there.
static QWidget *focusForKeys(QWidget *w)
{
    // Proxies can be chained, so they are followed to the last one, which takes the keys itself.
    QWidget *target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    target->setFocus(Qt::OtherFocusReason);
    return target;
}

void DialogDriver::type(int id, const QString &text, bool replace) const
{
    QWidget *w = widget(id);
    if (!w)
        return;
    QWidget *target = focusForKeys(w);
    // Selecting makes the first key typed replace the old content. With an empty text no key
    // follows, so the old content stays, merely selected. Widgets of no listed kind, and combo
    // boxes without a line edit, get Ctrl+A instead.
    if (replace) {
        if (auto *edit = qobject_cast<QLineEdit *>(target))
            edit->selectAll();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
            plain->selectAll();
        else if (auto *rich = qobject_cast<QTextEdit *>(target))
            rich->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        else
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    }
    // QTest types ASCII alone; a letter beyond it ("Å", "Ł", "Ж") comes as a
    // keyboard of its language sends it: the key of its capital, its text.
    for (const QChar c : text) {
        // For "å" (U+00E5) the key is that of its capital, U+00C5, which is Qt::Key_Aring, while
        // the text sent stays "å".
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

void DialogDriver::key(int id, int key, Qt::KeyboardModifiers modifiers) const
{
    QWidget *w = widget(id);
    if (!w)
        return;
    QTest::keyClick(focusForKeys(w), Qt::Key(key), modifiers);
}

QString DialogDriver::text(int id) const
{
    QWidget *w = widget(id);
    if (!w)
        return QString();
    // Unlike type(), this reads the control itself and follows no focus proxy, so a composite
    // control answers through its "text" property below, or with an empty string when it has none.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->toPlainText();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    const QVariant prop = w->property("text");
    return prop.isValid() ? prop.toString() : QString();
}

QRect DialogDriver::rect(int id) const
{
    QWidget *w = widget(id);
    // geometry() counts from the control's direct parent widget. A missing control gives a null
    // rectangle.
    return w ? w->geometry() : QRect();
}

static QWindow *windowOf(const QWidget *root)
{
    QWidget *top = root->window();
    // Null until the top-level widget has a native window, which is why the callers check it
    // before sending keys.
    return top->windowHandle();
}

void DialogDriver::keysToFocus(const QString &text) const
{
    QWindow *window = windowOf(m_root);
    if (!window) {
        qWarning("DialogDriver: the dialog is not shown");
        return;
    }
    for (const QChar c : text) {
        // Letters and digits as their keys, so handlers see key codes.
        const char ch = c.toLatin1();
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (c.isUpper())
            mods = Qt::ShiftModifier;
        // Sent to the window, each key goes to the widget that has the focus at that moment, so
        // the focus may move between two letters. "aB" is sent as A without and B with Shift.
        QTest::keyClick(window, ch, mods);
    }
}

void DialogDriver::keyToFocus(int key, Qt::KeyboardModifiers modifiers) const
{
    QWindow *window = windowOf(m_root);
    if (!window) {
        qWarning("DialogDriver: the dialog is not shown");
        return;
    }
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

static zui::DataTable *tableOf(const DialogDriver &driver, int id)
{
    // A missing control passes through the cast as null, so it is warned about twice: by widget()
    // and here.
    auto *table = qobject_cast<zui::DataTable *>(driver.widget(id));
    if (!table)
        qWarning("DialogDriver: control %d is no data table", id);
    return table;
}

QRect DialogDriver::cellRect(int id, int row, int column) const
{
    zui::DataTable *table = tableOf(*this, id);
    if (!table)
        return QRect();
    const QModelIndex index = table->model()->index(row, column);
    // The scroll has to come first, since visualRect() depends on the scroll position.
    table->view()->scrollTo(index);
    return table->view()->visualRect(index);
}

// Where a cell is clicked: left of the middle, away from the mark that
// opens a cell's list.
static QPoint clickPoint(const QRect &cell)
{
    // A cell 60 pixels wide is clicked 8 pixels from its left edge; one 15 wide at 5, so that the
    // point stays in the left third of a narrow cell.
    return QPoint(cell.left() + std::min(8, cell.width() / 3), cell.center().y());
}

void DialogDriver::clickCell(int id, int row, int column, Qt::KeyboardModifiers modifiers) const
{
    zui::DataTable *table = tableOf(*this, id);
    if (!table)
        return;
    // The viewport, not the view, receives an item view's mouse events, and cellRect() gives its
    // coordinates.
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, modifiers, clickPoint(cellRect(id, row, column)));
}

void DialogDriver::doubleClickCell(int id, int row, int column) const
{
    zui::DataTable *table = tableOf(*this, id);
    if (!table)
        return;
    // Worked out once, so both clicks land on the same point even if the first one makes the table
    // scroll.
    const QPoint at = clickPoint(cellRect(id, row, column));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void DialogDriver::editCell(int id, int row, int column, const QString &text, int endKey) const
{
    // The click puts the focus in the table; the keys then follow the focus, from the cell into
    // the editor that the first of them opens.
    clickCell(id, row, column);
    keysToFocus(text);
    if (endKey)
        keyToFocus(endKey);
}

QString DialogDriver::cellText(int id, int row, int column) const
{
    zui::DataTable *table = tableOf(*this, id);
    return table ? table->text(row, column) : QString();
}

void whenModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    // Both outlive this call, which returns at once; the timer's handler frees them on each way
    // out.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    // A dialog already open now is not the one waited for.
    QWidget *before = QApplication::activeModalWidget();
    // The test that waits: its dialog comes while it runs, or not at all.
    const auto testNow = [] {
        return QByteArray(QTest::currentTestFunction()) + ':' + QByteArray(QTest::currentDataTag());
    };
    // Function and data tag together, so that the next row of the same function also ends the
    // wait.
    const QByteArray test = testNow();
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog that came unasked takes nothing before it could be read
        // (zui::EarlyInputGuard), and QTest's keys and clicks count as the
        // person's: the driver reads it first, as a person does.
        if (modal && modal != before && modal->isVisible() && zui::takesInput(modal)) {
            // Everything is stopped before action runs: it may spin the event loop itself, and a
            // running timer would then call it a second time. The timer is deleted later because
            // its own signal is being handled.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
        } else if (clock->elapsed() > timeoutMs || testNow() != test) {
            // Running out of time is warned about; a change of test alone ends the wait silently.
            timer->stop();
            timer->deleteLater();
            if (clock->elapsed() > timeoutMs)
                qWarning("whenModal: no modal dialog opened");
            delete clock;
        }
    });
    // The timer needs a running event loop, which the modal dialog's own loop provides while the
    // test is blocked in it.
    timer->start(10);
}

void chooseInFileDialog(QWidget *dialog, const QString &fileNameText)
{
    auto *files = qobject_cast<QFileDialog *>(dialog);
    if (!files) {
        qWarning("chooseInFileDialog: not a file dialog");
        return;
    }
    // Setting the text works whether or not the box has the focus; selectFile() serves dialogs
    // without such a box.
    if (auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        edit->setText(fileNameText);
    else
        files->selectFile(fileNameText);
    // accept() is protected in QFileDialog, so it is invoked by name.
    QMetaObject::invokeMethod(files, "accept");
}

QString screenshotPath(const QString &name)
{
    QString dir = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return QDir(dir).filePath(name + QStringLiteral(".png"));
}

QString dataTagName()
{
    // "A4, landscape" becomes "A4_landscape"; without a data row the result is empty.
    return QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                               QStringLiteral("_"));
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = screenshotPath(name);
    // grab() renders the widget itself, so windows lying over it do not show in the picture.
    widget->grab().save(path);
    return path;
}

QString saveWholeScreen(const QString &name)
{
    const QString path = screenshotPath(name);
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    return path;
}

} // namespace ztest
