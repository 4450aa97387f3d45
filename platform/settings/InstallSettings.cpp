#include "platform/settings/InstallSettings.h"

#include "platform/os/FileReadError.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/ReplaceFile.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QUrl>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

namespace zset {

namespace {

// Far more than any office's settings: a file larger is no settings file.
constexpr qint64 MostSettingsBytes = 4 * 1024 * 1024;

// The settings held in bytes read from the folder, as QSettings reads and
// writes them, in a private copy: QSettings itself would open the file by
// its name (through a link or a second name put there, by every member).
class SettingsCopy
{
public:
    explicit SettingsCopy(const QByteArray &bytes)
    {
        if (!m_dir.isValid()) {
            m_error = errno;
            return;
        }
        QFile file(m_dir.filePath(QStringLiteral("Zenta.ini")));
        // The private copy, not a file of the data folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            m_error = errno;
            return;
        }
        // The same copy, not a file of the data folder.
        m_settings = std::make_unique<QSettings>(file.fileName(), QSettings::IniFormat);
    }
    QSettings *settings() const { return m_settings.get(); }
    // Why the copy could not be made (the system's error number; 0 when it
    // does not say).
    int error() const { return m_error; }
    QByteArray bytes()
    {
        m_settings->sync();
        QFile file(m_settings->fileName());
        // The private copy, not a file of the data folder.
        return m_settings->status() == QSettings::NoError && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                            : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    int m_error = 0;
};

// What stands at the file's name is no file of the data folder (a link, a
// second name, a FIFO, a folder a member put there): never read, and the
// settings are the defaults, as for a missing file.
bool refusedEntry(int error)
{
    return error == ELOOP || error == EMLINK || error == EISDIR || error == ENXIO;
}

} // namespace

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
    // Only a file of the folder is read (a regular file of one name, never
    // through a link: a FIFO would hold the program for good, an outside
    // file's values would end up in the office's reports).
    QByteArray bytes;
    if (!zos::readFolderFile(QString(), m_path, &bytes, MostSettingsBytes)) {
        const int error = errno;
        // (A path through a file is no file there either.)
        if (error == ENOENT || error == ENOTDIR || refusedEntry(error))
            return fallback;
        // A read that failed is no missing file: the office's value is
        // there, and its default would be printed, stored or compared in
        // its place.
        throw zos::FileReadError(m_path, error);
    }
    // The settings just read, parsed as QSettings parses them: the same
    // bytes as the last ones parsed take their values again, without the
    // private copy (whose write the account's limit of a file's size, or of
    // open files, may refuse where reading the file itself was fine).
    static QMutex parsedLock;
    static QByteArray parsedBytes;
    static QHash<QString, QVariant> parsedValues;
    {
        const QMutexLocker locker(&parsedLock);
        if (!parsedBytes.isNull() && parsedBytes == bytes)
            return parsedValues.value(key, fallback);
    }
    SettingsCopy copy(bytes);
    // The file was read; its private copy met the account's limit of a
    // file's size (or of open files): that is the cause, told so.
    if (!copy.settings() && (copy.error() == EFBIG || copy.error() == EMFILE || copy.error() == ENFILE))
        throw zos::FileReadError::withCause(
            m_path, copy.error(),
            QStringLiteral("\"%1\" could not be read: its settings are read through a copy of this account's own, "
                           "and %2")
                .arg(QDir::toNativeSeparators(m_path), zos::systemErrorText(copy.error())));
    if (!copy.settings())
        throw zos::FileReadError(m_path, copy.error());
    errno = 0;
    QHash<QString, QVariant> values;
    for (const QString &name : copy.settings()->allKeys())
        values.insert(name, copy.settings()->value(name));
    // The copy read back (its open may meet the same limit the file's did).
    if (copy.settings()->status() == QSettings::AccessError)
        throw zos::FileReadError(m_path, errno);
    const QMutexLocker locker(&parsedLock);
    parsedBytes = bytes.isNull() ? QByteArray("") : bytes;
    parsedValues = values;
    return values.value(key, fallback);
}

bool InstallSettings::setValue(const QString &key, const QVariant &value)
{
    // The settings are written in place of the file, never through a link
    // in its place (the writer replaces the link itself) and never over
    // anything but a file of the folder, whose settings are kept.
    QByteArray bytes;
    if (!zos::readFolderFile(QString(), m_path, &bytes, MostSettingsBytes) && errno != ENOENT)
        return false;
    SettingsCopy copy(bytes);
    if (!copy.settings())
        return false;
    copy.settings()->setValue(key, value);
    const QByteArray written = copy.bytes();
    return copy.settings()->status() == QSettings::NoError && zos::replaceFile(m_path, written);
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
    QString page;
    try {
        page = value(QLatin1String(key), QLatin1String(fallback)).toString();
    } catch (const zos::FileReadError &e) {
        // The office's page is not known: none is opened, least of all the
        // default in its place.
        if (!problem)
            throw;
        *problem = QStringLiteral("%1 could not be read: %2.\nNothing was opened.").arg(QLatin1String(key), e.cause());
        return QString();
    }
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
