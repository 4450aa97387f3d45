#pragma once

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

namespace zos {

// Writes all of content to the open descriptor, going on after a signal and
// after a short write. 0, or the error number that stopped it (a write that
// took nothing counts as an input/output error). The descriptor stays open.
inline int writeAll(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// The same, then the content synced to the disk before anything is renamed
// or linked to it: 0, or the error number of the first step that failed.
inline int writeAllSynced(int fd, const QByteArray &content)
{
    int code = writeAll(fd, content);
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    return code;
}

} // namespace zos
