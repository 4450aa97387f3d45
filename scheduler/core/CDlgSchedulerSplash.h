#pragma once

#include <QDialog>
#include <QPointer>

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

// Hides the start-up picture as soon as another window of the program comes
// up while it stands (the "no doctors" question, the setup, a database
// failure): the picture would otherwise cover what the user has to answer.
class CSplashGuard : public QObject
{
public:
    explicit CSplashGuard(QWidget *splash);
    ~CSplashGuard() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_splash;
};
