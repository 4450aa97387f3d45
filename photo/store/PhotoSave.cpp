#include "photo/store/PhotoSave.h"

#include "photo/gl/SaveBitmapFile.h"
#include "photo/store/PhotoError.h"
#include "photo/store/PhotoImport.h"
#include "photo/store/PhotoPaths.h"
#include "photo/store/PhotoRecords.h"
#include "platform/db/Database.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/RegularFile.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/PatientFiles.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/PhotoFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>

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

// Writes a file that must not exist yet into the folder held (created
// exclusively: a name that another add or workstation holds is never
// written into, and a link put in the folder's place meanwhile is never
// followed), with the rights the program gives what it makes (the office
// group's). An empty result when written; otherwise why not, and nothing
// of it is left.
QString writeNewFile(const zos::NoFollowFolder &folder, const QString &name, const std::function<bool(QFile &)> &write)
{
    if (!folder.isOpen())
        return QStringLiteral("Error in saving the picture. ") + folder.problem();
    QString failure;
    QString why;
    const bool made = folder.createFile(
        name,
        [&](int fd) {
            QFile file;
            if (file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && write(file) && file.flush())
                return 0;
            failure = QStringLiteral("Error in saving the picture. ") + file.errorString();
            return EIO;
        },
        &why);
    if (made)
        return {};
    if (!failure.isEmpty())
        return failure;
    if (errno == EEXIST)
        return QStringLiteral("Error in saving the picture.A file with the same name already exists.");
    return QStringLiteral("Error in saving the picture. ") + why;
}

QString copyPhoto(const QString &from, const zos::NoFollowFolder &folder, const QString &name)
{
    QFile source(from);
    if (!zos::openRegularFile(source))
        return QStringLiteral("Error in saving the picture. ") + source.errorString();
    return writeNewFile(folder, name, [&](QFile &target) {
        QByteArray chunk;
        while (!(chunk = source.read(1 << 20)).isEmpty())
            if (target.write(chunk) != chunk.size())
                return false;
        return source.error() == QFileDevice::NoError;
    });
}

QString writeThumbnail(const QImage &thumbnail, const zos::NoFollowFolder &folder, const QString &name)
{
    const QByteArray bytes = bitmapFileBytes(thumbnail);
    if (bytes.isEmpty())
        return QStringLiteral("Error in coverting picture to thumbnail.");
    return writeNewFile(folder, name, [&](QFile &file) { return file.write(bytes) == bytes.size(); });
}

QString notStoredLine(const QString &file, const QString &reason)
{
    return QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason;
}

} // namespace

QStringList StorePhotos(const PhotoSaveRequest &r)
{
    QStringList stored;
    QStringList notStored;
    const int total = 4 * int(r.files.size());
    const auto progress = [&](int done) {
        if (r.progress)
            r.progress(total, done);
    };
    for (int i = 0; i < r.files.size(); ++i) {
        const QString &file = r.files.at(i);
        // The picture is read and its thumbnail made before anything is
        // written: a picture that cannot be read leaves no trace.
        const PhotoImport::ImportedPicture picture = PhotoImport::ImportPicture(file);
        if (!picture.failure.isEmpty()) {
            notStored << picture.failure; // names the file
            continue;
        }
        progress(4 * i);
        qint64 serial = 0;
        try {
            serial = TakeSerial(r.dataFolder);
        } catch (const std::exception &) {
            // Told already. The database is out of reach: the rest waits.
            for (int j = i; j < r.files.size(); ++j)
                notStored << notStoredLine(r.files.at(j), QStringLiteral("no serial number could be taken."));
            break;
        }
        const QString photo = PhotoPaths::photoPath(r.dataFolder, r.patientId, serial, file);
        const QString thumbnail = PhotoPaths::thumbnailPath(r.dataFolder, r.patientId, serial);
        // The folders are made (a link in the place of one removed) and held
        // while their files are written: never written into through a link,
        // also when one is put in a folder's place meanwhile.
        const zos::NoFollowFolder photos = zos::NoFollowFolder::open(
            r.dataFolder,
            QLatin1String(zshared::PhotoFolderName) + QLatin1Char('/') + zshared::patientFileName(r.patientId),
            zos::NoFollowFolder::Missing::Create);
        const zos::NoFollowFolder thumbnails = zos::NoFollowFolder::open(
            r.dataFolder, QLatin1String(zshared::ThumbnailFolderName), zos::NoFollowFolder::Missing::Create);
        const QString photoName = QFileInfo(photo).fileName();
        const QString thumbnailName = QFileInfo(thumbnail).fileName();
        QString failure = copyPhoto(file, photos, photoName);
        if (failure.isEmpty()) {
            progress(4 * i + 1);
            failure = writeThumbnail(picture.thumbnail, thumbnails, thumbnailName);
            if (!failure.isEmpty())
                photos.removeEntry(photoName);
        }
        if (!failure.isEmpty()) {
            notStored << notStoredLine(file, failure);
            continue;
        }
        progress(4 * i + 2);
        try {
            PhotoRecords::SavePhotoRecords(r.dataFolder,
                                           {r.patientId, r.date, r.procedure, photo, thumbnail, r.doctor, r.note});
        } catch (const std::exception &) {
            // Told already. Without its row the photo is taken back.
            photos.removeEntry(photoName);
            thumbnails.removeEntry(thumbnailName);
            notStored << notStoredLine(file, QStringLiteral("its row could not be written."));
            for (int j = i + 1; j < r.files.size(); ++j)
                notStored << notStoredLine(r.files.at(j), QStringLiteral("not tried after the database error."));
            break;
        }
        progress(4 * i + 3);
        stored << photo;
    }
    if (!notStored.isEmpty()) {
        QString text = QStringLiteral("These pictures were not stored:\n") + notStored.join(QLatin1Char('\n'));
        if (!stored.isEmpty())
            text += QStringLiteral("\n\nThe other pictures were stored.");
        zui::messageBox(text);
    }
    return stored;
}

bool DeletePhoto(const QString &dataFolder, const PhotoRow &row)
{
    PhotoRecords::DeletePhotoRecord(dataFolder, row);
    // Only the files the row names in the data folder's "Images", never
    // through a link: a row every user may write names no file elsewhere.
    for (const QString &path : {row.photo, row.thumbnail}) {
        if (!zshared::RemovePhotoFile(dataFolder, path)) {
            zui::messageBox(QStringLiteral("Error in deleting the photo"));
            return false;
        }
    }
    return true;
}

} // namespace PhotoSave
