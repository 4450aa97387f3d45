#include "photo/store/PhotoPaths.h"

#include "platform/os/FolderFile.h"
#include "platform/os/NoFollowFolder.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/PhotoFolders.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

// The folder names are the suite's, so the set-up, the main program and this
// program agree on one spelling.
QString PhotoPaths::imagesFolder(const QString &dataFolder)
{
    return zshared::photoFolder(dataFolder);
}

QString PhotoPaths::thumbnailsFolder(const QString &dataFolder)
{
    return zshared::thumbnailFolder(dataFolder);
}

QString PhotoPaths::patientFolder(const QString &dataFolder, const QString &patientId)
{
    return zshared::patientPhotoFolder(dataFolder, patientId);
}

QString PhotoPaths::filePrefix(const QString &patientId)
{
    return zshared::patientFileName(patientId) + QLatin1Char('-');
}

QString PhotoPaths::photoPath(const QString &dataFolder, const QString &patientId, qint64 serial,
                              const QString &chosenFile)
{
    const QString suffix = QFileInfo(chosenFile).suffix().toLower();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // The extension is the chosen file's: it goes through the same rule.
    return QDir(patientFolder(dataFolder, patientId))
        .filePath(zpdf::safeFileNamePart(filePrefix(patientId) + QString::number(serial) + extension));
}

QString PhotoPaths::thumbnailPath(const QString &dataFolder, const QString &patientId, qint64 serial)
{
    return QDir(thumbnailsFolder(dataFolder)).filePath(filePrefix(patientId) + QString::number(serial)
                                                       + QStringLiteral(".bmp"));
}

namespace {

// The path relative to the folder when it lies inside it; empty when not.
QString inside(const QString &folder, const QString &path)
{
    const QString relative = QDir::cleanPath(QDir(folder).relativeFilePath(path));
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return {};
    return relative;
}

} // namespace

QString PhotoPaths::storedPath(const QString &dataFolder, const QString &path)
{
    if (path.isEmpty() || dataFolder.isEmpty() || QDir::isRelativePath(path))
        return path;
    QString relative = inside(QDir(dataFolder).absolutePath(), QDir::cleanPath(path));
    if (relative.isEmpty()) {
        // The same folder by another way (a link on the way to either): only
        // the spelling of the way to the data folder is compared, not a file
        // of the data folder.
        const QString folder = QFileInfo(dataFolder).canonicalFilePath();
        // The same: the way, not a file of the data folder.
        const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
        if (!folder.isEmpty() && !parent.isEmpty())
            relative = inside(folder, QDir(parent).filePath(QFileInfo(path).fileName()));
    }
    return relative.isEmpty() ? path : relative;
}

namespace {

// A path below the data folder ("Images/SJ000001/SJ000001-1.jpg") that
// names a file of its "Images" folder by plain names only: none empty, "."
// or "..", none that holds what no name of the suite's files holds.
bool isImagesFile(const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.constFirst() != QLatin1String(zshared::PhotoFolderName))
        return false;
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || zpdf::safeFileNamePart(part) != part)
            return false;
    return true;
}

} // namespace

QString PhotoPaths::usedPath(const QString &dataFolder, const QString &stored)
{
    // Every office account may write the rows: only a file of this data
    // folder's "Images" is ever taken from one, never a path that leads
    // elsewhere (a file of the account running the program, "..").
    if (stored.isEmpty())
        return stored;
    const QString path = QDir::fromNativeSeparators(stored);
    if (QDir::isRelativePath(path))
        return isImagesFile(path) ? QDir(dataFolder).filePath(path) : QString();
    // A whole path of this folder, as this workstation reaches it.
    const QString relative = inside(QDir(dataFolder).absolutePath(), QDir::cleanPath(path));
    if (!relative.isEmpty() && path == QDir::cleanPath(path))
        return isImagesFile(relative) ? QDir(dataFolder).filePath(relative) : QString();
    // One stored by another path (the folder was mounted elsewhere): tried
    // from the last "Images" on the path back to the first, a folder of that
    // name may stand above the data folder too.
    const QString images = QLatin1Char('/') + QLatin1String(zshared::PhotoFolderName) + QLatin1Char('/');
    QString first;
    for (qsizetype at = path.lastIndexOf(images); at >= 0; at = at > 0 ? path.lastIndexOf(images, at - 1) : -1) {
        const QString tail = path.mid(at + 1);
        if (!isImagesFile(tail))
            break;
        const QString here = QDir(dataFolder).filePath(tail);
        if (first.isEmpty())
            first = here;
        struct stat st
        {};
        if (zos::folderEntry(dataFolder, here, &st))
            return here;
    }
    // Where none is there, the file the row names in this folder: the
    // program tells that it cannot be read.
    return first;
}

bool PhotoPaths::makeFolders(const QString &dataFolder)
{
    // Made as every folder of the data folder is, never through a link.
    return zos::NoFollowFolder::open(dataFolder, QLatin1String(zshared::ThumbnailFolderName),
                                     zos::NoFollowFolder::Missing::Create)
        .isOpen();
}
