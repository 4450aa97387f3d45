/*
 * Works out the time labels, the planner list's place and the item colours that depend on a given
 * back colour. The methods keep no state.
 */
#include "platform/ui/schedule/SchedulePalette.h"

#include "platform/ui/schedule/ScheduleLayout.h"

namespace zui {

QString SchedulePalette::shortTime(int minute)
{
    if (minute < 0)
        return QString();
    // Minute 1440 wraps round to "12:00 AM".
    const int hour = (minute / 60) % 24;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour12)
        .arg(minute % 60, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

int SchedulePalette::plannerListTop(const ScheduleLayout &l)
{
    // Title, weekday letters and six weeks of the small calendar, then the
    // list's own heading.
    const int row = l.lineHeight + 7;
    // With a line height of 16 a row is 23, so the list begins 10 + 26 + 161 + 14 + 28 = 239 below
    // the planner's top.
    return l.planner.top() + 10 + (l.lineHeight + 10) + 7 * row + 14 + (l.lineHeight + 12);
}

QColor SchedulePalette::itemBorder(const QColor &back)
{
    // A nearly white back gets a fixed blue-grey, as darkening it would give only a plain grey.
    if (back.lightness() > 235)
        return QColor(0x9a, 0xa6, 0xb4);
    return back.darker(140);
}

QColor SchedulePalette::itemStripe(const QColor &back)
{
    if (back.lightness() > 235)
        return QColor(0x5f, 0x83, 0xbd);
    return back.darker(165);
}

QColor SchedulePalette::readableText(const QColor &fore, const QColor &back)
{
    const auto luma = [](const QColor &c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
    const double b = luma(back);
    // Black on dark blue (0, 0, 128) differs by about 15 and turns white; black on yellow (255,
    // 255, 0) differs by about 226 and stays.
    if (qAbs(luma(fore) - b) >= 90)
        return fore;
    return b < 140 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace zui
