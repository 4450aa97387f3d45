/*
 * Reads "key=password" lines into a Logins, from text in memory or from a file. readPasswordFile
 * opens the path once, checks type, size, owner and mode on that same descriptor, then hands the
 * bytes to readPasswordLines. Both return false with a reason in error; fields filled by lines
 * before a bad one stay filled.
 */
#include "setup/PasswordInput.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zsetup {

namespace {
// A few lines of passwords; anything longer is not such a file.
constexpr qint64 MaxBytes = 64 * 1024;
} // namespace

bool readPasswordLines(const QByteArray &text, Logins *logins, QString *error)
{
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        // Only a "#" in the first column marks a comment: "  # x" goes on to the key check and is
        // refused.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // The first "=" splits the line, so "user-password=a=b" gives "a=b". A repeated key
        // overwrites the earlier value.
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = equals < 0 ? line : line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        QString *field = nullptr;
        if (key == "admin-password")
            field = &logins->adminPassword;
        else if (key == "user-password")
            field = &logins->userPassword;
        else if (key == "erase-password")
            field = &logins->erasePassword;
        if (equals < 0 || !field) {
            // The line may be a password itself: it is never repeated.
            *error = QStringLiteral("line %1 is not \"admin-password=\", \"user-password=\" or "
                                    "\"erase-password=\" followed by the password")
                         .arg(i + 1);
            return false;
        }
        *field = value;
    }
    return true;
}

bool readPasswordFile(const QString &path, Logins *logins, QString *error)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG
    // check then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st{};
    QByteArray text;
    bool ok = false;
    if (::fstat(fd, &st) != 0)
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    else if (!S_ISREG(st.st_mode) || st.st_size > MaxBytes)
        *error = QStringLiteral("%1 is not a file of passwords").arg(path);
    else if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        *error = QStringLiteral("%1 may be read or changed by others: only its owner may (chmod 600)").arg(path);
    else
        ok = true;
    if (ok) {
        QFile file;
        // DontCloseHandle leaves the descriptor to the one close below, whether or not this open
        // succeeds.
        ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        text = ok ? file.read(MaxBytes) : QByteArray();
        if (!ok || file.error() != QFileDevice::NoError) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
            ok = false;
        }
    }
    ::close(fd);
    return ok && readPasswordLines(text, logins, error);
}

} // namespace zsetup
