#pragma once

#include <QDialog>

// The start-up picture the main program shows, modeless, between a good
// login and its main window: a picture with a thin border and nothing else.
//
//     auto *splash = new CDlgSplash;
//     splash->Create();
//     splash->show();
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
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bCreated = false;
};
