#pragma once

#include "platform/ui/ScaledPicture.h"

#include <QPixmap>
#include <QWidget>

namespace zui {

// A picture of the forms (a logo, a background, the splash picture): shown
// whole, scaled to the control and centred, or stretched over it.
class PvPicture : public QWidget
{
    Q_OBJECT

public:
    explicit PvPicture(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    void setStretch(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    ScaledPicture m_shown;
    bool m_stretch = false;
};

} // namespace zui
