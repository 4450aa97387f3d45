// The one guarded way to the files of the data folder
// (platform/os/FolderFile.h): whatever a member of the office's group put at
// a name (a second name of an outside file, a link, a FIFO, a folder) is
// refused before a byte of anything is read or changed, whichever flags the
// open is asked with; nothing outside is even opened, and a FIFO is never
// waited on. The folders on the way are reached without following a link,
// and a mode is given to the file checked, never to a name looked up again.

#include "platform/os/FolderFile.h"
#include "platform/os/GroupFileModes.h"
#include "platform/text/LiteralBytes.h"
#include "tests/support/FileWatch.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

struct Times
{
    qint64 modified = 0;
    qint64 changed = 0;
    qint64 size = -1;
    mode_t mode = 0;
    bool operator==(const Times &other) const
    {
        return modified == other.modified && changed == other.changed && size == other.size && mode == other.mode;
    }
};

Times timesOf(const QString &path)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return Times{st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                 st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec, qint64(st.st_size), st.st_mode};
}

} // namespace

class tst_FolderFile : public QObject
{
    Q_OBJECT

private slots:
    // Every flag an open may be asked with, against everything a member
    // may put at the name.
    void refusedBeforeAByteChanges_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("error");
        const QList<QPair<QString, int>> flags{
            {QStringLiteral("read"), O_RDONLY},
            {QStringLiteral("write"), O_WRONLY},
            {QStringLiteral("read and write"), O_RDWR},
            {QStringLiteral("emptied"), O_WRONLY | O_TRUNC},
            {QStringLiteral("read, written, emptied"), O_RDWR | O_TRUNC},
            {QStringLiteral("appended"), O_WRONLY | O_APPEND},
            {QStringLiteral("made if missing"), O_WRONLY | O_CREAT},
            {QStringLiteral("made or emptied"), O_WRONLY | O_CREAT | O_TRUNC},
            {QStringLiteral("made or appended"), O_WRONLY | O_CREAT | O_APPEND},
            {QStringLiteral("made new"), O_RDWR | O_CREAT | O_EXCL},
            {QStringLiteral("without waiting"), O_RDONLY | O_NONBLOCK},
        };
        const QList<QPair<QString, int>> kinds{
            {QStringLiteral("second name"), EMLINK},    {QStringLiteral("link"), ELOOP},
            {QStringLiteral("link to nothing"), ELOOP}, {QStringLiteral("FIFO"), ENXIO},
            {QStringLiteral("folder"), EISDIR},
        };
        for (const auto &[kind, error] : kinds)
            for (const auto &[name, flag] : flags)
                QTest::newRow(qPrintable(kind + QStringLiteral(", ") + name))
                    << kind << flag << ((flag & O_EXCL) ? EEXIST : error);
    }
    void refusedBeforeAByteChanges()
    {
        QFETCH(QString, kind);
        QFETCH(int, flags);
        QFETCH(int, error);
        QTemporaryDir data, outside;
        const QString secret = outside.filePath(QStringLiteral("secret"));
        const QString notYet = outside.filePath(QStringLiteral("not-yet"));
        ztest::writeContent(secret, "the administrator's own\n", 0600);
        const QString path = data.filePath(QStringLiteral("ORVO_DataBase.mdb-journal"));
        const QByteArray native = QFile::encodeName(path);
        if (kind == QLatin1String("second name"))
            QCOMPARE(::link(QFile::encodeName(secret).constData(), native.constData()), 0);
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(secret, path));
        else if (kind == QLatin1String("link to nothing"))
            QVERIFY(QFile::link(notYet, path));
        else if (kind == QLatin1String("FIFO"))
            QCOMPARE(::mkfifo(native.constData(), 0660), 0);
        else
            QVERIFY(QDir().mkdir(path));
        const Times before = timesOf(secret);
        const Times entryBefore = timesOf(path);
        ztest::FileWatch watch;
        QVERIFY(watch.watch(secret));
        QVERIFY(watch.watch(outside.path()));
        if (kind == QLatin1String("FIFO"))
            QVERIFY(watch.watch(path));

        int fd = -2;
        int got = 0;
        QString told;
        const bool ended = ztest::endsWithoutWaitingOnAFifo(
            [&] {
                fd = zos::openFolderFile(AT_FDCWD, native.constData(), flags, 0660);
                got = errno;
            },
            path, &told);
        QVERIFY2(ended, qPrintable(told));
        if (fd >= 0)
            ::close(fd);
        QCOMPARE(fd, -1);
        QCOMPARE(got, error);
        // Nothing outside opened, read, written or made; the entry as it was.
        QCOMPARE(watch.events(), QStringList());
        QVERIFY(timesOf(secret) == before);
        QVERIFY(!QFileInfo::exists(notYet));
        QVERIFY(timesOf(path) == entryBefore);
        QCOMPARE(contentOf(secret), QByteArray("the administrator's own\n"));
    }

    // A file of the folder is opened as asked: emptied, appended to, made.
    void aFileOfTheFolderIsOpenedAsAsked_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("there");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("read") << int(O_RDONLY) << true << QByteArray("old");
        QTest::newRow("emptied") << int(O_WRONLY | O_TRUNC) << true << QByteArray("new");
        QTest::newRow("appended") << int(O_WRONLY | O_APPEND) << true << QByteArray("oldnew");
        QTest::newRow("written at its start") << int(O_RDWR) << true << QByteArray("new");
        QTest::newRow("made") << int(O_WRONLY | O_CREAT | O_EXCL) << false << QByteArray("new");
        QTest::newRow("made or emptied, missing") << int(O_WRONLY | O_CREAT | O_TRUNC) << false << QByteArray("new");
        QTest::newRow("made or emptied, there") << int(O_WRONLY | O_CREAT | O_TRUNC) << true << QByteArray("new");
    }
    void aFileOfTheFolderIsOpenedAsAsked()
    {
        QFETCH(int, flags);
        QFETCH(bool, there);
        QFETCH(QByteArray, after);
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("NetworkMonitor.net"));
        if (there)
            ztest::writeContent(path, "old", 0660);
        const int fd = zos::openFolderFile(AT_FDCWD, QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0660);
        QVERIFY2(fd >= 0, std::strerror(errno));
        QVERIFY(zos::isFolderFile(fd));
        // Waits as asked: without O_NONBLOCK, a read waits for its bytes.
        QCOMPARE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        if ((flags & O_ACCMODE) != O_RDONLY) {
            const QByteArrayView written = ztext::viewOf("new");
            QCOMPARE(::write(fd, written.data(), size_t(written.size())), ssize_t(written.size()));
        }
        ::close(fd);
        QCOMPARE(contentOf(path), after);
    }

    // The folders between the data folder and a file are reached without
    // following a link: one a member put in the place of a folder leads
    // nowhere, for a read, a look, a removal and a write alike, whatever
    // its name (one that begins with dots is a folder of the data folder
    // all the same).
    void noFolderOfTheDataFolderIsReachedThroughALink_data()
    {
        QTest::addColumn<QString>("folder");
        for (const char *name : {"Images", "..x", "...", "..Images", "x..", ". .."})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void noFolderOfTheDataFolderIsReachedThroughALink()
    {
        QFETCH(QString, folder);
        QTemporaryDir data, outside;
        ztest::writeContent(outside.filePath(QStringLiteral("x.bmp")), "outside", 0600);
        QVERIFY(QFile::link(outside.path(), data.filePath(folder)));
        const QString path = data.filePath(folder + QStringLiteral("/x.bmp"));
        ztest::FileWatch watch;
        QVERIFY(watch.watch(outside.filePath(QStringLiteral("x.bmp"))));
        QVERIFY(watch.watch(outside.path()));

        QCOMPARE(zos::openFolderFileIn(data.path(), path, O_RDONLY), -1);
        QCOMPARE(errno, ELOOP);
        QByteArray content;
        QVERIFY(!zos::readFolderFile(data.path(), path, &content));
        QFile file(path);
        QVERIFY(!zos::openFolderFile(file, data.path()));
        QVERIFY(!zos::folderEntry(data.path(), path));
        QVERIFY(!zos::isFolderFileAt(data.path(), path));
        QVERIFY(!zos::removeFolderEntry(data.path(), path));
        QCOMPARE(zos::openFolderFileIn(data.path(), data.filePath(folder + QStringLiteral("/new.bmp")),
                                       O_WRONLY | O_CREAT | O_EXCL, 0660),
                 -1);
        // Named relative to the data folder, and emptied: the same.
        QCOMPARE(zos::openFolderFileIn(data.path(), folder + QStringLiteral("/x.bmp"), O_RDWR | O_TRUNC), -1);
        QVERIFY(!zos::readFolderFile(data.path(), folder + QStringLiteral("/x.bmp"), &content));
        QVERIFY(!zos::removeFolderEntry(data.path(), folder + QStringLiteral("/x.bmp")));
        QCOMPARE(watch.events(), QStringList());
        QCOMPARE(contentOf(outside.filePath(QStringLiteral("x.bmp"))), QByteArray("outside"));
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("new.bmp"))));

        // The same folder as a folder: the file is read, looked at, removed.
        QVERIFY(QFile::remove(data.filePath(folder)));
        QVERIFY(QDir().mkdir(data.filePath(folder)));
        ztest::writeContent(path, "inside", 0660);
        QVERIFY(zos::readFolderFile(data.path(), path, &content));
        QCOMPARE(content, QByteArray("inside"));
        QVERIFY(zos::isFolderFileAt(data.path(), folder + QStringLiteral("/x.bmp")));
        QVERIFY(zos::removeFolderEntry(data.path(), path));
        QVERIFY(!QFileInfo::exists(path));
        // A path outside the data folder has its own folder taken as given.
        QVERIFY(zos::readFolderFile(data.path(), outside.filePath(QStringLiteral("x.bmp")), &content));
        QCOMPARE(content, QByteArray("outside"));
    }

    // A file the user chose is one of the data folder's where it lies in
    // it (however the data folder is reached), and the user's own elsewhere.
    void aChosenFileInTheDataFolderIsOneOfItsFiles()
    {
        QTemporaryDir top, outside;
        const QString real = top.filePath(QStringLiteral("office"));
        QVERIFY(QDir().mkdir(real));
        const QString given = top.filePath(QStringLiteral("data"));
        QVERIFY(QFile::link(real, given));
        ztest::writeContent(outside.filePath(QStringLiteral("letter.pdf")), "outside", 0600);
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("letter.pdf")), real + QStringLiteral("/letter.pdf")));
        QVERIFY(
            QFile::link(outside.filePath(QStringLiteral("letter.pdf")), outside.filePath(QStringLiteral("mine.pdf"))));
        for (const QString &chosen : {given + QStringLiteral("/letter.pdf"), real + QStringLiteral("/letter.pdf")}) {
            QFile file(chosen);
            bool refused = false;
            QVERIFY2(!zos::openChosenFile(file, given, &refused), qPrintable(chosen));
            QVERIFY(refused);
            QVERIFY(zos::isInDataFolder(given, chosen));
        }
        QFile mine(outside.filePath(QStringLiteral("mine.pdf")));
        QVERIFY(!zos::isInDataFolder(given, mine.fileName()));
        QVERIFY(zos::openChosenFile(mine, given));
        QCOMPARE(mine.readAll(), QByteArray("outside"));
    }

    // The data folder's rights go to the file checked, never through a
    // name looked up again: a second name of an outside file, a link and a
    // FIFO keep theirs.
    void groupRightsGoToTheFileChecked()
    {
        QTemporaryDir data, outside;
        const QString secret = outside.filePath(QStringLiteral("secret"));
        ztest::writeContent(secret, "x", 0600);
        const QByteArray native = QFile::encodeName(data.filePath(QStringLiteral("second")));
        QCOMPARE(::link(QFile::encodeName(secret).constData(), native.constData()), 0);
        QVERIFY(QFile::link(secret, data.filePath(QStringLiteral("link"))));
        QCOMPARE(::mkfifo(QFile::encodeName(data.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
        ztest::writeContent(data.filePath(QStringLiteral("own")), "x", 0600);
        const int folder = ::open(QFile::encodeName(data.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        QVERIFY(!zos::giveGroupFileMode(folder, "second"));
        QVERIFY(!zos::giveGroupFileMode(folder, "link"));
        QVERIFY(!zos::giveGroupFileMode(folder, "fifo"));
        QVERIFY(zos::giveGroupFileMode(folder, "own"));
        ::close(folder);
        QCOMPARE(timesOf(secret).mode & 07777, mode_t(0600));
        QCOMPARE(timesOf(data.filePath(QStringLiteral("fifo"))).mode & 07777, mode_t(0600));
        QCOMPARE(timesOf(data.filePath(QStringLiteral("own"))).mode & 07777, mode_t(0660));
    }
};

ZENTA_TEST_MAIN(tst_FolderFile)
#include "tst_folderfile.moc"
