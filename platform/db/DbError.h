#pragma once

#include <QString>
#include <stdexcept>

namespace zdb {

// The one error type of the data layer. It carries what the database
// routines show to the user: a result code, the system's message for it,
// the source that raised it and the database's own description.
class DbError : public std::runtime_error
{
public:
    // Result codes in the numbering the routines show ("Code = %08lx").
    static constexpr unsigned long Unspecified = 0x80004005UL;      // E_FAIL
    static constexpr unsigned long TypeMismatch = 0x80040E07UL;     // bad value for the column
    static constexpr unsigned long NoSuchTable = 0x80040E37UL;      // table or query missing
    static constexpr unsigned long NoSuchColumn = 0x800A0CC1UL;     // item not found in collection
    static constexpr unsigned long RowGone = 0x80040E38UL;          // row deleted or changed elsewhere
    static constexpr unsigned long NoCurrentRecord = 0x800A0BCDUL;  // a field of no row: at the end, or deleted
    static constexpr unsigned long Busy = 0x80004005UL;

    DbError(unsigned long code, const QString &description,
            const QString &source = QStringLiteral("Zenta SQLite data layer"));
    // An error that carries no error object (no source, no description).
    static DbError withoutErrorInfo(unsigned long code);
    // A file another program or workstation kept locked past the busy wait
    // (fileName: the database's file name, seconds: the wait).
    static DbError locked(const QString &description, const QString &fileName, int seconds);
    // A write refused because this account may not write the database file
    // or its folder (reason: what and what to do, in plain words, without a
    // full stop; a line break keeps the command to run on a line of its own
    // in a message box, and the description has a blank in its place).
    static DbError notWritable(const QString &reason);
    // A file of the database (the database itself, or the journal, log or
    // index SQLite keeps beside it) that is no file of the data folder with
    // one name, left unopened (reason: which file, its owner and what to
    // do, in plain words, without a full stop).
    static DbError refusedFile(const QString &reason);
    // The database could not get the memory it needed (description: what
    // it said).
    static DbError outOfMemory(const QString &description);
    // A file of the database (the database itself, or the journal, log or
    // index beside it) that the system would not open, read or write:
    // cause says which and why in plain words, without a full stop (the
    // account's limits of open files and of a file's size, a full disk, a
    // disk that failed), sqliteCode is SQLite's extended result code and
    // systemError the system's error number of the step that failed (0
    // where there was none). The description carries all three, so the
    // routines' text of a database error tells the true cause.
    static DbError fileFailure(const QString &cause, int sqliteCode, int systemError);

    unsigned long code() const { return m_code; }
    QString message() const;            // the system's text for the code
    QString source() const { return m_source; }
    QString description() const { return m_description; }
    bool hasErrorInfo() const { return m_hasInfo; }
    // Whether the database was held by another program or workstation:
    // nothing was read or written, and the same step may well work later.
    bool isLocked() const { return !m_lockedFile.isEmpty(); }
    QString lockedFile() const { return m_lockedFile; }
    int lockedSeconds() const { return m_lockedSeconds; }
    // Whether the file or its folder may not be written by this account:
    // nothing was written, and the same step works once the administrator
    // has given the write permission back.
    bool isNotWritable() const { return !m_notWritableReason.isEmpty(); }
    QString notWritableReason() const { return m_notWritableReason; }
    // Whether a file of the database was left unopened: nothing was read or
    // written, and the same step works once it is taken away.
    bool isRefusedFile() const { return !m_refusedFileReason.isEmpty(); }
    QString refusedFileReason() const { return m_refusedFileReason; }
    // Whether the program's memory ran out while the database worked: the
    // same step may work with less to do or more memory free.
    bool isOutOfMemory() const { return m_outOfMemory; }
    // Whether the system refused a file of the database (fileFailure):
    // nothing was read or written, and the same step works once the cause
    // is gone.
    bool isFileFailure() const { return !m_fileFailureReason.isEmpty(); }
    QString fileFailureReason() const { return m_fileFailureReason; }
    // SQLite's extended result code and the system's error number behind
    // the error, where SQLite gave them (0 otherwise).
    int sqliteCode() const { return m_sqliteCode; }
    int systemError() const { return m_systemError; }

private:
    unsigned long m_code;
    QString m_source;
    QString m_description;
    bool m_hasInfo = true;
    QString m_lockedFile;
    int m_lockedSeconds = 0;
    QString m_notWritableReason;
    QString m_refusedFileReason;
    bool m_outOfMemory = false;
    QString m_fileFailureReason;
    int m_sqliteCode = 0;
    int m_systemError = 0;
};

// The four-line text every database routine shows before its own message.
// area: the size of each line's buffer (1000 in the modules, 100 in the console).
QString ComErrorText(const DbError &error, int area = 1000);

} // namespace zdb
