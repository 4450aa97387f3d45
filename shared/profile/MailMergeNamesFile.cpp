#include "shared/profile/MailMergeNamesFile.h"

#include "platform/os/FolderFile.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/ReplaceFile.h"
#include "platform/os/WriteAll.h"
#include "platform/text/AnsiText.h"
#include "shared/suite/ReportFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zshared {

namespace {
const QByteArray FieldSeparator("\t");
const QByteArray LineEnd("\r\n");

QByteArray line(const QStringList &values)
{
    QByteArray out;
    for (int i = 0; i < MailMergeNamesFile::FieldCount; ++i) {
        if (i > 0)
            out += FieldSeparator;
        QString value = i < values.size() ? values.at(i) : QString();
        // A separator or line break inside a value would move every
        // following value into the wrong column or onto a line of its own.
        for (QChar &c : value) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        }
        out += ztext::toAnsi(value);
    }
    return out + LineEnd;
}
} // namespace

const QStringList &MailMergeNamesFile::headerWords()
{
    static const QStringList words = {
        QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name"),
        QStringLiteral("Address"),   QStringLiteral("City"),       QStringLiteral("State"),
        QStringLiteral("Zip"),       QStringLiteral("ID"),         QStringLiteral("DOB"),
        QStringLiteral("Age"),       QStringLiteral("Sex"),
    };
    return words;
}

QByteArray MailMergeNamesFile::headerLine()
{
    return line(headerWords());
}

QByteArray MailMergeNamesFile::patientLine(const QStringList &values)
{
    return line(values);
}

QByteArray MailMergeNamesFile::content(const QList<QStringList> &patients)
{
    QByteArray out = headerLine();
    for (const QStringList &patient : patients)
        out += patientLine(patient);
    return out;
}

QString MailMergeNamesFile::filePath(const QString &dataFolder)
{
    const QDir data(dataFolder);
    const QString folder = data.filePath(QLatin1String(FolderName));
    struct stat st
    {};
    // The folder's root only where "ZentaDocuments" is not there (or no
    // folder): a look that failed (the account's limit of open files) does
    // not move the file.
    if (zos::folderEntry(dataFolder, folder, &st) ? !S_ISDIR(st.st_mode) : errno == ENOENT)
        return data.filePath(QLatin1String(FileName));
    return QDir(folder).filePath(QLatin1String(FileName));
}

zos::NoFollowFolder MailMergeNamesFile::folderOf(const QString &dataFolder)
{
    // Found as filePath() finds it, but every step without following a
    // link, and written in the folder held: a link put in the place of
    // "ZentaDocuments" at any moment is never written through.
    zos::NoFollowFolder data = zos::NoFollowFolder::open(dataFolder, QString());
    if (!data.isOpen())
        return data;
    zos::NoFollowFolder::Entry documents;
    if (data.entry(QLatin1String(FolderName), &documents) ? documents.kind != zos::NoFollowFolder::Entry::File
                                                          : errno != ENOENT)
        return data.folder(QLatin1String(FolderName));
    return data;
}

namespace {

// Whether the file open is the one that has the name in the folder now.
bool stillNamed(const zos::NoFollowFolder &folder, const zos::ExclusiveFile &file)
{
    struct stat held
    {
    }, named{};
    return ::fstat(file.handle(), &held) == 0
           && ::fstatat(folder.fd(), MailMergeNamesFile::FileName, &named, AT_SYMLINK_NOFOLLOW) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

MailMergeNamesFile::WriteStatus MailMergeNamesFile::open(const zos::NoFollowFolder &folder, zos::ExclusiveFile *file,
                                                         zos::ExclusiveFile::Status *opened)
{
    // A writer that held the file when it was opened here may have put a
    // new list in its place before letting go: the lock on the earlier file
    // holds nothing then, and the file of the name is opened again.
    zos::ExclusiveFile::Status status = zos::ExclusiveFile::Status::Busy;
    for (int attempt = 0; attempt < 8; ++attempt) {
        status = file->open(folder, QLatin1String(FileName), zos::ExclusiveFile::OpenMode::Existing);
        if (status != zos::ExclusiveFile::Status::Ok || stillNamed(folder, *file))
            break;
        file->close();
        status = zos::ExclusiveFile::Status::Busy;
    }
    if (opened)
        *opened = status;
    return status == zos::ExclusiveFile::Status::Ok ? WriteStatus::Ok : WriteStatus::CannotOpen;
}

namespace {

// A file that is missing, held elsewhere, not this account's to open or no
// file of the folder is the one "not found" (its cause says which); one
// that is there and could not be opened for another reason (the account's
// limit of open files) could not be written, and its cause says why.
MailMergeNamesFile::WriteStatus notOpened(zos::ExclusiveFile::Status opened, int error)
{
    using S = zos::ExclusiveFile::Status;
    // What stands there is no file of the folder (a folder, a link): none
    // is found, as always.
    const bool noFile = error == EISDIR || error == ELOOP || error == EMLINK || error == ENXIO;
    return opened == S::Failed && !noFile ? MailMergeNamesFile::WriteStatus::WriteFailed
                                          : MailMergeNamesFile::WriteStatus::CannotOpen;
}

// Why the file could not be opened or written, looked at as it is told.
QString causeOf(const QString &dataFolder, const zos::ExclusiveFile &file, zos::ExclusiveFile::Status opened)
{
    using S = zos::ExclusiveFile::Status;
    const int error = opened == S::Missing ? ENOENT : opened == S::Busy ? EAGAIN : file.errorNumber();
    return zos::fileWriteCause(MailMergeNamesFile::filePath(dataFolder), error, dataFolder);
}

// The new list is a file made anew, whatever the earlier one was: the
// office's group (the data folder's, which only its owner may change) and
// the data folder's file mode (zos::GroupFileModes), its owner whoever runs
// the program. Never the earlier file's: any member may have put a file of
// its own there, with its own owner, group and rights (one that every
// account may read, or that no other member may write), and every
// patient's name and address would go out with them.
int giveOfficeRights(int fd, gid_t officeGroup)
{
    struct stat now
    {};
    if (::fstat(fd, &now) != 0)
        return errno;
    // A group this account is no member of (a folder's owner outside its
    // group) cannot be given: the file keeps the folder's, as every file
    // made in it does.
    if (officeGroup != gid_t(-1) && now.st_gid != officeGroup)
        (void)::fchown(fd, uid_t(-1), officeGroup);
    return ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP) == 0 ? 0 : errno;
}

// The data folder's group, or -1 where it cannot be looked at.
gid_t officeGroupOf(const QString &dataFolder)
{
    const zos::NoFollowFolder data = zos::NoFollowFolder::open(dataFolder, QString());
    struct stat st
    {};
    return data.isOpen() && ::fstat(data.fd(), &st) == 0 ? st.st_gid : gid_t(-1);
}

} // namespace

MailMergeNamesFile::WriteOutcome MailMergeNamesFile::replace(const QString &dataFolder,
                                                             const zos::NoFollowFolder &folder, int patients,
                                                             const std::function<int(int fd)> &write)
{
    WriteOutcome outcome;
    outcome.patients = patients;
    const auto failed = [&](int error) {
        outcome.status = WriteStatus::WriteFailed;
        outcome.cause = zos::fileWriteCause(filePath(dataFolder), error, dataFolder);
        return outcome;
    };
    const gid_t officeGroup = officeGroupOf(dataFolder);
    int code = 0;
    try {
        const bool replaced = zos::replaceFile(
            folder, QLatin1String(FileName),
            [&](int fd, const QByteArray &) {
                bool closed = false;
                const auto close = qScopeGuard([&] {
                    if (!closed)
                        ::close(fd);
                });
                // Its rights before a line is in it.
                int error = giveOfficeRights(fd, officeGroup);
                if (error == 0)
                    error = write(fd);
                // On the disk before it takes the name: a power cut after
                // the rename finds the new list, not an empty file. A file
                // system that keeps nothing to sync says so (EINVAL).
                if (error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL)
                    error = errno;
                closed = true;
                if (::close(fd) != 0 && error == 0)
                    error = errno;
                return error;
            },
            nullptr, &code);
        if (!replaced)
            return failed(code);
    } catch (const std::exception &e) {
        // The lines could not be made (memory run out): the temporary file
        // is gone and the earlier list stays.
        outcome.status = WriteStatus::WriteFailed;
        outcome.cause = FailureReason(e);
    }
    return outcome;
}

MailMergeNamesFile::WriteOutcome MailMergeNamesFile::write(const QString &dataFolder, int patients,
                                                           const std::function<QStringList(int)> &values)
{
    WriteOutcome outcome;
    outcome.patients = patients;
    const zos::NoFollowFolder folder = folderOf(dataFolder);
    zos::ExclusiveFile file;
    zos::ExclusiveFile::Status opened = zos::ExclusiveFile::Status::Ok;
    if (open(folder, &file, &opened) != WriteStatus::Ok) {
        outcome.status = notOpened(opened, file.errorNumber());
        outcome.cause = causeOf(dataFolder, file, opened);
        return outcome;
    }
    // Some tens of kilobytes of whole lines a write; each line made as it
    // is written, so a long list is never held whole.
    constexpr qsizetype ChunkBytes = 64 * 1024;
    outcome = replace(dataFolder, folder, patients, [&](int fd) {
        QByteArray chunk = headerLine();
        for (int next = 0; next < patients || !chunk.isEmpty();) {
            while (next < patients && chunk.size() < ChunkBytes)
                chunk += patientLine(values(next++));
            if (const int error = zos::writeAll(fd, chunk))
                return error;
            chunk.clear();
        }
        return 0;
    });
    file.close();
    return outcome;
}

MailMergeNamesFile::WriteStatus MailMergeNamesFile::write(const QString &dataFolder, const QByteArray &content,
                                                          QString *cause)
{
    const zos::NoFollowFolder folder = folderOf(dataFolder);
    zos::ExclusiveFile file;
    zos::ExclusiveFile::Status opened = zos::ExclusiveFile::Status::Ok;
    if (open(folder, &file, &opened) != WriteStatus::Ok) {
        if (cause)
            *cause = causeOf(dataFolder, file, opened);
        return notOpened(opened, file.errorNumber());
    }
    const WriteOutcome outcome = replace(dataFolder, folder, int(content.count('\n')) - 1,
                                         [&content](int fd) { return zos::writeAll(fd, content); });
    file.close();
    if (cause)
        *cause = outcome.cause;
    return outcome.status;
}

QString MailMergeNamesFile::missingCause(const QString &dataFolder)
{
    return zos::fileWriteCause(filePath(dataFolder), ENOENT, dataFolder);
}

QString MailMergeNamesFile::failureText(WriteStatus status, const QString &cause)
{
    switch (status) {
    case WriteStatus::Ok:
        break;
    case WriteStatus::CannotOpen:
        return WithCause(QStringLiteral("zenta_names.txt file was not found."), cause);
    case WriteStatus::WriteFailed:
        return WithCause(QStringLiteral("zenta_names.txt could not be written."), cause);
    }
    return QString();
}

QString MailMergeNamesFile::failureText(const WriteOutcome &outcome)
{
    const QString told = failureText(outcome.status, outcome.cause);
    if (outcome.status != WriteStatus::WriteFailed)
        return told;
    // What the documents merge from until the list is written again.
    return told + QStringLiteral("\n\nIt still holds the list it held before, whole.");
}

QByteArray MailMergeNamesFile::withoutPatient(const QByteArray &content, const QString &patientId)
{
    const QByteArray id = ztext::toAnsi(patientId);
    QByteArray kept;
    kept.reserve(content.size());
    qsizetype start = 0;
    bool header = true;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        const QByteArrayView line(content.constData() + start, end - start);
        bool theirs = false;
        if (!header && !id.isEmpty()) {
            // The ID is the eighth field.
            qsizetype field = 0;
            qsizetype from = 0;
            for (; field < Id; ++field) {
                from = line.indexOf('\t', from);
                if (from < 0)
                    break;
                ++from;
            }
            if (field == Id) {
                qsizetype to = line.indexOf('\t', from);
                // A line cut short after its ID: the ID runs to the line's end.
                if (to < 0) {
                    to = line.size();
                    while (to > from && (line.at(to - 1) == '\n' || line.at(to - 1) == '\r'))
                        --to;
                }
                theirs = line.sliced(from, to - from) == QByteArrayView(id);
            }
        }
        if (!theirs)
            kept += line;
        header = false;
        start = end;
    }
    return kept;
}

MailMergeNamesFile::WriteStatus MailMergeNamesFile::removePatient(const QString &dataFolder, const QString &patientId)
{
    if (patientId.isEmpty())
        return WriteStatus::Ok;
    const zos::NoFollowFolder folder = folderOf(dataFolder);
    zos::ExclusiveFile file;
    if (open(folder, &file) != WriteStatus::Ok)
        return WriteStatus::CannotOpen;
    const qint64 size = file.size();
    bool read = size >= 0 && size <= std::numeric_limits<int>::max();
    const QByteArray content = read ? file.read(int(size), &read) : QByteArray();
    WriteStatus status = read ? WriteStatus::Ok : WriteStatus::WriteFailed;
    if (read) {
        const QByteArray kept = withoutPatient(content, patientId);
        if (kept.size() != content.size())
            status = replace(dataFolder, folder, int(kept.count('\n')) - 1, [&kept](int fd) {
                         return zos::writeAll(fd, kept);
                     }).status;
    }
    file.close();
    return status;
}

QStringList MailMergeNamesFile::removeCutTemporaryFiles(const QString &dataFolder)
{
    return zos::removeCutTemporaryFiles(folderOf(dataFolder));
}

} // namespace zshared
