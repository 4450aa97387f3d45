#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>

namespace zos {

// The accounts and groups of this computer as messages name them, and who
// is in a group: the data folder belongs to its owner and the office's
// group, and the set-up, the console and the modules tell an account that
// the group leaves out which group it is and what to do.

// The names of an account and a group (the number where the system has no
// name).
QString userName(uid_t uid);
QString groupName(gid_t gid);

// "owner ann, group office, mode 0750": an entry's owner, group and mode as
// messages name them.
QString ownerGroupMode(const struct stat &st);

// Whether the account is in the group: its own group, or one it was added
// to. The groups of a session are those it began with; this asks the
// system's list, as the next session will have them.
bool accountInGroup(uid_t uid, gid_t group);

// Why this process cannot act as a member of the group (it is not in it,
// or only since its session began), and how to mend that: "office2 is not
// in the group office: add it with usermod -aG office office2, then log in
// again"; empty when it can (the system's administrator always can).
// program: what to start again once the session has the group ("the
// set-up", "the console").
QString notInGroup(gid_t group, const QString &program);

// The groups of the account other than its own (usermod -aG gave them).
QStringList addedGroupsOf(uid_t uid);

// The accounts in the group, as the system lists them: those whose own
// group it is, and those added to it. Empty for a group no account is in
// (whose rights only a program given the group itself has).
QList<uid_t> groupMembers(gid_t group);

} // namespace zos
