/*
 * Small helpers that put files, scripts and old time stamps in place for tests and read back what
 * programs left behind. They share no state, and the writing ones do not report a failed open or
 * write.
 */
#include "tests/support/TestFiles.h"

#include "platform/os/ReplaceFile.h"
#include "tests/support/WindowWaits.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>

namespace ztest {

void writeFile(const QString &path, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("old");
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

// The mode is set by chmod after the file is closed, so the process's umask does not narrow it,
// and a mode without write permission does not hinder the writing.
void writeContent(const QString &path, const QByteArray &content, int mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Looks in the folder itself, not in those below, and returns bare names in sorted order.
QStringList writersTemporaryFiles(const QString &folder)
{
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    found.removeIf([](const QString &name) { return !zos::isTemporaryName(name); });
    return found;
}

bool makeOld(const QString &path, int days)
{
    // Folders too, and a link itself rather than what it points to.
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; only the modification time in times[1] changes.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(QDateTime::currentDateTime().addDays(-days).toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Adds the owner's right to run the file to the rights it already has; the "#!/bin/sh" line lets
// it be started directly.
QString writeScript(const QString &path, const QString &body)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

// Only standard output is returned, so a tool that cannot start or a statement that fails before
// printing gives an empty string.
QString sqlite(const QString &database, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {database, sql});
    p.waitForFinished(Patience);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace ztest
