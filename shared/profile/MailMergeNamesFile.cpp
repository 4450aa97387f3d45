#include "shared/profile/MailMergeNamesFile.h"

#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/text/AnsiText.h"
#include "shared/suite/ReportFailure.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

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
    if (!QFileInfo(folder).isDir())
        return data.filePath(QLatin1String(FileName));
    return QDir(folder).filePath(QLatin1String(FileName));
}

MailMergeNamesFile::WriteStatus MailMergeNamesFile::open(const QString &dataFolder, zos::ExclusiveFile *file,
                                                         zos::ExclusiveFile::Status *opened)
{
    // Found as filePath() finds it, but every step without following a
    // link, and written in the folder held: a link put in the place of
    // "ZentaDocuments" at any moment is never written through.
    const zos::NoFollowFolder data = zos::NoFollowFolder::open(dataFolder, QString());
    zos::NoFollowFolder::Entry documents;
    const bool inDocuments = data.entry(QLatin1String(FolderName), &documents)
                             && documents.kind != zos::NoFollowFolder::Entry::File;
    const zos::NoFollowFolder folder = inDocuments ? data.folder(QLatin1String(FolderName))
                                                   : zos::NoFollowFolder::open(dataFolder, QString());
    const zos::ExclusiveFile::Status status = file->open(folder, QLatin1String(FileName),
                                                         zos::ExclusiveFile::OpenMode::Existing);
    if (opened)
        *opened = status;
    return status == zos::ExclusiveFile::Status::Ok ? WriteStatus::Ok : WriteStatus::CannotOpen;
}

namespace {

// Why the file could not be opened or written, looked at as it is told.
QString causeOf(const QString &dataFolder, const zos::ExclusiveFile &file, zos::ExclusiveFile::Status opened)
{
    using S = zos::ExclusiveFile::Status;
    const int error = opened == S::Missing ? ENOENT : opened == S::Busy ? EAGAIN : file.errorNumber();
    return zos::fileWriteCause(MailMergeNamesFile::filePath(dataFolder), error, dataFolder);
}

} // namespace

MailMergeNamesFile::WriteOutcome MailMergeNamesFile::writeLines(const QString &dataFolder, zos::ExclusiveFile &file,
                                                                qint64 bytes, int patients,
                                                                const std::function<QByteArray()> &next)
{
    WriteOutcome outcome;
    outcome.patients = patients;
    const auto failed = [&](int error) {
        outcome.status = WriteStatus::WriteFailed;
        outcome.cause = zos::fileWriteCause(filePath(dataFolder), error, dataFolder);
    };
    // Room for the new list before the old one is touched: a disk that has
    // none leaves the old list whole. A file system that cannot say
    // beforehand is written all the same.
    if (bytes > file.size()) {
        const int refused = file.takeRoom(bytes);
        if (refused == ENOSPC || refused == EDQUOT || refused == EFBIG) {
            failed(refused);
            return outcome;
        }
    }
    // Written over the old list from its start, and cut to its end last:
    // the header goes where the old one stood and needs no new room, so the
    // file keeps a header whatever fails after it.
    qint64 offset = 0;
    qint64 wholeLines = 0; // written whole so far, the header's among them
    const auto keepWholeLines = [&](qint64 length) {
        outcome.previousKept = false;
        outcome.headerKept = wholeLines > 0;
        outcome.patientsKept = int(std::max<qint64>(wholeLines - 1, 0));
        file.truncate(length);
    };
    for (;;) {
        QByteArray chunk;
        try {
            chunk = next();
        } catch (const std::exception &e) {
            // The lines could not be made (memory run out): those written
            // stay, the rest of the old list goes.
            outcome.status = WriteStatus::WriteFailed;
            outcome.cause = FailureReason(e);
            keepWholeLines(offset);
            return outcome;
        }
        if (chunk.isEmpty())
            break;
        qint64 written = 0;
        if (!file.writeAt(chunk, offset, &written)) {
            failed(file.errorNumber());
            // Up to the end of the last line that went in whole.
            const QByteArrayView in(chunk.constData(), qsizetype(written));
            const qsizetype lastEnd = in.lastIndexOf('\n');
            if (lastEnd >= 0)
                wholeLines += in.first(lastEnd + 1).count('\n');
            keepWholeLines(lastEnd >= 0 ? offset + lastEnd + 1 : offset);
            return outcome;
        }
        wholeLines += chunk.count('\n');
        offset += chunk.size();
    }
    // The rest of the old list goes.
    if (!file.truncate(offset)) {
        failed(file.errorNumber());
        outcome.previousKept = false;
        outcome.patientsKept = patients;
    }
    return outcome;
}

MailMergeNamesFile::WriteOutcome MailMergeNamesFile::write(const QString &dataFolder, int patients,
                                                           const std::function<QStringList(int)> &values)
{
    WriteOutcome outcome;
    outcome.patients = patients;
    zos::ExclusiveFile file;
    zos::ExclusiveFile::Status opened = zos::ExclusiveFile::Status::Ok;
    if (open(dataFolder, &file, &opened) != WriteStatus::Ok) {
        outcome.status = WriteStatus::CannotOpen;
        outcome.cause = causeOf(dataFolder, file, opened);
        return outcome;
    }
    const QByteArray header = headerLine();
    // The list's length, line by line (the lines are made again as they
    // are written: a long list is never held whole).
    qint64 bytes = header.size();
    try {
        for (int i = 0; i < patients; ++i)
            bytes += patientLine(values(i)).size();
    } catch (const std::exception &e) {
        outcome.status = WriteStatus::WriteFailed;
        outcome.cause = FailureReason(e);
        return outcome;
    }
    // Some tens of kilobytes of whole lines a write.
    constexpr qsizetype ChunkBytes = 64 * 1024;
    int next = 0;
    bool headerGiven = false;
    outcome = writeLines(dataFolder, file, bytes, patients, [&] {
        QByteArray chunk;
        if (!headerGiven) {
            chunk = header;
            headerGiven = true;
        }
        while (next < patients && chunk.size() < ChunkBytes)
            chunk += patientLine(values(next++));
        return chunk;
    });
    file.close();
    return outcome;
}

MailMergeNamesFile::WriteStatus MailMergeNamesFile::write(const QString &dataFolder, const QByteArray &content,
                                                          QString *cause)
{
    zos::ExclusiveFile file;
    zos::ExclusiveFile::Status opened = zos::ExclusiveFile::Status::Ok;
    if (open(dataFolder, &file, &opened) != WriteStatus::Ok) {
        if (cause)
            *cause = causeOf(dataFolder, file, opened);
        return WriteStatus::CannotOpen;
    }
    bool given = false;
    const WriteOutcome outcome = writeLines(dataFolder, file, content.size(), int(content.count('\n')) - 1,
                                            [&] { return std::exchange(given, true) ? QByteArray() : content; });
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
    QString holds;
    if (outcome.previousKept)
        holds = QStringLiteral("It still holds the list it held before, whole.");
    else if (!outcome.headerKept)
        holds = QStringLiteral("It is empty now: the documents that merge from it find no field names until it is "
                               "written again.");
    else
        holds = QStringLiteral("It holds the header line and the first %1 of the %2 patients of the new list.")
                    .arg(outcome.patientsKept)
                    .arg(outcome.patients);
    return told + QStringLiteral("\n\n") + holds;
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
    zos::ExclusiveFile file;
    if (open(dataFolder, &file) != WriteStatus::Ok)
        return WriteStatus::CannotOpen;
    const qint64 size = file.size();
    bool read = size >= 0 && size <= std::numeric_limits<int>::max();
    const QByteArray content = read ? file.read(int(size), &read) : QByteArray();
    WriteStatus status = read ? WriteStatus::Ok : WriteStatus::WriteFailed;
    if (read) {
        const QByteArray kept = withoutPatient(content, patientId);
        // Shorter than what it replaces: written over it, never the file
        // emptied first.
        bool given = false;
        const auto once = [&] { return std::exchange(given, true) ? QByteArray() : kept; };
        if (kept.size() != content.size()
            && writeLines(dataFolder, file, kept.size(), int(kept.count('\n')) - 1, once).status != WriteStatus::Ok)
            status = WriteStatus::WriteFailed;
    }
    file.close();
    return status;
}

} // namespace zshared
