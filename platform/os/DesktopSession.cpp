/*
 * Takes the session's names from the environment, compares two sessions and carries one between
 * processes as a line of text: the log-in session, a tab, the display.
 */
#include "platform/os/DesktopSession.h"

namespace zos {

DesktopSession DesktopSession::current()
{
    DesktopSession s;
    s.session = qEnvironmentVariable("XDG_SESSION_ID").trimmed();
    s.display = qEnvironmentVariable("DISPLAY").trimmed();
    if (s.display.isEmpty())
        s.display = qEnvironmentVariable("WAYLAND_DISPLAY").trimmed();
    return s;
}

bool DesktopSession::differsFrom(const DesktopSession &other) const
{
    // A name that is empty on either side makes no difference: ":0" against "" does not differ,
    // ":0" against ":10" does.
    const auto differ = [](const QString &a, const QString &b) { return !a.isEmpty() && !b.isEmpty() && a != b; };
    return differ(session, other.session) || differ(display, other.display);
}

QString DesktopSession::describe() const
{
    if (!display.isEmpty())
        return QStringLiteral("display %1").arg(display);
    if (!session.isEmpty())
        return QStringLiteral("log-in session %1").arg(session);
    return QString();
}

// Neither name holds a tab or a line break: the system makes them of
// letters, digits and a few signs.
QString DesktopSession::toText() const
{
    QString s = session, d = display;
    // A tab left in the session would move the display out of the field fromText reads it from.
    for (QString *t : {&s, &d})
        t->replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s + QLatin1Char('\t') + d;
}

DesktopSession DesktopSession::fromText(const QString &text)
{
    DesktopSession s;
    s.session = text.section(QLatin1Char('\t'), 0, 0);
    // Text without a tab gives an empty display, which differsFrom passes over.
    s.display = text.section(QLatin1Char('\t'), 1, 1);
    return s;
}

} // namespace zos
