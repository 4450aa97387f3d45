#include "platform/os/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

bool isRegularFile(const QString &path)
{
    struct stat st
    {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool openRegularFile(QFile &file, bool *notAFile)
{
    if (notAFile)
        *notAFile = false;
    const QByteArray native = QFile::encodeName(file.fileName());
    struct stat st
    {};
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
