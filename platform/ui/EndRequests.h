#pragma once

#include <functional>

class QWidget;

namespace zui {

// A program of the suite asked to end from outside: a log-out through the
// desktop's session manager (its commit-data request), a log-out or a
// shutdown without one and a kill (SIGTERM), a closed terminal (SIGHUP).
// Each is taken as the close box of every window, the one on top first, so
// that nothing typed goes without the question the close box asks:
//
// - a dialog holding typing nobody saved asks what the program's close asks
//   of it (mayEndWithProgram): Yes stores through its own Save, No lets the
//   typing go with the dialog, Cancel (or a save that fails) keeps the
//   program with everything typed;
// - a message box already showing is the person's to answer first (a
//   question's answer is theirs alone); another window holding nothing
//   typed (the About box, a file dialog, a menu) closes as by its close
//   box, and one that takes no close (a popup of work under way) is waited
//   for;
// - then the main window closes as by its close box, asking about its
//   screens and the dialogs beside it.
//
// A program holding nothing unsaved ends at once, whatever is open (the
// log-in, a message box), with success. The questions come unasked
// (UnaskedBoxes). One request at a time: another one (a second SIGTERM, a
// SIGHUP) while the questions of the first are open is the same request,
// whether or not the event loop ran while they were answered.
// A signal is taken in the event loop, never in the middle of a store.
// What the person has not answered is neither stored nor thrown away; a
// program killed meanwhile (SIGKILL after the session's grace period)
// loses only what it held unsaved, and nothing half stored.
//
// The session manager's commit-data request asks the same questions once
// the desktop lets the program ask (QSessionManager::allowsInteraction):
// Cancel, or a save that fails, cancels the log-out where the desktop lets
// a program do so; agreed to, the program ends. Without leave to ask,
// nothing is asked, stored or thrown away then, and the end of the session
// that follows is taken as a request of its own, as is an end of the
// session that comes without a commit-data request before it (a session
// manager told to end at once).
class EndRequests
{
public:
    // From now on: the signals (zos::catchEndSignals) and the session
    // manager. Once per program, once its application object stands.
    static void take();

    // The program's own end through Qt's quit (every window closed, each
    // asking what its close box asks), in place of QCoreApplication::quit:
    // Qt hands on a session manager's end of the session the same way, and
    // only that is taken as a request.
    static void quitProgram();

    // The program's main window (a main dialog among them): its close is
    // the program's close box, and the program ends with it.
    static void setMainWindow(QWidget *window);
    // What the main window holds unsaved beside the dialogs (the main
    // program's screens): what its close would ask about.
    static void setMainWindowChanges(std::function<bool()> holdsChanges);

    // Whether the program's close would ask about anything: a shown dialog
    // holding changes (holdsChanges) or the main window's own.
    static bool programHoldsChanges();
    // The program ended at a request: its run succeeded.
    static bool endedOnRequest();

    // One request, as a signal brings it; answered once the event loop
    // runs again.
    static void request();
    // What the session manager's commit-data request does: asks, when
    // interactionAllowed() says the desktop lets the program ask, and tells
    // whether the program may end; false: it stays, the log-out is to be
    // cancelled.
    static bool commitData(const std::function<bool()> &interactionAllowed);

    // How the program ends at a request; by default every event loop is
    // left with success. For tests, which start afresh with it: no request
    // under way, none taken.
    static void setProgramEnd(std::function<void()> end);

    // Work that runs the event loop on its way (a popup painted before a
    // long loop): a request waits until it is over.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };
};

} // namespace zui
