#include "platform/os/DescriptorRoom.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zos {

int freeDescriptors(int enough)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return enough;
    int free = 0;
    // Each number is looked at without opening anything (fcntl on a number
    // no file holds fails with EBADF): a look that opened a file would need
    // the very room it counts.
    for (rlim_t fd = 0; fd < limit.rlim_cur && free < enough; ++fd)
        if (::fcntl(int(fd), F_GETFD) == -1 && errno == EBADF)
            ++free;
    return free;
}

void requireDescriptorRoom(const char *program)
{
    const int free = freeDescriptors(LeastDescriptorsAtStart);
    if (free >= LeastDescriptorsAtStart)
        return;
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    std::fprintf(stderr,
                 "%s cannot start: there are too many open files for this account (it may hold %llu files open "
                 "at once, %d of them free, and a start needs at least %d). Close other programs, or ask the "
                 "administrator to raise the account's limit of open files (ulimit -n).\n",
                 program, static_cast<unsigned long long>(limit.rlim_cur), free, LeastDescriptorsAtStart);
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace zos
