#pragma once

#include <QString>
#include <QVariant>

namespace zset {

// The office's settings, one file in the data folder that every program of
// every workstation reads ("Zenta.ini"). The set-up command writes it with
// the defaults below; an office changes it there. Every office account may
// write it: what the suite runs is never taken from it (AdminSettings).
class InstallSettings
{
public:
    static constexpr const char *FileName = "Zenta.ini";

    explicit InstallSettings(const QString &dataFolder);

    QString filePath() const { return m_path; }
    // Read only as a file of the data folder (zos::openFolderFile): a link,
    // a second name, a FIFO or a folder in its place is never read, and
    // every value is its fallback then, as where the file is missing. A
    // file that is there and could not be read (the account's limit of
    // open files, a disk that failed, a lack of memory) throws
    // zos::FileReadError naming it and the cause: its fallback is not the
    // office's value, and the step that needs the value stops and tells.
    // So do the getters below.
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    // False when nothing was written: the file is no file of the data folder
    // (a link, never written through, a second name, a FIFO), or could not
    // be written.
    bool setValue(const QString &key, const QVariant &value);

    // 1 surgical medical office (the default), 2 general medical office;
    // any other stored value counts as 1.
    int officeType() const;
    // Names the statistics copy; empty means no copy and no upload.
    QString installationId() const;
    // The short text at the right end of every PDF report's title band.
    QString reportHeaderText() const;
    // The product's web site, opened from the console, the main program's
    // About box and its web button.
    QString productWebSite() const;
    // The online help's entry page (".htm"; the same page ending in ".html"
    // is tried when it cannot be opened).
    QString onlineHelpPage() const;
    // The electronic-claims page of the billing screens.
    QString electronicClaimsPage() const;
    // The page of the web one of the three keys above names: its address
    // where it is one ("https://..." or "http://..." with a host), else
    // empty, with the setting, this file and the cure in *problem (none for
    // a setting left empty, which names no page), or the file and why it
    // could not be read (thrown where problem is not given). Every
    // office account may write this file: a file's path there (or another
    // kind of address) would have the desktop open a file a member chose,
    // in the data folder or anywhere else.
    QString webPage(const char *key, QString *problem = nullptr) const;

    // Keys of the settings file, in one place. The three program keys are
    // read from the administrator's settings only (OutsidePrograms.h).
    static const char *const KeyOfficeType;
    static const char *const KeyInstallationId;
    static const char *const KeyReportHeaderText;
    static const char *const KeyProductWebSite;
    static const char *const KeyOnlineHelpPage;
    static const char *const KeyElectronicClaimsPage;
    // Where an earlier set-up named the office's group: never read, since
    // every member may write this file (OfficeGroup keeps it now); the
    // set-up removes it.
    static const char *const KeyOfficeGroup;
    static const char *const KeyCreditCardProgram;
    static const char *const KeyReportProgram;
    static const char *const KeySendmailPath;

    static constexpr const char *DefaultSendmailPath = "/usr/sbin/sendmail";
    static constexpr const char *DefaultProductWebSite = "https://www.zentasuite.com";
    static constexpr const char *DefaultOnlineHelpPage = "https://www.zentasuite.com/orvo_help/index.htm";
    static constexpr const char *DefaultElectronicClaimsPage = "https://www.zentasuite.com/eclaims.htm";
    // Where the credit-card program installs itself by default; an office
    // that runs it elsewhere sets its path here.
    static constexpr const char *DefaultCreditCardProgram = "C:\\Program Files\\X-Charge\\XCharge66.exe";

private:
    QString m_path;
};

} // namespace zset
