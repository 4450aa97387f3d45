#include "scheduler/core/ScheduleLoading.h"

#include "platform/db/DateText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/schedule/ScheduleModel.h"
#include "scheduler/core/AppointmentItemText.h"
#include "scheduler/core/AppointmentRecord.h"

using namespace AppointmentTables;

namespace ScheduleLoading {

namespace {

enum class Kind { Staff, Room, BusinessCenterEntry };

// The columns of one read, looked up once.
struct Columns
{
    int room = -1, personalName, date, startTime, duration, type, reason, patientName, phone, comments, age,
        sex, anesthesiologist = -1, anestheticType = -1, backColor, checkedIn, name, confirmation, storedDay,
        storedStart;

    explicit Columns(const zdb::Recordset &rs)
    {
        using namespace Column;
        room = rs.columnIndex(Room);
        personalName = rs.columnIndex(PersonalName);
        date = rs.columnIndex(Date);
        startTime = rs.columnIndex(StartTime);
        duration = rs.columnIndex(Duration);
        type = rs.columnIndex(AppointmentType);
        reason = rs.columnIndex(AppointmentReason);
        patientName = rs.columnIndex(AppointmentName);
        phone = rs.columnIndex(AppointmentPhone);
        comments = rs.columnIndex(Comments);
        age = rs.columnIndex(Age);
        sex = rs.columnIndex(Sex);
        anesthesiologist = rs.columnIndex(Anesthesiologist);
        anestheticType = rs.columnIndex(AnestheticType);
        backColor = rs.columnIndex(BackColor);
        storedDay = rs.columnIndex(QStringLiteral("zenta day"));
        storedStart = rs.columnIndex(QStringLiteral("zenta start"));
        checkedIn = rs.columnIndex(CheckedIn);
        name = rs.columnIndex(Name);
        confirmation = rs.columnIndex(Confirmation);
    }
};

QString textAt(const zdb::Recordset &rs, int column)
{
    return column < 0 ? QString() : rs.text(column);
}

// The rows of a table whose Date falls on the shown days, in table order.
// Dates are stored as "YYYY-MM-DD[ HH:MM:SS]", so the range is a range of
// texts; the day of every row is checked again as it is read.
zdb::Recordset shownRows(zdb::Database &db, const QString &table, const zui::ScheduleModel &model)
{
    const QString first = model.FirstDate().toString(Qt::ISODate);
    const QString after = model.LastDate().addDays(1).toString(Qt::ISODate);
    // The day and the start are also taken as the stored texts: read as
    // texts of the stored form they need no general date reader (and no
    // time-zone look-up) for each row.
    return db.query(QStringLiteral("SELECT *, %2 || '' AS \"zenta day\", %3 || '' AS \"zenta start\" FROM %1 "
                                   "WHERE %2 >= ? AND %2 < ? ORDER BY _rowid_")
                        .arg(zdb::Database::quote(table), zdb::Database::quote(Column::Date),
                             zdb::Database::quote(Column::StartTime)),
                    {first, after});
}

void addItem(zui::ScheduleModel &model, const zdb::Recordset &rs, const Columns &c, const QDate &day,
             const QString &owner, Kind kind, bool withState)
{
    AppointmentRecord r;
    r.appointmentName = textAt(rs, c.patientName);
    r.appointmentPhone = textAt(rs, c.phone);
    r.age = textAt(rs, c.age);
    r.sex = textAt(rs, c.sex);
    r.appointmentReason = textAt(rs, c.reason);
    r.name = textAt(rs, c.name);
    const QString comments = textAt(rs, c.comments);
    const QVariant minutes = rs.value(c.duration);

    QString caption;
    QString detail;
    switch (kind) {
    case Kind::Staff:
        r.appointmentType = textAt(rs, c.type);
        caption = AppointmentItemText::staffCaption(r);
        detail = AppointmentItemText::staffDetail(r);
        break;
    case Kind::Room: {
        r.anesthesiologist = textAt(rs, c.anesthesiologist);
        r.anestheticType = textAt(rs, c.anestheticType);
        const QString doctor = textAt(rs, c.personalName);
        caption = AppointmentItemText::roomCaption(r, doctor);
        detail = AppointmentItemText::roomDetail(r, doctor);
        break;
    }
    case Kind::BusinessCenterEntry:
        caption = AppointmentItemText::loadedBusinessCenterCaption(comments);
        break;
    }

    zui::ScheduleItem *item =
        model.Items().Add(QString(), day, owner, zdb::timeOfValue(rs.value(c.storedStart)), long(minutes.toLongLong()),
                          kind == Kind::BusinessCenterEntry ? comments : QString(), QString(), true);
    item->SetCaption(caption);
    item->SetNoteText(comments);
    item->SetDetailText(detail);
    const QVariant colour = rs.value(c.backColor);
    item->SetItemBackColor(colour.isNull() ? StatusColors::White : long(colour.toLongLong()));
    if (withState) {
        item->SetItemCheckedIn(rs.value(c.checkedIn).toLongLong() != 0);
        const QString confirmation = textAt(rs, c.confirmation);
        item->Fields().Add(Column::Confirmation,
                           confirmation.isEmpty() ? QStringLiteral("NotConfirmed") : confirmation);
    }
}

void clearAll(zui::ScheduleModel &model)
{
    model.Items().Clear();
    model.Owners().Clear();
}

} // namespace

void setRoomOwners(zui::ScheduleModel &model, const QString &selectedRoom, const QStringList &rooms)
{
    clearAll(model);
    if (selectedRoom == AllRooms) {
        for (int i = 0; i < rooms.size(); ++i)
            if (!rooms.at(i).isEmpty())
                model.Owners().Add(rooms.at(i), i + 1);
    } else {
        model.Owners().Add(selectedRoom, 1);
    }
}

void setStaffOwners(zui::ScheduleModel &model, const QString &staffName)
{
    clearAll(model);
    model.Owners().Add(ztext::withoutTrailingBlanks(staffName), 1);
}

void setBusinessCenterOwners(zui::ScheduleModel &model)
{
    clearAll(model);
    model.Owners().Add(BusinessCenter, 1);
}

void addRoomItems(zui::ScheduleModel &model, zdb::Database &db, const QString &selectedRoom)
{
    const bool all = selectedRoom == AllRooms;
    zdb::Recordset rs = shownRows(db, OperatingRooms, model);
    const Columns c(rs);
    const QDate first = model.FirstDate();
    const QDate last = model.LastDate();
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        const QString room = textAt(rs, c.room);
        if (!all && (room.isEmpty() || room != selectedRoom))
            continue;
        const QDate day = zdb::dayOfValue(rs.value(c.storedDay));
        if (!day.isValid() || day < first || day > last)
            continue;
        addItem(model, rs, c, day, all ? room : selectedRoom, Kind::Room, true);
    }
}

void addStaffItems(zui::ScheduleModel &model, zdb::Database &db, const QString &staffName)
{
    const QString owner = ztext::withoutTrailingBlanks(staffName);
    const QString key = ownerKey(staffName);
    zdb::Recordset rs = shownRows(db, Personal, model);
    const Columns c(rs);
    const QDate first = model.FirstDate();
    const QDate last = model.LastDate();
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        if (ownerKey(textAt(rs, c.personalName)) != key)
            continue;
        const QDate day = zdb::dayOfValue(rs.value(c.storedDay));
        if (!day.isValid() || day < first || day > last)
            continue;
        addItem(model, rs, c, day, owner, Kind::Staff, true);
    }
}

void addBusinessCenterItems(zui::ScheduleModel &model, zdb::Database &db)
{
    const QDate first = model.FirstDate();
    const QDate last = model.LastDate();
    {
        zdb::Recordset rs = shownRows(db, Personal, model);
        const Columns c(rs);
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            const QDate day = zdb::dayOfValue(rs.value(c.storedDay));
            if (!day.isValid() || day < first || day > last)
                continue;
            const bool entry = textAt(rs, c.personalName) == BusinessCenter;
            addItem(model, rs, c, day, BusinessCenter, entry ? Kind::BusinessCenterEntry : Kind::Staff, true);
        }
    }
    zdb::Recordset rs = shownRows(db, OperatingRooms, model);
    const Columns c(rs);
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        const QDate day = zdb::dayOfValue(rs.value(c.storedDay));
        if (!day.isValid() || day < first || day > last)
            continue;
        addItem(model, rs, c, day, BusinessCenter, Kind::Room, false);
    }
}

} // namespace ScheduleLoading
