#pragma once

#include <functional>
#include <vector>

#include <sys/types.h>

namespace ztest {

// Runs work in a child of this process as that account with those groups
// (the superuser's tests only): true when work returned true. The child
// makes only system calls, as any process of that account could; what it
// makes keeps the mode it asks for (umask 022).
bool asAccount(uid_t uid, gid_t gid, const std::vector<gid_t> &groups, const std::function<bool()> &work);

} // namespace ztest
