#pragma once

#include <QDialog>
#include <QImage>

#include <future>

// The start-up picture the main program shows, modeless, between a good
// login and its main window: a picture with a thin border and nothing else.
//
//     auto *splash = new CDlgSplash;
//     splash->Create();        // the picture is drawn on a worker thread
//     ...                      // e.g. the log-in
//     splash->show();          // waits for the picture
//     splash->UpdateWindow();
//     ...                      // the main window is ready
//     delete splash;
class CDlgSplash : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 157, PictureId = 1007 };

    explicit CDlgSplash(QWidget *parent = nullptr);

    bool Create();
    // Paints the window at once (after show()).
    void UpdateWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bCreated = false;
    // The picture being drawn since Create, until it is first shown.
    std::future<QImage> m_picture;
};
