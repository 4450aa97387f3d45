/*
 * Keeps the owner columns sorted by position as they are added and tells the model after each real
 * change. Lookups go by column index or by exact name.
 */
#include "platform/ui/schedule/ScheduleOwners.h"

#include "platform/ui/schedule/ScheduleModel.h"

#include <algorithm>

namespace zui {

void ScheduleOwners::Clear()
{
    if (m_owners.isEmpty())
        return;
    m_owners.clear();
    m_model->ownersChanged();
}

void ScheduleOwners::Add(const QString &name, long position)
{
    if (indexOf(name) >= 0)
        return;
    // After every owner of the same or a lower position.
    const auto at = std::upper_bound(m_owners.begin(), m_owners.end(), position,
                                     [](long p, const Owner &o) { return p < o.position; });
    // upper_bound finds the first owner with a higher position: with 10, 20, 20 a new 20 goes to
    // index 3 and a new 10 to index 1.
    m_owners.insert(at, Owner{name, position});
    m_model->ownersChanged();
}

QString ScheduleOwners::Name(int index) const
{
    return index >= 0 && index < Count() ? m_owners.at(index).name : QString();
}

long ScheduleOwners::Position(int index) const
{
    return index >= 0 && index < Count() ? m_owners.at(index).position : 0;
}

int ScheduleOwners::indexOf(const QString &name) const
{
    // The comparison is case-sensitive.
    for (int i = 0; i < m_owners.size(); ++i)
        if (m_owners.at(i).name == name)
            return i;
    return -1;
}

} // namespace zui
