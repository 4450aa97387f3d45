#include "setup/DataFolderClaim.h"

#include "setup/FolderAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zsetup {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

DataFolderClaim::DataFolderClaim(const QString &folder, DataFolderCheck::Kind kind, gid_t group)
    : m_folder(QDir::cleanPath(folder))
    , m_kind(kind)
    , m_group(group)
{
}

DataFolderClaim::~DataFolderClaim()
{
    takeBack();
}

void DataFolderClaim::take()
{
    const QByteArray native = QFile::encodeName(m_folder);
    if (m_kind == DataFolderCheck::Kind::Missing) {
        QStringList above;
        for (QString parent = QFileInfo(m_folder).absolutePath();
             !QFileInfo::exists(parent) && parent != QLatin1String("/"); parent = QFileInfo(parent).absolutePath())
            above.prepend(parent);
        // The folders on the way hold nothing but the data folder: the
        // group's other accounts must pass them.
        for (const QString &parent : std::as_const(above)) {
            const QByteArray path = QFile::encodeName(parent);
            if (::mkdir(path.constData(), 0755) != 0)
                throw std::runtime_error(
                    QStringLiteral("cannot make the folder %1: %2").arg(parent, reason(errno)).toStdString());
            m_taken = true;
            m_madeAbove << parent;
            ::chmod(path.constData(), 0755);
        }
        // The owner's alone until it is the group's: nothing is in it yet.
        if (::mkdir(native.constData(), S_IRWXU) != 0)
            throw std::runtime_error(
                QStringLiteral("cannot make the data folder %1: %2").arg(m_folder, reason(errno)).toStdString());
        m_made = true;
    } else {
        struct stat st
        {};
        if (::stat(native.constData(), &st) != 0)
            throw std::runtime_error(QStringLiteral("%1: %2").arg(m_folder, reason(errno)).toStdString());
        m_foundMode = st.st_mode & 07777;
        m_foundGroup = st.st_gid;
    }
    m_taken = true;
    QString problem;
    if (!closeToGroup(m_folder, m_group, &problem))
        throw std::runtime_error(QStringLiteral("cannot give the data folder %1 to the group %2 and close it to "
                                                "others: %3")
                                     .arg(m_folder, groupName(m_group), problem)
                                     .toStdString());
}

QString DataFolderClaim::takeBack()
{
    if (!m_taken || m_kept)
        return {};
    m_taken = false;
    const QByteArray native = QFile::encodeName(m_folder);
    switch (m_kind) {
    case DataFolderCheck::Kind::Missing:
        // Links inside are removed, never followed.
        if (m_made)
            QDir(m_folder).removeRecursively();
        for (qsizetype i = m_madeAbove.size() - 1; i >= 0; --i)
            ::rmdir(QFile::encodeName(m_madeAbove.at(i)).constData());
        return QFileInfo::exists(m_folder) ? QStringLiteral("%1 could not be removed again").arg(m_folder)
                                           : QStringLiteral("%1 was not made").arg(m_folder);
    case DataFolderCheck::Kind::Empty: {
        const QDir dir(m_folder);
        for (const QFileInfo &entry :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // A disk's lost+found was there before.
            if (entry.fileName() == QLatin1String("lost+found"))
                continue;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        if (::chown(native.constData(), uid_t(-1), m_foundGroup) == 0)
            ::chmod(native.constData(), m_foundMode);
        return QStringLiteral("%1 is as it was").arg(m_folder);
    }
    case DataFolderCheck::Kind::DataFolder:
        break;
    }
    return QStringLiteral("%1 stays closed to others; what this run wrote there stays too: run the set-up again "
                          "once the cause is mended")
        .arg(m_folder);
}

} // namespace zsetup
