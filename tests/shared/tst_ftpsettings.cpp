/*
 * Checks how the FTP settings are read from and written to the Configuration table of
 * NET_DataBase.mdb. Each test works in a data folder of its own, so rows changed or files removed
 * in one do not reach the next. The current time is passed in to read(), which lets the tests
 * compare dates exactly.
 */
#include "shared/FtpSettings.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QFile>
#include <QTest>

class tst_FtpSettings : public QObject
{
    Q_OBJECT

private slots:
    void emptyDatesBecomeNowAndAreStored()
    {
        ztest::TestDataFolder folder;
        // The odd 12 seconds show that the stored text keeps full seconds.
        const QDateTime now(QDate(2007, 3, 15), QTime(9, 30, 12));
        const zshared::FtpSettings s = zshared::FtpSettings::read(folder.path(), now);
        QCOMPARE(s.HostName, QString());
        QCOMPARE(s.Days, 0);
        QCOMPARE(s.LastDownLoadDate, now);
        QCOMPARE(s.LastHelloDate, now);
        // Queries the file itself, since the returned struct alone would not prove that read()
        // also saved the dates it filled in.
        QCOMPARE(ztest::sqlite(folder.filePath(QStringLiteral("NET_DataBase.mdb")),
                        QStringLiteral("SELECT LastDownLoadDate, LastHelloDate FROM Configuration")),
                 QStringLiteral("2007-03-15 09:30:12|2007-03-15 09:30:12"));
    }

    void storedValuesAreRead()
    {
        ztest::TestDataFolder folder;
        {
            // UPDATE needs an existing row, which the fresh folder supplies. The inner block ends
            // the handle's life before read() runs.
            zdb::Database net = zdb::Database::open(folder.path(), QStringLiteral("NET_DataBase.mdb"));
            net.exec(QStringLiteral("UPDATE Configuration SET Days = 30, Interval = 7, HostName = 'ftp.example.org', "
                                    "UserName = 'office', PassWord = 'pw', Directory = 'in', FileName = 'f', "
                                    "Home = 'http://example.org', LastDownLoadDate = '2006-12-20 08:00:00', "
                                    "LastHelloDate = ''"));
        }
        const QDateTime now(QDate(2007, 1, 2), QTime(10, 0));
        const zshared::FtpSettings s = zshared::FtpSettings::read(folder.path(), now);
        QCOMPARE(s.Days, 30);
        QCOMPARE(s.Interval, 7);
        QCOMPARE(s.HostName, QStringLiteral("ftp.example.org"));
        QCOMPARE(s.UserName, QStringLiteral("office"));
        QCOMPARE(s.PassWord, QStringLiteral("pw"));
        QCOMPARE(s.Directory, QStringLiteral("in"));
        QCOMPARE(s.FileName, QStringLiteral("f"));
        QCOMPARE(s.Home, QStringLiteral("http://example.org"));
        QCOMPARE(s.LastDownLoadDate, QDateTime(QDate(2006, 12, 20), QTime(8, 0)));
        // Dates are filled in one by one: the empty one becomes now, while the stored 2006-12-20
        // above survives.
        QCOMPARE(s.LastHelloDate, now);

        // The upload date lands in LastDownLoadDate. Its 5 seconds differ from both now and the
        // earlier value, so a match can only come from this write.
        zshared::FtpSettings::writeUploadDate(folder.path(), QDateTime(QDate(2007, 1, 2), QTime(10, 0, 5)));
        QCOMPARE(ztest::sqlite(folder.filePath(QStringLiteral("NET_DataBase.mdb")),
                        QStringLiteral("SELECT LastDownLoadDate FROM Configuration")),
                 QStringLiteral("2007-01-02 10:00:05"));
    }

    void unreadableSettingsAreShownAndPassedOn()
    {
        ztest::TestDataFolder folder;
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("NET_DataBase.mdb"))));
        // Must exist before the call, so that the box raised there is recorded.
        ztest::ScriptedMessages boxes;
        // The caller gets the DbError as well as the user seeing the box.
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, zshared::FtpSettings::ReadFtpConfig(folder.path()));
        // One box: the routine's line, then the database's text.
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.lastText().startsWith(QLatin1String("Error in Read FTP routine (MainView)\n\nCode = ")),
                 qPrintable(boxes.lastText()));
    }
};

ZENTA_TEST_CLASS(tst_FtpSettings)
#include "tst_ftpsettings.moc"
