/*
 * Turns clicks on either arrow and presses of the Left and Right keys into one signal, deltaPos.
 * Nothing here bounds the steps, so limits are up to the receiver.
 */
#include "platform/ui/HorizontalUpDown.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace zui {

HorizontalUpDown::HorizontalUpDown(QWidget *parent)
    : QWidget(parent)
    , m_left(new QToolButton(this))
    , m_right(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *arrow : {m_left, m_right}) {
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Keeps the focus off the arrows, so that the Left and Right keys reach keyPressEvent
        // here.
        arrow->setFocusPolicy(Qt::NoFocus);
        // An arrow held down repeats clicked, and with it deltaPos.
        arrow->setAutoRepeat(true);
        layout->addWidget(arrow);
    }
    m_left->setArrowType(Qt::LeftArrow);
    m_right->setArrowType(Qt::RightArrow);
    m_left->setToolTip(QStringLiteral("Previous record"));
    m_right->setToolTip(QStringLiteral("Next record"));
    connect(m_left, &QToolButton::clicked, this, [this] { emit deltaPos(1); });
    connect(m_right, &QToolButton::clicked, this, [this] { emit deltaPos(-1); });
}

void HorizontalUpDown::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        emit deltaPos(1);
        break;
    case Qt::Key_Right:
        emit deltaPos(-1);
        break;
    default:
        // The base class lets a key it does not use pass on to the parent.
        QWidget::keyPressEvent(event);
    }
}

} // namespace zui
