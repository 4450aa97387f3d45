/*
 * Works out the days the schedule shows for a date, and the view mode and calendar step of each
 * day style. forDate() picks a range function, which hands the first and last day to span() to
 * list the days between. Nothing is kept between calls.
 */
#include "scheduler/core/ShownRange.h"

namespace {

ShownRange span(const QDate &first, const QDate &last)
{
    ShownRange r;
    r.first = first;
    r.last = last;
    // An invalid first date ends the loop at once and leaves days empty.
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
        r.days << d;
    return r;
}

} // namespace

ShownRange ShownRange::oneDay(const QDate &date)
{
    return span(date, date);
}

ShownRange ShownRange::fiveDayWeek(const QDate &date)
{
    // Qt numbers Monday 1 to Sunday 7.
    const int weekday = date.dayOfWeek();
    // Wednesday (3) goes back 1 - 3 = -2 days. Sunday needs its own case, as 1 - 7 would lead to
    // the week before.
    const QDate monday = weekday == 7 ? date.addDays(1) : date.addDays(1 - weekday);
    return span(monday, monday.addDays(4));
}

ShownRange ShownRange::sevenDayWeek(const QDate &date)
{
    // Sunday is 7 % 7 = 0 and stays; Saturday goes back six days.
    const QDate sunday = date.addDays(-(date.dayOfWeek() % 7));
    return span(sunday, sunday.addDays(6));
}

ShownRange ShownRange::month(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    // The first day is counted in daysInMonth(): 28 days add 27.
    return span(first, first.addDays(first.daysInMonth() - 1));
}

ShownRange ShownRange::forDate(int dayStyle, const QDate &date)
{
    switch (dayStyle) {
    case FiveDay: return fiveDayWeek(date);
    case SevenDay: return sevenDayWeek(date);
    case Monthly: return month(date);
    default: return oneDay(date);
    }
}

long ShownRange::viewMode(int dayStyle)
{
    switch (dayStyle) {
    case DailyPlanner: return 9;
    case Monthly: return 8;
    default: return 2;
    }
}

int ShownRange::calendarStep(int dayStyle)
{
    switch (dayStyle) {
    case DailyPlanner:
    case OneDay: return 1;
    case FiveDay:
    case SevenDay: return 7;
    case Monthly: return 30;
    default: return 0;
    }
}

const QStringList &ShownRange::dayStyleNames()
{
    static const QStringList names = {QStringLiteral("Daily Planner"), QStringLiteral("One Day"),
                                      QStringLiteral("Five Day"), QStringLiteral("Seven Day"),
                                      QStringLiteral("Monthly")};
    return names;
}
