#pragma once

#include <QDialog>

// The start-up picture the scheduler shows, modeless and without a caption,
// between a good log-in and its main window.
class CDlgSchedulerSplash : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 161, PictureId = 1028 };

    explicit CDlgSchedulerSplash(QWidget *parent = nullptr);
    // Shows the window and paints it at once.
    void ShowNow();
};
