/*
 * Runs zshared::SendMail against small sendmail programs and checks the message they receive, the
 * result code, the message boxes and the windows shown meanwhile. Most tests use a shell script
 * that stores its input, which a Python helper then parses into JSON for comparison; two go
 * through msmtp to a local SMTP server and are skipped where that is not installed. The helper
 * objects write the program's path into an administrator's settings file, so they must exist
 * before the send and outlive it. SendMail returns only when the send is over, so tests that act
 * during it arm a timer or a modal hook first.
 */
#include "platform/settings/InstallSettings.h"
#include "shared/SendMail.h"
#include "shared/dialogs/CDlgProgress.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The fixed path comes first because a python3 found through PATH, such as one from a virtual
// environment, need not see the packages installed for the system.
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3");
}

// ZENTA_SOURCE_DIR has to name the root of the source tree; without it the path is relative to the
// working directory.
QString script(const char *name)
{
    return QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tests/shared/") + QLatin1String(name));
}

// Replaces the content of an existing file, which tests use to swap in another script under the
// same path. Returns false when the file cannot be opened or takes fewer bytes than given.
bool writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    // Closed before anyone runs it: the buffered text must be on disk, and Linux refuses to
    // execute a file that is still open for writing.
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return true;
}

// A missing file and an empty one both give an empty array; a caller that must tell them apart
// checks for the file itself.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sendmail that keeps what it was given: its arguments, the message on
// its input; it ends with the exit code written into "exitcode".
class RecordingSendmail
{
public:
    RecordingSendmail()
    {
        // The script finds its folder through $0, so its files land beside it whatever the working
        // directory is. It writes one argument per line, reads its input to the end, and only then
        // looks for "exitcode"; without that file it ends with 0.
        writeFile(path(), "#!/bin/sh\n"
                          "here=$(dirname \"$0\")\n"
                          "printf '%s\\n' \"$@\" > \"$here/args\"\n"
                          "cat > \"$here/message\"\n"
                          "exit \"$(cat \"$here/exitcode\" 2>/dev/null || echo 0)\"\n",
                  true);
        m_admin.setValue(QLatin1String(zset::InstallSettings::KeySendmailPath), path());
    }
    ztest::AdminSettingsFile &admin() { return m_admin; }
    QString dataFolder() const { return m_data.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("sendmail")); }
    QString messagePath() const { return m_dir.filePath(QStringLiteral("message")); }
    // Takes effect when called before the send, since the script reads the file as its last step.
    void setExitCode(int code) { writeFile(m_dir.filePath(QStringLiteral("exitcode")), QByteArray::number(code)); }
    // The shell creates the message file before cat reads anything, so the file shows that the
    // program was started, even if the input was empty.
    bool ran() const { return QFile::exists(messagePath()); }
    QStringList arguments() const
    {
        // Skipping empty parts drops the piece after the last line break: "-t\n-i\n" gives two
        // arguments, not three. An empty argument would be dropped as well.
        return QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("args")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // The script and what it records stay apart from the data folder handed to SendMail, so a
    // program is found through the settings and not by lying in that folder.
    QTemporaryDir m_dir;
    QTemporaryDir m_data;
    ztest::AdminSettingsFile m_admin;
};

// The message as Python's e-mail package reads it.
QJsonObject readMail(const QString &path)
{
    QProcess reader;
    reader.start(python(), {script("mail_reader.py"), path});
    // Any failure gives an empty object, whose missing fields read as empty strings and lists. A
    // test that expects an empty list, as for "defects", should therefore also compare a field
    // that must hold something.
    if (!reader.waitForFinished(ztest::Patience) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QStringList strings(const QJsonValue &value)
{
    // A missing field or a value that is no array gives an empty list; an element that is no
    // string becomes an empty string.
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

// Display name and address of "From"; empty without the field.
QStringList fromOf(const QJsonObject &mail)
{
    const QJsonArray from = mail[QStringLiteral("from")].toArray();
    return from.isEmpty() ? QStringList() : strings(from.at(0));
}

// The mail system of an office that sends through an SMTP server of its
// own: msmtp as the sendmail program, the test's server on a free port
// (one that keeps what it receives, or one that says nothing at all).
class MsmtpOffice
{
public:
    enum Server { Keeping, Silent };

    // Returns the reason for skipping, or an empty string when both programs are there. The import
    // is tried with the same interpreter that start() uses, as another one may have other
    // packages.
    static QString unavailable()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/msmtp")))
            return QStringLiteral("msmtp is not installed");
        QProcess check;
        check.start(python(), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (!check.waitForFinished(ztest::Patience) || check.exitCode() != 0)
            return QStringLiteral("python3-aiosmtpd is not installed");
        return QString();
    }

    // The order matters: the server picks its port and prints it as its first line, the msmtp
    // configuration needs that port, the wrapper needs the configuration, and the setting needs
    // the wrapper. Returns false at the first step that fails; the destructor then ends a server
    // that already runs.
    bool start(Server server)
    {
        QStringList args{script("smtp_sink.py"), QStringLiteral("--out"), m_received.path()};
        if (server == Silent)
            args << QStringLiteral("--silent");
        m_sink.start(python(), args);
        if (!m_sink.waitForStarted(ztest::Patience))
            return false;
        const QByteArray portLine = nextLine();
        // A printed line "40123" gives port 40123. A time-out gives an empty line and a text that
        // is no number also converts to 0, so one check covers both.
        const int port = portLine.trimmed().toInt();
        if (port <= 0)
            return false;
        const QString rc = m_config.filePath(QStringLiteral("msmtprc"));
        // The host is the loopback address, with encryption and login off, so the mail stays on
        // this machine and needs no account.
        if (!writeFile(rc, QStringLiteral("defaults\nauth off\ntls off\naccount default\nhost 127.0.0.1\n"
                                          "port %1\nfrom office@clinic.example\n")
                               .arg(port)
                               .toUtf8()))
            return false;
        // msmtp can refuse a user configuration that others may read, so only the owner keeps
        // access.
        QFile::setPermissions(rc, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString wrapper = m_config.filePath(QStringLiteral("sendmail"));
        // "$@" hands on SendMail's own arguments after the configuration. With exec, msmtp takes
        // the place of the shell, so stopping the started process stops msmtp itself and leaves no
        // child behind.
        if (!writeFile(wrapper, ("#!/bin/sh\nexec /usr/bin/msmtp -C '" + rc + "' \"$@\"\n").toUtf8(), true))
            return false;
        m_admin.setValue(QLatin1String(zset::InstallSettings::KeySendmailPath), wrapper);
        return true;
    }
    // The end of its input tells the server to finish; it is killed if that takes more than ten
    // seconds. After stopServer() the process has ended already, so the wait returns false at once
    // and kill() has nothing to stop.
    ~MsmtpOffice()
    {
        m_sink.closeWriteChannel();
        if (!m_sink.waitForFinished(10000))
            m_sink.kill();
    }
    // Stops the server; later sends find nobody.
    bool stopServer()
    {
        // Returns true only once the process has ended, so that no listener is left on the port
        // when the next send starts.
        m_sink.closeWriteChannel();
        return m_sink.waitForFinished(ztest::Patience);
    }
    QString dataFolder() const { return m_data.path(); }
    // Messages are counted from 1, so the first one is mail1.json.
    QString received(int n) const { return m_received.filePath(QStringLiteral("mail%1.json").arg(n)); }
    bool receivedNothing() const { return QDir(m_received.path()).isEmpty(); }
    // What the silent server has told so far ("open", "closed").
    QStringList events()
    {
        // Takes only the lines that have already arrived and never waits, so a timer may call it.
        // The lines are kept in m_events, and each call returns the whole list so far. New output
        // is noticed while the event loop runs.
        while (m_sink.canReadLine())
            m_events << QString::fromUtf8(m_sink.readLine().trimmed());
        return m_events;
    }

private:
    QByteArray nextLine()
    {
        // Output may arrive in pieces, so it waits until a whole line is there. The time limit
        // applies to each wait, not to their sum; a time-out or the end of the process gives an
        // empty array.
        while (!m_sink.canReadLine())
            if (!m_sink.waitForReadyRead(ztest::Patience))
                return QByteArray();
        return m_sink.readLine();
    }

    // Members are destroyed in reverse order, so the server process goes before the folders it
    // writes to. Keep m_sink below them.
    QTemporaryDir m_received, m_config, m_data;
    ztest::AdminSettingsFile m_admin;
    QProcess m_sink;
    QStringList m_events;
};

// The Cancel button of the popup that offers it; nullptr when none does.
QPushButton *offeredCancel()
{
    // A popup that is hidden or offers no Cancel is passed over, so nullptr also tells that a send
    // has withdrawn its button. The button is found by its object name, which is the number
    // CancelId as text.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *popup = qobject_cast<CDlgProgress *>(w);
        if (popup && popup->isVisible() && popup->IsCancelOffered())
            return popup->findChild<QPushButton *>(QString::number(CDlgProgress::CancelId));
    }
    return nullptr;
}

// A click that comes from the window system, as the user's does (and is
// held back from a window that a modal one blocks).
void clickAsTheUser(QWidget *widget)
{
    // The click goes to the QWindow and not to the widget, so Qt itself decides whether a modal
    // window blocks it. The position is in window coordinates: a button of 80 by 30 at (10, 20)
    // has its center at (39, 14) and is clicked at (49, 34). The window must have been shown, or
    // it has no handle.
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

bool processAlive(qint64 pid)
{
    // Signal 0 sends nothing and only asks whether the process exists. The check for a positive
    // number is needed because kill() takes 0 and negative numbers as process groups; an
    // unreadable pid file converts to 0 and so counts as not alive.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// As 31 and 256 share no factor, every run of 256 steps yields each byte value once, including
// zero, line breaks and bytes above 127. The result is 9 + 5000 = 5009 bytes and the same on each
// call, so a test can write it and later compare with a new copy.
QByteArray binaryContent()
{
    QByteArray data("%PDF-1.4\n");
    for (int i = 0; i < 5000; ++i)
        data += char(i * 31 % 256);
    return data;
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name, which Qt Test
// calls once per row. Column names and types must match the QFETCH lines there. Each call builds
// its own helpers, so no row sees files of another.
class tst_SendMail : public QObject
{
    Q_OBJECT

private slots:
    void oneRecipientIsToSeveralAreBlindCopies_data()
    {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("bcc");
        QTest::newRow("one") << QStringList{QStringLiteral("ann@example.org")}
                             << QStringList{QStringLiteral("ann@example.org")} << QStringList();
        QTest::newRow("two") << QStringList{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.net")}
                             << QStringList()
                             << QStringList{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.net")};
        QStringList many;
        // The twelve addresses alone take 10 * 27 + 2 * 28 = 326 characters, so the Bcc field
        // cannot fit on one line of 78 and has to be folded.
        for (int i = 0; i < 12; ++i)
            many << QStringLiteral("patient.number%1@example.org").arg(i);
        QTest::newRow("twelve, folded") << many << QStringList() << many;
        QTest::newRow("blanks around") << QStringList{QStringLiteral("  ann@example.org ")}
                                       << QStringList{QStringLiteral("ann@example.org")} << QStringList();
    }
    void oneRecipientIsToSeveralAreBlindCopies()
    {
        QFETCH(QStringList, recipients);
        QFETCH(QStringList, to);
        QFETCH(QStringList, bcc);
        RecordingSendmail sendmail;
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), recipients, QStringLiteral("Reminder"),
                                   QStringLiteral("See you soon."), QString(), QStringLiteral("office@clinic.example")),
                 int(zshared::MailSuccess));
        // With -t the program takes the recipients from the message's own fields, which is why the
        // blind copies must be in it. With -i a line holding a single dot does not end the input.
        QCOMPARE(sendmail.arguments(), QStringList({QStringLiteral("-t"), QStringLiteral("-i")}));
        const QJsonObject mail = readMail(sendmail.messagePath());
        QCOMPARE(strings(mail[QStringLiteral("to")]), to);
        QCOMPARE(strings(mail[QStringLiteral("bcc")]), bcc);
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
        // 78 is the recommended length of a mail line. Splitting at the line feed leaves a
        // carriage return, if there is one, in the count.
        for (const QByteArray &line : readFile(sendmail.messagePath()).split('\n'))
            QVERIFY2(line.size() <= 78, line.constData());
    }

    void headersAndTextArriveAsWritten()
    {
        RecordingSendmail sendmail;
        // The subject has 83 characters, some outside ASCII, so it must be both encoded and spread
        // over several lines.
        const QString subject = QStringLiteral("Grüße aus der Praxis – Ihr Termin am 12. März, bitte bestätigen Sie ihn rechtzeitig");
        // Each line tests something that mail transport may alter: a lone dot, a line beginning
        // with "From ", blanks at the end of a line, 150 characters without a break, and text that
        // looks like a quoted-printable code.
        const QString body = QStringLiteral("Sehr geehrte Frau Müller,\r\n\r\nIhr Termin ist bestätigt.\r\n.\r\n"
                                            "From the desk of Dr. Ōno   \r\n%1\r\n=3D is not a code")
                                 .arg(QString(150, QLatin1Char('x')));
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), {QStringLiteral("ann@example.org")}, subject, body,
                                   QString(), QStringLiteral("office@clinic.example")),
                 int(zshared::MailSuccess));
        const QJsonObject mail = readMail(sendmail.messagePath());
        QCOMPARE(mail[QStringLiteral("subject")].toString(), subject);
        QCOMPARE(fromOf(mail), QStringList({QString(), QStringLiteral("office@clinic.example")}));
        QString expected = body;
        // The reader returns plain line feeds, so the expected text is converted too. The body
        // given here has no final line break, and the message gains one.
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(mail[QStringLiteral("body")].toString(), expected + QLatin1Char('\n'));
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
        // Each entry of "headers" is an array that starts with the field's name. Only the presence
        // of these fields is checked, as Date and Message-ID differ with each send.
        QStringList names;
        for (const QJsonValue &h : mail[QStringLiteral("headers")].toArray())
            names << h.toArray().at(0).toString();
        for (const char *name : {"From", "To", "Subject", "Date", "Message-ID", "MIME-Version", "Content-Type"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
    }

    void longSubjectsAreFoldedIntoShortLines_data()
    {
        QTest::addColumn<QString>("subject");
        // With "Subject: " before it the line would have 9 + 990 = 999 characters, one more than a
        // mail line may have, and the word offers no blank to fold at.
        QTest::newRow("one word of 990 characters") << QString(990, QLatin1Char('w'));
        QTest::newRow("long words among short ones")
            << QStringLiteral("Results ") + QString(120, QLatin1Char('r')) + QStringLiteral(" of the visit");
        QTest::newRow("many short words") << QStringLiteral("Your appointment is confirmed ").repeated(20).trimmed();
    }
    void longSubjectsAreFoldedIntoShortLines()
    {
        QFETCH(QString, subject);
        RecordingSendmail sendmail;
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), {QStringLiteral("ann@example.org")}, subject,
                                   QStringLiteral("Text."), QString(), QStringLiteral("office@clinic.example")),
                 int(zshared::MailSuccess));
        // 998 is the hard limit for a line, looser than the 78 checked for addresses. A failure
        // prints just the first 100 characters.
        for (const QByteArray &line : readFile(sendmail.messagePath()).split('\n'))
            QVERIFY2(line.size() <= 998, line.left(100).constData());
        const QJsonObject mail = readMail(sendmail.messagePath());
        // Folding must neither add nor lose a blank: the reader has to get back exactly the
        // subject that was given.
        QCOMPARE(mail[QStringLiteral("subject")].toString(), subject);
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
    }

    void senderWithNameAndAddress()
    {
        RecordingSendmail sendmail;
        // Here the address comes in the fifth argument and the name in the sixth. Other tests
        // leave the fifth empty and pass an address as the sixth, which then becomes the sender.
        // The quotes and the ß in the name have to survive quoting and encoding.
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), {QStringLiteral("ann@example.org")}, QStringLiteral("Hi"),
                                   QStringLiteral("Text"), QStringLiteral("desk@clinic.example"),
                                   QStringLiteral("Praxis Dr. Weiß \"Mitte\"")),
                 int(zshared::MailSuccess));
        const QJsonObject mail = readMail(sendmail.messagePath());
        QCOMPARE(fromOf(mail), QStringList({QStringLiteral("Praxis Dr. Weiß \"Mitte\""),
                                            QStringLiteral("desk@clinic.example")}));
    }

    void attachmentTravelsAsAMimePart()
    {
        RecordingSendmail sendmail;
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("report-1.pdf"));
        QVERIFY(writeFile(path, binaryContent()));
        // The file's name on disk and the name to show differ, so the check of "filename" tells
        // which of the two is sent.
        zshared::MailAttachment attachment{path, QStringLiteral("Bericht März.pdf")};
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(),
                                   {QStringLiteral("ann@example.org"), QStringLiteral("bob@example.net")},
                                   QStringLiteral("Monthly report"), QStringLiteral("Attached."), QString(),
                                   QStringLiteral("Office"), attachment),
                 int(zshared::MailSuccess));
        const QJsonObject mail = readMail(sendmail.messagePath());
        QCOMPARE(mail[QStringLiteral("body")].toString(), QStringLiteral("Attached.\n"));
        const QJsonArray attachments = mail[QStringLiteral("attachments")].toArray();
        QCOMPARE(attachments.size(), 1);
        const QJsonObject part = attachments.at(0).toObject();
        QCOMPARE(part[QStringLiteral("filename")].toString(), QStringLiteral("Bericht März.pdf"));
        QCOMPARE(part[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
        // The reader passes the content as base64 because JSON cannot carry raw bytes; it is
        // decoded before the comparison.
        QCOMPARE(QByteArray::fromBase64(part[QStringLiteral("data")].toString().toLatin1()), binaryContent());
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
        // A sender name that is no address leaves "From" to the mail system.
        QCOMPARE(fromOf(mail), QStringList());
    }

    void resultCodes_data()
    {
        // "setup" is a keyword that resultCodes() turns into changes of settings, files or
        // arguments. "handedOver" is separate from the result because a program can read the whole
        // message and still refuse it with a non-zero exit code.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("taken") << QStringLiteral("exit 0") << int(zshared::MailSuccess) << QString() << true;
        QTest::newRow("refused") << QStringLiteral("exit 75") << int(zshared::MailFailure) << QString() << true;
        QTest::newRow("no mail system") << QStringLiteral("missing") << int(zshared::MailNoMailSystem)
                                        << QStringLiteral("Unable to load mail system support.") << false;
        QTest::newRow("not a program") << QStringLiteral("not executable") << int(zshared::MailNoMailSystem)
                                       << QStringLiteral("Mail system program is invalid.") << false;
        QTest::newRow("attachment gone") << QStringLiteral("attachment gone") << int(zshared::MailAttachmentNotFound)
                                         << QString() << false;
        QTest::newRow("header in an address") << QStringLiteral("injected") << int(zshared::MailInvalidRecipients)
                                              << QString() << false;
        // Every office account may write the data folder's Zenta.ini: a
        // program named there receives nothing and is not run.
        QTest::newRow("named in the shared file")
            << QStringLiteral("shared") << int(zshared::MailNoMailSystem) << QStringLiteral("not run") << false;
        // The administrator's file that the group may change is passed over:
        // its mail system is not run, nor the default in its place, and the
        // user is told why and what the file needs.
        QTest::newRow("administrator's file 0664")
            << QStringLiteral("group file") << int(zshared::MailNoMailSystem) << QStringLiteral("passed over") << false;
        QTest::newRow("administrator's folder 0775") << QStringLiteral("group folder") << int(zshared::MailNoMailSystem)
                                                     << QStringLiteral("passed over") << false;
    }
    void resultCodes()
    {
        QFETCH(QString, setup);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(bool, handedOver);
        RecordingSendmail sendmail;
        QStringList recipients{QStringLiteral("ann@example.org")};
        zshared::MailAttachment attachment;
        const QString key = QLatin1String(zset::InstallSettings::KeySendmailPath);
        // "exit 75" is cut after its first five characters, which leaves 75 as the exit code. The
        // other keywords each spoil one thing: the program's path, its execute permission, the
        // attachment's path, or an address whose line break would start a Bcc field of its own.
        if (setup.startsWith(QLatin1String("exit ")))
            sendmail.setExitCode(setup.mid(5).toInt());
        else if (setup == QLatin1String("missing"))
            sendmail.admin().setValue(key, sendmail.path() + QStringLiteral("-missing"));
        else if (setup == QLatin1String("not executable"))
            QFile::setPermissions(sendmail.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        else if (setup == QLatin1String("attachment gone"))
            attachment.path = sendmail.path() + QStringLiteral(".pdf");
        else if (setup == QLatin1String("injected"))
            recipients = {QStringLiteral("ann@example.org\nBcc: all@example.org")};
        // The administrator's value is emptied first, so that the data folder's file is the only
        // one that names the program. The expected text contains temporary paths and is therefore
        // put together here.
        if (setup == QLatin1String("shared")) {
            sendmail.admin().setValue(key, QString());
            zset::InstallSettings(sendmail.dataFolder()).setValue(key, sendmail.path());
            message = sendmail.admin().notRunMessage(sendmail.path(), key);
        }
        const QString adminFolder = QFileInfo(sendmail.admin().filePath()).absolutePath();
        // The value is hexadecimal, not an octal mode: 0x7000 and 0x0700 are Qt's flags for owner
        // and user, together mode 0700. The guard also runs when a check returns early, and it
        // runs before the helper is destroyed, as it was declared later.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(adminFolder, QFileDevice::Permissions(0x7700)); });
        if (setup.startsWith(QLatin1String("group "))) {
            const bool ofTheFolder = setup == QLatin1String("group folder");
            const QString changed = ofTheFolder ? adminFolder : sendmail.admin().filePath();
            // Only the group's write bit is added, to one of the two. The modes in the text below
            // follow from that: 0700 becomes 0720 for the folder, and 0644 becomes 0664 for the
            // file.
            QVERIFY(QFile::setPermissions(changed, QFile::permissions(changed) | QFileDevice::WriteGroup));
            message = QStringLiteral("The administrator's settings file %1 is passed over, and none of its settings "
                                     "counts: the group may change %2 (mode %3).\nThe program named there as %4 is "
                                     "not run.\nIt counts only while nobody but its owner (the administrator) may "
                                     "change the file or its folder: the file needs mode 0644 and its folder 0755, or "
                                     "stricter (chmod go-w %5).")
                          .arg(sendmail.admin().filePath(),
                               ofTheFolder ? QStringLiteral("its folder ") + adminFolder : QStringLiteral("the file"),
                               ofTheFolder ? QStringLiteral("0720") : QStringLiteral("0664"), key, changed);
        }

        ztest::ScriptedMessages messages;
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), recipients, QStringLiteral("S"), QStringLiteral("B"),
                                   QString(), QString(), attachment),
                 result);
        // No expected message means an empty list, not a list with one empty text.
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(sendmail.ran(), handedOver);
    }

    // While the mail system works the caller's popup offers Cancel and is
    // the one window that takes input: the others repaint and run their
    // timers, and a click on them starts nothing. Afterwards the popup shows
    // no button again.
    void onlyThePopupTakesInputWhileSending()
    {
        RecordingSendmail sendmail;
        // Ends when the test says so ("go"), never on a fixed wait.
        writeFile(sendmail.path(),
                  "#!/bin/sh\nhere=$(dirname \"$0\")\ncat > \"$here/message\"\n"
                  "while [ ! -f \"$here/go\" ]; do sleep 0.02; done\n",
                  true);
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Send again"), &window);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window.show();
        QVERIFY(ztest::waitForExposed(&window));
        CDlgProgress popup;
        popup.Open(QStringLiteral("Sending..."));
        // The open popup has no button yet; it appears only for the time of the send.
        QVERIFY(!popup.IsCancelOffered());

        int ticks = 0;
        bool checked = false;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] {
            ++ticks;
            // Waits for the third tick, which shows that timers keep firing during the send, and
            // for the message file, which shows that the program is running.
            if (checked || ticks < 3 || !QFile::exists(sendmail.messagePath()))
                return;
            // Set before the checks, because the click below processes events and the timer could
            // otherwise enter this part a second time.
            checked = true;
            QVERIFY(popup.isVisible());
            QVERIFY(popup.IsCancelOffered());
            QCOMPARE(QApplication::activeModalWidget(), &popup);
            QPushButton *cancel = offeredCancel();
            QVERIFY(cancel && cancel->isVisible() && cancel->isEnabled());
            QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
            // Below the message, above the bar's strip, inside the window.
            QVERIFY(popup.rect().contains(cancel->geometry()));
            QVERIFY(cancel->geometry().top() > popup.m_label.geometry().bottom());
            QVERIFY(cancel->geometry().bottom() < popup.stripRect().top());
            ztest::saveScreenshot(&popup, QStringLiteral("mail_sending_cancel"));
            // The window is held back by the modal popup, not by being disabled, so it does not
            // turn grey.
            QVERIFY(window.isEnabled());
            clickAsTheUser(button);
            // Must stay the last step: this file lets the script end, and with it the send and the
            // state checked above.
            writeFile(QFileInfo(sendmail.path()).dir().filePath(QStringLiteral("go")), "");
        });
        clock.start(10);
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), {QStringLiteral("ann@example.org")}, QStringLiteral("S"),
                                   QStringLiteral("B"), QString(), QString(), {}, &window, &popup),
                 int(zshared::MailSuccess));
        QVERIFY(checked);
        QCOMPARE(clicks, 0);
        // The popup belongs to the caller, so SendMail takes back the button and the modal state
        // but leaves the popup open.
        QVERIFY(!popup.IsCancelOffered());
        QVERIFY(popup.isVisible());
        QVERIFY(!offeredCancel());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The window takes clicks again.
        clickAsTheUser(button);
        // This also shows that the click during the send was aimed well and did nothing only
        // because the window was blocked.
        QCOMPARE(clicks, 1);
    }

    // Cancel stops the mail system and whatever it started: the message
    // is not handed over, and the result tells the user's own cancel.
    void cancelStopsTheMailSystem()
    {
        RecordingSendmail sendmail;
        // The script creates "message" only by the final mv, after its child has ended. So ran()
        // stays false if the script is stopped in time, and the pid in "child" lets the test look
        // for the child afterwards.
        const QString dir = QFileInfo(sendmail.path()).path();
        // A script around the real program: the child holds the message.
        writeFile(sendmail.path(),
                  "#!/bin/sh\nhere=$(dirname \"$0\")\ncat > \"$here/part\"\n"
                  "sleep 60 &\necho $! > \"$here/child\"\nwait\nmv \"$here/part\" \"$here/message\"\n",
                  true);
        // Also serves as a flag: it is valid only if the click was really reached.
        QElapsedTimer sinceClick;
        // Armed before the send, which does not return until it is cancelled. No popup is passed
        // in this test, so SendMail opens one of its own.
        ztest::whenModal([&](QWidget *modal) {
            QVERIFY(qobject_cast<CDlgProgress *>(modal));
            // Cancelling earlier could stop the script before it has started the child whose end
            // is to be checked.
            ZENTA_TRY_VERIFY(QFile::exists(dir + QStringLiteral("/child")));
            QPushButton *cancel = offeredCancel();
            QVERIFY(cancel);
            ztest::saveScreenshot(modal, QStringLiteral("mail_sending_own_popup"));
            sinceClick.start();
            clickAsTheUser(cancel);
        });
        ztest::ScriptedMessages messages;
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), {QStringLiteral("ann@example.org")}, QStringLiteral("S"),
                                   QStringLiteral("B"), QString(), QString()),
                 int(zshared::MailUserAbort));
        QVERIFY(sinceClick.isValid());
        QCOMPARE(messages.texts(), QStringList());
        // SendMail's own popup is gone with the send.
        QVERIFY(!offeredCancel());
        // offeredCancel() sees only popups with the button, so this loop also rules out one left
        // open without it.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<CDlgProgress *>(w) || !w->isVisible());
        const qint64 child = readFile(dir + QStringLiteral("/child")).trimmed().toLongLong();
        // Tried repeatedly, because a killed process still counts as existing until its parent has
        // collected it.
        ZENTA_TRY_VERIFY(!processAlive(child));
        QVERIFY(!sendmail.ran());
    }

    void throughARealMailSystem()
    {
        if (const QString why = MsmtpOffice::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        MsmtpOffice office;
        QVERIFY(office.start(MsmtpOffice::Keeping));

        const QStringList recipients{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.net")};
        QCOMPARE(zshared::SendMail(office.dataFolder(), recipients, QStringLiteral("Größe"),
                                   QStringLiteral("Line one\n.\nend"), QString(),
                                   QStringLiteral("office@clinic.example")),
                 int(zshared::MailSuccess));
        const QString stored = office.received(1);
        // The server is a process of its own and may finish writing the file after SendMail has
        // returned.
        ZENTA_TRY_VERIFY(QFile::exists(stored));
        const QJsonObject got = QJsonDocument::fromJson(readFile(stored)).object();
        QStringList envelope = strings(got[QStringLiteral("rcpt_tos")]);
        // Sorted because the order of the envelope's recipients does not matter; the list compared
        // with is in alphabetical order already.
        envelope.sort();
        QCOMPARE(envelope, recipients);
        QCOMPARE(got[QStringLiteral("mail_from")].toString(), QStringLiteral("office@clinic.example"));
        // The blind copies' addresses are not in what was delivered.
        const QString data2 = got[QStringLiteral("data")].toString();
        // Both recipients must be in the envelope, yet neither the Bcc field nor the second
        // address may show in the delivered text.
        QVERIFY(!data2.contains(QLatin1String("Bcc:")));
        QVERIFY(!data2.contains(QLatin1String("bob@example.net")));
        // readMail() works on a file, so the delivered text is written out first.
        QTemporaryDir copies;
        const QString copy = copies.filePath(QStringLiteral("copy.eml"));
        QVERIFY(writeFile(copy, data2.toUtf8()));
        const QJsonObject mail = readMail(copy);
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("Größe"));
        QCOMPARE(mail[QStringLiteral("body")].toString(), QStringLiteral("Line one\n.\nend\n"));

        // A mail system that cannot deliver is a failure, not a success.
        QVERIFY(office.stopServer());
        QCOMPARE(zshared::SendMail(office.dataFolder(), recipients, QStringLiteral("S"), QStringLiteral("B"), QString(),
                                   QString()),
                 int(zshared::MailFailure));
    }

    // A server that takes the connection and never answers: the program's
    // windows go on (a timer fires meanwhile); Cancel ends the send at once
    // as the user's own cancel, and the time-out ends it as a failure. The
    // mail program is stopped either way and nothing is delivered.
    void serverThatSaysNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("result");
        QTest::newRow("cancelled") << true << int(zshared::MailUserAbort);
        QTest::newRow("timed out") << false << int(zshared::MailFailure);
    }
    void serverThatSaysNothing()
    {
        QFETCH(bool, cancel);
        QFETCH(int, result);
        if (const QString why = MsmtpOffice::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        MsmtpOffice office;
        QVERIFY(office.start(MsmtpOffice::Silent));
        QWidget window;
        window.show();
        int ticks = 0;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(10);

        QElapsedTimer sinceClick;
        // -1 means that the server has not reported the connection yet.
        int ticksWhenConnected = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Works in two stages: first it notes the tick at which the server reports "open",
            // then it waits five more. Connected at tick 12, it clicks at tick 17 or later, and
            // only once, since sinceClick is valid from then on.
            if (ticksWhenConnected < 0) {
                if (office.events().contains(QStringLiteral("open")))
                    ticksWhenConnected = ticks;
                return;
            }
            // The user presses Cancel after looking at the popup a while.
            if (!cancel || sinceClick.isValid() || ticks < ticksWhenConnected + 5)
                return;
            QPushButton *button = offeredCancel();
            QVERIFY(button);
            sinceClick.start();
            clickAsTheUser(button);
        });
        watch.start(10);
        // 0 selects the default of 120000 ms, so in the "cancelled" row the time-out cannot be
        // what ends the send. The other row shortens it to 3000 ms.
        zshared::setMailTimeout(cancel ? 0 : 3000);
        ztest::ScriptedMessages messages;
        const int got = zshared::SendMail(office.dataFolder(), {QStringLiteral("ann@example.org")}, QStringLiteral("S"),
                                          QStringLiteral("B"), QString(), QStringLiteral("office@clinic.example"), {},
                                          &window);
        // The time-out outlives this test, so it is reset before the first check; a failing check
        // returns at once and would leave the short one to later tests.
        zshared::setMailTimeout(0);
        // Copied right after the send, so that it counts no tick from later event handling.
        const int ticksAfter = ticks;
        QCOMPARE(got, result);
        QCOMPARE(zshared::mailTimeout(), 120000);
        QCOMPARE(messages.texts(), QStringList());
        // The server had the connection while the window's timer went on.
        QVERIFY(ticksWhenConnected >= 0);
        QVERIFY(ticksAfter > ticksWhenConnected);
        // The mail program is gone: the server sees its client leave.
        ZENTA_TRY_VERIFY(office.events().contains(QStringLiteral("closed")));
        QVERIFY(office.receivedNothing());
        QVERIFY(!offeredCancel());
    }
};

// The moc file is included below because a class with Q_OBJECT that is declared in a .cpp file
// needs its generated code in the same file.
ZENTA_TEST_CLASS(tst_SendMail)
#include "tst_sendmail.moc"
