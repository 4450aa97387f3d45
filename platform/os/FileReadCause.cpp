/*
 * Words a failed read from two sources: the error number the caller kept, and what stands at the
 * path now. The kind of file is told before the account's rights, and the system's words come
 * last.
 */
#include "platform/os/FileReadCause.h"

#include "platform/os/Accounts.h"
#include "platform/os/FileWriteCause.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

QString fileReadCause(const QString &path, int errorNumber)
{
    const QString file = QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
    struct stat st
    {};
    // Follows links, so a link to a folder is told as a folder; where this fails, the error number
    // alone decides.
    const bool there = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (errorNumber == EISDIR || (there && S_ISDIR(st.st_mode)))
        return QStringLiteral("%1 is a folder, not a file").arg(file);
    if (there && !S_ISREG(st.st_mode))
        return QStringLiteral("%1 is no plain file").arg(file);
    if (errorNumber == EACCES || errorNumber == EPERM)
        return QStringLiteral("%1 cannot be read by this account (%2)").arg(file, userName(::getuid()));
    QString words = systemErrorText(errorNumber);
    if (!words.isEmpty())
        words[0] = words.at(0).toLower();
    return QStringLiteral("%1 could not be read (%2)").arg(file, words);
}

} // namespace zos
