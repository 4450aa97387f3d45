/*
 * Describes a folder as a sorted list of text lines, one per entry, so that two states taken at
 * different times can be compared as plain strings. Each line joins type, owner, rights, access
 * lists and content, and a difference is told as the lines that stand in one list alone.
 */
#include "tests/support/FolderState.h"

#include "tests/support/AccessLists.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace ztest {

namespace {

QString lineOf(const QString &folder, const QString &relative, bool changes = false)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(relative));
    struct stat st
    {};
    // Reached when an entry vanishes between the listing and this look.
    if (::lstat(path.constData(), &st) != 0)
        return relative + QStringLiteral(" (gone)");
    QByteArray content;
    QString changed;
    // Only regular files carry a modification time and a content hash; the hash shows a change
    // even where the time was set back.
    if (S_ISREG(st.st_mode)) {
        changed = QStringLiteral("changed %1.%2 ").arg(qint64(st.st_mtim.tv_sec)).arg(qint64(st.st_mtim.tv_nsec));
        QFile file(QFile::decodeName(path));
        content = file.open(QIODevice::ReadOnly)
                      ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                      : QByteArray("unreadable");
    } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        // readlink() adds no closing zero, so its length is used; a failure (-1) counts as an
        // empty target.
        content = "-> " + QByteArray(target, int(qMax<ssize_t>(n, 0)));
    }
    QByteArray acl;
    if (!S_ISLNK(st.st_mode) && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        acl = " acl " + aclText(QFile::decodeName(path));
        if (S_ISDIR(st.st_mode))
            acl += " default " + aclText(QFile::decodeName(path), true);
    }
    // The status time also moves when rights are changed and changed back, which leaves the rest
    // of the line the same.
    if (changes)
        acl += " status changed " + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.'
               + QByteArray::number(qint64(st.st_ctim.tv_nsec));
    // Type and mode are octal: a plain file with rights 0644 reads "type 100000" and "mode 0644".
    return QStringLiteral("%1 type %2 owner %3 group %4 mode %5 %6%7%8")
        .arg(relative)
        .arg(st.st_mode & S_IFMT, 0, 8)
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
        .arg(changed, QString::fromLatin1(content), QString::fromLatin1(acl));
}

} // namespace

namespace {

QStringList stateOf(const QString &folder, bool changes)
{
    QStringList lines{lineOf(folder, QStringLiteral("."), changes)};
    // QDir::System brings in FIFOs, sockets and broken links, which would otherwise be left out.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir top(folder);
    while (it.hasNext())
        lines << lineOf(folder, top.relativeFilePath(it.next()), changes);
    // The iterator promises no order.
    lines.sort();
    return lines;
}

} // namespace

QStringList folderState(const QString &folder)
{
    return stateOf(folder, false);
}

QStringList folderStateWithChanges(const QString &folder)
{
    return stateOf(folder, true);
}

QString stateDifference(const QStringList &before, const QStringList &after)
{
    // A changed entry gives both a "was" and a "now" line, a new one just "now". Equal states give
    // an empty string.
    const QSet<QString> was(before.begin(), before.end());
    const QSet<QString> is(after.begin(), after.end());
    QStringList out;
    for (const QString &line : before)
        if (!is.contains(line))
            out << QStringLiteral("was: ") + line;
    for (const QString &line : after)
        if (!was.contains(line))
            out << QStringLiteral("now: ") + line;
    return out.join(QLatin1Char('\n'));
}

} // namespace ztest
