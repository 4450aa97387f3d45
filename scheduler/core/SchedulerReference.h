#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zdb {
class Database;
}

// What the scheduler reads of the main database at start: the working
// hours and grid interval of Configuration and the lists of rooms, visit
// types (with their colours) and anesthesia types.
struct SchedulerReference
{
    // Hours of the day from "Scheduler Start Time" and "Scheduler End Time"
    // (hours x 100, the minutes dropped: 845 is 8); 6 and 18 when missing.
    int startHour = 6;
    int endHour = 18;
    // 1 for a "Scheduler Interval" of 30, 2 for 60, else 0 (15 minutes).
    int intervalCode = 0;
    // The Type of every row in table order; a NULL Type is left out, an
    // empty one kept (it keeps its place among the room columns).
    QStringList rooms;
    // Name and colour (0x00BBGGRR; white when missing or below 100).
    QList<QPair<QString, long>> visitTypes;
    QStringList anesthesiaTypes;

    // Reads them from "ORVO_DataBase.mdb" (zdb::DbError on failure).
    static SchedulerReference read(zdb::Database &db);

    // The schedule control's settings: "%d:%d:%d" of the start hour
    // ("6:0:0"), the day's hours, and the slot length (15, 30 or 60).
    QString dayStartTime() const;
    long dayHours() const { return endHour - startHour; }
    long slotMinutes() const;

    // The colour a stored Color stands for: white when it is missing or
    // below 100.
    static long colourOf(const QVariant &stored);
};
