#include "shared/suite/DataFolderPlace.h"

#include "platform/os/AccessControlList.h"
#include "platform/os/Accounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zshared {

namespace {

// The kernel's own bound on the links of one path.
constexpr int MostLinks = 40;

// The overflow id of the kind ("uid", "gid") where this process runs in a
// user namespace that leaves it unnamed: what the accounts (groups) the
// namespace does not map own shows as it. -1 outside such a namespace (the
// computer's own, whose map names every id), and where the map names that
// id itself (an account of the namespace's own).
qint64 unmappedOverflow(const char *kind)
{
    QFile overflow(QStringLiteral("/proc/sys/kernel/overflow%1").arg(QLatin1String(kind)));
    QFile map(QStringLiteral("/proc/self/%1_map").arg(QLatin1String(kind)));
    // The system's own files, not a file of the data folder.
    if (!overflow.open(QIODevice::ReadOnly) || !map.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 id = overflow.readAll().trimmed().toLongLong(&ok);
    if (!ok)
        return -1;
    for (const QByteArray &line : map.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 3)
            continue;
        const qint64 inside = fields.at(0).toLongLong();
        const qint64 count = fields.at(2).toLongLong();
        if (id >= inside && id < inside + count)
            return -1;
    }
    return id;
}

qint64 overflowAccount()
{
    static const qint64 id = unmappedOverflow("uid");
    return id;
}

qint64 overflowGroup()
{
    static const qint64 id = unmappedOverflow("gid");
    return id;
}

// Root, this account, or (in a user namespace) the accounts it cannot name.
bool trusted(uid_t uid)
{
    return uid == 0 || uid == ::geteuid() || qint64(uid) == overflowAccount();
}

// "root", "root or ann".
QString trustedAccounts()
{
    return ::geteuid() == 0 ? QStringLiteral("root") : QStringLiteral("root or %1").arg(zos::userName(::geteuid()));
}

// Who but root and this account is in the group: their names, at most a
// few, and "(no account is listed in it)" for a group no account is in
// (whose rights a program given the group has, a set-gid one). Empty where
// nobody else is.
QString othersInGroup(gid_t group)
{
    if (qint64(group) == overflowGroup())
        return QStringLiteral("(a group this user namespace cannot name)");
    const QList<uid_t> members = zos::groupMembers(group);
    if (members.isEmpty())
        return QStringLiteral("(no account is listed in it)");
    QStringList others;
    for (const uid_t uid : members)
        if (!trusted(uid))
            others << zos::userName(uid);
    if (others.isEmpty())
        return QString();
    constexpr int Shown = 4;
    QString text = QStringList(others.mid(0, Shown)).join(QStringLiteral(", "));
    if (others.size() > Shown)
        text += QStringLiteral(" and %1 more").arg(others.size() - Shown);
    return QStringLiteral("(%1)").arg(text);
}

// "a", "a and b", "a, b and c".
QString listed(QStringList items)
{
    const QString last = items.takeLast();
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

struct Held
{
    int fd = -1;
    QString path;
    struct stat st
    {};
};

// Who but root and this account may rename or replace the entry `entry`
// (looked at: *entrySt; nullptr for one still to be made by this run) of
// the folder held: empty where nobody may, else the reason with its cure,
// told of the data folder (as DataFolderPlace::m_clause). itself: the entry
// is the data folder (not a folder or link on the way to it).
QString whoMayReplace(const Held &holder, const QString &entry, const struct stat *entrySt, bool itself)
{
    const struct stat &st = holder.st;
    const QString place = QStringLiteral("%1 (%2)").arg(holder.path, zos::ownerGroupMode(st));
    const QString where = itself ? QStringLiteral("lies in %1").arg(place)
                                 : QStringLiteral("is reached through %1, which lies in %2").arg(entry, place);
    const QString what = itself ? QStringLiteral("it") : entry;
    const QString elsewhere = QStringLiteral("move the data folder into a folder that only %1 may change (as "
                                             "root's /srv is; see the administration guide, \"The first day\")")
                                  .arg(trustedAccounts());
    const auto refusal = [&](const QString &who, const QStringList &cures) {
        QStringList all = cures;
        QString cure = all.takeLast();
        if (!all.isEmpty())
            cure = all.join(QStringLiteral(", ")) + QStringLiteral(", or ") + cure;
        cure[0] = cure.at(0).toUpper();
        return QStringLiteral("%1, and %2 may rename or replace %3: a link put in its place, to a folder of "
                              "their choosing, would have this run as %4 read, write and re-own what that folder "
                              "holds. %5.")
            .arg(where, who, what, zos::userName(::geteuid()), cure);
    };

    // The owner of a folder renames what it holds, and changes its modes.
    if (!trusted(st.st_uid))
        return refusal(QStringLiteral("its owner %1").arg(zos::userName(st.st_uid)),
                       {elsewhere, QStringLiteral("run this as %1").arg(zos::userName(st.st_uid))});

    QStringList who;
    QStringList modes;   // chmod's words: "g-w", "o-w"
    QStringList entries; // setfacl -x's: "user:office2"
    bool extended = false;
    const QList<zos::AclWriter> writers =
        zos::aclWriters(QStringLiteral("/proc/self/fd/%1").arg(holder.fd), st.st_gid, &extended);
    if (!extended && (st.st_mode & S_IWGRP)) {
        const QString others = othersInGroup(st.st_gid);
        if (!others.isEmpty()) {
            who << QStringLiteral("every member of the group %1 %2").arg(zos::groupName(st.st_gid), others);
            modes << QStringLiteral("g-w");
        }
    }
    for (const zos::AclWriter &writer : writers) {
        const bool ownGroup = writer.text.startsWith(QLatin1String("group::"));
        if (writer.group) {
            const QString others = othersInGroup(gid_t(writer.id));
            if (others.isEmpty())
                continue;
            who << QStringLiteral("every member of the group %1 %2 by its access control list (%3)")
                       .arg(zos::groupName(gid_t(writer.id)), others, writer.text);
        } else {
            if (trusted(uid_t(writer.id)))
                continue;
            who << QStringLiteral("%1 by its access control list (%2)").arg(zos::userName(uid_t(writer.id)),
                                                                           writer.text);
        }
        if (ownGroup)
            modes << QStringLiteral("g-w");
        else
            entries << writer.text.section(QLatin1Char(':'), 0, 1);
    }
    if (st.st_mode & S_IWOTH) {
        who << QStringLiteral("every account of this computer");
        modes << QStringLiteral("o-w");
    }
    if (who.isEmpty())
        return QString();
    // In a sticky folder only the folder's owner, the entry's owner and root
    // rename an entry.
    const bool entryTrusted = !entrySt || trusted(entrySt->st_uid);
    const bool sticky = st.st_mode & S_ISVTX;
    if (sticky && entryTrusted)
        return QString();
    if (sticky)
        return refusal(QStringLiteral("its owner %1 (%2 is sticky, and %3 may write it)")
                           .arg(zos::userName(entrySt->st_uid), holder.path, listed(who)),
                       {::geteuid() == 0 ? QStringLiteral("give %1 to root (chown root %1)").arg(entry)
                                         : QStringLiteral("have root give %1 to %2 (chown %2 %1)")
                                               .arg(entry, zos::userName(::geteuid())),
                        elsewhere});
    QStringList cures;
    if (!modes.isEmpty())
        cures << QStringLiteral("close %1 to them (chmod %2 %1)").arg(holder.path, modes.join(QLatin1Char(',')));
    if (!entries.isEmpty())
        cures << QStringLiteral("take their entries out of its list (setfacl -x %1 %2)")
                     .arg(entries.join(QLatin1Char(',')), holder.path);
    if (entryTrusted)
        cures << QStringLiteral("make it sticky (chmod +t %1), as /tmp is").arg(holder.path);
    cures << elsewhere;
    return refusal(listed(who), cures);
}

} // namespace

QString DataFolderPlace::problem() const
{
    return m_clause.isEmpty() ? QString() : QStringLiteral("it ") + m_clause;
}

QString DataFolderPlace::told() const
{
    return m_clause.isEmpty() ? QString() : QStringLiteral("the data folder %1 %2").arg(m_folder, m_clause);
}

DataFolderPlace::~DataFolderPlace()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

DataFolderPlace::DataFolderPlace(DataFolderPlace &&other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_path(std::move(other.m_path))
    , m_clause(std::move(other.m_clause))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
{
}

DataFolderPlace &DataFolderPlace::operator=(DataFolderPlace &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_folder = std::move(other.m_folder);
        m_path = std::move(other.m_path);
        m_clause = std::move(other.m_clause);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

DataFolderPlace DataFolderPlace::of(const QString &folder)
{
    DataFolderPlace place;
    place.m_folder = folder;
    QStringList parts =
        QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The folders from "/" to the one the walk stands in, each held: ".."
    // of a link's target goes back to the one before, as the kernel takes it.
    std::vector<Held> way;
    const auto closeAll = [&way](size_t keep) {
        while (way.size() > keep) {
            ::close(way.back().fd);
            way.pop_back();
        }
    };
    const auto holdRoot = [&way]() {
        Held root;
        root.fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        root.path = QStringLiteral("/");
        if (root.fd < 0 || ::fstat(root.fd, &root.st) != 0) {
            const int error = errno;
            if (root.fd >= 0)
                ::close(root.fd);
            errno = error;
            return false;
        }
        way.push_back(root);
        return true;
    };
    const auto joined = [](const QString &at, const QStringList &rest) {
        return QDir::cleanPath(QStringList(QStringList{at} + rest).join(QLatin1Char('/')));
    };
    if (!holdRoot()) {
        place.m_error = errno;
        place.m_path = joined(QStringLiteral("/"), parts);
        return place;
    }
    int links = 0;
    bool whole = true;
    QString reached;
    while (!parts.isEmpty()) {
        const QString part = parts.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            closeAll(qMax<size_t>(way.size() - 1, 1));
            continue;
        }
        const Held &holder = way.back();
        const QString at = holder.path == QLatin1String("/") ? QLatin1Char('/') + part
                                                              : holder.path + QLatin1Char('/') + part;
        // An entry on the way, held (O_PATH, never through a link) and
        // looked at only: not a file of the data folder.
        const int fd = ::openat(holder.fd, QFile::encodeName(part).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st
        {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            whole = false;
            place.m_error = error;
            if (error == ENOENT) {
                // What is still to be made is made in the folder that holds
                // it, by this run: nobody else may put a link there first.
                place.m_clause = whoMayReplace(holder, at, nullptr, parts.isEmpty());
            }
            reached = joined(at, parts);
            break;
        }
        const bool last = parts.isEmpty();
        place.m_clause = whoMayReplace(holder, at, &st, last && S_ISDIR(st.st_mode));
        if (!place.m_clause.isEmpty()) {
            ::close(fd);
            whole = false;
            reached = joined(at, parts);
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            if (!trusted(st.st_uid)) {
                place.m_clause = QStringLiteral("is reached through %1, a link %2 made (%3): only the installation's "
                                                "own links count, made by %4. Name the folder itself, or have root "
                                                "make the link.")
                                     .arg(at, zos::userName(st.st_uid), zos::ownerGroupMode(st), trustedAccounts());
                ::close(fd);
                whole = false;
                reached = joined(at, parts);
                break;
            }
            char buffer[4096];
            const ssize_t length = ::readlinkat(fd, "", buffer, sizeof buffer);
            ::close(fd);
            if (++links > MostLinks || length <= 0 || size_t(length) >= sizeof buffer) {
                place.m_clause =
                    QStringLiteral("cannot be reached: %1 is a link that leads nowhere a path can go.").arg(at);
                whole = false;
                reached = joined(at, parts);
                break;
            }
            const QString target = QFile::decodeName(QByteArray(buffer, int(length)));
            if (target.startsWith(QLatin1Char('/'))) {
                closeAll(0);
                if (!holdRoot()) {
                    place.m_error = errno;
                    whole = false;
                    reached = joined(target, parts);
                    break;
                }
            }
            parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + parts;
            continue;
        }
        Held next;
        next.fd = fd;
        next.path = at;
        next.st = st;
        way.push_back(next);
        if (!S_ISDIR(st.st_mode) && !parts.isEmpty()) {
            // A file in a folder's place: what uses the path tells.
            whole = false;
            reached = joined(at, parts);
            break;
        }
    }
    place.m_path = whole ? way.back().path : reached;
    if (whole && place.m_clause.isEmpty() && S_ISDIR(way.back().st.st_mode)) {
        place.m_fd = way.back().fd;
        way.pop_back();
    }
    closeAll(0);
    return place;
}

} // namespace zshared
