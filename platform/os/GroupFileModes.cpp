#include "platform/os/GroupFileModes.h"

#include <QFile>

#include <sys/stat.h>

namespace zos {

void useGroupFileModes()
{
    ::umask(S_IRWXO);
}

bool giveGroupFileMode(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP) == 0;
}

} // namespace zos
