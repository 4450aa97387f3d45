#include "platform/os/FileWriteCause.h"

#include "platform/os/Accounts.h"
#include "platform/os/SetUpCommand.h"
#include "platform/settings/OfficeGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

namespace {

// The set-up command that gives the folder back to the office's group: the
// one the set-up kept in it where only its owner may change it, else the
// group that owns it, as the set-up leaves it (a copy restored by another
// account has that account's group); a word standing for it when that group
// has no name.
QString giveBackCommand(const QString &folder)
{
    const QString office = zset::OfficeGroup::stored(folder);
    if (!office.isEmpty())
        return setUpCommand(folder, office);
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0)
        if (const struct group *g = ::getgrgid(st.st_gid))
            return setUpCommand(folder, QString::fromLocal8Bit(g->gr_name));
    return setUpCommand(folder, QStringLiteral("<the office's group>"), false);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString systemText(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

// The clean absolute form of a path, and of the data folder when the path
// lies in it (empty when not).
struct Place
{
    QString path;
    QString dataFolder;
};

Place placeOf(const QString &path, const QString &dataFolder)
{
    Place place{QDir::cleanPath(QFileInfo(path).absoluteFilePath()), QString()};
    if (!dataFolder.isEmpty()) {
        const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
        if (place.path == data || place.path.startsWith(data + QLatin1Char('/')))
            place.dataFolder = data;
    }
    return place;
}

// A folder as the office knows it.
QString folderName(const QString &folder, const Place &place)
{
    return folder == place.dataFolder ? QStringLiteral("the data folder \"%1\"").arg(shown(folder))
                                      : QStringLiteral("the folder \"%1\"").arg(shown(folder));
}

// The disk itself, wherever on it the place lies, and the limits of this
// account and of the computer, whatever the place.
QString diskCause(const QString &place, int error)
{
    switch (error) {
    case EMFILE:
        return QStringLiteral("there are too many open files for this account to open \"%1\" (close other "
                              "programs, or ask the administrator to raise the account's limit of open files)")
            .arg(shown(place));
    case ENFILE:
        return QStringLiteral("there are too many open files on this computer to open \"%1\" (close other programs)")
            .arg(shown(place));
    case ENOSPC:
        return QStringLiteral("the disk that holds \"%1\" is full").arg(shown(place));
    case EDQUOT:
        return QStringLiteral("this account's share of the disk that holds \"%1\" is used up").arg(shown(place));
    case EFBIG:
        return QStringLiteral("the file would be larger than this account may write (\"%1\")").arg(shown(place));
    case EROFS:
        return QStringLiteral("the disk that holds \"%1\" can only be read").arg(shown(place));
    case EIO:
        return QStringLiteral("the disk that holds \"%1\" could not be written (an input/output error)")
            .arg(shown(place));
    default:
        return QString();
    }
}

bool refused(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) != 0 && errno == EACCES;
}

// What stands in the way of the folder, from the data folder (or the top)
// down to it: a part missing, a part that is no folder, one this account may
// not enter; then the folder itself when this account may not write in it.
QString wayCause(const QString &folder, const Place &place)
{
    const QString top = place.dataFolder.isEmpty() ? QStringLiteral("/") : place.dataFolder;
    QStringList parts = QDir(top).relativeFilePath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() == 1 && parts.first() == QLatin1String("."))
        parts.clear();
    QString at = top;
    for (qsizetype i = -1; i < parts.size(); ++i) {
        if (i >= 0)
            at = QDir::cleanPath(at + QLatin1Char('/') + parts.at(i));
        struct stat st
        {};
        // The data folder is taken as given (it may be reached through a
        // link); every folder inside it is looked at as it stands.
        const QByteArray name = QFile::encodeName(at);
        const int looked = i < 0 ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
        if (looked != 0) {
            if (errno == ENOENT)
                return QStringLiteral("%1 is missing").arg(folderName(at, place));
            return QString();
        }
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("\"%1\" is a link, not a folder").arg(shown(at));
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("\"%1\" is a file, not a folder").arg(shown(at));
        if (at != folder && refused(at, X_OK))
            return notWritableByThisAccount(folderName(at, place), place.dataFolder);
    }
    if (refused(folder, W_OK | X_OK))
        return notWritableByThisAccount(folderName(folder, place), place.dataFolder);
    return QString();
}

} // namespace

QString notWritableByThisAccount(const QString &what, const QString &dataFolder)
{
    const QString account = QStringLiteral("%1 cannot be written by this account (%2)").arg(what, userName(::getuid()));
    if (dataFolder.isEmpty())
        return account;
    return account
           + QStringLiteral(": ask the administrator to give the office's group write permission back\n(%1)")
                 .arg(giveBackCommand(dataFolder));
}

QString fileWriteCause(const QString &path, int errorNumber, const QString &dataFolder)
{
    const Place place = placeOf(path, dataFolder);
    const QString file = shown(place.path);
    if (const QString disk = diskCause(place.path, errorNumber); !disk.isEmpty())
        return disk;
    if (heldElsewhere(errorNumber))
        return QStringLiteral("another program or workstation is using \"%1\"").arg(file);
    switch (errorNumber) {
    case ENOMEM:
        return QStringLiteral("there was not enough memory to write \"%1\"").arg(file);
    default:
        break;
    }
    if (const QString way = wayCause(QFileInfo(place.path).absolutePath(), place); !way.isEmpty())
        return way;
    struct stat st
    {};
    const bool there = ::lstat(QFile::encodeName(place.path).constData(), &st) == 0;
    if (there && S_ISDIR(st.st_mode))
        return QStringLiteral("\"%1\" is a folder, not a file").arg(file);
    // A link in the file's place is replaced itself where the file is
    // written anew, and refused where the file is written in place.
    if (there && S_ISLNK(st.st_mode) && errorNumber == ELOOP)
        return QStringLiteral("\"%1\" is a link, not a file").arg(file);
    if (there && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return QStringLiteral("\"%1\" is no plain file").arg(file);
    if (there && (errorNumber == EACCES || errorNumber == EPERM) && refused(place.path, W_OK))
        return notWritableByThisAccount(QStringLiteral("\"%1\"").arg(file), place.dataFolder);
    switch (errorNumber) {
    case ENOENT:
        if (!there)
            return QStringLiteral("there is no file \"%1\"").arg(file);
        break;
    case 0:
        return QStringLiteral("\"%1\" could not be written").arg(file);
    case ESTALE:
        return QStringLiteral("\"%1\" was not put in its place: its folder was moved or replaced while it was written")
            .arg(file);
    default:
        break;
    }
    return QStringLiteral("\"%1\" could not be written (%2)").arg(file, systemText(errorNumber));
}

QString fileReadCause(const QString &path, int errorNumber, const QString &dataFolder)
{
    const Place place = placeOf(path, dataFolder);
    const QString file = shown(place.path);
    // What stands at the name, looked at only for the words.
    struct stat st
    {};
    const bool there = ::stat(QFile::encodeName(place.path).constData(), &st) == 0;
    if (errorNumber == EISDIR || (there && S_ISDIR(st.st_mode)))
        return QStringLiteral("\"%1\" is a folder, not a file").arg(file);
    if (there && !S_ISREG(st.st_mode))
        return QStringLiteral("\"%1\" is no plain file").arg(file);
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return QStringLiteral("\"%1\" cannot be read by this account (%2)").arg(file, userName(::getuid()));
    case EMFILE:
    case ENFILE:
        return diskCause(place.path, errorNumber);
    case EIO:
        return QStringLiteral("the disk that holds \"%1\" could not be read (an input/output error)").arg(file);
    case ENOMEM:
        return QStringLiteral("there was not enough memory to read \"%1\"").arg(file);
    case ENOENT:
        return QStringLiteral("there is no file \"%1\"").arg(file);
    default:
        break;
    }
    if (heldElsewhere(errorNumber))
        return QStringLiteral("another program or workstation is using \"%1\"").arg(file);
    if (errorNumber == 0)
        return QStringLiteral("\"%1\" could not be read").arg(file);
    return QStringLiteral("\"%1\" could not be read (%2)").arg(file, systemText(errorNumber));
}

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case EFBIG:
        return QStringLiteral("the file would be larger than this account may write");
    case EMFILE:
        return QStringLiteral("there are too many open files for this account");
    case ENFILE:
        return QStringLiteral("there are too many open files on this computer");
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("this account's share of the disk is used up");
    case ENOMEM:
        return QStringLiteral("there is not enough memory (closing other programs makes room)");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

bool heldElsewhere(int errorNumber)
{
    return errorNumber == EBUSY || errorNumber == ETXTBSY || errorNumber == EAGAIN;
}

QString folderWriteCause(const QString &folder, int errorNumber, const QString &dataFolder)
{
    const Place place = placeOf(folder, dataFolder);
    if (const QString disk = diskCause(place.path, errorNumber); !disk.isEmpty())
        return disk;
    // A folder that is not there could not be made: the way to the folder
    // above, and the right to write in it, say why.
    struct stat st
    {};
    if (::lstat(QFile::encodeName(place.path).constData(), &st) != 0 && errno == ENOENT) {
        if (place.path != place.dataFolder) {
            if (const QString way = wayCause(QFileInfo(place.path).absolutePath(), place); !way.isEmpty())
                return way;
        }
        return QStringLiteral("%1 is missing").arg(folderName(place.path, place));
    }
    if (const QString way = wayCause(place.path, place); !way.isEmpty())
        return way;
    if (errorNumber == 0)
        return QStringLiteral("%1 could not be opened").arg(folderName(place.path, place));
    return QStringLiteral("%1 could not be opened (%2)").arg(folderName(place.path, place), systemText(errorNumber));
}

} // namespace zos
