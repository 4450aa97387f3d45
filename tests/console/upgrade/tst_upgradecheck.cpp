#include "console/CFTPthread.h"

#include "platform/security/Signature.h"
#include "platform/settings/InstallSettings.h"
#include "tests/platform/net/FtpTestServer.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

namespace {

const QString User = QStringLiteral("zenta");
const QString Password = QStringLiteral("upd-Pass7");
const QString Question = QStringLiteral(
    "There is an upgrade available for Zenta.\nIf you like to upgrade now, save your work and press YES.\n"
    "The system automatically turns off the program and installs the latest version.");
const QString Refused = QStringLiteral(
    "The upgrade file is not signed by the publisher of Zenta and was not installed.\nPlease contact your administrator.");

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct KeyPair
{
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    KeyPair()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    QByteArray sign(const QByteArray &data) const
    {
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
};

QByteArray setupProgram()
{
    return QByteArray("#!/bin/sh\necho installing\n") + QByteArray(20000, 'z');
}

} // namespace

class tst_UpgradeCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void check_data()
    {
        QTest::addColumn<QByteArray>("ini");         // update.ini on the server; empty: none
        QTest::addColumn<QString>("signature");      // good, bad, other key, base64, none, no setup
        QTest::addColumn<QString>("situation");      // anything else that differs
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("messages");

        const QByteArray newer("[version]\r\ncount=2008.1\r\n");
        QTest::newRow("same version") << QByteArray("[version]\r\ncount=2007.1\r\n") << "good" << "" << 0
                                      << int(CFTPthread::UpToDate) << QStringList();
        QTest::newRow("newer, Yes") << newer << "good" << "" << int(zui::IdYes) << int(CFTPthread::Accepted)
                                    << QStringList{Question};
        QTest::newRow("newer, base64 signature, Yes") << newer << "base64" << "" << int(zui::IdYes)
                                                      << int(CFTPthread::Accepted) << QStringList{Question};
        QTest::newRow("newer, No") << newer << "good" << "" << int(zui::IdNo) << int(CFTPthread::Declined)
                                   << QStringList{Question};
        QTest::newRow("blanks around the equals sign") << QByteArray("[version]\ncount = 2007.1\n") << "good" << ""
                                                       << int(zui::IdNo) << int(CFTPthread::Declined)
                                                       << QStringList{Question};
        QTest::newRow("bad signature") << newer << "bad" << "" << 0 << int(CFTPthread::SignatureRefused)
                                       << QStringList{Refused};
        QTest::newRow("signed with another key") << newer << "other key" << "" << 0
                                                 << int(CFTPthread::SignatureRefused) << QStringList{Refused};
        QTest::newRow("no signature") << newer << "none" << "" << 0 << int(CFTPthread::SignatureRefused)
                                      << QStringList{Refused};
        QTest::newRow("no key set up") << newer << "good" << "no key" << 0 << int(CFTPthread::SignatureRefused)
                                       << QStringList{Refused};
        QTest::newRow("no setup program on the server") << newer << "no setup" << "" << 0
                                                        << int(CFTPthread::SetupNotFetched)
                                                        << QStringList{QStringLiteral("could not get the upgrade file.")};
        QTest::newRow("update.ini left from before") << newer << "good" << "local ini" << 0
                                                     << int(CFTPthread::DescriptionNotFetched)
                                                     << QStringList{QStringLiteral("could not ftp file")};
        QTest::newRow("no update folder") << QByteArray() << "good" << "" << 0 << int(CFTPthread::NoUpdateFolder)
                                          << QStringList();
        QTest::newRow("wrong login") << newer << "good" << "wrong password" << 0 << int(CFTPthread::NoConnection)
                                     << QStringList();
        QTest::newRow("setup will not start") << newer << "good" << "no launch" << int(zui::IdYes)
                                              << int(CFTPthread::SetupNotStarted)
                                              << QStringList{Question, QStringLiteral("The upgrade could not be started.\n"
                                                                                      "Zenta goes on with the version installed.")};
    }
    void check()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, signature);
        QFETCH(QString, situation);
        QFETCH(int, answer);
        QFETCH(int, outcome);
        QFETCH(QStringList, messages);

        // The server's folder.
        QTemporaryDir serverRoot, data;
        const QDir updates(serverRoot.filePath(QStringLiteral("Zenta-Updates")));
        const KeyPair publisher, stranger;
        if (!ini.isEmpty()) {
            QVERIFY(QDir().mkpath(updates.path()));
            QVERIFY(writeFile(updates.filePath(QStringLiteral("update.ini")), ini));
            if (signature != QLatin1String("no setup"))
                QVERIFY(writeFile(updates.filePath(QStringLiteral("ZentaSetup.exe")), setupProgram()));
            QByteArray sig = publisher.sign(setupProgram());
            if (signature == QLatin1String("bad"))
                sig[10] = char(sig[10] ^ 1);
            else if (signature == QLatin1String("other key"))
                sig = stranger.sign(setupProgram());
            else if (signature == QLatin1String("base64"))
                sig = sig.toBase64() + "\n";
            if (signature != QLatin1String("none"))
                QVERIFY(writeFile(updates.filePath(QStringLiteral("ZentaSetup.exe.sig")), sig));
        }
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password), qPrintable(server.errorText()));

        // The workstation's data folder.
        if (situation != QLatin1String("no key"))
            zset::InstallSettings(data.path()).setValue(QLatin1String(zset::InstallSettings::KeyUpgradePublicKey),
                                                        zsec::encodePublicKey(publisher.publicKey));
        if (situation == QLatin1String("local ini"))
            QVERIFY(writeFile(QDir(data.path()).filePath(QStringLiteral("update.ini")), "mine"));

        int closeRequest = 0;
        QStringList launched;
        CFTPthread::Hooks hooks;
        hooks.setCloseRequest = [&closeRequest] { closeRequest = 1; };
        hooks.launchSetup = [&launched, situation](const QString &program) {
            launched << program;
            return situation != QLatin1String("no launch");
        };

        ztest::ScriptedMessages boxes;
        if (answer)
            boxes.answer(answer);
        CFTPthread thread(server.host(), User,
                          situation == QLatin1String("wrong password") ? QStringLiteral("nope") : Password,
                          QStringLiteral("stats"), QString(), QStringLiteral("http://example.org"), data.path(),
                          hooks);
        QSignalSpy finished(&thread, &CFTPthread::checkFinished);
        QSignalSpy quit(&thread, &CFTPthread::quitRequested);
        QVERIFY(thread.CreateThread());
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().value<CFTPthread::Outcome>(), CFTPthread::Outcome(outcome));
        QCOMPARE(boxes.texts(), messages);

        const QString setupPath = QDir(data.path()).filePath(QStringLiteral("ZentaSetup.exe"));
        const bool accepted = outcome == CFTPthread::Accepted;
        QCOMPARE(closeRequest, accepted ? 1 : 0);
        QCOMPARE(quit.count(), accepted ? 1 : 0);
        const bool offered = outcome == CFTPthread::Accepted || outcome == CFTPthread::Declined
                             || outcome == CFTPthread::SetupNotStarted;
        QCOMPARE(launched, (answer == zui::IdYes) ? QStringList{setupPath} : QStringList());
        // Only a checked program is left where it could be run.
        QCOMPARE(QFile::exists(setupPath), offered);
        if (offered) {
            QCOMPARE(readFile(setupPath), setupProgram());
            QVERIFY(QFileInfo(setupPath).isExecutable());
        }
        if (outcome == CFTPthread::UpToDate)
            QCOMPARE(readFile(QDir(data.path()).filePath(QStringLiteral("update.ini"))), ini);
        if (situation == QLatin1String("local ini"))
            QCOMPARE(readFile(QDir(data.path()).filePath(QStringLiteral("update.ini"))), QByteArray("mine"));

        // The thread idles afterwards and is stopped with the object.
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_NOTHING));
    }

    void quitEndsTheThread()
    {
        QTemporaryDir data;
        CFTPthread thread(QStringLiteral("127.0.0.1:1"), User, Password, QString(), QString(), QString(), data.path(),
                          {});
        QVERIFY(thread.CreateThread());
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_QUIT));
        QTRY_VERIFY(!thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
    }

    void setupCommandStoresThePublicKey()
    {
        QTemporaryDir dir;
        const KeyPair publisher;
        const QString key = zsec::encodePublicKey(publisher.publicKey);
        QProcess setup;
        setup.start(ztest::programPath(QStringLiteral("zenta-setup")),
                    {dir.path(), QStringLiteral("--no-prompt"), QStringLiteral("--upgrade-public-key"),
                     QString::fromLatin1(publisher.publicKey.toHex())});
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), 0);
        const zset::InstallSettings settings(dir.path());
        QCOMPARE(settings.upgradePublicKey(), key);
        QCOMPARE(settings.upgradeSetupProgram(), QStringLiteral("ZentaSetup.exe"));

        setup.start(ztest::programPath(QStringLiteral("zenta-setup")),
                    {dir.path(), QStringLiteral("--no-prompt"), QStringLiteral("--upgrade-public-key"),
                     QStringLiteral("not-a-key")});
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), 1);
        QCOMPARE(zset::InstallSettings(dir.path()).upgradePublicKey(), key);
    }
};

QTEST_MAIN(tst_UpgradeCheck)
#include "tst_upgradecheck.moc"
