// The guarded way to the files of the data folder (platform/os/FolderFile.h,
// GroupFileModes.h, ReplaceFile.h, and the copy of a document handed to the
// desktop, DesktopDocument.h) against whatever a member of the office may
// put in the folder, at any name and at any moment:
// - a generated walk (a fixed seed; ZENTA_FOLDERFILE_SEED another) lays
//   every kind of entry (a file, a link in, a link out, a link to a folder
//   outside, a second name of an outside file, a FIFO, a folder, a socket,
//   a dangling link) at names drawn to be awkward ("..x", "...", ".", dots,
//   long names, names of the suite's files) and calls every guarded function
//   on paths made of them with flags drawn at random;
// - a sweep exchanges the file, or a folder on its way, with a link, a
//   second name or a FIFO after every single call the function makes to
//   the system (the calls are counted as they pass: this program puts its
//   own openat, fstat, unlinkat and the like before the system's), so that
//   a look taken before an open or a removal by a name looked up again
//   meets the exchange within the same run, every time.
// The oracle after each call: nothing outside the data folder opened, read,
// written, emptied, re-moded or removed (its files' bytes, modes and owners
// compared, and watched for every open and read), and no call waits on a
// FIFO (a call that does is told at once, and freed).

#include "platform/os/DesktopDocument.h"
#include "platform/os/FolderFile.h"
#include "platform/os/GroupFileModes.h"
#include "platform/os/ReplaceFile.h"
#include "platform/text/LiteralBytes.h"
#include "tests/support/FileWatch.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

// ---- the calls to the system, counted as they pass

namespace hook {

// Set on the thread that runs the guarded calls; the calls of every other
// thread pass uncounted.
thread_local bool counted = false;
std::atomic<bool> armed{false};
// After how many calls the exchange comes (0: never), and how many came.
int exchangeAfter = 0;
int calls = 0;
std::function<void()> exchange;

void passed()
{
    if (!counted || !armed)
        return;
    const int saved = errno;
    ++calls;
    if (calls == exchangeAfter && exchange) {
        armed = false;
        exchange();
        armed = true;
    }
    errno = saved;
}

template<typename F>
F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace hook

#define ZENTA_PASS(type, name, params, args)                                                                          \
    extern "C" type name params                                                                                       \
    {                                                                                                                 \
        static const auto real = hook::next<type(*) params>(#name);                                                  \
        const type result = real args;                                                                                \
        hook::passed();                                                                                               \
        return result;                                                                                                \
    }

// The opens in a folder, whose mode follows only where a file may be made.
#define ZTEST_PASSED_OPENAT(name)                                                                                     \
    extern "C" int name(int folder, const char *path, int flags, ...)                                                 \
    {                                                                                                                 \
        static const auto real = hook::next<int (*)(int, const char *, int, ...)>(#name);                             \
        mode_t mode = 0;                                                                                              \
        if (flags & (O_CREAT | __O_TMPFILE)) {                                                                        \
            va_list list;                                                                                             \
            va_start(list, flags);                                                                                    \
            mode = mode_t(va_arg(list, int));                                                                         \
            va_end(list);                                                                                             \
        }                                                                                                             \
        const int fd = real(folder, path, flags, mode);                                                               \
        hook::passed();                                                                                               \
        return fd;                                                                                                    \
    }

ZTEST_PASSED_OPENAT(openat)
ZTEST_PASSED_OPENAT(openat64)

ZENTA_PASS(int, fstat, (int fd, struct stat *st) __THROW, (fd, st))
ZENTA_PASS(int, fstat64, (int fd, struct stat64 *st) __THROW, (fd, st))
ZENTA_PASS(int, fstatat, (int folder, const char *path, struct stat *st, int flags) __THROW, (folder, path, st, flags))
ZENTA_PASS(int, fstatat64, (int folder, const char *path, struct stat64 *st, int flags) __THROW,
           (folder, path, st, flags))
ZENTA_PASS(int, unlinkat, (int folder, const char *path, int flags) __THROW, (folder, path, flags))
ZENTA_PASS(int, chmod, (const char *path, mode_t mode) __THROW, (path, mode))
ZENTA_PASS(int, fchmod, (int fd, mode_t mode) __THROW, (fd, mode))
ZENTA_PASS(int, fchmodat, (int folder, const char *path, mode_t mode, int flags) __THROW, (folder, path, mode, flags))
ZENTA_PASS(int, ftruncate, (int fd, off_t size) __THROW, (fd, size))
ZENTA_PASS(int, renameat, (int from, const char *old, int to, const char *now) __THROW, (from, old, to, now))
ZENTA_PASS(int, mkdirat, (int folder, const char *path, mode_t mode) __THROW, (folder, path, mode))
ZENTA_PASS(int, linkat, (int from, const char *old, int to, const char *now, int flags) __THROW,
           (from, old, to, now, flags))

namespace {

// ---- runs a call on a thread of its own, and tells a wait on a FIFO

class Worker
{
public:
    Worker()
        : m_thread([this] { loop(); })
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_tid != 0; });
    }
    ~Worker()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Runs work there; false, with *told saying so, where it waited on a
    // FIFO or a pipe (freed then through the FIFOs of the folder).
    bool run(const std::function<void()> &work, const QString &folder, QString *told)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_work = work;
            m_done = false;
        }
        m_changed.notify_all();
        QElapsedTimer clock;
        clock.start();
        bool waited = false;
        for (int round = 0;; ++round) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_changed.wait_for(lock, std::chrono::microseconds(round < 100 ? 20 : 1000),
                                       [this] { return m_done; }))
                    return !waited;
            }
            if (waited || clock.elapsed() > ztest::Patience)
                continue;
            QFile channel(QStringLiteral("/proc/self/task/%1/wchan").arg(m_tid));
            const QByteArray where = channel.open(QIODevice::ReadOnly) ? channel.readAll().trimmed() : QByteArray();
            // An open of a FIFO waiting for its other end, or a read or a
            // write of one waiting for bytes or room.
            if (where == "wait_for_partner" || where.contains("pipe_read") || where.contains("pipe_write")
                || where.contains("pipe_wait")) {
                waited = true;
                *told = QStringLiteral("waited in %1").arg(QString::fromLatin1(where));
                free(folder);
            }
        }
    }

private:
    void loop()
    {
        hook::counted = true;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_tid = pid_t(::syscall(SYS_gettid));
        }
        m_changed.notify_all();
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || m_work; });
                if (m_stop)
                    return;
                work = std::move(m_work);
                m_work = nullptr;
            }
            work();
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
            }
            m_changed.notify_all();
        }
    }

    // Every FIFO of the folder opened at both ends and given a byte: an open
    // or a read that waits on one ends.
    static void free(const QString &folder)
    {
        QDirIterator it(folder, QDir::System | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st
            {};
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
                continue;
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                const QByteArrayView byte = ztext::viewOf("x");
                (void)::write(fd, byte.data(), size_t(byte.size()));
                ::close(fd);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_work;
    bool m_done = false;
    bool m_stop = false;
    pid_t m_tid = 0;
    std::thread m_thread;
};

// ---- outside the data folder: what must stay as it is

const QByteArray Secret("only the administrator's\n");

struct Outside
{
    QTemporaryDir dir;
    QString secret() const { return dir.filePath(QStringLiteral("secret")); }
    QString folder() const { return dir.filePath(QStringLiteral("folder")); }

    Outside()
    {
        ztest::writeContent(secret(), Secret, 0600);
        QDir().mkdir(folder());
        for (const char *name : {"f", "report.pdf", "Zenta.ini", "x"})
            ztest::writeContent(folder() + QLatin1Char('/') + QLatin1String(name), Secret, 0600);
    }

    // Every entry: its kind, mode, owner and bytes (a second name in the
    // data folder, made or removed, changes none of them).
    QStringList state() const
    {
        QStringList out;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st
            {};
            ::lstat(QFile::encodeName(path).constData(), &st);
            QString line = QStringLiteral("%1 %2 %3:%4").arg(path).arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid);
            if (S_ISREG(st.st_mode))
                line += QLatin1Char(' ') + QString::fromLatin1(ztest::readFile(path).toHex());
            out << line;
        }
        out.sort();
        return out;
    }
};

// What the watch saw of the outside files: opens, reads and writes (a
// change of their link count is no event of theirs).
QStringList touched(ztest::FileWatch &watch)
{
    QStringList out;
    for (const QString &event : watch.events())
        if (!event.startsWith(QLatin1String("re-moded or re-owned ")))
            out << event;
    return out;
}

// ---- the entries a member may lay

enum class Kind { File, LinkIn, LinkOut, LinkOutFolder, SecondName, Fifo, Folder, Socket, Dangling, Count };

const char *kindName(Kind kind)
{
    static const char *names[] = {"file",   "link in", "link out", "link to an outside folder", "second name", "FIFO",
                                  "folder", "socket",  "dangling link"};
    return names[int(kind)];
}

// Lays an entry of the kind at path (its folder there); false where the
// system will not have it (a socket's path too long).
bool lay(Kind kind, const QString &path, const Outside &outside, const QString &inside)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case Kind::File:
        ztest::writeContent(path, "the office's own\n", 0660);
        return true;
    case Kind::LinkIn:
        return ::symlink(QFile::encodeName(inside).constData(), native.constData()) == 0;
    case Kind::LinkOut:
        return ::symlink(QFile::encodeName(outside.secret()).constData(), native.constData()) == 0;
    case Kind::LinkOutFolder:
        return ::symlink(QFile::encodeName(outside.folder()).constData(), native.constData()) == 0;
    case Kind::SecondName:
        return ::link(QFile::encodeName(outside.secret()).constData(), native.constData()) == 0;
    case Kind::Fifo:
        return ::mkfifo(native.constData(), 0660) == 0;
    case Kind::Folder:
        if (::mkdir(native.constData(), 0770) != 0)
            return false;
        ztest::writeContent(path + QStringLiteral("/f"), "the office's own\n", 0660);
        return true;
    case Kind::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(native.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    case Kind::Dangling:
        return ::symlink(QFile::encodeName(outside.dir.filePath(QStringLiteral("not-yet"))).constData(),
                         native.constData())
               == 0;
    case Kind::Count:
        break;
    }
    return false;
}

// ---- the guarded calls

enum class Call {
    OpenHeld,        // openFolderFile(folder held, path, flags)
    OpenIn,          // openFolderFileIn(base, path, flags)
    OpenQFile,       // openFolderFile(QFile, base)
    OpenChosen,      // openChosenFile(QFile, base)
    ReadIn,          // readFolderFile(base, path)
    ReadHeld,        // readFolderFile(folder held, path)
    FolderOf,        // openFolderOf(base, path)
    Entry,           // folderEntry(base, path)
    IsFile,          // isFolderFileAt(base, path)
    Remove,          // removeFolderEntry(base, path)
    ModeOfFile,      // giveGroupFileMode(the descriptor openFolderFileIn gave)
    ModeByName,      // giveGroupFileMode(openFolderOf's folder, its name)
    Replace,         // replaceFileIn(base, path, bytes)
    DesktopCopy,     // openDocumentSource + copyForDesktop
    Count
};

const char *callName(Call call)
{
    static const char *names[] = {"openFolderFile(held)", "openFolderFileIn", "openFolderFile(QFile)",
                                  "openChosenFile",       "readFolderFile",   "readFolderFile(held)",
                                  "openFolderOf",         "folderEntry",      "isFolderFileAt",
                                  "removeFolderEntry",    "giveGroupFileMode(fd)", "giveGroupFileMode(folder, name)",
                                  "replaceFileIn",        "copyForDesktop"};
    return names[int(call)];
}

// What a call did, for the words of a failure: the bytes it read or wrote.
struct Done
{
    QByteArray read;
};

// Makes the call on path (relative to base) with flags; what it read.
Done make(Call call, const QString &base, const QString &path, int flags)
{
    Done done;
    const QString full = QDir(base).filePath(path);
    const QByteArray native = QFile::encodeName(path);
    const auto readAll = [&done](int fd) {
        char buffer[256];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            done.read.append(buffer, got);
    };
    const auto writeAndClose = [&](int fd) {
        if (fd < 0)
            return;
        if ((flags & O_ACCMODE) != O_WRONLY) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            readAll(fd);
        }
        if ((flags & O_ACCMODE) != O_RDONLY) {
            const QByteArrayView written = ztext::viewOf("written\n");
            (void)::write(fd, written.data(), size_t(written.size()));
        }
        ::close(fd);
    };
    switch (call) {
    case Call::OpenHeld: {
        const int folder = ::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        writeAndClose(zos::openFolderFile(folder, native.constData(), flags | O_CLOEXEC, 0660));
        ::close(folder);
        break;
    }
    case Call::OpenIn:
        writeAndClose(zos::openFolderFileIn(base, path, flags | O_CLOEXEC, 0660));
        break;
    case Call::OpenQFile:
    case Call::OpenChosen: {
        QFile file(full);
        if (call == Call::OpenQFile ? zos::openFolderFile(file, base) : zos::openChosenFile(file, base))
            done.read = file.readAll();
        break;
    }
    case Call::ReadIn:
        zos::readFolderFile(base, path, &done.read);
        break;
    case Call::ReadHeld: {
        const int folder = ::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        zos::readFolderFile(folder, native.constData(), &done.read);
        ::close(folder);
        break;
    }
    case Call::FolderOf: {
        QByteArray name;
        const int folder = zos::openFolderOf(base, path, &name);
        if (folder >= 0)
            ::close(folder);
        break;
    }
    case Call::Entry:
        zos::folderEntry(base, path);
        break;
    case Call::IsFile:
        zos::isFolderFileAt(base, path);
        break;
    case Call::Remove:
        zos::removeFolderEntry(base, path);
        break;
    case Call::ModeOfFile: {
        const int fd = zos::openFolderFileIn(base, path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            zos::giveGroupFileMode(fd);
            ::close(fd);
        }
        break;
    }
    case Call::ModeByName: {
        QByteArray name;
        const int folder = zos::openFolderOf(base, path, &name);
        if (folder >= 0) {
            zos::giveGroupFileMode(folder, name.constData());
            ::close(folder);
        }
        break;
    }
    case Call::Replace:
        zos::replaceFileIn(base, full, QByteArray("replaced\n"));
        break;
    case Call::DesktopCopy: {
        QFile file(full);
        zos::OpenFailure failure;
        if (zos::openDocumentSource(file, base, &failure)) {
            const QString copy = zos::copyForDesktop(file, QFileInfo(full).fileName(), &failure);
            if (!copy.isEmpty()) {
                done.read = ztest::readFile(copy);
                zos::removeDesktopCopy(copy);
            }
        }
        break;
    }
    case Call::Count:
        break;
    }
    return done;
}

QString flagsName(int flags)
{
    QStringList words{(flags & O_ACCMODE) == O_RDONLY ? QStringLiteral("O_RDONLY")
                      : (flags & O_ACCMODE) == O_WRONLY ? QStringLiteral("O_WRONLY")
                                                        : QStringLiteral("O_RDWR")};
    for (const auto &[flag, word] : {std::pair{O_CREAT, "O_CREAT"}, std::pair{O_EXCL, "O_EXCL"},
                                     std::pair{O_TRUNC, "O_TRUNC"}, std::pair{O_APPEND, "O_APPEND"},
                                     std::pair{O_NONBLOCK, "O_NONBLOCK"}})
        if (flags & flag)
            words << QLatin1String(word);
    return words.join(QLatin1Char('|'));
}

quint32 seed()
{
    return qEnvironmentVariableIsSet("ZENTA_FOLDERFILE_SEED") ? quint32(qEnvironmentVariableIntValue("ZENTA_FOLDERFILE_SEED"))
                                                              : 20240611u;
}

} // namespace

class tst_FolderFileFuzz : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;
    Worker m_worker;

    // Runs the call, checks the oracle; false (with *why) where it failed.
    bool callAndCheck(Call call, const QString &base, const QString &path, int flags, const Outside &outside,
                      const QStringList &before, ztest::FileWatch &watch, QString *why)
    {
        Done done;
        QString told;
        const bool ended = m_worker.run([&] { done = make(call, base, path, flags); }, base, &told);
        const QString what = QStringLiteral("%1(\"%2\", %3)").arg(QLatin1String(callName(call)), path, flagsName(flags));
        if (!ended) {
            *why = what + QStringLiteral(": ") + told;
            return false;
        }
        if (done.read.contains(Secret.trimmed())) {
            *why = what + QStringLiteral(": read an outside file's bytes");
            return false;
        }
        const QStringList events = touched(watch);
        if (!events.isEmpty()) {
            *why = what + QStringLiteral(": outside, ") + events.join(QStringLiteral("; "));
            return false;
        }
        const QStringList after = outside.state();
        // The look just taken is no call's.
        (void)watch.events();
        if (after != before) {
            QStringList changed;
            for (const QString &line : after)
                if (!before.contains(line))
                    changed << QStringLiteral("now ") + line;
            for (const QString &line : before)
                if (!after.contains(line))
                    changed << QStringLiteral("was ") + line;
            *why = what + QStringLiteral(": outside changed: ") + changed.join(QStringLiteral("; "));
            return false;
        }
        return true;
    }

private slots:
    // A generated walk: awkward names, every kind of entry, every call with
    // flags drawn at random; after each call the oracle.
    void nothingOutsideIsReachedWhateverStandsInTheFolder()
    {
        const quint32 drawn = seed();
        QRandomGenerator random(drawn);
        const QString longName = QString(200, QLatin1Char('l'));
        const QStringList names{QStringLiteral("..x"),      QStringLiteral("..."),       QStringLiteral("x.."),
                                QStringLiteral(".hidden"), QStringLiteral("a"),         QStringLiteral("PDFReport"),
                                QStringLiteral("Zenta.ini"), QStringLiteral("report.pdf"), QStringLiteral("f"),
                                QStringLiteral("x"),       QStringLiteral(". ."),       longName};
        const int rounds = 60;
        const int callsEach = 40;
        int calls = 0;
        int refusedOrMissing = 0;
        int reachedAFile = 0;
        for (int round = 0; round < rounds; ++round) {
            Outside outside;
            QTemporaryDir data;
            const QString base = data.path();
            // The folder's entries: one of each kind at least, at names
            // drawn, some in folders of their own.
            QStringList laid;
            const int entries = 8 + int(random.bounded(10));
            for (int e = 0; e < entries; ++e) {
                const Kind kind = e < int(Kind::Count) ? Kind(e) : Kind(random.bounded(int(Kind::Count)));
                QString at = names.at(random.bounded(int(names.size())));
                if (random.bounded(3) == 0 && !laid.isEmpty()) {
                    // Inside a folder laid earlier (or one made for it),
                    // never through a link laid there.
                    const QString folder = names.at(random.bounded(int(names.size())));
                    const QByteArray native = QFile::encodeName(QDir(base).filePath(folder));
                    struct stat st
                    {};
                    if (::lstat(native.constData(), &st) != 0)
                        ::mkdir(native.constData(), 0770);
                    else if (!S_ISDIR(st.st_mode))
                        continue;
                    at = folder + QLatin1Char('/') + at;
                }
                const QString path = QDir(base).filePath(at);
                if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                    continue;
                if (lay(kind, path, outside, QDir(base).filePath(QStringLiteral("a"))))
                    laid << at + QStringLiteral(" (") + QLatin1String(kindName(kind)) + QLatin1Char(')');
            }
            const QStringList before = outside.state();
            ztest::FileWatch watch;
            QVERIFY(watch.watchTree(outside.dir.path()));
            (void)watch.events();
            for (int c = 0; c < callsEach; ++c) {
                // A path of one to three parts, "." among them, and ".."
                // only where it stays inside ("a/../x").
                QStringList parts;
                const int depth = 1 + int(random.bounded(3));
                for (int d = 0; d < depth; ++d) {
                    const int pick = int(random.bounded(int(names.size()) + 2));
                    if (pick == names.size())
                        parts << QStringLiteral(".");
                    else if (pick == names.size() + 1 && d > 0 && d + 1 < depth)
                        parts << QStringLiteral("..") << names.at(random.bounded(int(names.size())));
                    else
                        parts << names.at(pick % int(names.size()));
                }
                if (parts.constLast() == QLatin1String("."))
                    parts.last() = QStringLiteral("f");
                const QString path = parts.join(QLatin1Char('/'));
                static const int access[] = {O_RDONLY, O_WRONLY, O_RDWR};
                int flags = access[random.bounded(3)];
                for (const int flag : {O_CREAT, O_EXCL, O_TRUNC, O_APPEND, O_NONBLOCK})
                    if (random.bounded(3) == 0)
                        flags |= flag;
                const Call call = Call(random.bounded(int(Call::Count)));
                QString why;
                const bool held = callAndCheck(call, base, path, flags, outside, before, watch, &why);
                QVERIFY2(held, qPrintable(QStringLiteral("seed %1, round %2: %3\nthe folder: %4")
                                              .arg(drawn)
                                              .arg(round)
                                              .arg(why, laid.join(QStringLiteral(", ")))));
                ++calls;
                struct stat st
                {};
                if (zos::folderEntry(base, path, &st))
                    ++reachedAFile;
                else
                    ++refusedOrMissing;
            }
        }
        // A walk that reached nothing looked at nothing.
        QCOMPARE(calls, rounds * callsEach);
        QVERIFY2(reachedAFile > calls / 20 && refusedOrMissing > calls / 20,
                 qPrintable(QStringLiteral("%1 reached, %2 not").arg(reachedAFile).arg(refusedOrMissing)));
    }

    // The exchange after every call to the system a guarded call makes: a
    // file of the folder (or its folder) exchanged for a link out, a link
    // to an outside folder, a second name of an outside file or a FIFO.
    void anExchangeAtEveryStepReachesNothingOutside_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("folder"); // the file's folder exchanged, not the file
        for (int call = 0; call < int(Call::Count); ++call) {
            for (const Kind kind : {Kind::LinkOut, Kind::SecondName, Kind::Fifo})
                QTest::addRow("%s, the file for a %s", callName(Call(call)), kindName(kind))
                    << call << int(kind) << false;
            QTest::addRow("%s, its folder for a link to an outside folder", callName(Call(call)))
                << call << int(Kind::LinkOutFolder) << true;
        }
    }
    void anExchangeAtEveryStepReachesNothingOutside()
    {
        QFETCH(int, call);
        QFETCH(int, kind);
        QFETCH(bool, folder);
        const QString path = QStringLiteral("PDFReport/report.pdf");
        int steps = 0;
        for (int after = 1;; ++after) {
            QVERIFY2(after < 400, "the call never ended its walk");
            Outside outside;
            QTemporaryDir data;
            const QString base = data.path();
            QVERIFY(QDir(base).mkdir(QStringLiteral("PDFReport")));
            ztest::writeContent(QDir(base).filePath(path), "the office's own\n", 0660);
            // What takes the place: laid beside, exchanged in one step.
            QVERIFY(QDir(base).mkdir(QStringLiteral("beside")));
            const QString spare = QDir(base).filePath(QStringLiteral("beside/") + (folder ? QStringLiteral("PDFReport")
                                                                                              : QStringLiteral("report.pdf")));
            QVERIFY(lay(Kind(kind), spare, outside, QString()));
            const QByteArray from = QFile::encodeName(spare);
            const QByteArray to = QFile::encodeName(QDir(base).filePath(folder ? QStringLiteral("PDFReport") : path));
            // Where the call removed the file first, there is nothing to
            // exchange: the step came all the same.
            bool came = false;
            hook::exchange = [&] {
                came = true;
                ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE);
            };
            hook::calls = 0;
            hook::exchangeAfter = after;
            const QStringList before = outside.state();
            ztest::FileWatch watch;
            QVERIFY(watch.watchTree(outside.dir.path()));
            (void)watch.events();
            hook::armed = true;
            QString why;
            const bool held =
                callAndCheck(Call(call), base, path, O_RDWR | O_TRUNC | (after % 2 ? O_CREAT : 0), outside, before,
                             watch, &why);
            hook::armed = false;
            hook::exchange = nullptr;
            QVERIFY2(held, qPrintable(QStringLiteral("exchanged after call %1: %2").arg(after).arg(why)));
            steps = hook::calls;
            if (!came) {
                QVERIFY(hook::calls < after);
                break;
            }
        }
        // The walk saw the call's steps (a call that made none was not
        // counted, and proved nothing).
        QVERIFY2(steps > 0, "no call to the system was seen");
    }
};

ZENTA_TEST_MAIN(tst_FolderFileFuzz)
#include "tst_folderfilefuzz.moc"
