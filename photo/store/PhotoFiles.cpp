#include "photo/store/PhotoFiles.h"

#include "photo/gl/CRasterImage.h"
#include "photo/gl/SaveBitmapFile.h"
#include "photo/store/CDib.h"
#include "photo/store/PhotoError.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/FolderContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PhotoFiles {

namespace {

constexpr int ThumbnailWidth = 60;
constexpr int ThumbnailHeight = 50;

} // namespace

void ConvertToBitmap(const QString &picturePath, const QString &bitmapPath)
{
    CRasterImage image;
    QString failure;
    if (image.Load(picturePath, CRasterImage::Rgb, 0) != 1)
        failure = image.GetLastErrorMessage();
    else if (image.Save(bitmapPath, CRasterImage::FormatBitmap) == 0)
        failure = image.GetLastErrorMessage();
    if (failure.isEmpty())
        return;
    zui::messageBox(failure);
    zui::messageBox(QStringLiteral("Error in converting picture to bitmap."));
    throw PhotoError(failure);
}

void MakeThumbnail(const QString &bitmapPath, const QString &thumbnailPath)
{
    QFile file(bitmapPath);
    CDib dib;
    QImage thumbnail;
    if (file.open(QIODevice::ReadOnly) && dib.Read(file) != 0)
        thumbnail = dib.stretched(ThumbnailWidth, ThumbnailHeight);
    if (thumbnail.isNull() || SaveBitmapFile(thumbnail, thumbnailPath) != 0) {
        zui::messageBox(QStringLiteral("Error in coverting picture to thumbnail."));
        throw PhotoError(QStringLiteral("thumbnail"));
    }
}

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
