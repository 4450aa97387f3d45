#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

namespace zui {

// Keeps a window that comes without the person asking for it (a message of
// the refresh timer, a question of the console's close request, see
// UnaskedBoxes in MessageBox.h) from taking the keys and clicks of what the
// person was doing when it came.
//
// A person typing at speed does not stop the moment a window appears: the
// keys already on their way (queued while the program was busy, pressed
// while the window came up) and those pressed before the eye has taken the
// window in belong to the typing, not to the window. So the window takes
// no key and no click
// - before it is exposed (on the screen, where it could be seen);
// - within ReadMoment after it was exposed;
// - within ReadMoment after a key or click it dropped: typing that runs on
//   into the window is dropped whole, however long it runs, and a key held
//   down repeats into nothing.
// The first key or click after such a pause is the person's own (no one
// answers before the window could be read), and from then on the window
// takes everything as any window does: one who has read it may press Tab
// and Space in quick succession. Until then releases are dropped with the
// presses (a button never clicks on a press it did not take) and so are
// the shortcuts of the keys (a button's Alt+letter), whatever key and
// whatever modifiers, and the desktop's close (Alt+F4, the close box),
// which counts as a press. Only what the window system delivers is held
// back; the program's own events (the test driver's keys, RemoteDriver)
// pass.
class EarlyInputGuard : public QObject
{
    Q_OBJECT

public:
    // One second: a short box is read in about that time, and keys typed
    // at speed follow each other within a fraction of it.
    static constexpr int DefaultReadMoment = 1000;

    // Watches the window (which owns the guard) from now on.
    explicit EarlyInputGuard(QWidget *window);
    ~EarlyInputGuard() override;

    // Whether the next key or click would be taken.
    bool takesInput() const;
    // How many presses (keys, mouse buttons, the desktop's close) were
    // dropped.
    int dropped() const { return m_dropped; }

    // The moment, in milliseconds, from now on, also for windows guarded
    // already (tests stretch or shorten it); returns the one before.
    static int setReadMoment(int ms);
    static int readMoment();

    // While one lives, the program itself closes a window (a dialog's
    // done(): its own button, the program ending it). Such a close reaches
    // the window as the desktop's does, from the window system, and passes.
    class ProgramCloses
    {
    public:
        ProgramCloses();
        ~ProgramCloses();
        ProgramCloses(const ProgramCloses &) = delete;
        ProgramCloses &operator=(const ProgramCloses &) = delete;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOurs(QObject *watched) const;
    bool pauseOver() const;

    QPointer<QWidget> m_window;
    // Started when the window was exposed, again at each press dropped.
    QElapsedTimer m_quiet;
    bool m_open = false;
    int m_dropped = 0;
};

// Guards a window about to be shown (see EarlyInputGuard), in place of a
// guard it had; the window owns the guard. Returns it.
EarlyInputGuard *guardAgainstEarlyInput(QWidget *window);
// Whether the window takes keys and clicks now: true for a window without
// the guard.
bool takesInput(const QWidget *window);

} // namespace zui
