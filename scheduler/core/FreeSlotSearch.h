#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

namespace zui {
class ScheduleModel;
}

// The first day on which a start time is free for one owner of the
// schedule: a staff member, one room or the business centre. Day after
// day, from the first day asked, the search asks a schedule of that
// owner's stored appointments (with the view's working hours and slots)
// for the first free start at or after the wanted one, and stops on the
// first day where that is the wanted start itself. The appointments are
// read from the tables a few weeks at a time, so days beyond those the view
// shows are judged by what is stored for them, not taken as empty.
class FreeSlotSearch
{
public:
    enum class Owner { Staff, Room, BusinessCenter };

    // How far a search goes: the first day and this many days after it.
    static constexpr int DayLimit = 1000;

    // dayStart, dayHours, slotMinutes: the view's schedule settings.
    FreeSlotSearch(const QString &dataFolder, Owner kind, const QString &owner, const QTime &dayStart,
                   long dayHours, long slotMinutes);

    struct Result
    {
        bool found = false;
        // The day found; without one, the day after the last day tried.
        QDate day;
    };
    // Throws zdb::DbError when the tables cannot be read.
    Result find(const QDate &from, const QTime &start, long minutes) const;

private:
    QString m_dataFolder;
    Owner m_kind;
    QString m_owner;
    QTime m_dayStart;
    long m_dayHours;
    long m_slotMinutes;
};
