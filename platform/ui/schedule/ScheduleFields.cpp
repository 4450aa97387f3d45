/*
 * Keeps an item's user values in a list and turns the callers' positions, which start at 1, into
 * list indexes; a position out of range gets a scratch field of the calling thread, emptied on
 * each such call.
 */
#include "platform/ui/schedule/ScheduleFields.h"

#include <QtGlobal>

namespace zui {

ScheduleField &ScheduleFields::Add(const QString &name, const QVariant &value)
{
    m_fields.append(ScheduleField(name, value));
    return m_fields.last();
}

ScheduleField &ScheduleFields::Item(int position)
{
    if (position < 1 || position > Count()) {
        qWarning("ScheduleFields::Item: no field at position %d of %d", position, Count());
        static thread_local ScheduleField none;
        none = ScheduleField();
        return none;
    }
    return m_fields[position - 1];
}

const ScheduleField &ScheduleFields::Item(int position) const
{
    return const_cast<ScheduleFields *>(this)->Item(position);
}

} // namespace zui
