#pragma once

#include <QString>
#include <QStringList>

namespace zdb {
class Database;
}
namespace zui {
class ScheduleModel;
}

// Fills the schedule from the appointment tables for the days it shows
// (FirstDate to LastDate, both included). The owner columns come first
// (setRoomOwners and the like: every item and column shown before is
// removed), then the rows (addRoomItems and the like), each row one item in
// table order:
//
//   rooms            OperatingRooms; one room: its rows only (Room equal,
//                    with case); "All Rooms": every row, in its room's column
//   staff            Personal rows of the staff member (Personal Name equal
//                    when blanks and letter case are left out)
//   business centre  every row of Personal, then of OperatingRooms, in one
//                    column; an entry (Personal Name exactly "Business
//                    Center") shows its comments, the others as in their
//                    own schedule
//
// Each item gets its start ("%I:%M  %p"), length, caption, details (the
// lines the snapshot reads back), comments as note, BackColor (white when
// empty), check-in and a "Confirmation" field ("NotConfirmed" when empty).
// Rows without a date, or dated outside the shown days, are left out.
// Database errors are zdb::DbError; the items added before stay.
namespace ScheduleLoading {

inline const QString AllRooms = QStringLiteral("All Rooms");

// rooms: the room list; an empty name keeps its place (positions from 1).
void setRoomOwners(zui::ScheduleModel &model, const QString &selectedRoom, const QStringList &rooms);
void setStaffOwners(zui::ScheduleModel &model, const QString &staffName);
void setBusinessCenterOwners(zui::ScheduleModel &model);

void addRoomItems(zui::ScheduleModel &model, zdb::Database &db, const QString &selectedRoom);
void addStaffItems(zui::ScheduleModel &model, zdb::Database &db, const QString &staffName);
void addBusinessCenterItems(zui::ScheduleModel &model, zdb::Database &db);

} // namespace ScheduleLoading
