#pragma once

#include <QString>
#include <QVariant>

namespace zset {

// The installation's own settings, written by whoever installed the
// programs: the file "zenta-admin.ini" beside them. What the suite runs
// (the credit-card program, the report program, the mail system's sendmail)
// and whether it may speak FTP without TLS is decided here, never in the
// data folder's Zenta.ini, which every office account may write. The file
// counts only while neither it nor its folder can be changed by anyone but
// their owner (the system's administrator, or the one user who runs the
// suite from a folder of their own); otherwise nothing of it is read.
class AdminSettings
{
public:
    static constexpr const char *FileName = "zenta-admin.ini";
    // Names another file in place of the one beside the programs (a test,
    // or programs run from a build folder); the same rule holds for it.
    static constexpr const char *FileVariable = "ZENTA_ADMIN_SETTINGS";

    // The file of the running programs.
    AdminSettings();
    explicit AdminSettings(const QString &filePath);

    static QString defaultFilePath();
    QString filePath() const { return m_path; }
    // Whether the file is there and only its owner can change it (and its
    // folder).
    bool isTrusted() const;
    // When the file is there but not read because others than its owner
    // may change it or its folder: which, who, what follows (consequence,
    // a sentence of the caller's), and the modes it needs, in plain words
    // ("The administrator's settings file /opt/zenta/zenta-admin.ini is
    // passed over, ...: the group may change the file (mode 0664).\n
    // <consequence>\nIt counts only while ..."); empty otherwise.
    QString passedOverText(const QString &consequence = QString()) const;
    // Whether a file passed over names the key (what it says is never used).
    bool passedOverNames(const QString &key) const;

    // A setting, or fallback when the file does not count or lacks it.
    // A file that counts and could not be read throws zos::FileReadError
    // (the file and the cause): its fallback is not the administrator's.
    QVariant value(const QString &key, const QVariant &fallback = {}) const;

    // FTP without TLS (the password and the statistics readable on the
    // way): only when set to true here.
    bool allowsPlainFtp() const;

    // Keys of the file (the program keys are those of InstallSettings).
    static const char *const KeyAllowPlainFtp;

private:
    QString m_path;
};

} // namespace zset
