#include "platform/ui/RemoteDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zui {

namespace {

class RemoteDriver : public QObject
{
public:
    RemoteDriver(const QString &socketPath, QObject *parent)
        : QObject(parent)
    {
        m_socket.connectToServer(socketPath);
        if (!m_socket.waitForConnected(5000))
            return;
        send(QStringLiteral("hello %1 %2").arg(QApplication::applicationName()).arg(QApplication::applicationPid()));
        connect(&m_socket, &QLocalSocket::readyRead, this, &RemoteDriver::readCommands);
    }

private:
    void send(const QString &line)
    {
        m_socket.write((line + QLatin1Char('\n')).toUtf8());
        m_socket.flush();
        m_socket.waitForBytesWritten(1000);
    }

    // The title as a desktop's window list shows it: Qt's window systems add
    // " — " and the application's display name when one was set; an unset
    // display name merely follows the application name, which tells them apart.
    static QString desktopTitle(const QString &title)
    {
        const QString name = QApplication::applicationName();
        const QString probe = name + QStringLiteral(".probe");
        QApplication::setApplicationName(probe);
        const QString display = QGuiApplication::applicationDisplayName();
        QApplication::setApplicationName(name);
        if (display == probe || title.endsWith(display))
            return title;
        return title.isEmpty() ? display : title + QString::fromUtf8(" \u2014 ") + display;
    }

    static QWidget *findControl(const QString &id)
    {
        QList<QWidget *> roots;
        for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
            if (w)
                roots << w;
        roots << QApplication::topLevelWidgets();
        for (QWidget *root : roots) {
            if (!root->isVisible())
                continue;
            for (QWidget *w : root->findChildren<QWidget *>(id))
                if (w->isVisibleTo(root))
                    return w;
        }
        return nullptr;
    }

    static QWidget *activeWindow()
    {
        if (QWidget *w = QApplication::activeModalWidget())
            return w;
        if (QWidget *w = QApplication::activeWindow())
            return w;
        // None active: a window of the program that stands, one with a
        // frame before a frameless one (the main program's clock).
        QWidget *frameless = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->isWindow())
                continue;
            if (!(w->windowFlags() & Qt::FramelessWindowHint))
                return w;
            if (!frameless)
                frameless = w;
        }
        return frameless;
    }

    // The shown window of the program whose title begins so.
    static QWidget *windowTitled(const QString &start)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().startsWith(start))
                return w;
        return nullptr;
    }

    // A press and release of the left button at that place of the widget.
    static void clickAt(QWidget *w, const QPointF &local)
    {
        const QPointF global = w->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    static void click(QWidget *w)
    {
        // A click of a person moves the keyboard focus there; a click sent
        // from here is not taken as one of theirs, so it is moved here.
        if (w->focusPolicy() & Qt::ClickFocus)
            w->setFocus(Qt::MouseFocusReason);
        clickAt(w, QRectF(w->rect()).center());
    }

    static QAction *findAction(const QString &name)
    {
        QWidget *w = activeWindow();
        if (!w)
            return nullptr;
        for (QAction *a : w->findChildren<QAction *>(name))
            if (a->isEnabled())
                return a;
        return nullptr;
    }

    // Where a typed key goes: as the window system delivers it, to an open
    // pop-up list (its focused child, else the pop-up itself) before the
    // widget that has the focus.
    static QWidget *keyTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }

    static void typeText(const QString &text)
    {
        QWidget *target = keyTarget();
        if (!target)
            return;
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    static void pressKey(QWidget *target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    static void typeKey(int key)
    {
        QWidget *target = keyTarget();
        if (!target)
            target = activeWindow();
        if (target)
            pressKey(target, key);
    }

    // The combo box a control drops its list from: the control itself, or
    // the one it hands its focus to (zui::PvComboBox).
    static QComboBox *comboOf(QWidget *w)
    {
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo;
        return qobject_cast<QComboBox *>(w->focusProxy());
    }

    // A control that drops a list to choose from: a combo box, or one with
    // a pop-up window of its own that holds the list (CMultiColumnCombo).
    static bool dropsAList(QWidget *w)
    {
        if (comboOf(w))
            return true;
        for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child->windowType() == Qt::Popup && child->findChild<QAbstractItemView *>())
                return true;
        return false;
    }

    // Drops the control's list as the user does, the keyboard focus moving
    // there first: a combo box's arrow, F4 in the field of another. The
    // list shown, nullptr when none came.
    static QAbstractItemView *dropList(QWidget *w)
    {
        if (w->focusPolicy() & Qt::ClickFocus)
            w->setFocus(Qt::MouseFocusReason);
        if (QComboBox *combo = comboOf(w)) {
            combo->showPopup();
        } else {
            QWidget *field = w;
            while (field->focusProxy())
                field = field->focusProxy();
            pressKey(field, Qt::Key_F4);
        }
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return nullptr;
        if (auto *view = qobject_cast<QAbstractItemView *>(popup))
            return view;
        return popup->findChild<QAbstractItemView *>();
    }

    // The row of a list that "currentIndex <n>" (or a list box's
    // "currentRow <n>") or "currentText <text>" names; -1 when there is none.
    static int listRow(QAbstractItemView *view, int column, const QString &name, const QString &value)
    {
        const QAbstractItemModel *model = view->model();
        const int rows = model ? model->rowCount(view->rootIndex()) : 0;
        if (name != QLatin1String("currentText")) {
            bool number = false;
            const int row = value.toInt(&number);
            return number && row >= 0 && row < rows ? row : -1;
        }
        for (int row = 0; row < rows; ++row)
            if (model->index(row, column, view->rootIndex()).data().toString() == value)
                return row;
        return -1;
    }

    // "set <id> currentIndex|currentText <value>" of a list that drops down:
    // chosen as the user chooses, the list dropped, the entry made current
    // there and Return pressed in it, so the control tells its form what
    // it tells of a user's choice (a combo box its activated(), the others
    // their choice and their closing list); a form that follows only the
    // user's choices follows this one. The answer: "ok", or "error ..."
    // (the list closed again) when there is no such entry.
    void chooseFromList(QWidget *w, const QString &id, const QString &name, const QString &value)
    {
        if (!w->isEnabled()) {
            send(QStringLiteral("error %1 is disabled").arg(id));
            return;
        }
        QAbstractItemView *view = dropList(w);
        if (!view) {
            send(QStringLiteral("error no list dropped from %1").arg(id));
            return;
        }
        QWidget *popup = view->window();
        const QComboBox *combo = comboOf(w);
        const int column = combo ? combo->modelColumn() : 0;
        const int row = listRow(view, column, name, value);
        if (row < 0) {
            pressKey(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
            send(QStringLiteral("error no entry %1 in %2").arg(value, id));
            return;
        }
        view->setCurrentIndex(view->model()->index(row, column, view->rootIndex()));
        send(QStringLiteral("ok"));
        // Its events may open a modal loop. Return goes where a person's
        // would: to the list, which has the keyboard in a dropped list even
        // where the window system gave the pop-up no focus of its own (Qt's
        // offscreen platform), and which closes the list on it. The window
        // of the control then has the keyboard again, as a desktop gives it
        // back when a pop-up closes (the offscreen platform gives it to no
        // window, and the keys that follow would reach none).
        QPointer<QWidget> shown = popup;
        QPointer<QAbstractItemView> list = view;
        QPointer<QWidget> owner = w->window();
        QTimer::singleShot(0, this, [shown, list, owner] {
            if (!shown || !shown->isVisible())
                return;
            QWidget *focus = shown->focusWidget();
            pressKey(focus ? focus : list ? static_cast<QWidget *>(list.data()) : shown.data(), Qt::Key_Return);
            if (owner && owner->isVisible() && !QApplication::activeWindow() && !QApplication::activePopupWidget())
                owner->activateWindow();
        });
    }

    // "set <id> currentRow|currentIndex|currentText <value>" of a list that
    // shows its entries (a list box): a click on the entry, as a person
    // chooses there, so that what watches the list's mouse sees it too.
    void clickInList(QAbstractItemView *view, const QString &id, const QString &name, const QString &value)
    {
        if (!view->isEnabled()) {
            send(QStringLiteral("error %1 is disabled").arg(id));
            return;
        }
        const int row = listRow(view, 0, name, value);
        if (row < 0) {
            send(QStringLiteral("error no entry %1 in %2").arg(value, id));
            return;
        }
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        view->scrollTo(index);
        send(QStringLiteral("ok"));
        QPointer<QWidget> viewport = view->viewport();
        const QPointF at = QRectF(view->visualRect(index)).center();
        QTimer::singleShot(0, this, [viewport, at] {
            if (!viewport)
                return;
            if (QWidget *list = viewport->parentWidget(); list && (list->focusPolicy() & Qt::ClickFocus))
                list->setFocus(Qt::MouseFocusReason);
            clickAt(viewport, at);
        });
    }

    // A property's value on one line: a list's entries separated by tabs,
    // line breaks written as \n.
    static QString propertyText(const QVariant &value)
    {
        const QString text = value.typeId() == QMetaType::QStringList
                                 ? value.toStringList().join(QLatin1Char('\t'))
                                 : value.toString();
        QString line = text;
        return line.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    }

    void readCommands()
    {
        while (m_socket.canReadLine()) {
            const QString line = QString::fromUtf8(m_socket.readLine()).trimmed();
            const QString command = line.section(QLatin1Char(' '), 0, 0);
            const QString argument = line.section(QLatin1Char(' '), 1);
            if (command == QLatin1String("click")) {
                QPointer<QWidget> w = findControl(argument);
                if (!w) {
                    send(QStringLiteral("error no visible control %1").arg(argument));
                    continue;
                }
                // Answered first: the click may end the program or open a
                // modal loop.
                send(QStringLiteral("ok"));
                QTimer::singleShot(0, this, [w] {
                    if (w)
                        click(w);
                });
            } else if (command == QLatin1String("key")) {
                const QKeySequence seq = QKeySequence::fromString(argument);
                if (seq.isEmpty()) {
                    send(QStringLiteral("error unknown key %1").arg(argument));
                    continue;
                }
                send(QStringLiteral("ok"));
                const int key = seq[0].key();
                QTimer::singleShot(0, this, [key] { typeKey(key); });
            } else if (command == QLatin1String("type")) {
                // Each character of the text as a key press on the focused control.
                send(QStringLiteral("ok"));
                QTimer::singleShot(0, this, [argument] { typeText(argument); });
            } else if (command == QLatin1String("menu")) {
                // A menu command of the active window, by its number.
                QAction *action = findAction(argument);
                if (!action) {
                    send(QStringLiteral("error no enabled menu command %1").arg(argument));
                    continue;
                }
                send(QStringLiteral("ok"));
                QPointer<QAction> a = action;
                QTimer::singleShot(0, this, [a] {
                    if (a)
                        a->trigger();
                });
            } else if (command == QLatin1String("window")) {
                QWidget *w = activeWindow();
                if (!w) {
                    send(QStringLiteral("none"));
                    continue;
                }
                const QRect g = w->frameGeometry();
                send(QStringLiteral("%1\t%2,%3,%4,%5").arg(w->windowTitle()).arg(g.x()).arg(g.y())
                         .arg(g.width()).arg(g.height()));
            } else if (command == QLatin1String("focus")) {
                // What the program itself takes as having the keyboard, which
                // on a real display follows the window manager's choice only
                // once the program has read the desktop's focus events.
                QWidget *w = QApplication::activeWindow();
                if (!w) {
                    send(QStringLiteral("none"));
                    continue;
                }
                QWidget *focus = QApplication::focusWidget();
                send(w->windowTitle() + QLatin1Char('\t') + (focus ? focus->objectName() : QString()));
            } else if (command == QLatin1String("desktoptitle")) {
                QWidget *w = activeWindow();
                if (!w) {
                    send(QStringLiteral("none"));
                    continue;
                }
                send(desktopTitle(w->windowTitle()));
            } else if (command == QLatin1String("property")) {
                const QString id = argument.section(QLatin1Char(' '), 0, 0);
                const QString name = argument.section(QLatin1Char(' '), 1);
                QWidget *w = findControl(id);
                const QVariant value = w ? w->property(name.toLatin1().constData()) : QVariant();
                if (!w || !value.isValid()) {
                    send(QStringLiteral("error no property %1 of %2").arg(name, id));
                    continue;
                }
                send(propertyText(value));
            } else if (command == QLatin1String("set")) {
                const QString id = argument.section(QLatin1Char(' '), 0, 0);
                const QString name = argument.section(QLatin1Char(' '), 1, 1);
                const QString value = argument.section(QLatin1Char(' '), 2);
                QPointer<QWidget> w = findControl(id);
                const bool choice = name == QLatin1String("currentIndex") || name == QLatin1String("currentText")
                                    || name == QLatin1String("currentRow");
                if (w && choice && dropsAList(w)) {
                    chooseFromList(w, id, name, value);
                    continue;
                }
                if (auto *list = qobject_cast<QAbstractItemView *>(w.data()); list && choice) {
                    clickInList(list, id, name, value);
                    continue;
                }
                if (!w || !w->property(name.toLatin1().constData()).isValid()) {
                    send(QStringLiteral("error no property %1 of %2").arg(name, id));
                    continue;
                }
                send(QStringLiteral("ok"));
                // Set as the user's choice would be: its events may open a
                // modal loop.
                QTimer::singleShot(0, this, [w, name, value] {
                    if (w)
                        w->setProperty(name.toLatin1().constData(), value);
                });
            } else if (command == QLatin1String("close")) {
                QPointer<QWidget> w = argument.isEmpty() ? activeWindow() : windowTitled(argument);
                if (!w) {
                    send(QStringLiteral("none"));
                    continue;
                }
                if (QWidget *modal = QApplication::activeModalWidget();
                    modal && modal != w && !modal->isAncestorOf(w)) {
                    send(QStringLiteral("blocked"));
                    continue;
                }
                send(QStringLiteral("ok"));
                QTimer::singleShot(0, this, [w] {
                    if (w)
                        w->close();
                });
            } else if (command == QLatin1String("at")) {
                const QPoint global(argument.section(QLatin1Char(' '), 0, 0).toInt(),
                                    argument.section(QLatin1Char(' '), 1, 1).toInt());
                QWidget *w = QApplication::widgetAt(global);
                if (!w) {
                    send(QStringLiteral("none"));
                    continue;
                }
                QString text;
                if (auto *menu = qobject_cast<QMenu *>(w)) {
                    if (QAction *a = menu->actionAt(menu->mapFromGlobal(global)))
                        text = a->text();
                } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
                    if (QAction *a = bar->actionAt(bar->mapFromGlobal(global)))
                        text = a->text();
                } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                    text = button->text();
                }
                send(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('\t') + w->objectName()
                     + QLatin1Char('\t') + propertyText(text) + QLatin1Char('\t')
                     + QString::fromLatin1(w->window()->metaObject()->className()));
            } else if (command == QLatin1String("popup")) {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu) {
                    send(QStringLiteral("none"));
                    continue;
                }
                QStringList titles{menu->activeAction() ? menu->activeAction()->text() : QString()};
                for (QAction *a : menu->actions())
                    titles << a->text();
                send(propertyText(titles.join(QLatin1Char('\t'))));
            } else {
                send(QStringLiteral("error unknown command %1").arg(command));
            }
        }
    }

    QLocalSocket m_socket;
};

} // namespace

void installDriverFromEnvironment()
{
    static bool installed = false;
    const QString path = qEnvironmentVariable("ZENTA_UI_DRIVER");
    if (installed || path.isEmpty() || !QApplication::instance())
        return;
    installed = true;
    new RemoteDriver(path, QApplication::instance());
}

} // namespace zui
