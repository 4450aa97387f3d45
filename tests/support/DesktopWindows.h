#pragma once

#include "tests/support/WindowWaits.h"

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ztest {

// One window of a program as the window manager of the X display manages it.
struct DesktopWindow
{
    unsigned long id = 0;
    QString title;
    qint64 pid = 0;
    // The window it is transient for (WM_TRANSIENT_FOR): the desktop keeps
    // it above that one. 0 for none.
    unsigned long transientFor = 0;
    QRect area; // on the screen, without the frame
    // What kind of window it is (_NET_WM_WINDOW_TYPE: "_NET_WM_WINDOW_TYPE_SPLASH"
    // for a start-up picture).
    QStringList types;
};

// The desktop of the X display of DISPLAY (a server of the test's own,
// VirtualDisplay::Server::OwnAlways) with a real window manager (openbox)
// on it, as an office's desktop has, so that stacking and focus are the
// window manager's. Made, it has waited until the manager manages the
// display: a window shown before would be mapped without it, and asked
// for the keyboard without it. The manager ends with the object.
class DesktopWindows
{
public:
    DesktopWindows();
    ~DesktopWindows();
    DesktopWindows(const DesktopWindows &) = delete;
    DesktopWindows &operator=(const DesktopWindows &) = delete;

    // Empty once the window manager manages the display; else why not.
    QString problem() const { return m_problem; }

    // The windows the manager manages, from the bottom of the stack to the top.
    QList<DesktopWindow> windows() const;
    // The first of them, from the top, of that process whose title starts
    // with title (is title, when exact).
    DesktopWindow find(qint64 pid, const QString &title, bool exact = false) const;
    // The window that has the keyboard (_NET_ACTIVE_WINDOW), 0 for none.
    unsigned long activeWindow() const;
    // Index in windows() (the stacking order), -1 when gone.
    int stackPosition(unsigned long id) const;
    // The 32-bit items of a window's property (_MOTIF_WM_HINTS, say), of
    // whatever type; empty when it has none.
    QList<unsigned long> property(unsigned long id, const char *name) const;
    // The names of the atoms of a property of atoms (_NET_WM_ALLOWED_ACTIONS:
    // what the window manager lets the user do with the window).
    QStringList atomNames(unsigned long id, const char *name) const;
    // WM_STATE: 1 normal, 3 minimized (iconic), 0 withdrawn or unknown.
    int state(unsigned long id) const;
    // Asks the window manager to minimize the window, as its minimize button
    // does (ICCCM WM_CHANGE_STATE).
    void minimize(unsigned long id) const;
    // The width openbox gives the window's title text in its title bar (the
    // widest shown part of the bar that holds the buttons: the label), 0
    // when there is none. The text is cut where it is wider.
    int titleLabelWidth(unsigned long id) const;
    // Waits until the window manager has handled what the server gave it
    // so far (a click sent with RealInput, a window mapped, a program's
    // request for the keyboard): it answers a question put after them, in
    // turn. False when it did not within the time, and at once when the
    // manager has ended. A click on a window it manages reaches the program
    // only once the manager has handled it (it holds the pointer until it
    // has seen the click, to raise and focus the window): keys sent
    // meanwhile come first, and RealInput::settle does not wait for it.
    bool waitForManager(int timeoutMs = Patience) const;
    // Makes a window of this program (on Qt's "xcb") the active one as the
    // program asks the desktop for it (QWidget::activateWindow): once the
    // manager manages the window, so that the request reaches the manager
    // and is not lost on a window still being taken in. True once the
    // desktop has made it active, the program has heard so and read all
    // the server told it before, and the desktop has done what the program
    // asked of it until then: nothing still on its way undoes what the
    // test does next. False at once, with why, when the manager, having
    // handled the request, made another window active: no wait would
    // change that.
    bool activate(QWidget *window, QString *why = nullptr) const;

private:
    // Waits for the condition while the manager runs; false when it did
    // not hold within the time or the manager ended.
    bool waitWhileManagerRuns(const std::function<bool()> &condition, int timeoutMs) const;

    void *m_display = nullptr;
    mutable QProcess m_manager;
    QString m_problem;
};

} // namespace ztest
