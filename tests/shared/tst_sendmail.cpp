#include "platform/settings/InstallSettings.h"
#include "shared/SendMail.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3");
}

QString script(const char *name)
{
    return QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tests/shared/") + QLatin1String(name));
}

bool writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return true;
}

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
        writeFile(path(), "#!/bin/sh\n"
                          "here=$(dirname \"$0\")\n"
                          "printf '%s\\n' \"$@\" > \"$here/args\"\n"
                          "cat > \"$here/message\"\n"
                          "exit \"$(cat \"$here/exitcode\" 2>/dev/null || echo 0)\"\n",
                  true);
        zset::InstallSettings(dataFolder()).setValue(QLatin1String(zset::InstallSettings::KeySendmailPath), path());
    }
    QString dataFolder() const { return m_data.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("sendmail")); }
    QString messagePath() const { return m_dir.filePath(QStringLiteral("message")); }
    void setExitCode(int code) { writeFile(m_dir.filePath(QStringLiteral("exitcode")), QByteArray::number(code)); }
    bool ran() const { return QFile::exists(messagePath()); }
    QStringList arguments() const
    {
        return QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("args")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_data;
};

// The message as Python's e-mail package reads it.
QJsonObject readMail(const QString &path)
{
    QProcess reader;
    reader.start(python(), {script("mail_reader.py"), path});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QStringList strings(const QJsonValue &value)
{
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

QByteArray binaryContent()
{
    QByteArray data("%PDF-1.4\n");
    for (int i = 0; i < 5000; ++i)
        data += char(i * 31 % 256);
    return data;
}

} // namespace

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
        QCOMPARE(sendmail.arguments(), QStringList({QStringLiteral("-t"), QStringLiteral("-i")}));
        const QJsonObject mail = readMail(sendmail.messagePath());
        QCOMPARE(strings(mail[QStringLiteral("to")]), to);
        QCOMPARE(strings(mail[QStringLiteral("bcc")]), bcc);
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
        for (const QByteArray &line : readFile(sendmail.messagePath()).split('\n'))
            QVERIFY2(line.size() <= 78, line.constData());
    }

    void headersAndTextArriveAsWritten()
    {
        RecordingSendmail sendmail;
        const QString subject = QStringLiteral("Grüße aus der Praxis – Ihr Termin am 12. März, bitte bestätigen Sie ihn rechtzeitig");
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
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(mail[QStringLiteral("body")].toString(), expected + QLatin1Char('\n'));
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
        QStringList names;
        for (const QJsonValue &h : mail[QStringLiteral("headers")].toArray())
            names << h.toArray().at(0).toString();
        for (const char *name : {"From", "To", "Subject", "Date", "Message-ID", "MIME-Version", "Content-Type"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
    }

    void longSubjectsAreFoldedIntoShortLines_data()
    {
        QTest::addColumn<QString>("subject");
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
        for (const QByteArray &line : readFile(sendmail.messagePath()).split('\n'))
            QVERIFY2(line.size() <= 998, line.left(100).constData());
        const QJsonObject mail = readMail(sendmail.messagePath());
        QCOMPARE(mail[QStringLiteral("subject")].toString(), subject);
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
    }

    void senderWithNameAndAddress()
    {
        RecordingSendmail sendmail;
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
        QCOMPARE(QByteArray::fromBase64(part[QStringLiteral("data")].toString().toLatin1()), binaryContent());
        QCOMPARE(strings(mail[QStringLiteral("defects")]), QStringList());
        // A sender name that is no address leaves "From" to the mail system.
        QCOMPARE(fromOf(mail), QStringList());
    }

    void resultCodes_data()
    {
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
        zset::InstallSettings settings(sendmail.dataFolder());
        const QString key = QLatin1String(zset::InstallSettings::KeySendmailPath);
        if (setup.startsWith(QLatin1String("exit ")))
            sendmail.setExitCode(setup.mid(5).toInt());
        else if (setup == QLatin1String("missing"))
            settings.setValue(key, sendmail.path() + QStringLiteral("-missing"));
        else if (setup == QLatin1String("not executable"))
            QFile::setPermissions(sendmail.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        else if (setup == QLatin1String("attachment gone"))
            attachment.path = sendmail.path() + QStringLiteral(".pdf");
        else if (setup == QLatin1String("injected"))
            recipients = {QStringLiteral("ann@example.org\nBcc: all@example.org")};

        ztest::ScriptedMessages messages;
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), recipients, QStringLiteral("S"), QStringLiteral("B"),
                                   QString(), QString(), attachment),
                 result);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(sendmail.ran(), handedOver);
    }

    void windowsTakeNoInputWhileSending()
    {
        RecordingSendmail sendmail;
        QWidget window;
        window.show();
        // The stand-in runs while the window is disabled; it is enabled again after.
        bool disabledMeanwhile = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { disabledMeanwhile |= !window.isEnabled(); });
        probe.start(0);
        writeFile(sendmail.path(), "#!/bin/sh\ncat > \"$(dirname \"$0\")/message\"\nsleep 0.3\n", true);
        QCOMPARE(zshared::SendMail(sendmail.dataFolder(), {QStringLiteral("ann@example.org")}, QStringLiteral("S"),
                                   QStringLiteral("B"), QString(), QString(), {}, &window),
                 int(zshared::MailSuccess));
        QVERIFY(disabledMeanwhile);
        QVERIFY(window.isEnabled());
    }

    void throughARealMailSystem()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/msmtp")))
            QSKIP("msmtp is not installed");
        QProcess check;
        check.start(python(), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (!check.waitForFinished(20000) || check.exitCode() != 0)
            QSKIP("python3-aiosmtpd is not installed");

        QTemporaryDir received, config;
        QProcess sink;
        sink.start(python(), {script("smtp_sink.py"), QStringLiteral("--out"), received.path()});
        QVERIFY(sink.waitForStarted(10000));
        while (!sink.canReadLine())
            QVERIFY2(sink.waitForReadyRead(20000), sink.readAllStandardError().constData());
        const int port = sink.readLine().trimmed().toInt();
        QVERIFY(port > 0);

        const QString rc = config.filePath(QStringLiteral("msmtprc"));
        QVERIFY(writeFile(rc, QStringLiteral("defaults\nauth off\ntls off\naccount default\nhost 127.0.0.1\n"
                                             "port %1\nfrom office@clinic.example\n").arg(port).toUtf8()));
        QFile::setPermissions(rc, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString wrapper = config.filePath(QStringLiteral("sendmail"));
        QVERIFY(writeFile(wrapper, ("#!/bin/sh\nexec /usr/bin/msmtp -C '" + rc + "' \"$@\"\n").toUtf8(), true));
        QTemporaryDir data;
        zset::InstallSettings(data.path()).setValue(QLatin1String(zset::InstallSettings::KeySendmailPath), wrapper);

        const QStringList recipients{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.net")};
        QCOMPARE(zshared::SendMail(data.path(), recipients, QStringLiteral("Größe"), QStringLiteral("Line one\n.\nend"),
                                   QString(), QStringLiteral("office@clinic.example")),
                 int(zshared::MailSuccess));
        const QString stored = received.filePath(QStringLiteral("mail1.json"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(stored), 20000);
        const QJsonObject got = QJsonDocument::fromJson(readFile(stored)).object();
        QStringList envelope = strings(got[QStringLiteral("rcpt_tos")]);
        envelope.sort();
        QCOMPARE(envelope, recipients);
        QCOMPARE(got[QStringLiteral("mail_from")].toString(), QStringLiteral("office@clinic.example"));
        // The blind copies' addresses are not in what was delivered.
        const QString data2 = got[QStringLiteral("data")].toString();
        QVERIFY(!data2.contains(QLatin1String("Bcc:")));
        QVERIFY(!data2.contains(QLatin1String("bob@example.net")));
        const QString copy = received.filePath(QStringLiteral("copy.eml"));
        QVERIFY(writeFile(copy, data2.toUtf8()));
        const QJsonObject mail = readMail(copy);
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("Größe"));
        QCOMPARE(mail[QStringLiteral("body")].toString(), QStringLiteral("Line one\n.\nend\n"));

        // A mail system that cannot deliver is a failure, not a success.
        sink.closeWriteChannel();
        QVERIFY(sink.waitForFinished(10000));
        QCOMPARE(zshared::SendMail(data.path(), recipients, QStringLiteral("S"), QStringLiteral("B"), QString(), QString()),
                 int(zshared::MailFailure));
    }
};

ZENTA_TEST_CLASS(tst_SendMail)
#include "tst_sendmail.moc"
