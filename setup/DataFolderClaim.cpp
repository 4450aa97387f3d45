#include "setup/DataFolderClaim.h"

#include "platform/os/Accounts.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/WriteAll.h"
#include "shared/suite/PhotoFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zsetup {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// The folders inside a data folder the set-up installs files in, and what
// it may make in the photo folder.
const QStringList &installedFolders()
{
    static const QStringList folders{QStringLiteral("orvo_help"), QStringLiteral("ZentaDocuments"),
                                     QLatin1String(zshared::PhotoFolderName)};
    return folders;
}

} // namespace

DataFolderClaim::DataFolderClaim(const QString &folder, const DataFolderCheck &check, gid_t group)
    : m_folder(QDir::cleanPath(folder))
    , m_group(group)
{
    switch (check.kind()) {
    case DataFolderCheck::Kind::Missing:
        m_found.found = zshared::SetUpNote::Found::Missing;
        break;
    case DataFolderCheck::Kind::Empty:
        m_found.found = zshared::SetUpNote::Found::Empty;
        break;
    case DataFolderCheck::Kind::DataFolder:
        m_found.found = zshared::SetUpNote::Found::DataFolder;
        break;
    case DataFolderCheck::Kind::Unfinished:
        // What the run that began it found is what a failure puts back.
        m_found = check.note();
        m_unfinished = true;
        m_made = m_found.found == zshared::SetUpNote::Found::Missing;
        break;
    }
}

DataFolderClaim::~DataFolderClaim()
{
    takeBack();
}

void DataFolderClaim::take()
{
    const QByteArray native = QFile::encodeName(m_folder);
    if (!m_unfinished) {
        m_found.group = m_group;
        if (m_found.found == zshared::SetUpNote::Found::Missing) {
            QStringList above;
            for (QString parent = QFileInfo(m_folder).absolutePath();
                 !QFileInfo::exists(parent) && parent != QLatin1String("/"); parent = QFileInfo(parent).absolutePath())
                above.prepend(parent);
            m_taken = true;
            // The folders on the way hold nothing but the data folder: the
            // group's other accounts must pass them.
            for (const QString &parent : std::as_const(above)) {
                const QByteArray path = QFile::encodeName(parent);
                if (::mkdir(path.constData(), 0755) != 0)
                    fail(QStringLiteral("cannot make the folder %1: %2").arg(parent, reason(errno)));
                m_found.madeAbove << parent;
                if (::chmod(path.constData(), 0755) != 0)
                    fail(QStringLiteral("cannot open the folder %1 to the group: %2").arg(parent, reason(errno)));
            }
            // The owner's alone until it is the group's: nothing is in it yet.
            if (::mkdir(native.constData(), S_IRWXU) != 0)
                fail(QStringLiteral("cannot make the data folder %1: %2").arg(m_folder, reason(errno)));
            m_made = true;
        } else {
            struct stat st
            {};
            if (::stat(native.constData(), &st) != 0)
                fail(QStringLiteral("%1: %2").arg(m_folder, reason(errno)));
            m_found.foundMode = st.st_mode & 07777;
            m_found.foundGroup = st.st_gid;
            const zos::SavedAcl acl = zos::aclOf(m_folder);
            m_found.foundAcl = acl.access;
            m_found.foundDefaultAcl = acl.defaults;
        }
    }
    m_taken = true;

    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    if (!folder.isOpen())
        fail(folder.problem());
    // Of a data folder, what is there already stays whatever happens.
    if (m_found.found == zshared::SetUpNote::Found::DataFolder) {
        for (const zos::NoFollowFolder::Entry &entry : folder.entries())
            m_there.insert(entry.name);
        for (const QString &name : installedFolders()) {
            const zos::NoFollowFolder inside = folder.folder(name);
            for (const zos::NoFollowFolder::Entry &entry : inside.entries())
                m_there.insert(name + QLatin1Char('/') + entry.name);
        }
    }
    // The note before anything else: a run stopped from here on leaves a
    // folder the next run knows for its own.
    if (!m_unfinished) {
        struct stat st
        {};
        QString why;
        if (::fstat(folder.fd(), &st) != 0
            || !folder.createWholeFile(QLatin1String(zshared::SetUpNote::FileName), m_found.text(st.st_dev, st.st_ino),
                                       &why))
            // The reason names the note already.
            fail(QStringLiteral("cannot write the set-up's note %1")
                     .arg(why.isEmpty() ? QStringLiteral("%1: %2").arg(
                                              folder.filePath(QLatin1String(zshared::SetUpNote::FileName)), reason(errno))
                                        : why));
    }
    AccessChange change;
    QStringList removed;
    QString problem;
    if (!giveToGroup(m_folder, m_group, &change, &removed, &problem))
        fail(QStringLiteral("cannot give the data folder %1 to the group %2 and close it to others: %3")
                 .arg(m_folder, zos::groupName(m_group), problem));
    if (!removed.isEmpty())
        m_notes << aclRemovedNote(m_folder, removed);
    // The note was made before the folder was the group's, with what the
    // folder's lists gave it: every member reads it, and nobody else.
    const QString note = folder.filePath(QLatin1String(zshared::SetUpNote::FileName));
    QStringList fromFolder;
    if (!giveToGroup(note, m_group, &change, &fromFolder, &problem))
        fail(QStringLiteral("cannot give the set-up's note %1 to the group %2: %3")
                 .arg(note, zos::groupName(m_group), problem));
}

void DataFolderClaim::passwordsNotShown(const QStringList &accounts)
{
    if (accounts.isEmpty())
        return;
    QByteArray lines;
    for (const QString &account : accounts)
        lines += zshared::SetUpNote::unshownLine(account);
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    int fd = -1;
    if (folder.isOpen()) {
        do {
            fd = ::openat(folder.fd(), zshared::SetUpNote::FileName, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    int error = fd < 0 ? errno : zos::writeAll(fd, lines);
    // On the disk before the passwords are: a power cut between the two
    // must not leave them stored and the note without them.
    if (fd >= 0 && error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        fail(QStringLiteral("cannot write the set-up's note %1: %2")
                 .arg(folder.filePath(QLatin1String(zshared::SetUpNote::FileName)), reason(error)));
}

bool DataFolderClaim::finish(QString *problem)
{
    m_finished = true;
    const QString note = QDir(m_folder).filePath(QLatin1String(zshared::SetUpNote::FileName));
    if (::unlink(QFile::encodeName(note).constData()) == 0 || errno == ENOENT)
        return true;
    *problem = QStringLiteral("%1 could not be removed: %2; until it is, the programs take %3 for a data folder the "
                              "set-up did not finish: remove it")
                   .arg(note, reason(errno), m_folder);
    return false;
}

void DataFolderClaim::removeSuiteEntries() const
{
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    for (const zos::NoFollowFolder::Entry &entry : folder.entries())
        if (isSuiteEntry(entry.name))
            folder.removeEntry(entry.name);
}

void DataFolderClaim::removeWhatThisRunMade() const
{
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    for (const zos::NoFollowFolder::Entry &entry : folder.entries())
        if (isSuiteEntry(entry.name) && !m_there.contains(entry.name))
            folder.removeEntry(entry.name);
    for (const QString &name : installedFolders()) {
        if (!m_there.contains(name))
            continue;
        const zos::NoFollowFolder inside = folder.folder(name);
        for (const zos::NoFollowFolder::Entry &entry : inside.entries()) {
            // Of the photographs' folder, the set-up makes the thumbnails'
            // folder only; the patients' folders are the programs'.
            if (name == QLatin1String(zshared::PhotoFolderName)
                && entry.name != QFileInfo(QLatin1String(zshared::ThumbnailFolderName)).fileName())
                continue;
            if (!m_there.contains(name + QLatin1Char('/') + entry.name))
                inside.removeEntry(entry.name);
        }
    }
    folder.removeEntry(QLatin1String(zshared::SetUpNote::FileName));
}

bool DataFolderClaim::putFolderBack() const
{
    const int fd = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Its lists only where it was found with any.
    const zos::SavedAcl acl{!m_found.foundAcl.isEmpty() || !m_found.foundDefaultAcl.isEmpty(), m_found.foundAcl,
                            m_found.foundDefaultAcl};
    const bool back = putBackAccess(fd, m_found.foundGroup, m_found.foundMode, acl);
    ::close(fd);
    return back;
}

QString DataFolderClaim::takeBack()
{
    if (!m_taken || m_finished)
        return {};
    m_taken = false;
    QStringList told = putBack(m_changes);
    const QByteArray native = QFile::encodeName(m_folder);
    switch (m_found.found) {
    case zshared::SetUpNote::Found::Missing:
        if (m_made) {
            removeSuiteEntries();
            ::rmdir(native.constData());
        }
        for (qsizetype i = m_found.madeAbove.size() - 1; i >= 0; --i)
            ::rmdir(QFile::encodeName(m_found.madeAbove.at(i)).constData());
        told << (QFileInfo::exists(m_folder)
                     ? QStringLiteral("%1 could not be removed again: it holds what the set-up did not make")
                           .arg(m_folder)
                     : QStringLiteral("%1 was not made").arg(m_folder));
        break;
    case zshared::SetUpNote::Found::Empty:
        removeSuiteEntries();
        told << (putFolderBack() ? QStringLiteral("%1 is as it was").arg(m_folder)
                                 : QStringLiteral("%1 could not be given back its group and mode").arg(m_folder));
        break;
    case zshared::SetUpNote::Found::DataFolder:
        removeWhatThisRunMade();
        told << (putFolderBack()
                     ? QStringLiteral("%1 is as it was, but for what this run changed in its databases: run the "
                                      "set-up again once the cause is mended")
                           .arg(m_folder)
                     : QStringLiteral("%1 could not be given back its group and mode").arg(m_folder));
        break;
    }
    return told.join(QStringLiteral("\nzenta-setup: "));
}

} // namespace zsetup
