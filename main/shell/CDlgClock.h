#pragma once

#include "shared/controls/CColorLabel.h"

#include <QDateTime>
#include <QDialog>
#include <QPoint>

// The small borderless clock at the top right corner of the screen: the day
// the program was started and a running time. It lives from the start-up
// to the end of the program, beside the main window (not above it), and
// the user drags it anywhere with the left mouse button.
class CDlgClock : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 180, DateId = 1319, TimeId = 1320 };

    explicit CDlgClock(QWidget *parent = nullptr);
    ~CDlgClock() override;

    // Builds the window from its template and sets it up (not shown yet).
    bool Create();

    // "%#x": the user's long date, without leading zeros.
    static QString DateText(const QDate &date);
    // "%I:%M:%S %p".
    static QString TimeText(const QTime &time);

    CColorLabel m_date;
    CColorLabel m_time;

protected:
    bool OnInitDialog();
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bCreated = false;
};
