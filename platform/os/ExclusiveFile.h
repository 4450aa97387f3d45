#pragma once

#include "platform/os/FileLock.h"

#include <QByteArray>
#include <QString>

namespace zos {

class NoFollowFolder;

// One read-modify-write of a small file that several programs and
// workstations change: the file is held for exclusive use from open to
// close, and a file that another holder has open at that moment is Busy at
// once (the caller skips, it never waits).
class ExclusiveFile
{
public:
    using Status = FileLock::Status;
    using OpenMode = FileLock::OpenMode;

    Status open(const QString &path, OpenMode mode = OpenMode::Existing);
    // The file name in a folder held without following a link.
    Status open(const NoFollowFolder &folder, const QString &name, OpenMode mode = OpenMode::Existing);
    bool isOpen() const { return m_lock.isOpen(); }
    // The open file's descriptor (-1 when closed), for a caller that looks
    // at the file itself.
    int handle() const { return m_lock.handle(); }
    // The file's length now; -1 when it cannot be told.
    qint64 size() const;
    // Up to maxBytes from the start; fewer when the file is shorter.
    // Sets ok to false on a read error.
    QByteArray read(int maxBytes, bool *ok = nullptr);
    // Writes the bytes from the start; true when all were written.
    bool writeFromStart(const QByteArray &bytes);
    // Empties the file and writes the bytes as its whole content; true when
    // all were written. When not, the file is left empty, never holding a
    // part of the bytes.
    bool replaceContent(const QByteArray &bytes);
    // Writes the bytes at offset; true when all were written. written, when
    // given, receives how many went in before a failure (all of them else).
    bool writeAt(const QByteArray &bytes, qint64 offset, qint64 *written = nullptr);
    // Cuts the file to length (or makes it that long); true when done.
    bool truncate(qint64 length);
    // Takes room on the disk for the first length bytes of the file,
    // without changing its length or content, so that writing them cannot
    // fail for room: 0, or the system's error number (ENOSPC, EDQUOT, and
    // EOPNOTSUPP where the file system cannot say beforehand).
    int takeRoom(qint64 length);
    // Adds the bytes at the end of the file; true when all were written.
    // When not, the file is cut back to its length before the call, so a
    // file of records never keeps a part of one.
    bool append(const QByteArray &bytes);
    void close() { m_lock.close(); }
    QString errorString() const { return m_error.isEmpty() ? m_lock.errorString() : m_error; }
    // The system's error number of the step that failed: the last write,
    // or the open or lock.
    int errorNumber() const { return m_error.isEmpty() ? m_lock.errorNumber() : m_errorNumber; }

private:
    Status open(int folderFd, const QString &path, OpenMode mode);
    // Cuts the file to length; 0, or the system's error number.
    int truncateTo(qint64 length);
    // Keeps the error of the step that failed; false.
    bool failed(int error);

    FileLock m_lock;
    QString m_error;
    int m_errorNumber = 0;
};

} // namespace zos
