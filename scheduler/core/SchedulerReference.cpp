/*
 * Loads the scheduler's settings and choice lists and turns them into what the schedule control
 * takes. read() uses the first Configuration row, then walks three list tables through eachType();
 * number() and colourOf() replace missing or unreadable values, while database errors pass through
 * to the caller. dayStartTime() and slotMinutes() are worked out from the fields on each call.
 */
#include "scheduler/core/SchedulerReference.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "scheduler/core/AppointmentRecord.h"

#include <QVariant>

#include <optional>

namespace {

// A whole number of a column; missing when NULL, empty or not a number.
std::optional<qlonglong> number(const zdb::Recordset &rs, const QString &column)
{
    // A table without the column is treated like a NULL in it, so the caller's default applies.
    if (!rs.hasColumn(column) || rs.isNull(column))
        return std::nullopt;
    bool ok = false;
    const qlonglong n = rs.text(column).trimmed().toLongLong(&ok);
    if (!ok) {
        // A text such as "830.5" fails as a whole number; it is read as a double and cut to 830.
        const double d = rs.text(column).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return qlonglong(d);
    }
    return n;
}

// The Type of every row that has one (an empty text counts as one).
template<class F>
void eachType(zdb::Database &db, const QString &table, F f)
{
    // f gets the recordset standing on the current row, so it can read further columns, as the
    // visit types do with Color.
    zdb::Recordset rs = db.openTable(table);
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        if (!rs.isNull(QStringLiteral("Type")))
            f(rs);
}

} // namespace

long SchedulerReference::colourOf(const QVariant &stored)
{
    // Stays false for NULL, which therefore gives white. A stored 99 gives white too, 100 is kept.
    bool ok = false;
    const qlonglong c = stored.isNull() ? 0 : stored.toLongLong(&ok);
    return ok && c >= 100 ? long(c) : StatusColors::White;
}

SchedulerReference SchedulerReference::read(zdb::Database &db)
{
    SchedulerReference r;
    {
        zdb::Recordset rs = db.openTable(QStringLiteral("Configuration"));
        rs.moveFirst();
        // Without a row the members keep their initial 6, 18 and 0, the same values the fallbacks
        // below lead to.
        if (!rs.isEOF()) {
            r.startHour = int(number(rs, QStringLiteral("Scheduler Start Time")).value_or(600) / 100);
            r.endHour = int(number(rs, QStringLiteral("Scheduler End Time")).value_or(1800) / 100);
            const qlonglong interval = number(rs, QStringLiteral("Scheduler Interval")).value_or(0);
            r.intervalCode = interval == 30 ? 1 : interval == 60 ? 2 : 0;
        }
    }
    eachType(db, QStringLiteral("Rooms"), [&](const zdb::Recordset &rs) { r.rooms << rs.text(QStringLiteral("Type")); });
    eachType(db, QStringLiteral("VisitType"), [&](const zdb::Recordset &rs) {
        r.visitTypes.append({rs.text(QStringLiteral("Type")), colourOf(rs.value(QStringLiteral("Color")))});
    });
    eachType(db, QStringLiteral("AnesthesiaType"),
             [&](const zdb::Recordset &rs) { r.anesthesiaTypes << rs.text(QStringLiteral("Type")); });
    return r;
}

QString SchedulerReference::dayStartTime() const
{
    return QStringLiteral("%1:%2:%3").arg(startHour).arg(0).arg(0);
}

long SchedulerReference::slotMinutes() const
{
    switch (intervalCode) {
    case 0: return 15;
    case 2: return 60;
    // Code 1 comes here, as does any code other than 0 and 2.
    default: return 30;
    }
}
