#include "platform/ui/WindowOwner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QTimer>

namespace zui {

namespace {

// A window that can own a dialog: shown, taking input, and no pop-up,
// tooltip or splash picture (which go away by themselves).
bool canOwn(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->isEnabled() || w->isMinimized())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The windows the user activated, the latest last, each once.
QList<QPointer<QWidget>> &activated()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Notes each window as it becomes the active one: the owner of a box that
// comes while another program has the focus.
class ActivationWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && object->isWidgetType()) {
            auto *w = static_cast<QWidget *>(object);
            if (w->isWindow()) {
                QList<QPointer<QWidget>> &list = activated();
                list.removeIf([w](const QPointer<QWidget> &p) { return !p || p == w; });
                list.append(w);
            }
        }
        return false;
    }
};

void watchActivations()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(new ActivationWatch(app));
}

} // namespace

// From the application object's making on, in every program and test.
Q_COREAPP_STARTUP_FUNCTION(watchActivations)

QWidget *ownerWindow(QWidget *near)
{
    if (near && canOwn(near->window()))
        return near->window();
    if (QWidget *modal = QApplication::activeModalWidget(); canOwn(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); canOwn(active))
        return active;
    const QList<QPointer<QWidget>> &list = activated();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (canOwn(*it))
            return *it;
    return nullptr;
}

namespace {

class OwnerAtShow : public QObject
{
public:
    OwnerAtShow(QWidget *dialog, std::function<QWidget *()> owner)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_owner(std::move(owner))
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The show event comes before the desktop is told of the window:
        // the owner set now goes with it.
        if (object == m_dialog && event->type() == QEvent::Show)
            takeOwner();
        // A click on the owner while it waits, disabled, for this dialog
        // gives it the desktop's keyboard, which it cannot take: the dialog
        // takes it back, so that what is typed next is not lost.
        if (object == m_ownerWindow && event->type() == QEvent::WindowActivate && !m_ownerWindow->isEnabled()
            && m_dialog->isVisible() && m_dialog->isEnabled()) {
            QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
                if (dialog->isVisible()) {
                    dialog->raise();
                    dialog->activateWindow();
                }
            });
        }
        return false;
    }

private:
    void takeOwner()
    {
        QWidget *given = m_owner ? m_owner() : nullptr;
        QWidget *owner = given ? given->window() : nullptr;
        if (!owner || owner == m_dialog)
            owner = ownerWindow();
        if (!owner || owner == m_dialog)
            return;
        // An owner not shown yet (a window shown beside the main window
        // while that one is still being made) gets its desktop window now:
        // the desktop learns of the two together.
        if (!owner->windowHandle())
            owner->winId();
        QWindow *handle = m_dialog->windowHandle();
        QWindow *ownerHandle = owner->windowHandle();
        if (handle && ownerHandle && handle->transientParent() != ownerHandle)
            handle->setTransientParent(ownerHandle);
        if (m_ownerWindow != owner) {
            if (m_ownerWindow)
                m_ownerWindow->removeEventFilter(this);
            m_ownerWindow = owner;
            owner->installEventFilter(this);
        }
    }

    QWidget *m_dialog;
    QPointer<QWidget> m_ownerWindow;
    std::function<QWidget *()> m_owner;
};

} // namespace

void keepAboveOwner(QWidget *dialog, std::function<QWidget *()> owner)
{
    if (dialog)
        new OwnerAtShow(dialog, std::move(owner));
}

QWidget *transientOwner(const QWidget *window)
{
    if (!window)
        return nullptr;
    // The desktop keeps only these above their owners (X11's
    // WM_TRANSIENT_FOR): a plain window is a window of its own.
    switch (window->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::Drawer:
        break;
    default:
        return nullptr;
    }
    if (window->isWindow() && window->parentWidget())
        return window->parentWidget()->window();
    const QWindow *handle = window->windowHandle();
    const QWindow *parent = handle ? handle->transientParent() : nullptr;
    if (!parent)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == parent)
            return w;
    return nullptr;
}

} // namespace zui
