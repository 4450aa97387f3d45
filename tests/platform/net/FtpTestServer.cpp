/*
 * Runs a Python FTP server as a child process and tells the tests where it listens and what it
 * heard. start() launches the script and waits for the port it prints, from which host() builds
 * the address. The script writes its log to a path in m_logDir, which commands() reads back. For
 * TLS, makeCertificate() comes first, as start() needs its two paths.
 */
#include "tests/platform/net/FtpTestServer.h"

#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>

namespace ztest {

FtpTestServer::~FtpTestServer()
{
    // The server has 3 s to end once its input is closed, then it is killed; the second wait
    // collects the killed process before m_logDir is removed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QString FtpTestServer::python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3");
}

bool FtpTestServer::start(const QString &root, const QString &user, const QString &password,
                          const QString &certFile, const QString &keyFile)
{
    const QString script = QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR"))
                               .filePath(QStringLiteral("tests/platform/net/ftp_server.py"));
    QStringList args{script,
                     QStringLiteral("--root"),
                     root,
                     QStringLiteral("--user"),
                     user,
                     QStringLiteral("--password"),
                     password,
                     QStringLiteral("--log"),
                     m_logDir.filePath(QStringLiteral("commands"))};
    if (!certFile.isEmpty())
        args << QStringLiteral("--certfile") << certFile << QStringLiteral("--keyfile") << keyFile;
    // Kept apart, so that a warning on standard error is not read as the port.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python(), args);
    if (!m_process.waitForStarted(Patience)) {
        m_error = m_process.errorString();
        return false;
    }
    // A read may bring only part of a line ("401" of "40123"), so this waits for the line's end.
    // If the server ends first, its standard error becomes the error text.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(Patience)) {
            m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
            return false;
        }
    }
    m_port = m_process.readLine().trimmed().toInt();
    // toInt() gives 0 for a line that is no number, so that counts as a failed start too.
    if (m_port <= 0)
        m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_port > 0;
}

QStringList FtpTestServer::commands() const
{
    QFile log(m_logDir.filePath(QStringLiteral("commands")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // The log ends its lines with a break: "AUTH\nUSER\n" gives two entries, not a third empty
    // one.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString FtpTestServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool FtpTestServer::makeCertificate(const QString &folder, QString *certFile, QString *keyFile)
{
    *certFile = QDir(folder).filePath(QStringLiteral("cert.pem"));
    *keyFile = QDir(folder).filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // -nodes leaves the key without a passphrase, so nothing has to be typed to load it. The
    // address stands in subjectAltName because clients connect by IP, not by a name.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), *keyFile,
                   QStringLiteral("-out"), *certFile, QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return openssl.waitForFinished(Patience) && openssl.exitCode() == 0 && QFile::exists(*certFile);
}

} // namespace ztest
