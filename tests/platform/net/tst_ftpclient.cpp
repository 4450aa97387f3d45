/*
 * Checks the FTP client against a real server on this machine: transfers, folders, TLS, refused
 * connections and what error texts give away. A test starts a server on a temporary folder,
 * connects a client to its host(), and then compares what the client reports with the files on the
 * server's disk or the commands the server logged. A client's options are filled before it is
 * constructed, and connectToServer() comes before any transfer or change of folder.
 */
#include "platform/net/FtpClient.h"
#include "tests/platform/net/FtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString User = QStringLiteral("office");
const QString Password = QStringLiteral("s3cret-Ftp!");

// True only if the file opened and took every byte; it is closed, and so flushed, on return.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened reads as empty, so a comparison with content that is not empty also
// fails for a missing file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 7 and 256 share no factor, so each run of 256 bytes holds every byte value once: 0, 7, 14 and so
// on, with a line feed at index 38 (266 % 256 = 10). A transfer that converted line ends would
// change the content.
QByteArray binaryContent()
{
    QByteArray data;
    for (int i = 0; i < 70000; ++i)
        data += char(i * 7 % 256);
    return data;
}
} // namespace

// No test depends on another: each makes its own folders, and its own server where it needs one,
// and these go when the test returns.
class tst_FtpClient : public QObject
{
    Q_OBJECT

private slots:
    void transfersInBothDirections_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("TLS") << true;
        QTest::newRow("plain FTP where allowed") << false;
    }
    void transfersInBothDirections()
    {
        QFETCH(bool, tls);
        QTemporaryDir serverRoot, local, certs;
        QVERIFY(QDir(serverRoot.path()).mkpath(QStringLiteral("stats/2007")));
        // Both stay empty in the plain row, which makes start() run the server without TLS.
        QString cert, key;
        if (tls)
            QVERIFY(ztest::FtpTestServer::makeCertificate(certs.path(), &cert, &key));
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password, cert, key), qPrintable(server.errorText()));

        znet::FtpClient::Options options;
        options.caFile = cert;
        // In the TLS row plain FTP is forbidden, so a client that fell back to it could not
        // connect.
        options.allowPlain = !tls;
        znet::FtpClient ftp(server.host(), User, Password, options);
        QVERIFY2(ftp.connectToServer(), qPrintable(ftp.errorText()));
        QCOMPARE(ftp.usesTls(), tls);
        QVERIFY2(ftp.setCurrentDirectory(QStringLiteral("stats")), qPrintable(ftp.errorText()));

        // Binary content arrives byte for byte, under a name with a blank.
        const QString upload = local.filePath(QStringLiteral("FTP-42-03-01-2007.mdb"));
        QVERIFY(writeFile(upload, binaryContent()));
        // The name on the server comes from the second argument, not from the local file's name.
        QVERIFY2(ftp.putFile(upload, QStringLiteral("FTP 42.mdb")), qPrintable(ftp.errorText()));
        QCOMPARE(readFile(serverRoot.filePath(QStringLiteral("stats/FTP 42.mdb"))), binaryContent());

        QStringList names;
        QVERIFY(ftp.listNames(&names));
        // The order of a listing is up to the server; sorted, "2007" comes before "FTP 42.mdb", as
        // digits sort before letters.
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("2007"), QStringLiteral("FTP 42.mdb")}));

        const QString back = local.filePath(QStringLiteral("back.mdb"));
        QVERIFY2(ftp.getFile(QStringLiteral("FTP 42.mdb"), back, true), qPrintable(ftp.errorText()));
        QCOMPARE(readFile(back), binaryContent());

        // An existing local file is kept and the download refused.
        QVERIFY(writeFile(back, "mine"));
        QVERIFY(!ftp.getFile(QStringLiteral("FTP 42.mdb"), back, true));
        QCOMPARE(readFile(back), QByteArray("mine"));
        // A file the server lacks leaves nothing behind.
        QVERIFY(!ftp.getFile(QStringLiteral("none.ini"), local.filePath(QStringLiteral("none.ini")), true));
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("none.ini"))));

        QVERIFY2(ftp.removeFile(QStringLiteral("FTP 42.mdb")), qPrintable(ftp.errorText()));
        QVERIFY(!QFile::exists(serverRoot.filePath(QStringLiteral("stats/FTP 42.mdb"))));

        // Folders: relative, up and from the root; a missing one changes nothing.
        QVERIFY(ftp.setCurrentDirectory(QStringLiteral("2007")));
        // The current folder is told relative to the log-in folder, without a leading slash.
        QCOMPARE(ftp.currentDirectory(), QStringLiteral("stats/2007"));
        QVERIFY(!ftp.setCurrentDirectory(QStringLiteral("Missing")));
        QCOMPARE(ftp.currentDirectory(), QStringLiteral("stats/2007"));
        QVERIFY(ftp.setCurrentDirectory(QStringLiteral("..")));
        QCOMPARE(ftp.currentDirectory(), QStringLiteral("stats"));
        // The client stands in "stats" here. Taken as relative, this path would mean
        // "stats/stats/2007", which does not exist, so success shows that it starts at the root.
        QVERIFY(ftp.setCurrentDirectory(QStringLiteral("/stats/2007")));
        QVERIFY(ftp.putFile(upload, QStringLiteral("deep.mdb")));
        // Looks on the disk, so it proves where the server stood and not only what the client
        // believes.
        QVERIFY(QFile::exists(serverRoot.filePath(QStringLiteral("stats/2007/deep.mdb"))));
    }

    // Three failures in turn: a refused log-in, a missing folder and a port without a server.
    void failuresNeverTellThePassword()
    {
        QTemporaryDir serverRoot;
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password), qPrintable(server.errorText()));

        znet::FtpClient::Options plain;
        plain.allowPlain = true;
        znet::FtpClient wrong(server.host(), User, QStringLiteral("not-the-password"), plain);
        QVERIFY(!wrong.connectToServer());
        QVERIFY(!wrong.isConnected());
        // Looks for the password this client was given, the only one it could repeat.
        QVERIFY(!wrong.errorText().contains(QStringLiteral("not-the-password")));

        znet::FtpClient right(server.host(), User, Password, plain);
        QVERIFY(right.connectToServer());
        QVERIFY(!right.setCurrentDirectory(QStringLiteral("Zenta-Updates")));
        // An empty text would pass the next check without proving anything.
        QVERIFY(!right.errorText().isEmpty());
        QVERIFY(!right.errorText().contains(Password));

        // Nobody listens on a port a stopped server left.
        QString gone;
        {
            ztest::FtpTestServer stopped;
            QVERIFY(stopped.start(serverRoot.path(), User, Password));
            // The address is copied while the server runs; the closing brace then destroys the
            // server, which stops it and frees the port.
            gone = stopped.host();
        }
        znet::FtpClient none(gone, User, Password, plain);
        QVERIFY(!none.connectToServer());
        QVERIFY(!none.errorText().contains(Password));
    }

    // Texts that are no plain host, with an optional port; a connection must fail for each.
    void hostTexts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("path") << QStringLiteral("127.0.0.1/etc");
        QTest::newRow("user") << QStringLiteral("evil@127.0.0.1");
        // FTP commands end at a line break, so the rest of this text would count as a command of
        // its own if it were sent on.
        QTest::newRow("line break") << QStringLiteral("127.0.0.1\r\nUSER x");
        QTest::newRow("empty") << QString();
    }
    void hostTexts()
    {
        QFETCH(QString, host);
        znet::FtpClient ftp(host, User, Password);
        QVERIFY(!ftp.connectToServer());
    }

    void usesTlsWhenTheServerOffersIt()
    {
        QTemporaryDir serverRoot, certs;
        QString cert, key;
        QVERIFY(ztest::FtpTestServer::makeCertificate(certs.path(), &cert, &key));
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password, cert, key), qPrintable(server.errorText()));

        // The server accepts no plain log-in; the client checks its certificate.
        QVERIFY(QDir(serverRoot.path()).mkpath(QStringLiteral("stats")));
        znet::FtpClient::Options options;
        // The certificate is self-signed, so it is its own issuer and serves as the authority to
        // check against.
        options.caFile = cert;
        znet::FtpClient ftp(server.host(), User, Password, options);
        QVERIFY2(ftp.connectToServer(), qPrintable(ftp.errorText()));
        QVERIFY(ftp.usesTls());
        QVERIFY2(ftp.setCurrentDirectory(QStringLiteral("stats")), qPrintable(ftp.errorText()));
        QVERIFY(!ftp.setCurrentDirectory(QStringLiteral("Missing")));

        // A certificate nobody vouches for is refused, even where plain FTP
        // is allowed.
        znet::FtpClient unchecked(server.host(), User, Password);
        QVERIFY(!unchecked.connectToServer());
        znet::FtpClient::Options plain;
        plain.allowPlain = true;
        znet::FtpClient uncheckedPlain(server.host(), User, Password, plain);
        // allowPlain covers a server without TLS, not a failed certificate check: the client must
        // give up and not go on in plain text.
        QVERIFY(!uncheckedPlain.connectToServer());
    }

    // A server (or anyone on the way) that refuses TLS hears neither the
    // user name nor the password, unless the installation allows plain FTP.
    void withoutTlsNothingIsSent_data()
    {
        QTest::addColumn<bool>("allowPlain");
        QTest::newRow("required") << false;
        QTest::newRow("plain FTP allowed") << true;
    }
    void withoutTlsNothingIsSent()
    {
        QFETCH(bool, allowPlain);
        QTemporaryDir serverRoot;
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password), qPrintable(server.errorText()));
        znet::FtpClient::Options options;
        options.allowPlain = allowPlain;
        znet::FtpClient ftp(server.host(), User, Password, options);
        // The flag is also the expected result: this server has no TLS, so the connection succeeds
        // exactly where plain FTP is allowed.
        QCOMPARE(ftp.connectToServer(), allowPlain);
        QCOMPARE(ftp.isConnected(), allowPlain);
        const QStringList heard = server.commands();
        // AUTH must be logged in both rows. It shows that the client asked for TLS and that the
        // log works, without which a missing USER or PASS would prove nothing.
        QVERIFY2(heard.contains(QStringLiteral("AUTH")), qPrintable(heard.join(u' ')));
        QCOMPARE(heard.contains(QStringLiteral("USER")), allowPlain);
        QCOMPARE(heard.contains(QStringLiteral("PASS")), allowPlain);
        if (!allowPlain)
            QVERIFY(!ftp.errorText().contains(Password));
    }

    void abandonsATransferWhenAsked()
    {
        QTemporaryDir serverRoot, local;
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password), qPrintable(server.errorText()));
        QVERIFY(writeFile(local.filePath(QStringLiteral("big")), binaryContent()));
        // Set before the transfer starts, so the result does not hang on timing. It is declared
        // before the client, which holds its address, and so outlives it.
        std::atomic_bool stop{true};
        znet::FtpClient::Options plain;
        plain.allowPlain = true;
        znet::FtpClient ftp(server.host(), User, Password, plain);
        QVERIFY(ftp.connectToServer());
        // Given only after the log-in, so that the flag meets the transfer and not the connection.
        ftp.setAbortFlag(&stop);
        QVERIFY(!ftp.putFile(local.filePath(QStringLiteral("big")), QStringLiteral("big")));
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(tst_FtpClient)
#include "tst_ftpclient.moc"
