// The file layer under everything the suite deletes, moves, writes and reads
// in the shared data folder: folders reached without following a link, only
// regular files read, and the mount table that tells whether the data
// folder's locks reach the other workstations.

#include "platform/os/AccessControlList.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/MountTable.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/RegularFile.h"
#include "platform/os/ReplaceFile.h"
#include "tests/support/AccessLists.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StandInMountTable.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "platform/os/WriteAll.h"
#include "platform/text/LiteralBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

#include <acl/libacl.h>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

using zos::NoFollowFolder;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

namespace {

// Whose files the access control list tests make: root's, of the group
// daemon with the account daemon in it (root gives a file to any group);
// an ordinary account's own, of its own group, with another account of
// that group where there is one (an owner writes its files' lists itself).
struct FileOwners
{
    uid_t owner = 0;
    gid_t group = 0;
    QString groupName;
    QString member; // another account in the group; empty: none
    QString why;    // why there are none
};

FileOwners fileOwners()
{
    FileOwners owners;
    if (::geteuid() == 0) {
        const struct group *daemon = ::getgrnam("daemon");
        if (!daemon) {
            owners.why = QStringLiteral("no group daemon");
            return owners;
        }
        owners.group = daemon->gr_gid;
        owners.groupName = QStringLiteral("daemon");
        if (const struct passwd *account = ::getpwnam("daemon"); account && account->pw_gid == owners.group)
            owners.member = QStringLiteral("daemon");
        return owners;
    }
    owners.owner = ::getuid();
    owners.group = ::getgid();
    const struct group *own = ::getgrgid(owners.group);
    owners.groupName = own ? QString::fromLocal8Bit(own->gr_name) : QString::number(owners.group);
    for (char **name = own ? own->gr_mem : nullptr; name && *name && owners.member.isEmpty(); ++name)
        if (const struct passwd *account = ::getpwnam(*name); account && account->pw_uid != owners.owner)
            owners.member = QString::fromLocal8Bit(*name);
    ::setpwent();
    while (const struct passwd *account = ::getpwent())
        if (owners.member.isEmpty() && account->pw_gid == owners.group && account->pw_uid != owners.owner)
            owners.member = QString::fromLocal8Bit(account->pw_name);
    ::endpwent();
    return owners;
}

} // namespace

class tst_OsFiles : public QObject
{
    Q_OBJECT

private slots:
    void folderBeneathNeverFollowsALink_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("link");
        QTest::newRow("the folder itself") << "PDFReport"
                                           << "PDFReport";
        QTest::newRow("the folder above") << "Images/thumbnails"
                                          << "Images";
        QTest::newRow("the last of two") << "Images/thumbnails"
                                         << "Images/thumbnails";
    }
    void folderBeneathNeverFollowsALink()
    {
        QFETCH(QString, relative);
        QFETCH(QString, link);
        QTemporaryDir data, outside;
        ztest::writeFile(outside.filePath(QStringLiteral("thumbnails/keep.bmp")));
        ztest::writeFile(outside.filePath(QStringLiteral("keep.pdf")));
        QDir().mkpath(QFileInfo(data.filePath(link)).path());
        QVERIFY(QFile::link(outside.path(), data.filePath(link)));

        // Without making: the link goes, nothing is there to work in.
        {
            const NoFollowFolder folder = NoFollowFolder::open(data.path(), relative);
            QVERIFY(!folder.isOpen());
            QVERIFY(folder.isMissing());
            QCOMPARE(folder.linksRemoved(), QStringList{data.filePath(link)});
            QVERIFY(!QFileInfo(data.filePath(link)).isSymLink());
        }
        // With making: a folder of its own, in which nothing of the target shows.
        QVERIFY(QFile::link(outside.path(), data.filePath(link)));
        const NoFollowFolder folder = NoFollowFolder::open(data.path(), relative, NoFollowFolder::Missing::Create);
        QVERIFY(folder.isOpen());
        QVERIFY(QFileInfo(data.filePath(relative)).isDir() && !QFileInfo(data.filePath(relative)).isSymLink());
        QVERIFY(folder.empty([](const NoFollowFolder::Entry &) { return true; }, true));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("thumbnails/keep.bmp"))));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("keep.pdf"))));
    }

    void entriesAreRemovedMovedAndMadeThemselves()
    {
        QTemporaryDir data, outside;
        ztest::writeFile(outside.filePath(QStringLiteral("secret.txt")));
        const NoFollowFolder folder = NoFollowFolder::open(data.path(), QStringLiteral("Rejected"),
                                                           NoFollowFolder::Missing::Create);
        QVERIFY(folder.isOpen());
        const NoFollowFolder top = NoFollowFolder::open(data.path(), QString());
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("secret.txt")), data.filePath(QStringLiteral("x.zta"))));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("gone.txt")), data.filePath(QStringLiteral("dangling"))));
        QVERIFY(QFile::link(outside.path(), data.filePath(QStringLiteral("tree"))));

        // A new file is never made through a link, a dangling one included.
        QString error;
        QVERIFY(!top.createFile(QStringLiteral("dangling"), "written", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("gone.txt"))));
        QVERIFY(!top.createFile(QStringLiteral("x.zta"), "written"));
        QCOMPARE(contentOf(outside.filePath(QStringLiteral("secret.txt"))), QByteArray("old"));
        QVERIFY(top.createFile(QStringLiteral("new.txt"), "written"));
        QCOMPARE(contentOf(data.filePath(QStringLiteral("new.txt"))), QByteArray("written"));

        // A link moves as itself, and never over an entry already there.
        ztest::writeFile(data.filePath(QStringLiteral("Rejected/y.zta")));
        QVERIFY(!top.moveEntry(QStringLiteral("x.zta"), folder, QStringLiteral("y.zta")));
        QVERIFY(top.moveEntry(QStringLiteral("x.zta"), folder, QStringLiteral("x.zta")));
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("Rejected/x.zta"))).isSymLink());
        QCOMPARE(contentOf(outside.filePath(QStringLiteral("secret.txt"))), QByteArray("old"));

        // Removing a link to a folder removes the link.
        QVERIFY(top.removeEntry(QStringLiteral("tree")));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("secret.txt"))));
        QVERIFY(!QFileInfo(data.filePath(QStringLiteral("tree"))).isSymLink());
        QVERIFY(top.removeEntry(QStringLiteral("missing")));
    }

    void aFileReplacedNeverWritesThroughALink()
    {
        // A profile, a claim image, a report: a link in the file's place,
        // dangling or not, is replaced itself.
        QTemporaryDir dir, outside;
        ztest::writeFile(outside.filePath(QStringLiteral("secret.txt")));
        const QString path = dir.filePath(QStringLiteral("Smith_Ann.zta"));
        const QString dangling = dir.filePath(QStringLiteral("SA000042_Visit.pdf"));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("secret.txt")), path));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("new.txt")), dangling));
        QString error;
        QVERIFY2(zos::replaceFile(path, "record", &error), qPrintable(error));
        QVERIFY(zos::replaceFile(dangling, "report"));
        QCOMPARE(contentOf(outside.filePath(QStringLiteral("secret.txt"))), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("new.txt"))));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(contentOf(path), QByteArray("record"));
        QCOMPARE(contentOf(dangling), QByteArray("report"));
        // Nothing of the temporary files stays.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("SA000042_Visit.pdf"), QStringLiteral("Smith_Ann.zta")}));
    }

    // The report folder turned into a link, or moved away or replaced by
    // something else, while a report is written into it (the PDF library
    // writes by the name it is handed; a file is written in pieces): what
    // the link points to is never written, and the report is not put in
    // the folder held from the start either, where the office never looks
    // for it (the file it opens by name is not the one written). The write
    // fails, told as what now stands in the folder's place, and leaves
    // both folders as they were.
    void aFolderTurnedIntoALinkWhileWritingIsNeverWrittenThrough_data()
    {
        QTest::addColumn<bool>("byName"); // written through the name handed over, else the descriptor
        QTest::addColumn<QString>("put"); // what takes the folder's place
        // %1 the folder's path.
        QTest::addColumn<QString>("cause");
        const QString link = QStringLiteral("\"%1\" is a link, not a folder");
        QTest::newRow("link, written by the name handed over") << true << QStringLiteral("link") << link;
        QTest::newRow("link, written through the descriptor") << false << QStringLiteral("link") << link;
        QTest::newRow("FIFO") << false << QStringLiteral("fifo") << QStringLiteral("\"%1\" is a file, not a folder");
        QTest::newRow("another folder")
            << false << QStringLiteral("folder")
            << QStringLiteral("\"%1/Smith_Ann_Profile.pdf\" was not put in its place: its folder was moved or "
                              "replaced while it was written");
        QTest::newRow("nothing") << false << QString() << QStringLiteral("the folder \"%1\" is missing");
    }
    void aFolderTurnedIntoALinkWhileWritingIsNeverWrittenThrough()
    {
        QFETCH(bool, byName);
        QFETCH(QString, put);
        QFETCH(QString, cause);
        QTemporaryDir data, outside;
        const QString folder = data.filePath(QStringLiteral("PDFReport"));
        QVERIFY(QDir().mkpath(folder));
        ztest::writeFile(outside.filePath(QStringLiteral("Smith_Ann_Profile.pdf")));
        ztest::writeFile(folder + QStringLiteral("/Smith_Ann_Profile.pdf"));
        const auto swap = [&] {
            if (!QDir(data.path()).rename(QStringLiteral("PDFReport"), QStringLiteral("held")))
                return false;
            if (put == QLatin1String("link"))
                return QFile::link(outside.path(), folder);
            if (put == QLatin1String("fifo"))
                return ::mkfifo(QFile::encodeName(folder).constData(), 0600) == 0;
            if (put == QLatin1String("folder"))
                return QDir().mkdir(folder);
            return true;
        };
        QString error;
        const bool written = zos::replaceFileIn(
            data.path(), folder + QStringLiteral("/Smith_Ann_Profile.pdf"),
            [&](int fd, const QByteArray &temporary) {
                if (!swap())
                    return EIO;
                if (byName) {
                    QFile file(QFile::decodeName(temporary));
                    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                        || file.write(ztext::bytesOf("report")) != ztext::bytesOf("report").size())
                        return EIO;
                    file.close();
                } else if (zos::writeAll(fd, ztext::bytesOf("report")) != 0) {
                    return EIO;
                }
                return ::close(fd) == 0 ? 0 : errno;
            },
            &error);
        QVERIFY(!written);
        QCOMPARE(error, cause.arg(folder));
        QCOMPARE(contentOf(outside.filePath(QStringLiteral("Smith_Ann_Profile.pdf"))), QByteArray("old"));
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Smith_Ann_Profile.pdf")});
        QCOMPARE(contentOf(data.filePath(QStringLiteral("held/Smith_Ann_Profile.pdf"))), QByteArray("old"));
        QCOMPARE(QDir(data.filePath(QStringLiteral("held"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Smith_Ann_Profile.pdf")});
        if (put == QLatin1String("folder"))
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("link to a regular file") << "link" << true;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("link to a FIFO") << "fifolink" << false;
        QTest::newRow("socket") << "socket" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("x.zta"));
        const QByteArray native = QFile::encodeName(path);
        QLocalServer server;
        if (kind == QLatin1String("file") || kind == QLatin1String("link")) {
            ztest::writeFile(dir.filePath(QStringLiteral("real")));
            if (kind == QLatin1String("file"))
                path = dir.filePath(QStringLiteral("real"));
            else
                QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), path));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("fifolink")) {
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("pipe")), path));
        } else if (kind == QLatin1String("socket")) {
            server.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(server.listen(path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/null");
        }
        QCOMPARE(zos::isRegularFile(path), read);
        QFile file(path);
        bool notAFile = false;
        // Never waits: a FIFO without a writer is not opened at all.
        QCOMPARE(zos::openRegularFile(file, &notAFile), read);
        QCOMPARE(notAFile, !read && kind != QLatin1String("missing"));
        if (read)
            QCOMPARE(file.readAll(), QByteArray("old"));
        // The files shared for read and write are held the same way.
        zos::ExclusiveFile shared;
        QCOMPARE(shared.open(path) == zos::ExclusiveFile::Status::Ok, kind == QLatin1String("file"));
    }

    void lockedFileIsNeverWrittenThroughALink()
    {
        QTemporaryDir dir, outside;
        ztest::writeFile(outside.filePath(QStringLiteral("secret.txt")));
        const QString path = dir.filePath(QStringLiteral("NetworkMonitor.net"));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("secret.txt")), path));
        zos::ExclusiveFile file;
        QCOMPARE(file.open(path, zos::ExclusiveFile::OpenMode::CreateIfMissing), zos::ExclusiveFile::Status::Failed);
        QVERIFY(!file.replaceContent("overwritten"));
        QCOMPARE(contentOf(outside.filePath(QStringLiteral("secret.txt"))), QByteArray("old"));
    }

    // A content that does not go in whole (a file the system lets grow no
    // further, as a full disk would not) is taken out again: the file is
    // left empty, never with a part of it. The write's own error is told.
    void contentReplacedWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zenta_names.txt"));
        ztest::writeFile(path);
        zos::ExclusiveFile file;
        QCOMPARE(file.open(path), zos::ExclusiveFile::Status::Ok);
        {
            const ztest::FileSizeLimit limit(200);
            QVERIFY(!file.replaceContent(QByteArray(1000, 'n')));
        }
        QCOMPARE(file.errorNumber(), EFBIG);
        file.close();
        QCOMPARE(contentOf(path), QByteArray());
    }

    // A write in place that the account's limit of a file's size would cut
    // (the change flags' file, rewritten from its start) is not begun: the
    // file keeps every byte it held.
    void aWriteInPlacePastTheSizeLimitIsNotBegun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NetworkMonitor.net"));
        const QByteArray earlier(1000, 'o');
        ztest::writeContent(path, earlier, 0660);
        zos::ExclusiveFile file;
        QCOMPARE(file.open(path), zos::ExclusiveFile::Status::Ok);
        qint64 written = -1;
        {
            const ztest::FileSizeLimit limit(200);
            QVERIFY(!file.writeAt(QByteArray(1000, 'n'), 0, &written));
        }
        QCOMPARE(file.errorNumber(), EFBIG);
        QCOMPARE(written, qint64(0));
        file.close();
        QCOMPARE(contentOf(path), earlier);
    }

    // Every cause in the office's words, the file named, whatever the step
    // that met it: the account's limits, a full disk, a file another
    // program holds.
    void causesInTheOfficesWords_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("written"); // fileWriteCause, %1 the file
        // The system's own words for a cause follow the account's language:
        // %2 in "read" stands for them (as the sentence takes them, its
        // first letter small), an empty "system" for them as they are.
        QTest::addColumn<QString>("read");    // fileReadCause
        QTest::addColumn<QString>("system");  // systemErrorText
        QTest::addColumn<bool>("held");
        const QString openFiles = QStringLiteral(
            "there are too many open files for this account to open \"%1\" (close other programs, or ask the "
            "administrator to raise the account's limit of open files)");
        const QString computerFiles = QStringLiteral(
            "there are too many open files on this computer to open \"%1\" (close other programs)");
        const QString busy = QStringLiteral("another program or workstation is using \"%1\"");
        QTest::newRow("open-files limit")
            << EMFILE << openFiles << openFiles << "there are too many open files for this account" << false;
        QTest::newRow("the computer's open files")
            << ENFILE << computerFiles << computerFiles << "there are too many open files on this computer" << false;
        QTest::newRow("file-size limit") << EFBIG << "the file would be larger than this account may write (\"%1\")"
                                         << "\"%1\" could not be read (%2)"
                                         << "the file would be larger than this account may write" << false;
        QTest::newRow("full disk") << ENOSPC << "the disk that holds \"%1\" is full"
                                   << "\"%1\" could not be read (%2)"
                                   << "the disk is full" << false;
        QTest::newRow("disk failing") << EIO
                                      << "the disk that holds \"%1\" could not be written (an input/output "
                                         "error)"
                                      << "the disk that holds \"%1\" could not be read (an input/output error)"
                                      << QString() << false;
        QTest::newRow("held") << EBUSY << busy << busy << QString() << true;
        QTest::newRow("held, text busy") << ETXTBSY << busy << busy << QString() << true;
    }
    void causesInTheOfficesWords()
    {
        QFETCH(int, error);
        QFETCH(QString, written);
        QFETCH(QString, read);
        QFETCH(QString, system);
        QFETCH(bool, held);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("report.pdf"));
        ztest::writeFile(path);
        const QString systemWords = QString::fromLocal8Bit(std::strerror(error));
        QString inASentence = systemWords;
        inASentence[0] = inASentence.at(0).toLower();
        QCOMPARE(zos::fileWriteCause(path, error, dir.path()), written.arg(path));
        QCOMPARE(zos::fileReadCause(path, error, dir.path()),
                 read.contains(QLatin1String("%2")) ? read.arg(path, inASentence) : read.arg(path));
        QCOMPARE(zos::systemErrorText(error), system.isEmpty() ? systemWords : system);
        QCOMPARE(zos::heldElsewhere(error), held);
    }

    void locksOfTheDataFolderReachTheOtherWorkstations_data()
    {
        // A mountinfo line for the folder, and why its locks stay local.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("why");
        const QByteArray head = "36 25 0:44 / /srv/office rw,relatime shared:1 - ";
        QTest::newRow("local disk") << head + "ext4 /dev/sda2 rw" << QString();
        QTest::newRow("NFS 4 with locking")
            << head + "nfs4 fs:/office rw,vers=4.2,hard,proto=tcp,local_lock=none" << QString();
        QTest::newRow("NFS 3 with the lock manager")
            << head + "nfs fs:/office rw,vers=3,mountproto=tcp,local_lock=none" << QString();
        QTest::newRow("NFS 3 without locks")
            << head + "nfs fs:/office rw,vers=3,nolock,local_lock=all" << QStringLiteral("NFS mounted with nolock");
        QTest::newRow("NFS 4 with local locks")
            << head + "nfs4 fs:/office rw,vers=4.1,local_lock=all" << QStringLiteral("NFS mounted with local_lock=all");
        QTest::newRow("NFS with local POSIX locks")
            << head + "nfs4 fs:/office rw,local_lock=posix" << QStringLiteral("NFS mounted with local_lock=posix");
        QTest::newRow("NFS with local flock only") << head + "nfs4 fs:/office rw,local_lock=flock" << QString();
        QTest::newRow("SMB 3 with byte-range locks")
            << head + "cifs //fs/office rw,vers=3.1.1,cache=strict" << QString();
        QTest::newRow("SMB without byte-range locks")
            << head + "cifs //fs/office rw,vers=3.0,nobrl" << QStringLiteral("SMB mounted with nobrl");
        QTest::newRow("smb3 type without byte-range locks")
            << head + "smb3 //fs/office rw,nobrl" << QStringLiteral("SMB mounted with nobrl");
        QTest::newRow("sshfs") << head + "fuse.sshfs me@fs:/office rw,user_id=1000"
                               << QStringLiteral("sshfs, which does not pass locks to the server");
        QTest::newRow("VirtualBox shared folder")
            << head + "vboxsf office rw" << QStringLiteral("a VirtualBox shared folder, which does not pass locks on");
    }
    void locksOfTheDataFolderReachTheOtherWorkstations()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, why);
        // The folder's own mount is the longest that holds it; one mounted
        // later over the same place covers the earlier.
        const QByteArray table = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                 "30 22 0:40 / /srv rw,relatime - nfs4 fs:/ rw,nolock\n"
                                 "35 30 0:44 / /srv/office rw,relatime - nfs4 fs:/old rw,nolock\n"
                                 + line
                                 + "\n"
                                   "40 22 0:50 / /srv/office2 rw - vboxsf x rw\n"
                                   "garbage line\n";
        const QList<zos::MountEntry> mounts = zos::parseMountInfo(table);
        QCOMPARE(mounts.size(), 5);
        for (const QString &path : {QStringLiteral("/srv/office"), QStringLiteral("/srv/office/data")}) {
            const std::optional<zos::MountEntry> mount = zos::mountHolding(mounts, path);
            QVERIFY(mount);
            QCOMPARE(mount->mountPoint, QStringLiteral("/srv/office"));
            QCOMPARE(zos::locksStayLocal(*mount), why);
        }
        QCOMPARE(zos::mountHolding(mounts, QStringLiteral("/srv/office2b"))->mountPoint, QStringLiteral("/srv"));
        QCOMPARE(zos::mountHolding(mounts, QStringLiteral("/home"))->mountPoint, QStringLiteral("/"));
    }

    void mountPointWithABlank()
    {
        const QList<zos::MountEntry> mounts = zos::parseMountInfo(
            "50 22 0:60 / /mnt/Office\\040Data rw - cifs //fs/Office\\040Data rw,nobrl\n");
        QCOMPARE(mounts.size(), 1);
        QCOMPARE(mounts.at(0).mountPoint, QStringLiteral("/mnt/Office Data"));
        QCOMPARE(mounts.at(0).source, QStringLiteral("//fs/Office Data"));
        QCOMPARE(zos::mountHolding(mounts, QStringLiteral("/mnt/Office Data/x"))->fileSystem, QStringLiteral("cifs"));
        // This computer's own table holds the root.
        QVERIFY(zos::mountHolding(zos::parseMountInfo(zos::readMountTable()), QDir::tempPath()));
    }

    // The mount table a program reads is the kernel's: one blank between
    // fields, and a blank, tab, line break or backslash inside a field
    // escaped. A mount point may hold any other byte (a vertical tab, a form
    // feed, a carriage return), and a table of such names reads back as it
    // was written: the mount of each folder, and what its locks do.
    void mountTableReadsEveryNameAsTheKernelWroteIt_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {1u, 77u, 2024u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void mountTableReadsEveryNameAsTheKernelWroteIt()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        struct Mount
        {
            QByteArray point;
            QByteArray type;
            QByteArray source;
            QByteArray options;
        };
        const QList<Mount> kinds{{{}, "nfs", "fs:/office", "rw,vers=3,nolock"},
                                 {{}, "nfs4", "fs:/office", "rw,vers=4.2,local_lock=none"},
                                 {{}, "cifs", "//fs/office", "rw,vers=3.1.1"},
                                 {{}, "fuse.sshfs", "me@fs:/office", "rw,user_id=0"},
                                 {{}, "ext4", "/dev/sdb1", "rw,errors=remount-ro"},
                                 {{}, "tmpfs", "tmpfs", "rw,size=1024k"}};
        for (int round = 0; round < 40; ++round) {
            QList<Mount> mounts;
            QByteArray table = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n";
            const int count = random.bounded(1, 6);
            for (int i = 0; i < count; ++i) {
                Mount mount = kinds.at(random.bounded(int(kinds.size())));
                // Any byte but the separator of folders and the end of a text.
                mount.point = "/srv/";
                for (int b = random.bounded(1, 24); b > 0; --b) {
                    const char c = char(random.bounded(1, 256));
                    mount.point += c == '/' ? 'x' : c;
                }
                QByteArray optional;
                for (int f = random.bounded(3); f > 0; --f)
                    optional += (f == 1 ? " shared:" : " master:") + QByteArray::number(random.bounded(1, 99));
                table += QByteArray::number(40 + i) + " 22 0:" + QByteArray::number(50 + i) + " / "
                         + ztest::StandInMountTable::field(mount.point) + " rw,relatime" + optional + " - " + mount.type
                         + ' ' + ztest::StandInMountTable::field(mount.source) + ' ' + mount.options + '\n';
                mounts << mount;
            }
            const QList<zos::MountEntry> read = zos::parseMountInfo(table);
            QCOMPARE(read.size(), mounts.size() + 1);
            for (qsizetype i = 0; i < mounts.size(); ++i) {
                const Mount &mount = mounts.at(i);
                const zos::MountEntry &entry = read.at(i + 1);
                QCOMPARE(entry.mountPoint, QString::fromUtf8(mount.point));
                QCOMPARE(entry.fileSystem, QString::fromUtf8(mount.type));
                QCOMPARE(entry.source, QString::fromUtf8(mount.source));
                QVERIFY(entry.options.contains(QStringLiteral("relatime")));
                // The folder's own mount (the last of that name) tells
                // whether its locks stay on this computer.
                const std::optional<zos::MountEntry> holding = zos::mountHolding(
                    read, entry.mountPoint + QStringLiteral("/ORVO_DataBase.mdb"));
                QVERIFY(holding);
                qsizetype last = i;
                for (qsizetype j = i + 1; j < mounts.size(); ++j)
                    if (read.at(j + 1).mountPoint == entry.mountPoint)
                        last = j;
                const QByteArray type = mounts.at(last).type;
                QCOMPARE(holding->mountPoint, entry.mountPoint);
                QCOMPARE(holding->fileSystem, QString::fromUtf8(type));
                QCOMPARE(!zos::locksStayLocal(*holding).isEmpty(), type == "nfs" || type == "fuse.sshfs");
            }
        }
    }

    void serverDecidesAccessOnSharesOnly_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("server");
        for (const char *share : {"nfs", "nfs4", "cifs", "smb3", "smbfs"})
            QTest::newRow(share) << QString::fromLatin1(share) << true;
        // The modes this computer shows are the ones it enforces: local
        // disks, encrypted stores, a virtual machine's folders and every
        // file system not known here.
        for (const char *local : {"ext4", "xfs", "tmpfs", "vfat", "exfat", "ntfs3", "9p", "virtiofs", "ecryptfs",
                                  "fuse.gocryptfs", "fuse.sshfs", "zz-unknown"})
            QTest::newRow(local) << QString::fromLatin1(local) << false;
    }
    void serverDecidesAccessOnSharesOnly()
    {
        QFETCH(QString, fileSystem);
        QFETCH(bool, server);
        zos::MountEntry mount;
        mount.mountPoint = QStringLiteral("/srv/office");
        mount.fileSystem = fileSystem;
        QCOMPARE(zos::accessDecidedByServer(mount), server);
    }

    // The entries of an access control list that let in someone beyond a
    // file's owner and its group, as setfacl writes them, whatever the mask
    // says today; closing the list removes those and keeps the rest, and
    // what it was can be put back. OWNER stands for the file's owner, GROUP
    // for its group and MEMBER for another account in it: root's file of the
    // group daemon and the account daemon, or an ordinary account's own file
    // of its own group (whose lists the account writes itself).
    void aclEntriesThatLetOthersIn_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QByteArray>("entries");    // beyond the mode's own
        QTest::addColumn<QStringList>("outsiders"); // what lets others in, and what closing removes
        QTest::newRow("an account outside the group")
            << false << QByteArray("user:54321:r-x,mask::rwx") << QStringList{"user:54321:r-x"};
        QTest::newRow("another group") << false << QByteArray("group:54321:r--,mask::rw-")
                                       << QStringList{"group:54321:r--"};
        QTest::newRow("the owner named") << false << QByteArray("user:OWNER:rwx,mask::rwx") << QStringList();
        QTest::newRow("a member of the group") << false << QByteArray("user:MEMBER:rw-,mask::rw-") << QStringList();
        QTest::newRow("the file's group named") << false << QByteArray("group:GROUP:rwx,mask::rwx") << QStringList();
        // The next chmod, or a mask computed anew, gives it its rights back.
        QTest::newRow("masked to nothing")
            << false << QByteArray("user:54321:r-x,mask::---") << QStringList{"user:54321:r-x"};
        QTest::newRow("another group masked to nothing beside a member")
            << false << QByteArray("user:MEMBER:rw-,group:54321:rwx,mask::---") << QStringList{"group:54321:rwx"};
        QTest::newRow("an outsider with no right") << false << QByteArray("user:54321:---,mask::rwx") << QStringList();
        QTest::newRow("a member and an outsider")
            << false << QByteArray("user:MEMBER:rw-,user:54321:rw-,mask::rw-") << QStringList{"user:54321:rw-"};
        // What every file made in the folder later takes.
        QTest::newRow("a folder's default list")
            << true
            << QByteArray("default:user::rwx,default:group::rwx,default:user:54321:r-x,default:mask::rwx,"
                          "default:other::r-x")
            << QStringList{"default:user:54321:r-x", "default:other::r-x"};
        QTest::newRow("a folder's default list masked to nothing")
            << true
            << QByteArray("default:user::rwx,default:group::rwx,default:user:54321:rwx,default:mask::---,"
                          "default:other::---")
            << QStringList{"default:user:54321:rwx"};
    }
    void aclEntriesThatLetOthersIn()
    {
        QFETCH(bool, folder);
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, outsiders);
        const FileOwners owners = fileOwners();
        if (!owners.why.isEmpty())
            QSKIP(qPrintable(owners.why));
        if (entries.contains("MEMBER") && owners.member.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no other account is in the group %1").arg(owners.groupName)));
        entries.replace("OWNER", QByteArray::number(owners.owner))
            .replace("MEMBER", owners.member.toLocal8Bit())
            .replace("GROUP", owners.groupName.toLocal8Bit());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("entry"));
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            ztest::writeFile(path);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), owners.owner, owners.group), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), folder ? 02770 : 0660), 0);
        const bool defaults = entries.startsWith("default:");
        if (!ztest::setAcl(path,
                           defaults ? QByteArray(entries).replace("default:", "")
                                    : "user::rw-,group::rw-,other::---," + entries,
                           defaults))
            QSKIP("the temporary folder's file system keeps no access control lists");
        const QByteArray access = ztest::aclText(path);
        const QByteArray defaultList = ztest::aclText(path, true);

        QCOMPARE(zos::aclEntriesLettingOthersIn(path, owners.owner, owners.group), outsiders);
        QCOMPARE(zos::defaultAclEntriesLettingOthersIn(path, owners.owner, owners.group),
                 defaults ? outsiders : QStringList());
        QStringList removed;
        zos::SavedAcl saved;
        int error = 0;
        QVERIFY(zos::closeAcl(path, owners.owner, owners.group, &removed, &saved, &error));
        QCOMPARE(removed, outsiders);
        QCOMPARE(zos::aclEntriesLettingOthersIn(path, owners.owner, owners.group), QStringList());
        if (!outsiders.isEmpty())
            QVERIFY(ztest::aclText(path, defaults) != (defaults ? defaultList : access));
        // A default list with nothing left but the mode's own entries goes:
        // what is made in the folder takes the modes the programs give it.
        if (defaults)
            QCOMPARE(ztest::aclText(path, true), QByteArray());
        QVERIFY(zos::restoreAcl(path, saved));
        QCOMPARE(ztest::aclText(path), access);
        QCOMPARE(ztest::aclText(path, true), defaultList);
    }

    // Random lists, on files and folders: once closed, no account or group
    // outside the owner and the group has a right, whatever comes later (a
    // chmod that opens the mask wide, a mask computed anew); the owner's,
    // the members' and the group's own entries stay as they were; and what
    // was there is put back whole.
    void closedAclStaysClosed_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 3") << 3u;
        if (qEnvironmentVariableIsSet("ZENTA_ACL_SEED"))
            QTest::newRow("seed of ZENTA_ACL_SEED") << quint32(qEnvironmentVariableIntValue("ZENTA_ACL_SEED"));
    }
    void closedAclStaysClosed()
    {
        QFETCH(quint32, seed);
        const FileOwners owners = fileOwners();
        if (!owners.why.isEmpty())
            QSKIP(qPrintable(owners.why));
        const gid_t group = owners.group;
        // Named entries: the owner, a member (where the group has one
        // besides the owner), the file's group; and accounts and groups
        // outside it, known to the system or not.
        QList<QByteArray> insiders{"user:" + QByteArray::number(owners.owner), "group:" + QByteArray::number(group)};
        if (!owners.member.isEmpty())
            insiders << "user:" + QByteArray::number(::getpwnam(qPrintable(owners.member))->pw_uid);
        QList<QByteArray> outsiders{"user:54321", "user:65534", "group:54321", "group:65534"};
        if (group != 0)
            outsiders << "group:0";
        QList<QByteArray> pool = insiders + outsiders;
        QRandomGenerator random(seed);
        const auto rights = [&random] {
            const int r = random.bounded(8);
            return QByteArray(r & 4 ? "r" : "-") + (r & 2 ? "w" : "-") + (r & 1 ? "x" : "-");
        };
        // The mode's entries, some named ones and (with any) a mask that
        // hides some of their rights or none.
        const auto list = [&] {
            QByteArray text = "user::" + rights() + ",group::" + rights() + ",other::" + rights();
            std::shuffle(pool.begin(), pool.end(), std::mt19937(random.generate()));
            const int named = random.bounded(pool.size() + 1);
            for (int i = 0; i < named; ++i)
                text += "," + pool.at(i) + ":" + rights();
            if (named > 0)
                text += ",mask::" + rights();
            return text;
        };
        QTemporaryDir dir;
        constexpr int Lists = 400;
        int outsidersMet = 0;
        for (int round = 0; round < Lists; ++round) {
            const bool folder = random.bounded(2) == 0;
            const QString path = dir.filePath(QStringLiteral("entry-%1").arg(round));
            if (folder)
                QVERIFY(QDir().mkdir(path));
            else
                ztest::writeFile(path);
            const QByteArray native = QFile::encodeName(path);
            QCOMPARE(::chown(native.constData(), owners.owner, group), 0);
            const QByteArray access = list();
            if (!ztest::setAcl(path, access))
                QSKIP("the temporary folder's file system keeps no access control lists");
            const QByteArray defaults = folder && random.bounded(2) == 0 ? list() : QByteArray();
            if (!defaults.isEmpty())
                QVERIFY2(ztest::setAcl(path, defaults, true), defaults.constData());
            const QByteArray accessBefore = ztest::aclText(path);
            const QByteArray defaultsBefore = ztest::aclText(path, true);
            const QString what = QStringLiteral("round %1 of seed %2: access %3, default %4")
                                     .arg(round)
                                     .arg(seed)
                                     .arg(QString::fromLatin1(access), QString::fromLatin1(defaults));
            for (const QByteArray &outsider : outsiders)
                if (accessBefore.contains(outsider + ':') || defaultsBefore.contains(outsider + ':'))
                    ++outsidersMet;

            QStringList removed;
            zos::SavedAcl saved;
            int error = 0;
            QVERIFY2(zos::closeAcl(path, owners.owner, group, &removed, &saved, &error), qPrintable(what));
            const QByteArray accessClosed = ztest::aclText(path);
            const QByteArray defaultsClosed = ztest::aclText(path, true);
            // What comes later: the set-up's chmod, a wider one, and a mask
            // computed anew over what the lists hold.
            for (const mode_t mode : {folder ? mode_t(02770) : mode_t(0660), mode_t(0777)}) {
                QCOMPARE(::chmod(native.constData(), mode), 0);
                recomputeMasks(path, folder);
                const QStringList open = rightsOfOutsiders(path, folder, outsiders);
                QVERIFY2(open.isEmpty(), qPrintable(QStringLiteral("%1: after chmod %2 %3 let in: %4")
                                                        .arg(what)
                                                        .arg(mode, 0, 8)
                                                        .arg(ztest::aclText(path) + ' ' + ztest::aclText(path, true),
                                                             open.join(QLatin1Char(' ')))));
            }
            QCOMPARE(namedEntriesOf(ztest::aclText(path), insiders), namedEntriesOf(accessBefore, insiders));
            QCOMPARE(namedEntriesOf(ztest::aclText(path, true), insiders), namedEntriesOf(defaultsBefore, insiders));
            // What was there comes back whole; where nothing was taken
            // out, nothing was changed.
            if (saved.taken) {
                QVERIFY2(zos::restoreAcl(path, saved), qPrintable(what));
                QCOMPARE(ztest::aclText(path), accessBefore);
                QCOMPARE(ztest::aclText(path, true), defaultsBefore);
            } else {
                QCOMPARE(removed, QStringList());
                QCOMPARE(accessClosed, accessBefore);
                QCOMPARE(defaultsClosed, defaultsBefore);
            }
        }
        // The walk met outsiders' entries at all.
        QVERIFY(outsidersMet > Lists / 2);
    }

private:
    // Sets each list's mask to what its entries ask, as acl_calc_mask (and
    // setfacl after every change) does.
    static void recomputeMasks(const QString &path, bool folder)
    {
        const QByteArray native = QFile::encodeName(path);
        for (const acl_type_t type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
            if (type == ACL_TYPE_DEFAULT && !folder)
                continue;
            acl_t list = ::acl_get_file(native.constData(), type);
            if (!list)
                continue;
            if (::acl_entries(list) > 0 && ::acl_calc_mask(&list) == 0)
                ::acl_set_file(native.constData(), type, list);
            ::acl_free(list);
        }
    }

    // Each outsider's entry, and a default list's other, with the rights
    // the list gives it now (those of the entry the mask leaves).
    static QStringList rightsOfOutsiders(const QString &path, bool folder, const QList<QByteArray> &outsiders)
    {
        QStringList open;
        for (const bool defaults : {false, true}) {
            if (defaults && !folder)
                continue;
            const QByteArray text = ztest::aclText(path, defaults);
            if (text == "-")
                continue;
            int mask = 7;
            QList<QPair<QByteArray, int>> entries;
            for (const QByteArray &entry : text.split(',')) {
                const int colon = entry.lastIndexOf(':');
                const QByteArray tag = entry.left(colon);
                const QByteArray r = entry.mid(colon + 1);
                const int bits = (r.contains('r') ? 4 : 0) | (r.contains('w') ? 2 : 0) | (r.contains('x') ? 1 : 0);
                if (tag == "mask:")
                    mask = bits;
                else
                    entries << qMakePair(tag, bits);
            }
            for (const auto &[tag, bits] : std::as_const(entries)) {
                const bool outsider = outsiders.contains(tag);
                if ((outsider && (bits & mask)) || (defaults && tag == "other:" && bits))
                    open << QString::fromLatin1((defaults ? "default:" : "") + tag + ':') + QString::number(bits);
            }
        }
        return open;
    }

    // The list's named entries of these accounts and groups, as they are.
    static QList<QByteArray> namedEntriesOf(const QByteArray &text, const QList<QByteArray> &whom)
    {
        QList<QByteArray> out;
        for (const QByteArray &entry : text.split(','))
            if (whom.contains(entry.left(entry.lastIndexOf(':'))))
                out << entry;
        return out;
    }
};

ZENTA_TEST_MAIN(tst_OsFiles)
#include "tst_osfiles.moc"
