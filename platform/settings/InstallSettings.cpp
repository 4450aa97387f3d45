#include "platform/settings/InstallSettings.h"

#include "platform/os/RegularFile.h"

#include <QDir>
#include <QSettings>


namespace zset {

const char *const InstallSettings::KeyOfficeType = "Office/OfficeType";
const char *const InstallSettings::KeyInstallationId = "Office/InstallationId";
const char *const InstallSettings::KeyReportHeaderText = "Reports/ReportHeaderText";
const char *const InstallSettings::KeyProductWebSite = "Web/ProductWebSite";
const char *const InstallSettings::KeyOnlineHelpPage = "Web/OnlineHelpPage";
const char *const InstallSettings::KeyElectronicClaimsPage = "Web/ElectronicClaimsPage";
const char *const InstallSettings::KeyOfficeGroup = "Office/Group";
const char *const InstallSettings::KeyCreditCardProgram = "CreditCard/Program";
const char *const InstallSettings::KeyReportProgram = "Reports/ReportProgram";
const char *const InstallSettings::KeySendmailPath = "Mail/SendmailPath";

InstallSettings::InstallSettings(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QLatin1String(FileName)))
{
}

QVariant InstallSettings::value(const QString &key, const QVariant &fallback) const
{
    // Only a regular file is read: a FIFO in its place would hold the
    // program for good.
    if (QFileInfo::exists(m_path) && !zos::isRegularFile(m_path))
        return fallback;
    QSettings s(m_path, QSettings::IniFormat);
    return s.value(key, fallback);
}

bool InstallSettings::setValue(const QString &key, const QVariant &value)
{
    // The settings are written in place of the file, and never through a
    // link in its place (the writer would replace what it points to) or
    // into something other than a regular file.
    const QFileInfo file(m_path);
    if (file.isSymLink() || (file.exists() && !zos::isRegularFile(m_path)))
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

int InstallSettings::officeType() const
{
    const int type = value(QLatin1String(KeyOfficeType), 1).toInt();
    return type == 2 ? 2 : 1;
}

QString InstallSettings::installationId() const
{
    return value(QLatin1String(KeyInstallationId)).toString();
}

QString InstallSettings::reportHeaderText() const
{
    return value(QLatin1String(KeyReportHeaderText), QStringLiteral("Zenta")).toString();
}

QString InstallSettings::productWebSite() const
{
    return value(QLatin1String(KeyProductWebSite), QLatin1String(DefaultProductWebSite)).toString();
}

QString InstallSettings::onlineHelpPage() const
{
    return value(QLatin1String(KeyOnlineHelpPage), QLatin1String(DefaultOnlineHelpPage)).toString();
}

QString InstallSettings::electronicClaimsPage() const
{
    return value(QLatin1String(KeyElectronicClaimsPage), QLatin1String(DefaultElectronicClaimsPage)).toString();
}

} // namespace zset
