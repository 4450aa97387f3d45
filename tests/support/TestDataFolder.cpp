#include "tests/support/TestDataFolder.h"

#include "setup/DataFolderSetup.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <memory>

namespace ztest {

namespace {
// The set-up is made once per test program and copied for every folder a
// test asks for. The logins are stored as the set-up stores them, hashed,
// but with the cheapest hash settings: a hash records its own settings, so
// every log-in a test makes is checked at that cost too (the programs and
// the set-up keep full strength).
const QTemporaryDir &templateFolder()
{
    static std::unique_ptr<QTemporaryDir> dir = [] {
        // The programs' log-in re-hashes what was not made at the process's
        // cost; the fixtures' cheap hashes are that cost in a test program.
        zsec::setStoredHashCost(zsec::HashCost::Quick);
        auto d = std::make_unique<QTemporaryDir>();
        zsetup::DataFolderSetup setup(d->path());
        setup.applySchema();
        setup.makeFolders();
        setup.writeSettings();
        setup.installFiles();
        zdb::Database db = zdb::Database::open(d->path(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        const auto quick = [](const QString &password) {
            return zsec::hashPassword(password, zsec::HashCost::Quick);
        };
        config.setValues({QStringLiteral("Password1"), QStringLiteral("Password2"), QStringLiteral("Password3"),
                          QStringLiteral("Password4"), QStringLiteral("Password10")},
                         {TestLogins::AdminUser, quick(TestLogins::AdminPassword), TestLogins::User,
                          quick(TestLogins::UserPassword), quick(TestLogins::ErasePassword)});
        config.update();
        return d;
    }();
    return *dir;
}

void copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(src.relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// For a template with folders: makes its first folder (unique) and the
// ones below, and returns the first; the template then names the last one
// inside them.
QString makeParents(QString *nameTemplate)
{
    const qsizetype slash = nameTemplate->lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    const QStringList parents = nameTemplate->left(slash).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QTemporaryDir top(QDir::tempPath() + QLatin1Char('/') + parents.value(0));
    top.setAutoRemove(false);
    const QString inner = QStringList(parents.mid(1)).join(QLatin1Char('/'));
    QDir().mkpath(QDir(top.path()).filePath(inner));
    *nameTemplate = QDir(top.path()).filePath(inner) + nameTemplate->mid(slash);
    return top.path();
}

QString templatePath(const QString &nameTemplate)
{
    if (nameTemplate.isEmpty())
        return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-XXXXXX");
    return QDir::isAbsolutePath(nameTemplate) ? nameTemplate : QDir::tempPath() + QLatin1Char('/') + nameTemplate;
}

QString withParents(const QString &nameTemplate, QString *top)
{
    QString name = nameTemplate;
    *top = makeParents(&name);
    return templatePath(name);
}
} // namespace

TestDataFolder::TestDataFolder(const QString &nameTemplate)
    : m_dir(withParents(nameTemplate, &m_top))
{
    const QTemporaryDir &tmpl = templateFolder();
    copyTree(tmpl.path(), m_dir.path());
    m_valid = m_dir.isValid() && QFile::exists(m_dir.filePath(QStringLiteral("ORVO_DataBase.mdb")));
}

TestDataFolder::~TestDataFolder()
{
    if (!m_top.isEmpty())
        QDir(m_top).removeRecursively();
}

QString programPath(const QString &name)
{
    QString dir = qEnvironmentVariable("ZENTA_BIN_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return QDir(dir).filePath(name);
}

} // namespace ztest
