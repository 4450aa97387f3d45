#pragma once

#include "platform/ui/schedule/ScheduleConflictChecker.h"
#include "platform/ui/schedule/ScheduleItem.h"
#include "platform/ui/schedule/ScheduleItems.h"
#include "platform/ui/schedule/ScheduleOwners.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QTime>
#include <QVector>

#include <functional>

namespace zui {

// What the schedule holds and does, without a window: the owner columns,
// the items, the shown days and view mode, the day's time axis, the overlap
// test, the free-start query, and the user's gestures with their events.
//
// Events. Each user gesture fires its Before event, whose cancel (and, for
// a move, flag) a handler may set by reference; handlers run in the order
// they were connected and each sees what the ones before it set. When
// nothing stopped the gesture it is carried out and the After event
// follows:
//   add (double-click an empty slot)  BeforeAddItem, then AfterAddItem
//   edit (double-click an item)       BeforeEditItem; not cancelled, the
//                                     schedule's own text editor is asked
//                                     for with BeforeEditText
//   drag starts                       BeforeDragItem
//   move (drop)                       BeforeMoveItem, then AfterMoveItem
//   resize (drop of the bottom edge)  BeforeResizeItem, then AfterResizeItem
//   delete (Delete key)               BeforeDeleteItem, then AfterDeleteItem
// The program's own Items().Remove() and Items().Clear() fire the delete
// events too (and cannot be cancelled). The Before event sees the item as
// it was; the After event sees it changed. Handlers must be connected
// directly (the default): the cancel and flag arguments are references.
class ScheduleModel : public QObject
{
    Q_OBJECT

public:
    enum ViewModes { MultiDay = 2, Monthly = 8, DailyPlanner = 9 };

    explicit ScheduleModel(QObject *parent = nullptr);
    ~ScheduleModel() override;

    // 9 daily planner (the first shown day and a day planner beside it),
    // 2 one or several days side by side, 8 the month's day cells.
    long ViewMode() const { return m_viewMode; }
    void SetViewMode(long mode);

    // The shown days, both inclusive.
    void SetDateRange(const QDate &first, const QDate &last);
    QDate FirstDate() const { return m_firstDate; }
    QDate LastDate() const { return m_lastDate; }

    // The working day: its start ("8:0:0", "8:00 AM", "08:30"; read back as
    // "8:00:00 AM"), its length in whole hours and the slot length (15, 30
    // or 60 minutes; any other value gives 30).
    QString DayStartTime() const;
    void SetDayStartTime(const QString &text);
    QTime dayStart() const { return m_dayStart; }
    long DayHours() const { return m_dayHours; }
    void SetDayHours(long hours);
    long SlotMinutes() const { return m_slotMinutes; }
    void SetSlotMinutes(long minutes);
    int dayStartMinute() const { return m_dayStart.hour() * 60 + m_dayStart.minute(); }
    int dayEndMinute() const;

    // Off while the program changes many items: nothing is painted until it
    // is on again.
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);

    // The control's display switches. EditInPlace: the item's text may be
    // edited on the item itself (after BeforeEditText). ShowTimeLine: the
    // current time is marked in today's columns. ShowStartTimes: items
    // show their start time before the caption. DragPreview: a dragged
    // item shows its new place and time while it moves (the drag guard
    // turns it on and off).
    bool EditInPlace() const { return m_editInPlace; }
    void SetEditInPlace(bool on);
    bool ShowTimeLine() const { return m_showTimeLine; }
    void SetShowTimeLine(bool on);
    bool ShowStartTimes() const { return m_showStartTimes; }
    void SetShowStartTimes(bool on);
    bool DragPreview() const { return m_dragPreview; }
    void SetDragPreview(bool on);

    ScheduleOwners &Owners() { return m_owners; }
    const ScheduleOwners &Owners() const { return m_owners; }
    ScheduleItems &Items() { return m_items; }
    const ScheduleItems &Items() const { return m_items; }
    const ScheduleConflictChecker &ConflictChecker() const { return m_checker; }

    // A question, not a change: the first start at or after 'start' on that
    // day, within the working day, at which an item of that owner and length
    // collides with no other item (the item of 'key' not counted).
    // Candidates are the requested start, the slot boundaries after it and
    // the ends of the items in the way. The answer is an item outside the
    // schedule with that date, owner, start, minutes and text; its start is
    // empty (StartText "") when the day has no such start.
    ScheduleItem AddItemAt(const QVariant &key, const QDate &date, const QString &owner, const QTime &start,
                           long minutes, const QString &text = QString()) const;

    // Brings a day and time into view and marks that slot. A date outside
    // the shown days (or none: a time alone) marks the time on the first
    // shown day. True when the date was one of the shown days.
    bool ShowDate(const QDateTime &when);
    bool ShowDate(const QTime &time) { return ShowDate(QDateTime(QDate(), time)); }
    QDate markedDate() const { return m_markedDate; }
    QTime markedTime() const { return m_markedTime; }

    // The days the day views show (the daily planner: the first one).
    QList<QDate> shownDays() const;

    // The user's gestures, as the control carries them out. Each fires the
    // events above and answers whether it went through.
    // The new item's key, 0 when cancelled.
    long userAddItem(const QDate &date, const QString &owner, const QTime &start, long minutes);
    // True when the schedule's own text editor may open (neither
    // BeforeEditItem nor BeforeEditText cancelled and EditInPlace on).
    bool userEditItem(long key);
    bool userEditText(long key);
    bool userDragItem(long key);
    bool userMoveItem(long key, const QDate &date, const QString &owner, const QTime &start);
    bool userResizeItem(long key, long minutes);
    bool userDeleteItem(long key);

    // Every item of an owner on a day (any order); stops at the first for
    // which f answers true, and then answers true.
    bool anyItemOf(const QDate &date, const QString &owner, const std::function<bool(const ScheduleItem &)> &f) const;

signals:
    void BeforeAddItem(const QDate &date, const QString &owner, const QTime &start, long minutes, bool &cancel);
    void AfterAddItem(long key);
    void BeforeEditItem(long key, bool &cancel);
    void BeforeEditText(long key, bool &cancel);
    // ownerPosition: the position of the new owner's column (0 when it has
    // none). A true cancel or a cleared flag stops the move.
    void BeforeMoveItem(zui::ScheduleItem *item, long key, long ownerPosition, const QDate &newDate,
                        const QString &newOwner, const QTime &newStart, long minutes, bool &flag, bool &cancel);
    void AfterMoveItem(zui::ScheduleItem *item);
    void BeforeResizeItem(long key, bool &cancel);
    void AfterResizeItem(long key);
    void BeforeDeleteItem(long key, const QString &text, bool &cancel);
    void AfterDeleteItem(long key);
    // ownerPosition: the position of the item's column.
    void BeforeDragItem(long key, long ownerPosition, bool &cancel);

    // For the window over the model.
    void contentChanged();
    void displayChanged();
    void axisChanged();
    void redrawTurnedOn();
    void itemGone(long key);
    void dateShown();

private:
    friend class ScheduleItem;
    friend class ScheduleItems;
    friend class ScheduleOwners;
    void itemAdded(ScheduleItem *item);
    void itemChanged(ScheduleItem *item);
    void itemRemoved(ScheduleItem *item);
    void ownersChanged();
    void setDisplay(bool &member, bool on);
    long positionOf(const QString &owner) const;

    using DayOwner = QPair<qint64, QString>;
    const QHash<DayOwner, QVector<ScheduleItem *>> &index() const;

    ScheduleOwners m_owners{this};
    ScheduleItems m_items{this};
    ScheduleConflictChecker m_checker{this};
    long m_viewMode = MultiDay;
    QDate m_firstDate = QDate::currentDate();
    QDate m_lastDate = m_firstDate;
    QTime m_dayStart{8, 0};
    long m_dayHours = 10;
    long m_slotMinutes = 30;
    bool m_redraw = true;
    bool m_editInPlace = false;
    bool m_showTimeLine = true;
    bool m_showStartTimes = true;
    bool m_dragPreview = true;
    QDate m_markedDate;
    QTime m_markedTime;
    mutable QHash<DayOwner, QVector<ScheduleItem *>> m_index;
    mutable bool m_indexValid = false;
};

} // namespace zui
