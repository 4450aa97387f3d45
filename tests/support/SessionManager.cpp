/*
 * Runs an XSMP session manager inside the test's own event loop. The constructor opens local
 * sockets and names them in SESSION_MANAGER; notifiers lead a new connection to accept() and its
 * messages to process(), where libSM calls the static callbacks that update the Client and the
 * log-out's state. Nothing moves on unless events are processed, as waitForClients() and logOut()
 * do while they wait. waitForClients() comes before logOut(), since one saving flag serves both
 * the first save and the log-out's.
 */
#include "tests/support/SessionManager.h"

#include "platform/text/LiteralBytes.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTest>

#include <cstdlib>
#include <unistd.h>

extern "C" {
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
// Kept from listening on the network, as a desktop's manager for its own
// computer is (libICE's transport layer; a desktop's managers call it so).
int _IceTransNoListen(const char *protocol);
}

namespace ztest {

// One connection, from accept() on. It stays in m_clients, marked gone, until the manager is
// destroyed, because the notifier's lambda, libSM's callbacks and logOut()'s list hold its bare
// pointer.
struct SessionManager::Client
{
    SessionManager *manager = nullptr;
    IceConn ice = nullptr;
    SmsConn sms = nullptr;
    QSocketNotifier *notifier = nullptr;
    bool registered = false;
    // Asked to save and not answered yet.
    bool saving = false;
    bool gone = false;
};

struct SessionManager::Listener
{
    IceListenObj object = nullptr;
    QSocketNotifier *notifier = nullptr;
};

namespace {

// Where libICE puts the sockets of the managers of this computer.
const char IceFolder[] = "/tmp/.ICE-unix";

// Programs of the test's own computer only.
Bool localHostOnly(char *hostName)
{
    return hostName && QByteArrayView(hostName).startsWith(ztext::viewOf("local/")) ? True : False;
}

// A program gone (killed, ended) is a closed connection, not the end of
// the test.
void ignoreIoError(IceConn) {}

} // namespace

struct SessionManagerCallbacks
{
    static Status registerClient(SmsConn sms, SmPointer data, char *previousId)
    {
        auto *client = static_cast<SessionManager::Client *>(data);
        std::free(previousId);
        // A null id from libSM is replaced by one made from the Client's address, which is unique
        // as Clients live as long as the manager. The reply goes out before the save request,
        // since the program joins the session by it.
        char *id = SmsGenerateClientID(sms);
        const QByteArray own = QByteArray("zenta-test-") + QByteArray::number(quintptr(client));
        const Status replied = SmsRegisterClientReply(sms, id ? id : const_cast<char *>(own.constData()));
        std::free(id);
        client->registered = true;
        // A client new to the session saves its state at once, asked
        // nothing (what every manager does with a new client).
        client->saving = true;
        SmsSaveYourself(sms, SmSaveLocal, False, SmInteractStyleNone, False);
        return replied;
    }

    static void interactRequest(SmsConn, SmPointer data, int)
    {
        auto *client = static_cast<SessionManager::Client *>(data);
        SessionManager *manager = client->manager;
        ++manager->m_logOut.interactionRequests;
        manager->m_waitingToInteract << client;
        manager->grantNext();
    }

    static void interactDone(SmsConn, SmPointer data, Bool cancelShutdown)
    {
        auto *client = static_cast<SessionManager::Client *>(data);
        SessionManager *manager = client->manager;
        if (cancelShutdown && manager->m_loggingOut)
            manager->m_logOut.cancelled = true;
        // Only the holder gives the turn back. The next in line is let even after a cancel, which
        // takes effect at logOut()'s end.
        if (manager->m_interacting == client)
            manager->m_interacting = nullptr;
        manager->grantNext();
    }

    static void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

    // Granted at once, without waiting for the other programs' saves; saving stays true until the
    // program reports its save done.
    static void phase2Request(SmsConn sms, SmPointer) { SmsSaveYourselfPhase2(sms); }

    static void saveYourselfDone(SmsConn sms, SmPointer data, Bool success)
    {
        auto *client = static_cast<SessionManager::Client *>(data);
        SessionManager *manager = client->manager;
        if (!client->saving)
            return;
        client->saving = false;
        // Outside a log-out the save is completed here. During one the program is left waiting for
        // the Die or ShutdownCancelled that logOut() sends when its wait is over.
        if (!manager->m_loggingOut) {
            SmsSaveComplete(sms);
            return;
        }
        if (!success)
            manager->m_logOut.saved = false;
        // A finished save ends the program's talk with the person, so a turn it still holds or
        // waits for is taken back and cannot block the others.
        if (manager->m_interacting == client)
            manager->m_interacting = nullptr;
        manager->m_waitingToInteract.removeAll(client);
        manager->grantNext();
    }

    static void closeConnection(SmsConn, SmPointer data, int count, char **reasons)
    {
        SmFreeReasons(count, reasons);
        auto *client = static_cast<SessionManager::Client *>(data);
        // Only marked here, because this runs inside IceProcessMessages(), which still uses the
        // connection. process() sees the mark when that call returns and closes it.
        client->gone = true;
    }

    static void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
    {
        for (int i = 0; i < count; ++i)
            SmFreeProperty(properties[i]);
        std::free(properties);
    }

    static void deleteProperties(SmsConn, SmPointer, int count, char **names)
    {
        for (int i = 0; i < count; ++i)
            std::free(names[i]);
        std::free(names);
    }

    static void getProperties(SmsConn sms, SmPointer) { SmsReturnProperties(sms, 0, nullptr); }

    static Status newClient(SmsConn sms, SmPointer managerData, unsigned long *mask, SmsCallbacks *callbacks,
                            char **failure)
    {
        *failure = nullptr;
        auto *manager = static_cast<SessionManager *>(managerData);
        SessionManager::Client *client = nullptr;
        // accept() has already listed the connection, so the new SmsConn is matched to its Client
        // by the ICE connection they share. Without a match, 0 refuses the program.
        for (SessionManager::Client *c : std::as_const(manager->m_clients))
            if (c->ice == SmsGetIceConnection(sms))
                client = c;
        if (!client)
            return 0;
        client->sms = sms;
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
                | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
                | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
                | SmsGetPropertiesProcMask;
        callbacks->register_client = {&registerClient, client};
        callbacks->interact_request = {&interactRequest, client};
        callbacks->interact_done = {&interactDone, client};
        callbacks->save_yourself_request = {&saveYourselfRequest, client};
        callbacks->save_yourself_phase2_request = {&phase2Request, client};
        callbacks->save_yourself_done = {&saveYourselfDone, client};
        callbacks->close_connection = {&closeConnection, client};
        callbacks->set_properties = {&setProperties, client};
        callbacks->delete_properties = {&deleteProperties, client};
        callbacks->get_properties = {&getProperties, client};
        return 1;
    }
};

SessionManager::SessionManager()
{
    m_madeIceFolder = !QFileInfo::exists(QString::fromLatin1(IceFolder));
    m_hadAddress = qEnvironmentVariableIsSet("SESSION_MANAGER");
    m_oldAddress = qgetenv("SESSION_MANAGER");
    // Unset before anything can fail, so that after a failure the programs started join no
    // session, rather than that of the desktop the test runs on.
    qunsetenv("SESSION_MANAGER");
    IceSetIOErrorHandler(&ignoreIoError);
    char error[256] = {};
    if (!SmsInitialize("Zenta tests", "1.0", &SessionManagerCallbacks::newClient, this, &localHostOnly, sizeof error,
                       error)) {
        qWarning("no session manager: %s", error);
        return;
    }
    // Has to come before the listening, which opens sockets for the transports still allowed.
    _IceTransNoListen("tcp");
    if (!IceListenForConnections(&m_listenCount, &m_listenObjects, sizeof error, error)) {
        qWarning("no session manager's socket: %s", error);
        m_listenCount = 0;
        m_listenObjects = nullptr;
        return;
    }
    QByteArrayList addresses;
    for (int i = 0; i < m_listenCount; ++i) {
        char *address = IceGetListenConnectionString(m_listenObjects[i]);
        const QByteArray text(address ? address : "");
        std::free(address);
        // A skipped object stays in the array, so i counts m_listenObjects and not m_listeners:
        // with object 0 skipped, the first listener calls accept(1).
        if (!text.startsWith("local/"))
            continue;
        IceSetHostBasedAuthProc(m_listenObjects[i], &localHostOnly);
        auto listener = std::make_shared<Listener>();
        listener->object = m_listenObjects[i];
        const int descriptor = IceGetListenConnectionNumber(listener->object);
        listener->notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(listener->notifier, &QSocketNotifier::activated, this, [this, i] { accept(i); });
        m_listeners << listener;
        addresses << text;
    }
    if (!addresses.isEmpty())
        qputenv("SESSION_MANAGER", addresses.join(','));
}

SessionManager::~SessionManager()
{
    for (Client *client : std::as_const(m_clients))
        drop(client);
    qDeleteAll(m_clients);
    m_clients.clear();
    for (const auto &listener : std::as_const(m_listeners))
        delete listener->notifier;
    m_listeners.clear();
    // Closed, their sockets are taken away; so is the folder made for them.
    if (m_listenObjects)
        IceFreeListenObjs(m_listenCount, m_listenObjects);
    // rmdir() removes only an empty folder, so sockets another manager has put there since keep it
    // in place.
    if (m_madeIceFolder)
        ::rmdir(IceFolder);
    if (m_hadAddress)
        qputenv("SESSION_MANAGER", m_oldAddress);
    else
        qunsetenv("SESSION_MANAGER");
}

bool SessionManager::isListening() const
{
    return !m_listeners.isEmpty();
}

void SessionManager::accept(int index)
{
    if (index < 0 || index >= m_listenCount)
        return;
    IceAcceptStatus status = IceAcceptFailure;
    IceConn ice = IceAcceptConnection(m_listenObjects[index], &status);
    if (!ice || status != IceAcceptSuccess)
        return;
    // The handshake is not finished here: it arrives as messages that process() handles. The
    // Client must be listed before that, as newClient() looks it up in m_clients.
    auto *client = new Client;
    client->manager = this;
    client->ice = ice;
    client->notifier = new QSocketNotifier(IceConnectionNumber(ice), QSocketNotifier::Read, this);
    connect(client->notifier, &QSocketNotifier::activated, this, [this, client] { process(client); });
    m_clients << client;
}

void SessionManager::process(Client *client)
{
    if (client->gone || !client->ice)
        return;
    const IceProcessMessagesStatus status = IceProcessMessages(client->ice, nullptr, nullptr);
    // A refused or broken connection may show in its status, a regular goodbye in gone. In each
    // case the turn is passed on, so that a program that died while talking does not hold up the
    // rest.
    if (status != IceProcessMessagesSuccess || client->gone || IceConnectionStatus(client->ice) == IceConnectRejected
        || IceConnectionStatus(client->ice) == IceConnectIOError) {
        client->gone = true;
        drop(client);
        m_waitingToInteract.removeAll(client);
        if (m_interacting == client)
            m_interacting = nullptr;
        grantNext();
    }
}

void SessionManager::drop(Client *client)
{
    if (client->notifier) {
        // process() runs from this notifier's own signal, so the notifier is silenced now and
        // deleted later.
        client->notifier->setEnabled(false);
        client->notifier->deleteLater();
        client->notifier = nullptr;
    }
    // The session protocol is taken down while its ICE connection still exists. With negotiation
    // off, the close does not wait for the program's consent, which a hung one would not give.
    if (client->sms) {
        SmsCleanUp(client->sms);
        client->sms = nullptr;
    }
    if (client->ice) {
        IceSetShutdownNegotiation(client->ice, False);
        IceCloseConnection(client->ice);
        client->ice = nullptr;
    }
    client->gone = true;
}

void SessionManager::grantNext()
{
    // When A and B both ask, A is let (interactions 1) and B waits; A's interactDone(), finished
    // save or lost connection leads back here, and B is let (interactions 2).
    if (m_interacting)
        return;
    while (!m_waitingToInteract.isEmpty()) {
        Client *next = m_waitingToInteract.takeFirst();
        if (next->gone || !next->sms)
            continue;
        m_interacting = next;
        ++m_logOut.interactions;
        SmsInteract(next->sms);
        return;
    }
}

int SessionManager::clients() const
{
    int count = 0;
    for (const Client *client : m_clients)
        if (!client->gone && client->registered)
            ++count;
    return count;
}

bool SessionManager::waitForClients(int count, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            int ready = 0;
            for (const Client *client : std::as_const(m_clients))
                if (!client->gone && client->registered && !client->saving)
                    ++ready;
            return ready >= count;
        },
        timeoutMs);
}

SessionManager::LogOut SessionManager::logOut(Interaction interaction, int timeoutMs)
{
    m_logOut = {};
    m_loggingOut = true;
    QList<Client *> asked;
    for (Client *client : std::as_const(m_clients)) {
        if (client->gone || !client->registered || !client->sms)
            continue;
        client->saving = true;
        asked << client;
        SmsSaveYourself(client->sms, SmSaveBoth, True,
                        interaction == Interaction::Any ? SmInteractStyleAny : SmInteractStyleNone, False);
    }
    // Callbacks change the Clients while this waits. A program that goes away counts as answered,
    // so a crash does not use up the time; with nobody asked the result is true at once.
    m_logOut.answered = QTest::qWaitFor(
        [&] {
            for (const Client *client : std::as_const(asked))
                if (client->saving && !client->gone)
                    return false;
            return true;
        },
        timeoutMs);
    for (Client *client : std::as_const(asked)) {
        if (client->gone || !client->sms)
            continue;
        // One cancel or one overdue answer spares them all: Die is sent only when the wait
        // succeeded and nobody cancelled.
        if (m_logOut.cancelled || !m_logOut.answered)
            SmsShutdownCancelled(client->sms);
        else
            SmsDie(client->sms);
    }
    m_loggingOut = false;
    // After a timeout a turn may still be held or waited for, and left in place it would block the
    // next log-out's grants.
    m_waitingToInteract.clear();
    m_interacting = nullptr;
    return m_logOut;
}

int SessionManager::endAtOnce()
{
    int told = 0;
    for (Client *client : std::as_const(m_clients)) {
        if (client->gone || !client->registered || !client->sms)
            continue;
        // Nothing waits for the end: a program told still counts in clients() until its connection
        // closes and events are processed.
        SmsDie(client->sms);
        ++told;
    }
    return told;
}

} // namespace ztest
