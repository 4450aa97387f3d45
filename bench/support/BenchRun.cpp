#include "bench/support/BenchRun.h"

#include "bench/support/BenchData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/types.h>
#include <unistd.h>

namespace zbench {

namespace {

std::string g_marker; // "ZENTA_BENCH_RUN=<run>", as it stands in an environment
std::string g_rounds; // the path every round folder of the run begins with (FreshRound)

// Whether the process's starting environment holds the marker entry.
bool carriesMarker(pid_t pid, const std::string &marker)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/environ", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string environment;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            environment.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(fd);
    for (size_t at = 0; at < environment.size();) {
        const size_t end = environment.find('\0', at);
        const size_t length = (end == std::string::npos ? environment.size() : end) - at;
        if (environment.compare(at, length, marker) == 0)
            return true;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return false;
}

std::vector<pid_t> marked(const std::string &marker, pid_t besides)
{
    std::vector<pid_t> found;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid_t(pid) == ::getpid() || pid_t(pid) == besides)
            continue;
        if (carriesMarker(pid_t(pid), marker))
            found.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return found;
}

int removeEntry(const char *path, const struct stat *, int, FTW *)
{
    ::remove(path);
    return 0;
}

// Removes the round folders of the run the benchmark left (a round it
// did not end: an abort, a kill); returns how many.
int removeRounds(const std::string &prefix)
{
    const size_t slash = prefix.rfind('/');
    if (prefix.empty() || slash == std::string::npos)
        return 0;
    const std::string folder = prefix.substr(0, slash);
    const std::string start = prefix.substr(slash + 1);
    std::vector<std::string> left;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir))
            if (std::strncmp(entry->d_name, start.c_str(), start.size()) == 0)
                left.push_back(folder + '/' + entry->d_name);
        ::closedir(dir);
    }
    for (const std::string &path : left)
        ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return int(left.size());
}

// The guard: waits until the benchmark has gone (the pipe's other end is
// closed by the system however the benchmark ends), then kills what it
// left. A program may be starting another as it is killed: the look is
// made again until none is left.
[[noreturn]] void guard(int pipeEnd, pid_t benchmark)
{
    ::setsid(); // not in the benchmark's group: a signal to the group spares it
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        ::signal(s, SIG_IGN);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
    }
    char byte;
    for (;;) {
        const ssize_t n = ::read(pipeEnd, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    int ended = 0;
    for (int pass = 0; pass < 50; ++pass) {
        const std::vector<pid_t> left = marked(g_marker, benchmark);
        if (left.empty())
            break;
        for (pid_t pid : left)
            if (::kill(pid, SIGKILL) == 0)
                ++ended;
        ::usleep(100000);
    }
    if (ended > 0)
        std::fprintf(stderr, "benchmark guard: ended %d program(s) the benchmark left running\n", ended);
    // Only then: a program still running could write into its round's copy.
    const int rounds = removeRounds(g_rounds);
    if (rounds > 0)
        std::fprintf(stderr, "benchmark guard: removed %d round copy(ies) the benchmark left\n", rounds);
    ::_exit(0);
}

} // namespace

void endStartedProgramsAtExit()
{
    if (!g_marker.empty())
        return;
    char run[64];
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::snprintf(run, sizeof run, "%d-%lld-%ld", int(::getpid()), static_cast<long long>(now.tv_sec), now.tv_nsec);
    ::setenv(RunMarkerVariable, run, 1);
    g_marker = std::string(RunMarkerVariable) + '=' + run;
    g_rounds = QFile::encodeName(QDir(benchDataRoot()).filePath(roundFolderPrefix())).toStdString();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("benchmark guard: pipe");
        return;
    }
    const pid_t benchmark = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("benchmark guard: fork");
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (pid == 0) {
        ::close(ends[1]);
        guard(ends[0], benchmark);
    }
    // The write end stays open, unseen by the programs started (closed on
    // their exec), until this process is gone.
    ::close(ends[0]);
}

QList<qint64> markedProcesses()
{
    QList<qint64> out;
    if (g_marker.empty())
        return out;
    for (pid_t pid : marked(g_marker, 0))
        out << qint64(pid);
    return out;
}

int runParts(const QStringList &arguments, const QList<BenchPart> &parts, const std::function<void()> &first,
             const std::function<void()> &last)
{
    QStringList names;
    for (const BenchPart &p : parts)
        names << p.name;
    for (const QString &a : arguments)
        if (!names.contains(a)) {
            std::fprintf(stderr, "no part \"%s\"; the parts: %s\n", qPrintable(a),
                         qPrintable(names.join(QStringLiteral(", "))));
            return 2;
        }
    QElapsedTimer total;
    total.start();
    if (first)
        first();
    for (const BenchPart &p : parts) {
        if (!arguments.isEmpty() && !arguments.contains(p.name))
            continue;
        std::fprintf(stderr, "== %s\n", qPrintable(p.name));
        QElapsedTimer clock;
        clock.start();
        p.run();
        std::fprintf(stderr, "== %s done in %.0f s\n", qPrintable(p.name), double(clock.elapsed()) / 1000.0);
    }
    if (last)
        last();
    std::fprintf(stderr, "== all done in %.0f s\n", double(total.elapsed()) / 1000.0);
    return 0;
}

void allowLongTestFunctions()
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(4 * 60 * 60 * 1000));
}

} // namespace zbench
