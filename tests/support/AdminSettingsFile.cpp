/*
 * Creates an empty settings file in a temporary folder and points the environment variable at it,
 * so that programs started afterwards inherit the path. Each later change rewrites the file
 * through QSettings and sets its permissions again; the destructor puts the variable back as it
 * was.
 */
#include "tests/support/AdminSettingsFile.h"

#include "platform/settings/AdminSettings.h"

#include <QFile>
#include <QSettings>

namespace ztest {

AdminSettingsFile::AdminSettingsFile()
{
    const char *variable = zset::AdminSettings::FileVariable;
    // A variable set to empty text differs from one not set: only the latter leaves m_previous
    // without a value and is unset at the end.
    if (qEnvironmentVariableIsSet(variable))
        m_previous = qgetenv(variable);
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile file(filePath());
    file.open(QIODevice::WriteOnly);
    file.close();
    QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    qputenv(variable, QFile::encodeName(filePath()));
}

AdminSettingsFile::~AdminSettingsFile()
{
    if (m_previous)
        qputenv(zset::AdminSettings::FileVariable, *m_previous);
    else
        qunsetenv(zset::AdminSettings::FileVariable);
}

QString AdminSettingsFile::filePath() const
{
    return m_dir.filePath(QLatin1String(zset::AdminSettings::FileName));
}

QString AdminSettingsFile::notRunMessage(const QString &program, const QString &key) const
{
    return QStringLiteral("The program %1 named in Zenta.ini of the data folder is not run: every office account may "
                          "change that file.\nThe administrator names the program as %2 in %3.")
        .arg(program, key, filePath());
}

void AdminSettingsFile::setValue(const QString &key, const QVariant &value)
{
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    // Written out now: left to the destructor of settings, the new file would come after the
    // permissions are set.
    settings.sync();
    // QSettings writes a new file in its place: only its owner writes it.
    QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace ztest
