#include "platform/settings/InstallSettings.h"

#include "platform/os/RegularFile.h"

#include <QDir>
#include <QSettings>
#include <QUrl>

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
    return webPage(KeyProductWebSite);
}

QString InstallSettings::onlineHelpPage() const
{
    return webPage(KeyOnlineHelpPage);
}

QString InstallSettings::electronicClaimsPage() const
{
    return webPage(KeyElectronicClaimsPage);
}

QString InstallSettings::webPage(const char *key, QString *problem) const
{
    const char *fallback = qstrcmp(key, KeyProductWebSite) == 0   ? DefaultProductWebSite
                           : qstrcmp(key, KeyOnlineHelpPage) == 0 ? DefaultOnlineHelpPage
                                                                  : DefaultElectronicClaimsPage;
    const QString page = value(QLatin1String(key), QLatin1String(fallback)).toString();
    const QUrl url(page, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    bool plain = true;
    for (const QChar c : page)
        plain = plain && c.category() != QChar::Other_Control;
    if (plain && url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty())
        return page;
    // None at all: no page to open, nothing to correct.
    if (page.trimmed().isEmpty())
        return QString();
    if (problem) {
        QString shown = page.left(60);
        for (QChar &c : shown)
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char('?');
        *problem = QStringLiteral("%1 in %2 is \"%3%4\", which is no page of the web: nothing was opened.\nCorrect "
                                  "%1 there: an address that begins with https:// (or http://), such as %5.")
                       .arg(QLatin1String(key), QDir::toNativeSeparators(m_path), shown,
                            page.size() > 60 ? QStringLiteral("...") : QString(), QLatin1String(fallback));
    }
    return QString();
}

} // namespace zset
