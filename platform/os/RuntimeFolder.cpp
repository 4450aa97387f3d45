#include "platform/os/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

// Why the folder cannot hold what this user's programs share; empty when it
// is a folder of this user that nobody else may enter or change. The
// session's own runtime folder may be reached through a link (the link is
// no place another user may write); ours inside it may not.
static QString privateFolderProblem(const QString &path, bool followLink = false)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(path);
    if ((followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link, not a folder");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is a file, not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("it belongs to another user (user id %1; you are %2)").arg(st.st_uid).arg(::getuid());
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("others may enter or change it (mode %1, where only 0700 keeps it yours)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

static QString makePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("it cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Someone else's folder of that name, or one that others may write into,
    // must not hold our block.
    return privateFolderProblem(path);
}

// Why others could take the place of a folder in the temporary folder: one
// that others may write, unless its sticky bit (as /tmp has) keeps each
// name its owner's; empty when they cannot.
static QString sharedHolderProblem(const QString &path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if ((st.st_mode & S_ISVTX) != 0 || (st.st_mode & 022) == 0)
        return QString();
    return QStringLiteral("others may rename what it holds (mode %1, without the sticky bit that /tmp has)")
        .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

QString runtimeFolder(QString *problem)
{
    const QString sessionFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool session = !sessionFolder.isEmpty() && QFileInfo(sessionFolder).isDir();
    const QString temp = QDir::tempPath();
    const QString base = session ? sessionFolder : temp + QStringLiteral("/zenta-runtime-%1").arg(::getuid());
    // Whoever may write the folder that holds ours may rename ours while the
    // programs run and put one of their own in its place: the runtime
    // folder must be this user's alone, as ours in it is; the temporary
    // folder that holds the fallback must keep its names their owners'.
    QString folder = temp;
    QString why = session ? QString() : sharedHolderProblem(temp);
    if (why.isEmpty()) {
        folder = base;
        why = session ? privateFolderProblem(base, true) : makePrivateFolder(base);
    }
    if (why.isEmpty()) {
        folder = base + QStringLiteral("/zenta");
        why = makePrivateFolder(folder);
        if (why.isEmpty())
            return folder;
    }
    if (!problem)
        return QString();
    struct stat st
    {};
    if (session && ::stat(QFile::encodeName(base).constData(), &st) == 0 && st.st_uid != ::getuid()) {
        const QString also = folder == base ? QString()
                                            : QStringLiteral(", and %1 cannot be used: %2").arg(folder, why);
        *problem = QStringLiteral("XDG_RUNTIME_DIR names %1, the runtime folder of another user (user id %2; you "
                                  "are %3)%4.\nLog in to the desktop with your own account (a session taken over "
                                  "with su or sudo keeps the other user's XDG_RUNTIME_DIR) and start the console "
                                  "again.")
                       .arg(base)
                       .arg(st.st_uid)
                       .arg(::getuid())
                       .arg(also);
    } else if (session && folder == base) {
        *problem = QStringLiteral("The programs keep what they share while they run in %1, the runtime folder "
                                  "XDG_RUNTIME_DIR names, and that folder cannot be used: %2.\nLog in to the "
                                  "desktop again (its session makes that folder for you alone), or close it to "
                                  "others (chmod 700 %1), then start the console again.")
                       .arg(folder, why);
    } else if (!session && folder == temp) {
        *problem = QStringLiteral("The programs keep what they share while they run in %1 (this session has no "
                                  "runtime folder: XDG_RUNTIME_DIR is not set), and the temporary folder %2 that "
                                  "holds it cannot be used: %3.\nLog in to a desktop session (which makes a "
                                  "runtime folder for you alone), or ask your administrator to give %2 the sticky "
                                  "bit (chmod +t), then start the console again.")
                       .arg(base, temp, why);
    } else {
        *problem = QStringLiteral("The programs keep what they share while they run in %1%2, and that folder cannot "
                                  "be used: %3.\nAsk your administrator to remove it (it is made again, for you "
                                  "alone, at the next start), then start the console again.")
                       .arg(folder,
                            session
                                ? QString()
                                : QStringLiteral(" (this session has no runtime folder: XDG_RUNTIME_DIR is not set)"),
                            why);
    }
    return QString();
}

QString privateRuntimeFolder(const QString &name)
{
    const QString base = runtimeFolder();
    if (base.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QString folder = base + QLatin1Char('/') + name;
    return makePrivateFolder(folder).isEmpty() ? folder : QString();
}

} // namespace zos
