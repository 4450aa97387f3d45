#pragma once

#include <QString>
#include <QTemporaryDir>

namespace ztest {

// The logins every test data folder has.
struct TestLogins
{
    static inline const QString AdminUser = QStringLiteral("Admin");
    static inline const QString AdminPassword = QStringLiteral("Admin-pass1");
    static inline const QString User = QStringLiteral("Clerk");
    static inline const QString UserPassword = QStringLiteral("Clerk-pass1");
    static inline const QString ErasePassword = QStringLiteral("Erase-pass1");
};

// A temporary data folder made by the set-up command, removed with the object.
class TestDataFolder
{
public:
    // nameTemplate: the folder's name in the temporary folder, its last
    // "XXXXXX" made unique (e.g. "Office Data XXXXXX"); empty for the default.
    // It may name folders inside folders ("Ωmega XXXXXX/sub/Data XXXXXX",
    // for a long path): the first one's "XXXXXX" is made unique too, and all
    // of them go with the object.
    explicit TestDataFolder(const QString &nameTemplate = QString());
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder &) = delete;
    TestDataFolder &operator=(const TestDataFolder &) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_valid; }

private:
    QString m_top; // the outermost folder made for a template with folders
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// Where a program of the suite was built (ZENTA_BIN_DIR).
QString programPath(const QString &name);

} // namespace ztest
