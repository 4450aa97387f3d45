#include "tests/support/DesktopWindows.h"

#include "tests/support/RealInput.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#ifdef ZENTA_HAVE_XTEST
// The X headers come last: their macros (None, Bool, Status...) would clash
// with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace ztest {

#ifdef ZENTA_HAVE_XTEST

namespace {

// The values of a property of 32-bit items (windows, cardinals).
QList<unsigned long> longs(Display *display, Window window, const char *name, Atom type)
{
    QList<unsigned long> values;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actualType,
                           &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            values << items[i];
    }
    if (data)
        XFree(data);
    return values;
}

QString title(Display *display, Window window)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QString text;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(display, "UTF8_STRING", False), &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    if (text.isEmpty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            text = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return text;
}

// A window may go between the window manager's list naming it and the
// question about it (a splash or a box closing): Xlib's own handler ends the
// process on that BadWindow. The request then fails and the window is passed
// over; any other error still ends the test as before.
XErrorHandler defaultHandler = nullptr;

int passOverGoneWindows(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    return defaultHandler ? defaultHandler(display, error) : 0;
}

} // namespace

DesktopWindows::DesktopWindows()
{
    Display *display = XOpenDisplay(nullptr);
    if (display) {
        XErrorHandler previous = XSetErrorHandler(passOverGoneWindows);
        if (previous != passOverGoneWindows)
            defaultHandler = previous;
    }
    if (!display) {
        m_problem = QStringLiteral("no X server (DISPLAY)");
        return;
    }
    m_display = display;
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (manager.isEmpty()) {
        m_problem = QStringLiteral("no window manager: the package openbox is not installed");
        return;
    }
    m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.start(manager, {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted(Patience)) {
        m_problem = QStringLiteral("openbox did not start: ") + m_manager.errorString();
        return;
    }
    // It has taken the display once it holds the display's window-manager
    // selection and the root window names the window that holds it, its
    // own process named beside: both are written after it has asked for
    // the windows' map requests, so nothing mapped from then on is missed.
    // The root's name alone is no sign: a manager that ended (the last
    // test's) leaves it behind, naming a window that is gone.
    const Window root = DefaultRootWindow(display);
    const Atom selection = XInternAtom(display, QByteArray("WM_S" + QByteArray::number(DefaultScreen(display))), False);
    const unsigned long pid = static_cast<unsigned long>(m_manager.processId());
    const bool took = waitWhileManagerRuns(
        [&] {
            XSync(display, False);
            const Window owner = XGetSelectionOwner(display, selection);
            return owner != 0 && longs(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == QList{owner}
                   && longs(display, root, "_OPENBOX_PID", XA_CARDINAL) == QList{pid};
        },
        Patience);
    if (!took) {
        m_problem =
            m_manager.state() == QProcess::Running
                ? QStringLiteral("openbox did not take the display")
                : QStringLiteral("openbox ended before it took the display (exit code %1)").arg(m_manager.exitCode());
        return;
    }
    // It takes windows in once it has started (its theme and fonts loaded)
    // and reads its events: what came before is dropped, a window mapped
    // then never shows, and a question put then is never answered. Asked
    // again until it answers (a question changes nothing), it then manages
    // every window shown after.
    QElapsedTimer clock;
    clock.start();
    bool answers = false;
    while (!answers && m_manager.state() == QProcess::Running && clock.elapsed() < Patience)
        answers = waitForManager(100);
    if (!answers)
        m_problem = m_manager.state() == QProcess::Running
                        ? QStringLiteral("openbox took the display but does not answer")
                        : QStringLiteral("openbox ended as it started (exit code %1)").arg(m_manager.exitCode());
}

DesktopWindows::~DesktopWindows()
{
    // Ended before the next one starts: a manager still holding the display
    // would turn the next one away.
    if (m_manager.state() != QProcess::NotRunning) {
        m_manager.terminate();
        if (!m_manager.waitForFinished(Patience)) {
            m_manager.kill();
            m_manager.waitForFinished(Patience);
        }
    }
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

QList<DesktopWindow> DesktopWindows::windows() const
{
    QList<DesktopWindow> list;
    if (!m_display)
        return list;
    auto *display = static_cast<Display *>(m_display);
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    for (const unsigned long id : longs(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        DesktopWindow w;
        w.id = id;
        w.title = title(display, id);
        const QList<unsigned long> pid = longs(display, id, "_NET_WM_PID", XA_CARDINAL);
        w.pid = pid.isEmpty() ? 0 : qint64(pid.first());
        Window owner = 0;
        if (XGetTransientForHint(display, id, &owner))
            w.transientFor = owner;
        w.types = atomNames(id, "_NET_WM_WINDOW_TYPE");
        XWindowAttributes attributes;
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!XGetWindowAttributes(display, id, &attributes))
            continue; // gone since the list was read
        if (XTranslateCoordinates(display, id, root, 0, 0, &x, &y, &child))
            w.area = QRect(x, y, attributes.width, attributes.height);
        list << w;
    }
    return list;
}

unsigned long DesktopWindows::activeWindow() const
{
    if (!m_display)
        return 0;
    auto *display = static_cast<Display *>(m_display);
    XSync(display, False);
    const QList<unsigned long> active = longs(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.isEmpty() ? 0 : active.first();
}

bool DesktopWindows::waitWhileManagerRuns(const std::function<bool()> &condition, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // Waiting for its end is the pause between two looks; an ended
        // manager ends the wait.
        if (m_manager.state() != QProcess::Running || m_manager.waitForFinished(20) || clock.elapsed() > timeoutMs)
            return false;
    }
    return true;
}

bool DesktopWindows::waitForManager(int timeoutMs) const
{
    if (!m_display || m_manager.state() != QProcess::Running)
        return false;
    auto *display = static_cast<Display *>(m_display);
    const Window root = DefaultRootWindow(display);
    // A window of no one's that is never shown: the manager answers a
    // request for the frame it would give it by setting the frame's sizes
    // on it, after the events that came before the request.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    const bool answered = waitWhileManagerRuns(
        [&] { return !longs(display, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).isEmpty(); }, timeoutMs);
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

bool DesktopWindows::activate(QWidget *widget, QString *why) const
{
    const auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (!widget || !m_display)
        return fail(QStringLiteral("no window or no display"));
    const QPointer<QWidget> top = widget->window();
    const auto shown = [&] { return top && top->isVisible() && top->windowHandle(); };
    if (!shown())
        return fail(QStringLiteral("the window is not shown"));
    const unsigned long id = top->winId();
    // Taken in by the manager (it maps what it manages), and known to the
    // program as mapped: a request made before goes to a window the
    // manager does not manage yet, or waits in the program for the map.
    if (!QTest::qWaitFor([&] { return !shown() || (top->windowHandle()->isExposed() && state(id) == 1); }, Patience)
        || !shown())
        return fail(QStringLiteral("the manager did not take the window in (its state %1)").arg(state(id)));
    if (!top->windowHandle()->isActive())
        top->activateWindow();
    // Twice: the manager handles the request, giving the window the
    // keyboard; the server then tells the manager so, which is when it
    // names the window active.
    if (!waitForManager() || !waitForManager())
        return fail(QStringLiteral("the manager does not answer"));
    const unsigned long active = activeWindow();
    if (active != id)
        return fail(
            QStringLiteral("the manager made 0x%1 active, not the window 0x%2").arg(active, 0, 16).arg(id, 0, 16));
    // The server has told the program; it learns of it as it reads on.
    if (!QTest::qWaitFor([&] { return !shown() || top->windowHandle()->isActive(); }, Patience) || !shown())
        return fail(QStringLiteral("the program did not take the keyboard the desktop gave its window"));
    // The program has read what the server told it before (focus going to
    // and fro as the window came, to which it answers asking the desktop
    // to make its dialog active), and the desktop has done what it asked:
    // done later, it would undo what a test does next (a box minimized
    // would come back before the program learnt it was minimized).
    RealInput input;
    if (!input.settle(top))
        return fail(QStringLiteral("the program did not read on: ") + input.problem());
    if (!waitForManager())
        return fail(QStringLiteral("the manager does not answer"));
    if (activeWindow() != id)
        return fail(QStringLiteral("the program's own requests left 0x%1 active").arg(activeWindow(), 0, 16));
    return true;
}

QList<unsigned long> DesktopWindows::property(unsigned long id, const char *name) const
{
    if (!m_display)
        return {};
    auto *display = static_cast<Display *>(m_display);
    XSync(display, False);
    return longs(display, id, name, AnyPropertyType);
}

QStringList DesktopWindows::atomNames(unsigned long id, const char *name) const
{
    QStringList names;
    if (!m_display)
        return names;
    auto *display = static_cast<Display *>(m_display);
    for (const unsigned long atom : property(id, name)) {
        if (char *text = XGetAtomName(display, atom)) {
            names << QString::fromLatin1(text);
            XFree(text);
        }
    }
    return names;
}

int DesktopWindows::state(unsigned long id) const
{
    const QList<unsigned long> values = property(id, "WM_STATE");
    return values.isEmpty() ? 0 : int(values.first());
}

void DesktopWindows::minimize(unsigned long id) const
{
    if (!m_display)
        return;
    auto *display = static_cast<Display *>(m_display);
    XIconifyWindow(display, id, DefaultScreen(display));
    XSync(display, False);
}

int DesktopWindows::titleLabelWidth(unsigned long id) const
{
    if (!m_display)
        return 0;
    auto *display = static_cast<Display *>(m_display);
    XSync(display, False);
    const auto children = [display](Window window) {
        QList<Window> list;
        Window root = 0;
        Window parent = 0;
        Window *items = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &items, &count) && items) {
            for (unsigned int i = 0; i < count; ++i)
                list << items[i];
            XFree(items);
        }
        return list;
    };
    Window root = 0;
    Window frame = 0;
    Window *items = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, id, &root, &frame, &items, &count))
        return 0;
    if (items)
        XFree(items);
    // openbox's frame: its title bar is the part with the most parts (the
    // label, the buttons and the edges that resize).
    Window title = 0;
    qsizetype most = 0;
    for (const Window part : children(frame)) {
        const qsizetype n = children(part).size();
        if (n > most) {
            most = n;
            title = part;
        }
    }
    int widest = 0;
    for (const Window part : children(title)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, part, &attributes) && attributes.map_state == IsViewable)
            widest = qMax(widest, attributes.width);
    }
    return widest;
}

#else

QList<unsigned long> DesktopWindows::property(unsigned long, const char *) const
{
    return {};
}

QStringList DesktopWindows::atomNames(unsigned long, const char *) const
{
    return {};
}

int DesktopWindows::state(unsigned long) const
{
    return 0;
}

void DesktopWindows::minimize(unsigned long) const {}

int DesktopWindows::titleLabelWidth(unsigned long) const
{
    return 0;
}

DesktopWindows::DesktopWindows()
    : m_problem(QStringLiteral("built without the X libraries (libxtst-dev)"))
{
}

DesktopWindows::~DesktopWindows() = default;

QList<DesktopWindow> DesktopWindows::windows() const
{
    return {};
}

unsigned long DesktopWindows::activeWindow() const
{
    return 0;
}

bool DesktopWindows::waitForManager(int) const
{
    return false;
}

bool DesktopWindows::activate(QWidget *, QString *why) const
{
    if (why)
        *why = m_problem;
    return false;
}

#endif

DesktopWindow DesktopWindows::find(qint64 pid, const QString &title, bool exact) const
{
    const QList<DesktopWindow> list = windows();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->pid == pid && (exact ? it->title == title : it->title.startsWith(title)))
            return *it;
    return {};
}

int DesktopWindows::stackPosition(unsigned long id) const
{
    const QList<DesktopWindow> list = windows();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).id == id)
            return i;
    return -1;
}

} // namespace ztest
