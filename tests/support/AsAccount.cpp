/*
 * Forks a child that takes on the account, runs work and answers by its exit code, where only 0
 * counts as true.
 */
#include "tests/support/AsAccount.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ztest {

bool asAccount(uid_t uid, gid_t gid, const std::vector<gid_t> &groups, const std::function<bool()> &work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The user id goes last: after setuid gives up the superuser's rights, the group calls
        // would be refused.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        ::umask(022);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ztest
