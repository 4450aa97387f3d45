/*
 * Turns the system's passwd and group databases into names, membership answers and message texts.
 * Two views of membership meet here: the databases, read through groupsOf, and the groups the
 * running process holds, read with getgroups. notInGroup compares them to tell a missing
 * membership from one the session has not picked up yet. Nothing is cached, so each call sees the
 * databases as they are then.
 */
#include "platform/os/Accounts.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace zos {

namespace {

// The groups the system lists for the account, its own first; empty when
// the account is unknown.
std::vector<gid_t> groupsOf(uid_t uid)
{
    const struct passwd *account = ::getpwuid(uid);
    if (!account)
        return {};
    // Copied because getpwuid returns storage that a later lookup may overwrite.
    const QByteArray login = account->pw_name;
    const gid_t own = account->pw_gid;
    int listed = 64;
    std::vector<gid_t> groups(static_cast<size_t>(listed));
    // A negative result means the buffer was too small, and listed then holds the number needed:
    // with 70 groups the first call fails, the vector grows to 70 and the second call fills it. If
    // that fails too, the result is empty rather than partial.
    if (::getgrouplist(login.constData(), own, groups.data(), &listed) < 0) {
        groups.resize(size_t(qMax(listed, 0)));
        if (::getgrouplist(login.constData(), own, groups.data(), &listed) < 0)
            listed = 0;
    }
    groups.resize(size_t(qMax(listed, 0)));
    return groups;
}

} // namespace

QString userName(uid_t uid)
{
    if (const struct passwd *account = ::getpwuid(uid))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    if (const struct group *g = ::getgrgid(gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

QString ownerGroupMode(const struct stat &st)
{
    // The mask drops the file type and keeps the set-id and sticky bits, so 0100640 shows as
    // "0640" and 042750 as "2750".
    return QStringLiteral("owner %1, group %2, mode %3")
        .arg(userName(st.st_uid), groupName(st.st_gid))
        .arg(int(st.st_mode & 07777), 4, 8, QLatin1Char('0'));
}

bool accountInGroup(uid_t uid, gid_t group)
{
    const std::vector<gid_t> groups = groupsOf(uid);
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

QStringList addedGroupsOf(uid_t uid)
{
    const struct passwd *account = ::getpwuid(uid);
    QStringList names;
    for (const gid_t gid : groupsOf(uid))
        if (!account || gid != account->pw_gid)
            names << groupName(gid);
    // Different group numbers may share one name.
    names.removeDuplicates();
    return names;
}

QString notInGroup(gid_t group, const QString &program)
{
    // The effective group is tested by itself because getgroups need not include it.
    if (::geteuid() == 0 || ::getegid() == group)
        return {};
    // A size of 0 only asks for the count; a failure (-1) becomes an empty list.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(qMax(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count
        && std::find(groups.begin(), groups.end(), group) != groups.end())
        return {};
    const QString user = userName(::geteuid());
    const QString name = groupName(group);
    // Added to the group after this session began (usermod -aG): the
    // system gives a session its groups when it logs in.
    if (accountInGroup(::geteuid(), group))
        return QStringLiteral("%1 was added to the group %2 after this session began, which keeps the groups it "
                              "began with: log out and in again, then start %3 again")
            .arg(user, name, program);
    return QStringLiteral("%1 is not in the group %2: add it with usermod -aG %2 %1, then log in again")
        .arg(user, name);
}

QList<uid_t> groupMembers(gid_t group)
{
    QList<uid_t> members;
    ::setpwent();
    while (const struct passwd *account = ::getpwent())
        if (account->pw_gid == group)
            members << account->pw_uid;
    ::endpwent();
    // The member names are copied out before the account lookups start, as gr_mem points into
    // storage the library reuses.
    QList<QByteArray> added;
    if (const struct group *g = ::getgrgid(group))
        for (char **name = g->gr_mem; name && *name; ++name)
            added << QByteArray(*name);
    // Listed names without an account are skipped, and an account already found by its own group
    // is not added twice.
    for (const QByteArray &name : std::as_const(added))
        if (const struct passwd *account = ::getpwnam(name.constData()))
            if (!members.contains(account->pw_uid))
                members << account->pw_uid;
    return members;
}

} // namespace zos
