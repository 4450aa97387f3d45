#include "platform/ui/EndRequests.h"

#include "platform/os/ProgramStart.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

namespace zui {

namespace {

// How often a request waiting for something looks again: a message box
// answered, a popup of work taken away, a hold let go.
constexpr int LookAgainMs = 100;
// More windows one above the other than any program opens: one that comes
// back as often as it is closed is waited for.
constexpr int MostWindows = 32;

struct State
{
    QPointer<QWidget> mainWindow;
    std::function<bool()> mainWindowChanges;
    std::function<void()> end;
    QTimer *lookAgain = nullptr;
    // A request is being answered.
    bool answering = false;
    bool ended = false;
    int holds = 0;
    // The session manager has asked the program to commit its data: the
    // session's end (its Die, Qt's Quit) follows unless it is cancelled.
    bool sessionEnding = false;
    // The session manager waits for the answer.
    std::function<void(bool)> answered;
    // Where the signals' handler leaves a byte per signal; -1: none.
    int signalPipe = -1;
    // The program itself is leaving through Qt's quit (quitProgram).
    bool ownQuit = false;
};

State &state()
{
    static State s;
    return s;
}

// The signals taken so far, however many, are read.
void drainSignals(int descriptor)
{
    unsigned char numbers[64];
    while (descriptor >= 0 && ::read(descriptor, numbers, sizeof numbers) > 0) {
    }
}

void finish(bool ends)
{
    State &s = state();
    // The signals that came while the questions were open belong to the
    // request they answer, read or not: a question answered without an
    // event loop (the unattended answers, a store that runs none) leaves
    // them unread, and each would ask the question again once the loop
    // runs, the answer already given. Those of the burst other threads
    // took are waited for.
    if (s.signalPipe >= 0)
        zos::settleEndSignals();
    drainSignals(s.signalPipe);
    s.answering = false;
    if (s.lookAgain)
        s.lookAgain->stop();
    if (auto answered = std::exchange(s.answered, nullptr))
        answered(ends);
}

void leaveEveryLoop()
{
    // Every event loop, a dialog's and a message box's too, is left; their
    // callers go on as if each were ended without a choice.
    QCoreApplication::exit(0);
    // And a loop begun later: the program's own, its start not through yet
    // (the log-in left, the rest of the start still to run).
    auto *again = new QTimer(qApp);
    again->setInterval(LookAgainMs);
    QObject::connect(again, &QTimer::timeout, qApp, [] { QCoreApplication::exit(0); });
    again->start();
}

// The program ends: its main window closes as by its close box (a program
// whose close asks nothing closes without a word), then every loop is left.
void endProgram()
{
    State &s = state();
    if (QWidget *main = s.mainWindow; main && main->isVisible()) {
        bool closed = false;
        {
            const UnaskedBoxes unasked;
            closed = main->close();
        }
        if (!closed || main->isVisible()) {
            finish(false);
            return;
        }
    }
    s.ended = true;
    finish(true);
    if (s.end)
        s.end();
    else
        leaveEveryLoop();
}

// The window the request meets first, above the main window: an open menu
// or list, else the modal window on top.
QWidget *windowOnTop()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != state().mainWindow ? modal : nullptr;
}

void advance()
{
    State &s = state();
    if (!s.answering)
        return;
    // Work under way that runs the event loop (a popup painted, a program
    // waited for under the busy cursor) goes to its end first.
    if (s.holds > 0 || QApplication::overrideCursor()) {
        s.lookAgain->start(LookAgainMs);
        return;
    }
    // Each window above the main window, the one on top first; a window
    // that will not go is waited for.
    for (int windows = 0; windows < MostWindows && EndRequests::programHoldsChanges(); ++windows) {
        QWidget *top = windowOnTop();
        if (!top)
            break;
        if (qobject_cast<QMessageBox *>(top)) {
            s.lookAgain->start(LookAgainMs);
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(top);
        if (dialog && watchesChanges(dialog)) {
            bool mayEnd = false;
            {
                const UnaskedBoxes unasked;
                mayEnd = mayEndWithProgram(dialog);
            }
            if (!mayEnd) {
                finish(false);
                return;
            }
            // Let go by No: the typing goes with the dialog, not asked
            // about a second time (its rejection sends no close).
            if (dialog->isVisible())
                dialog->reject();
            if (dialog->isVisible()) {
                finish(false);
                return;
            }
            continue;
        }
        top->close();
        if (top->isVisible()) {
            s.lookAgain->start(LookAgainMs);
            return;
        }
    }
    if (EndRequests::programHoldsChanges() && windowOnTop()) {
        s.lookAgain->start(LookAgainMs);
        return;
    }
    if (!EndRequests::programHoldsChanges() || s.mainWindow) {
        endProgram();
        return;
    }
    // No main window yet (a set-up the start opens): its dialogs are asked
    // as the program's close asks them.
    bool mayEnd = false;
    {
        const UnaskedBoxes unasked;
        mayEnd = programMayClose();
    }
    if (mayEnd)
        endProgram();
    else
        finish(false);
}

void readSignals(int descriptor)
{
    // However many came, they are one request.
    drainSignals(descriptor);
    EndRequests::request();
}

// Whether a window of the program is shown.
bool windowShown()
{
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::Desktop)
            return true;
    return false;
}

// The end of the session (the session manager's Die, which Qt hands on as
// Quit) is a request as a signal's is: its questions asked in their order,
// not every window closed at once with the close box's question alone. So
// after the commit-data request, and as much without one (a session manager
// told to end at once, xsm's Shutdown Immediately, sends Die alone): a Quit
// that comes while the program shows a window and is not the program's own
// (quitProgram; Qt hands on its quit as it hands on the Die) nor the one
// that follows the last window's close (when none is shown).
class SessionEnd : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit && !state().ended
            && (state().sessionEnding || (!state().ownQuit && windowShown()))) {
            EndRequests::request();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void EndRequests::take()
{
    State &s = state();
    if (s.lookAgain || !qApp)
        return;
    s.lookAgain = new QTimer(qApp);
    s.lookAgain->setSingleShot(true);
    QObject::connect(s.lookAgain, &QTimer::timeout, qApp, &advance);
    const int descriptor = zos::catchEndSignals();
    s.signalPipe = descriptor;
    if (descriptor >= 0) {
        auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [descriptor] { readSignals(descriptor); });
    }
    // Asked of the program while it runs: the request waits for no loop.
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, qApp,
        [](QSessionManager &manager) {
            if (!commitData([&manager] { return manager.allowsInteraction(); }))
                manager.cancel();
        },
        Qt::DirectConnection);
    qApp->installEventFilter(new SessionEnd(qApp));
}

void EndRequests::quitProgram()
{
    State &s = state();
    const bool before = std::exchange(s.ownQuit, true);
    QCoreApplication::quit();
    s.ownQuit = before;
}

void EndRequests::setMainWindow(QWidget *window)
{
    state().mainWindow = window;
}

void EndRequests::setMainWindowChanges(std::function<bool()> holdsChanges)
{
    state().mainWindowChanges = std::move(holdsChanges);
}

bool EndRequests::programHoldsChanges()
{
    const State &s = state();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible() && holdsChanges(dialog))
            return true;
    return s.mainWindow && s.mainWindowChanges && s.mainWindowChanges();
}

bool EndRequests::endedOnRequest()
{
    return state().ended;
}

void EndRequests::request()
{
    State &s = state();
    if (s.answering || s.ended || !s.lookAgain)
        return;
    s.answering = true;
    // Out of whatever handler brought it.
    s.lookAgain->start(0);
}

bool EndRequests::commitData(const std::function<bool()> &interactionAllowed)
{
    State &s = state();
    s.sessionEnding = true;
    // The questions of a request before are open: their answers decide.
    if (s.answering || s.ended || !s.lookAgain)
        return true;
    // Nothing to ask: the program ends with the session.
    if (!programHoldsChanges())
        return true;
    // Nothing may be asked now: all stays as typed.
    if (!interactionAllowed())
        return true;
    bool ends = false;
    bool answered = false;
    QEventLoop waiting;
    s.answered = [&](bool agreed) {
        ends = agreed;
        answered = true;
        waiting.quit();
    };
    s.answering = true;
    advance();
    if (!answered)
        waiting.exec();
    if (!answered) {
        // The program is leaving its loops for another reason.
        s.answered = nullptr;
        return true;
    }
    return ends;
}

void EndRequests::setProgramEnd(std::function<void()> end)
{
    State &s = state();
    s.end = std::move(end);
    s.answering = false;
    s.ended = false;
    s.sessionEnding = false;
    s.answered = nullptr;
    if (s.lookAgain)
        s.lookAgain->stop();
}

EndRequests::Hold::Hold()
{
    ++state().holds;
}

EndRequests::Hold::~Hold()
{
    --state().holds;
}

} // namespace zui
