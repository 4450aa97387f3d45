#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace zshared {

// The refresh timer of the main program, the scheduler and the photo
// program: every period (5000 ms unless a program says otherwise) it looks
// at the console's close request and, when there is none, runs the
// program's poll (reading its change flags, reloading what changed and
// clearing its flags).
//
// - The close request ends the polling: closeRequested() is emitted once
//   and the timer is not started again. A program that stays open all the
//   same (its user kept what was typed: a save asked for failed) says so
//   with closeRefused(): the polling goes on, and the request already acted
//   on is not acted on again at every tick (nothing clears it while the
//   console that raised it lives). A request seen cleared (a new console
//   clears it at its start) and raised again is a new one.
// - "Not while editing": between hold() and release() (or while a Hold
//   lives) the timer stays off, so no reload runs under an edit in
//   progress or a list being refilled; release() starts it again with a
//   full period. Holds nest.
// - Every box of a tick (the poll's, and those of a close request acted on
//   at once) is one the person did not ask for (zui::UnaskedBoxes): it
//   takes no key typed before it could be read.
// - Every other path starts the timer again: after the poll, and after a
//   poll that failed (a failure is the poll's to tell; the timer must not
//   die of it, or the close request would never be heard).
class ChangePoller : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPeriodMs = 5000;

    explicit ChangePoller(QObject *parent = nullptr, int periodMs = DefaultPeriodMs);

    // The close request of the console's block (nonzero: close); unset: never.
    void setCloseRequest(std::function<bool()> isRequested) { m_closeRequest = std::move(isRequested); }
    // The program's poll, run at each tick without a close request.
    void setPoll(std::function<void()> poll) { m_poll = std::move(poll); }

    // Starts the timer (again) with a full period, unless held or closed.
    void start();
    // Stops the timer until the next start().
    void stop();
    void hold();
    void release();
    bool isHeld() const { return m_holds > 0; }
    bool isClosed() const { return m_closed; }
    bool isActive() const { return m_timer.isActive(); }
    int period() const { return m_timer.interval(); }
    void setPeriod(int periodMs) { m_timer.setInterval(periodMs); }

    // One tick now, as the timer's would run.
    void tick();

    // The program did not close on the request it was told of: polling
    // starts again, and that request is not told again.
    void closeRefused();
    // A close request is raised that the program has not been told of.
    bool isCloseRequestPending() const;

    // Holds the poller for as long as it lives.
    class Hold
    {
    public:
        explicit Hold(ChangePoller *poller) : m_poller(poller) { if (m_poller) m_poller->hold(); }
        ~Hold() { if (m_poller) m_poller->release(); }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        ChangePoller *m_poller;
    };

signals:
    // The console asks the program to close; the timer has stopped for good.
    void closeRequested();
    // A tick has run the poll (whether or not it found a change).
    void polled();

private:
    QTimer m_timer;
    std::function<bool()> m_closeRequest;
    std::function<void()> m_poll;
    int m_holds = 0;
    bool m_closed = false;
    // The raised request was told and the program stayed open; forgotten
    // once the request is seen cleared.
    mutable bool m_bRequestRefused = false;
};

// The poller's close request acted on by a program's main window: once
// no question or window of the program that holds nothing typed waits for
// an answer (a message, the erase password, a file or print dialog; looked
// at again every half second), the window closes as by its close box, whose
// close asks of every dialog holding typing nobody saved, questions the
// person did not ask for (zui::UnaskedBoxes). A window kept open with what
// was typed tells the poller the request was refused.
void closeOnRequest(QWidget *window, ChangePoller *poller);

} // namespace zshared
