#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace ztest {

// Watches files outside the data folder for every open, read and write, by
// whichever process and through whichever name (the watch is on the file
// itself, so a second name in the data folder, or a link, reaches it too);
// folders for what is made, removed or renamed in them. An open that only
// holds a file (O_PATH), a look (stat) and a name given (link) are no
// events: a program may look at what stands in the data folder, never open
// what lies outside.
class FileWatch
{
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // A file (opened, read, written) or a folder (entries made, removed,
    // renamed): false when it cannot be watched.
    bool watch(const QString &path);
    // A folder and every folder below it, for everything done to their
    // entries and to themselves: opened, read, written, re-moded or
    // re-owned, made, removed, renamed ("opened/read /x: secret"); false
    // when one cannot be watched.
    bool watchTree(const QString &folder);
    // What happened since the last call: "opened /x/secret", "read ...",
    // "written ...", "made in /x: name", ...
    QStringList events();

private:
    int m_fd = -1;
    QHash<int, QString> m_watched;
    QHash<int, QString> m_trees;
};

// The threads of the process that wait in the open of a FIFO for a writer
// or a reader that never comes ("pid/task tid"): such a wait never ends by
// itself, so a test tells it at once, without waiting out its patience.
// Empty when none (or the process is gone).
QStringList threadsWaitingOnFifo(qint64 pid);

// The same for the process and every process below it.
QStringList treeWaitingOnFifo(qint64 pid);

// Runs work on a thread of its own and waits until it has ended; should the
// thread wait in the open of a FIFO instead, that is told at once in *told
// (the FIFO at fifo is then opened from here, so that the thread ends) and
// the answer is false.
bool endsWithoutWaitingOnAFifo(const std::function<void()> &work, const QString &fifo, QString *told);

} // namespace ztest
