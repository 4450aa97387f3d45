#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The days the appointment view shows for a date in each day style, and
// how far its calendar buttons step.
//
//   style  combo text       view mode  step     days shown
//   0      "Daily Planner"  9          1 day    the date
//   1      "One Day"        2          1 day    the date
//   2      "Five Day"       2          7 days   Monday to Friday: a Sunday shows the
//                                               following week, a Saturday the week
//                                               that ends the day before
//   3      "Seven Day"      2          7 days   Sunday to Saturday
//   4      "Monthly"        8          30 days  the first to the last day of the month
struct ShownRange
{
    enum DayStyle { DailyPlanner = 0, OneDay = 1, FiveDay = 2, SevenDay = 3, Monthly = 4 };

    QDate first;
    QDate last;
    // Every shown day from first to last.
    QList<QDate> days;

    static ShownRange forDate(int dayStyle, const QDate &date);
    static ShownRange oneDay(const QDate &date);
    static ShownRange fiveDayWeek(const QDate &date);
    static ShownRange sevenDayWeek(const QDate &date);
    static ShownRange month(const QDate &date);

    // The schedule's view mode of a day style (9, 2 or 8).
    static long viewMode(int dayStyle);
    // The calendar buttons' step in days (1, 7 or 30; 0 for no style).
    static int calendarStep(int dayStyle);
    // The combo's texts, in style order.
    static const QStringList &dayStyleNames();
};
