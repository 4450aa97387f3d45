#pragma once

#include <QString>

namespace zos {

// An open file with an advisory lock on the whole of it. The lock belongs to
// this open file, not to the process: two objects of one process exclude each
// other as two processes do, and the system drops the lock when the file is
// closed or its process dies, a crash included. Every program of the suite
// takes these locks, so they exclude each other across processes and, on a
// shared data folder, across workstations.
class FileLock
{
public:
    enum class Status {
        Ok,
        Missing,    // the file does not exist
        Busy,       // another holder's lock is in the way
        Denied,     // no right to open the file
        Failed,     // anything else (see errorString)
    };
    enum class OpenMode { Existing, CreateIfMissing };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Opens the file for reading and writing (created with the given rights,
    // less the user's mask, when the mode allows and it is missing). Takes no
    // lock yet. A symbolic link in the file's place is never followed and
    // anything but a regular file (a FIFO, a device) is refused unopened:
    // Failed.
    Status open(const QString &path, OpenMode mode, unsigned createRights = 0600);
    // The same for the file name in the folder open as folderFd (a folder
    // held without following a link): nothing of the way to it is looked
    // up again.
    Status openAt(int folderFd, const QString &name, OpenMode mode, unsigned createRights = 0600);
    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    void close();

    // The only lock on the file, or Busy at once.
    Status tryLockExclusive();
    // A lock shared with other shared holders; waits while an exclusive lock
    // is held when wait is set, otherwise Busy. Turns an exclusive lock of
    // this object into a shared one without letting anyone in between.
    Status lockShared(bool wait);
    void unlock();
    // True when any other holder has a lock on the file.
    bool othersHoldLock() const;

    QString errorString() const { return m_error; }
    // The system's error number of the last step that failed.
    int errorNumber() const { return m_errorNumber; }

private:
    Status lock(short type, bool wait);
    Status fail(int error, const char *what);

    int m_fd = -1;
    QString m_path;
    QString m_error;
    int m_errorNumber = 0;
};

} // namespace zos
