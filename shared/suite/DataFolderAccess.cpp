#include "shared/suite/DataFolderAccess.h"

#include "platform/os/MountTable.h"
#include "shared/suite/DataFolderPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <grp.h>
#include <sys/stat.h>

namespace zshared {

namespace {

// "read and enter", "read, write and enter": what others may do, in words.
QString rightsOf(mode_t mode, bool folder)
{
    QStringList rights;
    if (mode & S_IROTH)
        rights << QStringLiteral("read");
    if (mode & S_IWOTH)
        rights << QStringLiteral("write");
    if (folder && (mode & S_IXOTH))
        rights << QStringLiteral("enter");
    const QString last = rights.takeLast();
    return rights.isEmpty() ? last : rights.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString octal(mode_t mode)
{
    return QStringLiteral("%1").arg(int(mode & 07777), 4, 8, QLatin1Char('0'));
}

// As a shell takes it, quoted where it must be.
QString shellWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./,:=+-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

QString DataFolderAccess::openToOthers(const QString &folder)
{
    const QString path = QDir(folder).canonicalPath();
    const std::optional<zos::MountEntry> mount = zos::mountHolding(zos::parseMountInfo(zos::readMountTable()), path);
    if (!mount || !zos::modesDecideAccess(*mount))
        return {};
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_IRWXO))
        return {};

    QString databases;
    QStringList openOnes;
    mode_t databaseModes = 0;
    for (const QString &name : DataFolderPath::databaseFiles()) {
        struct stat db
        {};
        if (::lstat(QFile::encodeName(QDir(path).filePath(name)).constData(), &db) == 0 && S_ISREG(db.st_mode)
            && (db.st_mode & (S_IROTH | S_IWOTH))) {
            openOnes << name;
            databaseModes |= db.st_mode & (S_IROTH | S_IWOTH);
        }
    }
    if (!openOnes.isEmpty())
        databases = QStringLiteral(", and %1 its databases %2")
                        .arg(rightsOf(databaseModes, false), openOnes.join(QStringLiteral(", ")));

    // The set-up gives the folder to the group it is told (the user's own
    // without one): the folder's, so that the office's stays the office's.
    const struct group *g = ::getgrgid(st.st_gid);
    QStringList command{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-setup")), path,
                        QStringLiteral("--group"), g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid)};
    for (QString &word : command)
        word = shellWord(word);
    return QStringLiteral("every account of this computer may %1 it (mode %2)%3: the patients' records in it "
                          "are open to all of them."
                          "\nClose it to everyone but the office's group with the set-up: %4 (see the administration "
                          "guide, \"Who may read the data folder\").")
        .arg(rightsOf(st.st_mode, true), octal(st.st_mode), databases, command.join(QLatin1Char(' ')));
}

} // namespace zshared
