/*
 * Sends mouse and keyboard input through the X server's test extension, so that it reaches the
 * program the way a user's does. The events go out on an X connection of their own, apart from
 * Qt's, so sending them does not mean the program has read them. For that, settle() sends a
 * numbered note after them and runs the event loop until a native event filter sees that number.
 * Built without the extension, the same methods send nothing and settle() reports false.
 */
#include "tests/support/RealInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#ifdef ZENTA_HAVE_XTEST
// The X headers come last: their macros (None, Bool, Status...) would clash
// with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>
#endif

namespace ztest {

#ifdef ZENTA_HAVE_XTEST

namespace {

// X numbers the buttons from the left: 1, 2, 3. Whatever is neither right nor middle counts as
// left.
unsigned buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return 3;
    case Qt::MiddleButton: return 2;
    default: return 1;
    }
}

// The notes settle() sends, seen as the program reads its events.
class MarkerFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        // On another platform message points to a different structure, so the type is checked
        // before the cast.
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event that a client sent, as settle()'s note is: 161 & 0x7f gives
        // 33, the client message.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *note = static_cast<const xcb_client_message_event_t *>(message);
        if (note->type != marker)
            return false;
        seen = note->data.data32[0];
        // The note ends here; Qt does not handle it further.
        return true;
    }
    unsigned long marker = 0;
    quint32 seen = 0;
};

MarkerFilter &markerFilter()
{
    // Installed once, at the first call, and kept for the rest of the run. The application object
    // must exist by then, which settle() checks.
    static MarkerFilter *filter = [] {
        auto *f = new MarkerFilter;
        QCoreApplication::instance()->installNativeEventFilter(f);
        return f;
    }();
    return *filter;
}

} // namespace

RealInput::RealInput()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        m_problem = QStringLiteral("no X server to send events to (DISPLAY)");
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        m_problem = QStringLiteral("the X server has no test extension");
        XCloseDisplay(display);
        return;
    }
    // Set only when the extension is there too: the methods take a null display to mean that
    // nothing can be sent.
    m_display = display;
}

RealInput::~RealInput()
{
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

void RealInput::moveTo(const QPoint &screen)
{
    if (!m_display)
        return;
    auto *display = static_cast<Display *>(m_display);
    // Screen -1 is the one the pointer is on. The point goes to the server unscaled, in X pixels.
    XTestFakeMotionEvent(display, -1, screen.x(), screen.y(), CurrentTime);
    XSync(display, False);
}

void RealInput::press(Qt::MouseButton button)
{
    if (!m_display)
        return;
    auto *display = static_cast<Display *>(m_display);
    XTestFakeButtonEvent(display, buttonNumber(button), True, CurrentTime);
    XSync(display, False);
}

void RealInput::release(Qt::MouseButton button)
{
    if (!m_display)
        return;
    auto *display = static_cast<Display *>(m_display);
    XTestFakeButtonEvent(display, buttonNumber(button), False, CurrentTime);
    XSync(display, False);
}

void RealInput::click(const QPoint &screen)
{
    // The move comes first because a button event carries no position: it lands where the pointer
    // is.
    moveTo(screen);
    press();
    release();
}

void RealInput::wheel(int notches)
{
    if (!m_display)
        return;
    auto *display = static_cast<Display *>(m_display);
    // The X server reports a notch as a press and release of button 4 (up)
    // or 5 (down).
    const unsigned button = notches > 0 ? 4 : 5;
    // wheel(-3) clicks button 5 three times; 0 sends nothing.
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XSync(display, False);
}

void RealInput::key(const QString &name)
{
    if (!m_display)
        return;
    auto *display = static_cast<Display *>(m_display);
    // Modifiers held down around the key, in the order given.
    static const struct
    {
        const char *prefix;
        const char *keysym;
    } modifiers[] = {{"shift+", "Shift_L"}, {"alt+", "Alt_L"}, {"ctrl+", "Control_L"}};
    QString rest = name;
    QList<KeyCode> held;
    // Strips one prefix after another until none fits: "ctrl+shift+a" holds Control, then Shift,
    // and leaves "a". A prefix with nothing behind it is not stripped, so rest never becomes empty
    // through this.
    for (bool found = true; found;) {
        found = false;
        for (const auto &m : modifiers) {
            if (rest.startsWith(QLatin1String(m.prefix), Qt::CaseInsensitive) && rest.size() > int(qstrlen(m.prefix))) {
                held << XKeysymToKeycode(display, XStringToKeysym(m.keysym));
                rest = rest.mid(int(qstrlen(m.prefix)));
                found = true;
            }
        }
    }
    const QByteArray keyName = rest.toLatin1();
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName.constData()));
    // No key gives this symbol. Leaving before the modifiers go down keeps them from staying held.
    if (code == 0)
        return;
    for (KeyCode m : std::as_const(held))
        XTestFakeKeyEvent(display, m, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Modifiers come up in reverse order, the last one pressed first.
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
}

// "Ab" becomes key("shift+a") and key("b"). A keycode stands for the key, not the case, so a
// capital needs Shift held.
void RealInput::type(const QString &text)
{
    for (const QChar c : text)
        key(c.isUpper() ? QStringLiteral("shift+") + c.toLower() : QString(c));
}

bool RealInput::settle(const QWidget *window, int timeoutMs)
{
    // internalWinId() is 0 until the native window exists, and unlike winId() it does not create
    // one.
    if (!m_display || !window || !window->window()->internalWinId() || !QCoreApplication::instance())
        return false;
    // Handling the events may destroy the window; the pointer then turns null, which ends the wait
    // early with false.
    const QPointer<const QWidget> top = window->window();
    auto *display = static_cast<Display *>(m_display);
    if (!m_marker)
        m_marker = XInternAtom(display, "ZENTA_INPUT_TAKEN", False);
    MarkerFilter &filter = markerFilter();
    filter.marker = m_marker;
    XEvent note{};
    note.xclient.type = ClientMessage;
    note.xclient.window = Window(top->internalWinId());
    note.xclient.message_type = m_marker;
    note.xclient.format = 32;
    // A new number each time, so a late note from a call that timed out is not taken for this one.
    note.xclient.data.l[0] = long(++m_sent);
    // With an empty event mask the note goes to the client that created the window, which is Qt's
    // connection. Input sent before was already synced, so the note queues up behind it.
    XSendEvent(display, note.xclient.window, False, NoEventMask, &note);
    XSync(display, False);
    const quint32 awaited = m_sent;
    const bool taken = QTest::qWaitFor([&] { return filter.seen == awaited || !top; }, timeoutMs) && top;
    // What the events became (the window system's queue) is delivered too.
    QCoreApplication::processEvents();
    return taken;
}

#else

// The reason is set at once, as it is above when no display can be opened.
RealInput::RealInput()
    : m_problem(QStringLiteral("built without the X test extension (install libxtst-dev and build again)"))
{
}

RealInput::~RealInput() = default;
void RealInput::moveTo(const QPoint &) {}
void RealInput::press(Qt::MouseButton) {}
void RealInput::release(Qt::MouseButton) {}
void RealInput::click(const QPoint &) {}
void RealInput::wheel(int) {}
void RealInput::key(const QString &) {}
void RealInput::type(const QString &) {}
// False without waiting, since no input was sent that could be taken.
bool RealInput::settle(const QWidget *, int)
{
    return false;
}

#endif

} // namespace ztest
