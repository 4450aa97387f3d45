#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

// The suite reads files outside the data folder that others put in place:
// files a user chooses elsewhere, the administrator's settings, a mount
// table. Only a regular file is ever read: opening a FIFO waits for a writer
// that never comes (a program hung for good on one named like a profile), a
// device may act on being opened, and a folder or socket has nothing to
// read. A link to a regular file is read as that file: the user's own link.
// A file of the data folder is never read this way (a member's link or
// second name there would lead outside): platform/os/FolderFile.h reads
// those. (Defined here, so every reader, the fuzzing builds' included, has it
// without another source.)

// Whether the path names a regular file (after links). It is not opened.
inline bool isRegularFile(const QString &path)
{
    struct stat st{};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens file.fileName() for reading when it is a regular file: anything else
// is never opened (one put in its place meanwhile is not waited on and is
// closed at once). False when it was not opened, with *notAFile true when
// the reason is that something other than a regular file is there. Once
// open, the QFile holds the descriptor and no longer its name (Qt's open of
// a descriptor clears it): a caller that names the file keeps its path.
inline bool openRegularFile(QFile &file, bool *notAFile = nullptr)
{
    if (notAFile)
        *notAFile = false;
    const QByteArray native = QFile::encodeName(file.fileName());
    struct stat st{};
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        if (notAFile)
            *notAFile = true;
        return false;
    }
    // Without waiting: should a FIFO have taken the file's place since the
    // look above, the open does not block and the check below refuses it.
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (notAFile)
            *notAFile = true;
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace zos
