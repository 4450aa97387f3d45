#include "shared/suite/PhotoFolders.h"

#include "shared/pdf/ReportFileName.h"

#include <QDir>

namespace zshared {

QString photoFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QLatin1String(PhotoFolderName));
}

QString thumbnailFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QLatin1String(ThumbnailFolderName));
}

QString patientPhotoFolder(const QString &dataFolder, const QString &patientId)
{
    return QDir(photoFolder(dataFolder)).filePath(patientFileName(patientId));
}

QString patientFileName(const QString &patientId)
{
    return zpdf::safeFileNamePart(patientId);
}

} // namespace zshared
