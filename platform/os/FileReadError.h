#pragma once

#include <QString>

#include <stdexcept>

namespace zos {

// A file the step needs (the office's settings, a picture, a list) that
// could not be read: the step stops and the user is told the file and the
// cause, what the failing open or read answered for that file. A file that
// is missing is no such failure where the suite has a default for it; a
// read that failed (the account's limit of open files, a disk that failed,
// a lack of memory, a file this account may not read) is, and its default
// is never taken in its place.
class FileReadError : public std::runtime_error
{
public:
    // errorNumber: the system's error number of the open or read that failed.
    FileReadError(const QString &path, int errorNumber, const QString &dataFolder = QString());
    // The same, where the cause is told in other words than the file's own
    // open or read would give (a step the read takes besides).
    static FileReadError withCause(const QString &path, int errorNumber, const QString &cause);

    QString path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }
    // Why, in the office's words, the file named (zos::fileReadCause),
    // without a full stop.
    QString cause() const { return m_cause; }

private:
    struct Told
    {
    };
    FileReadError(const QString &path, int errorNumber, const QString &cause, Told);

    QString m_path;
    int m_errorNumber;
    QString m_cause;
};

} // namespace zos
