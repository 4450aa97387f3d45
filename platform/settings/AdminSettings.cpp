#include "platform/settings/AdminSettings.h"

#include "platform/os/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zset {

const char *const AdminSettings::KeyAllowPlainFtp = "FTP/AllowWithoutTLS";

AdminSettings::AdminSettings()
    : m_path(defaultFilePath())
{
}

AdminSettings::AdminSettings(const QString &filePath)
    : m_path(filePath)
{
}

QString AdminSettings::defaultFilePath()
{
    const QString named = qEnvironmentVariable(FileVariable);
    if (!named.isEmpty())
        return named;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(FileName));
}

bool AdminSettings::isTrusted() const
{
    const QFileInfo file(m_path);
    return file.isFile() && zos::changeableOnlyByOwner(file.absoluteFilePath())
           && zos::changeableOnlyByOwner(file.absolutePath());
}

QVariant AdminSettings::value(const QString &key, const QVariant &fallback) const
{
    if (!isTrusted())
        return fallback;
    const QSettings s(m_path, QSettings::IniFormat);
    return s.value(key, fallback);
}

bool AdminSettings::allowsPlainFtp() const
{
    return value(QLatin1String(KeyAllowPlainFtp))
               .toString()
               .trimmed()
               .compare(QLatin1String("true"), Qt::CaseInsensitive)
           == 0;
}

} // namespace zset
