#include "platform/os/ReplaceFile.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

namespace {

constexpr qsizetype MarkerBytes = qsizetype(sizeof TemporaryNameMarker - 1);

// The file's name with room for the temporary name's dot, marker and random
// word; a name too long to take them is shortened first (at a whole
// character).
QByteArray temporaryStem(const QByteArray &name)
{
    QByteArray stem = name;
    const qsizetype room = MaxFileNameBytes - 1 - MarkerBytes - TemporaryRandomLetters;
    if (stem.size() > room) {
        stem.truncate(room);
        while (!stem.isEmpty() && (uchar(stem.back()) & 0xC0) == 0x80)
            stem.chop(1);
        if (!stem.isEmpty() && uchar(stem.back()) >= 0xC0)
            stem.chop(1);
    }
    return stem;
}

// The whole content, then the descriptor closed (replaceFile's writers close it).
int writeAndClose(int fd, const QByteArray &content)
{
    if (const int code = writeAll(fd, content)) {
        ::close(fd);
        return code;
    }
    return ::close(fd) == 0 ? 0 : errno;
}

// Whether the folder held is still the one its path names. A folder moved
// away, or a link, a file or another folder put in its place while a file
// was written into it, would take the file where the office never finds
// it, and the file opened by its name would not be the one written.
bool stillInPlace(const NoFollowFolder &folder)
{
    struct stat held
    {}, now{};
    return ::fstat(folder.fd(), &held) == 0 && ::stat(QFile::encodeName(folder.path()).constData(), &now) == 0
           && held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

// The lock a writer holds on its temporary file from the moment it is made
// until it has its name (or is gone): the writer's program, at this or
// another workstation, is at work on it while the lock is held. The lock
// goes with the program, a crash or a kill included, and a file without it
// is one nobody will finish (see removeCutTemporaryFiles). On a descriptor
// of its own, as the writer closes the one it writes through.
// Returns the descriptor that holds the lock; -1 when the file lost its
// name before it was held (another name is taken then), or NoLock where
// the file system takes no locks at all (the file is written all the same).
constexpr int NoLock = -2;
int holdWhileWritten(int folderFd, int fd, const QByteArray &temporary)
{
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0)
        return NoLock;
    struct flock whole
    {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int rc;
    do {
        rc = ::fcntl(held, F_OFD_SETLKW, &whole);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        ::close(held);
        return NoLock;
    }
    // The name must still be this file's: a start that found the file
    // before its lock was taken may have removed it as a cut one.
    struct stat mine
    {}, named{};
    if (::fstat(held, &mine) != 0 || ::fstatat(folderFd, temporary.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
        ::close(held);
        return -1;
    }
    return held;
}

constexpr char RandomLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

QByteArray temporaryNameOf(const QByteArray &name)
{
    QByteArray word(TemporaryRandomLetters, Qt::Uninitialized);
    for (char &c : word)
        c = RandomLetters[QRandomGenerator::global()->bounded(int(sizeof RandomLetters - 1))];
    return '.' + temporaryStem(name) + TemporaryNameMarker + word;
}

// "." <at least one byte of the name> TemporaryNameMarker <the random word>.
bool isTemporaryBytes(const QByteArray &name)
{
    const qsizetype word = name.size() - TemporaryRandomLetters;
    if (word < 2 + MarkerBytes || !name.startsWith('.')
        || QByteArrayView(name).sliced(word - MarkerBytes, MarkerBytes) != QByteArrayView(TemporaryNameMarker))
        return false;
    for (qsizetype i = word; i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

} // namespace

QString temporaryNameFor(const QString &name)
{
    return QFile::decodeName(temporaryNameOf(QFile::encodeName(name)));
}

bool isTemporaryName(const QString &name)
{
    return isTemporaryBytes(QFile::encodeName(name));
}

bool replaceFile(const NoFollowFolder &folder, const QString &name,
                 const std::function<int(int fd, const QByteArray &temporary)> &write, QString *error, int *errorNumber)
{
    const QString shown = folder.filePath(name);
    if (errorNumber)
        *errorNumber = 0;
    const auto fail = [&](int code) {
        if (errorNumber)
            *errorNumber = code;
        if (error)
            *error = fileWriteCause(shown, code);
        return false;
    };
    if (!folder.isOpen()) {
        if (errorNumber)
            *errorNumber = folder.error();
        if (error)
            *error = folderWriteCause(folder.path(), folder.error());
        return false;
    }
    const QByteArray target = QFile::encodeName(name);
    if (target.isEmpty() || target.contains('/'))
        return fail(EINVAL);
    QByteArray temporary;
    int fd = -1;
    int held = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        if (attempt > 100)
            return fail(EEXIST);
        temporary = temporaryNameOf(target);
        do {
            fd = ::openat(folder.fd(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST)
            return fail(errno);
        if (fd < 0)
            continue;
        held = holdWhileWritten(folder.fd(), fd, temporary);
        if (held == -1) {
            // Taken away by a start before it was held: another name.
            ::close(fd);
            fd = -1;
        }
    }
    // Let go once the file has its name, or is gone.
    const auto release = qScopeGuard([held] {
        if (held >= 0)
            ::close(held);
    });

    // The file itself, reached through its descriptor: nothing of the way
    // to it (a folder that became a link) is looked at again.
    const QByteArray itself = "/proc/self/fd/" + QByteArray::number(fd);
    int code = 0;
    try {
        code = write(fd, itself);
    } catch (...) {
        ::unlinkat(folder.fd(), temporary.constData(), 0);
        throw;
    }
    if (code != 0) {
        ::unlinkat(folder.fd(), temporary.constData(), 0);
        return fail(code);
    }
    // Only into the folder where the file is looked for.
    if (!stillInPlace(folder)) {
        ::unlinkat(folder.fd(), temporary.constData(), 0);
        return fail(ESTALE);
    }
    // The rename replaces the entry of that name, a link as the link.
    if (::renameat(folder.fd(), temporary.constData(), folder.fd(), target.constData()) != 0) {
        code = errno;
        ::unlinkat(folder.fd(), temporary.constData(), 0);
        return fail(code);
    }
    return true;
}

QStringList removeCutTemporaryFiles(const NoFollowFolder &folder)
{
    return removeCutTemporaryFiles(folder, [](const QString &) { return true; });
}

QStringList removeCutTemporaryFiles(const NoFollowFolder &folder, const std::function<bool(const QString &)> &ofName)
{
    QStringList removed;
    if (!folder.isOpen())
        return removed;
    for (const NoFollowFolder::Entry &entry : folder.entries()) {
        const QByteArray name = QFile::encodeName(entry.name);
        if (entry.kind != NoFollowFolder::Entry::File || !isTemporaryBytes(name) || !ofName(entry.name))
            continue;
        // Opened to read (a colleague's file may be closed to writing):
        // a shared lock is refused while its writer holds its own.
        int fd;
        do {
            fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            continue;
        struct flock shared
        {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        struct stat opened
        {}, named{};
        // Removed while the lock is held, and only the very file looked
        // at: a writer takes its lock and then makes sure its file still
        // has its name.
        if (::fcntl(fd, F_OFD_SETLK, &shared) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
            && ::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino
            && ::unlinkat(folder.fd(), name.constData(), 0) == 0)
            removed << entry.name;
        ::close(fd);
    }
    return removed;
}

bool replaceFile(const NoFollowFolder &folder, const QString &name, const QByteArray &content, QString *error)
{
    return replaceFile(
        folder, name, [&content](int fd, const QByteArray &) { return writeAndClose(fd, content); }, error);
}

namespace {

// replaceFileIn, its failure told as one of the data folder's when
// dataFolder is given.
bool replaceInFolderOf(const QString &base, const QString &path,
                       const std::function<int(int fd, const QByteArray &temporary)> &write, QString *error,
                       int *errorNumber, const QString &dataFolder)
{
    if (errorNumber)
        *errorNumber = 0;
    const QFileInfo file(path);
    const QString folder = QDir::cleanPath(file.absolutePath());
    QString root = base.isEmpty() ? QDir::currentPath() : QDir::cleanPath(QDir(base).absolutePath());
    QString relative = QDir(root).relativeFilePath(folder);
    if (relative == QLatin1String("."))
        relative.clear();
    // Outside only where the way up leaves the folder ("..", as a part): a
    // folder of the data folder named "..x" is one of its folders.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative)) {
        root = folder;
        relative.clear();
    }
    NoFollowFolder held = NoFollowFolder::open(root, relative);
    // A folder that a link stood in for is made again, as the program's
    // start makes it; one that is simply missing stays a failure.
    if (!held.isOpen() && !held.linksRemoved().isEmpty())
        held = NoFollowFolder::open(root, relative, NoFollowFolder::Missing::Create);
    if (!held.isOpen()) {
        if (errorNumber)
            *errorNumber = held.error();
        // Where no file could be opened at all, the file the work was for
        // is the one to name.
        if (error)
            *error = held.error() == EMFILE || held.error() == ENFILE
                         ? fileWriteCause(path, held.error(), dataFolder)
                         : folderWriteCause(folder, held.error(), dataFolder);
        return false;
    }
    int code = 0;
    const bool written = replaceFile(held, file.fileName(), write, nullptr, &code);
    if (errorNumber)
        *errorNumber = code;
    if (!written && error)
        *error = fileWriteCause(path, code, dataFolder);
    return written;
}

} // namespace

bool replaceFileIn(const QString &base, const QString &path,
                   const std::function<int(int fd, const QByteArray &temporary)> &write, QString *error,
                   int *errorNumber)
{
    return replaceInFolderOf(base, path, write, error, errorNumber, base.isEmpty() ? QDir::currentPath() : base);
}

bool replaceFileIn(const QString &base, const QString &path, const QByteArray &content, QString *error)
{
    return replaceFileIn(
        base, path, [&content](int fd, const QByteArray &) { return writeAndClose(fd, content); }, error);
}

bool replaceFile(const QString &path, const std::function<int(int fd, const QByteArray &temporary)> &write,
                 QString *error)
{
    return replaceInFolderOf(QFileInfo(path).absolutePath(), path, write, error, nullptr, QString());
}

bool replaceFile(const QString &path, const QByteArray &content, QString *error)
{
    return replaceFile(
        path, [&content](int fd, const QByteArray &) { return writeAndClose(fd, content); }, error);
}

} // namespace zos
