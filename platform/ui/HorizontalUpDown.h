#pragma once

#include <QWidget>

class QToolButton;

namespace zui {

// A horizontal up-down control: a left and a right arrow side by side, also
// worked with the Left and Right keys while it has the focus. It keeps no
// position of its own; each press tells its step as the system's up-down
// control does under its default range of 100 to 0: -1 for the right arrow,
// +1 for the left one. Forms page through stored records with it.
class HorizontalUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit HorizontalUpDown(QWidget *parent = nullptr);

    QToolButton *leftArrow() const { return m_left; }
    QToolButton *rightArrow() const { return m_right; }

signals:
    // The position is about to change by step.
    void deltaPos(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *m_left;
    QToolButton *m_right;
};

} // namespace zui
