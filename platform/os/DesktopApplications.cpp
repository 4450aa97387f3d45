#include "platform/os/DesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

namespace {

// key -> list of values, per group of one file of the desktop's
// key-file format ("[Group]", "key=value;value;").
using KeyFile = QHash<QString, QHash<QString, QStringList>>;

// The first of the desktop's files that could not be read for a limit of the
// account or the computer (open files, memory), and why: a program for a
// kind may be named in it, so "no program" is not the answer then. One that
// is missing, or that this account may not read, is passed over, as the
// desktop's opener passes it over.
struct Unread
{
    QString file;
    int error = 0;
};

thread_local Unread *unread = nullptr;

void noteUnread(const QString &path, int error)
{
    if (unread && unread->error == 0 && (error == EMFILE || error == ENFILE || error == ENOMEM)) {
        unread->file = path;
        unread->error = error;
    }
}

// The content of one of the desktop's small files (a regular file: a FIFO
// in its place is not waited on); empty when there is none.
QByteArray readDesktopFile(const QString &path)
{
    // The desktop's own configuration and applications folders: not a file
    // of the data folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        noteUnread(path, errno);
        return {};
    }
    QByteArray content;
    struct stat st
    {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 4 * 1024 * 1024) {
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                noteUnread(path, errno);
            if (got <= 0)
                break;
            content.append(buffer, got);
        }
    }
    ::close(fd);
    return content;
}

KeyFile readKeyFile(const QString &path)
{
    KeyFile groups;
    QString group;
    const QStringList lines = QString::fromUtf8(readDesktopFile(path)).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(equals).trimmed();
        QStringList values;
        for (const QString &value : line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!value.trimmed().isEmpty())
                values << value.trimmed();
        groups[group][key] = values;
    }
    return groups;
}

QString home()
{
    return QDir::homePath();
}

// A list of folders from an XDG variable, or its default.
QStringList folders(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList out;
    for (const QString &dir : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << QDir::cleanPath(dir);
    return out;
}

QString folder(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::cleanPath(value.isEmpty() ? fallback : value);
}

// The desktops of the session ("GNOME", "KDE"), lower case, for their own
// mimeapps.list files.
QStringList currentDesktops()
{
    QStringList out;
    for (const QString &name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << name.toLower();
    return out;
}

QStringList applicationFolders()
{
    QStringList out;
    for (const QString &dir : QStringList{folder("XDG_DATA_HOME", home() + QStringLiteral("/.local/share"))}
                                  + folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        out << dir + QStringLiteral("/applications");
    return out;
}

// Every mimeapps.list, the one that decides first.
QStringList mimeappsLists()
{
    QStringList dirs{folder("XDG_CONFIG_HOME", home() + QStringLiteral("/.config"))};
    dirs += folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    dirs += applicationFolders();
    QStringList out;
    for (const QString &dir : dirs) {
        for (const QString &desktop : currentDesktops())
            out << dir + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        out << dir + QStringLiteral("/mimeapps.list");
    }
    return out;
}

// The first word of a command line of a desktop entry, unquoted.
QString commandOf(const QString &exec)
{
    const QString text = exec.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        const qsizetype end = text.indexOf(QLatin1Char('"'), 1);
        return end < 0 ? QString() : text.mid(1, end - 1);
    }
    return text.section(QLatin1Char(' '), 0, 0);
}

bool isInstalled(const QString &command)
{
    if (command.isEmpty())
        return false;
    if (command.contains(QLatin1Char('/'))) {
        // A program a desktop entry names: not a file of the data folder.
        const QFileInfo info(command);
        return info.isFile() && info.isExecutable(); // a program: not a file of the data folder
    }
    return !QStandardPaths::findExecutable(command).isEmpty();
}

// The desktop entry's values, or nothing when it is not one.
QHash<QString, QStringList> desktopEntry(const QString &path)
{
    return readKeyFile(path).value(QStringLiteral("Desktop Entry"));
}

bool isUsableEntry(const QHash<QString, QStringList> &entry)
{
    const auto value = [&entry](const char *key) { return entry.value(QLatin1String(key)).join(QLatin1Char(';')); };
    if (entry.isEmpty() || value("Hidden") == QLatin1String("true"))
        return false;
    if (!value("Type").isEmpty() && value("Type") != QLatin1String("Application"))
        return false;
    if (!value("TryExec").isEmpty() && !isInstalled(value("TryExec")))
        return false;
    return isInstalled(commandOf(value("Exec")));
}

// Finds desktop entries by their identifier: the path below an
// applications folder with "/" written "-"; the first folder that has it
// decides.
class Entries
{
public:
    Entries()
        : m_folders(applicationFolders())
    {
    }

    bool usable(const QString &id)
    {
        const auto known = m_usable.constFind(id);
        if (known != m_usable.cend())
            return *known;
        bool ok = false;
        const QString path = find(id);
        if (!path.isEmpty())
            ok = isUsableEntry(desktopEntry(path));
        m_usable.insert(id, ok);
        return ok;
    }

    // Every entry's identifier and path, the first folder's first.
    QList<QPair<QString, QString>> all() const
    {
        QList<QPair<QString, QString>> out;
        QSet<QString> seen;
        for (const QString &dir : m_folders) {
            // A folder that cannot be opened is no answer (the walk below
            // would only find nothing in it).
            const int probe = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (probe < 0)
                noteUnread(dir, errno);
            else
                ::close(probe);
            // The desktop's applications folders: not a file of the data
            // folder.
            QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QString id = QDir(dir).relativeFilePath(path);
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                if (!seen.contains(id)) {
                    seen.insert(id);
                    out.append({id, path});
                }
            }
        }
        return out;
    }

private:
    QString find(const QString &id) const
    {
        if (id.contains(QLatin1Char('/')) || !id.endsWith(QLatin1String(".desktop")))
            return {};
        for (const QString &dir : m_folders) {
            // The desktop's entries: not a file of the data folder.
            if (QFileInfo(dir + QLatin1Char('/') + id).isFile())
                return dir + QLatin1Char('/') + id;
            // "kde4-okular.desktop" may be kde4/okular.desktop.
            for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0;
                 dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
                const QString nested = dir + QLatin1Char('/') + id.left(dash) + QLatin1Char('/') + id.mid(dash + 1);
                // The desktop's entries: not a file of the data folder.
                if (QFileInfo(nested).isFile())
                    return nested;
            }
        }
        return {};
    }

    QStringList m_folders;
    QHash<QString, bool> m_usable;
};

} // namespace

QStringList documentKinds(const QString &fileName, const QByteArray &head)
{
    if (fileName.isEmpty())
        return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(fileName, head);
    if (!type.isValid())
        return {};
    QStringList kinds{type.name()};
    kinds += type.aliases();
    kinds += type.allAncestors();
    kinds.removeDuplicates();
    return kinds;
}

QStringList addressKinds(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    return {QStringLiteral("x-scheme-handler/") + url.scheme().toLower()};
}

bool desktopHasProgramFor(const QStringList &kinds, QString *unreadFile, int *unreadError)
{
    if (unreadFile)
        unreadFile->clear();
    if (unreadError)
        *unreadError = 0;
    if (kinds.isEmpty())
        return false;
    Unread noted;
    unread = &noted;
    const auto done = qScopeGuard([&] {
        unread = nullptr;
        if (unreadFile)
            *unreadFile = noted.file;
        if (unreadError)
            *unreadError = noted.error;
    });
    Entries entries;
    // Associations a list of higher standing removed: "kind\nid".
    QSet<QString> removed;
    const auto pair = [](const QString &kind, const QString &id) { return kind + QLatin1Char('\n') + id; };
    const auto anyUsable = [&](const QHash<QString, QStringList> &group) {
        for (const QString &kind : kinds)
            for (const QString &id : group.value(kind))
                if (!removed.contains(pair(kind, id)) && entries.usable(id))
                    return true;
        return false;
    };

    for (const QString &list : mimeappsLists()) {
        const KeyFile groups = readKeyFile(list);
        if (anyUsable(groups.value(QStringLiteral("Default Applications")))
            || anyUsable(groups.value(QStringLiteral("Added Associations"))))
            return true;
        const QHash<QString, QStringList> gone = groups.value(QStringLiteral("Removed Associations"));
        for (const QString &kind : kinds)
            for (const QString &id : gone.value(kind))
                removed.insert(pair(kind, id));
    }
    for (const QString &dir : applicationFolders()) {
        if (anyUsable(readKeyFile(dir + QStringLiteral("/defaults.list")).value(QStringLiteral("Default Applications")))
            || anyUsable(readKeyFile(dir + QStringLiteral("/mimeinfo.cache")).value(QStringLiteral("MIME Cache"))))
            return true;
    }
    // Entries the caches do not list yet (one added by hand, or a cache not
    // brought up to date) still open their kinds.
    for (const auto &[id, path] : entries.all()) {
        const QHash<QString, QStringList> entry = desktopEntry(path);
        for (const QString &kind : kinds)
            if (entry.value(QStringLiteral("MimeType")).contains(kind) && !removed.contains(pair(kind, id))
                && isUsableEntry(entry))
                return true;
    }
    return false;
}

} // namespace zos
