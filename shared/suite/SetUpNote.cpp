/*
 * Turns the record of an unfinished set-up into lines of text and back. text() writes a fixed
 * first line, then lines of a key and its words parted by single blanks; free text is
 * percent-encoded so that it cannot break a line or add a word. read() checks the file, opens it,
 * checks it again, parses the lines and last asks writtenByTrusted about owner and mode. A refusal
 * at any of these steps returns false with the note at its defaults. A key or word changed in
 * text() must change in read() too.
 */
#include "shared/suite/SetUpNote.h"

#include "platform/os/FolderFile.h"
#include "platform/os/Accounts.h"

#include <QDir>
#include <QList>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zshared {

namespace {

constexpr char FirstLine[] = "Zenta set-up unfinished";
// A note is a few lines; anything much longer is not one.
constexpr qsizetype MostBytes = 64 * 1024;

const char *foundWord(SetUpNote::Found found)
{
    switch (found) {
    case SetUpNote::Found::Missing:
        return "missing";
    case SetUpNote::Found::Empty:
        return "empty";
    case SetUpNote::Found::DataFolder:
        break;
    }
    return "data-folder";
}

// A list's text on one line: blanks and line breaks escaped.
QByteArray encoded(const QByteArray &bytes)
{
    // Colons and commas stay readable: user::rwx, a line break and group::r-x become the single
    // word user::rwx%0Agroup::r-x.
    return QUrl::toPercentEncoding(QString::fromLatin1(bytes), ":,");
}

QByteArray decoded(const QByteArray &text)
{
    return QByteArray::fromPercentEncoding(text);
}

} // namespace

QByteArray SetUpNote::text(dev_t device, ino_t inode) const
{
    QByteArray out = QByteArray(FirstLine) + '\n';
    out += "folder " + QByteArray::number(quint64(device)) + ' ' + QByteArray::number(quint64(inode)) + '\n';
    // The mode is written in octal, as read() parses it: 0750 gives "750".
    out += QByteArray("found ") + foundWord(found) + ' ' + QByteArray::number(uint(foundMode), 8) + ' '
           + QByteArray::number(uint(foundGroup)) + '\n';
    out += "group " + QByteArray::number(uint(group)) + '\n';
    if (!foundAcl.isEmpty())
        out += "acl " + encoded(foundAcl) + '\n';
    if (!foundDefaultAcl.isEmpty())
        out += "default-acl " + encoded(foundDefaultAcl) + '\n';
    for (const QString &above : madeAbove)
        out += "above " + QUrl::toPercentEncoding(above, "/") + '\n';
    for (const QString &account : unshown)
        out += unshownLine(account);
    return out;
}

// text() uses this too, so a line added later to a note has the same form as one written with it.
QByteArray SetUpNote::unshownLine(const QString &account)
{
    return "unshown " + QUrl::toPercentEncoding(account) + '\n';
}

bool SetUpNote::writtenByTrusted(const struct stat &st, const struct stat &folder)
{
    const bool trustedOwner = st.st_uid == ::geteuid() || st.st_uid == folder.st_uid || st.st_uid == 0;
    // Mode 0640 passes and 0660 does not, whoever owns the file.
    return trustedOwner && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

bool SetUpNote::read(int folderFd, SetUpNote *note, QString *what, uid_t *writer)
{
    *note = SetUpNote();
    what->clear();
    if (writer)
        *writer = uid_t(-1);
    struct stat folder
    {};
    struct stat st
    {};
    // The name itself is looked at, not a link's target, so a symbolic link fails the regular-file
    // test below. Where either call fails, *what stays empty, which sets this answer apart from a
    // refused file.
    if (::fstat(folderFd, &folder) != 0 || ::fstatat(folderFd, FileName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const QString notOurs =
        QStringLiteral("%1, which is no note of the set-up of this folder").arg(QLatin1String(FileName));
    // A second hard link would mean that the same file can also be reached and changed under
    // another name.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size > MostBytes) {
        *what = notOurs;
        return false;
    }
    const int fd = zos::openFolderFile(folderFd, FileName, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        *what = errno == EACCES ? QStringLiteral("%1, which this user may not read (%2)")
                                      .arg(QLatin1String(FileName), zos::ownerGroupMode(st))
                                : notOurs;
        return false;
    }
    // The file read is the one looked at: a name may be given to another
    // file at any moment.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size > MostBytes) {
        ::close(fd);
        *what = notOurs;
        return false;
    }
    QByteArray bytes;
    char buffer[4096];
    // For a file that grows while it is read, the loop ends once more than 65536 bytes are held,
    // so at most one buffer of 4096 comes on top of the limit.
    for (ssize_t got; bytes.size() <= MostBytes && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        bytes.append(buffer, got);
    }
    ::close(fd);

    // A line is the note's once it ends: one cut short (a run stopped while
    // it added it) was never acted on.
    QList<QByteArray> lines = bytes.split('\n');
    // split gives at least one piece even for an empty file, so there is a last one to remove. It
    // is the empty piece after the final line break, or the line cut short.
    lines.removeLast();
    bool ours = lines.value(0) == FirstLine;
    bool sawFolder = false, sawFound = false, sawGroup = false;
    // After the first line the order is free, but one unknown key, wrong count of words or bad
    // value ends the loop and refuses the whole note.
    for (qsizetype i = 1; ours && i < lines.size(); ++i) {
        const QList<QByteArray> words = lines.at(i).split(' ');
        const QByteArray &key = words.first();
        bool ok = true;
        if (lines.at(i).isEmpty()) {
            continue;
        } else if (key == "folder" && words.size() == 3) {
            ok = words.at(1).toULongLong() == quint64(folder.st_dev)
                 && words.at(2).toULongLong() == quint64(folder.st_ino);
            sawFolder = true;
        } else if (key == "found" && words.size() == 4) {
            const QByteArray &kind = words.at(1);
            note->found = kind == "missing" ? Found::Missing : kind == "empty" ? Found::Empty : Found::DataFolder;
            ok = kind == "missing" || kind == "empty" || kind == "data-folder";
            bool modeOk = false, groupOk = false;
            note->foundMode = mode_t(words.at(2).toUInt(&modeOk, 8));
            note->foundGroup = gid_t(words.at(3).toUInt(&groupOk));
            ok = ok && modeOk && groupOk && note->foundMode <= 07777;
            sawFound = true;
        } else if (key == "group" && words.size() == 2) {
            note->group = gid_t(words.at(1).toUInt(&ok));
            sawGroup = true;
        } else if (key == "acl" && words.size() == 2) {
            note->foundAcl = decoded(words.at(1));
        } else if (key == "default-acl" && words.size() == 2) {
            note->foundDefaultAcl = decoded(words.at(1));
        } else if (key == "above" && words.size() == 2) {
            // A folder the run made is named by its whole path, as the run
            // made it: a relative one would be taken where the next run is.
            const QString above = QString::fromUtf8(decoded(words.at(1)));
            // cleanPath must change nothing: "/srv/../etc" would become "/etc" and is refused, as
            // is a path with a doubled or trailing slash.
            ok = above.startsWith(QLatin1Char('/')) && above != QLatin1String("/") && QDir::cleanPath(above) == above;
            note->madeAbove << above;
        } else if (key == "unshown" && words.size() == 2) {
            const QString account = QString::fromUtf8(decoded(words.at(1)));
            if (!note->unshown.contains(account))
                note->unshown << account;
        } else {
            ok = false;
        }
        ours = ours && ok;
    }
    // The list, above and unshown lines may be absent; these three may not, since a default such
    // as group 0 would otherwise pass for a recorded value.
    if (!ours || !sawFolder || !sawFound || !sawGroup) {
        *note = SetUpNote();
        *what = notOurs;
        return false;
    }
    // st now describes the opened file. Asking this last means that *writer names an owner only
    // where the content is a note for this folder.
    if (!writtenByTrusted(st, folder)) {
        *note = SetUpNote();
        *what = QStringLiteral("%1, which %2 (%3)")
                    .arg(QLatin1String(FileName),
                         st.st_mode & (S_IWGRP | S_IWOTH)
                             ? QStringLiteral("accounts other than its owner may write")
                         : ::geteuid() == folder.st_uid || ::geteuid() == 0
                             ? QStringLiteral("%1 wrote, not the folder's owner %2")
                                   .arg(zos::userName(st.st_uid), zos::userName(folder.st_uid))
                             : QStringLiteral("%1 wrote, neither %2 nor the folder's owner %3")
                                   .arg(zos::userName(st.st_uid), zos::userName(::geteuid()),
                                        zos::userName(folder.st_uid)),
                         zos::ownerGroupMode(st));
        // For a file that others may write *writer stays uid_t(-1), as its owner need not be the
        // one who wrote it.
        if (writer && !(st.st_mode & (S_IWGRP | S_IWOTH)))
            *writer = st.st_uid;
        return false;
    }
    return true;
}

} // namespace zshared
