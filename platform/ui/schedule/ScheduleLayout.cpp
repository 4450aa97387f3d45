/*
 * Turns the model's items and a widget size into rectangles for drawing and hit testing. update()
 * picks the month grid or the day columns and rebuilds that view's geometry from scratch; the
 * lookup methods then only read the result. In the day views the slot height comes first, then the
 * columns, then the items, because each step uses the one before. Columns and cells hold plain
 * pointers to the model's items, so update() has to run again after an item is removed, before the
 * layout is used.
 */
#include "platform/ui/schedule/ScheduleLayout.h"

#include "platform/ui/schedule/ScheduleItem.h"
#include "platform/ui/schedule/ScheduleModel.h"

#include <QHash>

#include <algorithm>

namespace zui {

void ScheduleLayout::update(const ScheduleModel &model, const QSize &size, const QFontMetrics &metrics,
                            int scrollBarExtent)
{
    lineHeight = metrics.height();
    // Both lists are emptied whichever view follows, so lookups for the view not shown find
    // nothing and answer -1.
    columns.clear();
    cells.clear();
    if (model.ViewMode() == ScheduleModel::Monthly)
        layoutMonth(model, size, metrics);
    else
        layoutDays(model, size, metrics, scrollBarExtent);
}

void ScheduleLayout::layoutDays(const ScheduleModel &model, const QSize &size, const QFontMetrics &metrics,
                                int extent)
{
    monthly = false;
    slotMinutes = int(model.SlotMinutes());
    // Room for a line of text in the shortest slot, two in an hour slot.
    switch (slotMinutes) {
    case 15: slotHeight = lineHeight + 7; break;
    case 60: slotHeight = 2 * lineHeight + 20; break;
    default: slotHeight = lineHeight + 11; break;
    }
    // yOf() needs slotMinutes and slotHeight, both set just above. With a line height of 13 and
    // half-hour slots, a slot is 24 high and the day 48 * 24 = 1152.
    contentHeight = yOf(24 * 60);

    const QList<QDate> days = model.shownDays();
    const int ownerCount = model.Owners().Count();
    ownersPerDay = qMax(1, ownerCount);
    ownerless = ownerCount == 0;
    dayHeaderHeight = lineHeight + 12;
    ownerHeaderHeight = ownerCount > 0 ? lineHeight + 10 : 0;
    const int headerHeight = dayHeaderHeight + ownerHeaderHeight;
    const int rulerWidth = metrics.horizontalAdvance(QStringLiteral("12 PM")) + 22;
    const int plannerWidth = model.ViewMode() == ScheduleModel::DailyPlanner && size.width() >= 600
                                 ? qBound(220, size.width() / 4, 280)
                                 : 0;

    // The scroll bar extent comes off the width in every case, but off the height only when the
    // columns need a horizontal bar.
    const int bodyWidth = qMax(0, size.width() - rulerWidth - extent - plannerWidth);
    int bodyHeight = qMax(0, size.height() - headerHeight);
    const int count = int(days.size()) * ownersPerDay;
    const int minWidth = ownersPerDay > 1 ? lineHeight * 7 : lineHeight * 8;
    QVector<int> widths(count, minWidth);
    // Columns that do not fit at minimum width keep it and scroll; otherwise they fill the body,
    // the first ones taking the odd pixels. Seven columns in 731 pixels get 104 each, and the
    // first three one more.
    horizontalBar = count * minWidth > bodyWidth;
    if (horizontalBar) {
        bodyHeight = qMax(0, bodyHeight - extent);
    } else if (count > 0) {
        for (int i = 0; i < count; ++i)
            widths[i] = bodyWidth / count + (i < bodyWidth % count ? 1 : 0);
    }

    corner = QRect(0, 0, rulerWidth, headerHeight);
    header = QRect(rulerWidth, 0, bodyWidth, headerHeight);
    ruler = QRect(0, headerHeight, rulerWidth, bodyHeight);
    body = QRect(rulerWidth, headerHeight, bodyWidth, bodyHeight);
    planner = plannerWidth ? QRect(size.width() - plannerWidth, 0, plannerWidth, size.height()) : QRect();

    columns.reserve(count);
    int x = 0;
    // Day by day, and owner by owner within a day: placeItems() finds a column as day *
    // ownersPerDay + owner and relies on this order.
    for (int d = 0; d < days.size(); ++d) {
        for (int o = 0; o < ownersPerDay; ++o) {
            Column column;
            column.date = days.at(d);
            column.owner = model.Owners().Name(o);
            column.position = model.Owners().Position(o);
            column.x = x;
            column.width = widths.at(int(columns.size()));
            column.firstOfDay = o == 0;
            x += column.width;
            columns.append(column);
        }
    }
    contentWidth = x;
    placeItems(model);
}

// Hands each item to the column of its day and owner, then works out its vertical span and lane.
// Items without a valid date or start, outside the shown days, or of an owner without a column are
// left out. The day is counted from the first column's date, so the shown days must follow one
// another without gaps.
void ScheduleLayout::placeItems(const ScheduleModel &model)
{
    if (columns.isEmpty())
        return;
    const ScheduleOwners &owners = model.Owners();
    QHash<QString, int> ownerIndex;
    for (int i = 0; i < owners.Count(); ++i)
        ownerIndex.insert(owners.Name(i), i);
    const QDate first = columns.first().date;
    const int dayCount = int(columns.size()) / ownersPerDay;

    model.Items().forEach([&](ScheduleItem *item) {
        if (!item->ItemDate().isValid() || item->startMinute() < 0)
            return;
        const qint64 day = first.daysTo(item->ItemDate());
        if (day < 0 || day >= dayCount)
            return;
        int owner = 0;
        if (owners.Count() > 0) {
            owner = ownerIndex.value(item->OwnerName(), -1);
            if (owner < 0)
                return;
        }
        columns[int(day) * ownersPerDay + owner].items.append(Placed{item});
    });

    // An item is at least one line high, so a short one can still be read.
    const int minHeight = lineHeight + 5;
    for (Column &column : columns) {
        QVector<Placed> &items = column.items;
        // The lane search below needs the items by start. At equal starts the longer one comes
        // first and so stands further left; the key settles the rest, so the order is the same on
        // every update.
        std::sort(items.begin(), items.end(), [](const Placed &a, const Placed &b) {
            if (a.item->startMinute() != b.item->startMinute())
                return a.item->startMinute() < b.item->startMinute();
            if (a.item->Minutes() != b.item->Minutes())
                return a.item->Minutes() > b.item->Minutes();
            return a.item->key() < b.item->key();
        });
        for (Placed &p : items) {
            p.top = yOf(p.item->startMinute());
            // With a line height of 13 and half-hour slots, a five-minute item at 9:00 would span
            // 432 to 436 and is stretched to 450. An item running past midnight is cut at the end
            // of the day.
            p.bottom = qMin(contentHeight, qMax(p.top + minHeight, yOf(p.item->endMinute())));
        }
        // Items that overlap (also only as drawn) share the width: each
        // cluster of overlapping items gets as many lanes as it needs.
        QVector<int> laneBottoms;
        // Say A runs 9:00 to 10:00, B 9:30 to 10:30 and C 10:00 to 11:00. A takes lane 0 and B
        // lane 1; C starts before B ends, so it joins the cluster, and reuses lane 0 because A is
        // over. All three get two lanes, though A and C never meet.
        int clusterStart = 0;
        int clusterBottom = -1;
        const auto closeCluster = [&](int end) {
            for (int i = clusterStart; i < end; ++i)
                items[i].lanes = int(laneBottoms.size());
        };
        for (int i = 0; i < items.size(); ++i) {
            Placed &p = items[i];
            // The first test keeps a cluster from being closed before it holds an item, as
            // clusterBottom starts at -1.
            if (i > clusterStart && p.top >= clusterBottom) {
                closeCluster(i);
                laneBottoms.clear();
                clusterStart = i;
            }
            int lane = 0;
            // Takes the leftmost lane whose last item has ended; an item may start exactly where
            // another stops. Running off the end opens a new lane.
            while (lane < laneBottoms.size() && laneBottoms.at(lane) > p.top)
                ++lane;
            if (lane == laneBottoms.size())
                laneBottoms.append(p.bottom);
            else
                laneBottoms[lane] = p.bottom;
            p.lane = lane;
            clusterBottom = qMax(clusterBottom, p.bottom);
        }
        // No later item follows to close the last cluster.
        closeCluster(int(items.size()));
    }
}

// The inverse of yOf(), rounded down and held within 0 to 1439, so points above or below the
// content still give a minute of the day.
int ScheduleLayout::minuteAt(int contentY) const
{
    return qBound(0, contentY * slotMinutes / qMax(1, slotHeight), 24 * 60 - 1);
}

int ScheduleLayout::columnAt(int contentX) const
{
    if (columns.isEmpty() || contentX < 0 || contentX >= contentWidth)
        return -1;
    // Finds the first column that starts right of the point; the one before it holds the point.
    // This needs the columns in ascending x.
    const auto it = std::upper_bound(columns.begin(), columns.end(), contentX,
                                     [](int x, const Column &c) { return x < c.x; });
    return int(it - columns.begin()) - 1;
}

// Without columns the range is {0, -1}, so a loop from first to last does not run. x1 is
// exclusive, hence the x1 - 1; an end that hits no column falls back to the outermost one on its
// side.
QPair<int, int> ScheduleLayout::columnsBetween(int x0, int x1) const
{
    if (columns.isEmpty())
        return {0, -1};
    const int first = columnAt(qMax(0, x0));
    const int last = columnAt(qMin(contentWidth - 1, x1 - 1));
    return {first < 0 ? 0 : first, last < 0 ? int(columns.size()) - 1 : last};
}

// The last lane takes the pixels lost in the division: a column 100 wide has 92 usable, so three
// lanes get 30, 30 and 32 before the margins come off.
QRect ScheduleLayout::itemRect(const Column &column, const Placed &placed) const
{
    const int usable = qMax(4, column.width - Gutter);
    const int lanes = qMax(1, placed.lanes);
    const int w = usable / lanes;
    const int left = column.x + placed.lane * w;
    const int right = placed.lane == lanes - 1 ? column.x + usable : left + w;
    return QRect(left + 1, placed.top + 1, qMax(1, right - left - 2), qMax(1, placed.bottom - placed.top - 1));
}

int ScheduleLayout::columnOf(const QDate &date, const QString &owner) const
{
    // Without owner columns the owner is ignored and the date alone decides.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).date == date && (ownerless || columns.at(i).owner == owner))
            return i;
    return -1;
}

void ScheduleLayout::layoutMonth(const ScheduleModel &model, const QSize &size, const QFontMetrics &metrics)
{
    monthly = true;
    horizontalBar = false;
    corner = header = ruler = body = planner = QRect();
    chipHeight = lineHeight + 4;
    title = QRect(0, 0, size.width(), lineHeight + 16);
    weekdays = QRect(0, title.bottom() + 1, size.width(), lineHeight + 8);

    const QDate first = model.FirstDate();
    const QDate last = model.LastDate();
    // Leaves the cells empty, with the title and weekday strips already placed.
    if (!first.isValid() || !last.isValid())
        return;
    // Whole weeks, Sunday to Saturday, at most ten of them.
    const QDate gridStart = first.addDays(-(first.dayOfWeek() % 7));
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so % 7 makes Sunday 0. A range starting
    // on a Wednesday goes back 3 days; one ending on a Sunday goes on 6.
    const QDate gridEnd = last.addDays(6 - last.dayOfWeek() % 7);
    const int weeks = qBound(1, int((gridStart.daysTo(gridEnd) + 1) / 7), 10);

    const int top = weekdays.bottom() + 1;
    const int height = qMax(0, size.height() - top);
    const int width = size.width();
    cells.reserve(weeks * 7);
    for (int w = 0; w < weeks; ++w) {
        // Each edge is computed from the full size rather than by adding up a rounded cell size,
        // so neighbours meet without gaps and the last cell ends at the border. A width of 100
        // gives edges at 0, 14, 28, 42, 57, 71, 85 and 100.
        const int y0 = top + height * w / weeks;
        const int y1 = top + height * (w + 1) / weeks;
        for (int d = 0; d < 7; ++d) {
            const int x0 = width * d / 7;
            const int x1 = width * (d + 1) / 7;
            DayCell cell;
            cell.date = gridStart.addDays(w * 7 + d);
            cell.rect = QRect(x0, y0, x1 - x0, y1 - y0);
            cell.inRange = cell.date >= first && cell.date <= last;
            cells.append(cell);
        }
    }

    const ScheduleOwners &owners = model.Owners();
    QHash<QString, int> ownerIndex;
    for (int i = 0; i < owners.Count(); ++i)
        ownerIndex.insert(owners.Name(i), i);
    model.Items().forEach([&](ScheduleItem *item) {
        if (!item->ItemDate().isValid() || item->startMinute() < 0)
            return;
        if (owners.Count() > 0 && !ownerIndex.contains(item->OwnerName()))
            return;
        // There is one cell per day from gridStart on, so the day offset is the cell's index. Days
        // beyond the ten-week limit have no cell, and their items are dropped.
        const qint64 day = gridStart.daysTo(item->ItemDate());
        if (day < 0 || day >= cells.size())
            return;
        cells[int(day)].items.append(item);
    });
    for (DayCell &cell : cells)
        std::sort(cell.items.begin(), cell.items.end(), [](const ScheduleItem *a, const ScheduleItem *b) {
            return a->startMinute() != b->startMinute() ? a->startMinute() < b->startMinute() : a->key() < b->key();
        });
}

int ScheduleLayout::cellAt(const QPoint &pos) const
{
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).rect.contains(pos))
            return i;
    return -1;
}

int ScheduleLayout::cellOf(const QDate &date) const
{
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).date == date)
            return i;
    return -1;
}

int ScheduleLayout::chipsThatFit(const DayCell &cell) const
{
    // With a line height of 13, a cell 100 high has 77 left below its date line and each chip
    // takes 19, so 4 fit. Four items all show; six show 3 chips and leave a line for the rest.
    const int room = cell.rect.height() - (lineHeight + 8) - 2;
    int n = qMax(0, room / (chipHeight + 2));
    if (cell.items.size() > n)
        n = qMax(0, n - 1); // one line for "+ n more"
    return qMin(n, int(cell.items.size()));
}

QRect ScheduleLayout::chipRect(const DayCell &cell, int i) const
{
    // The offset and step must match those in chipsThatFit(), or chips would run out of the cell.
    return QRect(cell.rect.x() + 3, cell.rect.y() + lineHeight + 8 + i * (chipHeight + 2), cell.rect.width() - 6,
                 chipHeight);
}

} // namespace zui
