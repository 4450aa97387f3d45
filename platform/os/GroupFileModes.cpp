#include "platform/os/GroupFileModes.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

void useGroupFileModes()
{
    ::umask(S_IRWXO);
}

bool giveGroupFileMode(int fd)
{
    return ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP) == 0;
}

bool giveGroupFileMode(int folderFd, const char *name)
{
    const int held = ::openat(folderFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0)
        return false;
    struct stat st
    {};
    bool given = false;
    if (::fstat(held, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        // A descriptor held this way takes no fchmod: the rights go to the
        // file it holds through its own entry in /proc, never by the name.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(held);
        given = ::chmod(self.constData(), S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP) == 0;
    } else {
        errno = S_ISREG(st.st_mode) ? EMLINK : ENXIO;
    }
    const int error = errno;
    ::close(held);
    errno = error;
    return given;
}

} // namespace zos
