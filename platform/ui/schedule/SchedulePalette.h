#pragma once

#include <QColor>
#include <QString>

namespace zui {

class ScheduleLayout;

// The colours and small texts the schedule control draws with.
class SchedulePalette
{
public:
    static QColor background() { return QColor(0xff, 0xff, 0xff); }
    static QColor offHours() { return QColor(0xef, 0xf1, 0xf4); }
    static QColor todayHours() { return QColor(0xf3, 0xf8, 0xff); }
    static QColor hourLine() { return QColor(0xd2, 0xd7, 0xde); }
    static QColor slotLine() { return QColor(0xea, 0xec, 0xf0); }
    static QColor ownerLine() { return QColor(0xdc, 0xe0, 0xe6); }
    static QColor dayLine() { return QColor(0xa9, 0xb1, 0xbc); }
    static QColor headerFill() { return QColor(0xf4, 0xf5, 0xf7); }
    static QColor headerText() { return QColor(0x2e, 0x35, 0x3d); }
    static QColor mutedText() { return QColor(0x7b, 0x85, 0x91); }
    static QColor today() { return QColor(0x27, 0x67, 0xd0); }
    static QColor selection() { return QColor(0x1b, 0x4f, 0xb8); }
    static QColor slotSelection() { return QColor(0xd4, 0xe3, 0xfb); }
    static QColor nowLine() { return QColor(0xe0, 0x35, 0x2b); }
    static QColor outOfRange() { return QColor(0xf3, 0xf4, 0xf6); }

    // "9:00 AM" for minute 540 of the day.
    static QString shortTime(int minute);
    // Where the planner's list of the day's items begins.
    static int plannerListTop(const ScheduleLayout &layout);
    // The border and the stripe an item of a back colour is drawn with.
    static QColor itemBorder(const QColor &back);
    static QColor itemStripe(const QColor &back);
    // The item's text colour, or black or white where it would not stand
    // out from the back colour (a dark visit-type colour with the default
    // black text).
    static QColor readableText(const QColor &fore, const QColor &back);
};

} // namespace zui
