#pragma once

#include "tests/support/WindowWaits.h"

#include <QPoint>
#include <QString>

class QWidget;

namespace ztest {

// Mouse events made by the X server itself (its test extension), for tests
// of what only a real display shows: the server delivers them to whatever
// window is under the pointer or holds the grab, as it does a person's
// clicks, with the ordering and grabs of a real session. Use it only on a
// server of the test's own (VirtualDisplay::Server::OwnAlways) with Qt's
// "xcb" platform.
class RealInput
{
public:
    RealInput();
    ~RealInput();
    RealInput(const RealInput &) = delete;
    RealInput &operator=(const RealInput &) = delete;

    // Empty when events can be sent; else why not.
    QString problem() const { return m_problem; }

    // Positions are the screen's (QWidget::mapToGlobal). Each call returns
    // once the server has taken the event in.
    void moveTo(const QPoint &screen);
    void press(Qt::MouseButton button = Qt::LeftButton);
    void release(Qt::MouseButton button = Qt::LeftButton);
    // The pointer moved there, and the left button pressed and released.
    void click(const QPoint &screen);
    // The wheel turned where the pointer is, by notches: away from the user
    // (up) when positive, towards when negative.
    void wheel(int notches);
    // Keys as a person presses them, each down and up: X key names
    // ("Tab", "Down", "Return", "a"), "shift+Tab" with Shift held ("alt+"
    // and "ctrl+" likewise, in any order), and a text typed letter by
    // letter (capitals with Shift).
    void key(const QString &name);
    void type(const QString &text);
    // Returns once this program (the test's own, on "xcb") has handled all
    // that was sent before: a note sent to the window after the events
    // comes back through the program's queue, which keeps the server's
    // order. False when it did not come within the time, and at once when
    // the window is gone (the note went with it).
    bool settle(const QWidget *window, int timeoutMs = Patience);

private:
    void *m_display = nullptr;
    QString m_problem;
    unsigned long m_marker = 0;
    quint32 m_sent = 0;
};

} // namespace ztest
