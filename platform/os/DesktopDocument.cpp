#include "platform/os/DesktopDocument.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

namespace {

// As many bytes as the desktop's database of kinds looks at.
constexpr qint64 HeadBytes = 16384;

// The mark a program's folder of copies holds once the program holds the
// folder's lock: a folder with it whose lock is free belongs to a program
// that has ended.
constexpr const char *HeldMark = ".held";

QByteArray randomName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(16, '\0');
    for (char &c : name)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return name;
}

int openFolderAt(int at, const char *name)
{
    int fd;
    do {
        fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Removes the folder of copies of a program that has ended: its lock free
// and its mark there (a folder without the mark is one a program is making
// right now, which takes its lock next).
void removeWhenEnded(int copies, const char *name)
{
    const int folder = openFolderAt(copies, name);
    if (folder < 0)
        return;
    struct stat mark
    {};
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0 || ::fstatat(folder, HeldMark, &mark, AT_SYMLINK_NOFOLLOW) != 0) {
        ::close(folder);
        return;
    }
    const int listed = ::dup(folder);
    if (DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr) {
        while (const dirent *entry = ::readdir(dir)) {
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                ::unlinkat(folder, entry->d_name, 0);
        }
        ::closedir(dir);
    } else if (listed >= 0) {
        ::close(listed);
    }
    ::unlinkat(copies, name, AT_REMOVEDIR);
    ::close(folder);
}

void removeEndedPrograms(int copies)
{
    const int listed = ::dup(copies);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray &name : std::as_const(names))
        removeWhenEnded(copies, name.constData());
}

// This program's folder of copies, held (and locked) while it runs.
struct OwnFolder
{
    std::mutex lock;
    int fd = -1;
    QString path;
    // The folder of copies it lies in.
    QString copies;
    QString problem;
    int error = 0;
};

OwnFolder &ownFolder()
{
    static OwnFolder own;
    return own;
}

// Makes this program's folder of copies (once: again only where the
// runtime folder has changed, or the folder is gone), removing those of the
// programs that have ended on the way. Called with own.lock held.
bool makeOwnFolder(OwnFolder &own)
{
    QString problem;
    const QString copies = desktopCopiesFolder(&problem);
    if (own.fd >= 0) {
        struct stat st
        {};
        if (copies == own.copies && ::fstat(own.fd, &st) == 0 && st.st_nlink > 0)
            return true;
        ::close(own.fd);
        own.fd = -1;
        own.path.clear();
    }
    if (copies.isEmpty()) {
        own.problem = problem;
        own.error = 0;
        return false;
    }
    // The account's own runtime folder, closed to everyone else: not a file
    // of the data folder.
    const int top = ::open(QFile::encodeName(copies).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top < 0) {
        own.error = errno;
        own.problem = folderWriteCause(copies, own.error);
        return false;
    }
    removeEndedPrograms(top);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray name = randomName();
        if (::mkdirat(top, name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            own.error = errno;
            own.problem = folderWriteCause(copies, own.error);
            break;
        }
        const int folder = openFolderAt(top, name.constData());
        if (folder < 0) {
            own.error = errno;
            own.problem = folderWriteCause(copies + QLatin1Char('/') + QString::fromLatin1(name), own.error);
            break;
        }
        // Another program's sweep may hold the lock for a moment (it finds
        // no mark yet and lets go).
        int locked;
        do {
            locked = ::flock(folder, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        // In the account's own runtime folder: not a file of the data folder.
        const int mark = ::openat(folder, HeldMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (locked != 0 || mark < 0) {
            own.error = errno;
            own.problem = fileWriteCause(copies + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1Char('/')
                                             + QLatin1String(HeldMark),
                                         own.error);
            ::close(folder);
            ::unlinkat(top, name.constData(), AT_REMOVEDIR);
            break;
        }
        ::close(mark);
        own.fd = folder;
        own.copies = copies;
        own.path = copies + QLatin1Char('/') + QString::fromLatin1(name);
        break;
    }
    ::close(top);
    return own.fd >= 0;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size_t(size));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}

// Why the document at path was refused: what stands at its name, or the
// link (or file) that stands where a folder on the way belongs.
QString refusalWords(const QString &path, const QString &dataFolder, int error)
{
    const QString top = QDir::cleanPath(QDir(dataFolder.isEmpty() ? QDir::currentPath() : dataFolder).absolutePath());
    const QString full = QDir::cleanPath(QDir(top).absoluteFilePath(path));
    const QStringList parts = QDir(top).relativeFilePath(full).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at;
    for (qsizetype i = 0; i + 1 < parts.size() && parts.at(0) != QLatin1String(".."); ++i) {
        at += (i ? QStringLiteral("/") : QString()) + parts.at(i);
        struct stat st
        {};
        if (folderEntry(top, at, &st) && !S_ISDIR(st.st_mode))
            return folderFileCause(QDir(top).filePath(at), error);
    }
    const QString words = folderFileCause(full, error);
    return words.isEmpty() ? fileReadCause(full, error, dataFolder) : words;
}

} // namespace

QString desktopCopiesFolder(QString *problem)
{
    QString why;
    const QString runtime = runtimeFolder(&why);
    if (runtime.isEmpty()) {
        if (problem)
            *problem = why;
        return QString();
    }
    const QString copies = privateRuntimeFolder(QStringLiteral("documents"));
    if (copies.isEmpty() && problem)
        *problem = QStringLiteral("the folder \"%1/documents\" cannot be made, or others may change it")
                       .arg(QDir::toNativeSeparators(runtime));
    return copies;
}

bool openDocumentSource(QFile &file, const QString &dataFolder, OpenFailure *failure)
{
    const QString path = file.fileName();
    failure->file = path;
    bool refused = false;
    if (openChosenFile(file, dataFolder, &refused))
        return true;
    const int error = errno;
    failure->error = error;
    if (refused) {
        failure->cause = OpenFailure::Cause::Refused;
        failure->words = refusalWords(path, dataFolder, error);
        return false;
    }
    if (error == ENOENT) {
        failure->cause = OpenFailure::Cause::Missing;
        return false;
    }
    failure->cause = OpenFailure::Cause::Failed;
    failure->words = fileReadCause(path, error, isInDataFolder(dataFolder, path) ? dataFolder : QString());
    return false;
}

QByteArray documentHead(QFile &file)
{
    return file.peek(HeadBytes);
}

QString copyForDesktop(QFile &file, const QString &name, OpenFailure *failure)
{
    OwnFolder &own = ownFolder();
    const std::lock_guard<std::mutex> held(own.lock);
    const auto failed = [failure](int error, const QString &words) {
        failure->cause = OpenFailure::Cause::Failed;
        failure->error = error;
        failure->words = words;
        return QString();
    };
    if (!makeOwnFolder(own))
        return failed(own.error, own.problem);
    const QString copy = own.path + QLatin1Char('/') + name;
    const QByteArray partial = ".partial-" + randomName();
    // The program's own folder in the account's runtime folder: not a file
    // of the data folder.
    const int out = ::openat(own.fd, partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0400);
    if (out < 0)
        return failed(errno, fileWriteCause(copy, errno));
    const auto dropped = [&](int error, const QString &words) {
        ::close(out);
        ::unlinkat(own.fd, partial.constData(), 0);
        return failed(error, words);
    };
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(file.handle(), buffer.data(), size_t(buffer.size()), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return dropped(errno, fileReadCause(failure->file, errno));
        if (got == 0)
            break;
        if (!writeAll(out, buffer.constData(), got))
            return dropped(errno, fileWriteCause(copy, errno));
        at += got;
    }
    if (::close(out) != 0) {
        const int error = errno;
        ::unlinkat(own.fd, partial.constData(), 0);
        return failed(error, fileWriteCause(copy, error));
    }
    if (::renameat(own.fd, partial.constData(), own.fd, QFile::encodeName(name).constData()) != 0) {
        const int error = errno;
        ::unlinkat(own.fd, partial.constData(), 0);
        return failed(error, fileWriteCause(copy, error));
    }
    return copy;
}

void removeDesktopCopy(const QString &copy)
{
    OwnFolder &own = ownFolder();
    const std::lock_guard<std::mutex> held(own.lock);
    if (own.fd < 0 || !copy.startsWith(own.path + QLatin1Char('/')))
        return;
    const QString name = copy.mid(own.path.size() + 1);
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(HeldMark))
        ::unlinkat(own.fd, QFile::encodeName(name).constData(), 0);
}

} // namespace zos
