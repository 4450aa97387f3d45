#pragma once

#include "platform/ui/schedule/ScheduleLayout.h"
#include "platform/ui/schedule/ScheduleModel.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QPainter;
class QScrollBar;
class QTimer;

namespace zui {

// The appointment calendar: one column per owner for each shown day on a
// time axis of the working day (daily planner, one to seven days), or the
// month's day cells; items in their colours with start time and caption,
// overlapping ones side by side, today and the current time marked.
//
// The user adds by double-clicking an empty slot (or Return on it), opens
// an item by double-clicking it (or Return), drags an item to another
// time, day or owner, drags its bottom edge to change its length, and
// removes it with Delete; each fires the events of ScheduleModel, which
// this control passes on under the same names. Escape drops a drag.
//
// The schedule's properties, collections and events are those of the
// model; the control only adds its drawing and the mouse and keys.
class ScheduleControl : public QWidget
{
    Q_OBJECT
    // What the schedule holds, for a program's tests that can only read
    // properties: the number of items, and one line per item in key order
    // ("2008-02-18 09:30  AM Owner 45 first line of the caption"); the days
    // it shows, from the first to the last.
    Q_PROPERTY(int itemCount READ itemCount)
    Q_PROPERTY(QStringList itemSummaries READ itemSummaries)
    Q_PROPERTY(QDate firstDate READ FirstDate)
    Q_PROPERTY(QDate lastDate READ LastDate)

public:
    explicit ScheduleControl(QWidget *parent = nullptr);
    ~ScheduleControl() override;

    ScheduleModel *model() const { return m_model; }

    long ViewMode() const { return m_model->ViewMode(); }
    void SetViewMode(long mode) { m_model->SetViewMode(mode); }
    void SetDateRange(const QDate &first, const QDate &last) { m_model->SetDateRange(first, last); }
    QDate FirstDate() const { return m_model->FirstDate(); }
    QDate LastDate() const { return m_model->LastDate(); }
    QString DayStartTime() const { return m_model->DayStartTime(); }
    void SetDayStartTime(const QString &text) { m_model->SetDayStartTime(text); }
    QTime dayStart() const { return m_model->dayStart(); }
    long DayHours() const { return m_model->DayHours(); }
    void SetDayHours(long hours) { m_model->SetDayHours(hours); }
    long SlotMinutes() const { return m_model->SlotMinutes(); }
    void SetSlotMinutes(long minutes) { m_model->SetSlotMinutes(minutes); }
    bool Redraw() const { return m_model->Redraw(); }
    void SetRedraw(bool on) { m_model->SetRedraw(on); }
    bool EditInPlace() const { return m_model->EditInPlace(); }
    void SetEditInPlace(bool on) { m_model->SetEditInPlace(on); }
    bool ShowTimeLine() const { return m_model->ShowTimeLine(); }
    void SetShowTimeLine(bool on) { m_model->SetShowTimeLine(on); }
    bool ShowStartTimes() const { return m_model->ShowStartTimes(); }
    void SetShowStartTimes(bool on) { m_model->SetShowStartTimes(on); }
    bool DragPreview() const { return m_model->DragPreview(); }
    void SetDragPreview(bool on) { m_model->SetDragPreview(on); }

    ScheduleOwners &Owners() { return m_model->Owners(); }
    ScheduleItems &Items() { return m_model->Items(); }
    const ScheduleConflictChecker &ConflictChecker() const { return m_model->ConflictChecker(); }
    ScheduleItem AddItemAt(const QVariant &key, const QDate &date, const QString &owner, const QTime &start,
                           long minutes, const QString &text = QString()) const
    {
        return m_model->AddItemAt(key, date, owner, start, minutes, text);
    }
    bool ShowDate(const QDateTime &when) { return m_model->ShowDate(when); }
    bool ShowDate(const QTime &time) { return m_model->ShowDate(time); }

    // Where things stand on the screen, in the control's coordinates; an
    // empty rectangle when not shown. slotRect first scrolls the slot into
    // view.
    QRect itemRect(long key);
    QRect slotRect(const QDate &date, const QString &owner, const QTime &time);
    long selectedKey() const { return m_selectedKey; }
    void selectItem(long key);
    // Scrolls the day views so that the working day starts at the top.
    void scrollToWorkingHours();
    QPlainTextEdit *textEditor() const { return m_editor; }
    int itemCount() const;
    QStringList itemSummaries() const;

signals:
    void BeforeAddItem(const QDate &date, const QString &owner, const QTime &start, long minutes, bool &cancel);
    void AfterAddItem(long key);
    void BeforeEditItem(long key, bool &cancel);
    void BeforeEditText(long key, bool &cancel);
    void BeforeMoveItem(zui::ScheduleItem *item, long key, long ownerPosition, const QDate &newDate,
                        const QString &newOwner, const QTime &newStart, long minutes, bool &flag, bool &cancel);
    void AfterMoveItem(zui::ScheduleItem *item);
    void BeforeResizeItem(long key, bool &cancel);
    void AfterResizeItem(long key);
    void BeforeDeleteItem(long key, const QString &text, bool &cancel);
    void AfterDeleteItem(long key);
    void BeforeDragItem(long key, long ownerPosition, bool &cancel);
    // A drag that BeforeDragItem let begin is over: after the move's events
    // when it was dropped elsewhere, else when it was dropped where it
    // began, cancelled (Escape) or let go before it moved.
    void DragEnded(long key);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // What lies under a point.
    struct Hit
    {
        enum Area { None, Header, Ruler, Body, Planner, Cell } area = None;
        long key = 0;           // the item, 0 for none
        bool bottomEdge = false;
        int column = -1;        // day views
        int cell = -1;          // month view
        int minute = -1;        // day views: the minute under the point
        int plannerRow = -1;
    };
    struct Preview
    {
        QDate date;
        QString owner;
        int start = 0;
        int minutes = 0;
    };
    enum class Gesture { None, Pressed, Moving, Resizing };

    const ScheduleLayout &layout();
    void invalidate();
    void contentChanged();
    void displayChanged();
    void syncScrollBars();
    QPoint contentOffset() const;
    Hit hitTest(const QPoint &pos);
    QRect contentToWidget(const QRect &r) const;
    int snap(int minute) const;
    void updatePreview(const QPoint &pos);
    void finishGesture();
    // Ends a gesture without telling anyone (endGesture) or, for a drag,
    // telling DragEnded (dropGesture).
    void endGesture();
    void dropGesture();
    void openTextEditor(long key);
    void closeTextEditor(bool keep);
    void addAtSelection();
    void showDateRequested();
    void autoScroll();
    QList<QPair<ScheduleItem *, QRect>> plannerRows();
    QString tipFor(const ScheduleItem &item) const;
    QString dayList(const ScheduleLayout::DayCell &cell) const;

    void paintDays(QPainter &p, const QRect &exposed);
    void paintBody(QPainter &p);
    void paintItem(QPainter &p, const ScheduleItem &item, const QRect &r, bool selected, bool ghost);
    void paintRuler(QPainter &p);
    void paintHeader(QPainter &p);
    void paintPlanner(QPainter &p);
    void paintMonth(QPainter &p);

    ScheduleModel *m_model;
    ScheduleLayout m_layout;
    bool m_dirty = true;
    bool m_scrollToHours = true;
    QScrollBar *m_vbar;
    QScrollBar *m_hbar;
    QTimer *m_clock;
    QTimer *m_scroller;
    long m_selectedKey = 0;
    // The slot the user clicked last (no item there).
    QDate m_slotDate;
    QString m_slotOwner;
    int m_slotMinute = -1;
    Gesture m_gesture = Gesture::None;
    long m_gestureKey = 0;
    QPoint m_pressPos;
    QPoint m_lastPos;
    bool m_pressOnEdge = false;
    int m_grabMinutes = 0;
    Preview m_preview;
    QPointer<QPlainTextEdit> m_editor;
    long m_editorKey = 0;
};

} // namespace zui
