#include "shared/profile/MailMergeNamesFile.h"

#include "platform/os/ExclusiveFile.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/text/AnsiText.h"

#include <QDir>
#include <QFileInfo>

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

MailMergeNamesFile::WriteStatus MailMergeNamesFile::write(const QString &dataFolder, const QByteArray &content)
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
    zos::ExclusiveFile file;
    if (file.open(folder, QLatin1String(FileName), zos::ExclusiveFile::OpenMode::Existing)
        != zos::ExclusiveFile::Status::Ok)
        return WriteStatus::CannotOpen;
    const bool written = file.replaceContent(content);
    file.close();
    return written ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

} // namespace zshared
