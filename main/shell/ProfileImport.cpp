#include "main/shell/ProfileImport.h"

#include "main/shell/TextProfile.h"
#include "platform/os/FolderFile.h"
#include "platform/os/GroupFileModes.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/ui/MessageBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

#include <sys/stat.h>

namespace {
const QString NotAProperProfile = QStringLiteral("This file is not a proper Zenta Profile or email file.");
const QString ReadErrorText = QStringLiteral("Error in reading file information");
const QString BadDateOfBirth = QStringLiteral("The Date of birth is not a valid entry");
const QString NotEnoughMemory = QStringLiteral("Not enough memory to perform the requested task.");

void tell(const QString &text, QWidget *parent)
{
    zui::messageBox(text, zui::MbOk | zui::MbIconExclamation, {}, parent);
}

// The message for a document that could not be opened: the file and why.
void tellCannotOpen(const QFile &file, bool notAFile, QWidget *parent)
{
    const QString name = QDir::toNativeSeparators(file.fileName());
    // These looks decide only the words of the message.
    const QFileInfo info(file.fileName());
    if (!info.exists()) // decides only the words
        tell(QStringLiteral("%1 was not found.").arg(name), parent);
    else if (notAFile || info.isDir() || !info.isReadable()) // decides only the words
        tell(QStringLiteral("Access to %1 was denied.").arg(name), parent);
    else
        tell(QStringLiteral("%1 could not be opened.\n%2").arg(name, file.errorString()), parent);
}

// A read that failed after the file was opened: the import's own message,
// then the message for a document that could not be loaded.
void tellReadError(const QString &path, QWidget *parent)
{
    tell(ReadErrorText, parent);
    tell(QStringLiteral("An unexpected error occurred while reading %1.").arg(QDir::toNativeSeparators(path)), parent);
}

// Reads up to limit more bytes from the file's current position, a piece at
// a time so that a short file never costs the limit in memory; false on a
// read error.
bool readUpTo(QFile &file, qint64 limit, QByteArray &into)
{
    constexpr qint64 Piece = 64 * 1024;
    qint64 total = 0;
    while (total < limit) {
        const qsizetype start = into.size();
        const qint64 want = qMin(Piece, limit - total);
        into.resize(start + want);
        const qint64 got = file.read(into.data() + start, want);
        if (got < 0) {
            into.resize(start);
            return false;
        }
        into.resize(start + got);
        if (got == 0)
            break;
        total += got;
    }
    return true;
}
} // namespace

std::optional<zshared::ProfileFile> ProfileImport::readDocument(const QString &path, QWidget *parent)
{
    // Only a regular file is read: a FIFO, a device or a folder is never
    // opened. One in the data folder (the program's current folder) is read
    // only as a file of the folder; one the user chose elsewhere as it is.
    QFile file(path);
    bool notAFile = false;
    if (!zos::openChosenFile(file, QString(), &notAFile)) {
        tellCannotOpen(file, notAFile, parent);
        return std::nullopt;
    }

    // One record and a byte more: enough to recognise a profile file and to
    // tell one that is longer than a record.
    QByteArray content;
    if (!readUpTo(file, zshared::ProfileFile::RecordSize + 1, content)) {
        tellReadError(path, parent);
        return std::nullopt;
    }
    const zshared::ProfileFile head = zshared::ProfileFile::fromBytes(content);
    if (head.isProfile()) {
        if (zshared::ProfileFile::isProperProfile(content))
            return head;
        tell(NotAProperProfile, parent);
        return std::nullopt;
    }

    // Otherwise a text profile: the whole file, unless it is too large to
    // hold (also when it grows while it is read).
    bool tooLarge = file.size() > MaxTextProfileSize;
    if (!tooLarge) {
        try {
            if (!readUpTo(file, MaxTextProfileSize + 1 - content.size(), content)) {
                tellReadError(path, parent);
                return std::nullopt;
            }
            tooLarge = content.size() > MaxTextProfileSize;
        } catch (const std::bad_alloc &) {
            tooLarge = true;
        }
    }
    if (tooLarge) {
        tell(NotEnoughMemory, parent);
        tellReadError(path, parent);
        return std::nullopt;
    }
    file.close();

    const TextProfile::Result text = TextProfile::parse(content);
    if (text.dateOfBirthInvalid)
        tell(BadDateOfBirth, parent);
    if (!text.ok) {
        tell(NotAProperProfile, parent);
        return std::nullopt;
    }
    return text.record;
}

std::optional<zshared::ProfileFile> ProfileImport::readDroppedFile(const QString &path, QWidget *parent)
{
    zshared::ProfileFile record;
    switch (zshared::ProfileFile::readFile(path, &record)) {
    case zshared::ProfileFile::ReadStatus::Ok:
        return record;
    case zshared::ProfileFile::ReadStatus::ReadError:
        tell(ReadErrorText, parent);
        return std::nullopt;
    case zshared::ProfileFile::ReadStatus::NotAProperProfile:
        setAsideIfSettled(path, parent);
        break;
    case zshared::ProfileFile::ReadStatus::NotAFile:
        // Never a profile on its way in: set aside at once, unopened.
        setAside(path, parent);
        break;
    case zshared::ProfileFile::ReadStatus::CannotOpen:
        break;
    }
    return std::nullopt;
}

bool ProfileImport::setAsideIfSettled(const QString &path, QWidget *parent, const QDateTime &now)
{
    // A file still being copied in is not whole yet: only one left
    // unchanged for a while is judged.
    struct stat st
    {};
    if (!zos::folderEntry(QString(), path, &st)
        || QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).secsTo(now) < SettledSeconds)
        return false;
    return setAside(path, parent);
}

bool ProfileImport::setAside(const QString &path, QWidget *parent)
{
    const QFileInfo info(path);
    // The entry is moved as it is (a link as the link), into a folder that
    // is no link, and never over a file already there: the folder may be
    // written by every user of the office.
    const zos::NoFollowFolder data = zos::NoFollowFolder::open(info.absolutePath(), QString());
    const zos::NoFollowFolder rejected = zos::NoFollowFolder::open(info.absolutePath(), QLatin1String(RejectedFolder),
                                                                   zos::NoFollowFolder::Missing::Create);
    if (!data.isOpen() || !rejected.isOpen())
        return false;
    QString target = info.fileName();
    bool moved = false;
    for (int n = 2; !moved && n < 1000; ++n) {
        moved = data.moveEntry(info.fileName(), rejected, target);
        zos::NoFollowFolder::Entry there;
        if (!moved && (!data.entry(info.fileName(), &there) || !rejected.entry(target, &there)))
            return false;
        if (!moved)
            target = QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
    }
    if (!moved)
        return false;
    // Whoever dropped it, a colleague's program must be able to clear it away.
    zos::giveGroupFileMode(rejected.fd(), QFile::encodeName(target).constData());
    tell(QStringLiteral("%1\n\n%2 is not a proper Zenta Profile; it was moved to the folder %3 and will not be "
                        "offered again.")
             .arg(NotAProperProfile, info.fileName(), QDir::toNativeSeparators(QDir(rejected.path()).absolutePath())),
         parent);
    return true;
}
