#include "photo/store/PhotoPaths.h"

#include "shared/pdf/ReportFileName.h"
#include "shared/suite/PhotoFolders.h"

#include <QDir>
#include <QFileInfo>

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

bool PhotoPaths::makeFolders(const QString &dataFolder)
{
    return QDir().mkpath(thumbnailsFolder(dataFolder));
}
