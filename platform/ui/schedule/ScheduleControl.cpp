/*
 * Turns mouse, key, wheel and timer input into changes of a ScheduleModel, and keeps the scroll
 * bars and a cached ScheduleLayout in step with it. A change in the model only sets m_dirty; the
 * next call of layout() rebuilds the geometry that hit tests, rectangles and drag previews read. A
 * press is hit-tested and may start a gesture, moves change only m_preview, and the release hands
 * the outcome to the model. Items are remembered by key and looked up again after program handlers
 * may have run. Captions are edited in a child editor that reports its end through a callback.
 */
#include "platform/ui/schedule/ScheduleControl.h"

#include "platform/ui/schedule/SchedulePalette.h"

#include "platform/ui/MultiLineEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

namespace zui {

namespace {

// The text editor the schedule opens on an item: Return keeps the text
// (Shift+Return starts a new line), Escape drops it, leaving keeps it.
class CaptionEditor : public MultiLineEdit
{
public:
    using MultiLineEdit::MultiLineEdit;
    // Called at most once: finish() empties it before the call, and the control clears it before
    // hiding the editor, so Return followed by the loss of focus reports a single end.
    std::function<void(bool keep)> done;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Key_Enter is the key on the numeric keypad. Only Shift is tested, so Ctrl+Return also
        // ends the edit and keeps the text.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !(event->modifiers() & Qt::ShiftModifier)) {
            finish(true);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            finish(false);
            return;
        }
        MultiLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        MultiLineEdit::focusOutEvent(event);
        finish(true);
    }

private:
    void finish(bool keep)
    {
        // Takes the callback out before calling it, so a loss of focus caused by the call itself
        // finds done empty and does nothing.
        if (auto f = std::exchange(done, nullptr))
            f(keep);
    }
};

} // namespace

ScheduleControl::ScheduleControl(QWidget *parent)
    : QWidget(parent),
      m_model(new ScheduleModel(this)),
      m_vbar(new QScrollBar(Qt::Vertical, this)),
      m_hbar(new QScrollBar(Qt::Horizontal, this)),
      m_clock(new QTimer(this)),
      m_scroller(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive without a button held too, or the resize cursor at an item's bottom edge
    // would not appear.
    setMouseTracking(true);
    // Qt no longer fills the background before a paint, so the painting has to cover the exposed
    // area completely.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A child widget without a cursor of its own takes its parent's; the bars keep the arrow while
    // the control shows a resize or drag cursor.
    m_vbar->setCursor(Qt::ArrowCursor);
    m_hbar->setCursor(Qt::ArrowCursor);
    m_hbar->hide();
    // Scrolling changes only the offset of the content, so a repaint is enough and m_layout stays
    // valid. qOverload<> picks the update() without arguments.
    connect(m_vbar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_hbar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));

    // The current-time mark moves with the clock.
    m_clock->setInterval(60 * 1000);
    // The minute runs from the construction and not from the clock's full minute, so the mark can
    // lag by up to about a minute.
    connect(m_clock, &QTimer::timeout, this, [this] {
        if (m_model->Redraw() && m_model->ShowTimeLine())
            update();
    });
    m_clock->start();
    // About 25 steps a second while a drag is held near an edge. mouseMoveEvent() starts this
    // timer; endGesture() or leaving the edge zone stops it.
    m_scroller->setInterval(40);
    connect(m_scroller, &QTimer::timeout, this, &ScheduleControl::autoScroll);

    // The events reach the program's handlers through the control.
    connect(m_model, &ScheduleModel::BeforeAddItem, this, &ScheduleControl::BeforeAddItem);
    connect(m_model, &ScheduleModel::AfterAddItem, this, &ScheduleControl::AfterAddItem);
    // The cancel flag travels by reference through both signals, so a handler's answer is back in
    // the model when its emit returns. This needs direct connections; a queued one cannot carry
    // the reference.
    connect(m_model, &ScheduleModel::BeforeEditItem, this, &ScheduleControl::BeforeEditItem);
    connect(m_model, &ScheduleModel::BeforeEditText, this, &ScheduleControl::BeforeEditText);
    connect(m_model, &ScheduleModel::BeforeMoveItem, this, &ScheduleControl::BeforeMoveItem);
    connect(m_model, &ScheduleModel::AfterMoveItem, this, &ScheduleControl::AfterMoveItem);
    connect(m_model, &ScheduleModel::BeforeResizeItem, this, &ScheduleControl::BeforeResizeItem);
    connect(m_model, &ScheduleModel::AfterResizeItem, this, &ScheduleControl::AfterResizeItem);
    connect(m_model, &ScheduleModel::BeforeDeleteItem, this, &ScheduleControl::BeforeDeleteItem);
    connect(m_model, &ScheduleModel::AfterDeleteItem, this, &ScheduleControl::AfterDeleteItem);
    connect(m_model, &ScheduleModel::BeforeDragItem, this, &ScheduleControl::BeforeDragItem);

    connect(m_model, &ScheduleModel::contentChanged, this, &ScheduleControl::contentChanged);
    connect(m_model, &ScheduleModel::displayChanged, this, &ScheduleControl::displayChanged);
    // Only the flag is set: scrolling to the working day needs the new geometry, so it waits for
    // the next rebuild in layout().
    connect(m_model, &ScheduleModel::axisChanged, this, [this] { m_scrollToHours = true; });
    // Makes up for the repaints that invalidate() held back while Redraw was off.
    connect(m_model, &ScheduleModel::redrawTurnedOn, this, [this] {
        m_dirty = true;
        update();
    });
    // Lets go of each key that names the vanished item. m_gestureKey keeps its value after a
    // gesture ends, so it counts only while one is running. The editor closes without keeping its
    // text, as there is no item left to take it.
    connect(m_model, &ScheduleModel::itemGone, this, [this](long key) {
        if (key == m_selectedKey)
            m_selectedKey = 0;
        if (key == m_gestureKey && m_gesture != Gesture::None)
            dropGesture();
        if (key == m_editorKey)
            closeTextEditor(false);
    });
    connect(m_model, &ScheduleModel::dateShown, this, &ScheduleControl::showDateRequested);
}

ScheduleControl::~ScheduleControl()
{
    // The items go with the model; nobody is told.
    m_model->blockSignals(true);
    // A caption being edited loses the focus while the control goes: its
    // end may no longer reach this object.
    if (m_editor)
        static_cast<CaptionEditor *>(m_editor.data())->done = nullptr;
}

// The geometry is marked stale even while Redraw is off; only the repaint is held back. A call
// such as itemRect() made in that time still gets a fresh layout.
void ScheduleControl::invalidate()
{
    m_dirty = true;
    if (m_model->Redraw())
        update();
}

void ScheduleControl::contentChanged()
{
    invalidate();
}

void ScheduleControl::displayChanged()
{
    invalidate();
}

// Rebuilds the geometry on demand, so several changes in a row cost one rebuild at the next read.
// m_dirty is cleared first because scrollToWorkingHours() calls layout() again and would otherwise
// recurse without end. The result refers to m_layout itself, so a later rebuild changes what the
// caller holds.
const ScheduleLayout &ScheduleControl::layout()
{
    if (m_dirty) {
        m_dirty = false;
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        m_layout.update(*m_model, size(), fontMetrics(), extent);
        syncScrollBars();
        // In the month view, or while the body has no height, the request stays pending and is met
        // by a later rebuild that has a day view with room.
        if (m_scrollToHours && !m_layout.monthly && m_layout.body.height() > 0) {
            m_scrollToHours = false;
            scrollToWorkingHours();
        }
    }
    return m_layout;
}

// Runs in the middle of a rebuild and therefore reads m_layout directly.
void ScheduleControl::syncScrollBars()
{
    const ScheduleLayout &l = m_layout;
    if (l.monthly) {
        m_vbar->hide();
        m_hbar->hide();
        return;
    }
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_vbar->setGeometry(l.body.right() + 1, l.body.top(), extent, l.body.height());
    // The range is the part of the content that does not fit: 960 pixels in a body of 400 give 0
    // to 560, and setRange() pulls a larger old value back to 560. Content that fits gives 0 to 0.
    m_vbar->setRange(0, qMax(0, l.contentHeight - l.body.height()));
    m_vbar->setPageStep(qMax(1, l.body.height()));
    m_vbar->setSingleStep(l.slotHeight);
    m_vbar->show();
    if (l.horizontalBar) {
        m_hbar->setGeometry(l.body.left(), l.body.bottom() + 1, l.body.width(), extent);
        m_hbar->setRange(0, qMax(0, l.contentWidth - l.body.width()));
        m_hbar->setPageStep(qMax(1, l.body.width()));
        m_hbar->setSingleStep(l.columns.isEmpty() ? 20 : l.columns.first().width);
        m_hbar->show();
    } else {
        // Without this an old sideways position could come back when the bar is next shown.
        m_hbar->setValue(0);
        m_hbar->hide();
    }
}

void ScheduleControl::scrollToWorkingHours()
{
    const ScheduleLayout &l = layout();
    if (l.monthly)
        return;
    // Leaves four pixels above the start of the working day; the bar itself clamps a value beyond
    // its range.
    m_vbar->setValue(qMax(0, l.yOf(m_model->dayStartMinute()) - 4));
}

QPoint ScheduleControl::contentOffset() const
{
    return QPoint(m_layout.horizontalBar ? m_hbar->value() : 0, m_vbar->value());
}

// Content coordinates start at the top left of the whole scrolled area. With the body's top at 40
// and the vertical bar at 300, content y 480 lands at 480 + 40 - 300 = 220 in the control.
// hitTest() applies the reverse.
QRect ScheduleControl::contentToWidget(const QRect &r) const
{
    return r.translated(m_layout.body.topLeft() - contentOffset());
}

// Rounds to the nearest slot boundary, halves upwards: with 30-minute slots 44 gives (44 + 15) /
// 30 * 30 = 30, and 45 gives 60. The slot length must not be zero. A minute before midnight can
// come out negative; updatePreview() bounds it.
int ScheduleControl::snap(int minute) const
{
    const int slot = int(m_model->SlotMinutes());
    return (minute + slot / 2) / slot * slot;
}

void ScheduleControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the flag is set: Qt follows a resize with a paint, and the rebuild waits for the next
    // reader of layout().
    m_dirty = true;
}

void ScheduleControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_dirty = true;
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // leaves the user's scroll position alone. A show from within the program scrolls to the
    // working hours again.
    if (!event->spontaneous())
        m_scrollToHours = true;
}

// The month view fills in cell, the day views column and minute; what does not apply stays -1, so
// callers check before they index. The item is given as a key, which stays harmless to look up
// after the item is gone.
ScheduleControl::Hit ScheduleControl::hitTest(const QPoint &pos)
{
    const ScheduleLayout &l = layout();
    Hit hit;
    if (l.monthly) {
        hit.cell = l.cellAt(pos);
        if (hit.cell < 0)
            return hit;
        hit.area = Hit::Cell;
        const ScheduleLayout::DayCell &cell = l.cells.at(hit.cell);
        // Only chips the cell has room for can be hit; the tooltip from dayList() covers the
        // others.
        const int fit = l.chipsThatFit(cell);
        for (int i = 0; i < fit; ++i)
            if (l.chipRect(cell, i).contains(pos))
                hit.key = cell.items.at(i)->key();
        return hit;
    }
    if (l.planner.contains(pos)) {
        hit.area = Hit::Planner;
        const auto rows = plannerRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).second.contains(pos)) {
                hit.plannerRow = i;
                hit.key = rows.at(i).first->key();
            }
        return hit;
    }
    if (l.header.contains(pos) || l.corner.contains(pos)) {
        hit.area = Hit::Header;
        // The header moves sideways with the columns but not up and down, so only the x offset
        // counts. For the ruler below it is the reverse.
        hit.column = l.columnAt(pos.x() - l.body.left() + contentOffset().x());
        return hit;
    }
    if (l.ruler.contains(pos)) {
        hit.area = Hit::Ruler;
        hit.minute = l.minuteAt(pos.y() - l.body.top() + contentOffset().y());
        return hit;
    }
    if (!l.body.contains(pos))
        return hit;
    hit.area = Hit::Body;
    const QPoint c = pos - l.body.topLeft() + contentOffset();
    hit.column = l.columnAt(c.x());
    hit.minute = l.minuteAt(c.y());
    if (hit.column < 0)
        return hit;
    const ScheduleLayout::Column &column = l.columns.at(hit.column);
    // Later items are drawn over earlier ones: the last that holds the
    // point is the one the user sees there.
    for (int i = int(column.items.size()) - 1; i >= 0; --i) {
        const QRect r = l.itemRect(column, column.items.at(i));
        if (r.contains(c)) {
            hit.key = column.items.at(i).item->key();
            // The lowest pixels serve as the resize handle. QRect::bottom() is top + height - 1,
            // so an item at 100 with height 30 ends at 129 and its handle covers 125 to 129. Items
            // lower than 12 pixels have no handle, which leaves their whole area for moving.
            hit.bottomEdge = r.height() >= 12 && c.y() >= r.bottom() - 4;
            break;
        }
    }
    return hit;
}

// In the day views the result is clipped to the body, so an item scrolled out of sight also gives
// an empty rectangle; openTextEditor() relies on this to open nothing there.
QRect ScheduleControl::itemRect(long key)
{
    const ScheduleLayout &l = layout();
    const ScheduleItem *item = m_model->Items().Item(key);
    if (!item)
        return QRect();
    if (l.monthly) {
        const int c = l.cellOf(item->ItemDate());
        if (c < 0)
            return QRect();
        const ScheduleLayout::DayCell &cell = l.cells.at(c);
        // indexOf() wants the list's own pointer type; the cast serves only the comparison, and
        // the item is not changed through it.
        const int i = int(cell.items.indexOf(const_cast<ScheduleItem *>(item)));
        return i >= 0 && i < l.chipsThatFit(cell) ? l.chipRect(cell, i) : QRect();
    }
    const int c = l.columnOf(item->ItemDate(), item->OwnerName());
    if (c < 0)
        return QRect();
    const ScheduleLayout::Column &column = l.columns.at(c);
    for (const ScheduleLayout::Placed &placed : column.items)
        if (placed.item == item)
            return contentToWidget(l.itemRect(column, placed)).intersected(l.body);
    return QRect();
}

QRect ScheduleControl::slotRect(const QDate &date, const QString &owner, const QTime &time)
{
    const ScheduleLayout &l = layout();
    if (l.monthly) {
        const int c = l.cellOf(date);
        return c < 0 ? QRect() : l.cells.at(c).rect;
    }
    const int c = l.columnOf(date, owner);
    if (c < 0 || !time.isValid())
        return QRect();
    const ScheduleLayout::Column &column = l.columns.at(c);
    const int minute = time.hour() * 60 + time.minute();
    // Kept in content coordinates, which the scrolling below does not alter. A slot out of view is
    // put a third of the way down: top 900 in a body of 300 sets the bar to 800, as far as its
    // range allows. contentToWidget() then reads the new offsets.
    const QRect content(column.x, l.yOf(minute), column.width, l.slotHeight);
    // Into view first.
    if (content.top() < m_vbar->value() || content.bottom() > m_vbar->value() + l.body.height())
        m_vbar->setValue(content.top() - l.body.height() / 3);
    if (l.horizontalBar
        && (content.left() < m_hbar->value() || content.right() > m_hbar->value() + l.body.width()))
        m_hbar->setValue(content.left());
    return contentToWidget(content).intersected(l.body);
}

// A key the model does not know clears the selection instead of leaving the old one.
void ScheduleControl::selectItem(long key)
{
    m_selectedKey = m_model->Items().Item(key) ? key : 0;
    if (m_selectedKey) {
        const ScheduleItem *item = m_model->Items().Item(key);
        // slotRect() is called for its scrolling alone; the rectangle is not needed.
        if (item->startMinute() >= 0)
            slotRect(item->ItemDate(), item->OwnerName(), item->startTime());
    }
    update();
}

void ScheduleControl::showDateRequested()
{
    const ScheduleLayout &l = layout();
    // The selection passes from an item to the marked slot, so Return now adds an item there.
    m_selectedKey = 0;
    m_slotDate = m_model->markedDate();
    m_slotOwner = l.columns.isEmpty() ? QString() : l.columns.first().owner;
    const QTime t = m_model->markedTime();
    // Rounds down to the slot that holds the time: 9:50 is minute 590, and with 30-minute slots
    // 590 / 30 * 30 = 570, which is 9:30.
    m_slotMinute = (t.hour() * 60 + t.minute()) / int(m_model->SlotMinutes()) * int(m_model->SlotMinutes());
    // A request still pending would scroll away from this time at a later rebuild.
    m_scrollToHours = false;
    slotRect(m_slotDate, m_slotOwner, t);
    update();
}

// ---- mouse and keys ----

void ScheduleControl::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // The caption is stored before the hit test, which then sees the schedule as changed. The
    // focus change above may already have posted the editor's own end; that call later finds
    // m_editor null and returns.
    if (m_editor)
        closeTextEditor(true);
    // The right button selects like the left one but starts no gesture.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const Hit hit = hitTest(event->position().toPoint());
    m_gesture = Gesture::None;
    if (hit.area == Hit::Planner) {
        // Unlike a press in the body, selectItem() also scrolls the item into view. No gesture
        // starts from the planner.
        if (hit.key)
            selectItem(hit.key);
        return;
    }
    if (hit.key) {
        m_selectedKey = hit.key;
        // -1 stands for no chosen slot and makes addAtSelection() do nothing.
        m_slotMinute = -1;
        if (event->button() == Qt::LeftButton) {
            const ScheduleItem *item = m_model->Items().Item(hit.key);
            m_gesture = Gesture::Pressed;
            m_gestureKey = hit.key;
            m_pressPos = event->position().toPoint();
            m_pressOnEdge = hit.bottomEdge && !m_layout.monthly;
            // Minutes between the item's start and the point where it is held, so that it does not
            // jump to the pointer when dragged. An item from 9:00 (540) gripped at 9:20 (560)
            // gives 20. The month view has no minute under the point and uses 0.
            m_grabMinutes = hit.minute >= 0 ? hit.minute - item->startMinute() : 0;
        }
    } else if (hit.area == Hit::Body && hit.column >= 0) {
        const ScheduleLayout::Column &column = m_layout.columns.at(hit.column);
        const int slot = int(m_model->SlotMinutes());
        m_selectedKey = 0;
        m_slotDate = column.date;
        m_slotOwner = column.owner;
        m_slotMinute = hit.minute / slot * slot;
    } else if (hit.area == Hit::Cell) {
        m_selectedKey = 0;
        m_slotDate = m_layout.cells.at(hit.cell).date;
        // A month cell tells neither owner nor time, so an item added here gets the owner at
        // position 0 and the start of the working day.
        m_slotOwner = m_model->Owners().Name(0);
        m_slotMinute = m_model->dayStartMinute();
    }
    update();
}

// With no gesture running, a move only sets the cursor. Pressed becomes Moving or Resizing once
// the pointer has gone far enough; from then on each move refreshes m_preview, and the item itself
// stays as it is until the release.
void ScheduleControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_gesture == Gesture::None) {
        const Hit hit = hitTest(pos);
        setCursor(hit.key && hit.bottomEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // The release may have gone elsewhere, for instance to a dialog. A move without the button
    // shows that, and the gesture ends without a change to the item.
    if (!(event->buttons() & Qt::LeftButton)) {
        dropGesture();
        return;
    }
    if (m_gesture == Gesture::Pressed) {
        // Keeps the small shake of a click from becoming a drag. manhattanLength() adds both
        // directions: 4 right and 3 down count as 7.
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        if (m_pressOnEdge) {
            m_gesture = Gesture::Resizing;
        } else {
            // The key is copied and the gesture set to None before the handlers run, so moves that
            // arrive while one of them shows a dialog are not taken for this drag.
            const long key = m_gestureKey;
            m_gesture = Gesture::None;
            // The program may refuse the drag, and may ask the user
            // something first, while the button may have been let go.
            if (!m_model->userDragItem(key))
                return;
            if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
                // The gesture is already None, and dropGesture() would stay silent in that state,
                // so the end is announced here directly.
                emit DragEnded(key);
                return;
            }
            m_gestureKey = key;
            m_gesture = Gesture::Moving;
        }
        // Looked up by key only now, since a handler of the drag event may have removed the item.
        const ScheduleItem *item = m_model->Items().Item(m_gestureKey);
        if (!item) {
            dropGesture();
            return;
        }
        // Starts from the item's present place and length, so whatever the gesture does not change
        // goes back to the model as it was.
        m_preview = Preview{item->ItemDate(), item->OwnerName(), item->startMinute(), int(item->Minutes())};
        setCursor(m_gesture == Gesture::Resizing ? Qt::SizeVerCursor : Qt::ClosedHandCursor);
    }
    // autoScroll() has no mouse event to ask and works from this point while the pointer rests.
    m_lastPos = pos;
    updatePreview(pos);
    const QRect &b = m_layout.body;
    // The zone is the outer 12 pixels of the body and everything beyond them, so scrolling
    // continues when the pointer leaves the control.
    const bool nearEdge = !m_layout.monthly
                          && (pos.y() < b.top() + 12 || pos.y() > b.bottom() - 12
                              || (m_layout.horizontalBar && (pos.x() < b.left() + 12 || pos.x() > b.right() - 12)));
    if (nearEdge && !m_scroller->isActive())
        m_scroller->start();
    else if (!nearEdge)
        m_scroller->stop();
    update();
}

// Works out the drop place or new length for a pointer position without touching the model. In the
// month view only the date follows the pointer; owner, start and length stay the item's own.
void ScheduleControl::updatePreview(const QPoint &pos)
{
    const ScheduleLayout &l = layout();
    const ScheduleItem *item = m_model->Items().Item(m_gestureKey);
    if (!item) {
        dropGesture();
        return;
    }
    if (l.monthly) {
        const int c = l.cellAt(pos);
        if (c >= 0)
            m_preview.date = l.cells.at(c).date;
        return;
    }
    if (l.columns.isEmpty())
        return;
    // Holding the point inside the body makes a pointer beyond the edge count as the nearest
    // visible place.
    const QPoint inside(qBound(l.body.left(), pos.x(), l.body.right()), qBound(l.body.top(), pos.y(), l.body.bottom()));
    const QPoint c = inside - l.body.topLeft() + contentOffset();
    const int minute = l.minuteAt(c.y());
    if (m_gesture == Gesture::Moving) {
        // A pointer to the right of the last column stays on that column, and a negative answer
        // from columnAt() becomes column 0.
        const int index = qBound(0, l.columnAt(qMin(c.x(), l.contentWidth - 1)), int(l.columns.size()) - 1);
        const ScheduleLayout::Column &column = l.columns.at(index);
        m_preview.date = column.date;
        m_preview.owner = l.ownerless ? item->OwnerName() : column.owner;
        // Held 20 minutes below its start at 10:25 (625), an item wants to start at 605, which
        // snaps to 600 with 30-minute slots. The upper bound makes it end by midnight: 60 minutes
        // can start at 1380 at the latest, and a length over a day starts at 0.
        m_preview.start = qBound(0, snap(minute - m_grabMinutes), qMax(0, 24 * 60 - m_preview.minutes));
    } else if (m_gesture == Gesture::Resizing) {
        const int slot = int(m_model->SlotMinutes());
        int end = snap(minute);
        // The end stays at least at the next slot boundary after the start. A start at 550 with
        // 30-minute slots gives (550 / 30 + 1) * 30 = 570, so the shortest length there is 20
        // minutes. The end is also cut at midnight.
        if (end <= m_preview.start)
            end = (m_preview.start / slot + 1) * slot;
        m_preview.minutes = qMin(end, 24 * 60) - m_preview.start;
    }
}

void ScheduleControl::autoScroll()
{
    // The gesture may have ended since the timer was started; the timer then stops itself at its
    // next tick.
    if (m_gesture != Gesture::Moving && m_gesture != Gesture::Resizing) {
        m_scroller->stop();
        return;
    }
    const QRect &b = m_layout.body;
    const int step = qMax(4, m_layout.slotHeight / 2);
    if (m_lastPos.y() < b.top() + 12)
        m_vbar->setValue(m_vbar->value() - step);
    else if (m_lastPos.y() > b.bottom() - 12)
        m_vbar->setValue(m_vbar->value() + step);
    if (m_layout.horizontalBar) {
        if (m_lastPos.x() < b.left() + 12)
            m_hbar->setValue(m_hbar->value() - step);
        else if (m_lastPos.x() > b.right() - 12)
            m_hbar->setValue(m_hbar->value() + step);
    }
    // The content has moved under a resting pointer, so the same position now means another time
    // or column.
    updatePreview(m_lastPos);
    update();
}

void ScheduleControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_gesture == Gesture::Moving || m_gesture == Gesture::Resizing)
        finishGesture();
    else
        m_gesture = Gesture::None;
    setCursor(Qt::ArrowCursor);
}

void ScheduleControl::finishGesture()
{
    const Gesture gesture = m_gesture;
    const long key = m_gestureKey;
    const Preview preview = m_preview;
    // Settled before the program hears of it: its handlers may ask the
    // user something or change the schedule.
    endGesture();
    if (gesture == Gesture::Moving) {
        // The control does not compare old and new place: a drop where the drag began also reaches
        // the model, with unchanged values.
        m_model->userMoveItem(key, preview.date, preview.owner, QTime(preview.start / 60, preview.start % 60));
        emit DragEnded(key);
    } else if (gesture == Gesture::Resizing) {
        m_model->userResizeItem(key, preview.minutes);
    }
}

// m_gestureKey and m_preview keep their values; dropGesture() still needs the key afterwards.
void ScheduleControl::endGesture()
{
    m_gesture = Gesture::None;
    m_scroller->stop();
    update();
}

void ScheduleControl::dropGesture()
{
    // Read before endGesture() resets it. Only a move was announced through BeforeDragItem, so a
    // dropped resize sends no DragEnded.
    const bool dragging = m_gesture == Gesture::Moving;
    endGesture();
    if (dragging)
        emit DragEnded(m_gestureKey);
}

int ScheduleControl::itemCount() const
{
    return m_model->Items().Count();
}

QStringList ScheduleControl::itemSummaries() const
{
    QStringList list;
    for (long key : m_model->Items().keys()) {
        const ScheduleItem *item = m_model->Items().Item(key);
        // The caption is cut at the first carriage return and then at the first line feed, so
        // either kind of line break ends it.
        list << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(item->ItemDate().toString(Qt::ISODate), item->StartText(), item->OwnerName())
                    .arg(item->Minutes())
                    .arg(item->Caption().section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0));
    }
    return list;
}

void ScheduleControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt delivers the second press of a double click as this event and not as a press. A gesture
    // still open must not go on while the handlers below run.
    dropGesture();
    const Hit hit = hitTest(event->position().toPoint());
    if (hit.key) {
        if (m_model->userEditItem(hit.key))
            openTextEditor(hit.key);
        return;
    }
    if (hit.area == Hit::Body && hit.column >= 0) {
        const int slot = int(m_model->SlotMinutes());
        m_slotDate = m_layout.columns.at(hit.column).date;
        m_slotOwner = m_layout.columns.at(hit.column).owner;
        m_slotMinute = hit.minute / slot * slot;
        addAtSelection();
    } else if (hit.area == Hit::Cell) {
        m_slotDate = m_layout.cells.at(hit.cell).date;
        m_slotOwner = m_model->Owners().Name(0);
        m_slotMinute = m_model->dayStartMinute();
        addAtSelection();
    }
}

void ScheduleControl::addAtSelection()
{
    if (!m_slotDate.isValid() || m_slotMinute < 0)
        return;
    const long key = m_model->userAddItem(m_slotDate, m_slotOwner, QTime(m_slotMinute / 60, m_slotMinute % 60),
                                          m_model->SlotMinutes());
    // A program handler may have removed the new item again by now, so the key is looked up before
    // it is selected.
    if (key && m_model->Items().Item(key))
        selectItem(key);
}

void ScheduleControl::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent, so a scrolling area around the month view can
    // use it.
    if (m_layout.monthly) {
        event->ignore();
        return;
    }
    const bool sideways = (event->modifiers() & Qt::ShiftModifier)
                          || qAbs(event->angleDelta().x()) > qAbs(event->angleDelta().y());
    QScrollBar *bar = sideways && m_layout.horizontalBar ? m_hbar : m_vbar;
    // The bar applies its own step and range. sendEvent() delivers at once and does not take
    // ownership of the event.
    QApplication::sendEvent(bar, event);
}

// Keys that return here count as handled, even when nothing was selected. The others reach
// QWidget, which passes them on to the parent.
void ScheduleControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
        if (m_selectedKey)
            m_model->userDeleteItem(m_selectedKey);
        return;
    case Qt::Key_F2:
        if (m_selectedKey && m_model->userEditText(m_selectedKey))
            openTextEditor(m_selectedKey);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selectedKey) {
            if (m_model->userEditItem(m_selectedKey))
                openTextEditor(m_selectedKey);
        } else {
            addAtSelection();
        }
        return;
    case Qt::Key_Escape:
        // Escape without a running drag goes on to QWidget, so a dialog around the control can
        // still be closed with it.
        if (m_gesture == Gesture::Moving || m_gesture == Gesture::Resizing) {
            dropGesture();
            setCursor(Qt::ArrowCursor);
            return;
        }
        break;
    case Qt::Key_Up:
        // triggerAction() uses the steps set in syncScrollBars() and stays within the bar's range.
        m_vbar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        m_vbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_PageUp:
        m_vbar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        m_vbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Left:
        m_hbar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Right:
        m_hbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ScheduleControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // During a gesture the control keeps receiving the mouse outside its own area, so the drag
    // cursor stays.
    if (m_gesture == Gesture::None)
        setCursor(Qt::ArrowCursor);
}

// The tip is chosen when Qt asks for it. An item under the pointer gives its own text, free space
// in a month cell with items lists the day, and elsewhere or during a gesture the tip is hidden.
bool ScheduleControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitTest(help->pos());
        const ScheduleItem *item = hit.key ? m_model->Items().Item(hit.key) : nullptr;
        if (item && m_gesture == Gesture::None)
            QToolTip::showText(help->globalPos(), tipFor(*item), this);
        else if (hit.area == Hit::Cell && m_gesture == Gesture::None && !m_layout.cells.at(hit.cell).items.isEmpty())
            QToolTip::showText(help->globalPos(), dayList(m_layout.cells.at(hit.cell)), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

QString ScheduleControl::tipFor(const ScheduleItem &item) const
{
    const int s = item.startMinute();
    const int e = item.endMinute();
    // The remainder turns an end at minute 1440, midnight, into 0.
    QString tip = QStringLiteral("%1 \u2013 %2 (%3 min)")
                      .arg(SchedulePalette::shortTime(s), SchedulePalette::shortTime(e % (24 * 60)))
                      .arg(item.Minutes());
    QString caption = item.Caption();
    caption.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!caption.trimmed().isEmpty())
        tip += QLatin1Char('\n') + caption.trimmed();
    if (!item.NoteText().trimmed().isEmpty())
        tip += QStringLiteral("\n\n") + item.NoteText().trimmed();
    return tip;
}

QString ScheduleControl::dayList(const ScheduleLayout::DayCell &cell) const
{
    // Every item of a month day, also those its cell has no room for.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines;
    // A tooltip cannot be scrolled, so a crowded day is cut: 45 items give 40 lines and "+ 5
    // more".
    const int shown = 40;
    for (int i = 0; i < cell.items.size() && i < shown; ++i) {
        const ScheduleItem *item = cell.items.at(i);
        lines << SchedulePalette::shortTime(item->startMinute()) + QStringLiteral("  ")
                     + item->Caption().section(breaks, 0, 0);
    }
    if (cell.items.size() > shown)
        lines << QStringLiteral("+ %1 more").arg(cell.items.size() - shown);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(cell.date, QStringLiteral("dddd, MMMM d"))
           + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

// ---- the in-place text editor ----

void ScheduleControl::openTextEditor(long key)
{
    // There is one m_editor and one m_editorKey, so an editor still open is ended first. Storing
    // its text may change the layout, which is why item and rectangle are fetched afterwards.
    closeTextEditor(true);
    const ScheduleItem *item = m_model->Items().Item(key);
    const QRect r = itemRect(key);
    if (!item || r.isEmpty())
        return;
    auto *editor = new CaptionEditor(this);
    editor->setPlainText(item->Caption());
    // Gives a small item room to type: 60 by 20 pixels with a line height of 15 become 180 by 68.
    // At the control's edge the editor is cut off and not shifted.
    editor->setGeometry(QRect(r.topLeft(), QSize(qMax(r.width(), 180), qMax(r.height(), 4 * m_layout.lineHeight + 8)))
                            .intersected(rect()));
    // Posted, not called directly: done runs inside the editor's key or focus handler, which
    // should return before the editor is closed. With this as context, Qt drops the call if the
    // control has been destroyed by then.
    editor->done = [this](bool keep) { QTimer::singleShot(0, this, [this, keep] { closeTextEditor(keep); }); };
    m_editor = editor;
    m_editorKey = key;
    editor->show();
    editor->setFocus();
    editor->selectAll();
}

void ScheduleControl::closeTextEditor(bool keep)
{
    if (!m_editor)
        return;
    QPlainTextEdit *editor = m_editor;
    // Cleared before the caption is set, since that can lead back here through the model's
    // signals; a nested call then finds no editor and returns.
    m_editor = nullptr;
    if (keep)
        if (ScheduleItem *item = m_model->Items().Item(m_editorKey))
            item->SetCaption(editor->toPlainText());
    m_editorKey = 0;
    // hide() takes the focus from the editor, and its focusOutEvent() would otherwise report a
    // second end.
    static_cast<CaptionEditor *>(editor)->done = nullptr;
    editor->hide();
    // Deletion waits for the event loop, because a handler of the editor may still be on the call
    // stack.
    editor->deleteLater();
    setFocus();
}

// ---- the day planner beside the daily view ----

QList<QPair<ScheduleItem *, QRect>> ScheduleControl::plannerRows()
{
    QList<QPair<ScheduleItem *, QRect>> rows;
    const ScheduleLayout &l = layout();
    if (l.planner.isEmpty())
        return rows;
    QVector<ScheduleItem *> items;
    for (const ScheduleLayout::Column &column : l.columns)
        for (const ScheduleLayout::Placed &placed : column.items)
            items.append(placed.item);
    // The items were gathered column by column; the stable sort merges them by start and keeps the
    // column order among equal starts.
    std::stable_sort(items.begin(), items.end(), [](const ScheduleItem *a, const ScheduleItem *b) {
        return a->startMinute() < b->startMinute();
    });
    const int rowHeight = l.lineHeight + 8;
    int y = SchedulePalette::plannerListTop(l);
    for (ScheduleItem *item : items) {
        // Leaves at least a row's height free at the bottom. With the first row at 100, rows of 24
        // and the bottom at 200, rows start at 100, 124 and 148; the next would end at 196, beyond
        // 176. Items left out have no row to click.
        if (y + rowHeight > l.planner.bottom() - rowHeight)
            break;
        rows.append({item, QRect(l.planner.left() + 8, y, l.planner.width() - 16, rowHeight)});
        y += rowHeight;
    }
    return rows;
}

} // namespace zui
