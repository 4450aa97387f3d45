/*
 * Searches by filling a schedule model with stored appointments and letting that model answer
 * where a new one would fit. find() goes through the days in blocks: it sets the block's dates,
 * loads the owner's items through ScheduleLoading and then tries each day in turn. One model
 * serves the whole search, emptied for each block by the call that sets its owner.
 */
#include "scheduler/core/FreeSlotSearch.h"

#include "platform/db/Database.h"
#include "platform/text/PlainText.h"
#include "platform/ui/schedule/ScheduleModel.h"
#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/ScheduleLoading.h"

#include <QDir>

namespace {

// Days read from the tables at once.
constexpr int ChunkDays = 35;

} // namespace

// The owner is trimmed as setStaffOwners trims it, so both use one name. For Owner::BusinessCenter
// the items are loaded under the BusinessCenter text, so the caller must pass that same text.
FreeSlotSearch::FreeSlotSearch(const QString &dataFolder, Owner kind, const QString &owner, const QTime &dayStart,
                               long dayHours, long slotMinutes)
    : m_dataFolder(dataFolder), m_kind(kind), m_owner(ztext::withoutTrailingBlanks(owner)), m_dayStart(dayStart),
      m_dayHours(dayHours), m_slotMinutes(slotMinutes)
{
}

FreeSlotSearch::Result FreeSlotSearch::find(const QDate &from, const QTime &start, long minutes) const
{
    Result result;
    // Here the result's day stays invalid too.
    if (!from.isValid())
        return result;
    zdb::Database db = zdb::Database::open(QDir(m_dataFolder).filePath(AppointmentTables::FileName));
    zui::ScheduleModel schedule;
    schedule.SetDayStartTime(m_dayStart.toString(QStringLiteral("H:m:s")));
    schedule.SetDayHours(m_dayHours);
    schedule.SetSlotMinutes(m_slotMinutes);
    // Seconds are dropped: 09:30:20 is searched as 09:30. An invalid start matches no day, so the
    // search ends with found false.
    const QTime wanted = start.isValid() ? QTime(start.hour(), start.minute()) : QTime();
    const QDate last = from.addDays(DayLimit);
    // The 1001 days make 28 full blocks and a last one of 21 days, cut short by qMin.
    for (QDate chunk = from; chunk <= last; chunk = chunk.addDays(ChunkDays)) {
        // Must come before the loading, which takes its range from the model.
        schedule.SetDateRange(chunk, qMin(last, chunk.addDays(ChunkDays - 1)));
        switch (m_kind) {
        case Owner::Staff:
            ScheduleLoading::setStaffOwners(schedule, m_owner);
            ScheduleLoading::addStaffItems(schedule, db, m_owner);
            break;
        case Owner::Room:
            ScheduleLoading::setRoomOwners(schedule, m_owner, {});
            ScheduleLoading::addRoomItems(schedule, db, m_owner);
            break;
        case Owner::BusinessCenter:
            ScheduleLoading::setBusinessCenterOwners(schedule);
            ScheduleLoading::addBusinessCenterItems(schedule, db);
            break;
        }
        for (QDate d = schedule.FirstDate(); d <= schedule.LastDate(); d = d.addDays(1)) {
            const zui::ScheduleItem answer = schedule.AddItemAt(QVariant(), d, m_owner, wanted, minutes);
            if (answer.startTime().isValid() && answer.startTime() == wanted) {
                result.found = true;
                result.day = d;
                return result;
            }
        }
    }
    result.day = last.addDays(1);
    return result;
}
