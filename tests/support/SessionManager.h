#pragma once

#include "tests/support/WindowWaits.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

struct _IceListenObj;

namespace ztest {

// A desktop's session manager for the programs a test starts: it speaks
// the X Session Management Protocol through libSM, as a desktop's own does,
// on a local socket (in libICE's /tmp/.ICE-unix, taken away with the
// manager, the folder too when the manager made it) whose address it puts
// into SESSION_MANAGER for as long as it lives (programs on Qt's xcb platform join the session when they
// start, as they join a desktop's). Each program that joins is told to save
// its state at once (a local save, as a new client is), which asks nothing.
//
// logOut() ends the session as a desktop's log-out does: every program is
// asked to save itself for a shutdown (global and local, not fast, with
// the interaction style given), the programs that ask to talk to the
// person are let do so one at a time, and once every program has answered
// they are all told to end (Die), or, when one of them cancelled, that the
// shutdown is cancelled. endAtOnce() tells them to end with no question
// before.
class SessionManager : public QObject
{
    Q_OBJECT

public:
    SessionManager();
    ~SessionManager() override;
    SessionManager(const SessionManager &) = delete;
    SessionManager &operator=(const SessionManager &) = delete;

    // False when no socket could be made (SESSION_MANAGER then unset).
    bool isListening() const;
    // Programs that have joined and are still connected.
    int clients() const;
    // Waits until that many programs have joined and finished their first
    // save.
    bool waitForClients(int count, int timeoutMs = Patience);

    enum class Interaction { Any, None };
    struct LogOut
    {
        // Every program answered within the time.
        bool answered = false;
        // A program cancelled the shutdown.
        bool cancelled = false;
        // How many asked to talk to the person, and how many were let.
        int interactionRequests = 0;
        int interactions = 0;
        // Every program's save succeeded.
        bool saved = true;
    };
    LogOut logOut(Interaction interaction, int timeoutMs = Patience);
    // Ends the session at once, as a manager told to shut down without a
    // word does (xsm's Shutdown, Immediately): every program is told to end
    // (Die) with no request to save before it. How many were told.
    int endAtOnce();

    struct Client;

private:
    void accept(int listener);
    void process(Client *client);
    void drop(Client *client);
    void grantNext();

    friend struct SessionManagerCallbacks;

    struct Listener;
    QList<std::shared_ptr<Listener>> m_listeners;
    QList<Client *> m_clients;
    QList<Client *> m_waitingToInteract;
    Client *m_interacting = nullptr;
    LogOut m_logOut;
    bool m_loggingOut = false;
    QByteArray m_oldAddress;
    bool m_hadAddress = false;
    int m_listenCount = 0;
    // libICE's IceListenObj array, freed together.
    ::_IceListenObj **m_listenObjects = nullptr;
    bool m_madeIceFolder = false;
};

} // namespace ztest
