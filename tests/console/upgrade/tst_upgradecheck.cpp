/*
 * Runs the upgrade check of CFTPthread against an FTP server inside the test and compares the
 * outcome it reports, the message boxes it shows, the files it leaves and the program it would
 * start. A test fills the server's folder, sets the administrator's file and the hooks, then
 * creates the thread, posts WM_FTP_UPGRADE and waits for checkFinished. Keys are made afresh for
 * each test and reach the check through the trustedKey hook, except where the key installed beside
 * the programs is the subject. The last test leaves the thread aside and runs the set-up command
 * that installs that key.
 */
#include "console/CFTPthread.h"

#include "platform/net/FtpClient.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/security/Signature.h"
#include "platform/security/UpgradeKey.h"
#include "platform/settings/AdminSettings.h"
#include "tests/platform/net/FtpTestServer.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>
#include <sys/stat.h>

namespace {

// The login the test server accepts. The check is given the same one, except in the row "wrong
// login", which passes another password.
const QString User = QStringLiteral("zenta");
const QString Password = QStringLiteral("upd-Pass7");
// Compared with the shown text letter for letter, so a change of the wording in the program has to
// be made here as well.
const QString Question = QStringLiteral(
    "There is an upgrade available for Zenta.\nIf you like to upgrade now, save your work and press YES.\n"
    "The system automatically turns off the program and installs the latest version.");
// One text for every refusal: a wrong signature, another key, no signature, no key set up, and a
// file that changed while the question was open.
const QString Refused = QStringLiteral(
    "The upgrade file is not signed by the publisher of Zenta and was not installed.\nPlease contact your administrator.");

// True only if the file was opened and all bytes were taken; an existing file is replaced.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A missing file and an empty one both give an empty array, so a comparison with a text that is
// not empty also proves that the file is there.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A signing key pair of libsodium, drawn at random for each object, so that two objects such as
// publisher and stranger do not verify each other's signatures. sodium_init has to have run
// before, which initTestCase sees to.
struct KeyPair
{
    // libsodium writes straight into these buffers, so they must have their full size before the
    // constructor's body runs.
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    KeyPair()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    // Gives the bare signature without the data, as raw bytes and not as text. Its length is fixed
    // at crypto_sign_BYTES, so the length libsodium could report is not asked for.
    QByteArray sign(const QByteArray &data) const
    {
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
};

// Each call gives the same 20026 bytes (26 of script, 20000 of filling), so the file published,
// the data signed and the copy compared later can each come from a call of their own.
QByteArray setupProgram()
{
    return QByteArray("#!/bin/sh\necho installing\n") + QByteArray(20000, 'z');
}

// The publisher's folder on the server: a newer version, its setup program
// and the program's signature.
void publish(const QDir &updates, const QByteArray &program, const QByteArray &signature)
{
    // QVERIFY returns from the function it stands in, so this helper has to be void; a failure is
    // still recorded against the test that called it.
    QVERIFY(QDir().mkpath(updates.path()));
    QVERIFY(writeFile(updates.filePath(QStringLiteral("update.ini")), "[version]\r\ncount=2008.1\r\n"));
    QVERIFY(writeFile(updates.filePath(QStringLiteral("ZentaSetup.exe")), program));
    QVERIFY(writeFile(updates.filePath(QStringLiteral("ZentaSetup.exe.sig")), signature));
}

// The permission bits together with set-user-ID, set-group-ID and sticky, so a comparison with
// 0700 also excludes those three. A path that cannot be looked up gives -1, which equals no mode.
int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Where the copy that runs is made: a folder of this user's session.
QString privateCopy()
{
    return zos::runtimeFolder() + QStringLiteral("/upgrade/ZentaSetup.exe");
}

} // namespace

// Qt Test runs the private slots in the order they are declared. That order matters here: a test
// that starts a check must not be put before libraryIsSetUpOnTheStartingThread, which needs to
// find libcurl not yet set up.
class tst_UpgradeCheck : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    // sodium_init gives 0 the first time, 1 if it was done already and -1 on failure. If this
    // fails, Qt Test runs none of the tests after it.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    // libcurl's set-up (and the TLS library's under it) runs on the thread
    // that starts the check, the program's main thread, before the worker's
    // thread: the TLS library's state of a worker's thread that is still
    // ending when the program exits is left behind, which the sanitizers
    // report. The first of this program's tests: nothing has set it up yet.
    void libraryIsSetUpOnTheStartingThread()
    {
        QCOMPARE(znet::FtpClient::libraryThread(), nullptr);
        QTemporaryDir data;
        // No server is needed: what counts is which thread set the library up, not how the check
        // ends. Port 1 on this machine stands in for a host.
        CFTPthread thread(QStringLiteral("127.0.0.1:1"), User, Password, QString(), QString(), QString(), data.path(),
                          {});
        QVERIFY(thread.CreateThread());
        // Looked at before a message is posted: the set-up has to be done by the time CreateThread
        // returns, and not by the first check.
        QCOMPARE(znet::FtpClient::libraryThread(), QThread::currentThread());
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_QUIT));
        // A refused post is the sign that the thread has ended. The quit was posted before, so the
        // test only has to repeat the post until it is turned down.
        ZENTA_TRY_VERIFY(!thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
        // The check that ran on the worker's thread must not have moved the set-up there.
        QCOMPARE(znet::FtpClient::libraryThread(), QThread::currentThread());
    }

    // Each row gives the server's folder, what else differs, the user's answer, and the outcome
    // and message boxes to expect. Values follow the order of the columns. The outcomes travel as
    // int and are turned back into CFTPthread::Outcome in check().
    void check_data()
    {
        QTest::addColumn<QByteArray>("ini");         // update.ini on the server; empty: none
        QTest::addColumn<QString>("signature");      // good, bad, other key, base64, none, no setup
        QTest::addColumn<QString>("situation");      // anything else that differs
        // The button pressed on the question, or 0 in the rows where the question must not appear.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("messages");

        // Against this the row "same version" has 2007.1, which the check takes as up to date;
        // 2008.1 makes it go on to the setup program.
        const QByteArray newer("[version]\r\ncount=2008.1\r\n");
        QTest::newRow("same version") << QByteArray("[version]\r\ncount=2007.1\r\n") << "good" << "" << 0
                                      << int(CFTPthread::UpToDate) << QStringList();
        QTest::newRow("newer, Yes") << newer << "good" << "" << int(zui::IdYes) << int(CFTPthread::Accepted)
                                    << QStringList{Question};
        // The signature file may hold the raw bytes or their base64 text with a line end; both
        // lead to the question.
        QTest::newRow("newer, base64 signature, Yes") << newer << "base64" << "" << int(zui::IdYes)
                                                      << int(CFTPthread::Accepted) << QStringList{Question};
        QTest::newRow("newer, No") << newer << "good" << "" << int(zui::IdNo) << int(CFTPthread::Declined)
                                   << QStringList{Question};
        // The number is that of "same version", yet the upgrade is offered. This agrees with
        // CIniReader, which keeps the blanks as part of the name, so that "count" has no value.
        QTest::newRow("blanks around the equals sign") << QByteArray("[version]\ncount = 2007.1\n") << "good" << ""
                                                       << int(zui::IdNo) << int(CFTPthread::Declined)
                                                       << QStringList{Question};
        // In this and the next three rows the refusal is the only box: the signature is checked
        // before the user is asked, so the question does not come up.
        QTest::newRow("bad signature") << newer << "bad" << "" << 0 << int(CFTPthread::SignatureRefused)
                                       << QStringList{Refused};
        QTest::newRow("signed with another key") << newer << "other key" << "" << 0
                                                 << int(CFTPthread::SignatureRefused) << QStringList{Refused};
        QTest::newRow("no signature") << newer << "none" << "" << 0 << int(CFTPthread::SignatureRefused)
                                      << QStringList{Refused};
        // The signature is good here, but without a key to hold it against the upgrade is refused,
        // not let through.
        QTest::newRow("no key set up") << newer << "good" << "no key" << 0 << int(CFTPthread::SignatureRefused)
                                       << QStringList{Refused};
        // The failures the check tells carry their reason: the server, and why.
        QTest::newRow("no setup program on the server")
            << newer << "no setup"
            << "" << 0 << int(CFTPthread::SetupNotFetched)
            << QStringList{QStringLiteral("could not get the upgrade file.\nZentaSetup.exe could not be fetched: the "
                                          "server @server has no ZentaSetup.exe for this account (…")};
        QTest::newRow("update.ini left from before")
            << newer << "good"
            << "local ini" << 0 << int(CFTPthread::DescriptionNotFetched)
            << QStringList{QStringLiteral("could not ftp file\nupdate.ini could not be fetched: @data/update.ini is "
                                          "there already on this workstation and is not replaced.")};
        // An empty ini makes check() create no folder on the server at all. An office without
        // upgrades is an ordinary case, so no box is shown.
        QTest::newRow("no update folder") << QByteArray() << "good" << "" << 0 << int(CFTPthread::NoUpdateFolder)
                                          << QStringList();
        // A login the server turns down ends without a box, while the rows below, where the login
        // was withheld, tell the user the reason.
        QTest::newRow("wrong login") << newer << "good" << "wrong password" << 0 << int(CFTPthread::NoConnection)
                                     << QStringList();
        // The server speaks no TLS and plain FTP is not allowed: it hears no
        // user name and no password, and the user learns why.
        QTest::newRow("server without TLS")
            << newer << "good"
            << "no plain FTP" << 0 << int(CFTPthread::NoConnection)
            << QStringList{
                   QStringLiteral("The upgrade check could not log in: the server @server does not offer TLS "
                                  "(encryption), so neither the user name nor the password was sent to it.\n"
                                  "The server must offer TLS (explicit FTPS, \"AUTH TLS\"); for a server on the "
                                  "office's own network only, the administrator may allow plain FTP instead: "
                                  "FTP/AllowWithoutTLS=true in @admin (see the administration guide, "
                                  "\"Statistics upload and upgrades\").")};
        // The administrator allows plain FTP, but in a file the group may
        // change: not read, and said so.
        QTest::newRow("server without TLS, administrator's file 0664")
            << newer << "good"
            << "plain FTP passed over" << 0 << int(CFTPthread::NoConnection)
            << QStringList{
                   QStringLiteral("The upgrade check could not log in: the server @server does not offer TLS "
                                  "(encryption), so neither the user name nor the password was sent to it.\n"
                                  "The server must offer TLS (explicit FTPS, \"AUTH TLS\"); for a server on the "
                                  "office's own network only, the administrator may allow plain FTP instead: "
                                  "FTP/AllowWithoutTLS=true in @admin (see the administration guide, "
                                  "\"Statistics upload and upgrades\").\nThe administrator's settings file "
                                  "@admin is passed over, and none of its settings counts: the group may "
                                  "change the file (mode 0664).\nFTP/AllowWithoutTLS set there does not count "
                                  "either.\nIt counts only while nobody but its owner (the administrator) may "
                                  "change the file or its folder: the file needs mode 0644 and its folder "
                                  "0755, or stricter (chmod go-w @admin).")};
        // The server offers TLS with a certificate this workstation does not
        // trust: nothing is sent, and the user learns why and what to do.
        QTest::newRow("certificate not trusted")
            << newer << "good"
            << "untrusted certificate" << 0 << int(CFTPthread::NoConnection)
            << QStringList{QStringLiteral("The upgrade check could not log in: this workstation does not trust the "
                                          "certificate of the server @server: no authority in the system's certificate "
                                          "store signed it, or it was made for another name (SSL certificate problem: "
                                          "self-signed certificate); nothing was sent to it.\nA server whose "
                                          "certificate comes from the office's own certificate authority is trusted "
                                          "once that authority's certificate is added to the system's certificate "
                                          "store of this workstation (see the administration guide, \"Statistics "
                                          "upload and upgrades\").")};
        // The user says Yes and the start fails, so a second box follows the question and the
        // program is not asked to close.
        QTest::newRow("setup will not start") << newer << "good" << "no launch" << int(zui::IdYes)
                                              << int(CFTPthread::SetupNotStarted)
                                              << QStringList{Question, QStringLiteral("The upgrade could not be started.\n"
                                                                                      "Zenta goes on with the version installed.")};
    }
    // Builds the situation of one row, runs a single check on a real worker thread and then looks
    // at all its traces: outcome, boxes, FTP commands, close requests, the started program and the
    // files left. The expected files and calls are derived from the row's outcome and answer, so a
    // new row needs no checks of its own unless it brings a new kind of outcome.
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
        // The check trusts publisher's key only; stranger signs the same program just as
        // correctly, but with a key that is not trusted.
        const KeyPair publisher, stranger;
        if (!ini.isEmpty()) {
            QVERIFY(QDir().mkpath(updates.path()));
            QVERIFY(writeFile(updates.filePath(QStringLiteral("update.ini")), ini));
            if (signature != QLatin1String("no setup"))
                QVERIFY(writeFile(updates.filePath(QStringLiteral("ZentaSetup.exe")), setupProgram()));
            QByteArray sig = publisher.sign(setupProgram());
            // One flipped bit keeps the signature at its full length, so the refusal comes from
            // the verification and not from a wrong size.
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
        QTemporaryDir certificates;
        QString cert, key;
        // Only this row hands the server a certificate. In the others cert and key stay empty and
        // the server offers no TLS.
        if (situation == QLatin1String("untrusted certificate"))
            QVERIFY(ztest::FtpTestServer::makeCertificate(certificates.path(), &cert, &key));
        QVERIFY2(server.start(serverRoot.path(), User, Password, cert, key), qPrintable(server.errorText()));
        // The test server speaks plain FTP, which the administrator allows here.
        ztest::AdminSettingsFile admin;
        admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QStringLiteral("true"));

        // Takes back the permission just given, by an empty value in the same file.
        if (situation == QLatin1String("no plain FTP"))
            admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QString());
        // The setting stays true and only the group's right to write is added, 0644 becoming 0664
        // as the expected message says. The file must be passed over for its mode, not for what it
        // holds.
        if (situation == QLatin1String("plain FTP passed over"))
            QVERIFY(QFile::setPermissions(admin.filePath(), QFile::permissions(admin.filePath()) | QFile::WriteGroup));
        // The workstation's data folder; the key comes with the programs.
        if (situation == QLatin1String("local ini"))
            QVERIFY(writeFile(QDir(data.path()).filePath(QStringLiteral("update.ini")), "mine"));

        // The hooks hold closeRequest, launched and publisher by reference. All three are declared
        // before the thread object and so are destroyed after it, which keeps the references valid
        // as long as the thread can call a hook.
        int closeRequest = 0;
        QStringList launched;
        CFTPthread::Hooks hooks;
        hooks.setCloseRequest = [&closeRequest] { closeRequest = 1; };
        // Only notes the path and starts nothing; false plays the part of a program that could not
        // be started.
        hooks.launchSetup = [&launched, situation](const QString &program) {
            launched << program;
            return situation != QLatin1String("no launch");
        };
        // An empty array means that no key is set up.
        hooks.trustedKey = [&publisher, situation] {
            return situation == QLatin1String("no key") ? QByteArray() : publisher.publicKey;
        };

        ztest::ScriptedMessages boxes;
        // An answer is scripted only for rows that expect the question.
        if (answer)
            boxes.answer(answer);
        CFTPthread thread(server.host(), User,
                          situation == QLatin1String("wrong password") ? QStringLiteral("nope") : Password,
                          QStringLiteral("stats"), QString(), QStringLiteral("http://example.org"), data.path(),
                          hooks);
        // Both spies are in place before the thread exists, so no signal can be missed.
        QSignalSpy finished(&thread, &CFTPthread::checkFinished);
        QSignalSpy quit(&thread, &CFTPthread::quitRequested);
        QVERIFY(thread.CreateThread());
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
        QVERIFY(finished.wait(ztest::Patience));
        QCOMPARE(finished.first().first().value<CFTPthread::Outcome>(), CFTPthread::Outcome(outcome));
        // "@server", "@data" and "@admin" stand for this run's server, data
        // folder and administrator's file; a text ending in "…" is the
        // start of what was shown (the rest is the FTP library's words).
        QCOMPARE(boxes.texts().size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            QString expected = messages.at(i);
            expected.replace(QStringLiteral("@server"), server.host())
                .replace(QStringLiteral("@data"), data.path())
                .replace(QStringLiteral("@admin"), admin.filePath());
            const QString shown = boxes.texts().at(i);
            // The ellipsis is cut off before the comparison: in the row "no setup program on the
            // server" the shown text has to match up to "for this account (" and may go on freely.
            if (expected.endsWith(QChar(0x2026)))
                QVERIFY2(shown.startsWith(expected.chopped(1)), qPrintable(shown));
            else
                QCOMPARE(shown, expected);
        }
        if (situation == QLatin1String("no plain FTP") || situation == QLatin1String("plain FTP passed over")
            || situation == QLatin1String("untrusted certificate")) {
            // AUTH shows that the check did reach the server and asked for TLS. Without it the
            // absence of USER and PASS would prove nothing.
            QVERIFY2(server.commands().contains(QStringLiteral("AUTH")), qPrintable(server.commands().join(u' ')));
            QVERIFY(!server.commands().contains(QStringLiteral("USER")));
            QVERIFY(!server.commands().contains(QStringLiteral("PASS")));
        }

        const QString setupPath = QDir(data.path()).filePath(QStringLiteral("ZentaSetup.exe"));
        // The program is asked to close, and to quit, exactly once and only when the setup program
        // was started; after SetupNotStarted it goes on running.
        const bool accepted = outcome == CFTPthread::Accepted;
        QCOMPARE(closeRequest, accepted ? 1 : 0);
        QCOMPARE(quit.count(), accepted ? 1 : 0);
        // These three outcomes lie behind a signature that was verified, so the downloaded program
        // may stay in the data folder. After the others it must not be there.
        const bool offered = outcome == CFTPthread::Accepted || outcome == CFTPthread::Declined
                             || outcome == CFTPthread::SetupNotStarted;
        // What runs is the checked copy in a folder only this user may write.
        QCOMPARE(launched, (answer == zui::IdYes) ? QStringList{privateCopy()} : QStringList());
        // This includes the row "no launch": the copy is made before the start is tried and is
        // there even if the start fails.
        if (answer == zui::IdYes) {
            QCOMPARE(readFile(privateCopy()), setupProgram());
            // The owner alone may read, write and run the copy, and the folder is closed to others
            // too, so nobody else can exchange the file between check and start.
            QCOMPARE(modeOf(privateCopy()), 0700);
            QCOMPARE(modeOf(QFileInfo(privateCopy()).path()), 0700);
        }
        // Only a checked program is left in the data folder, where nothing
        // runs it.
        QCOMPARE(QFile::exists(setupPath), offered);
        if (offered)
            QCOMPARE(readFile(setupPath), setupProgram());
        // The fetched description stays in the data folder byte for byte, carriage returns
        // included.
        if (outcome == CFTPthread::UpToDate)
            QCOMPARE(readFile(QDir(data.path()).filePath(QStringLiteral("update.ini"))), ini);
        if (situation == QLatin1String("local ini"))
            QCOMPARE(readFile(QDir(data.path()).filePath(QStringLiteral("update.ini"))), QByteArray("mine"));

        // The thread idles afterwards and is stopped with the object.
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_NOTHING));
    }

    // Here the quit comes to a thread that has done no check, unlike in the first test; later
    // posts have to be refused all the same.
    void quitEndsTheThread()
    {
        QTemporaryDir data;
        CFTPthread thread(QStringLiteral("127.0.0.1:1"), User, Password, QString(), QString(), QString(), data.path(),
                          {});
        QVERIFY(thread.CreateThread());
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_QUIT));
        ZENTA_TRY_VERIFY(!thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
    }

    // Apart from the first row, each change ends in SignatureRefused although the user said Yes,
    // so the signature seen before the question does not count for the file found after it.
    void swappedWhileAskingNeverRuns_data()
    {
        QTest::addColumn<QString>("swap");     // what happens to the file while the question is open
        QTest::addColumn<int>("outcome");
        // Shows that the set-up of this test does start the genuine program; without it the
        // refusals below could have another cause.
        QTest::newRow("left alone") << "none" << int(CFTPthread::Accepted);
        QTest::newRow("replaced by another program") << "replace" << int(CFTPthread::SignatureRefused);
        // The signed bytes are all still there at the start of the file; the signature covers the
        // whole of it, so one more line breaks it.
        QTest::newRow("signed program with a line added") << "append" << int(CFTPthread::SignatureRefused);
        QTest::newRow("replaced by a link to a program") << "link" << int(CFTPthread::SignatureRefused);
        QTest::newRow("removed") << "remove" << int(CFTPthread::SignatureRefused);
    }
    void swappedWhileAskingNeverRuns()
    {
        // Someone who may write the data folder (every office user) waits
        // for the question and puts a program of their own in the place of
        // the checked one before the user answers Yes.
        QFETCH(QString, swap);
        QFETCH(int, outcome);
        QTemporaryDir serverRoot, data, elsewhere;
        const KeyPair publisher;
        // Each script leaves a file of its own name in the data folder, which tells afterwards
        // which of the two ran.
        const QByteArray genuine = "#!/bin/sh\necho genuine > '" + QFile::encodeName(data.filePath("genuine")) + "'\n";
        const QByteArray evil = "#!/bin/sh\necho evil > '" + QFile::encodeName(data.filePath("evil")) + "'\n";
        publish(QDir(serverRoot.filePath(QStringLiteral("Zenta-Updates"))), genuine, publisher.sign(genuine));
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password), qPrintable(server.errorText()));
        // The test server speaks plain FTP, which the administrator allows here.
        ztest::AdminSettingsFile admin;
        admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QStringLiteral("true"));

        const QString setupPath = QDir(data.path()).filePath(QStringLiteral("ZentaSetup.exe"));
        const QString evilProgram = elsewhere.filePath(QStringLiteral("evil.sh"));
        QVERIFY(writeFile(evilProgram, evil));
        // The target of the link has to be a program that could run, or the row "link" would pass
        // merely because it cannot be started.
        QFile::setPermissions(evilProgram, QFile::permissions(evilProgram) | QFile::ExeOwner);
        QStringList questions;
        // The change is made inside the answer to the question, which places it after the first
        // check of the signature and before the start.
        const zui::MessageResponder previous = zui::setMessageResponder([&](const zui::MessageRecord &box) {
            questions << box.text;
            // Boxes without Yes and No, such as the refusal, are only acknowledged; the file is
            // changed at the question alone.
            if (!(box.type & zui::MbYesNo))
                return int(zui::IdOk);
            if (swap == QLatin1String("replace")) {
                QFile::remove(setupPath);
                writeFile(setupPath, evil);
            } else if (swap == QLatin1String("append")) {
                QFile f(setupPath);
                f.open(QIODevice::Append);
                f.write("echo evil > '" + QFile::encodeName(data.filePath("evil")) + "'\n");
            } else if (swap == QLatin1String("link")) {
                // The old file has to go first, since QFile::link does not replace an existing
                // one.
                QFile::remove(setupPath);
                QFile::link(evilProgram, setupPath);
            } else if (swap == QLatin1String("remove")) {
                QFile::remove(setupPath);
            }
            // Whatever now lies there is made executable, so that a refusal comes from the
            // signature and not from missing rights. In the row "remove" there is nothing to
            // change and the result is not looked at.
            QFile::setPermissions(setupPath, QFile::permissions(setupPath) | QFile::ExeOwner | QFile::ExeGroup);
            return int(zui::IdYes);
        });

        QStringList launched;
        CFTPthread::Hooks hooks;
        hooks.setCloseRequest = [] {};
        // The console's own way of starting it, recorded.
        hooks.launchSetup = [&](const QString &program) {
            launched << program;
            return zos::startProgram(program, data.path());
        };
        hooks.trustedKey = [&publisher] { return publisher.publicKey; };
        CFTPthread thread(server.host(), User, Password, QString(), QString(), QString(), data.path(), hooks);
        QSignalSpy finished(&thread, &CFTPthread::checkFinished);
        QVERIFY(thread.CreateThread());
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
        // The result is kept and checked only after the responder is restored. A QVERIFY that
        // failed here would return at once and leave a responder behind that refers to this test's
        // local variables.
        const bool ended = finished.wait(ztest::Patience);
        zui::setMessageResponder(previous);
        QVERIFY(ended);
        QCOMPARE(finished.first().first().value<CFTPthread::Outcome>(), CFTPthread::Outcome(outcome));
        // value(0) gives an empty string if no box was shown, so the comparison fails in an
        // orderly way.
        QCOMPARE(questions.value(0), Question);
        if (outcome == CFTPthread::Accepted) {
            QCOMPARE(launched, QStringList{privateCopy()});
            // The program runs as a process of its own and writes its file some time after the
            // start, so the test waits for it.
            ZENTA_TRY_VERIFY(QFile::exists(data.filePath(QStringLiteral("genuine"))));
        } else {
            QCOMPARE(questions, (QStringList{Question, Refused}));
            // Nothing was started: neither the program put in its place nor
            // anything else.
            QCOMPARE(launched, QStringList());
            QVERIFY(!QFile::exists(data.filePath(QStringLiteral("genuine"))));
            // Earlier tests answered with Yes use this same path, so a copy left over from one of
            // them would be noticed here too.
            QVERIFY(!QFile::exists(privateCopy()));
        }
        QVERIFY(!QFile::exists(data.filePath(QStringLiteral("evil"))));
    }

    void keyInTheDataFolderIsNotTrusted()
    {
        // A key written into the data folder's settings, as the installation
        // once kept it there, counts for nothing.
        QTemporaryDir serverRoot, data;
        const KeyPair someone;
        // The signature is correct for someone's key, so the refusal can only come from that key
        // not being trusted.
        publish(QDir(serverRoot.filePath(QStringLiteral("Zenta-Updates"))), setupProgram(),
                someone.sign(setupProgram()));
        ztest::FtpTestServer server;
        QVERIFY2(server.start(serverRoot.path(), User, Password), qPrintable(server.errorText()));
        // The test server speaks plain FTP, which the administrator allows here.
        ztest::AdminSettingsFile admin;
        admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QStringLiteral("true"));
        QSettings settings(QDir(data.path()).filePath(QStringLiteral("Zenta.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Upgrade/PublicKey"), zsec::encodePublicKey(someone.publicKey));
        // Written to disk before the check starts, so that the key is really there to be found.
        settings.sync();
        ztest::ScriptedMessages boxes;
        // No hooks: the key installed beside this program (there is none).
        CFTPthread thread(server.host(), User, Password, QString(), QString(), QString(), data.path(), {});
        QSignalSpy finished(&thread, &CFTPthread::checkFinished);
        QVERIFY(thread.CreateThread());
        QVERIFY(thread.PostThreadMessage(CFTPthread::WM_FTP_UPGRADE));
        QVERIFY(finished.wait(ztest::Patience));
        QCOMPARE(finished.first().first().value<CFTPthread::Outcome>(), CFTPthread::SignatureRefused);
        // The refusal is the only box: the user is not asked about the upgrade.
        QCOMPARE(boxes.texts(), QStringList{Refused});
    }

    // Runs the command three times on one data folder: plainly, with a good key, and with a text
    // that is no key. The key has to end up beside the command, drop out of the data folder's
    // settings, and survive the failed third run.
    void setupCommandInstallsThePublicKeyBesideThePrograms()
    {
        // The set-up command, installed in a program folder of its own.
        QTemporaryDir programs, data;
        // The key goes into the folder the command lies in, so a copy in a temporary folder keeps
        // the real program folder untouched.
        const QString setupCommand = programs.filePath(QStringLiteral("zenta-setup"));
        QVERIFY(QFile::copy(ztest::programPath(QStringLiteral("zenta-setup")), setupCommand));
        const KeyPair publisher;
        // One object serves all three runs, so each has to be waited for before the next start.
        QProcess setup;
        // A data folder of an earlier version, which kept the key in its settings.
        setup.start(setupCommand, {data.path(), QStringLiteral("--no-prompt")});
        QVERIFY(setup.waitForFinished(ztest::Patience));
        QCOMPARE(setup.exitCode(), 0);
        QSettings stale(QDir(data.path()).filePath(QStringLiteral("Zenta.ini")), QSettings::IniFormat);
        // The value is no key at all: the old entry has to go whatever it holds.
        stale.setValue(QStringLiteral("Upgrade/PublicKey"), QStringLiteral("left from before"));
        stale.sync();
        // The key is given in hex but stored as base64 with a line end; installedUpgradeKey turns
        // that back into the raw bytes.
        setup.start(setupCommand, {data.path(), QStringLiteral("--no-prompt"), QStringLiteral("--upgrade-public-key"),
                                   QString::fromLatin1(publisher.publicKey.toHex())});
        QVERIFY(setup.waitForFinished(ztest::Patience));
        QCOMPARE(setup.exitCode(), 0);
        const QString keyFile = zsec::upgradeKeyPath(programs.path());
        QCOMPARE(readFile(keyFile), publisher.publicKey.toBase64() + "\n");
        // Everybody may read the key, as the programs of all users need it, but only the owner may
        // change it.
        QCOMPARE(modeOf(keyFile), 0644);
        QCOMPARE(zsec::installedUpgradeKey(programs.path()), publisher.publicKey);
        // Nothing of the upgrade is left in the data folder's settings.
        QSettings settings(QDir(data.path()).filePath(QStringLiteral("Zenta.ini")), QSettings::IniFormat);
        // That Reports is still there shows that the settings were read and that only the group
        // Upgrade was removed.
        QVERIFY(settings.childGroups().contains(QStringLiteral("Reports")));
        QVERIFY(!settings.childGroups().contains(QStringLiteral("Upgrade")));

        setup.start(setupCommand, {data.path(), QStringLiteral("--no-prompt"), QStringLiteral("--upgrade-public-key"),
                                   QStringLiteral("not-a-key")});
        QVERIFY(setup.waitForFinished(ztest::Patience));
        QCOMPARE(setup.exitCode(), 1);
        // The third run was refused with status 1 and must leave the key of the second in place.
        QCOMPARE(zsec::installedUpgradeKey(programs.path()), publisher.publicKey);
    }
};

QTEST_MAIN(tst_UpgradeCheck)
#include "tst_upgradecheck.moc"
