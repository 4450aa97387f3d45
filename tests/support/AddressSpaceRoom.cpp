/*
 * Reads a process's VmSize from /proc and sets RLIMIT_AS to that size plus a room, either on a
 * running process or on a forked child that then runs the given work.
 */
#include "tests/support/AddressSpaceRoom.h"

#include "tests/support/Sanitizers.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ztest {

bool addressSpaceLimitsWork()
{
    return !ZTEST_ADDRESS_SANITIZER;
}

quint64 addressSpace(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VmSize:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toULongLong() * 1024 : 0;
}

bool limitAddressSpace(qint64 pid, quint64 room)
{
    const quint64 now = addressSpace(pid);
    if (now == 0)
        return false;
    rlimit limit{};
    // The hard limit comes down too, so an unprivileged process cannot raise it again: 200 MiB
    // held and 16 MiB room make 216 MiB.
    limit.rlim_cur = limit.rlim_max = rlim_t(now + room);
    return ::prlimit(pid_t(pid), RLIMIT_AS, &limit, nullptr) == 0;
}

int runWithAddressRoom(quint64 room, const std::function<int()> &work)
{
    // Text still buffered at the fork would be printed twice, by child and parent.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1000;
    if (child == 0) {
        int code = 100; // no limit could be set
        if (limitAddressSpace(::getpid(), room))
            code = work();
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    // Exit code 3 gives 3, an end by SIGSEGV (11) gives -11.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

} // namespace ztest
