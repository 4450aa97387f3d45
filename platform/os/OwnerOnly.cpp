#include "platform/os/OwnerOnly.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace zos {

bool changeableOnlyByOwner(const QString &path)
{
    struct stat st
    {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_uid == 0 || st.st_uid == ::getuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace zos
