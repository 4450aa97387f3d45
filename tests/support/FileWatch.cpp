/*
 * Reports what happens to files and folders through one inotify descriptor, and finds threads
 * stuck opening a FIFO by way of /proc. Adding a watch stores its descriptor number with the path,
 * in one table for single paths and another for trees; events() then drains the kernel's queue and
 * turns each record into words with the help of those tables. Only what happens after a watch is
 * added is seen. The FIFO checks need no watch: they compare the kernel function a thread sleeps
 * in.
 */
#include "tests/support/FileWatch.h"

#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace ztest {

// Non-blocking, so that events() can read until the queue is empty without hanging; close-on-exec,
// so that started programs do not inherit the descriptor. On failure it is -1, which the other
// methods check.
FileWatch::FileWatch()
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

FileWatch::~FileWatch()
{
    // Closing the descriptor drops its watches too.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileWatch::watch(const QString &path)
{
    if (m_fd < 0)
        return false;
    struct stat st
    {};
    const QByteArray native = QFile::encodeName(path);
    // lstat() and IN_DONT_FOLLOW go together: a symbolic link is watched as itself, not as its
    // target.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    // A folder is watched for its entries, anything else for its content and its own removal or
    // move. IN_ONLYDIR makes the watch fail should the folder have been replaced by something else
    // since the lstat().
    const uint32_t mask = S_ISDIR(st.st_mode) ? (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR)
                                              : (IN_OPEN | IN_ACCESS | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF);
    const int wd = ::inotify_add_watch(m_fd, native.constData(), mask | IN_DONT_FOLLOW);
    if (wd < 0)
        return false;
    // inotify gives one number per inode, so a second name of a file already watched replaces the
    // first path here, and events are told under the later one.
    m_watched.insert(wd, path);
    return true;
}

bool FileWatch::watchTree(const QString &folder)
{
    if (m_fd < 0)
        return false;
    // The folders are all listed before the first watch is added, because listing opens and reads
    // them and would show up as events. Folders made later are not watched, and links to folders
    // are not descended into.
    QStringList folders{folder};
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    for (const QString &each : std::as_const(folders)) {
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(each).constData(), IN_ALL_EVENTS | IN_DONT_FOLLOW);
        // Folders added before the failing one stay watched.
        if (wd < 0)
            return false;
        m_trees.insert(wd, each);
    }
    return true;
}

QStringList FileWatch::events()
{
    QStringList out;
    if (m_fd < 0)
        return out;
    // Aligned because records are read in place through a cast, and large enough for many records,
    // even with names of the greatest length.
    alignas(struct inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        // An empty queue gives -1 (EAGAIN) here, which is the normal end of the loop.
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            // Records vary in length: the name is padded with zero bytes and len counts them. A
            // header of 16 bytes with "secret" padded to 16 puts the next record 32 bytes on.
            // Advancing here keeps the continue below from looping forever.
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW)
                out << QStringLiteral("events lost: the watch's queue overflowed");
            // No name means that the event concerns the watched file or folder itself.
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // Trees come first, so a folder added both ways is told in the tree's wording.
            if (const auto tree = m_trees.constFind(event->wd); tree != m_trees.cend()) {
                static const std::pair<uint32_t, const char *> names[] = {
                    {IN_ACCESS, "read"},         {IN_MODIFY, "written"},
                    {IN_ATTRIB, "re-moded or re-owned"}, {IN_CLOSE_WRITE, "closed after writing"},
                    {IN_CLOSE_NOWRITE, "closed"}, {IN_OPEN, "opened"},
                    {IN_MOVED_FROM, "renamed away"}, {IN_MOVED_TO, "renamed there"},
                    {IN_CREATE, "made"},          {IN_DELETE, "removed"},
                    {IN_DELETE_SELF, "the folder removed"}, {IN_MOVE_SELF, "the folder moved"}};
                QStringList what;
                // One record may carry several bits, and their words are joined into one line.
                for (const auto &[mask, word] : names)
                    if (event->mask & mask)
                        what << QLatin1String(word);
                // Nothing is told for bits without a word, such as the IN_IGNORED that follows
                // when a watched folder is gone.
                if (!what.isEmpty())
                    out << what.join(QLatin1Char('/')) + QLatin1Char(' ') + tree.value() + QStringLiteral(": ")
                               + (name.isEmpty() ? QStringLiteral("(the folder)") : name);
                continue;
            }
            const QString path = m_watched.value(event->wd);
            if (event->mask & IN_OPEN)
                out << QStringLiteral("opened %1").arg(path);
            if (event->mask & IN_ACCESS)
                out << QStringLiteral("read %1").arg(path);
            if (event->mask & IN_MODIFY)
                out << QStringLiteral("written %1").arg(path);
            if (event->mask & IN_DELETE_SELF)
                out << QStringLiteral("removed %1").arg(path);
            if (event->mask & IN_MOVE_SELF)
                out << QStringLiteral("moved %1").arg(path);
            if (event->mask & IN_CREATE)
                out << QStringLiteral("made in %1: %2").arg(path, name);
            if (event->mask & IN_DELETE)
                out << QStringLiteral("removed from %1: %2").arg(path, name);
            // A rename within the folder gives two lines, one with the old name and one with the
            // new.
            if (event->mask & (IN_MOVED_FROM | IN_MOVED_TO))
                out << QStringLiteral("renamed in %1: %2").arg(path, name);
        }
    }
    return out;
}

QStringList threadsWaitingOnFifo(qint64 pid)
{
    QStringList waiting;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile channel(tasks.filePath(task + QStringLiteral("/wchan")));
        // wait_for_partner is the Linux kernel function in which the open of a FIFO sleeps until
        // its other end is opened. A thread that ended meanwhile, or whose file cannot be read, is
        // skipped.
        if (channel.open(QIODevice::ReadOnly) && channel.readAll().trimmed() == "wait_for_partner")
            waiting << QStringLiteral("%1/task %2").arg(pid).arg(task);
    }
    return waiting;
}

QStringList treeWaitingOnFifo(qint64 pid)
{
    QStringList waiting = threadsWaitingOnFifo(pid);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    // Linux lists children under the thread that started them, so every thread's list has to be
    // read.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            // The list ends with a space: "12 15 " splits into "12", "15" and an empty piece,
            // which fails the conversion and is skipped.
            bool number = false;
            const qint64 childPid = child.trimmed().toLongLong(&number);
            if (number && childPid > 0)
                waiting << treeWaitingOnFifo(childPid);
        }
    }
    return waiting;
}

bool endsWithoutWaitingOnAFifo(const std::function<void()> &work, const QString &fifo, QString *told)
{
    // Stays 0 until the thread has started and stored its id, so the poll below knows when there
    // is nothing to look at yet.
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    std::thread thread([&] {
        tid = pid_t(::syscall(SYS_gettid));
        work();
        done = true;
    });
    bool waited = false;
    (void)QTest::qWaitFor(
        [&] {
            // Asked first, since an ended thread has no entry in /proc any more.
            if (done)
                return true;
            if (tid == 0)
                return false;
            QFile channel(QStringLiteral("/proc/self/task/%1/wchan").arg(int(tid)));
            waited = channel.open(QIODevice::ReadOnly) && channel.readAll().trimmed() == "wait_for_partner";
            return waited;
        },
        Patience);
    if (waited) {
        *told = QStringLiteral("waited in the open of the FIFO %1").arg(fifo);
        // Its other end, so that the waiting open ends.
        const int other = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // The descriptor, opened for both reading and writing so that it does not block itself, is
        // kept until the thread has ended: another open of the same FIFO in work would otherwise
        // wait again.
        thread.join();
        if (other >= 0)
            ::close(other);
        return false;
    }
    // Also reached when the time ran out with work still busy elsewhere; the join then waits for
    // it without a limit.
    thread.join();
    return done;
}

} // namespace ztest
