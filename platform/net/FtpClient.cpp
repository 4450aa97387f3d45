/*
 * Runs one FTP session over a single libcurl easy handle, which keeps the control connection open
 * from call to call. The current folder lives here as a list of segments, and urlFor() builds the
 * full path anew for each request. A call first checks m_connected, then runs prepare(), adds its
 * own options and callbacks, and ends in perform(), which turns libcurl's result into a failure
 * kind and a sentence for the user. connectToServer() has to succeed before the other transfers,
 * because it makes the handle and learns whether the session is under TLS. Object state has no
 * lock; only the abort flag and the set-up thread pointer are atomic.
 */
#include "platform/net/FtpClient.h"

#include "platform/os/FolderFile.h"
#include "platform/text/LiteralBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace znet {

// Keeps the easy handle and its error buffer together, since libcurl holds a bare pointer to the
// buffer. The struct sits behind a unique_ptr and is not moved, so that pointer stays good as long
// as the handle lives.
struct FtpClient::Handle
{
    CURL *curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    // The body runs before the members go, so the error buffer still exists while libcurl ends the
    // connection. curl is null here when curl_easy_init() failed.
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

namespace {

// Write callback for downloads. Any return value other than the count offered makes libcurl stop
// with CURLE_WRITE_ERROR, so a short write returns 0 and perform() reports Failure::LocalFile.
size_t writeToFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = qint64(size * count);
    return static_cast<QFile *>(file)->write(data, n) == n ? size_t(n) : 0;
}

size_t writeToBuffer(char *data, size_t size, size_t count, void *buffer)
{
    static_cast<QByteArray *>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

// Read callback for uploads. A return of 0 means end of file to libcurl, so a read error (-1 from
// QFile) is passed on as CURL_READFUNC_ABORT; otherwise a broken read could pass for the end of
// the file.
size_t readFromFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->read(data, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Server replies of the log-in: "234" answers only "AUTH TLS", so it tells
// that the session went over to TLS.
size_t noteReply(char *data, size_t size, size_t count, void *tls)
{
    if (QByteArrayView(data, qsizetype(size * count)).startsWith(ztext::viewOf("234 ")))
        *static_cast<bool *>(tls) = true;
    // The whole count is returned for every line, matching or not: a smaller one would make
    // libcurl break off the log-in.
    return size * count;
}

// Progress callback: a return other than 0 makes libcurl abort the transfer. The resulting code
// has no case of its own in perform(), so it ends as Failure::Other.
int checkAbort(void *flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool *>(flag)->load() ? 1 : 0;
}

// FTP commands end at a line break, so a name holding CR or LF would split a command such as DELE
// in two. Tabs and the rest of 0x00 to 0x1f are refused as well, and 0x7f.
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// "host", "host:port" or "[v6]:port" to the authority of an ftp:// address;
// empty when the text is not a plain host.
QByteArray authorityOf(const QString &host)
{
    const QString text = host.trimmed();
    // A slash or an "@" would be read by QUrl as the start of a path or the end of a user name, so
    // such text is turned down before parsing.
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('@'))
        || hasControlCharacter(text))
        return {};
    const QUrl url(QStringLiteral("ftp://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty())
        return {};
    // QUrl gives an IPv6 address without its brackets. They are put back, or the colons of the
    // address would run into the one before the port.
    QString name = url.host(QUrl::FullyEncoded);
    if (name.contains(QLatin1Char(':')))
        name = QLatin1Char('[') + name + QLatin1Char(']');
    // The port is always written out: "host" becomes "host:21", and "host:2121" stays as it is.
    return (name + QLatin1Char(':') + QString::number(url.port(21))).toUtf8();
}

} // namespace

namespace {
// Atomic because the set-up thread writes it while another thread may be asking libraryThread().
std::atomic<QThread *> setUpThread{nullptr};
}

// Threads that arrive during the first call wait in call_once until it is over, so none returns
// before libcurl is set up.
void FtpClient::initializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        setUpThread.store(QThread::currentThread());
    });
}

QThread *FtpClient::libraryThread()
{
    return setUpThread.load();
}

FtpClient::FtpClient(const QString &host, const QString &user, const QString &password)
    : FtpClient(host, user, password, Options{})
{
}

FtpClient::FtpClient(const QString &host, const QString &user, const QString &password,
                     const Options &options)
    : m_host(host), m_user(user), m_password(password), m_options(options)
{
    // Done before any curl_easy_init(), which would otherwise run the global set-up itself,
    // without recording the thread.
    initializeLibrary();
}

// Defined here because the unique_ptr needs the complete Handle to delete it, and the header only
// declares that type.
FtpClient::~FtpClient() = default;

// Empty in the start folder, "/" at the server's root; segments a and b give "a/b" or, when
// absolute, "/a/b".
QString FtpClient::currentDirectory() const
{
    const QString joined = m_path.join(QLatin1Char('/'));
    return m_absolute ? QLatin1Char('/') + joined : joined;
}

// With folder true the name is ignored and the address ends in "/", which libcurl takes as a
// folder. Segments a and b with the name c end the address in "/a/b/c".
QByteArray FtpClient::urlFor(const QString &name, bool folder) const
{
    QByteArray url = "ftp://" + authorityOf(m_host) + '/';
    // A path in an ftp address counts from the log-in folder; the encoded slash in front makes it
    // start at the server's root.
    if (m_absolute)
        url += "%2F";
    for (const QString &segment : m_path)
        url += QUrl::toPercentEncoding(segment) + '/';
    if (!folder)
        url += QUrl::toPercentEncoding(name);
    return url;
}

// Sets up what every request shares. It needs a live m_handle, and callers must add their own
// options afterwards, because the reset at the start wipes them.
void FtpClient::prepare(const QByteArray &url)
{
    CURL *c = m_handle->curl;
    // Options go back to their defaults between calls; the connection stays.
    curl_easy_reset(c);
    // perform() takes an empty buffer to mean that libcurl left no text, so the message of an
    // earlier request must not linger.
    m_handle->error[0] = '\0';
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_handle->error);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // libcurl copies string options, so these buffers need to last only until the calls below are
    // done.
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // Without TLS nothing is sent past the greeting; plain text only when
    // the installation allows it.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(m_options.allowPlain ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (!m_options.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(m_options.caFile).constData());
    // Active data connections, as the servers of the suite are set up for;
    // under TLS passive ones: libcurl 7.87 and 7.88 (Debian 12) cannot put an
    // accepted data connection under TLS, and a firewall cannot read the
    // encrypted PORT command to let the server's connection in anyway.
    if (!m_tls)
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    // Keeps libcurl from using signals for its timeouts, which is needed when transfers run on
    // worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_options.connectTimeoutSeconds));
    // This option counts milliseconds: 30 seconds become 30000. It limits the wait for the server
    // to connect back on an active data connection.
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(m_options.connectTimeoutSeconds) * 1000L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_options.stallSeconds));
    // Together with the next option: under 1 byte a second for stallSeconds ends the transfer as
    // timed out.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_options.stallSeconds));
    if (m_abort) {
        // libcurl skips the progress callback unless this is turned off, and the abort flag would
        // then go unread.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkAbort);
        // The cast only fits the void pointer of the option; checkAbort() reads the flag and does
        // not change it. The flag must outlive the requests that use it.
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(m_abort));
    }
}

// Names the server with its port in messages, falling back to the text as entered when that does
// not parse as a host.
QString FtpClient::serverName() const
{
    const QByteArray authority = authorityOf(m_host);
    return authority.isEmpty() ? m_host : QString::fromUtf8(authority);
}

void FtpClient::fail(Failure failure, const QString &error, const QString &reason)
{
    m_failure = failure;
    m_error = error;
    m_reason = reason;
}

// Runs the prepared request and records the outcome. what names the action in the technical text;
// subject is the file or folder for the user's sentence, "the folder" when empty.
bool FtpClient::perform(const char *what, const QString &subject)
{
    const CURLcode rc = curl_easy_perform(m_handle->curl);
    if (rc == CURLE_OK) {
        m_failure = Failure::None;
        m_reason.clear();
        return true;
    }
    // libcurl's texts name the host and the path, never the password.
    const QString detail = m_handle->error[0] ? QString::fromUtf8(m_handle->error)
                                              : QString::fromUtf8(curl_easy_strerror(rc));
    // Both values go into one arg() call, so a "%1" inside libcurl's text is not mistaken for a
    // placeholder.
    const QString error = QStringLiteral("%1: %2").arg(QLatin1String(what), detail);
    const QString server = serverName();
    const QString file = subject.isEmpty() ? QStringLiteral("the folder") : subject;
    switch (rc) {
    case CURLE_USE_SSL_FAILED:
        fail(Failure::NoTls, error,
             QStringLiteral("the server %1 does not offer TLS (encryption), so neither the user name nor the password "
                            "was sent to it")
                 .arg(server));
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        fail(Failure::UntrustedCertificate, error,
             QStringLiteral("this workstation does not trust the certificate of the server %1: no authority in the "
                            "system's certificate store signed it, or it was made for another name (%2); nothing was "
                            "sent to it")
                 .arg(server, detail));
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        fail(Failure::TlsFailed, error,
             QStringLiteral("the secure connection to the server %1 could not be set up (%2)").arg(server, detail));
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        fail(Failure::UnknownHost, error,
             QStringLiteral("the server's name %1 is not known here (%2)").arg(server, detail));
        break;
    case CURLE_COULDNT_CONNECT:
        fail(Failure::NoConnection, error,
             QStringLiteral("the server %1 did not accept a connection (%2)").arg(server, detail));
        break;
    case CURLE_LOGIN_DENIED:
        fail(Failure::LoginRefused, error,
             QStringLiteral("the server %1 refused the account's user name or password").arg(server));
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
        fail(Failure::NotFound, error,
             QStringLiteral("the server %1 has no %2 for this account (%3)").arg(server, file, detail));
        break;
    case CURLE_OPERATION_TIMEDOUT:
        fail(Failure::TimedOut, error, QStringLiteral("the server %1 did not answer in time (%2)").arg(server, detail));
        break;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        fail(Failure::LocalFile, error,
             QStringLiteral("%1 could not be read or written on this workstation (%2)").arg(file, detail));
        break;
    default:
        fail(Failure::Other, error, QStringLiteral("the exchange with the server %1 failed (%2)").arg(server, detail));
        break;
    }
    // After these codes the session counts as lost, and later calls fail as not connected until
    // connectToServer() runs again. Others, such as a missing file, leave it usable.
    if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_LOGIN_DENIED
        || rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR
        || rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_USE_SSL_FAILED)
        m_connected = false;
    return false;
}

// Starts over each time: an old session is closed first, which also clears m_tls. On failure the
// handle is dropped again, so m_connected being true implies that m_handle is there.
bool FtpClient::connectToServer()
{
    close();
    m_error.clear();
    m_failure = Failure::None;
    m_reason.clear();
    if (authorityOf(m_host).isEmpty()) {
        fail(Failure::UnknownHost, QStringLiteral("connect: not a host name: %1").arg(m_host),
             QStringLiteral("the server \"%1\" of the FTP settings is not a host name").arg(m_host));
        return false;
    }
    m_handle = std::make_unique<Handle>();
    m_handle->curl = curl_easy_init();
    if (!m_handle->curl) {
        fail(Failure::Other, QStringLiteral("connect: libcurl could not start"),
             QStringLiteral("the connection could not be started on this workstation"));
        return false;
    }
    m_path.clear();
    m_absolute = false;
    prepare(urlFor({}, true));
    // No listing is fetched: the request only logs in and leaves the control connection open for
    // reuse.
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    bool tls = false;
    curl_easy_setopt(m_handle->curl, CURLOPT_HEADERFUNCTION, noteReply);
    curl_easy_setopt(m_handle->curl, CURLOPT_HEADERDATA, &tls);
    if (!perform("connect")) {
        m_handle.reset();
        return false;
    }
    m_connected = true;
    // Known only after the log-in. From now on prepare() uses it to choose between active and
    // passive data connections.
    m_tls = tls;
    return true;
}

// Works out the new path locally, then has the server confirm it by entering the folder without a
// transfer. From a/b, "../c" gives a/c.
bool FtpClient::setCurrentDirectory(const QString &folder)
{
    if (!m_connected) {
        fail(Failure::Other, QStringLiteral("change folder: not connected"),
             QStringLiteral("there is no connection to the server %1").arg(serverName()));
        return false;
    }
    if (hasControlCharacter(folder)) {
        fail(Failure::NotFound, QStringLiteral("change folder: not a folder name"),
             QStringLiteral("\"%1\" is not a folder's name").arg(folder));
        return false;
    }
    const QStringList oldPath = m_path;
    const bool oldAbsolute = m_absolute;
    if (folder.startsWith(QLatin1Char('/'))) {
        m_path.clear();
        m_absolute = true;
    }
    // Empty parts are skipped, so "/a//b/" yields a and b.
    for (const QString &segment : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("..")) {
            // At the top of the path ".." changes nothing, so a relative path does not climb above
            // the start folder.
            if (!m_path.isEmpty())
                m_path.removeLast();
        } else if (segment != QLatin1String(".")) {
            m_path.append(segment);
        }
    }
    prepare(urlFor({}, true));
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    if (perform("change folder", QStringLiteral("folder %1").arg(folder)))
        return true;
    // The request failed, so the path goes back to the last folder in use; later addresses are
    // built from it.
    m_path = oldPath;
    m_absolute = oldAbsolute;
    return false;
}

// names is overwritten only on success; after a failure it keeps what the caller had in it.
bool FtpClient::listNames(QStringList *names)
{
    if (!m_connected) {
        fail(Failure::Other, QStringLiteral("list: not connected"),
             QStringLiteral("there is no connection to the server %1").arg(serverName()));
        return false;
    }
    QByteArray data;
    prepare(urlFor({}, true));
    // Asks for bare names (NLST) instead of the server's long listing, whose layout
    // parseNameList() could not read.
    curl_easy_setopt(m_handle->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, writeToBuffer);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, &data);
    if (!perform("list"))
        return false;
    *names = parseNameList(data);
    return true;
}

// Takes CR LF and plain LF line ends: "a\r\nb\r\n" splits into "a\r", "b\r" and an empty rest,
// giving a and b.
QStringList FtpClient::parseNameList(const QByteArray &listing)
{
    QStringList names;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names.append(QString::fromUtf8(line));
    }
    return names;
}

// Shared check of the calls that take a remote file name. It records the failure itself, so
// callers just return false.
bool FtpClient::readyFor(const char *what, const QString &remoteName)
{
    if (!m_connected)
        fail(Failure::Other, QStringLiteral("%1: not connected").arg(QLatin1String(what)),
             QStringLiteral("there is no connection to the server %1").arg(serverName()));
    else if (remoteName.isEmpty() || hasControlCharacter(remoteName))
        fail(Failure::NotFound, QStringLiteral("%1: not a file name").arg(QLatin1String(what)),
             QStringLiteral("\"%1\" is not a file's name").arg(remoteName));
    else
        return true;
    return false;
}

bool FtpClient::getFile(const QString &remoteName, const QString &localPath, bool failIfExists)
{
    if (!readyFor("get", remoteName))
        return false;
    QFile file(localPath);
    struct stat there
    {};
    // Gives the clear "exists already" message. A file that turns up after this check is still
    // caught by O_EXCL below.
    if (failIfExists && zos::folderEntry(QString(), localPath, &there)) {
        fail(Failure::LocalFile, QStringLiteral("get: %1 exists already").arg(localPath),
             QStringLiteral("%1 is there already on this workstation and is not replaced").arg(localPath));
        return false;
    }
    // Always a new file: one in the way (a link among them, never written
    // through) is removed first when it may be replaced.
    if (!failIfExists)
        zos::removeFolderEntry(QString(), localPath);
    // O_CREAT with O_EXCL fails if anything already has the name, a link included, so the download
    // goes into a file made here.
    const int fd = zos::openFolderFileIn(QString(), localPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        const QString why = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
        // A descriptor that QFile did not take over is still ours to close; once opened,
        // AutoCloseHandle leaves that to file.
        if (fd >= 0)
            ::close(fd);
        fail(Failure::LocalFile, QStringLiteral("get: %1: %2").arg(localPath, why),
             QStringLiteral("%1 could not be written on this workstation (%2)").arg(localPath, why));
        return false;
    }
    prepare(urlFor(remoteName, false));
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, &file);
    bool ok = perform("get", remoteName);
    // QFile buffers writes, so a full disk may show only here, after libcurl has reported success.
    if (ok && !file.flush()) {
        fail(Failure::LocalFile, QStringLiteral("get: %1: %2").arg(localPath, file.errorString()),
             QStringLiteral("%1 could not be written on this workstation (%2)").arg(localPath, file.errorString()));
        ok = false;
    }
    // Closed before the removal, and only a file created by this call can be removed there:
    // earlier failures have returned already.
    file.close();
    if (!ok)
        zos::removeFolderEntry(QString(), localPath);
    return ok;
}

bool FtpClient::putFile(const QString &localPath, const QString &remoteName)
{
    if (!readyFor("put", remoteName))
        return false;
    // Only a file of the folder goes out: never one a link or a second name
    // put in its place leads to.
    QFile file(localPath);
    if (!zos::openFolderFile(file, QString())) {
        fail(Failure::LocalFile, QStringLiteral("put: %1: %2").arg(localPath, file.errorString()),
             QStringLiteral("%1 could not be read on this workstation (%2)").arg(localPath, file.errorString()));
        return false;
    }
    prepare(urlFor(remoteName, false));
    curl_easy_setopt(m_handle->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(m_handle->curl, CURLOPT_READDATA, &file);
    // Tells libcurl how many bytes to expect, taken from the file just opened.
    curl_easy_setopt(m_handle->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    return perform("put", remoteName);
}

// Sends DELE as an extra command of a request that transfers nothing. The bare name is enough,
// because the command runs after libcurl has entered the current folder.
bool FtpClient::removeFile(const QString &remoteName)
{
    if (!readyFor("delete", remoteName))
        return false;
    const QByteArray command = "DELE " + remoteName.toUtf8();
    curl_slist *commands = curl_slist_append(nullptr, command.constData());
    prepare(urlFor({}, true));
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_POSTQUOTE, commands);
    const bool ok = perform("delete", remoteName);
    // libcurl does not copy the list, so it may be freed only once perform() has returned.
    curl_slist_free_all(commands);
    return ok;
}

// Dropping the handle ends the control connection. The path and the last error stay, and a second
// call does no harm.
void FtpClient::close()
{
    m_handle.reset();
    m_connected = false;
    m_tls = false;
}

} // namespace znet
