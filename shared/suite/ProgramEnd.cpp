#include "shared/suite/ProgramEnd.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zshared {

namespace {

// The suite's main windows are hidden only by their close (a refused close
// leaves them shown; a minimised window is not hidden).
class EndWithWindow : public QObject
{
public:
    explicit EndWithWindow(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous() && m_window->isHidden())
            // Once the close has returned: the program leaves its event
            // loops, a dialog's too, without closing any window.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

void endWithMainWindow(QWidget *mainWindow)
{
    QApplication::setQuitOnLastWindowClosed(false);
    new EndWithWindow(mainWindow);
}

} // namespace zshared
