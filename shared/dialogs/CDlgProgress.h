#pragma once

#include "shared/controls/CColorLabel.h"

#include <QDialog>
#include <QElapsedTimer>

// The small modeless "please wait" window of long reads and writes: a red
// message in large bold letters and a red bar along the bottom edge that
// grows with the share of rows done. It has no caption and no buttons and
// takes no input; it goes away when its owner destroys it.
//
//     CDlgProgress progress;
//     progress.Open("Reading Patient database");
//     for (int i = 0; i < total; ++i) { ...; progress.DrawProgress(total, i); }
class CDlgProgress : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MessageId = 1281;

    explicit CDlgProgress(QWidget *parent = nullptr);
    ~CDlgProgress() override;

    // The template of this program: 162 in the main and marketing
    // programs, 157 in the scheduler and the photo program.
    static int TemplateId();

    // Builds the window from the program's template (not shown yet).
    bool Create();
    void SetMessage(const QString &text);
    // What every long read does before its loop: creates the window, shows
    // it with the message and paints it at once. With WhenWorkIsLong it is
    // created, shown and painted at the first DrawProgress that comes
    // ShowAfterMs or later after Open: a read of one patient's rows, done
    // before a window could be seen, shows none (one that flashes up and
    // away only costs time).
    enum class Showing { AtOnce, WhenWorkIsLong };
    void Open(const QString &message, Showing showing = Showing::AtOnce);
    static constexpr int ShowAfterMs = 300;
    // True between Open and the showing of the window.
    bool isPending() const { return m_bPending; }
    // Fills done / total of the bar; total must be above 0.
    void DrawProgress(int total, int done);
    // Paints the whole bar strip light grey.
    void ClearProgress();
    // Paints the window at once (after show()), before a long loop that
    // does not return to the event loop.
    void UpdateWindow();

    CColorLabel m_label;

    // The bar's width in pixels as last drawn (-1: the strip is cleared).
    int barWidth() const { return m_nBarWidth; }
    QRect stripRect() const;
    QRect barRect(int width) const;

    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowPending();

    QString m_strPending;
    QElapsedTimer m_opened;
    bool m_bPending = false;
    int m_nBarWidth = 0;
    bool m_bCleared = false;
    bool m_bCreated = false;
};
