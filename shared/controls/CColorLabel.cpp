/*
 * Draws a caption whose colours and font are kept in the label's own members: a setter changes a
 * member, and applyFont or applyColors then hands it to the widget. Blinking swaps the text with
 * an empty one on a timer, and a left click passes the text to the desktop once the link is
 * switched on. ShowWebSiteLink puts these together: it attaches first, then styles, then measures
 * the text against the label's width.
 */
#include "shared/controls/CColorLabel.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/controls/ControlBinding.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

CColorLabel::CColorLabel(QWidget *parent)
    : QLabel(parent)
    , m_clrText(palette().color(QPalette::WindowText))
    , m_clrBack(palette().color(QPalette::Button))
    , m_logFont(zui::DialogBuilder::dialogFont())
    , m_blinkTimer(new QTimer(this))
{
    m_blinkTimer->setObjectName(QStringLiteral("blinkTimer"));
    m_blinkTimer->setInterval(BlinkInterval);
    connect(m_blinkTimer, &QTimer::timeout, this, &CColorLabel::OnTimer);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    applyFont();
    applyColors();
}

CColorLabel::~CColorLabel() = default;

bool CColorLabel::Attach(int controlId, QWidget *parentWindow)
{
    // The placeholder is read before replaceControl puts this label in its place. When there is
    // none, the label keeps its own text and layout.
    QLabel *placeholder = zui::control<QLabel>(parentWindow, controlId);
    if (placeholder) {
        QLabel::setText(placeholder->text());
        setAlignment(placeholder->alignment());
        setWordWrap(placeholder->wordWrap());
        setFrameStyle(placeholder->frameStyle());
    }
    const bool attached = zshared::replaceControl(parentWindow, controlId, this);
    // The label keeps its own font: the default GUI font and what the setters made of it.
    applyFont();
    return attached;
}

CColorLabel &CColorLabel::SetText(const QString &text)
{
    QLabel::setText(text);
    return *this;
}

CColorLabel &CColorLabel::SetTextColor(const QColor &color)
{
    m_clrText = color;
    applyColors();
    redrawNow();
    return *this;
}

CColorLabel &CColorLabel::SetBold(bool bold)
{
    m_logFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    applyFont();
    redrawNow();
    return *this;
}

CColorLabel &CColorLabel::SetFontItalic(bool italic)
{
    m_logFont.setItalic(italic);
    applyFont();
    redrawNow();
    return *this;
}

CColorLabel &CColorLabel::SetUnderline(bool underline)
{
    m_logFont.setUnderline(underline);
    applyFont();
    redrawNow();
    return *this;
}

CColorLabel &CColorLabel::SetFontSize(int size)
{
    // Zero or a negative size leaves the height as it was, because QFont accepts only pixel sizes
    // above zero.
    if (size > 0)
        m_logFont.setPixelSize(size);
    applyFont();
    redrawNow();
    return *this;
}

CColorLabel &CColorLabel::SetSunkenEdge(bool sunken)
{
    setFrameStyle(sunken ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(1);
    return *this;
}

CColorLabel &CColorLabel::SetBackColor(const QColor &color)
{
    m_clrBack = color;
    applyColors();
    update();
    return *this;
}

CColorLabel &CColorLabel::Blink(bool blink)
{
    // A running blink is ended first, whatever the argument, so the full caption is back before it
    // is saved again. Without this, Blink(true) in the dark half would save the empty text and
    // lose the caption.
    if (m_bBlinking) {
        QLabel::setText(m_strSaved);
        m_blinkTimer->stop();
        m_bBlinking = false;
    }
    if (blink) {
        m_strSaved = text();
        m_bBlinkOff = false;
        m_bBlinking = true;
        m_blinkTimer->start();
    }
    return *this;
}

void CColorLabel::OnTimer()
{
    // The first tick hides the text and the second restores m_strSaved, so a full cycle takes two
    // intervals, 1500 ms.
    const bool wasOff = m_bBlinkOff;
    m_bBlinkOff = !m_bBlinkOff;
    QLabel::setText(wasOff ? m_strSaved : QString());
}

CColorLabel &CColorLabel::SetHyperlink(bool link)
{
    m_bHyperlink = link;
    // This flag is the one mousePressEvent tests. m_bHyperlink starts out true, so it does not
    // tell whether clicks work.
    m_bNotify = link;
    return *this;
}

CColorLabel &CColorLabel::SetHyperlinkCursor(const QCursor &cursor)
{
    m_hHyperlinkCursor = cursor;
    setCursor(cursor);
    return *this;
}

void CColorLabel::mousePressEvent(QMouseEvent *event)
{
    if (m_bNotify && event->button() == Qt::LeftButton) {
        // An empty caption opens nothing, but the click is still consumed. fromUserInput adds the
        // scheme that a bare host name lacks.
        const QString target = text().trimmed();
        if (!target.isEmpty())
            zos::shellOpen(QUrl::fromUserInput(target).toString());
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void CColorLabel::applyFont()
{
    setFont(m_logFont);
}

void CColorLabel::applyColors()
{
    // Starting from the present palette keeps the other roles. Window is the role that the
    // automatic background fill paints with.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_clrText);
    pal.setColor(QPalette::Text, m_clrText);
    pal.setColor(QPalette::Window, m_clrBack);
    setPalette(pal);
}

void CColorLabel::redrawNow()
{
    // repaint draws before it returns, so the change shows even if the caller stays busy and does
    // not get back to the event loop.
    if (isVisible())
        repaint();
    else
        update();
}

void ShowWebSiteLink(CColorLabel &link, int controlId, QWidget *dialog, const QString &address)
{
    link.Attach(controlId, dialog);
    link.SetHyperlink(true);
    link.SetText(address).SetFontSize(24).SetTextColor(QColor(0, 0, 255)).SetUnderline(true)
        .SetHyperlinkCursor(QCursor(Qt::PointingHandCursor));
    // Goes down a pixel at a time and stops at the first size that fits. At 12 it ends even if the
    // address is still too wide.
    for (int size = 23; size >= 12 && link.fontMetrics().horizontalAdvance(address) > link.width(); --size)
        link.SetFontSize(size);
}
