#pragma once

#include "shared/controls/CColorLabel.h"

#include <QDialog>
#include <QElapsedTimer>

// The small modeless "please wait" window of long reads and writes: a red
// message in large bold letters and a red bar along the bottom edge that
// grows with the share of rows done. It has no caption and no buttons and
// takes no input; it goes away when its owner destroys it. Where the work
// can be stopped (a mail send) its owner offers a Cancel button: the popup
// then takes the user's click (or Escape) and, while it offers it, holds
// the input of every other window of the program.
//
//     CDlgProgress progress;
//     progress.Open("Reading Patient database");
//     for (int i = 0; i < total; ++i) { ...; progress.DrawProgress(total, i); }
class CDlgProgress : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MessageId = 1281;
    static constexpr int CancelId = 2;

    explicit CDlgProgress(QWidget *parent = nullptr);
    ~CDlgProgress() override;

    // The template of this program: 162 in the main and marketing
    // programs, 157 in the scheduler and the photo program.
    static int TemplateId();

    // Builds the window from the program's template (not shown yet).
    bool Create();
    // A message longer than the template's box makes the window taller.
    void SetMessage(const QString &text);
    // What every long read does before its loop: creates the window, shows
    // it with the message and paints it at once. With WhenWorkIsLong it is
    // created, shown and painted at the first DrawProgress that comes
    // ShowAfterMs or later after Open: a read of one patient's rows, done
    // before a window could be seen, shows none (one that flashes up and
    // away only costs time).
    enum class Showing { AtOnce, WhenWorkIsLong };
    void Open(const QString &message, Showing showing = Showing::AtOnce);
    // While one stands, the popups opened show nothing: work the program
    // does by itself while the user works on (the lists and the screen read
    // again because another workstation saved) puts up no window, which
    // would close a list the user has dropped and typed in.
    class Unseen
    {
    public:
        Unseen();
        ~Unseen();
        Unseen(const Unseen &) = delete;
        Unseen &operator=(const Unseen &) = delete;
    };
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

    // Shows (true) or takes away (false) the Cancel button under the
    // message; the window grows by the button's row meanwhile. Offering it
    // shows the popup if it is not on show yet.
    void OfferCancel(bool offer);
    bool IsCancelOffered() const { return m_bCancelOffered; }
    // True once the user pressed Cancel (since it was last offered).
    bool IsCancelled() const { return m_bCancelled; }

    void reject() override;

signals:
    // The user pressed Cancel (or Escape) while it was offered.
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowPending();
    void FitToMessage();

    QString m_strPending;
    QElapsedTimer m_opened;
    bool m_bPending = false;
    int m_nBarWidth = 0;
    bool m_bCleared = false;
    bool m_bCreated = false;
    bool m_bCancelOffered = false;
    bool m_bCancelled = false;
    QSize m_baseSize;
    QRect m_baseLabel;
    class QPushButton *m_pCancel = nullptr;
};
