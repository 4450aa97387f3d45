#include "platform/os/AccessControlList.h"

#include "platform/os/Accounts.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/xattr.h>

namespace zos {

namespace {

// The list of that kind the file has; nullptr where it has none (a file
// system without lists, a file that went).
acl_t listOf(const QByteArray &path, acl_type_t type)
{
    return ::acl_get_file(path.constData(), type);
}

struct ListEntry
{
    acl_entry_t entry = nullptr;
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    unsigned id = 0; // the account or group of a named entry
    int rights = 0;  // ACL_READ | ACL_WRITE | ACL_EXECUTE
};

int rightsOf(acl_entry_t entry)
{
    acl_permset_t set = nullptr;
    if (::acl_get_permset(entry, &set) != 0)
        return 0;
    int rights = 0;
    for (const acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
        if (::acl_get_perm(set, perm) == 1)
            rights |= int(perm);
    return rights;
}

QList<ListEntry> entriesOf(acl_t list)
{
    QList<ListEntry> out;
    acl_entry_t entry = nullptr;
    for (int got = ::acl_get_entry(list, ACL_FIRST_ENTRY, &entry); got == 1;
         got = ::acl_get_entry(list, ACL_NEXT_ENTRY, &entry)) {
        ListEntry e;
        e.entry = entry;
        ::acl_get_tag_type(entry, &e.tag);
        if (e.tag == ACL_USER || e.tag == ACL_GROUP) {
            if (void *qualifier = ::acl_get_qualifier(entry)) {
                e.id = e.tag == ACL_USER ? unsigned(*static_cast<uid_t *>(qualifier))
                                         : unsigned(*static_cast<gid_t *>(qualifier));
                ::acl_free(qualifier);
            }
        }
        e.rights = rightsOf(entry);
        out << e;
    }
    return out;
}

// "user:office2:r-x", "group:backup:r--", "other::r-x".
QString textOf(const ListEntry &e, bool defaults)
{
    QString who;
    switch (e.tag) {
    case ACL_USER:
        who = QStringLiteral("user:") + userName(uid_t(e.id));
        break;
    case ACL_GROUP:
        who = QStringLiteral("group:") + groupName(gid_t(e.id));
        break;
    default:
        who = QStringLiteral("other:");
        break;
    }
    QString rights;
    rights += e.rights & ACL_READ ? QLatin1Char('r') : QLatin1Char('-');
    rights += e.rights & ACL_WRITE ? QLatin1Char('w') : QLatin1Char('-');
    rights += e.rights & ACL_EXECUTE ? QLatin1Char('x') : QLatin1Char('-');
    return (defaults ? QStringLiteral("default:") : QString()) + who + QLatin1Char(':') + rights;
}

// Whether the entry lets in someone beyond the owner and the group (the
// other entry counts in a default list only: in the access list the mode
// shows it). The mask does not count: a chmod of the file, or a mask
// computed anew when an entry is added or taken out, sets it again, and
// every named entry has its own rights back.
bool letsOthersIn(const ListEntry &e, uid_t owner, gid_t group, bool defaults)
{
    if (e.rights == 0)
        return false;
    switch (e.tag) {
    case ACL_USER:
        return uid_t(e.id) != owner && !accountInGroup(uid_t(e.id), group);
    case ACL_GROUP:
        return gid_t(e.id) != group;
    case ACL_OTHER:
        return defaults;
    default:
        return false;
    }
}

QByteArray textOfList(acl_t list)
{
    char *text = ::acl_to_any_text(list, nullptr, ',', TEXT_NUMERIC_IDS);
    const QByteArray out(text ? text : "");
    if (text)
        ::acl_free(text);
    return out;
}

// Takes the entries that let others in out of the list; true when any was.
bool takeOthersOut(acl_t *list, uid_t owner, gid_t group, bool defaults, QStringList *removed)
{
    bool changed = false;
    for (const ListEntry &e : entriesOf(*list)) {
        if (!letsOthersIn(e, owner, group, defaults))
            continue;
        removed->append(textOf(e, defaults));
        changed = true;
        if (e.tag == ACL_OTHER) {
            // A list must keep its other entry: it goes to no rights.
            acl_permset_t set = nullptr;
            if (::acl_get_permset(e.entry, &set) == 0) {
                ::acl_clear_perms(set);
                ::acl_set_permset(e.entry, set);
            }
        } else {
            ::acl_delete_entry(*list, e.entry);
        }
    }
    if (!changed)
        return false;
    // What is left of the named entries keeps a mask that covers them; with
    // none left the mask goes too, and the list is the mode's again.
    bool named = false;
    acl_entry_t maskEntry = nullptr;
    for (const ListEntry &e : entriesOf(*list)) {
        named = named || e.tag == ACL_USER || e.tag == ACL_GROUP;
        if (e.tag == ACL_MASK)
            maskEntry = e.entry;
    }
    if (named)
        ::acl_calc_mask(list);
    else if (maskEntry)
        ::acl_delete_entry(*list, maskEntry);
    return true;
}

QStringList entriesLettingOthersIn(const QString &path, uid_t owner, gid_t group,
                                   std::initializer_list<acl_type_t> types)
{
    const QByteArray native = QFile::encodeName(path);
    QStringList out;
    // Most files have no list beyond their mode: one look tells.
    if (::acl_extended_file(native.constData()) != 1)
        return out;
    for (const acl_type_t type : types) {
        if (acl_t list = listOf(native, type)) {
            const bool defaults = type == ACL_TYPE_DEFAULT;
            for (const ListEntry &e : entriesOf(list))
                if (letsOthersIn(e, owner, group, defaults))
                    out << textOf(e, defaults);
            ::acl_free(list);
        }
    }
    return out;
}

} // namespace

QStringList aclEntriesLettingOthersIn(const QString &path, uid_t owner, gid_t group)
{
    return entriesLettingOthersIn(path, owner, group, {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT});
}

QStringList defaultAclEntriesLettingOthersIn(const QString &path, uid_t owner, gid_t group)
{
    return entriesLettingOthersIn(path, owner, group, {ACL_TYPE_DEFAULT});
}

QList<AclWriter> aclWriters(const QString &path, gid_t fileGroup, bool *extended)
{
    const QByteArray native = QFile::encodeName(path);
    QList<AclWriter> writers;
    *extended = ::acl_extended_file(native.constData()) == 1;
    if (!*extended)
        return writers;
    acl_t list = listOf(native, ACL_TYPE_ACCESS);
    if (!list)
        return writers;
    const QList<ListEntry> entries = entriesOf(list);
    int mask = ACL_READ | ACL_WRITE | ACL_EXECUTE;
    for (const ListEntry &e : entries)
        if (e.tag == ACL_MASK)
            mask = e.rights;
    for (const ListEntry &e : entries) {
        if (!(e.rights & mask & ACL_WRITE))
            continue;
        AclWriter writer;
        switch (e.tag) {
        case ACL_USER:
            writer.id = e.id;
            writer.text = textOf(e, false);
            break;
        case ACL_GROUP:
            writer.group = true;
            writer.id = e.id;
            writer.text = textOf(e, false);
            break;
        case ACL_GROUP_OBJ:
            writer.group = true;
            writer.id = unsigned(fileGroup);
            writer.text = QStringLiteral("group::") + textOf(e, false).section(QLatin1Char(':'), -1);
            break;
        default:
            continue;
        }
        writers << writer;
    }
    ::acl_free(list);
    return writers;
}

bool closeAcl(const QString &path, uid_t owner, gid_t group, QStringList *removed, SavedAcl *saved, int *error)
{
    const QByteArray native = QFile::encodeName(path);
    // Most files have no list beyond their mode: one look tells.
    if (::acl_extended_file(native.constData()) != 1)
        return true;
    QStringList taken;
    for (const acl_type_t type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
        acl_t list = listOf(native, type);
        if (!list)
            continue;
        const bool defaults = type == ACL_TYPE_DEFAULT;
        if (takeOthersOut(&list, owner, group, defaults, &taken)) {
            if (!saved->taken)
                *saved = aclOf(path);
            // A default list left with nothing but the mode's own entries
            // goes: what is made in the folder then takes the modes the
            // programs give it, the group's included.
            const QList<ListEntry> left = entriesOf(list);
            const bool named = std::any_of(left.cbegin(), left.cend(), [](const ListEntry &e) {
                return e.tag == ACL_USER || e.tag == ACL_GROUP;
            });
            const int written = defaults && !named ? ::acl_delete_def_file(native.constData())
                                                   : ::acl_set_file(native.constData(), type, list);
            if (written != 0) {
                *error = errno;
                ::acl_free(list);
                return false;
            }
        }
        ::acl_free(list);
    }
    removed->append(taken);
    return true;
}

bool hasDefaultAcl(int fd)
{
    return ::fgetxattr(fd, "system.posix_acl_default", nullptr, 0) > 0;
}

SavedAcl aclOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    SavedAcl saved;
    if (::acl_extended_file(native.constData()) != 1)
        return saved;
    acl_t access = listOf(native, ACL_TYPE_ACCESS);
    acl_t defaults = listOf(native, ACL_TYPE_DEFAULT);
    saved.access = access ? textOfList(access) : QByteArray();
    saved.defaults = defaults ? textOfList(defaults) : QByteArray();
    if (access)
        ::acl_free(access);
    if (defaults)
        ::acl_free(defaults);
    saved.taken = true;
    return saved;
}

bool restoreAcl(const QString &path, const SavedAcl &saved)
{
    if (!saved.taken)
        return true;
    const QByteArray native = QFile::encodeName(path);
    bool ok = true;
    if (!saved.access.isEmpty()) {
        if (acl_t list = ::acl_from_text(saved.access.constData())) {
            ok = ::acl_set_file(native.constData(), ACL_TYPE_ACCESS, list) == 0 && ok;
            ::acl_free(list);
        } else {
            ok = false;
        }
    }
    if (saved.defaults.isEmpty()) {
        ::acl_delete_def_file(native.constData());
    } else if (acl_t list = ::acl_from_text(saved.defaults.constData())) {
        ok = ::acl_set_file(native.constData(), ACL_TYPE_DEFAULT, list) == 0 && ok;
        ::acl_free(list);
    } else {
        ok = false;
    }
    return ok;
}

} // namespace zos
