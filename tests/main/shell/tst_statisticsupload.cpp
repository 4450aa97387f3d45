/*
 * Runs the monthly statistics upload from posted message to stored file, against an FTP server and
 * data folder made for the test, and checks the date rules behind it with fixed dates. A slot that
 * checks an upload's outcome prepares an Installation, puts a Heard on the thread, calls
 * CreateThread, posts WM_FTP_UPLOAD and waits for uploadHandled. Only then does it look at the
 * signal counts, the message boxes, the server's folder and the stored last upload date. Tables
 * and stored dates are read with the sqlite3 tool, so the program's own database code does not
 * vouch for itself.
 */
#include "main/shell/CFTPthread.h"

#include "platform/db/Database.h"
#include "platform/net/FtpClient.h"
#include "platform/db/Recordset.h"
#include "platform/settings/AdminSettings.h"
#include "shared/FtpSettings.h"
#include "tests/platform/net/FtpTestServer.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The server is started with this pair and the thread logs in with it unless a test passes another
// password, so a wrong login needs only one argument changed.
const QString User = QStringLiteral("stats");
const QString Password = QStringLiteral("St4ts-pw");

// The rows the sqlite3 command-line tool reads from a database.
QStringList sqlite(const QString &db, const QString &sql)
{
    // Empty lines are dropped, so a query without rows gives an empty list and not a list with one
    // empty string. Within a row the columns stay joined by '|'.
    return ztest::sqlite(db, sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The rows are dated relative to today, since the worker is given no date and works out the
// previous month from the clock.
QDate firstOfThisMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// The time is appended as it stands, so the caller supplies the leading space: us(1 March 2007, "
// 12:00:00 AM") gives "03/01/2007 12:00:00 AM".
QString us(const QDate &d, const char *time = nullptr)
{
    return d.toString(QStringLiteral("MM/dd/yyyy")) + (time ? QLatin1String(time) : QLatin1String(""));
}

// Visits hold their dates with spaces, unlike the patients' entry dates: 12 March 2007 is "03 12
// 2007".
QString visitDate(const QDate &d)
{
    return d.toString(QStringLiteral("MM dd yyyy"));
}

// The fixed first name, street and telephone number are there to be left out of the upload.
// uploadsThePreviousMonth searches the sent file for the street and number written here, so a
// change to either must be made there too.
void addPatient(zdb::Database &db, const QString &id, const QString &last, const QString &entry, const QString &age,
                const QString &city)
{
    db.addRow(QStringLiteral("PatientInformation"),
              {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
               QStringLiteral("HomeAddress"), QStringLiteral("HomeAddressCity"), QStringLiteral("HomeAddressState"),
               QStringLiteral("HomeAddressZipCode"), QStringLiteral("HomePhoneNumber"), QStringLiteral("Sex"),
               QStringLiteral("Age"), QStringLiteral("Occupation"), QStringLiteral("ReferralSource"),
               QStringLiteral("EntryDate")},
              {id, last, QStringLiteral("Ann"), QStringLiteral("12 Elm Street"), city, QStringLiteral("IL"),
               QStringLiteral("62701"), QStringLiteral("555-0100"), QStringLiteral("F"), age,
               QStringLiteral("Teacher"), QStringLiteral("Web"), entry});
}

// The date of services performed is left null and shows up as the empty column before the
// procedure in the expected rows. Number is built from the ID alone, so several visits of one
// patient share it.
void addVisit(zdb::Database &db, const QString &id, const QString &initial, const QString &procedure)
{
    db.addRow(QStringLiteral("VisitInformation"),
              {QStringLiteral("ID"), QStringLiteral("Number"), QStringLiteral("Reason For Consultation"),
               QStringLiteral("Date of Initial Consultation"), QStringLiteral("Date of Procedure Booked"),
               QStringLiteral("Date of Procedure Services Performed"), QStringLiteral("Procedure# 1")},
              {id, id + QStringLiteral("-000001"), QStringLiteral("Consult"), initial, QStringLiteral("04 02 2007"),
               QString(), procedure});
}

// A data folder with its statistics copy, and an FTP server for it. The
// server speaks plain FTP, which the administrator has allowed.
struct Installation
{
    // Members are destroyed in reverse order, so the server goes before the folder it serves from.
    ztest::TestDataFolder folder;
    QTemporaryDir serverRoot;
    ztest::FtpTestServer server;
    ztest::AdminSettingsFile admin;
    // One name serves both the local copy and the file on the server. It carries today's date and
    // is fixed when the struct is made.
    QString copyName = QStringLiteral("FTP-TEST42") + QDate::currentDate().toString(QStringLiteral("-MM-dd-yyyy"))
                       + QStringLiteral(".mdb");

    // certFile, keyFile: the server requires TLS with that certificate.
    bool prepare(const QString &certFile = QString(), const QString &keyFile = QString())
    {
        // Plain FTP is allowed for every test that calls prepare(). A test that wants it refused
        // has to overwrite the value afterwards.
        admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QStringLiteral("true"));
        // The chain stops at the first step that fails. The copy is made from the folder's
        // FTPdata_DataBase.mdb, and QFile::copy does not overwrite, so a second call on the same
        // site returns false.
        return folder.isValid() && QDir(serverRoot.path()).mkpath(QStringLiteral("incoming"))
               && QFile::copy(folder.filePath(QStringLiteral("FTPdata_DataBase.mdb")), folder.filePath(copyName))
               && server.start(serverRoot.path(), User, Password, certFile, keyFile);
    }
    // Looks in "incoming" whatever directory the thread was given, so an upload aimed at a missing
    // folder is checked for not landing here either.
    QString uploaded() const { return QDir(serverRoot.path()).filePath(QStringLiteral("incoming/") + copyName); }
    // Gives an empty string when Configuration has no row, as value(0) does not fail on an empty
    // list.
    QString lastUpload() const
    {
        const QStringList rows = sqlite(folder.filePath(QStringLiteral("NET_DataBase.mdb")),
                                        QStringLiteral("SELECT LastDownLoadDate FROM Configuration"));
        return rows.value(0);
    }
    // The thread comes back not yet started, so that spies can be attached before CreateThread.
    // Call it after prepare(), since the server's address is read here.
    std::unique_ptr<CFTPthread> thread(const QString &directory = QStringLiteral("incoming"),
                                       const QString &password = Password)
    {
        return std::make_unique<CFTPthread>(folder.path(), server.host(), User, password, directory, copyName,
                                            QStringLiteral("http://example.org"));
    }
};

// What the main view would hear from the thread.
struct Heard
{
    // Make it before the upload message is posted, or early signals go uncounted. The test waits
    // on handled because it arrives after a success, after a failure and when nothing was due,
    // while the other three tell which of these it was.
    explicit Heard(CFTPthread *thread)
        : connected(thread, &CFTPthread::connected),
          uploaded(thread, &CFTPthread::uploaded),
          failed(thread, &CFTPthread::failed),
          handled(thread, &CFTPthread::uploadHandled)
    {
    }
    QSignalSpy connected, uploaded, failed, handled;
};

} // namespace

class tst_StatisticsUpload : public QObject
{
    Q_OBJECT

private slots:
    // Patients and visits are placed just inside and just outside both ends of the previous month,
    // in several date formats and with unreadable dates. The rows that reach the server show which
    // were taken.
    void uploadsThePreviousMonth()
    {
        Installation site;
        QVERIFY2(site.prepare(), qPrintable(site.server.errorText()));
        const QDate start = firstOfThisMonth();
        // Counting back from a first of the month gives the first of the month before: from 1
        // January 2007, 1 December 2006. Adding 9 to 12 days then stays inside that month,
        // whatever its length.
        const QDate previous = start.addMonths(-1);
        {
            // The block ends this Database object before the worker starts to read the rows.
            zdb::Database orvo = zdb::Database::open(site.folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
            addPatient(orvo, QStringLiteral("SA000001"), QStringLiteral("Smith"), us(previous.addDays(9)),
                       QStringLiteral("41"), QStringLiteral("Springfield"));
            // The last day of the month, a minute before midnight and in ISO form. With a start of
            // 1 March 2007 the text is "2007-02-28 23:59:00", which still counts.
            addPatient(orvo, QStringLiteral("JB000002"), QStringLiteral("Jones"),
                       start.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 23:59:00"), QStringLiteral("35"),
                       QStringLiteral("Peoria"));
            // The first day of this month is already past the window, so King is left out.
            addPatient(orvo, QStringLiteral("KC000003"), QStringLiteral("King"), us(start), QStringLiteral("50"),
                       QStringLiteral("Joliet"));
            // Midnight opening the previous month is the earliest moment that counts, so Lee is
            // taken.
            addPatient(orvo, QStringLiteral("LD000004"), QStringLiteral("Lee"), us(previous, " 12:00:00 AM"),
                       QStringLiteral("28"), QStringLiteral("Aurora"));
            // One second earlier than Lee's time, and so outside the window.
            addPatient(orvo, QStringLiteral("ME000005"), QStringLiteral("Moore"), us(previous.addDays(-1), " 11:59:59 PM"),
                       QStringLiteral("60"), QStringLiteral("Elgin"));
            // An entry date that is no date leaves the patient out without a message or a failed
            // upload.
            addPatient(orvo, QStringLiteral("NF000006"), QStringLiteral("Nash"), QStringLiteral("soon"),
                       QStringLiteral("22"), QStringLiteral("Cicero"));
            // The ID is in lower case while the patient's is "SA000001". The expected row carries
            // Smith's age and city, so the two must be matched without regard to case.
            addVisit(orvo, QStringLiteral("sa000001"), visitDate(previous.addDays(11)), QStringLiteral("Rhinoplasty"));
            // This visit's patient row is gone: it must not take Smith's values.
            addVisit(orvo, QStringLiteral("ZZ999999"), visitDate(previous.addDays(12)), QStringLiteral("Facelift"));
            // Month 13 and day 45 make no date, so this visit is skipped. The next two fall one
            // day after and one day before the window.
            addVisit(orvo, QStringLiteral("JB000002"), QStringLiteral("13 45 2007"), QStringLiteral("Not a date"));
            addVisit(orvo, QStringLiteral("JB000002"), visitDate(start), QStringLiteral("This month"));
            addVisit(orvo, QStringLiteral("JB000002"), visitDate(previous.addDays(-1)), QStringLiteral("Too early"));
        }
        // Read before the thread starts, to prove at the end that the stored date really changed.
        const QString before = site.lastUpload();

        ztest::ScriptedMessages boxes;
        auto thread = site.thread();
        Heard heard(thread.get());
        QVERIFY(thread->CreateThread());
        // One second of slack keeps the later comparison true even if the noted time is cut to
        // whole seconds: 10:00:00 noted against 10:00:00.700 on the clock here would otherwise
        // look too early.
        const QDateTime posted = QDateTime::currentDateTime().addSecs(-1);
        // The second argument says whether an upload is due: 1 sends the statistics, 0 only makes
        // the connection.
        QVERIFY(thread->PostThreadMessage(CFTPthread::WM_FTP_UPLOAD, 1));
        QVERIFY(heard.handled.wait(ztest::Patience));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(heard.connected.count(), 1);
        QCOMPARE(heard.failed.count(), 0);
        QCOMPARE(heard.uploaded.count(), 1);

        const QString file = site.uploaded();
        QVERIFY(QFile::exists(file));
        // King, Moore and Nash are missing, and each row holds ID, age, sex, city, state, zip
        // code, occupation and referral source, with no name.
        QCOMPARE(sqlite(file, QStringLiteral("SELECT * FROM MainData ORDER BY ID")),
                 QStringList({QStringLiteral("JB000002|35|F|Peoria|IL|62701|Teacher|Web"),
                              QStringLiteral("LD000004|28|F|Aurora|IL|62701|Teacher|Web"),
                              QStringLiteral("SA000001|41|F|Springfield|IL|62701|Teacher|Web")}));
        // Visit dates reach the copy in ISO form, though they were written as "MM dd yyyy", so
        // sorting them as text also sorts them by time. The booked date passes unchanged as "04 02
        // 2007".
        const QString day1 = previous.addDays(11).toString(Qt::ISODate);
        const QString day2 = previous.addDays(12).toString(Qt::ISODate);
        // The Facelift row ends in six empty columns: age, sex, city, state, occupation and
        // referral source, which have no patient to come from.
        QCOMPARE(sqlite(file, QStringLiteral("SELECT * FROM Data ORDER BY \"Initial Consultation Date\"")),
                 QStringList({day1 + QStringLiteral("|Consult|04 02 2007||Rhinoplasty|41|F|Springfield|IL|Teacher|Web"),
                              day2 + QStringLiteral("|Consult|04 02 2007||Facelift||||||")}));
        // No names, street addresses or telephone numbers leave the office.
        const QByteArray bytes = [&file] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // The raw bytes are searched, not the tables, so text left anywhere else in the database
        // file would be found too.
        for (const char *secret : {"Smith", "Jones", "Elm Street", "555-0100"})
            QVERIFY2(!bytes.contains(secret), secret);

        // The date noted before filling is the new last upload date.
        const QDateTime noted = heard.uploaded.first().first().toDateTime();
        QVERIFY(noted >= posted);
        // The signal's date and the stored one must agree to the second; the stored text has no
        // milliseconds.
        QCOMPARE(site.lastUpload(), noted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QVERIFY(site.lastUpload() != before);
    }

    // With 0 posted the worker still logs in and reports connected, but sends no file, leaves the
    // stored date alone and shows no box.
    void connectsEvenWhenNothingIsDue()
    {
        Installation site;
        QVERIFY2(site.prepare(), qPrintable(site.server.errorText()));
        const QString before = site.lastUpload();
        ztest::ScriptedMessages boxes;
        auto thread = site.thread();
        Heard heard(thread.get());
        QVERIFY(thread->CreateThread());
        QVERIFY(thread->PostThreadMessage(CFTPthread::WM_FTP_UPLOAD, 0));
        QVERIFY(heard.handled.wait(ztest::Patience));
        QCOMPARE(heard.connected.count(), 1);
        QCOMPARE(heard.uploaded.count(), 0);
        QCOMPARE(heard.failed.count(), 0);
        QVERIFY(!QFile::exists(site.uploaded()));
        QCOMPARE(site.lastUpload(), before);
        QCOMPARE(boxes.count(), 0);
    }

    // Each row breaks one thing. "connects" tells whether the login succeeds before the failure,
    // and an empty "lastMessages" means that no box is shown.
    void failures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QStringList>("lastMessages");
        QTest::newRow("server folder missing") << QStringLiteral("folder") << true << QStringList();
        QTest::newRow("wrong password") << QStringLiteral("password") << false << QStringList();
        // This text and the next row's differ by one letter and both end in a space. They are
        // compared exactly, which tells the two failing steps apart.
        QTest::newRow("statistics copy gone")
            << QStringLiteral("copy") << true
            << QStringList{QStringLiteral("Error in setting up the FTP report table FTPthreah ")};
        QTest::newRow("surgical table of the copy gone")
            << QStringLiteral("surgical") << true
            << QStringList{QStringLiteral("Error in setting up the FTP report table FTPthread ")};
        // The only case that fails after the transfer: the file has arrived, but there is no row
        // left to take the new date.
        QTest::newRow("settings row gone")
            << QStringLiteral("settings") << true
            << QStringList{QStringLiteral("Error in Read FTP routine (MainView)")};
    }
    // The damage is done after prepare() has built a working site and before the thread starts.
    // Whatever is broken, the upload must end in one failed signal, no uploaded signal and then
    // uploadHandled, so that a listener is not left waiting.
    void failures()
    {
        QFETCH(QString, what);
        QFETCH(bool, connects);
        QFETCH(QStringList, lastMessages);
        Installation site;
        QVERIFY2(site.prepare(), qPrintable(site.server.errorText()));
        if (what == QLatin1String("copy"))
            QVERIFY(QFile::remove(site.folder.filePath(site.copyName)));
        // Only the surgical table goes. The copy itself still opens, so the failure comes from a
        // later step than with the copy removed.
        if (what == QLatin1String("surgical"))
            ztest::sqlite(site.folder.filePath(site.copyName), QStringLiteral("DROP TABLE Data"));
        if (what == QLatin1String("settings")) {
            zdb::Database net = zdb::Database::open(site.folder.path(), QStringLiteral("NET_DataBase.mdb"));
            net.exec(QStringLiteral("DELETE FROM Configuration"));
        }
        ztest::ScriptedMessages boxes;
        // "Missing" is a folder prepare() does not create on the server, so the login works and
        // the change of folder fails.
        auto thread = site.thread(what == QLatin1String("folder") ? QStringLiteral("Missing") : QStringLiteral("incoming"),
                                  what == QLatin1String("password") ? QStringLiteral("wrong") : Password);
        Heard heard(thread.get());
        QVERIFY(thread->CreateThread());
        QVERIFY(thread->PostThreadMessage(CFTPthread::WM_FTP_UPLOAD, 1));
        QVERIFY(heard.handled.wait(ztest::Patience));
        QCOMPARE(heard.connected.count(), connects ? 1 : 0);
        QCOMPARE(heard.failed.count(), 1);
        QCOMPARE(heard.uploaded.count(), 0);
        // A database error is one box: the routine's line, then the
        // database's four lines.
        QCOMPARE(boxes.count(), lastMessages.isEmpty() ? 0 : 1);
        // Only the start is compared, up to "Code = ", because the rest is the database's own
        // text.
        if (!lastMessages.isEmpty())
            QVERIFY2(boxes.lastText().startsWith(lastMessages.last() + QStringLiteral("\n\nCode = ")),
                     qPrintable(boxes.lastText()));
        // The date is stored after the transfer; every other failure sends nothing.
        QCOMPARE(QFile::exists(site.uploaded()), what == QLatin1String("settings"));
    }

    // A server whose TLS is refused fails the upload every month until the
    // administrator acts: a due upload that fails so is told, with the
    // server, why, and what to do. Nothing is sent to such a server: not
    // the user name, not the password, not the statistics. A start with
    // nothing due stays silent.
    void refusedTlsIsToldWithItsReason_data()
    {
        // "server" picks the kind of refusal and "admin" the state of the settings file, while
        // "due" is posted as it stands with WM_FTP_UPLOAD.
        QTest::addColumn<QString>("server"); // plain, untrusted
        QTest::addColumn<QString>("admin");  // plain allowed? "no", "passed over"
        QTest::addColumn<int>("due");
        QTest::addColumn<QStringList>("told"); // parts of the one message; empty: none
        // '@' stands for the server's address and '%' for the settings file's path. Both are known
        // only once the site exists, so the test fills them in just before comparing.
        const QStringList noTls{QStringLiteral("The monthly statistics could not be sent: the server @ does not offer "
                                               "TLS (encryption), so neither the user name nor the password was sent "
                                               "to it.\nThe server must offer TLS (explicit FTPS, \"AUTH TLS\"); for a "
                                               "server on the office's own network only, the administrator may allow "
                                               "plain FTP instead: FTP/AllowWithoutTLS=true in %"),
                                QStringLiteral("\"Statistics upload and upgrades\"")};
        QTest::newRow("server without TLS") << "plain"
                                            << "no" << 1 << noTls;
        // The file does allow plain FTP here, but its mode lets the group write to it, so the
        // setting is ignored. The message must give that reason as well as the usual one.
        QTest::newRow("server without TLS, administrator's file 0664")
            << "plain"
            << "passed over" << 1
            << (QStringList(noTls) << QStringLiteral(
                    "The administrator's settings file % is passed over, and none of its "
                    "settings counts: the group may change the file (mode 0664).\n"
                    "FTP/AllowWithoutTLS set there does not count either."));
        // The message is checked in three pieces, since the wording between them is not fixed
        // here.
        QTest::newRow("certificate not trusted")
            << "untrusted"
            << "no" << 1
            << QStringList{QStringLiteral("The monthly statistics could not be sent: this workstation does not trust "
                                          "the certificate of the server @: no authority in the system's certificate "
                                          "store signed it, or it was made for another name ("),
                           QStringLiteral("self-signed certificate"),
                           QStringLiteral("is trusted once that authority's certificate is added to the system's "
                                          "certificate store of this workstation")};
        QTest::newRow("server without TLS, nothing due") << "plain"
                                                         << "no" << 0 << QStringList();
        QTest::newRow("certificate not trusted, nothing due") << "untrusted"
                                                              << "no" << 0 << QStringList();
    }
    // Both refusals must come before the login: connected stays at 0 and failed is 1 even when
    // nothing was due and no box is shown.
    void refusedTlsIsToldWithItsReason()
    {
        QFETCH(QString, server);
        QFETCH(QString, admin);
        QFETCH(int, due);
        QFETCH(QStringList, told);
        Installation site;
        QTemporaryDir certificates;
        QString cert, key;
        // With no certificate made, cert and key stay empty and prepare() starts a server without
        // TLS.
        if (server == QLatin1String("untrusted"))
            QVERIFY(ztest::FtpTestServer::makeCertificate(certificates.path(), &cert, &key));
        QVERIFY2(site.prepare(cert, key), qPrintable(site.server.errorText()));
        // Has to follow prepare(), which has just set this to "true". Only the "passed over" case
        // keeps it so, which leaves the file's mode as the one reason for it not to count.
        site.admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp),
                            admin == QLatin1String("passed over") ? QStringLiteral("true") : QString());
        // Adds the group's write bit to the permissions the file already has, after the value has
        // been written.
        if (admin == QLatin1String("passed over"))
            QVERIFY(QFile::setPermissions(site.admin.filePath(),
                                          QFile::permissions(site.admin.filePath()) | QFileDevice::WriteGroup));
        ztest::ScriptedMessages boxes;
        auto thread = site.thread();
        Heard heard(thread.get());
        QVERIFY(thread->CreateThread());
        QVERIFY(thread->PostThreadMessage(CFTPthread::WM_FTP_UPLOAD, due));
        QVERIFY(heard.handled.wait(ztest::Patience));
        QCOMPARE(heard.connected.count(), 0);
        QCOMPARE(heard.failed.count(), 1);
        QCOMPARE(boxes.count(), told.isEmpty() ? 0 : 1);
        // Each part is taken by value, as the placeholders are replaced in it.
        for (QString part : told) {
            part.replace(QLatin1Char('@'), site.server.host()).replace(QLatin1Char('%'), site.admin.filePath());
            QVERIFY2(boxes.lastText().contains(part),
                     qPrintable(boxes.lastText() + QStringLiteral("\n--- lacks ---\n") + part));
        }
        QVERIFY(!QFile::exists(site.uploaded()));
        const QStringList heardByServer = site.server.commands();
        QVERIFY2(!heardByServer.contains(QStringLiteral("USER")), qPrintable(heardByServer.join(u' ')));
        QVERIFY2(!heardByServer.contains(QStringLiteral("PASS")), qPrintable(heardByServer.join(u' ')));
    }

    // libcurl's set-up (and the TLS library's under it) runs on the thread
    // that starts the upload, the program's main thread, before the worker's
    // thread: the TLS library's state of a worker's thread that is still
    // ending when the program exits is left behind, which the sanitizers
    // report.
    void libraryIsSetUpOnTheStartingThread()
    {
        // No server is needed: no message is posted, so the set-up seen below can only come from
        // making or starting the thread.
        QTemporaryDir data;
        CFTPthread thread(data.path(), QString(), User, Password, QString(), QString(), QString());
        QVERIFY(thread.CreateThread());
        QCOMPARE(znet::FtpClient::libraryThread(), QThread::currentThread());
    }

    // Destroying the thread object in the middle of a transfer must return and not wait for a
    // server that stays silent.
    void stopsAndJoinsAtExit()
    {
        // A server that takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QTemporaryDir data;
        auto thread = std::make_unique<CFTPthread>(data.path(), QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                                                   User, Password, QString(), QString(), QString());
        QVERIFY(thread->CreateThread());
        QVERIFY(thread->PostThreadMessage(CFTPthread::WM_FTP_UPLOAD, 0));
        // Waiting for the connection makes sure the worker is busy with the server when the object
        // is destroyed. Without it the exit could come before the transfer had begun, and nothing
        // would be tested.
        QVERIFY(silent.waitForNewConnection(ztest::Patience));
        // The exit sets the stop the client's transfer watches
        // (tst_ftpclient abandonsATransferWhenAsked) and joins the thread.
        thread.reset();
    }

    // Fixed dates replace the clock, so the turns of month and year are tested on whatever day
    // this runs.
    void uploadDue_data()
    {
        QTest::addColumn<QString>("copyName");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        const QString copy = QStringLiteral("FTP-1-01-02-2007.mdb");
        // From December to January the month number falls from 12 to 1, so a test for a larger
        // month number alone would miss it.
        QTest::newRow("new year") << copy << QDateTime(QDate(2006, 12, 20), QTime(9, 0))
                                  << QDateTime(QDate(2007, 1, 2), QTime(8, 0)) << true;
        QTest::newRow("new month") << copy << QDateTime(QDate(2007, 3, 15), QTime(9, 0))
                                   << QDateTime(QDate(2007, 4, 2), QTime(8, 0)) << true;
        // Sixteen days have passed, but it is the calendar month that counts, not the time since
        // the last upload.
        QTest::newRow("same month") << copy << QDateTime(QDate(2007, 3, 15), QTime(9, 0))
                                    << QDateTime(QDate(2007, 3, 31), QTime(23, 0)) << false;
        // The same dates as in the new year row, which is due. Only the empty copy name makes the
        // difference.
        QTest::newRow("no statistics copy") << QString() << QDateTime(QDate(2006, 12, 20), QTime(9, 0))
                                            << QDateTime(QDate(2007, 1, 2), QTime(8, 0)) << false;
    }
    void uploadDue()
    {
        QFETCH(QString, copyName);
        QFETCH(QDateTime, last);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        QCOMPARE(CFTPthread::IsUploadDue(copyName, last, now), due);
    }

    // Seen from January, the previous month is December of the year before. The window takes in 1
    // December 00:00 and 31 December 23:59, and leaves out 30 November 23:59 and 1 January 00:00.
    // An invalid date, such as an unreadable entry gives, is never inside.
    void monthWindowAcrossTheYear()
    {
        const QDateTime now(QDate(2007, 1, 15), QTime(10, 0));
        QVERIFY(CFTPthread::InPreviousMonth(QDateTime(QDate(2006, 12, 1), QTime(0, 0)), now));
        QVERIFY(CFTPthread::InPreviousMonth(QDateTime(QDate(2006, 12, 31), QTime(23, 59)), now));
        QVERIFY(!CFTPthread::InPreviousMonth(QDateTime(QDate(2007, 1, 1), QTime(0, 0)), now));
        QVERIFY(!CFTPthread::InPreviousMonth(QDateTime(QDate(2006, 11, 30), QTime(23, 59)), now));
        QVERIFY(!CFTPthread::InPreviousMonth(QDateTime(), now));
    }
};

ZENTA_TEST_CLASS(tst_StatisticsUpload)
#include "tst_statisticsupload.moc"
