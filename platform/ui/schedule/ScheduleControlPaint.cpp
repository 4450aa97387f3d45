// The drawing of the schedule control.
#include "platform/ui/schedule/ScheduleControl.h"

#include "platform/ui/schedule/SchedulePalette.h"

#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyle>

namespace zui {

namespace {

// Paints the schedule in one of two views: a month grid, or day columns with a header above, a
// time ruler beside them and an optional planner panel. paintEvent picks the view from the layout;
// the paint methods take geometry from m_layout and data from the model. Body, ruler and header
// apply the same scroll offset, so times and columns line up. One painter is handed from method to
// method, so a clip, translation or opacity set in one has to be undone before the next draws.
// Dates are written in US English whatever the system's locale.
QLocale usLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Splits a caption at its line breaks and drops blank lines from the end only; blank lines at the
// start or in the middle stay. A caption that is empty or all blank gives an empty list, so
// callers must check before taking first().
QStringList captionLines(const QString &caption)
{
    // The two-character break stands first in the pattern so that it counts as one break, not two:
    // "a\r\nb\r\n" splits into "a", "b" and "", and the loop below then drops the last.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = caption.split(breaks);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Minutes since local midnight, 0 to 1439, the unit yOf() is given throughout: 13:05 gives 785.
int nowMinute()
{
    const QTime now = QTime::currentTime();
    return now.hour() * 60 + now.minute();
}

// Draws a tick as one stroke through three points set as fractions of the box, so it scales with
// the mark size. The painter's pen and brush stay changed afterwards.
void drawCheck(QPainter &p, const QRect &box, const QColor &color)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.15, box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.82);
    path.lineTo(box.left() + box.width() * 0.88, box.top() + box.height() * 0.2);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawBell(QPainter &p, const QRect &box, const QColor &color)
{
    // QRectF's right() is left plus width, while QRect's is one less. The conversion lets the two
    // curves below mirror each other exactly about the centre.
    const QRectF b(box);
    QPainterPath path;
    path.moveTo(b.left() + b.width() * 0.15, b.top() + b.height() * 0.75);
    path.cubicTo(b.left() + b.width() * 0.3, b.top() + b.height() * 0.6, b.left() + b.width() * 0.2,
                 b.top() + b.height() * 0.1, b.center().x(), b.top() + b.height() * 0.1);
    path.cubicTo(b.right() - b.width() * 0.2, b.top() + b.height() * 0.1, b.right() - b.width() * 0.3,
                 b.top() + b.height() * 0.6, b.right() - b.width() * 0.15, b.top() + b.height() * 0.75);
    // Closing the path draws the straight lower rim between the ends of the two curves; the small
    // ellipse underneath is the clapper.
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.drawEllipse(QPointF(b.center().x(), b.top() + b.height() * 0.86), b.width() * 0.12, b.width() * 0.12);
}

} // namespace

void ScheduleControl::paintEvent(QPaintEvent *event)
{
    // While drawing is off the control still answers the window system's
    // requests with what it holds, but asks for no painting itself.
    QPainter p(this);
    // The paint methods below read m_layout directly; this is the one place in the drawing that
    // goes through layout().
    const ScheduleLayout &l = layout();
    p.fillRect(rect(), SchedulePalette::background());
    if (l.monthly)
        paintMonth(p);
    else
        paintDays(p, event->rect());
}

void ScheduleControl::paintDays(QPainter &p, const QRect &)
{
    const ScheduleLayout &l = m_layout;
    // The body has to come first. paintItem sets clips that replace the body's, so the stripe or
    // caption of an item partly scrolled out can reach past the edge, and the ruler, header and
    // planner painted later cover it.
    paintBody(p);
    paintRuler(p);
    paintHeader(p);
    // The square between the scroll bars and the strip under the ruler.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // QRect's right() is the last pixel inside, so the neighbouring area starts at right() + 1.
    // The same holds for bottom() below.
    p.fillRect(QRect(l.body.right() + 1, 0, extent, l.header.height()), SchedulePalette::headerFill());
    p.setPen(SchedulePalette::dayLine());
    p.drawLine(l.body.right() + 1, l.header.bottom(), l.body.right() + extent, l.header.bottom());
    // A horizontal bar leaves two more gaps at the bottom: one under the ruler, and the corner
    // where the two bars meet.
    if (l.horizontalBar) {
        p.fillRect(QRect(0, l.body.bottom() + 1, l.body.left(), extent), SchedulePalette::headerFill());
        p.fillRect(QRect(l.body.right() + 1, l.body.bottom() + 1, extent, extent), palette().window());
    }
    if (!l.planner.isEmpty())
        paintPlanner(p);
}

// Draws in layers, each over the one before: hours, picked slot, grid lines, items, current time,
// drag preview. Changing the order changes what hides what.
void ScheduleControl::paintBody(QPainter &p)
{
    const ScheduleLayout &l = m_layout;
    if (l.body.isEmpty())
        return;
    p.save();
    p.setClipRect(l.body);
    const QPoint offset = contentOffset();
    // From here on the drawing is in content coordinates. With the body at y 50 and a scroll
    // offset of 400, content y 400 lands on 400 + 50 - 400 = 50, the body's top edge.
    p.translate(l.body.topLeft() - offset);
    const QRect visible(offset, l.body.size());
    // Only columns in view are drawn. The loops run to last inclusive and also test against the
    // column count, which keeps them from indexing an empty list.
    const auto [first, last] = l.columnsBetween(visible.left(), visible.right() + 1);
    const int work0 = l.yOf(m_model->dayStartMinute());
    const int work1 = l.yOf(m_model->dayEndMinute());
    const QDate today = QDate::currentDate();
    // Slot lines stop at the end of the content when the columns don't fill the view.
    const int right = qMin(visible.right() + 1, l.contentWidth);

    // Working hours white (today's faintly blue), the rest grey.
    for (int i = first; i <= last && i < l.columns.size(); ++i) {
        const ScheduleLayout::Column &column = l.columns.at(i);
        // The strip spans the visible height, not the whole day. The working hours are cut to it,
        // so nothing is filled for them when they are scrolled out of sight.
        const QRect strip(column.x, visible.top(), column.width, visible.height());
        p.fillRect(strip, SchedulePalette::offHours());
        p.fillRect(QRect(column.x, work0, column.width, work1 - work0).intersected(strip),
                   column.date == today ? SchedulePalette::todayHours() : SchedulePalette::background());
    }
    // Columns narrower than the view leave a rest at the right, which gets the off-hours grey.
    if (l.contentWidth < visible.right() + 1)
        p.fillRect(QRect(l.contentWidth, visible.top(), visible.right() + 1 - l.contentWidth, visible.height()),
                   SchedulePalette::offHours());

    // The slot the user picked (or the program showed).
    if (!m_selectedKey && m_slotMinute >= 0 && m_slotDate.isValid()) {
        // A negative result means the slot's date and owner have no column on show, and then
        // nothing is marked.
        const int c = l.columnOf(m_slotDate, m_slotOwner);
        if (c >= 0) {
            const ScheduleLayout::Column &column = l.columns.at(c);
            p.fillRect(QRect(column.x + 1, l.yOf(m_slotMinute) + 1, column.width - 2, l.slotHeight - 1),
                       SchedulePalette::slotSelection());
        }
    }

    // Slot and hour lines, then the column and day lines.
    const int slot = l.slotMinutes;
    // Slots are found by division, so slotHeight and slotMinutes must not be zero. With slots 20
    // pixels high and content 410 to 809 in view, this gives slots 20 to 41; the one extra line is
    // clipped. The upper limit includes the line that closes the day, slot 48 for half hours.
    const int firstSlot = qMax(0, visible.top() / l.slotHeight);
    const int lastSlot = qMin(24 * 60 / slot, visible.bottom() / l.slotHeight + 1);
    const int left = l.columns.isEmpty() ? 0 : l.columns.at(first).x;
    for (int k = firstSlot; k <= lastSlot; ++k) {
        const int minute = k * slot;
        const int y = l.yOf(minute);
        p.setPen(minute % 60 == 0 ? SchedulePalette::hourLine() : SchedulePalette::slotLine());
        p.drawLine(left, y, right, y);
    }
    for (int i = first; i <= last && i < l.columns.size(); ++i) {
        const ScheduleLayout::Column &column = l.columns.at(i);
        // A day ends at the last column, or where the next one starts a new day. Other column
        // edges separate owners within a day and get the lighter role of ownerLine.
        const bool dayEnd = i + 1 == l.columns.size() || l.columns.at(i + 1).firstOfDay;
        p.setPen(dayEnd ? SchedulePalette::dayLine() : SchedulePalette::ownerLine());
        const int x = column.x + column.width - 1;
        p.drawLine(x, visible.top(), x, visible.bottom());
    }

    // The items.
    p.setRenderHint(QPainter::Antialiasing, true);
    // Resizing counts as well as moving here, because both change the times shown by the preview.
    const bool moving = m_gesture == Gesture::Moving || m_gesture == Gesture::Resizing;
    for (int i = first; i <= last && i < l.columns.size(); ++i) {
        const ScheduleLayout::Column &column = l.columns.at(i);
        // Leaving the loop at the first item below the view relies on the column's items being
        // sorted by top. Their bottoms follow no such order, so an item that ends above the view
        // is only skipped.
        for (const ScheduleLayout::Placed &placed : column.items) {
            if (placed.top > visible.bottom())
                break;
            if (placed.bottom < visible.top())
                continue;
            const QRect r = l.itemRect(column, placed);
            // The item being dragged stays in its old place, faded to 35 percent when a preview
            // shows the new one. Without a preview it keeps full strength.
            const bool dragged = moving && placed.item->key() == m_gestureKey;
            if (dragged)
                p.setOpacity(m_model->DragPreview() ? 0.35 : 1.0);
            // paintItem expects antialiasing to be switched on by its caller, as is done before
            // this loop and again before the ghost is drawn.
            paintItem(p, *placed.item, r, placed.item->key() == m_selectedKey, false);
            if (dragged)
                p.setOpacity(1.0);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // The current time across today's columns.
    if (m_model->ShowTimeLine()) {
        const int y = l.yOf(nowMinute());
        // Each of today's columns gets the line, but the dot is drawn once, at the day's first
        // column. If that column is scrolled out, the line appears without a dot.
        bool dot = true;
        for (int i = first; i <= last && i < l.columns.size(); ++i) {
            const ScheduleLayout::Column &column = l.columns.at(i);
            if (column.date != today)
                continue;
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(SchedulePalette::nowLine(), 2));
            p.drawLine(column.x, y, column.x + column.width - 1, y);
            if (dot && column.firstOfDay) {
                p.setPen(Qt::NoPen);
                p.setBrush(SchedulePalette::nowLine());
                p.drawEllipse(QPoint(column.x + 1, y), 4, 4);
                dot = false;
            }
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }

    // Where the dragged item would go.
    if (moving && m_model->DragPreview()) {
        // The item is looked up by key at each paint and may no longer be found; the preview is
        // then left out, as it is when the target has no column.
        const ScheduleItem *item = m_model->Items().Item(m_gestureKey);
        const int c = l.columnOf(m_preview.date, m_preview.owner);
        if (item && c >= 0) {
            const ScheduleLayout::Column &column = l.columns.at(c);
            const int top = l.yOf(m_preview.start);
            // A short item still gets room for a line of text: with a line height of 16 the
            // ghost's bottom is at least 21 pixels below its top.
            const int bottom = qMax(top + l.lineHeight + 5, l.yOf(m_preview.start + m_preview.minutes));
            // The previewed times are set on a local item built from the model's, so that
            // paintItem takes its time text from them. The start must lie within 0 to 1439 for
            // QTime to be valid: 825 becomes 13:45.
            ScheduleItem ghost = *item;
            ghost.setStartTime(QTime(m_preview.start / 60, m_preview.start % 60));
            ghost.SetMinutes(m_preview.minutes);
            p.setRenderHint(QPainter::Antialiasing, true);
            paintItem(p, ghost, QRect(column.x + 1, top + 1, column.width - ScheduleLayout::Gutter - 2, bottom - top - 1),
                      true, true);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    p.restore();
}

// Draws one item box in the day view, for placed items and for the drag ghost alike. The order is
// fill, stripe, border, marks, text; the marks narrow the text area before any text is measured.
void ScheduleControl::paintItem(QPainter &p, const ScheduleItem &item, const QRect &r, bool selected, bool ghost)
{
    const QColor back = ScheduleItem::colorFromRef(item.ItemBackColor());
    const QColor fore = SchedulePalette::readableText(ScheduleItem::colorFromRef(item.ItemForeColor()), back);
    // Moving the edges in by half a pixel puts the one-pixel border on pixel centres, so it stays
    // sharp under antialiasing. A box from 0 to 100 is outlined from 0.5 to 99.5.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 3, 3);
    p.fillPath(shape, back);
    // The clip cuts the stripe to the rounded corners. It replaces the clip in force, so it is
    // restored before the border, whose outer half would otherwise be cut away.
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRect(r.left(), r.top(), 4, r.height()), SchedulePalette::itemStripe(back));
    p.restore();
    if (selected) {
        p.setPen(QPen(SchedulePalette::selection(), ghost ? 1.5 : 2, ghost ? Qt::DashLine : Qt::SolidLine));
    } else {
        p.setPen(QPen(SchedulePalette::itemBorder(back), 1));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const int lh = m_layout.lineHeight;
    // Seven pixels on the left clear the four-pixel stripe and leave a small gap.
    QRect text = r.adjusted(7, 1, -3, -1);
    // Checked in and alarm marks in the upper right corner.
    const int mark = qMin(lh - 2, 11);
    // Marks appear only where the text area is wider than three of them, so that they don't crowd
    // out the text of a narrow item.
    if (text.width() > 3 * mark) {
        // Marks are placed from the right edge inwards. With text.right() at 100 and marks of 11,
        // the first sits at 89 and x moves to 76. The text then ends at 76 + 11 = 87, just short
        // of the mark. With no mark drawn, x is unchanged and the text keeps its full width.
        int x = text.right() - mark;
        if (item.ItemCheckedIn()) {
            // On a dark background, or with very light text, the tick takes the text colour;
            // otherwise it is dark green.
            drawCheck(p, QRect(x, r.top() + 3, mark, mark),
                      back.lightness() < 110 || fore.lightness() > 200 ? fore : QColor(0x1f, 0x6a, 0x36));
            x -= mark + 2;
        }
        if (item.ItemAlarm()) {
            drawBell(p, QRect(x, r.top() + 3, mark, mark), fore);
            x -= mark + 2;
        }
        if (x < text.right() - mark)
            text.setRight(x + mark);
    }
    const QFontMetrics metrics(font());
    // A sliver among many side by side shows its colour only.
    if (text.width() < metrics.horizontalAdvance(QStringLiteral("00:00")) || text.height() < 4)
        return;

    p.save();
    // This clip keeps the letters off the border. It also replaces the caller's clip until the
    // restore at the end.
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    p.setPen(fore);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QStringList lines = captionLines(item.Caption());
    QString time;
    // The ghost shows start and end even when start times are turned off in the model. The
    // remainder wraps an end at or past midnight: 1440 becomes 0 and 1470 becomes 30.
    if (ghost)
        time = SchedulePalette::shortTime(item.startMinute()) + QStringLiteral(" \u2013 ")
               + SchedulePalette::shortTime(item.endMinute() % (24 * 60));
    else if (m_model->ShowStartTimes())
        time = SchedulePalette::shortTime(item.startMinute());
    int y = text.top() + 1;
    int x = text.left();
    const int baseline = metrics.ascent();
    if (!time.isEmpty()) {
        p.setFont(bold);
        const QString shown = boldMetrics.elidedText(time, Qt::ElideRight, text.width());
        p.drawText(x, y + baseline, shown);
        // The caption's first line continues on the same row, after the time and a small gap.
        x += boldMetrics.horizontalAdvance(shown) + metrics.horizontalAdvance(QLatin1Char(' ')) + 2;
        p.setFont(font());
    }
    for (int i = 0; i < lines.size(); ++i) {
        const int width = text.right() - x;
        // With 8 pixels or less beside the time, the first caption line is dropped, but the row
        // still counts, so the second line goes below the time.
        if (width > 8)
            p.drawText(x, y + baseline, metrics.elidedText(lines.at(i), Qt::ElideRight, width));
        y += lh;
        x = text.left();
        // A further line may overrun the text area by at most 3 pixels. With the area from 101 to
        // 140 and lines of 16, rows start at 102 and 118; a third at 134 would end at 150, past
        // 143. The first row is drawn without this test.
        if (y + lh > text.bottom() + 3)
            break;
    }
    p.restore();
}

void ScheduleControl::paintRuler(QPainter &p)
{
    const ScheduleLayout &l = m_layout;
    if (l.ruler.isEmpty())
        return;
    p.save();
    p.setClipRect(l.ruler);
    p.fillRect(l.ruler, SchedulePalette::headerFill());
    // The painter isn't translated here, so dy turns content positions into widget positions. It
    // equals the body's vertical shift, which keeps labels level with the slot lines.
    const int dy = l.body.top() - contentOffset().y();
    const int work0 = l.yOf(m_model->dayStartMinute()) + dy;
    const int work1 = l.yOf(m_model->dayEndMinute()) + dy;
    p.fillRect(QRect(0, work0, l.ruler.width(), work1 - work0).intersected(l.ruler), QColor(0xfb, 0xfb, 0xfc));

    QFont hourFont = font();
    hourFont.setBold(true);
    const QFontMetrics hm(hourFont);
    QFont smallFont = font();
    // pixelSize() is -1 for a font set in points, and 9 is used then. Otherwise the size is two
    // less but at least 8: 12 gives 10, and 9 gives 8.
    smallFont.setPixelSize(qMax(8, font().pixelSize() > 0 ? font().pixelSize() - 2 : 9));
    const QFontMetrics sm(smallFont);
    const int right = l.ruler.right() - 6;
    // The current time's tag covers the labels it meets.
    const bool nowShown = m_model->ShowTimeLine() && m_model->shownDays().contains(QDate::currentDate());
    const int nowY = l.yOf(nowMinute()) + dy;
    // Tests whether a label whose row starts at y would touch the tag, which reaches half the
    // small font's height plus 2 either side of nowY. With nowY 200, a small height of 12 and a
    // label of 15, labels starting between 176 and 207 are left out.
    const auto underTag = [&](int y, int height) {
        return nowShown && y + height + 2 > nowY - sm.height() / 2 - 2 && y < nowY + sm.height() / 2 + 2;
    };
    for (int minute = 0; minute < 24 * 60; minute += l.slotMinutes) {
        const int y = l.yOf(minute) + dy;
        if (y > l.ruler.bottom() || y + l.slotHeight < l.ruler.top())
            continue;
        if (minute % 60 == 0) {
            p.setPen(SchedulePalette::hourLine());
            p.drawLine(0, y, l.ruler.right(), y);
            // Only the label gives way to the tag; the hour line is already drawn.
            if (underTag(y, hm.height()))
                continue;
            const int hour = minute / 60;
            // Hours on the twelve-hour clock: 0 is 12 AM, 12 is 12 PM and 13 is 1 PM.
            const QString number = QString::number(hour % 12 == 0 ? 12 : hour % 12);
            const QString half = hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            const int halfWidth = sm.horizontalAdvance(half);
            p.setFont(smallFont);
            p.setPen(SchedulePalette::mutedText());
            // Both parts use the hour font's ascent, so the small AM or PM stands on the same
            // baseline as the bold number.
            p.drawText(right - halfWidth, y + 2 + hm.ascent(), half);
            p.setFont(hourFont);
            p.setPen(SchedulePalette::headerText());
            p.drawText(right - halfWidth - 3 - hm.horizontalAdvance(number), y + 2 + hm.ascent(), number);
        } else {
            p.setPen(SchedulePalette::slotLine());
            p.drawLine(l.ruler.right() - 8, y, l.ruler.right(), y);
            // Half-hour labels need 30-minute slots tall enough for the small font plus 4 pixels;
            // other divisions get only the short tick.
            if (l.slotHeight >= sm.height() + 4 && l.slotMinutes == 30 && !underTag(y, sm.height())) {
                p.setFont(smallFont);
                p.setPen(SchedulePalette::mutedText());
                const QString label = QStringLiteral("30");
                p.drawText(right - sm.horizontalAdvance(label), y + 2 + sm.ascent(), label);
            }
        }
    }
    p.setPen(SchedulePalette::dayLine());
    p.drawLine(l.ruler.right(), l.ruler.top(), l.ruler.right(), l.ruler.bottom());

    // The current time, when today is shown.
    if (nowShown) {
        const int minute = nowMinute();
        const int y = nowY;
        const QString label = SchedulePalette::shortTime(minute);
        // The tag's height and position must agree with the margins in underTag, or labels would
        // show from behind it or vanish without need.
        QRect tag(2, y - sm.height() / 2 - 2, l.ruler.width() - 5, sm.height() + 4);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(SchedulePalette::nowLine());
        p.drawRoundedRect(tag, 3, 3);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(smallFont);
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, label);
    }
    p.restore();
}

// Draws the date row and, when there is one, the row of owners. It follows the body's horizontal
// scrolling but not its vertical one.
void ScheduleControl::paintHeader(QPainter &p)
{
    const ScheduleLayout &l = m_layout;
    const QLocale locale = usLocale();
    const QDate today = QDate::currentDate();
    p.fillRect(l.corner, SchedulePalette::headerFill());
    p.save();
    p.setClipRect(l.header);
    p.fillRect(l.header, SchedulePalette::headerFill());
    const int dx = l.body.left() - contentOffset().x();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bm(bold);

    for (int i = 0; i < l.columns.size(); ++i) {
        const ScheduleLayout::Column &column = l.columns.at(i);
        if (!column.firstOfDay)
            continue;
        // One date label covers all the owner columns of its day. With three owners and six
        // columns, the day starting at column 3 ends at 3 + 3 - 1 = 5. ownersPerDay must be at
        // least 1, and the minimum guards a last day with fewer columns.
        const int span = qMin(int(l.columns.size()) - i, l.ownersPerDay);
        const ScheduleLayout::Column &lastOfDay = l.columns.at(i + span - 1);
        const QRect day(column.x + dx, 0, lastOfDay.x + lastOfDay.width - column.x, l.dayHeaderHeight);
        if (day.right() < l.header.left() || day.left() > l.header.right())
            continue;
        const QDate date = column.date;
        const bool isToday = date == today;
        // The last pixel is left free for the line that ends the day.
        if (isToday)
            p.fillRect(day.adjusted(0, 0, -1, 0), SchedulePalette::today());
        // The order matters: the search takes the first form that fits, so they must run from
        // longest to shortest. The last one is also the fallback when none fits.
        const QString candidates[] = {
            locale.toString(date, QStringLiteral("dddd, MMMM d, yyyy")),
            locale.toString(date, QStringLiteral("dddd, MMMM d")),
            locale.toString(date, QStringLiteral("ddd, MMM d")),
            locale.toString(date, QStringLiteral("ddd M/d")),
            locale.toString(date, QStringLiteral("M/d")),
        };
        // The fullest form that fits the part of the day in view, centred
        // there, so that a day wider than the window keeps its label in
        // sight; a sliver of a day keeps its shortest label at its edge.
        QRect inView = day.intersected(QRect(l.header.left(), 0, l.header.width(), l.dayHeaderHeight));
        QString label = candidates[4];
        for (const QString &c : candidates)
            if (bm.horizontalAdvance(c) + 10 <= inView.width()) {
                label = c;
                break;
            }
        const int labelWidth = bm.horizontalAdvance(label) + 10;
        // A day running off the right side keeps its label at the day's left edge; one running off
        // the left side keeps it at the right edge. The header's clip cuts what sticks out.
        if (inView.width() < labelWidth)
            inView = day.right() > l.header.right() ? QRect(day.left(), 0, labelWidth, day.height())
                                                    : QRect(day.right() - labelWidth, 0, labelWidth, day.height());
        // Qt numbers the days from Monday as 1 to Sunday as 7, so 6 and 7 are the weekend.
        const bool weekend = date.dayOfWeek() >= 6;
        p.setFont(bold);
        p.setPen(isToday ? Qt::white : (weekend ? SchedulePalette::mutedText() : SchedulePalette::headerText()));
        p.drawText(inView, Qt::AlignCenter, label);
        p.setPen(SchedulePalette::dayLine());
        p.drawLine(day.right(), 0, day.right(), l.header.bottom());
    }
    p.setPen(SchedulePalette::hourLine());
    p.drawLine(l.header.left(), l.dayHeaderHeight - 1, l.header.right(), l.dayHeaderHeight - 1);

    if (l.ownerHeaderHeight > 0) {
        p.setFont(font());
        const QFontMetrics fm(font());
        for (const ScheduleLayout::Column &column : l.columns) {
            const QRect cell(column.x + dx, l.dayHeaderHeight, column.width, l.ownerHeaderHeight);
            if (cell.right() < l.header.left() || cell.left() > l.header.right())
                continue;
            p.setPen(SchedulePalette::headerText());
            // The margins of 4 and 5 add up to the 9 pixels taken off for the elided text; change
            // them together.
            p.drawText(cell.adjusted(4, 0, -5, 0), Qt::AlignCenter,
                       fm.elidedText(column.owner, Qt::ElideRight, cell.width() - 9));
            if (!column.firstOfDay) {
                p.setPen(SchedulePalette::ownerLine());
                p.drawLine(cell.left() - 1, cell.top() + 3, cell.left() - 1, cell.bottom() - 3);
            }
        }
    }
    p.restore();
    p.setPen(SchedulePalette::dayLine());
    // These two lines also run along the corner above the ruler, so they wait until the header's
    // clip is gone.
    p.drawLine(0, l.header.bottom(), l.header.right(), l.header.bottom());
    p.drawLine(l.corner.right(), 0, l.corner.right(), l.corner.bottom());
}

// Draws the side panel from top to bottom: the month calendar, the heading with the item count,
// then the rows that fit.
void ScheduleControl::paintPlanner(QPainter &p)
{
    const ScheduleLayout &l = m_layout;
    const QRect panel = l.planner;
    const QLocale locale = usLocale();
    const QDate shown = m_model->FirstDate();
    const QDate today = QDate::currentDate();
    p.save();
    p.setClipRect(panel);
    p.fillRect(panel, SchedulePalette::headerFill());
    p.setPen(SchedulePalette::dayLine());
    p.drawLine(panel.left(), panel.top(), panel.left(), panel.bottom());

    QFont bold = font();
    bold.setBold(true);
    const int lh = l.lineHeight;
    const int margin = 10;
    const QRect inner = panel.adjusted(margin, margin, -margin, -margin);

    // A small calendar of the shown day's month.
    QRect title(inner.left(), inner.top(), inner.width(), lh + 10);
    p.setFont(bold);
    p.setPen(SchedulePalette::headerText());
    p.drawText(title, Qt::AlignCenter, locale.toString(shown, QStringLiteral("MMMM yyyy")));
    const int row = lh + 7;
    const int cellWidth = inner.width() / 7;
    // The pixels lost by dividing the width by 7 are shared between the two sides: a width of 200
    // gives cells of 28, 4 left over and a start 2 pixels in.
    const int calLeft = inner.left() + (inner.width() - 7 * cellWidth) / 2;
    int y = title.bottom() + 1;
    p.setFont(font());
    p.setPen(SchedulePalette::mutedText());
    static const char *const letters[] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int d = 0; d < 7; ++d)
        p.drawText(QRect(calLeft + d * cellWidth, y, cellWidth, row), Qt::AlignCenter, QLatin1String(letters[d]));
    y += row;
    const QDate monthStart(shown.year(), shown.month(), 1);
    // Steps back to the Sunday on or before the first of the month. Sunday is 7 in Qt and becomes
    // 0, so a month starting on a Sunday isn't moved; one starting on a Wednesday goes back 3
    // days.
    const QDate gridStart = monthStart.addDays(-(monthStart.dayOfWeek() % 7));
    p.setRenderHint(QPainter::Antialiasing, true);
    // Six weeks hold any month: at most 6 days before the first and 31 of its own make 37 of the
    // 42 cells. The fixed number also keeps the list below at the same height from month to month.
    for (int w = 0; w < 6; ++w) {
        for (int d = 0; d < 7; ++d) {
            const QDate date = gridStart.addDays(w * 7 + d);
            const QRect cell(calLeft + d * cellWidth, y + w * row, cellWidth, row);
            const int r = qMin(cell.width(), cell.height()) / 2 - 1;
            // The shown day is tested first, so when it is also today it gets the filled circle,
            // not the ring.
            if (date == shown) {
                p.setPen(Qt::NoPen);
                p.setBrush(SchedulePalette::today());
                p.drawEllipse(cell.center() + QPoint(1, 1), r, r);
                p.setPen(Qt::white);
            } else if (date == today) {
                p.setPen(QPen(SchedulePalette::today(), 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(cell.center() + QPoint(1, 1), r, r);
                p.setPen(SchedulePalette::today());
            } else {
                p.setPen(date.month() == shown.month() ? SchedulePalette::headerText() : QColor(0xb6, 0xbd, 0xc6));
            }
            p.setFont(date == shown || date == today ? bold : font());
            p.drawText(cell, Qt::AlignCenter, QString::number(date.day()));
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    y += 6 * row + 14;

    // The day's items in the order of their times.
    const QList<QPair<ScheduleItem *, QRect>> rows = plannerRows();
    int total = 0;
    // The total counts the items of all columns, while rows holds only those given a place; the
    // difference is the number in the "more" line.
    for (const ScheduleLayout::Column &column : l.columns)
        total += int(column.items.size());
    p.setPen(SchedulePalette::hourLine());
    p.drawLine(inner.left(), y - 7, inner.right(), y - 7);
    p.setFont(bold);
    p.setPen(SchedulePalette::headerText());
    const QRect heading(inner.left(), y, inner.width(), lh + 6);
    p.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Appointments"));
    p.setFont(font());
    p.setPen(SchedulePalette::mutedText());
    p.drawText(heading, Qt::AlignRight | Qt::AlignVCenter, QString::number(total));

    const QFontMetrics fm(font());
    const QFontMetrics bm(bold);
    // One width taken from a long sample time makes the captions start at the same x in every row.
    const int timeWidth = bm.horizontalAdvance(QStringLiteral("12:00 PM")) + 6;
    for (const auto &[item, rect] : rows) {
        if (item->key() == m_selectedKey)
            p.fillRect(rect, SchedulePalette::slotSelection());
        const QRect chip(rect.left() + 2, rect.center().y() - 4, 9, 9);
        const QColor back = ScheduleItem::colorFromRef(item->ItemBackColor());
        p.fillRect(chip, back);
        p.setPen(SchedulePalette::itemBorder(back));
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height,
        // hence the smaller frame around the same fill.
        p.drawRect(chip.adjusted(0, 0, -1, -1));
        p.setFont(bold);
        p.setPen(SchedulePalette::headerText());
        p.drawText(QRect(chip.right() + 6, rect.top(), timeWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   SchedulePalette::shortTime(item->startMinute()));
        p.setFont(font());
        const QRect name(chip.right() + 6 + timeWidth, rect.top(), rect.right() - chip.right() - 6 - timeWidth,
                         rect.height());
        const QStringList lines = captionLines(item->Caption());
        p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(lines.isEmpty() ? QString() : lines.first(), Qt::ElideRight, name.width()));
    }
    if (total == 0) {
        p.setPen(SchedulePalette::mutedText());
        p.drawText(QRect(inner.left(), heading.bottom() + 6, inner.width(), lh + 8), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("No appointments"));
    } else if (rows.size() < total) {
        // The note follows the last row, or takes the place of the first when no row fitted. With
        // 12 items and 9 rows it reads "+ 3 more".
        const int bottom = rows.isEmpty() ? heading.bottom() + 6 : rows.last().second.bottom() + 2;
        p.setPen(SchedulePalette::mutedText());
        p.drawText(QRect(inner.left() + 2, bottom, inner.width(), lh + 6), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("+ %1 more").arg(total - rows.size()));
    }
    p.restore();
}

// Draws the title, the weekday names and then each day cell complete with its chips. It draws in
// widget coordinates without scrolling and builds the chips itself instead of calling paintItem.
void ScheduleControl::paintMonth(QPainter &p)
{
    const ScheduleLayout &l = m_layout;
    const QLocale locale = usLocale();
    const QDate today = QDate::currentDate();
    QFont bold = font();
    bold.setBold(true);
    QFont titleFont = bold;
    titleFont.setPixelSize(qRound((font().pixelSize() > 0 ? font().pixelSize() : 12) * 1.35));
    const QFontMetrics fm(font());
    const QFontMetrics bm(bold);

    p.fillRect(l.title, SchedulePalette::headerFill());
    p.setFont(titleFont);
    p.setPen(SchedulePalette::headerText());
    const QDate first = m_model->FirstDate();
    QString title = locale.toString(first, QStringLiteral("MMMM yyyy"));
    // The year is compared as well as the month, so a range ending in the same month of another
    // year still names both ends.
    if (m_model->LastDate().month() != first.month() || m_model->LastDate().year() != first.year())
        title += QStringLiteral(" \u2013 ") + locale.toString(m_model->LastDate(), QStringLiteral("MMMM yyyy"));
    p.drawText(l.title.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, title);

    p.fillRect(l.weekdays, SchedulePalette::headerFill());
    p.setFont(bold);
    for (int d = 0; d < 7; ++d) {
        // Multiplying before dividing spreads the leftover pixels over the columns. Each cell ends
        // where the next begins, and the last ends at the full width: 703 gives edges 0, 100, 200,
        // 301 and so on to 703.
        const int x0 = l.weekdays.width() * d / 7;
        const int x1 = l.weekdays.width() * (d + 1) / 7;
        const QRect cell(x0, l.weekdays.top(), x1 - x0, l.weekdays.height());
        // The grid starts on Sunday, which QLocale numbers 7; Monday to Saturday match their
        // column number.
        const int dayOfWeek = d == 0 ? 7 : d;
        const QString name = locale.dayName(dayOfWeek, QLocale::LongFormat);
        const QString shortName = locale.dayName(dayOfWeek, QLocale::ShortFormat);
        p.setPen(d == 0 || d == 6 ? SchedulePalette::mutedText() : SchedulePalette::headerText());
        p.drawText(cell, Qt::AlignCenter, bm.horizontalAdvance(name) + 8 < cell.width() ? name : shortName);
    }
    p.setPen(SchedulePalette::dayLine());
    p.drawLine(0, l.weekdays.top(), width(), l.weekdays.top());
    p.drawLine(0, l.weekdays.bottom(), width(), l.weekdays.bottom());

    const bool moving = m_gesture == Gesture::Moving;
    for (const ScheduleLayout::DayCell &cell : l.cells) {
        const QRect r = cell.rect;
        // Later tests win: the picked slot's colour replaces today's, which replaces the plain
        // in-range or out-of-range fill. A selected item hides the slot mark, as in the day view.
        QColor fill = cell.inRange ? SchedulePalette::background() : SchedulePalette::outOfRange();
        if (cell.date == today)
            fill = SchedulePalette::todayHours();
        if (!m_selectedKey && m_slotMinute >= 0 && cell.date == m_slotDate)
            fill = SchedulePalette::slotSelection();
        p.fillRect(r, fill);
        p.setPen(SchedulePalette::hourLine());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());

        // The day's number; today's in a blue badge, the first of a month
        // with the month's name.
        const QString number = cell.date.day() == 1 ? locale.toString(cell.date, QStringLiteral("MMM d"))
                                                    : QString::number(cell.date.day());
        const QRect numberBox(r.left() + 5, r.top() + 3, bm.horizontalAdvance(number) + 10, l.lineHeight + 4);
        p.setFont(bold);
        if (cell.date == today) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(SchedulePalette::today());
            // A corner radius of half the height gives the badge fully round ends.
            p.drawRoundedRect(numberBox, numberBox.height() / 2.0, numberBox.height() / 2.0);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::white);
        } else {
            p.setPen(cell.inRange ? SchedulePalette::headerText() : QColor(0xb0, 0xb7, 0xc0));
        }
        p.drawText(numberBox, Qt::AlignCenter, number);
        // The count needs 60 pixels beside the day's number, so that the two don't run into each
        // other in narrow cells.
        if (!cell.items.isEmpty() && r.width() > numberBox.width() + 60) {
            p.setFont(font());
            p.setPen(SchedulePalette::mutedText());
            const QString count = cell.items.size() == 1 ? QStringLiteral("1 appt.")
                                                         : QStringLiteral("%1 appts.").arg(cell.items.size());
            p.drawText(QRect(r.left(), r.top() + 3, r.width() - 6, l.lineHeight + 4), Qt::AlignRight | Qt::AlignVCenter,
                       count);
        }

        // fit must not exceed the number of items, since the loop indexes the cell's items up to
        // it.
        const int fit = l.chipsThatFit(cell);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int i = 0; i < fit; ++i) {
            const ScheduleItem *item = cell.items.at(i);
            const QRect chip = l.chipRect(cell, i);
            const bool dragged = moving && item->key() == m_gestureKey;
            if (dragged)
                p.setOpacity(0.35);
            const QColor back = ScheduleItem::colorFromRef(item->ItemBackColor());
            QPainterPath shape;
            shape.addRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            p.fillPath(shape, back);
            // No outer clip is set in this view; the restore lifts the chip's clip again so that
            // the border and the later cells draw unhindered.
            p.save();
            p.setClipPath(shape);
            p.fillRect(QRect(chip.left(), chip.top(), 4, chip.height()), SchedulePalette::itemStripe(back));
            p.restore();
            p.setBrush(Qt::NoBrush);
            p.setPen(item->key() == m_selectedKey ? QPen(SchedulePalette::selection(), 2)
                                                  : QPen(SchedulePalette::itemBorder(back), 1));
            p.drawPath(shape);
            const QRect text = chip.adjusted(7, 0, -3, 0);
            int x = text.left();
            p.setPen(SchedulePalette::readableText(ScheduleItem::colorFromRef(item->ItemForeColor()), back));
            if (m_model->ShowStartTimes()) {
                p.setFont(bold);
                const QString time = SchedulePalette::shortTime(item->startMinute());
                p.drawText(QRect(x, text.top(), text.width(), text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           bm.elidedText(time, Qt::ElideRight, text.width()));
                // x advances by the time's full width even if it was shortened to fit. A chip too
                // narrow for the time therefore fails the test below and shows no caption.
                x += bm.horizontalAdvance(time) + 5;
            }
            p.setFont(font());
            const QStringList lines = captionLines(item->Caption());
            if (x < text.right() - 8 && !lines.isEmpty())
                p.drawText(QRect(x, text.top(), text.right() - x, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           fm.elidedText(lines.first(), Qt::ElideRight, text.right() - x));
            if (dragged)
                p.setOpacity(1.0);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        if (fit < cell.items.size()) {
            p.setFont(font());
            p.setPen(SchedulePalette::mutedText());
            // The note takes the chip place right after the last one drawn. With 7 items and 4
            // drawn it reads "+ 3 more".
            const QRect more = l.chipRect(cell, fit);
            p.drawText(more.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("+ %1 more").arg(cell.items.size() - fit));
        }
        // In this view the drop target is shown as a dashed frame around the whole day, drawn last
        // so that it lies over the day's chips.
        if (moving && cell.date == m_preview.date) {
            p.setPen(QPen(SchedulePalette::selection(), 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
    }
}

} // namespace zui
