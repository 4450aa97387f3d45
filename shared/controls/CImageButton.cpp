/*
 * Keeps a button's look in a few flags and colours and paints it from them. Mouse, focus and
 * window events go through setHot, which asks for a paint only when the hover state really
 * changes, while the setters store their value first and repaint after. paintEvent then works out
 * the pressed and disabled state afresh and lays down face, border and caption in that order. Both
 * SubclassDlgItem and Create end in applyStyle, which settles the default and check modes that
 * clicks and SetCheck depend on.
 */
#include "shared/controls/CImageButton.h"

#include "platform/ui/DialogBuilder.h"
#include "shared/controls/ControlBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QPainter>

namespace zshared {

CImageButton::CImageButton(QWidget *parent)
    : QPushButton(parent)
    , m_logFont(zui::DialogBuilder::dialogFont())
{
    setFlat(true);
    UseSystemColors(false);
    m_font = m_logFont;
    // A check button changes its look before its owner hears of the click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Qt runs directly connected slots in the order of connection. This one is connected in
        // the constructor, so an owner's slot that calls GetCheck already reads the new state.
        if (m_bCheckMode) {
            m_nChecked = m_nChecked ? 0 : 1;
            update();
        }
    });
}

CImageButton::~CImageButton() = default;

void CImageButton::applyStyle(unsigned style)
{
    // The low four bits are compared as one number, but the check box is tested as a single bit:
    // style 1 gives a default button, while 2 and 3 both give a check button that is not the
    // default.
    m_bDefault = (style & 0xf) == BsDefPushButton;
    m_bCheckMode = (style & BsCheckBox) != 0;
    setDefault(m_bDefault);
    update();
}

bool CImageButton::SubclassDlgItem(int id, QWidget *parent)
{
    auto *old = parent ? parent->findChild<QAbstractButton *>(QString::number(id)) : nullptr;
    if (!old || old == this)
        return false;
    // The style the control was made with decides the default and check modes.
    unsigned style = BsPushButton;
    if (auto *push = qobject_cast<QPushButton *>(old)) {
        if (push->isDefault())
            style = BsDefPushButton;
        setAutoDefault(push->autoDefault());
    }
    if (qobject_cast<QCheckBox *>(old) || old->isCheckable())
        style |= BsCheckBox;
    // Copied before replaceControl, which deletes the old control.
    setText(old->text());
    setToolTip(old->toolTip());
    if (!replaceControl(parent, id, this))
        return false;
    // Applied only once the button is in its dialog, because setDefault also tells the enclosing
    // dialog which button is its default.
    applyStyle(style);
    return true;
}

bool CImageButton::Create(const QString &caption, unsigned style, const QRect &rect, QWidget *parent, int id)
{
    setParent(parent);
    // The id as text is the object name, the same key SubclassDlgItem searches by.
    setObjectName(QString::number(id));
    setText(caption);
    setGeometry(rect);
    applyStyle(style);
    // setParent hides a widget, so it has to be shown again.
    show();
    return true;
}

bool CImageButton::SetHoverCursor(int cursorId)
{
    // Cleared first, so an unknown id also takes away the cursor set before.
    m_hHoverCursor = 0;
    unsetCursor();
    if (cursorId == 0)
        return true;
    // The pointing hand the programs carry as cursor resources 130 and 163.
    if (cursorId != 130 && cursorId != 163)
        return false;
    m_hHoverCursor = cursorId;
    setCursor(Qt::PointingHandCursor);
    return true;
}

void CImageButton::SetTipText(const QString &text, bool activate)
{
    // Null differs from empty here: an empty text passes and leaves the button without a tooltip.
    if (text.isNull())
        return;
    m_tipText = text;
    m_tipActive = activate;
    setToolTip(activate ? text : QString());
}

void CImageButton::SetTransparent(bool repaint)
{
    m_bSeeThrough = true;
    if (repaint)
        update();
}

bool CImageButton::SetCheck(int checked, bool repaint)
{
    if (m_bCheckMode) {
        // Any non-zero value becomes 1. No clicked signal goes out.
        m_nChecked = checked ? 1 : 0;
        if (repaint)
            update();
    }
    return true;
}

// Copies the palette as it is now. A later palette change reaches these three colours only through
// another call, while the border colours are read at each paint.
void CImageButton::UseSystemColors(bool repaint)
{
    m_clrHotFace = palette().color(QPalette::Button);
    m_clrHotText = palette().color(QPalette::ButtonText);
    m_clrFace = palette().color(QPalette::Button);
    if (repaint)
        update();
}

void CImageButton::remakeFont()
{
    m_font = m_logFont;
    redrawNow();
}

void CImageButton::redrawNow()
{
    update();
    // Draws before returning, where update alone waits for the event loop.
    repaint();
}

void CImageButton::SetBold(bool bold)
{
    m_logFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    remakeFont();
}

void CImageButton::SetFontSize(int size)
{
    if (size > 0)
        m_logFont.setPixelSize(size);
    remakeFont();
}

void CImageButton::SetItalic(bool italic)
{
    m_logFont.setItalic(italic);
    remakeFont();
}

void CImageButton::SetTextColor(const QColor &color)
{
    m_clrText = color;
    redrawNow();
}

void CImageButton::draw3dRect(QPainter *painter, const QRect &r, const QColor &topLeft,
                              const QColor &bottomRight)
{
    // For a 10 by 4 rectangle at 0,0 the top line covers x 0 to 8 and the left line y 0 to 2. The
    // right and bottom lines run the full length, so the top right and bottom left corners take
    // the bottomRight colour.
    const int x = r.x(), y = r.y(), cx = r.width(), cy = r.height();
    painter->fillRect(x, y, cx - 1, 1, topLeft);
    painter->fillRect(x, y, 1, cy - 1, topLeft);
    painter->fillRect(x + cx - 1, y, 1, cy, bottomRight);
    painter->fillRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CImageButton::PaintFace(QPainter *painter, const QRect &rect)
{
    painter->fillRect(rect, (m_bHot || m_bPressed) ? m_clrHotFace : m_clrFace);
}

void CImageButton::PaintFrame(QPainter *painter, const QRect &rect)
{
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    if (m_bPressed)
        draw3dRect(painter, rect, shadow, light);
    else
        draw3dRect(painter, rect, light, shadow);
}

void CImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    const QRect r = rect();
    // Set before any painting, since PaintFace and PaintFrame read this flag. A checked button
    // counts as pressed even with the mouse up.
    m_bPressed = isDown() || (m_bCheckMode && m_nChecked);
    m_bFocused = hasFocus();
    m_bDisabled = !isEnabled();

    // A see-through button paints no face: what its parent drew under it
    // stays, always the parent's current picture.
    if (!m_bSeeThrough)
        PaintFace(&painter, r);
    if ((m_bPressed || m_bHot) && m_bHotFrame)
        PaintFrame(&painter, r);
    else if (m_bStaticEdge)
        draw3dRect(&painter, r, palette().color(QPalette::Dark), palette().color(QPalette::Light));

    const QString caption = text();
    if (caption.isEmpty())
        return;
    QRect area = r;
    // A checked button stays pressed, so its caption keeps its place.
    if (m_bPressed && !m_bCheckMode)
        area.translate(1, 1);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    if (m_bDisabled) {
        // The light copy goes first, one pixel down and right, so that the dark text on top looks
        // engraved.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(area.translated(1, 1), flags, caption);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(area, flags, caption);
        return;
    }
    painter.setPen((m_bHot || m_bPressed) ? m_clrHotText : m_clrText);
    painter.drawText(area, flags, caption);
}

void CImageButton::SetStaticEdge(bool on)
{
    if (m_bStaticEdge == on)
        return;
    m_bStaticEdge = on;
    update();
}

void CImageButton::setHot(bool hot)
{
    if (m_bHot == hot)
        return;
    m_bHot = hot;
    update();
}

void CImageButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    // Dragging onto the button with the left button down is no hover, and
    // neither is passing over it while another program is active.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !m_bHot)
        return;
    if (!QApplication::activeWindow() || !isEnabled())
        return;
    setHot(true);
}

void CImageButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (!isDown())
        setHot(false);
}

void CImageButton::mouseMoveEvent(QMouseEvent *event)
{
    QPushButton::mouseMoveEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    if (!inside) {
        // With the left button held, the hover state outlasts the pointer's leaving.
        if (!(event->buttons() & Qt::LeftButton))
            setHot(false);
        return;
    }
    if (!m_bHot && !(event->buttons() & Qt::LeftButton) && QApplication::activeWindow() && isEnabled())
        setHot(true);
}

void CImageButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    setHot(false);
}

void CImageButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::ActivationChange:
        if (!isActiveWindow())
            setHot(false);
        break;
    case QEvent::EnabledChange:
        // Enabling the button again does not bring the hover back; a later enter or move event
        // does.
        if (!isEnabled())
            setHot(false);
        break;
    default:
        break;
    }
}

} // namespace zshared
