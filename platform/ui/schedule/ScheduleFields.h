#pragma once

#include "platform/ui/schedule/ScheduleField.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace zui {

// The user values of a schedule item, numbered from 1 in the order added.
// The control keeps them for the program and never looks at them.
class ScheduleFields
{
public:
    ScheduleField &Add(const QString &name, const QVariant &value);
    int Count() const { return int(m_fields.size()); }
    // The field at a position from 1 to Count(). Any other position is a
    // programming error; it answers with a detached empty field so that a
    // caller's slip cannot overwrite memory.
    ScheduleField &Item(int position);
    const ScheduleField &Item(int position) const;
    void Clear() { m_fields.clear(); }

private:
    QList<ScheduleField> m_fields;
};

} // namespace zui
