#pragma once

#include <QString>

namespace zos {

// The desktop session a process runs in, as the system names it: its log-in
// session (XDG_SESSION_ID, which the session's log-in gives every process of
// it) and its display (DISPLAY, else WAYLAND_DISPLAY). One account logged in
// twice on one computer (at the screen and through a remote desktop, say)
// has two.
struct DesktopSession
{
    QString session;
    QString display;

    static DesktopSession current();

    // Whether the two are known to be different sessions: a log-in session
    // or a display that both name and that differs. What one of them does
    // not name tells nothing (a start from a terminal without a display).
    bool differsFrom(const DesktopSession &other) const;
    // As a message names it: "display :10", else "log-in session 7"; empty
    // when nothing is known.
    QString describe() const;

    // One line of text and back, to be kept where another process reads it.
    QString toText() const;
    static DesktopSession fromText(const QString &text);
};

} // namespace zos
