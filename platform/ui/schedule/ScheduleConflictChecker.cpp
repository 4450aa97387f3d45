#include "platform/ui/schedule/ScheduleConflictChecker.h"

#include "platform/ui/schedule/ScheduleItem.h"
#include "platform/ui/schedule/ScheduleModel.h"

namespace zui {

bool ScheduleConflictChecker::overlaps(int nS, int nE, int eS, int eE)
{
    // The same test the appointment dialogs apply to the stored rows, so
    // that the schedule and the tables agree on what collides.
    return (nS > eS && nS < eE) || (nE > eS && nE <= eE) || (nS <= eS && nE >= eE);
}

bool ScheduleConflictChecker::HasConflict(const QDate &date, const QString &owner, const QTime &start,
                                          long minutes, const QVariant &key) const
{
    if (!date.isValid() || !start.isValid())
        return false;
    bool ok = false;
    long skip = long(key.toLongLong(&ok));
    if (!ok)
        skip = 0;
    const int nS = start.hour() * 60 + start.minute();
    const int nE = nS + int(qMax(0L, minutes));
    return m_model->anyItemOf(date, owner, [&](const ScheduleItem &item) {
        return item.key() != skip && item.startMinute() >= 0
               && overlaps(nS, nE, item.startMinute(), item.endMinute());
    });
}

} // namespace zui
