#pragma once

#include "shared/controls/CImageButton.h"

#include <QImage>

// The console's picture button: an image button that can paint a picture of
// its own as its face. The console's buttons let the background picture
// show through instead, so what shows of them is the image button's own
// drawing: the 3-D border under the mouse, the hand cursor and the tooltip.
class CDibButton : public zshared::CImageButton
{
    Q_OBJECT

public:
    explicit CDibButton(QWidget *parent = nullptr);

    void SetDib(const QImage &picture);

protected:
    void PaintFace(QPainter *painter, const QRect &rect) override;

private:
    QImage m_dib;
};
