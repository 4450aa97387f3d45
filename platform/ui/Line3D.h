#pragma once

#include <QFrame>

namespace zui {

// The etched line the forms divide their areas with: horizontal in a wide
// rectangle, vertical in a tall one.
class Line3D : public QFrame
{
    Q_OBJECT

public:
    explicit Line3D(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace zui
