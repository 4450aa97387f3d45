#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>

namespace ztest {

// The administrator's settings of the installation (zset::AdminSettings) for
// this test and the programs it starts: a file only its owner can change,
// in a folder of its own, named by ZENTA_ADMIN_SETTINGS. Restores the
// variable when destroyed.
class AdminSettingsFile
{
public:
    AdminSettingsFile();
    ~AdminSettingsFile();
    AdminSettingsFile(const AdminSettingsFile &) = delete;
    AdminSettingsFile &operator=(const AdminSettingsFile &) = delete;

    void setValue(const QString &key, const QVariant &value);
    QString filePath() const;
    // What the user is told of a program the data folder's Zenta.ini names
    // under key, which is not run.
    QString notRunMessage(const QString &program, const QString &key) const;

private:
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_previous;
};

} // namespace ztest
