/*
 * Keeps a locked note file beside the files a piece of work sets aside, so that cut work can be
 * found again. begin() makes and locks the note, write() stores its text on disk, and then either
 * end() removes everything or leave() only drops the lock. FinishCut() goes through the notes
 * whose lock it can take and lets a callback decide what becomes of each. The random token ties a
 * note to its files by name.
 */
#include "shared/suite/WorkNote.h"

#include "platform/os/WriteAll.h"
#include "shared/suite/PhotoFolders.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zshared {

const QString WorkNote::Folder = QLatin1String(PhotoFolderName) + QStringLiteral("/.saving");

namespace {

int syncFile(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Reads by explicit offset, so the descriptor's own position does not matter. An interrupted read
// is retried; another error ends the loop as the end of the file does.
QByteArray readWhole(int fd)
{
    QByteArray text;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
        at += n;
    }
    return text;
}

} // namespace

WorkNote::WorkNote(QString ending)
    : m_ending(std::move(ending))
{
}

WorkNote::~WorkNote()
{
    // Destroying an open note discards its files, also when an exception unwinds; call leave()
    // first to keep them.
    end();
}

bool WorkNote::begin(const QString &dataFolder, int *error)
{
    m_folder = zos::NoFollowFolder::open(dataFolder, Folder, zos::NoFollowFolder::Missing::Create);
    if (!m_folder.isOpen()) {
        *error = errno ? errno : EACCES;
        return false;
    }
    // A start finishing cut work may take a note in the moment between its
    // making and its lock: then another is made.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_token = QString::number(QRandomGenerator::system()->generate64(), 36);
        zos::FileLock lock;
        if (lock.openAt(m_folder.fd(), name(), zos::FileLock::OpenMode::CreateIfMissing, 0660)
            != zos::FileLock::Status::Ok) {
            *error = errno ? errno : EACCES;
            return false;
        }
        struct stat st
        {};
        // A lock can be won on a file already unlinked; a link count of 0 shows that, and the next
        // attempt takes a new token.
        if (lock.tryLockExclusive() == zos::FileLock::Status::Ok && ::fstat(lock.handle(), &st) == 0
            && st.st_nlink > 0) {
            m_lock = std::move(lock);
            return true;
        }
    }
    *error = EAGAIN;
    return false;
}

QString WorkNote::aside(int n, const char *kind) const
{
    // Token "k3f9", n 2 and kind "photo" give "k3f9.2.photo".
    return m_token + QLatin1Char('.') + QString::number(n) + QLatin1Char('.') + QLatin1String(kind);
}

int WorkNote::write(const QByteArray &text)
{
    const int fd = m_lock.handle();
    // Without the rewind, a second write would start at the old offset and leave a gap of zero
    // bytes in front.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = zos::writeAll(fd, text))
        return error;
    if (const int error = syncFile(fd))
        return error;
    // Syncing the folder makes the note's name last too, not just its contents.
    return syncFile(m_folder.fd());
}

void WorkNote::end()
{
    if (!isOpen())
        return;
    const QString prefix = m_token + QLatin1Char('.');
    // The note shares the prefix when its ending starts with a dot, so it is skipped here and
    // removed last: a cut in between still leaves a note to find.
    for (const zos::NoFollowFolder::Entry &entry : m_folder.entries())
        if (entry.name.startsWith(prefix) && entry.name != name())
            m_folder.removeEntry(entry.name);
    m_folder.removeEntry(name());
    m_lock.close();
}

void WorkNote::leave()
{
    // With the lock closed isOpen() is false, so the destructor's end() does nothing.
    m_lock.close();
}

void WorkNote::FinishCut(
    const QString &dataFolder, const QString &ending,
    const std::function<Outcome(const zos::NoFollowFolder &, const QString &, const QByteArray &)> &finish)
{
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(dataFolder, Folder);
    if (!folder.isOpen())
        return;
    for (const zos::NoFollowFolder::Entry &entry : folder.entries()) {
        if (entry.kind != zos::NoFollowFolder::Entry::File || !entry.name.endsWith(ending))
            continue;
        // A program that still runs holds its note: its work is its own.
        zos::FileLock lock;
        if (lock.openAt(folder.fd(), entry.name, zos::FileLock::OpenMode::Existing) != zos::FileLock::Status::Ok
            || lock.tryLockExclusive() != zos::FileLock::Status::Ok)
            continue;
        // Still the note of that name (not one its program ended meanwhile).
        struct stat held
        {
        }, named{};
        // The name was opened before the lock was won, so both must still lead to the same inode
        // on the same device.
        if (::fstat(lock.handle(), &held) != 0 || held.st_nlink == 0
            || ::fstatat(folder.fd(), QFile::encodeName(entry.name).constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
            continue;
        // "k3f9.note" with the ending ".note" gives the token "k3f9".
        const QString token = entry.name.chopped(ending.size());
        const Outcome outcome = finish(folder, token, readWhole(lock.handle()));
        // Returning releases this note's lock and leaves it and the notes not yet visited in
        // place.
        if (outcome == Outcome::StopAll)
            return;
        if (outcome == Outcome::Later)
            continue;
        // What was set aside and never noted had no row yet.
        for (const zos::NoFollowFolder::Entry &other : folder.entries())
            if (other.name.startsWith(token + QLatin1Char('.')) && other.name != entry.name)
                folder.removeEntry(other.name);
        folder.removeEntry(entry.name);
    }
}

} // namespace zshared
