#include "platform/settings/AdminSettings.h"

#include "platform/os/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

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

QString AdminSettings::passedOverText(const QString &consequence) const
{
    const QFileInfo file(m_path);
    if (!file.isFile() || isTrusted())
        return QString();
    const QString path = file.absoluteFilePath();
    const QString folder = file.absolutePath();
    QStringList why;
    QStringList fix;
    if (!zos::changeableOnlyByOwner(path)) {
        why << zos::whoElseMayChange(path, QStringLiteral("the file"));
        fix << path;
    }
    if (!zos::changeableOnlyByOwner(folder)) {
        why << zos::whoElseMayChange(folder, QStringLiteral("its folder %1").arg(folder));
        fix << folder;
    }
    return QStringLiteral("The administrator's settings file %1 is passed over, and none of its settings counts: "
                          "%2.\n%3It counts only while nobody but its owner (the administrator) may change the file or "
                          "its folder: the file needs mode 0644 and its folder 0755, or stricter (chmod go-w %4).")
        .arg(path, why.join(QStringLiteral("; ")), consequence.isEmpty() ? QString() : consequence + QLatin1Char('\n'),
             fix.join(QLatin1Char(' ')));
}

bool AdminSettings::passedOverNames(const QString &key) const
{
    const QFileInfo file(m_path);
    if (!file.isFile() || isTrusted())
        return false;
    const QSettings s(m_path, QSettings::IniFormat);
    return !s.value(key).toString().trimmed().isEmpty();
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
