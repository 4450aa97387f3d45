#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace zui {

class ScheduleModel;

// The overlap test of the schedule's items.
class ScheduleConflictChecker
{
public:
    // True when the slot (date, owner, start, minutes) overlaps another item
    // of that owner on that day. Items that only touch (one ends when the
    // other starts) do not collide. The item with the given key (a number or
    // its decimal text; -1, 0 or empty for none) never counts, so that an
    // item being changed is not in its own way.
    bool HasConflict(const QDate &date, const QString &owner, const QTime &start, long minutes,
                     const QVariant &key = QVariant()) const;

    // The same rule on minutes from midnight.
    static bool overlaps(int newStart, int newEnd, int start, int end);

private:
    friend class ScheduleModel;
    explicit ScheduleConflictChecker(const ScheduleModel *model) : m_model(model) {}
    const ScheduleModel *m_model;
};

} // namespace zui
