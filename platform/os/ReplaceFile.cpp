#include "platform/os/ReplaceFile.h"

#include "platform/os/WriteAll.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zos {

bool replaceFile(const QString &path, const std::function<int(int fd, const QByteArray &temporary)> &write,
                 QString *error)
{
    const auto fail = [&](int code) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    };
    const QByteArray target = QFile::encodeName(path);
    // The temporary name is the file's own with a random ending; a name
    // too long to take one more is shortened first (at a whole character).
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray stem = target;
    const qsizetype room = MaxFileNameBytes - TemporaryNameRoom;
    if (target.size() - (slash + 1) > room) {
        stem.truncate(slash + 1 + room);
        while (stem.size() > slash + 1 && (uchar(stem.back()) & 0xC0) == 0x80)
            stem.chop(1);
        if (stem.size() > slash + 1 && uchar(stem.back()) >= 0xC0)
            stem.chop(1);
    }
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = stem + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            return fail(errno);
    }
    int code = 0;
    try {
        code = write(fd, temporary);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    if (code != 0) {
        ::unlink(temporary.constData());
        return fail(code);
    }
    // The rename replaces the entry at path, a link as the link.
    if (::rename(temporary.constData(), target.constData()) != 0) {
        code = errno;
        ::unlink(temporary.constData());
        return fail(code);
    }
    return true;
}

bool replaceFile(const QString &path, const QByteArray &content, QString *error)
{
    return replaceFile(path, [&content](int fd, const QByteArray &) {
        if (const int code = writeAll(fd, content)) {
            ::close(fd);
            return code;
        }
        return ::close(fd) == 0 ? 0 : errno;
    }, error);
}

} // namespace zos
