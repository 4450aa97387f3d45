#pragma once

#include <QDate>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QVector>

namespace zui {

class ScheduleItem;
class ScheduleModel;

// Where the schedule control draws what: the day views' header, time ruler,
// body of owner columns (in content coordinates, which the scroll bars
// shift) and planner panel, or the month view's day cells. Items are
// placed side by side where they overlap. Computed again whenever the
// items, the columns or the size change.
class ScheduleLayout
{
public:
    struct Placed
    {
        ScheduleItem *item = nullptr;
        int top = 0;       // content y
        int bottom = 0;
        int lane = 0;      // place among the items it overlaps
        int lanes = 1;
    };

    struct Column
    {
        QDate date;
        QString owner;     // empty when the schedule has no owner columns
        long position = 0;
        int x = 0;         // content x
        int width = 0;
        bool firstOfDay = false;
        QVector<Placed> items; // in order of start
    };

    struct DayCell
    {
        QDate date;
        QRect rect;        // widget coordinates
        bool inRange = false;
        QVector<ScheduleItem *> items; // in order of start
    };

    void update(const ScheduleModel &model, const QSize &size, const QFontMetrics &metrics, int scrollBarExtent);

    bool monthly = false;
    int lineHeight = 13;

    // Day views, widget coordinates.
    QRect corner, header, ruler, body, planner;
    int dayHeaderHeight = 0;
    int ownerHeaderHeight = 0;
    bool horizontalBar = false;
    // Content.
    int slotMinutes = 30;
    int slotHeight = 24;
    int contentWidth = 0;
    int contentHeight = 0;
    int ownersPerDay = 1;
    bool ownerless = true; // one column a day, for every item
    QVector<Column> columns;
    static constexpr int Gutter = 8; // free strip right of the items, to add in

    int yOf(int minute) const { return minute * slotHeight / slotMinutes; }
    int minuteAt(int contentY) const;
    // The column at a content x, -1 when none.
    int columnAt(int contentX) const;
    // First and last column that meet the content range [x0, x1).
    QPair<int, int> columnsBetween(int x0, int x1) const;
    QRect itemRect(const Column &column, const Placed &placed) const;
    // The column of a day and owner, -1 when none.
    int columnOf(const QDate &date, const QString &owner) const;

    // Month view, widget coordinates.
    QRect title, weekdays;
    QVector<DayCell> cells;
    int chipHeight = 16;
    int cellAt(const QPoint &pos) const;
    int cellOf(const QDate &date) const;
    // The chips that fit a cell and the rectangle of chip i.
    int chipsThatFit(const DayCell &cell) const;
    QRect chipRect(const DayCell &cell, int i) const;

private:
    void layoutDays(const ScheduleModel &model, const QSize &size, const QFontMetrics &metrics, int extent);
    void layoutMonth(const ScheduleModel &model, const QSize &size, const QFontMetrics &metrics);
    void placeItems(const ScheduleModel &model);
};

} // namespace zui
