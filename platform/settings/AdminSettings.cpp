#include "platform/settings/AdminSettings.h"

#include "platform/os/FileReadError.h"
#include "platform/os/OwnerOnly.h"
#include "platform/os/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>

namespace zset {

// A settings file is a few lines; more of a file passed over is not looked at.
static constexpr qint64 MaxPassedOverBytes = 64 * 1024;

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
    // Others may change the file or its folder: it is read only as a
    // regular file (never a FIFO put in its place, which would hold the
    // program), through a private copy.
    QFile source(m_path);
    if (!zos::openRegularFile(source))
        return false;
    const QByteArray bytes = source.read(MaxPassedOverBytes);
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return false;
    const QSettings s(copy.fileName(), QSettings::IniFormat);
    return !s.value(key).toString().trimmed().isEmpty();
}

QVariant AdminSettings::value(const QString &key, const QVariant &fallback) const
{
    if (!isTrusted())
        return fallback;
    // The file is read as the settings are made: a file that is there and
    // could not be read (the account's limit of open files) is no file
    // without the key, and its fallback is not the administrator's choice.
    errno = 0;
    const QSettings s(m_path, QSettings::IniFormat);
    if (s.status() == QSettings::AccessError)
        throw zos::FileReadError(m_path, errno ? errno : EIO);
    return s.value(key, fallback);
}

bool AdminSettings::allowsPlainFtp() const
{
    // Unread, plain FTP is not allowed: the password never goes out in
    // the clear on a setting nobody could read.
    QVariant allowed;
    try {
        allowed = value(QLatin1String(KeyAllowPlainFtp));
    } catch (const zos::FileReadError &) {
        return false;
    }
    return allowed.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace zset
