// A program's own settings file in the account's home (window and view
// choices): written whole beside itself and renamed into place, so a full
// home, a limit of open files or a file that cannot be read leaves it as it
// was, byte for byte and with its own rights; the first failure of a run
// is told in one box naming the file and the cause.

#include "platform/settings/ProgramSettings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

const QByteArray Earlier = "[Settings]\nBackGroundColor=2\nGridColor=1\nGridStep=3\n";

} // namespace

class tst_ProgramSettings : public QObject
{
    Q_OBJECT

    // The configuration folder of this run: Qt takes it once a process.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    }

    // Written beside and renamed: the file keeps the rights its owner gave it.
    void aStoredChoiceKeepsTheFilesRights()
    {
        zset::ProgramSettings settings(QStringLiteral("OrvoRights"), QStringLiteral("ZentaPhoto"),
                                       QStringLiteral("Settings"));
        QVERIFY(QDir().mkpath(QFileInfo(settings.filePath()).absolutePath()));
        ztest::writeContent(settings.filePath(), Earlier, 0600);
        ztest::ScriptedMessages boxes;
        settings.SetInt(QStringLiteral("GridStep"), 5);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(modeOf(settings.filePath()), 0600);
        QVERIFY(contentOf(settings.filePath()).contains("GridStep=5\n"));
        QVERIFY(contentOf(settings.filePath()).contains("BackGroundColor=2\n"));
    }

    // A full home: the file as it was, one box for the run naming the file
    // and the disk; once there is room, the next choice is stored.
    void aFullHomeKeepsTheFile()
    {
        const QString folder = m_home.filePath(QStringLiteral("OrvoFull"));
        ztest::FullDisk disk(folder, 256);
        if (!disk.isAvailable())
            QSKIP(qPrintable(disk.why()));
        zset::ProgramSettings settings(QStringLiteral("OrvoFull"), QStringLiteral("ZentaPhoto"),
                                       QStringLiteral("Settings"));
        ztest::writeContent(settings.filePath(), Earlier, 0644);
        QVERIFY(disk.fill());
        ztest::ScriptedMessages boxes;
        settings.SetInt(QStringLiteral("GridStep"), 5);
        settings.SetInt(QStringLiteral("GridColor"), 4);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("This program's settings could not be stored; the choices made hold "
                                                  "until it is closed.\n\nThe disk that holds \"%1\" is full.")
                                       .arg(settings.filePath()));
        QCOMPARE(contentOf(settings.filePath()), Earlier);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("ZentaPhoto.conf")),
                 QStringList{QStringLiteral("ZentaPhoto.conf")});
        // The choice holds in this run.
        QCOMPARE(
            zset::ProgramSettings(QStringLiteral("OrvoFull"), QStringLiteral("ZentaPhoto"), QStringLiteral("Settings"))
                .Int(QStringLiteral("GridStep")),
            5);
        disk.makeRoom();
        settings.SetInt(QStringLiteral("GridStep"), 6);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(contentOf(settings.filePath()).contains("GridStep=6\n"));
    }

    // A file the account may not read is never written (Qt reads it again
    // before it writes): as it was, and told.
    void anUnreadableFileIsLeftAsItWas()
    {
        ZTEST_AS_ORDINARY_USER();
        zset::ProgramSettings settings(QStringLiteral("OrvoUnreadable"), QStringLiteral("ZentaAppointment"),
                                       QStringLiteral("Appointment Settings"));
        QVERIFY(QDir().mkpath(QFileInfo(settings.filePath()).absolutePath()));
        ztest::writeContent(settings.filePath(), Earlier, 0200);
        ztest::ScriptedMessages boxes;
        settings.SetInt(QStringLiteral("View Mode"), 2);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.lastText().endsWith(QStringLiteral("\n\n\"%1\" cannot be read by this account (%2).")
                                               .arg(settings.filePath(), ztest::accountName())),
                 qPrintable(boxes.lastText()));
        QCOMPARE(modeOf(settings.filePath()), 0200);
        QVERIFY(::chmod(QFile::encodeName(settings.filePath()).constData(), 0600) == 0);
        QCOMPARE(contentOf(settings.filePath()), Earlier);
    }

    // The account's limit of open files: as it was, and told as that.
    void aLimitOfOpenFilesLeavesTheFile()
    {
        zset::ProgramSettings settings(QStringLiteral("OrvoLimit"), QStringLiteral("ZentaPhoto"),
                                       QStringLiteral("Settings"));
        QVERIFY(QDir().mkpath(QFileInfo(settings.filePath()).absolutePath()));
        ztest::writeContent(settings.filePath(), Earlier, 0644);
        ztest::ScriptedMessages boxes;
        struct rlimit before
        {};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
        // No descriptor left: the lowest free number is the limit.
        int lowestFree = 0;
        while (::fcntl(lowestFree, F_GETFD) >= 0)
            ++lowestFree;
        struct rlimit limited = before;
        limited.rlim_cur = rlim_t(lowestFree);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limited) == 0);
        settings.SetInt(QStringLiteral("GridStep"), 5);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &before) == 0);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.lastText().contains(QStringLiteral("open files")), qPrintable(boxes.lastText()));
        QVERIFY2(boxes.lastText().contains(settings.filePath()), qPrintable(boxes.lastText()));
        QCOMPARE(contentOf(settings.filePath()), Earlier);
    }
};

ZENTA_TEST_MAIN(tst_ProgramSettings)
#include "tst_programsettings.moc"
