#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <map>
#include <memory>

namespace zui {

class ScheduleItem;
class ScheduleModel;

// The items of the schedule, each reached by its numeric key.
class ScheduleItems
{
public:
    ~ScheduleItems();

    // Removes every item; each removal tells the program as Remove does.
    void Clear();
    // A new item. key: empty (or anything that is not a free positive
    // number) to have the schedule number it; text: the item's first
    // caption; tag: kept for the program; flag: kept for the callers' sake,
    // the schedule does not use it. The item stays valid until removed.
    ScheduleItem *Add(const QVariant &key, const QDate &date, const QString &owner, const QTime &start,
                      long minutes, const QString &text = QString(), const QVariant &tag = QVariant(),
                      bool flag = true);
    // The item of a key, nullptr when there is none.
    ScheduleItem *Item(long key) const;
    // Removes the item of a key. The program's own removal tells the program
    // as the user's does: BeforeDeleteItem (key, text) and AfterDeleteItem
    // (key); the removal is not the user's and cannot be cancelled. flag is
    // kept for the callers' sake. False when there was no such item.
    bool Remove(long key, const QString &text = QString(), bool flag = false);
    int Count() const { return int(m_items.size()); }
    // The keys in ascending order (the order added, where the schedule
    // numbered the items).
    QList<long> keys() const;

    template<class F>
    void forEach(F f) const
    {
        for (const auto &entry : m_items)
            f(entry.second.get());
    }

private:
    friend class ScheduleModel;
    explicit ScheduleItems(ScheduleModel *model) : m_model(model) {}
    // Takes the item out without telling anyone; the caller does.
    std::unique_ptr<ScheduleItem> take(long key);

    ScheduleModel *m_model;
    std::map<long, std::unique_ptr<ScheduleItem>> m_items;
    long m_nextKey = 1;
};

} // namespace zui
