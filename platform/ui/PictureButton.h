#pragma once

#include <QPushButton>

namespace zui {

// The picture buttons of the forms (Save, Cancel, Delete, New, ...): a
// button showing a picture, a caption or both. The forms act on its mouse-up
// event (-607: button, shift, x, y), which comes when the button is pressed
// and released over it, or pressed with the keyboard.
class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PictureButton(QWidget *parent = nullptr);
    explicit PictureButton(const QString &caption, QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

signals:
    void mouseUp(int button, int shift, int x, int y);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();

    QPixmap m_picture;
    QPoint m_releaseAt{-1, -1};
};

} // namespace zui
