#include "photo/store/PhotoFiles.h"

#include "shared/suite/FolderContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PhotoFiles {

bool DeleteFolder(const QString &folder)
{
    if (!QFileInfo::exists(folder))
        return true;
    if (!zshared::ClearFolderTree(folder))
        return false;
    return QDir().rmdir(folder);
}

bool DeleteMatchingFiles(const QString &folder, const QString &prefix)
{
    if (prefix.isEmpty())
        return false;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // Only the file's own name counts: a folder of the data path that
        // happens to hold the text must not make every file match.
        if (!entry.fileName().startsWith(prefix, Qt::CaseSensitive))
            continue;
        const QString path = entry.absoluteFilePath();
        if (!entry.isSymLink())
            QFile::setPermissions(path, entry.permissions() | QFile::ReadOwner | QFile::WriteOwner);
        if (!QFile::remove(path))
            return false;
    }
    return true;
}

} // namespace PhotoFiles
