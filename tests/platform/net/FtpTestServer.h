#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ztest {

// A real FTP server (pyftpdlib) on 127.0.0.1 and a free port, serving one
// user from a folder of the test; stopped with the object.
class FtpTestServer
{
public:
    FtpTestServer() = default;
    ~FtpTestServer();

    // certFile and keyFile: explicit FTPS, required by the server.
    bool start(const QString &root, const QString &user, const QString &password,
               const QString &certFile = {}, const QString &keyFile = {});
    // "127.0.0.1:port", as the FTP settings hold a host.
    QString host() const;
    int port() const { return m_port; }
    QString errorText() const { return m_error; }
    // The command words clients sent so far ("AUTH", "USER", ...), in order.
    QStringList commands() const;

    // Debian's own Python, which has the python3-* packages.
    static QString python();
    // A self-signed certificate for 127.0.0.1, made with openssl.
    static bool makeCertificate(const QString &folder, QString *certFile, QString *keyFile);

private:
    QTemporaryDir m_logDir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace ztest
