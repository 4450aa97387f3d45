/*
 * Measures from Linux's /proc whether work is still moving: processor ticks, read and write counts
 * and threads waiting on the disk, summed over a process tree or over this process's own threads.
 * Small readers fetch and split the stat and io files, and the two activity functions add their
 * numbers up into an Activity. A single sample says little; waitForEnd takes one about every
 * second and compares it with the one before. Processes and threads may vanish between two reads,
 * so an unreadable file counts as nothing and not as an error.
 */
#include "tests/support/ProcessActivity.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace ztest {

namespace {

// Reads until the end and does not ask for the size first, as /proc files report a size of 0. A
// file that cannot be opened gives an empty string, which the callers take for a process that is
// gone or may not be looked at.
std::string readProcFile(const std::string &path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return text;
}

// The fields of a stat file after the program's name (which may hold
// blanks and brackets): [0] is the state, [1] the parent, [11] to [14] the
// user, system and waited-for children's times.
std::vector<std::string> statFields(const std::string &path)
{
    std::vector<std::string> fields;
    const std::string text = readProcFile(path);
    // The last bracket ends the name even if the name holds some itself: "42 (a) b) S 7" gives "S"
    // and "7".
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return fields;
    size_t at = close + 1;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const size_t end = text.find(' ', at);
        fields.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end;
    }
    return fields;
}

// A field that is missing counts as 0, so a short or empty stat file adds nothing to a sum.
quint64 number(const std::vector<std::string> &fields, size_t index)
{
    return index < fields.size() ? std::strtoull(fields[index].c_str(), nullptr, 10) : 0;
}

// Every count of an io file (calls and bytes read and written) summed: only
// whether it moved counts.
quint64 transfersOf(const std::string &ioPath)
{
    quint64 sum = 0;
    const std::string text = readProcFile(ioPath);
    size_t at = 0;
    // Each line is a name, a colon and a number. strtoull skips the blank after the colon and
    // stops at the line's end, so "rchar: 30" and "wchar: 12" add up to 42 without the names being
    // looked at.
    while ((at = text.find(':', at)) != std::string::npos) {
        ++at;
        sum += std::strtoull(text.c_str() + at, nullptr, 10);
    }
    return sum;
}

// Process and thread ids are the entries that begin with a digit, which also leaves out "." and
// "..". A folder that is already gone gives an empty list.
std::vector<std::string> numberedEntries(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir))
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// A thread waits on the disk (state D) in that process.
bool waitsOnDisk(const std::string &process)
{
    for (const std::string &task : numberedEntries(process + "/task")) {
        const std::vector<std::string> fields = statFields(process + "/task/" + task + "/stat");
        if (!fields.empty() && fields[0] == "D")
            return true;
    }
    return false;
}

} // namespace

Activity treeActivity(pid_t root)
{
    // Every process's parent, to find the tree.
    std::multimap<pid_t, pid_t> children;
    // The kernel's stat file names only a process's parent, so all processes are read once and the
    // relation is turned round before the walk. A child started after this pass is first seen by
    // the next call.
    for (const std::string &name : numberedEntries("/proc")) {
        const std::vector<std::string> fields = statFields("/proc/" + name + "/stat");
        if (fields.size() > 1)
            children.emplace(pid_t(std::atol(fields[1].c_str())), pid_t(std::atol(name.c_str())));
    }
    Activity activity;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        const std::string process = "/proc/" + std::to_string(pid);
        const std::vector<std::string> fields = statFields(process + "/stat");
        if (fields.empty())
            continue; // it ended meanwhile
        // Fields 13 and 14 keep the time of children that ended and were waited for; without them
        // that work would drop out of the sum with the child.
        activity.processorTicks += number(fields, 11) + number(fields, 12) + number(fields, 13) + number(fields, 14);
        activity.transfers += transfersOf(process + "/io");
        activity.waitingOnDisk = activity.waitingOnDisk || waitsOnDisk(process);
        const auto range = children.equal_range(pid);
        for (auto it = range.first; it != range.second; ++it)
            todo.push_back(it->second);
    }
    return activity;
}

Activity ownActivity(pid_t leaveOutThread)
{
    Activity activity;
    for (const std::string &task : numberedEntries("/proc/self/task")) {
        if (pid_t(std::atol(task.c_str())) == leaveOutThread)
            continue;
        const std::string thread = "/proc/self/task/" + task;
        const std::vector<std::string> fields = statFields(thread + "/stat");
        // Fields 13 and 14 stay out here, unlike in treeActivity, as they hold the time of started
        // programs. The thread left out above would otherwise count its own reading of /proc as
        // progress.
        activity.processorTicks += number(fields, 11) + number(fields, 12);
        activity.transfers += transfersOf(thread + "/io");
        activity.waitingOnDisk = activity.waitingOnDisk || (!fields.empty() && fields[0] == "D");
    }
    return activity;
}

bool waitForEnd(QProcess &process, int quietMs, int processorSeconds)
{
    if (process.state() == QProcess::NotRunning)
        return process.error() != QProcess::FailedToStart; // it ended before, or never began
    // Taken while the process runs, since QProcess forgets the id once it has ended.
    const pid_t pid = pid_t(process.processId());
    // The stat times are in clock ticks: at 100 ticks a second, 1800 seconds make 180000.
    const quint64 spinning = quint64(processorSeconds) * quint64(::sysconf(_SC_CLK_TCK));
    const Activity first = treeActivity(pid);
    Activity last = first;
    QElapsedTimer quiet;
    quiet.start();
    // The wait also gives false when the process has ended already, so the state is asked again
    // before its activity is judged.
    while (!process.waitForFinished(1000)) {
        if (process.state() == QProcess::NotRunning)
            return true;
        const Activity now = treeActivity(pid);
        // Each sample is compared with the one before it, so any small step starts the quiet time
        // afresh. With quietMs at 5000, only looks without movement for more than five seconds in
        // a row give up.
        if (now.movedSince(last))
            quiet.restart();
        else if (quiet.elapsed() > quietMs)
            return false;
        // Only time used since this call began counts. The limit is added to the first sample
        // rather than the first subtracted from now: the ticks are unsigned, and the sum can fall
        // when a process leaves the tree.
        if (now.processorTicks > first.processorTicks + spinning)
            return false;
        last = now;
    }
    return true;
}

} // namespace ztest
