#include "photo/store/PhotoPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The name of the photo folder in the data folder.
const QString ImagesName = QStringLiteral("Images");
const QString ThumbnailsName = QStringLiteral("thumbnails");

} // namespace

QString PhotoPaths::imagesFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(ImagesName);
}

QString PhotoPaths::thumbnailsFolder(const QString &dataFolder)
{
    return QDir(imagesFolder(dataFolder)).filePath(ThumbnailsName);
}

QString PhotoPaths::patientFolder(const QString &dataFolder, const QString &patientId)
{
    return QDir(imagesFolder(dataFolder)).filePath(patientId);
}

QString PhotoPaths::filePrefix(const QString &patientId)
{
    return patientId + QLatin1Char('-');
}

QString PhotoPaths::photoPath(const QString &dataFolder, const QString &patientId, qint64 serial,
                              const QString &chosenFile)
{
    const QString suffix = QFileInfo(chosenFile).suffix().toLower();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    return QDir(patientFolder(dataFolder, patientId)).filePath(filePrefix(patientId) + QString::number(serial) + extension);
}

QString PhotoPaths::thumbnailPath(const QString &dataFolder, const QString &patientId, qint64 serial)
{
    return QDir(thumbnailsFolder(dataFolder)).filePath(filePrefix(patientId) + QString::number(serial)
                                                       + QStringLiteral(".bmp"));
}

QString PhotoPaths::workingBitmap(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("temp.bmp"));
}

bool PhotoPaths::makeFolders(const QString &dataFolder)
{
    return QDir().mkpath(thumbnailsFolder(dataFolder));
}
