/*
 * Fills a schedule model with the stored appointments of a staff member, of one or all rooms, or
 * of the business centre. The caller first sets the model's date range, then calls a set...Owners
 * function, which empties the model, and then the matching add...Items function; in another order
 * items are lost or read for the wrong days. Each add function selects rows by a text range of
 * dates, checks owner and day again in code, and hands the row to addItem, which builds the
 * schedule item.
 */
#include "scheduler/core/ScheduleLoading.h"

#include "platform/db/DateText.h"
#include "platform/db/Database.h"
#include "platform/db/RowReader.h"
#include "platform/text/PlainText.h"
#include "platform/ui/schedule/ScheduleModel.h"
#include "scheduler/core/AppointmentItemText.h"
#include "scheduler/core/AppointmentRecord.h"

using namespace AppointmentTables;

namespace ScheduleLoading {

namespace {

// Chooses the caption and the extra columns read for an item. It does not follow from the table
// alone: a row of Personal can be Staff or BusinessCenterEntry.
enum class Kind { Staff, Room, BusinessCenterEntry };

// The columns of one read, looked up once.
struct Columns
{
    int room = -1, personalName, date, startTime, duration, type, reason, patientName, phone, comments, age,
        sex, anesthesiologist = -1, anestheticType = -1, backColor, checkedIn, name, confirmation, storedDay,
        storedStart;

    explicit Columns(const zdb::RowReader &rs)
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
        // These two are not columns of the table but the aliases given in shownRowsSql; the names
        // must be the same in both places.
        storedDay = rs.columnIndex(QStringLiteral("zenta day"));
        storedStart = rs.columnIndex(QStringLiteral("zenta start"));
        checkedIn = rs.columnIndex(CheckedIn);
        name = rs.columnIndex(Name);
        confirmation = rs.columnIndex(Confirmation);
    }
};

QString textAt(const zdb::RowReader &rs, int column)
{
    // A negative index stands for a column the query did not return, so both tables can go through
    // the same code.
    return column < 0 ? QString() : rs.text(column);
}

// The rows of a table whose Date falls on the shown days, in table order,
// read one by one straight from the file. Dates are stored as
// "YYYY-MM-DD[ HH:MM:SS]", so the range is a range of texts; the day of
// every row is checked again as it is read. The row ids of the range come
// from the date index and the rows are then taken in row-id order: no sort
// of whole rows for the table order.
QString shownRowsSql(const QString &table)
{
    // The day and the start are also taken as the stored texts: read as
    // texts of the stored form they need no general date reader (and no
    // time-zone look-up) for each row.
    return QStringLiteral("SELECT *, %2 || '' AS \"zenta day\", %3 || '' AS \"zenta start\" FROM %1 "
                          "WHERE _rowid_ IN (SELECT _rowid_ FROM %1 WHERE %2 >= ? AND %2 < ?) ORDER BY _rowid_")
        .arg(zdb::Database::quote(table), zdb::Database::quote(Column::Date), zdb::Database::quote(Column::StartTime));
}

QVariantList shownRange(const zui::ScheduleModel &model)
{
    // The upper bound is the day after the last one and is itself excluded. For 4 to 10 March 2024
    // the bounds are "2024-03-04" and "2024-03-11": "2024-03-10 14:00:00" lies between them, but
    // would sort after an upper bound of "2024-03-10" and be missed.
    return {model.FirstDate().toString(Qt::ISODate), model.LastDate().addDays(1).toString(Qt::ISODate)};
}

// The digits of text from..from+count as a number; -1 when one is no digit.
int digitsAt(QByteArrayView text, qsizetype from, qsizetype count)
{
    // There is no length check here: the caller must know that text has at least from + count
    // bytes.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return -1;
        // "2024" grows as 2, 20, 202, 2024. A result is never negative, so -1 cannot be mistaken
        // for a number.
        value = value * 10 + (c - '0');
    }
    return value;
}

// The day of a row's stored day text: "YYYY-MM-DD[ HH:MM:SS]" read from its
// bytes, anything else as zdb::dayOfValue reads it.
QDate dayAt(const zdb::RowReader &rs, int column)
{
    const QByteArrayView text = rs.utf8(column);
    // The length is tested first, because the positions after it may only be read in a text of ten
    // bytes or more.
    if (text.size() >= 10 && text.at(4) == '-' && text.at(7) == '-' && (text.size() == 10 || text.at(10) == ' ')) {
        const int y = digitsAt(text, 0, 4), m = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0) {
            const QDate day(y, m, d);
            // A text can have the right form and still be no day, such as "2023-02-30"; it then
            // goes on to the general reader.
            if (day.isValid())
                return day;
        }
    }
    return zdb::dayOfValue(rs.value(column));
}

// The start of a row's stored start text: "YYYY-MM-DD HH:MM:SS" read from
// its bytes, anything else as zdb::timeOfValue reads it.
QTime startAt(const zdb::RowReader &rs, int column)
{
    const QByteArrayView text = rs.utf8(column);
    // In "2024-03-05 09:30:00" the hour is at 11, the minute at 14 and the second at 17, which
    // gives 09:30. A text without a time part has another length and is left to zdb::timeOfValue.
    if (text.size() == 19 && text.at(10) == ' ' && text.at(13) == ':') {
        const int h = digitsAt(text, 11, 2), m = digitsAt(text, 14, 2), sec = digitsAt(text, 17, 2);
        if (h >= 0 && m >= 0 && sec >= 0) {
            const QTime t(h, m, sec);
            if (t.isValid())
                return t;
        }
    }
    return zdb::timeOfValue(rs.value(column));
}

// Turns the reader's current row into one item of the model. The day and the owner come from the
// caller, which has already checked them; the owner need not be the name stored in the row.
// withState decides whether check-in and confirmation are set on the item.
void addItem(zui::ScheduleModel &model, const zdb::RowReader &rs, const Columns &c, const QDate &day,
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
    // A NULL duration becomes 0 minutes in the conversion below.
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
        // The caption comes from the comments alone, and the detail text stays empty.
        caption = AppointmentItemText::loadedBusinessCenterCaption(comments);
        break;
    }

    // Only a business centre entry passes its comments here as well; for the other kinds they
    // reach the item through SetNoteText.
    zui::ScheduleItem *item =
        model.Items().Add(QVariant(), day, owner, startAt(rs, c.storedStart), long(minutes.toLongLong()),
                          kind == Kind::BusinessCenterEntry ? comments : QString(), QString(), true);
    item->SetCaption(caption);
    item->SetNoteText(comments);
    item->SetDetailText(detail);
    const QVariant colour = rs.value(c.backColor);
    // Only NULL becomes white; a stored 0 is kept and means black.
    item->SetItemBackColor(colour.isNull() ? StatusColors::White : long(colour.toLongLong()));
    if (withState) {
        item->SetItemCheckedIn(rs.value(c.checkedIn).toLongLong() != 0);
        const QString confirmation = textAt(rs, c.confirmation);
        // The field is added even when nothing is stored, so an item loaded with state has a
        // confirmation value to read.
        item->Fields().Add(Column::Confirmation,
                           confirmation.isEmpty() ? QStringLiteral("NotConfirmed") : confirmation);
    }
}

void clearAll(zui::ScheduleModel &model)
{
    // Owners and items go together, so no item of the former selection stays behind under an owner
    // that is gone.
    model.Items().Clear();
    model.Owners().Clear();
}

} // namespace

void setRoomOwners(zui::ScheduleModel &model, const QString &selectedRoom, const QStringList &rooms)
{
    clearAll(model);
    if (selectedRoom == AllRooms) {
        // The number follows the place in the list, and a blank name leaves a gap: "A", "", "C"
        // gives A the number 1 and C the number 3.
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
    // Trimmed just as addStaffItems trims it, so that the items carry the name of this owner.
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
    zdb::RowReader rs(db, shownRowsSql(OperatingRooms), shownRange(model));
    const Columns c(rs);
    const QDate first = model.FirstDate();
    const QDate last = model.LastDate();
    while (rs.next()) {
        const QString room = textAt(rs, c.room);
        // Room names must match exactly, and an empty selectedRoom matches no row. With all rooms
        // shown this test is skipped and each item goes under its own row's room.
        if (!all && (room.isEmpty() || room != selectedRoom))
            continue;
        const QDate day = dayAt(rs, c.storedDay);
        // The SQL compares texts, not days: "2024-03-1" sorts between "2024-03-05" and
        // "2024-03-11" without being a full date. The day read from the row decides.
        if (!day.isValid() || day < first || day > last)
            continue;
        addItem(model, rs, c, day, all ? room : selectedRoom, Kind::Room, true);
    }
}

void addStaffItems(zui::ScheduleModel &model, zdb::Database &db, const QString &staffName)
{
    const QString owner = ztext::withoutTrailingBlanks(staffName);
    // Names are compared by their keys, while the items are added under the trimmed staffName and
    // not under the row's own spelling. The query does not filter by name, so rows of other staff
    // are read and passed over here.
    const QString key = ownerKey(staffName);
    zdb::RowReader rs(db, shownRowsSql(Personal), shownRange(model));
    const Columns c(rs);
    const QDate first = model.FirstDate();
    const QDate last = model.LastDate();
    while (rs.next()) {
        if (ownerKey(textAt(rs, c.personalName)) != key)
            continue;
        const QDate day = dayAt(rs, c.storedDay);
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
        // The block ends this reader before the one for the rooms is opened.
        zdb::RowReader rs(db, shownRowsSql(Personal), shownRange(model));
        const Columns c(rs);
        while (rs.next()) {
            const QDate day = dayAt(rs, c.storedDay);
            if (!day.isValid() || day < first || day > last)
                continue;
            // Rows of every staff member are taken, all under the one owner BusinessCenter; those
            // stored under that name itself are its own entries and get their caption from the
            // comments.
            const bool entry = textAt(rs, c.personalName) == BusinessCenter;
            addItem(model, rs, c, day, BusinessCenter, entry ? Kind::BusinessCenterEntry : Kind::Staff, true);
        }
    }
    zdb::RowReader rs(db, shownRowsSql(OperatingRooms), shownRange(model));
    const Columns c(rs);
    while (rs.next()) {
        const QDate day = dayAt(rs, c.storedDay);
        if (!day.isValid() || day < first || day > last)
            continue;
        // Room rows join the same owner after the Personal ones, without check-in or confirmation,
        // unlike in addRoomItems.
        addItem(model, rs, c, day, BusinessCenter, Kind::Room, false);
    }
}

} // namespace ScheduleLoading
