/*
 * Owns the items of the schedule in a map ordered by key and keeps the model informed as they come
 * and go. Add() fills an item completely before the model hears of it; Remove() wraps take() in
 * the two delete signals.
 */
#include "platform/ui/schedule/ScheduleItems.h"

#include "platform/ui/schedule/ScheduleItem.h"
#include "platform/ui/schedule/ScheduleModel.h"

namespace zui {

// Defined here because the header only declares ScheduleItem, and unique_ptr needs the full type
// to delete one.
ScheduleItems::~ScheduleItems() = default;

void ScheduleItems::Clear()
{
    if (m_items.empty())
        return;
    // Works on a copy of the keys, since each Remove() erases from the map and its signal handlers
    // may change the map too.
    const QList<long> all = keys();
    for (long key : all)
        Remove(key);
}

ScheduleItem *ScheduleItems::Add(const QVariant &key, const QDate &date, const QString &owner,
                                 const QTime &start, long minutes, const QString &text, const QVariant &tag,
                                 bool /*flag*/)
{
    bool ok = false;
    long wanted = long(key.toLongLong(&ok));
    // m_nextKey is above every key in use, so it is a free one to fall back on. With the counter
    // at 3, asking for 7 gives 7 and moves it to 8; asking for 7 again gives 8.
    if (!ok || wanted <= 0 || m_items.count(wanted))
        wanted = m_nextKey;
    // Keys only grow, so a key that a program still holds never names
    // another item.
    m_nextKey = qMax(m_nextKey, wanted + 1);

    auto item = std::make_unique<ScheduleItem>();
    item->m_key = wanted;
    item->m_date = date;
    item->m_start = start.isValid() ? QTime(start.hour(), start.minute()) : QTime();
    item->m_owner = owner;
    item->m_minutes = qMax(0L, minutes);
    item->m_caption = text;
    item->m_tag = tag;
    item->m_model = m_model;
    ScheduleItem *added = item.get();
    m_items.emplace(wanted, std::move(item));
    m_model->itemAdded(added);
    return added;
}

ScheduleItem *ScheduleItems::Item(long key) const
{
    const auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second.get();
}

bool ScheduleItems::Remove(long key, const QString &text, bool /*flag*/)
{
    if (!Item(key))
        return false;
    bool cancel = false;
    emit m_model->BeforeDeleteItem(key, text, cancel);
    // A handler may have removed it itself (and told about it).
    if (!Item(key))
        return true;
    // Holding the item here keeps it alive until AfterDeleteItem has been handled.
    std::unique_ptr<ScheduleItem> gone = take(key);
    emit m_model->AfterDeleteItem(key);
    return true;
}

std::unique_ptr<ScheduleItem> ScheduleItems::take(long key)
{
    const auto it = m_items.find(key);
    if (it == m_items.end())
        return nullptr;
    std::unique_ptr<ScheduleItem> item = std::move(it->second);
    m_items.erase(it);
    // Detached first, so later changes to the item no longer reach the model.
    item->m_model = nullptr;
    m_model->itemRemoved(item.get());
    return item;
}

QList<long> ScheduleItems::keys() const
{
    QList<long> result;
    result.reserve(int(m_items.size()));
    for (const auto &entry : m_items)
        result << entry.first;
    return result;
}

} // namespace zui
