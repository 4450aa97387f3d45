#include "photo/store/PhotoSave.h"

#include "photo/store/PhotoError.h"
#include "photo/store/PhotoFiles.h"
#include "photo/store/PhotoPaths.h"
#include "photo/store/PhotoRecords.h"
#include "platform/db/Database.h"
#include "platform/os/GroupFileModes.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ConfigurationCounter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PhotoSave {

qint64 TakeSerial(const QString &dataFolder)
{
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Transaction transaction(db);
        const std::optional<qint64> next = zshared::raiseConfigurationCounter(db, QStringLiteral("Usage Count"));
        if (!next)
            throw PhotoError(QStringLiteral("no Configuration row"));
        transaction.commit();
        return *next - 1;
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
        throw;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("** Unhandled Exception in SetCount ***"));
        throw;
    }
}

namespace {

void copyPhoto(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to)) {
        zui::messageBox(QStringLiteral("Error in saving the picture.A file with the same name already exists."));
        throw PhotoError(to);
    }
    QFile source(from);
    if (!source.copy(to)) {
        zui::messageBox(QStringLiteral("Error in saving the picture.") + QLatin1Char('\n') + from
                        + QStringLiteral(": ") + source.errorString());
        throw PhotoError(to);
    }
    // The copy kept the rights of the picture it came from (often readable
    // by everyone): it takes the data folder's.
    zos::giveGroupFileMode(to);
}

} // namespace

QStringList StorePhotos(const PhotoSaveRequest &r)
{
    QStringList stored;
    if (r.files.isEmpty())
        return stored;
    QDir().mkpath(PhotoPaths::patientFolder(r.dataFolder, r.patientId));
    QDir().mkpath(PhotoPaths::thumbnailsFolder(r.dataFolder));
    const int total = 4 * int(r.files.size());
    const auto progress = [&](int done) {
        if (r.progress)
            r.progress(total, done);
    };
    const QString bitmap = PhotoPaths::workingBitmap(r.dataFolder);
    for (int i = 0; i < r.files.size(); ++i) {
        const QString &file = r.files.at(i);
        const qint64 serial = TakeSerial(r.dataFolder);
        const QString photo = PhotoPaths::photoPath(r.dataFolder, r.patientId, serial, file);
        const QString thumbnail = PhotoPaths::thumbnailPath(r.dataFolder, r.patientId, serial);
        copyPhoto(file, photo);
        progress(4 * i);
        PhotoFiles::ConvertToBitmap(photo, bitmap);
        progress(4 * i + 1);
        PhotoFiles::MakeThumbnail(bitmap, thumbnail);
        progress(4 * i + 2);
        PhotoRecords::SavePhotoRecords(r.dataFolder,
                                       {r.patientId, r.date, r.procedure, photo, thumbnail, r.doctor, r.note});
        progress(4 * i + 3);
        stored << photo;
    }
    return stored;
}

bool DeletePhoto(const QString &dataFolder, const PhotoRow &row)
{
    PhotoRecords::DeletePhotoRecord(dataFolder, row);
    for (const QString &path : {row.photo, row.thumbnail}) {
        QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        QFile::setPermissions(path, info.permissions() | QFile::ReadOwner | QFile::WriteOwner);
        if (!QFile::remove(path)) {
            zui::messageBox(QStringLiteral("Error in deleting the photo"));
            return false;
        }
    }
    return true;
}

void DeletePatientPhotos(const QString &dataFolder, const QString &patientId)
{
    PhotoRecords::DeletePhotoRecords(dataFolder, patientId);
    // As before, what cannot be removed stays without a word.
    if (patientId.isEmpty())
        return;
    PhotoFiles::DeleteFolder(PhotoPaths::patientFolder(dataFolder, patientId));
    PhotoFiles::DeleteMatchingFiles(PhotoPaths::thumbnailsFolder(dataFolder), PhotoPaths::filePrefix(patientId));
}

} // namespace PhotoSave
