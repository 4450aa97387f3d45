/*
 * Keeps one date, m_date, behind a masked line and a drop-down calendar. Typing reaches typed(),
 * which takes a date over once eight digits make a valid one; the calendar and the arrow keys go
 * through userSet(), the program through setValue(). Unfinished text stays in the line without
 * touching m_date until settle(), run when the line is left or by a caller, puts the kept date
 * back and tells the user. Signals go out after a new date is stored, so their receivers read the
 * new value.
 */
#include "platform/ui/DateEdit.h"

#include "platform/ui/KeyRefusal.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MaskedTyping.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace zui {

static const EditMask &dateMask()
{
    static const EditMask mask(QStringLiteral("##/##/####"));
    return mask;
}

DateEdit::DateEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_edit->setInputMask(dateMask().lineEditMask());
    m_button->setArrowType(Qt::DownArrow);
    // A click on the button leaves the focus in the line, so opening the calendar does not by
    // itself finish the editing and run settle() on half-typed text.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(false);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    tellRefusedTyping(m_edit);
    keepMaskedTypingInOrder(m_edit);
    m_edit->installEventFilter(this);
    // textEdited comes from the user's changes and not from setText(), so show() can write the
    // line without running typed().
    connect(m_edit, &QLineEdit::textEdited, this, &DateEdit::typed);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // Left for another field, or Return. A field whose window goes
        // (hidden, closed, taken down) is left alone: nobody could correct
        // it there, and no message may come up while the window goes.
        // Nor while another window has the keyboard: the typing stays to be
        // settled when the field is left for good, or by a save.
        if (canTellRefusal(this))
            settle();
    });
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
}

DateEdit::~DateEdit()
{
    // The line loses the focus while the widget goes and tells it is
    // finished: settling then would write into members already gone.
    disconnectControls(this);
    m_edit->removeEventFilter(this);
}

// The line is written only when its text differs: setText() moves the cursor to the end and drops
// selection and undo history.
void DateEdit::show(const QDate &date)
{
    const QString shown = date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    if (m_edit->displayText() != dateMask().display(shown))
        m_edit->setText(dateMask().display(shown));
}

void DateEdit::setValue(const QDate &date)
{
    m_date = date.isValid() ? date : QDate();
    show(m_date);
    emit changed();
}

QString DateEdit::text() const
{
    return m_date.isValid() ? m_date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

void DateEdit::setText(const QString &text)
{
    setValue(DisplayFormat::readDate(text));
}

// Without a date, today's year and month are the base. With a date in February 2023, setDay(31)
// gives the 28th and setDay(0) the 1st.
void DateEdit::setDay(int day)
{
    const QDate base = m_date.isValid() ? m_date : QDate::currentDate();
    const QDate first(base.year(), base.month(), 1);
    setValue(QDate(base.year(), base.month(), std::clamp(day, 1, first.daysInMonth())));
}

// The month is held to 1..12 before the day is cut to its length: January 31, 2024 with
// setMonth(2) becomes February 29.
void DateEdit::setMonth(int month)
{
    const QDate base = m_date.isValid() ? m_date : QDate::currentDate();
    const QDate first(base.year(), std::clamp(month, 1, 12), 1);
    setValue(QDate(first.year(), first.month(), std::min(base.day(), first.daysInMonth())));
}

// February 29, 2024 with setYear(2023) becomes February 28. The year itself is not clamped; year 0
// does not exist for QDate and leaves the field empty.
void DateEdit::setYear(int year)
{
    const QDate base = m_date.isValid() ? m_date : QDate::currentDate();
    const QDate first(year, base.month(), 1);
    setValue(QDate(year, base.month(), std::min(base.day(), first.daysInMonth())));
}

QString DateEdit::invalidDateMessage()
{
    return QStringLiteral(" Invalid date entered. Please reenter a proper date ");
}

bool DateEdit::isEmptyOrWholeDate(const QString &shown)
{
    const QString digits = dateMask().withoutLiterals(dateMask().display(shown));
    if (digits.isEmpty())
        return true;
    // Eight digits are not enough: "02/29/2001" fills the mask, but fromString() refuses it
    // because 2001 was no leap year.
    return digits.size() == 8 && QDate::fromString(dateMask().display(shown), QStringLiteral("MM/dd/yyyy")).isValid();
}

bool DateEdit::hasUnsettledText() const
{
    const QString shown = m_edit->displayText();
    if (!isEmptyOrWholeDate(shown))
        return true;
    // A whole valid date counts as unsettled too when it is not the one in m_date. An empty line
    // does not.
    const QDate typed = QDate::fromString(shown, QStringLiteral("MM/dd/yyyy"));
    return typed.isValid() && typed != m_date;
}

bool DateEdit::settle()
{
    // Telling the user can move the focus and finish the editing again; the flag makes that inner
    // call return at once instead of telling twice.
    if (m_bSettling)
        return false;
    if (!hasUnsettledText()) {
        show(m_date);
        return true;
    }
    // Never taken as no date, and never shown where a date belongs: the
    // user is told, the field shows the date it keeps, and it takes the
    // focus back with that date selected for the correction.
    m_bSettling = true;
    // The kept date goes in before the message, so the refused text is already gone from the line
    // while the user is being told.
    show(m_date);
    tellRefusedText(this, invalidDateMessage());
    m_bSettling = false;
    return false;
}

void DateEdit::setReadOnly(bool on)
{
    m_edit->setReadOnly(on);
    m_button->setEnabled(!on);
}

// Picking the date already held emits edited() alone; changed() and dateChanged() need a different
// date.
void DateEdit::userSet(const QDate &date)
{
    const bool differs = date != m_date;
    m_date = date;
    show(m_date);
    emit edited();
    if (differs) {
        emit changed();
        emit dateChanged();
    }
}

void DateEdit::typed()
{
    const QString digits = dateMask().withoutLiterals(m_edit->displayText());
    if (digits.isEmpty()) {
        // Emptied by the user.
        if (m_date.isValid())
            userSet(QDate());
        else
            emit edited();
        return;
    }
    if (digits.size() == 8) {
        const QDate d = QDate::fromString(m_edit->displayText(), QStringLiteral("MM/dd/yyyy"));
        if (d.isValid() && d != m_date) {
            // The line is not rewritten here, so the cursor stays where the user is typing. With
            // fewer than eight digits m_date keeps its old date and just edited() is emitted.
            m_date = d;
            emit edited();
            emit changed();
            emit dateChanged();
            return;
        }
    }
    emit edited();
}

void DateEdit::showCalendar()
{
    if (m_edit->isReadOnly())
        return;
    emit dropDown();
    // Built at the first opening and kept for later ones, so the two connections are made once.
    if (!m_popup) {
        m_popup = new QWidget(this, Qt::Popup);
        auto *layout = new QHBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
            m_popup->hide();
            userSet(d);
        });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            m_popup->hide();
            userSet(d);
        });
    }
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        // Opens above the field when there is no room below: with the field's lower edge at 1000,
        // a popup 200 high and the screen's usable area ending at 1039, 1200 is too far down.
        if (at.y() + m_popup->height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(std::min(at.x(), avail.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus();
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && !m_edit->isReadOnly()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) || key->key() == Qt::Key_F4) {
            showCalendar();
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && m_date.isValid()) {
            // Step the part under the cursor: month, day or year.
            const int step = key->key() == Qt::Key_Up ? 1 : -1;
            const int pos = m_edit->cursorPosition();
            // In "MM/DD/YYYY" positions 0 to 2 touch the month, 3 to 5 the day and the rest the
            // year. addMonths() shortens the day when needed: January 31 steps up to the last of
            // February.
            const QDate d = pos <= 2 ? m_date.addMonths(step) : pos <= 5 ? m_date.addDays(step) : m_date.addYears(step);
            userSet(d);
            // show() has moved the cursor to the end; without putting it back, the next Up or Down
            // would step the year.
            m_edit->setCursorPosition(pos);
            return true;
        }
    } else if (watched == m_edit && event->type() == QEvent::FocusIn && !m_date.isValid()) {
        // Queued so that it runs after the line's own handling of the focus, which may place the
        // cursor itself.
        QMetaObject::invokeMethod(m_edit, [e = m_edit] { e->setCursorPosition(0); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zui
