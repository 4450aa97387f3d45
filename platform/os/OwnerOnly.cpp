/*
 * Judges from a path's owner and write bits who besides root and the real user id could change it,
 * as a yes or no and in words; each function does its own stat, which follows a symbolic link to
 * its target.
 */
#include "platform/os/OwnerOnly.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace zos {

bool changeableOnlyByOwner(const QString &path)
{
    struct stat st
    {};
    // An empty path or a failed stat counts as changeable by others.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_uid == 0 || st.st_uid == ::getuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString whoElseMayChange(const QString &path, const QString &subject)
{
    struct stat st
    {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("%1 cannot be read").arg(subject);
    // The mask drops the file type bits, so 0100664 reads "mode 0664".
    const QString mode = QStringLiteral("mode %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    QStringList who;
    if (st.st_uid != 0 && st.st_uid != ::getuid())
        who << QStringLiteral("%1 belongs to user id %2, neither the administrator nor you")
                   .arg(subject)
                   .arg(st.st_uid);
    // Both bits are tested first, otherwise 0666 would name only the group.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == (S_IWGRP | S_IWOTH))
        who << QStringLiteral("the group and every other user may change %1 (%2)").arg(subject, mode);
    else if (st.st_mode & S_IWGRP)
        who << QStringLiteral("the group may change %1 (%2)").arg(subject, mode);
    else if (st.st_mode & S_IWOTH)
        who << QStringLiteral("every user may change %1 (%2)").arg(subject, mode);
    return who.join(QStringLiteral(", and "));
}

} // namespace zos
