#include "platform/ui/MaskEdit.h"

#include "platform/ui/DateEdit.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MaskedTyping.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace zui {

MaskEdit::MaskEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    // Told before the forms' key handlers below see a key, so they come first.
    tellRefusedTyping(m_edit);
    // Before the form's key handlers below, so that they still see Delete
    // and Backspace first.
    keepMaskedTypingInOrder(m_edit);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_uppercase && t != t.toUpper()) {
            const int pos = m_edit->cursorPosition();
            m_edit->setText(t.toUpper());
            m_edit->setCursorPosition(pos);
        }
        emit changed();
    });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // Not while the window goes or waits behind another: the typing
        // stays to be settled when the box is left for good, or by a save.
        if (canTellRefusal(this))
            settle();
    });
}

MaskEdit::~MaskEdit()
{
    // The line loses the focus while the widget goes and tells it is
    // finished: settling then would reach members already gone.
    disconnectControls(this);
    m_edit->removeEventFilter(this);
}

static bool isDateShaped(const EditMask &mask)
{
    return mask.isDate() || mask.mask() == QLatin1String("##/##/####");
}

bool MaskEdit::hasUnsettledText() const
{
    if (m_mask.isEmpty())
        return false;
    if (hasBlankInside(m_edit))
        return true;
    return isDateShaped(m_mask) && !DateEdit::isEmptyOrWholeDate(m_edit->displayText());
}

bool MaskEdit::settle()
{
    if (m_bSettling)
        return false;
    if (!hasUnsettledText()) {
        m_settled = text();
        return true;
    }
    const QString why = hasBlankInside(m_edit) ? blankInsideMessage() : DateEdit::invalidDateMessage();
    m_bSettling = true;
    // The box shows only a value of its kind: what it held before.
    const QString before = m_settled;
    setText(before);
    tellRefusedText(this, why);
    m_bSettling = false;
    return false;
}

void MaskEdit::setMask(const QString &mask)
{
    const QString keep = text();
    m_mask = EditMask(mask);
    m_edit->setInputMask(m_mask.lineEditMask());
    setText(keep);
}

void MaskEdit::setMaxLength(int places)
{
    if (m_mask.isEmpty() && places > 0)
        limitLineEdit(m_edit, places);
}

void MaskEdit::setReadOnly(bool on)
{
    m_edit->setReadOnly(on);
}

void MaskEdit::setAlignment(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment);
}

QString MaskEdit::text() const
{
    if (m_mask.isEmpty())
        return m_edit->text();
    return m_mask.withLiterals(m_edit->displayText());
}

void MaskEdit::setText(const QString &text)
{
    if (m_mask.isEmpty())
        m_edit->setText(m_uppercase ? text.toUpper() : text);
    else
        m_edit->setText(m_mask.display(text));
    m_settled = this->text();
    // A value set by the program shows its start, as the user reads it.
    m_edit->setCursorPosition(0);
}

QString MaskEdit::clipText() const
{
    if (m_mask.isEmpty())
        return m_edit->text();
    return m_mask.withoutLiterals(m_edit->displayText());
}

void MaskEdit::clear()
{
    setText(QString());
}

bool MaskEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            if (VirtualKey::hook(m_edit, static_cast<QKeyEvent *>(event),
                                 [this](int &code, int &shift) { emit keyDown(code, shift); }))
                return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
            const QPoint p = m_edit->mapTo(this, mouse->position().toPoint());
            emit mouseUp(button, VirtualKey::shiftState(mouse->modifiers()), p.x(), p.y());
        } else if (event->type() == QEvent::FocusIn && !m_mask.isEmpty() && m_mask.withoutLiterals(m_edit->displayText()).isEmpty()) {
            // An empty masked field takes its first key at its first place.
            QMetaObject::invokeMethod(m_edit, [e = m_edit] { e->setCursorPosition(0); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zui
