#include "platform/os/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace zos {

static bool ownedPrivateFolder(const QString &path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

static bool makePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Someone else's folder of that name, or one that others may write into,
    // must not hold our block.
    return ownedPrivateFolder(path);
}

QString runtimeFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        base = QDir::tempPath() + QStringLiteral("/zenta-runtime-%1").arg(::getuid());
        if (!makePrivateFolder(base))
            return QString();
    }
    const QString folder = base + QStringLiteral("/zenta");
    return makePrivateFolder(folder) ? folder : QString();
}

QString privateRuntimeFolder(const QString &name)
{
    const QString base = runtimeFolder();
    if (base.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QString folder = base + QLatin1Char('/') + name;
    return makePrivateFolder(folder) ? folder : QString();
}

} // namespace zos
