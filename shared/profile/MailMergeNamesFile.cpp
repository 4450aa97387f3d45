#include "shared/profile/MailMergeNamesFile.h"

#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/text/AnsiText.h"
#include "shared/suite/ReportFailure.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <limits>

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
    const bool written = file.replaceContent(content);
    if (!written && cause)
        *cause = causeOf(dataFolder, file, opened);
    file.close();
    return written ? WriteStatus::Ok : WriteStatus::WriteFailed;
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
        if (kept.size() != content.size() && !file.replaceContent(kept))
            status = WriteStatus::WriteFailed;
    }
    file.close();
    return status;
}

} // namespace zshared
