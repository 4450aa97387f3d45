/*
 * Paints the caption in three passes, the last in the text colour over two copies shifted by a
 * pixel, which leaves a light and a dark rim. The setters store their value and ask for a repaint;
 * paintEvent reads it back from there.
 */
#include "platform/ui/Text3DLabel.h"

#include <QPainter>

namespace zui {

Text3DLabel::Text3DLabel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void Text3DLabel::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void Text3DLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void Text3DLabel::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    update();
}

void Text3DLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize Text3DLabel::sizeHint() const
{
    return fontMetrics().size(0, m_caption) + QSize(4, 4);
}

void Text3DLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    // One pixel is kept free on each side, so that the shifted copies still fall inside the
    // widget.
    const QRect r = rect().adjusted(1, 1, -1, -1);
    const int flags = int(m_alignment) | Qt::TextWordWrap;
    p.setPen(palette().color(QPalette::Light));
    p.drawText(r.translated(-1, -1), flags, m_caption);
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(r.translated(1, 1), flags, m_caption);
    p.setPen(m_color);
    p.drawText(r, flags, m_caption);
}

} // namespace zui
