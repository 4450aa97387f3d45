/*
 * Holds the schedule's settings, finds free starts and carries out the user's gestures, telling
 * its listeners through signals. A setter compares first and emits only on a real change; view
 * mode, day start, day hours and slot length emit axisChanged after displayChanged. Lookups by day
 * and owner go through an index that is marked stale when an item is added, changed or removed and
 * rebuilt at the next lookup. A gesture on an existing item emits its Before event, then looks the
 * item up again by key, since a handler may have removed it, and goes on only if it is still
 * there.
 */
#include "platform/ui/schedule/ScheduleModel.h"

#include <climits>

namespace zui {

namespace {
// More days side by side than anyone reads; keeps a slip from building
// thousands of columns.
constexpr int MaxShownDays = 62;
} // namespace

ScheduleModel::ScheduleModel(QObject *parent)
    : QObject(parent)
{
}

// The members are destroyed after this body and before the QObject base, so the block still holds
// while m_items goes.
ScheduleModel::~ScheduleModel()
{
    // Nobody is told of the items going with the schedule.
    blockSignals(true);
}

void ScheduleModel::SetViewMode(long mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    emit displayChanged();
    emit axisChanged();
}

void ScheduleModel::SetDateRange(const QDate &first, const QDate &last)
{
    // One invalid end drops the whole call. Ends given in reverse are swapped, so m_firstDate
    // never lies after m_lastDate, which shownDays and ShowDate rely on.
    if (!first.isValid() || !last.isValid())
        return;
    const QDate a = qMin(first, last);
    const QDate b = qMax(first, last);
    if (a == m_firstDate && b == m_lastDate)
        return;
    m_firstDate = a;
    m_lastDate = b;
    emit displayChanged();
}

QString ScheduleModel::DayStartTime() const
{
    // Hours 0 and 12 both read as 12: 00:05 gives "12:05:00 AM" and 13:05 gives "1:05:00 PM".
    const int hour12 = m_dayStart.hour() % 12 == 0 ? 12 : m_dayStart.hour() % 12;
    return QStringLiteral("%1:%2:00 %3")
        .arg(hour12)
        .arg(m_dayStart.minute(), 2, 10, QLatin1Char('0'))
        .arg(m_dayStart.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

void ScheduleModel::SetDayStartTime(const QString &text)
{
    const QTime time = ScheduleItem::parseTime(text);
    if (!time.isValid())
        return;
    // Seconds go before the comparison, so 8:00:30 is no change to a day that starts at 8:00.
    const QTime start(time.hour(), time.minute());
    if (start == m_dayStart)
        return;
    m_dayStart = start;
    emit displayChanged();
    emit axisChanged();
}

void ScheduleModel::SetDayHours(long hours)
{
    hours = qBound(1L, hours, 24L);
    if (hours == m_dayHours)
        return;
    m_dayHours = hours;
    emit displayChanged();
    emit axisChanged();
}

int ScheduleModel::dayEndMinute() const
{
    // The working day never runs past midnight: a start at 20:00 with 10 hours gives min(1440,
    // 1200 + 600) = 1440.
    return qMin(24 * 60, dayStartMinute() + int(m_dayHours) * 60);
}

void ScheduleModel::SetSlotMinutes(long minutes)
{
    // Corrected before the comparison, so 20 is no change on a 30 minute schedule. It also keeps
    // m_slotMinutes above zero, as AddItemAt divides by it.
    if (minutes != 15 && minutes != 30 && minutes != 60)
        minutes = 30;
    if (minutes == m_slotMinutes)
        return;
    m_slotMinutes = minutes;
    emit displayChanged();
    emit axisChanged();
}

void ScheduleModel::SetRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (on)
        emit redrawTurnedOn();
}

// The member comes by reference, so the four switches share one compare, store and emit.
void ScheduleModel::setDisplay(bool &member, bool on)
{
    if (member == on)
        return;
    member = on;
    emit displayChanged();
}

void ScheduleModel::SetEditInPlace(bool on) { setDisplay(m_editInPlace, on); }
void ScheduleModel::SetShowTimeLine(bool on) { setDisplay(m_showTimeLine, on); }
void ScheduleModel::SetShowStartTimes(bool on) { setDisplay(m_showStartTimes, on); }
void ScheduleModel::SetDragPreview(bool on) { setDisplay(m_dragPreview, on); }

QList<QDate> ScheduleModel::shownDays() const
{
    QList<QDate> days;
    if (!m_firstDate.isValid())
        return days;
    if (m_viewMode == DailyPlanner) {
        days << m_firstDate;
        return days;
    }
    for (QDate d = m_firstDate; d <= m_lastDate && days.size() < MaxShownDays; d = d.addDays(1))
        days << d;
    return days;
}

ScheduleItem ScheduleModel::AddItemAt(const QVariant &key, const QDate &date, const QString &owner,
                                      const QTime &start, long minutes, const QString &text) const
{
    ScheduleItem answer;
    answer.m_date = date;
    answer.m_owner = owner;
    answer.m_minutes = qMax(0L, minutes);
    answer.m_caption = text;
    if (!date.isValid())
        return answer;

    bool ok = false;
    // A key that does not read as a number leaves no item out; userAddItem likewise uses 0 for "no
    // item".
    long skip = long(key.toLongLong(&ok));
    if (!ok)
        skip = 0;
    // Items without a start take up no time and are left out. The times are copied as minutes of
    // the day, since the loop below may go through them many times.
    QVector<QPair<int, int>> taken;
    const auto it = index().constFind(DayOwner(date.toJulianDay(), owner));
    if (it != index().constEnd())
        for (const ScheduleItem *item : *it)
            if (item->key() != skip && item->startMinute() >= 0)
                taken.append({item->startMinute(), item->endMinute()});

    const int length = int(answer.m_minutes);
    const int first = dayStartMinute();
    const int last = dayEndMinute();
    // A requested start before the working day is raised to its beginning; without a request the
    // search begins there.
    int t = start.isValid() ? qMax(start.hour() * 60 + start.minute(), first) : first;
    while (t + length <= last) {
        bool clash = false;
        int nextEnd = INT_MAX;
        for (const auto &[s, e] : taken) {
            if (ScheduleConflictChecker::overlaps(t, t + length, s, e)) {
                clash = true;
                // Only an end after t may become the next candidate; otherwise t could stand still
                // and the loop would not finish.
                if (e > t)
                    nextEnd = qMin(nextEnd, e);
            }
        }
        if (!clash) {
            answer.m_start = QTime(t / 60, t % 60);
            return answer;
        }
        // Slot boundaries count from the day's start, not from midnight, and the result is always
        // later than t. With the day from 480, 30 minute slots, an item at 540 to 580 and a 30
        // minute request at 550, the starts tried are 550, 570 (the next slot) and 580 (the item's
        // end).
        const int nextSlot = first + ((t - first) / int(m_slotMinutes) + 1) * int(m_slotMinutes);
        t = qMin(nextSlot, nextEnd);
    }
    return answer;
}

bool ScheduleModel::ShowDate(const QDateTime &when)
{
    const QDate date = when.date();
    const bool shown = date.isValid() && date >= m_firstDate && date <= m_lastDate;
    // The mark is set and dateShown emitted even for a day outside the range; only the return
    // value tells the two cases apart.
    m_markedDate = shown ? date : m_firstDate;
    m_markedTime = when.time().isValid() ? QTime(when.time().hour(), when.time().minute()) : m_dayStart;
    emit dateShown();
    return shown;
}

long ScheduleModel::positionOf(const QString &owner) const
{
    const int index = m_owners.indexOf(owner);
    // 0 is also a position an owner may have, so it does not prove that the column is missing.
    return index < 0 ? 0 : m_owners.Position(index);
}

long ScheduleModel::userAddItem(const QDate &date, const QString &owner, const QTime &start, long minutes)
{
    bool cancel = false;
    emit BeforeAddItem(date, owner, start, minutes, cancel);
    if (cancel)
        return 0;
    const long key = m_items.Add(QVariant(), date, owner, start, minutes)->key();
    emit AfterAddItem(key);
    return key;
}

bool ScheduleModel::userEditItem(long key)
{
    if (!m_items.Item(key))
        return false;
    bool cancel = false;
    emit BeforeEditItem(key, cancel);
    if (cancel || !m_items.Item(key))
        return false;
    // BeforeEditItem has fired by now even with EditInPlace off; userEditText then answers false
    // without asking further.
    return userEditText(key);
}

bool ScheduleModel::userEditText(long key)
{
    if (!m_items.Item(key) || !m_editInPlace)
        return false;
    bool cancel = false;
    emit BeforeEditText(key, cancel);
    return !cancel && m_items.Item(key);
}

bool ScheduleModel::userDragItem(long key)
{
    const ScheduleItem *item = m_items.Item(key);
    if (!item)
        return false;
    bool cancel = false;
    // The item is read only before the handlers run; afterwards the key is looked up afresh.
    emit BeforeDragItem(key, positionOf(item->OwnerName()), cancel);
    return !cancel && m_items.Item(key);
}

bool ScheduleModel::userMoveItem(long key, const QDate &date, const QString &owner, const QTime &start)
{
    ScheduleItem *item = m_items.Item(key);
    if (!item || !date.isValid() || !start.isValid())
        return false;
    const QTime minute(start.hour(), start.minute());
    // A drop on the item's own place, compared to the minute, fires no events.
    if (item->m_date == date && item->m_owner == owner && item->m_start == minute)
        return false;
    bool flag = true;
    bool cancel = false;
    emit BeforeMoveItem(item, key, positionOf(owner), date, owner, minute, item->Minutes(), flag, cancel);
    item = m_items.Item(key);
    if (!item || cancel || !flag)
        return false;
    // The members are written directly and reported once, so listeners never see the item half
    // moved.
    item->m_date = date;
    item->m_owner = owner;
    item->m_start = minute;
    itemChanged(item);
    emit AfterMoveItem(item);
    return true;
}

bool ScheduleModel::userResizeItem(long key, long minutes)
{
    ScheduleItem *item = m_items.Item(key);
    minutes = qMax(0L, minutes);
    if (!item || item->Minutes() == minutes)
        return false;
    bool cancel = false;
    emit BeforeResizeItem(key, cancel);
    item = m_items.Item(key);
    if (!item || cancel)
        return false;
    item->SetMinutes(minutes);
    emit AfterResizeItem(key);
    return true;
}

bool ScheduleModel::userDeleteItem(long key)
{
    const ScheduleItem *item = m_items.Item(key);
    if (!item)
        return false;
    bool cancel = false;
    emit BeforeDeleteItem(key, item->Caption(), cancel);
    if (cancel || !m_items.Item(key))
        return false;
    // The item has left the schedule when AfterDeleteItem fires, but it lives until this method
    // returns.
    std::unique_ptr<ScheduleItem> gone = m_items.take(key);
    emit AfterDeleteItem(key);
    return true;
}

bool ScheduleModel::anyItemOf(const QDate &date, const QString &owner,
                              const std::function<bool(const ScheduleItem &)> &f) const
{
    const auto it = index().constFind(DayOwner(date.toJulianDay(), owner));
    if (it == index().constEnd())
        return false;
    // f must not change items and then ask the model about a day: that rebuilds m_index while this
    // list is being walked.
    for (const ScheduleItem *item : *it)
        if (f(*item))
            return true;
    return false;
}

const QHash<ScheduleModel::DayOwner, QVector<ScheduleItem *>> &ScheduleModel::index() const
{
    // Many changes in a row cost one rebuild, at the next lookup. Items without a valid date are
    // in no list, and the pointers are borrowed from m_items.
    if (!m_indexValid) {
        m_index.clear();
        m_items.forEach([this](ScheduleItem *item) {
            if (item->m_date.isValid())
                m_index[DayOwner(item->m_date.toJulianDay(), item->m_owner)].append(item);
        });
        m_indexValid = true;
    }
    return m_index;
}

void ScheduleModel::itemAdded(ScheduleItem *)
{
    m_indexValid = false;
    emit contentChanged();
}

void ScheduleModel::itemChanged(ScheduleItem *)
{
    m_indexValid = false;
    emit contentChanged();
}

void ScheduleModel::itemRemoved(ScheduleItem *item)
{
    // The index still points to the leaving item, so it is marked stale before any listener can
    // ask. The item must still be alive here, as its key is read.
    m_indexValid = false;
    emit itemGone(item->key());
    emit contentChanged();
}

void ScheduleModel::ownersChanged()
{
    // The index stays valid: it is keyed by the owner text of the items, not by the columns.
    emit contentChanged();
}

} // namespace zui
