#include "platform/os/RuntimeFolder.h"

#include "platform/os/FileWriteCause.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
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

// A failure that is no fault of the folder's: the disk that holds it full,
// or the account's limits. Told by its cause, with what mends it.
static bool lackOfRoom(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EMFILE:
    case ENFILE:
    case EROFS:
    case EIO:
    case ENOMEM:
        return true;
    default:
        return false;
    }
}

// madeError: the system's error number when the folder could not be made.
static QString makePrivateFolder(const QString &path, int *madeError = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        if (madeError)
            *madeError = error;
        return QStringLiteral("it cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
    // Someone else's folder of that name, or one that others may write into,
    // must not hold our block.
    return privateFolderProblem(path);
}

// The account's home, where the programs keep what they share when the
// session has no runtime folder: $HOME, or the home the account's entry
// names where that is not set.
static QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    const struct passwd *account = ::getpwuid(::getuid());
    return account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
}

// Why others could make a name in the home before this account does; empty
// when only the account (or the superuser, where the home is the
// superuser's) may write it. The home itself may be reached through a link
// (it is the system's, as a session's runtime folder is).
static QString homeProblem(const QString &home)
{
    if (home.isEmpty())
        return QStringLiteral("the account has no home (HOME is not set, and the account's entry names none)");
    struct stat st
    {};
    if (::stat(QFile::encodeName(home).constData(), &st) != 0)
        return QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is a file, not a folder");
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return QStringLiteral("it belongs to another user (user id %1; you are %2)").arg(st.st_uid).arg(::getuid());
    if ((st.st_mode & 022) != 0)
        return QStringLiteral("others may make names in it (mode %1, where a home only you may write keeps them "
                              "yours)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

// This computer's own part of the fallback in the home: a home shared by
// several computers (over NFS) holds one for each, since what the programs
// share lives on one computer only. Taken from the system's machine
// identifier, else its host name.
static QString computerPart()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    if (id.size() >= 12)
        return QString::fromLatin1(id.left(12)).toLower();
    QString host = QSysInfo::machineHostName().left(32);
    for (QChar &c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return host.isEmpty() ? QStringLiteral("this-computer") : host;
}

// A local socket's path is at most 107 bytes; the programs' longest name
// in the folder ("ZentaAppointment.instance") leaves it this much.
static constexpr int MostFolderBytes = 107 - 1 - int(sizeof "ZentaAppointment.instance" - 1);

QString runtimeFolder(QString *problem)
{
    const QString sessionFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool session = !sessionFolder.isEmpty() && QFileInfo(sessionFolder).isDir();
    if (session) {
        // Whoever may write the folder that holds ours may rename ours while
        // the programs run and put one of their own in its place: the
        // runtime folder must be this user's alone, as ours in it is.
        QString folder = sessionFolder;
        QString why = privateFolderProblem(sessionFolder, true);
        int madeError = 0;
        if (why.isEmpty()) {
            folder = sessionFolder + QStringLiteral("/zenta");
            why = makePrivateFolder(folder, &madeError);
            if (why.isEmpty())
                return folder;
        }
        if (!problem)
            return QString();
        if (lackOfRoom(madeError)) {
            *problem = QStringLiteral("The programs keep what they share while they run in %1, and that folder "
                                      "cannot be made: %2")
                           .arg(folder, runtimeFileProblem(folder, madeError, QStringLiteral("start the console again")));
            return QString();
        }
        struct stat st
        {};
        if (::stat(QFile::encodeName(sessionFolder).constData(), &st) == 0 && st.st_uid != ::getuid()) {
            const QString also = folder == sessionFolder
                                     ? QString()
                                     : QStringLiteral(", and %1 cannot be used: %2").arg(folder, why);
            *problem = QStringLiteral("XDG_RUNTIME_DIR names %1, the runtime folder of another user (user id %2; "
                                      "you are %3)%4.\nLog in to the desktop with your own account (a session "
                                      "taken over with su or sudo keeps the other user's XDG_RUNTIME_DIR) and start "
                                      "the console again.")
                           .arg(sessionFolder)
                           .arg(st.st_uid)
                           .arg(::getuid())
                           .arg(also);
        } else if (folder == sessionFolder) {
            *problem = QStringLiteral("The programs keep what they share while they run in %1, the runtime folder "
                                      "XDG_RUNTIME_DIR names, and that folder cannot be used: %2.\nLog in to the "
                                      "desktop again (its session makes that folder for you alone), or close it to "
                                      "others (chmod 700 %1), then start the console again.")
                           .arg(folder, why);
        } else {
            *problem = QStringLiteral("The programs keep what they share while they run in %1, and that folder "
                                      "cannot be used: %2.\nAsk your administrator to remove it (it is made again, "
                                      "for you alone, at the next start), then start the console again.")
                           .arg(folder, why);
        }
        return QString();
    }

    // Without a session runtime folder: a private folder in the account's
    // own home, never in the temporary folder, where any other account of
    // the computer could make the name first (a folder of its own, a link)
    // and so keep the console from starting.
    const QString home = homeFolder();
    const QString base = QDir(home).filePath(QStringLiteral(".zenta-runtime"));
    const QString folder = base + QLatin1Char('/') + computerPart();
    // What stands in the way: the home (none, another's, open to others, or
    // one nothing can be made in), a folder of that name there that is not
    // the account's alone, or a path too long.
    enum class Cure { Home, Remove, Shorter } cure = Cure::Home;
    QString place = home;
    QString why = homeProblem(home);
    int madeError = 0;
    for (const QString &own : {base, folder}) {
        if (!why.isEmpty())
            break;
        place = own;
        if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
            madeError = errno;
            why = QStringLiteral("it cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(madeError)));
            cure = Cure::Home;
        } else {
            why = privateFolderProblem(own);
            cure = Cure::Remove;
        }
    }
    if (why.isEmpty() && QFile::encodeName(folder).size() > MostFolderBytes) {
        why = QStringLiteral("its path is too long for the programs' sockets (%1 bytes, at most %2)")
                  .arg(QFile::encodeName(folder).size())
                  .arg(MostFolderBytes);
        cure = Cure::Shorter;
    }
    if (why.isEmpty())
        return folder;
    if (!problem)
        return QString();
    if (lackOfRoom(madeError)) {
        *problem = QStringLiteral("The programs keep what they share while they run in %1 (this session has no "
                                  "runtime folder: XDG_RUNTIME_DIR is not set), and %2 cannot be made: %3")
                       .arg(folder, place,
                            runtimeFileProblem(place, madeError, QStringLiteral("start the console again")));
        return QString();
    }
    const QString what = place == home
                             ? QStringLiteral("your home %1").arg(home.isEmpty() ? QStringLiteral("(none)") : home)
                             : place;
    const QString cures[] = {
        QStringLiteral("ask your administrator for a home that only you may write"),
        QStringLiteral("remove %1 (or ask your administrator to; it is made again, for you alone, at the next "
                       "start)")
            .arg(place),
        QStringLiteral("ask your administrator for a home with a shorter path"),
    };
    *problem = QStringLiteral("The programs keep what they share while they run in %1 (this session has no runtime "
                              "folder: XDG_RUNTIME_DIR is not set), and %2 cannot be used: %3.\nLog in to a desktop "
                              "session (which makes a runtime folder for you alone), or %4, then start the console "
                              "again.")
                   .arg(folder, what, why, cures[int(cure)]);
    return QString();
}

QString runtimeFileProblem(const QString &path, int errorNumber, const QString &startAgain)
{
    QString cure;
    switch (errorNumber) {
    case ENOSPC:
        cure = QStringLiteral("Make room on that disk (or ask your administrator to)");
        break;
    case EDQUOT:
        cure = QStringLiteral("Remove files of yours you no longer need there (or ask your administrator for a larger "
                              "share)");
        break;
    case EFBIG:
        cure = QStringLiteral("Ask your administrator to raise the account's limit of a file's size");
        break;
    case EMFILE:
    case ENFILE:
        cure = QStringLiteral("Close other programs");
        break;
    case EROFS:
    case EIO:
        cure = QStringLiteral("Ask your administrator to mend that disk");
        break;
    case ENOMEM:
        cure = QStringLiteral("Close other programs");
        break;
    default:
        // Something of the runtime folder's own: what a new session
        // makes afresh.
        return QStringLiteral("%1.\nClose every program of Zenta that still runs, then %2; if it fails again, log out "
                              "of the desktop and in again.")
            .arg(fileWriteCause(path, errorNumber), startAgain);
    }
    return QStringLiteral("%1.\n%2, then %3.").arg(fileWriteCause(path, errorNumber), cure, startAgain);
}

QString privateRuntimeFolder(const QString &name)
{
    const QString base = runtimeFolder();
    if (base.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QString folder = base + QLatin1Char('/') + name;
    return makePrivateFolder(folder).isEmpty() ? folder : QString();
}

namespace {
RuntimeFolderForQt *g_heldForQt = nullptr;
}

RuntimeFolderForQt::RuntimeFolderForQt()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/zenta-qt-runtime-XXXXXX";
    // Made with the owner's rights alone, under a name that was free.
    if (!::mkdtemp(folder.data()))
        return; // Qt then makes its own, as before
    m_folder = folder;
    qputenv("XDG_RUNTIME_DIR", m_folder);
    g_heldForQt = this;
}

RuntimeFolderForQt::~RuntimeFolderForQt()
{
    done();
}

void RuntimeFolderForQt::done()
{
    if (m_folder.isEmpty())
        return;
    qunsetenv("XDG_RUNTIME_DIR");
    ::rmdir(m_folder.constData());
    m_folder.clear();
    if (g_heldForQt == this)
        g_heldForQt = nullptr;
}

void RuntimeFolderForQt::doneNow()
{
    if (g_heldForQt)
        g_heldForQt->done();
}

} // namespace zos
