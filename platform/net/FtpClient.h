#pragma once

#include <QString>
#include <QThread>
#include <QStringList>

#include <atomic>
#include <memory>

namespace znet {

// One FTP session with a server, over libcurl. The control connection is made
// at connectToServer() and kept for the calls that follow. TLS (explicit FTPS,
// "AUTH TLS") is required, with the server's certificate checked, on the
// control connection and every data connection (passive ones): a server
// that refuses it gets neither the user name nor the password, and the
// session fails. Only where the installation allows plain FTP (allowPlain)
// is a server without TLS spoken to in plain text, with active data
// connections (the server connects back), as older servers expect.
//
// Every call returns false on failure and leaves a short text in
// errorText(), the kind of failure in failure() and the reason in plain words
// in reasonText(); no text ever holds the password.
class FtpClient
{
public:
    enum class Failure {
        None,
        NoTls,                // the server offers no TLS, and plain FTP is not allowed
        UntrustedCertificate, // the server's certificate is not trusted (or names another server)
        TlsFailed,            // the secure connection could not be set up
        UnknownHost,          // the server's name is not known
        NoConnection,         // the server did not accept a connection
        LoginRefused,         // user name or password refused
        NotFound,             // no such file or folder on the server (or not for this account)
        TimedOut,             // the server did not answer in time
        LocalFile,            // the file on this workstation could not be read or written
        Other,
    };

    struct Options
    {
        // Certificate authorities for the TLS check; empty for the system's.
        QString caFile;
        int connectTimeoutSeconds = 30;
        // A transfer that moves less than one byte a second for this long fails.
        int stallSeconds = 60;
        // A server without TLS is spoken to in plain text (the password and
        // every file readable on the way): only when the administrator
        // allows it (zset::AdminSettings::allowsPlainFtp()).
        bool allowPlain = false;
    };

    // host: a host name or address, optionally followed by ":port"
    // (an IPv6 address in brackets); without a port, 21.
    FtpClient(const QString &host, const QString &user, const QString &password);
    FtpClient(const QString &host, const QString &user, const QString &password, const Options &options);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // A transfer in progress ends with an error once the flag is set.
    void setAbortFlag(const std::atomic_bool *flag) { m_abort = flag; }

    // Logs in; the folder the server puts us in becomes the current folder.
    bool connectToServer();
    // Makes folder the current folder: relative to the current one, or from
    // the server's root when it starts with "/". Fails when it is missing.
    bool setCurrentDirectory(const QString &folder);
    QString currentDirectory() const;
    // The names in the current folder.
    bool listNames(QStringList *names);
    // The names of a server's name listing (one a line, as NLST sends them).
    static QStringList parseNameList(const QByteArray &listing);
    // Downloads a file of the current folder (binary). With failIfExists an
    // existing local file is an error and stays untouched; a failed download
    // leaves no partial file behind.
    bool getFile(const QString &remoteName, const QString &localPath, bool failIfExists);
    // Uploads a local file into the current folder (binary), replacing one of
    // the same name.
    bool putFile(const QString &localPath, const QString &remoteName);
    bool removeFile(const QString &remoteName);
    // Ends the session.
    void close();

    bool isConnected() const { return m_connected; }
    // Whether the control connection runs under TLS (after connectToServer()).
    bool usesTls() const { return m_tls; }
    QString errorText() const { return m_error; }
    Failure failure() const { return m_failure; }
    // Why the last call failed, in plain words that name the server ("the
    // server ftp.example.org:21 does not offer TLS (encryption), ..."); empty
    // after a success.
    QString reasonText() const { return m_reason; }
    // Whether the failure is one of TLS: none offered, a certificate not
    // trusted, or a secure connection that could not be set up.
    static bool isTlsFailure(Failure failure)
    {
        return failure == Failure::NoTls || failure == Failure::UntrustedCertificate || failure == Failure::TlsFailed;
    }

    // libcurl's one-time global set-up, and its TLS library's under it. A
    // program runs it on its main thread before a worker thread uses an
    // FtpClient: the set-up leaves the TLS library's state of the thread
    // that runs it (its error queue), which that library frees at the
    // program's exit for the main thread; a worker's goes as the worker's
    // thread ends, and is left behind by a program that exits while that
    // thread is still ending. The constructor runs it too (a program that
    // uses FtpClient on its main thread needs nothing else); later calls do
    // nothing.
    static void initializeLibrary();
    // The thread the set-up ran on; null before it ran.
    static QThread *libraryThread();

private:
    struct Handle;
    QByteArray urlFor(const QString &name, bool folder) const;
    bool perform(const char *what, const QString &subject = QString());
    void fail(Failure failure, const QString &error, const QString &reason);
    QString serverName() const;
    // Connected, and remoteName a plain file name.
    bool readyFor(const char *what, const QString &remoteName);
    void prepare(const QByteArray &url);

    QString m_host;
    QString m_user;
    QString m_password;
    Options m_options;
    QStringList m_path;          // current folder, segments from the start folder
    bool m_absolute = false;     // m_path counts from the server's root
    std::unique_ptr<Handle> m_handle;
    const std::atomic_bool *m_abort = nullptr;
    bool m_connected = false;
    bool m_tls = false;
    QString m_error;
    Failure m_failure = Failure::None;
    QString m_reason;
};

} // namespace znet
