#include "photo/store/PhotoSave.h"

#include "photo/gl/SaveBitmapFile.h"
#include "photo/store/PhotoError.h"
#include "photo/store/PhotoImport.h"
#include "photo/store/PhotoPaths.h"
#include "photo/store/PhotoRecords.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/WriteAll.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/PatientFiles.h"
#include "shared/patients/PatientRecords.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/PhotoFolders.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/WorkNote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The routines' own messages, as the office knows them.
const QString SavePictureRoutine = QStringLiteral("Error in saving the picture.");
const QString SameNameRoutine = QStringLiteral("Error in saving the picture.A file with the same name already exists.");
const QString ConvertRoutine = QStringLiteral("Error in converting picture to bitmap.");
const QString ThumbnailRoutine = QStringLiteral("Error in coverting picture to thumbnail.");
const QString SavePhotoRoutine = QStringLiteral("Error in Save Photo routine");
const QString SavePhotoOtherRoutine = QStringLiteral("Unhandle exceptions - in Save Photo routine -");

// The notes of the photo saves and deletions (zshared::WorkNote).
const QString NoteEnding = QStringLiteral(".note");

std::function<void(PhotoSaveMoment)> &momentHook()
{
    static std::function<void(PhotoSaveMoment)> hook;
    return hook;
}

void reach(PhotoSaveMoment moment)
{
    if (momentHook())
        momentHook()(moment);
}

// Why the file at path could not be written, in the office's words: the
// disk and the folder's rights as the office knows them, and whatever
// else (the account's limits of a file's size and of open files) with the
// file named, as its call answered; without a full stop.
QString fileCause(const QString &path, int error, const QString &dataFolder)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("The disk that holds the data folder is full: there is no room for the picture. "
                              "Please make room on it (or ask your administrator to)");
    case EDQUOT:
        return QStringLiteral("This account's share of the disk that holds the data folder is used up. Please ask "
                              "your administrator for more room");
    case EACCES:
    case EPERM:
        return QStringLiteral("This account may not write in the data folder's \"%1\" folder. Please ask your "
                              "administrator to give the office's group its rights there")
            .arg(QLatin1String(zshared::PhotoFolderName));
    case EROFS:
        return QStringLiteral("The disk that holds the data folder can only be read");
    case EIO:
        return QStringLiteral("The disk that holds the data folder could not be written (an input/output error)");
    default:
        break;
    }
    QString cause = zos::fileWriteCause(path, error, dataFolder);
    if (!cause.isEmpty())
        cause[0] = cause.at(0).toUpper();
    return cause;
}

int syncFile(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A line of a note: the file set aside, where it belongs in the data
// folder, and what the photo's row holds for it.
struct NoteLine
{
    QString aside;
    QString place;
    QString row;
};

// The first line of a save's note names the patient the photos are
// stored for (percent-encoded: an identifier may hold any character): the
// photos of a patient deleted meanwhile go with the patient.
const QByteArray PatientLine = "patient\t";

QByteArray noteText(const QString &patientId, const QList<NoteLine> &lines)
{
    QByteArray text;
    if (!patientId.isEmpty())
        text += PatientLine + QUrl::toPercentEncoding(patientId) + '\n';
    for (const NoteLine &line : lines)
        text +=
            (line.aside + QLatin1Char('\t') + line.place + QLatin1Char('\t') + line.row + QLatin1Char('\n')).toUtf8();
    return text;
}

QList<NoteLine> readNote(const QByteArray &text, QString *patientId)
{
    QList<NoteLine> lines;
    for (const QByteArray &raw : text.split('\n')) {
        if (raw.startsWith(PatientLine)) {
            *patientId = QString::fromUtf8(QByteArray::fromPercentEncoding(raw.mid(PatientLine.size())));
            continue;
        }
        const QStringList parts = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (parts.size() == 3)
            lines.append({parts.at(0), parts.at(1), parts.at(2)});
    }
    return lines;
}

// A place in the data folder's "Images" folder, as a note names it: the
// folder and the name, none of them leading elsewhere.
bool splitPlace(const QString &place, QString *folder, QString *name)
{
    const QStringList parts = place.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.size() > 3 || parts.constFirst() != QLatin1String(zshared::PhotoFolderName))
        return false;
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    *folder = parts.mid(0, parts.size() - 1).join(QLatin1Char('/'));
    *name = parts.constLast();
    return !folder->endsWith(QLatin1String("/.saving"));
}

// The work of one save or deletion: its note, and the files set aside
// beside it, named after the note.
class Note
{
public:
    bool begin(const QString &dataFolder, int *error) { return m_note.begin(dataFolder, error); }
    bool isOpen() const { return m_note.isOpen(); }
    const zos::NoFollowFolder &folder() const { return m_note.folder(); }
    QString aside(int n, const char *kind) const { return m_note.aside(n, kind); }
    // For whom, and where each file set aside goes. 0 or an error number.
    int write(const QString &patientId, const QList<NoteLine> &lines)
    {
        return m_note.write(noteText(patientId, lines));
    }
    // The work stays for the next start to finish.
    void leave() { m_note.leave(); }
    // The note goes, and the files set aside that were not placed.
    void end()
    {
        if (!isOpen())
            return;
        m_note.end();
        reach(PhotoSaveMoment::Finished);
    }
    ~Note() { end(); }

private:
    zshared::WorkNote m_note{NoteEnding};
};

// Whether the two entries are one file (two names of it).
bool sameFile(const zos::NoFollowFolder &a, const QString &aName, const zos::NoFollowFolder &b, const QString &bName)
{
    struct stat sa
    {
    }, sb{};
    return ::fstatat(a.fd(), QFile::encodeName(aName).constData(), &sa, AT_SYMLINK_NOFOLLOW) == 0
           && ::fstatat(b.fd(), QFile::encodeName(bName).constData(), &sb, AT_SYMLINK_NOFOLLOW) == 0
           && sa.st_ino == sb.st_ino && sa.st_dev == sb.st_dev;
}

// The note's place relative to the data folder.
QString placeOf(const QString &dataFolder, const QString &path)
{
    return QDir::cleanPath(QDir(dataFolder).relativeFilePath(path));
}

} // namespace

// ---- a save of pictures

struct Batch::Impl
{
    PhotoSaveRequest request;
    struct Picture
    {
        int chosen = 0; // its place among the files chosen
        QImage thumbnail;
        qint64 serial = 0;
        QString copy; // set aside
        QString thumbnailAside;
    };
    QList<Picture> prepared;
    QList<PhotoNotStored> notStored;
    Note note;
    // The thumbnails' folder, held from the start: a link put in its place
    // meanwhile is never written through.
    zos::NoFollowFolder thumbnails;
    int total = 0;

    void progress(int done) const
    {
        if (request.progress)
            request.progress(total, done);
    }
    void fail(int chosen, const QString &routine, const QString &cause)
    {
        // In the order chosen.
        const PhotoNotStored failure{request.files.at(chosen), routine, cause};
        qsizetype at = 0;
        while (at < notStored.size() && request.files.indexOf(notStored.at(at).file) < chosen)
            ++at;
        notStored.insert(at, failure);
    }
    void failAll(const QString &routine, const QString &cause)
    {
        for (const Picture &picture : std::as_const(prepared)) {
            note.folder().removeEntry(picture.copy);
            note.folder().removeEntry(picture.thumbnailAside);
            fail(picture.chosen, routine, cause);
        }
        prepared.clear();
    }
    // Writes a new file set aside: 0 or an error number.
    int writeAside(const QString &name, const std::function<int(int fd)> &write) const
    {
        QString why;
        if (note.folder().createFile(
                name,
                [&](int fd) {
                    if (const int error = write(fd))
                        return error;
                    return syncFile(fd);
                },
                &why))
            return 0;
        return errno ? errno : EIO;
    }
};

Batch::Batch(PhotoSaveRequest request)
    : d(std::make_unique<Impl>())
{
    d->request = std::move(request);
    d->total = 4 * int(d->request.files.size());
}

Batch::~Batch() = default;

int Batch::prepared() const
{
    return int(d->prepared.size());
}

const QList<PhotoNotStored> &Batch::notStored() const
{
    return d->notStored;
}

QStringList Batch::notStoredFiles() const
{
    QStringList files;
    for (const PhotoNotStored &failure : d->notStored)
        files << failure.file;
    return files;
}

QString Batch::FailureText() const
{
    if (d->notStored.isEmpty())
        return {};
    const PhotoNotStored &first = d->notStored.constFirst();
    QString cause = first.cause;
    if (!cause.isEmpty())
        cause[0] = cause.at(0).toUpper();
    QString text = first.routine + QLatin1Char('\n') + cause + QLatin1Char('.');
    text += QStringLiteral("\n\nThese pictures were not stored:");
    for (const PhotoNotStored &failure : d->notStored) {
        text += QLatin1Char('\n') + QDir::toNativeSeparators(failure.file);
        if (failure.routine != first.routine || failure.cause != first.cause)
            text += QStringLiteral(": ") + failure.routine + QLatin1Char(' ') + failure.cause + QLatin1Char('.');
    }
    return text;
}

void Batch::Prepare()
{
    Impl &s = *d;
    const PhotoSaveRequest &r = s.request;
    // Every picture is read and its thumbnail made before anything is
    // written: a picture that cannot be read leaves no trace.
    for (int i = 0; i < r.files.size(); ++i) {
        const PhotoImport::ImportedPicture picture = PhotoImport::ImportPicture(r.files.at(i));
        if (!picture.failure.isEmpty()) {
            QString cause = picture.failure.trimmed();
            while (cause.endsWith(QLatin1Char('.')))
                cause.chop(1);
            s.fail(i, ConvertRoutine, cause);
            continue;
        }
        s.prepared.append({i, picture.thumbnail, 0, {}, {}});
    }
    reach(PhotoSaveMoment::PicturesRead);
    if (s.prepared.isEmpty())
        return;

    s.thumbnails = zos::NoFollowFolder::open(r.dataFolder, QLatin1String(zshared::ThumbnailFolderName),
                                             zos::NoFollowFolder::Missing::Create);
    int error = 0;
    if (!s.thumbnails.isOpen()) {
        s.failAll(SavePictureRoutine, s.thumbnails.problem());
        return;
    }
    if (!s.note.begin(r.dataFolder, &error)) {
        s.failAll(SavePictureRoutine,
                  fileCause(QDir(r.dataFolder).filePath(zshared::WorkNote::Folder), error, r.dataFolder));
        return;
    }
    // One serial each, taken together in one transaction: never handed out
    // twice, and the counter moves on even when a picture is not stored, so
    // the next save does not meet the same name again.
    try {
        zdb::Database db = zdb::Database::open(r.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Transaction transaction(db);
        qint64 next = 0;
        for (int k = 0; k < s.prepared.size(); ++k) {
            const std::optional<qint64> raised = zshared::raiseConfigurationCounter(db, QStringLiteral("Usage Count"));
            if (!raised)
                throw PhotoError(QStringLiteral("the table Configuration has no row"));
            next = *raised;
        }
        transaction.commit();
        for (int k = 0; k < s.prepared.size(); ++k)
            s.prepared[k].serial = next - s.prepared.size() + k;
    } catch (const zdb::DbError &e) {
        s.failAll(SavePhotoRoutine, zshared::FailureReason(e));
        return;
    } catch (const std::exception &e) {
        s.failAll(SavePhotoOtherRoutine, zshared::FailureReason(e));
        return;
    }
    reach(PhotoSaveMoment::SerialsTaken);

    for (int k = 0; k < s.prepared.size();) {
        Impl::Picture &picture = s.prepared[k];
        const int i = picture.chosen;
        s.progress(2 * i);
        picture.copy = s.note.aside(k, "photo");
        picture.thumbnailAside = s.note.aside(k, "thumbnail");
        QFile source(r.files.at(i));
        bool readFailed = false;
        int readError = 0;
        int error = 0;
        if (!zos::openChosenFile(source, r.dataFolder)) {
            readFailed = true;
            readError = errno;
        } else {
            error = s.writeAside(picture.copy, [&](int fd) {
                reach(PhotoSaveMoment::CopyOpened);
                QByteArray chunk;
                while (!(chunk = source.read(1 << 20)).isEmpty())
                    if (const int error = zos::writeAll(fd, chunk))
                        return error;
                if (source.error() != QFileDevice::NoError) {
                    readFailed = true;
                    readError = errno ? errno : EIO;
                    return EIO;
                }
                return 0;
            });
        }
        if (readFailed || error) {
            // The picture's own file and what its open or read answered.
            const QString cause = readFailed ? QStringLiteral("The picture could not be read: ")
                                                   + zos::fileReadCause(r.files.at(i), readError, r.dataFolder)
                                             : fileCause(s.note.folder().filePath(picture.copy), error, r.dataFolder);
            s.fail(i, SavePictureRoutine, cause);
            s.prepared.removeAt(k);
            continue;
        }
        reach(PhotoSaveMoment::CopyWritten);
        s.progress(2 * i + 1);
        const QByteArray bytes = bitmapFileBytes(picture.thumbnail);
        error = bytes.isEmpty()
                    ? EINVAL
                    : s.writeAside(picture.thumbnailAside, [&](int fd) { return zos::writeAll(fd, bytes); });
        if (error) {
            s.note.folder().removeEntry(picture.copy);
            s.fail(i, bytes.isEmpty() ? ThumbnailRoutine : SavePictureRoutine,
                   bytes.isEmpty() ? QStringLiteral("The thumbnail could not be made")
                                   : fileCause(s.note.folder().filePath(picture.thumbnailAside), error, r.dataFolder));
            s.prepared.removeAt(k);
            continue;
        }
        reach(PhotoSaveMoment::ThumbnailWritten);
        ++k;
    }
    // The names set aside are on the disk before any row speaks of them.
    ::fsync(s.note.folder().fd());
}

QStringList Batch::storeKeepingNote(const QString &patientId)
{
    Impl &s = *d;
    const PhotoSaveRequest &r = s.request;
    QStringList stored;
    if (s.prepared.isEmpty())
        return stored;
    struct Target
    {
        Impl::Picture picture;
        QString photo;
        QString thumbnail;
    };
    QList<Target> targets;
    const zos::NoFollowFolder patientFolder = zos::NoFollowFolder::open(
        r.dataFolder, placeOf(r.dataFolder, PhotoPaths::patientFolder(r.dataFolder, patientId)));
    const zos::NoFollowFolder &thumbnails = s.thumbnails;
    for (const Impl::Picture &picture : std::as_const(s.prepared)) {
        const QString photo = PhotoPaths::photoPath(r.dataFolder, patientId, picture.serial,
                                                    r.files.at(picture.chosen));
        const QString thumbnail = PhotoPaths::thumbnailPath(r.dataFolder, patientId, picture.serial);
        // A name that is taken is never written over.
        zos::NoFollowFolder::Entry there;
        const bool taken = (patientFolder.isOpen() && patientFolder.entry(QFileInfo(photo).fileName(), &there))
                           || (thumbnails.isOpen() && thumbnails.entry(QFileInfo(thumbnail).fileName(), &there));
        if (taken) {
            s.note.folder().removeEntry(picture.copy);
            s.note.folder().removeEntry(picture.thumbnailAside);
            s.fail(picture.chosen, SameNameRoutine,
                   QStringLiteral("\"%1\" is there already").arg(QDir::toNativeSeparators(photo)));
            continue;
        }
        targets.append({picture, photo, thumbnail});
    }
    s.prepared.clear();
    if (targets.isEmpty())
        return stored;

    QList<NoteLine> lines;
    for (const Target &t : std::as_const(targets)) {
        for (const auto &[aside, path] :
             {std::pair{t.picture.copy, t.photo}, std::pair{t.picture.thumbnailAside, t.thumbnail}})
            lines.append({aside, placeOf(r.dataFolder, path), PhotoPaths::storedPath(r.dataFolder, path)});
    }
    const auto failTargets = [&](const QString &routine, const QString &cause) {
        for (const Target &t : std::as_const(targets)) {
            s.note.folder().removeEntry(t.picture.copy);
            s.note.folder().removeEntry(t.picture.thumbnailAside);
            s.fail(t.picture.chosen, routine, cause);
        }
    };
    if (const int error = s.note.write(patientId, lines)) {
        failTargets(SavePictureRoutine, fileCause(s.note.folder().path(), error, r.dataFolder));
        return stored;
    }
    reach(PhotoSaveMoment::Noted);

    // The rows of all, in one transaction: all are written or none.
    try {
        zdb::Database db = zdb::Database::open(r.dataFolder, QLatin1String(PhotoRecords::DatabaseFile));
        zdb::Transaction transaction(db);
        for (const Target &t : std::as_const(targets))
            db.addRow(QStringLiteral("Photos"),
                      {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Procedure"),
                       QStringLiteral("Photo"), QStringLiteral("ThumbNail"), QStringLiteral("Doctor"),
                       QStringLiteral("Note")},
                      {patientId, r.date, r.procedure, PhotoPaths::storedPath(r.dataFolder, t.photo),
                       PhotoPaths::storedPath(r.dataFolder, t.thumbnail), r.doctor, r.note});
        transaction.commit();
    } catch (const zdb::DbError &e) {
        failTargets(SavePhotoRoutine, zshared::FailureReason(e));
        return stored;
    } catch (const std::exception &e) {
        failTargets(SavePhotoOtherRoutine, zshared::FailureReason(e));
        return stored;
    }
    reach(PhotoSaveMoment::RowsStored);

    // The files take their own names. The patient's folder is made now (a
    // link in its place removed), never followed.
    const zos::NoFollowFolder photos = zos::NoFollowFolder::open(
        r.dataFolder, placeOf(r.dataFolder, PhotoPaths::patientFolder(r.dataFolder, patientId)),
        zos::NoFollowFolder::Missing::Create);
    for (const Target &t : std::as_const(targets)) {
        const QString photoName = QFileInfo(t.photo).fileName();
        const QString thumbnailName = QFileInfo(t.thumbnail).fileName();
        s.progress(2 * int(r.files.size()) + 2 * t.picture.chosen);
        bool placed = photos.isOpen() && s.note.folder().moveEntry(t.picture.copy, photos, photoName);
        int error = placed ? 0 : (errno ? errno : EACCES);
        if (placed) {
            reach(PhotoSaveMoment::PhotoPlaced);
            placed = thumbnails.isOpen()
                     && s.note.folder().moveEntry(t.picture.thumbnailAside, thumbnails, thumbnailName);
            error = placed ? 0 : (errno ? errno : EACCES);
            if (!placed)
                photos.removeEntry(photoName);
            else
                reach(PhotoSaveMoment::ThumbnailPlaced);
        }
        if (!placed) {
            // Without its files the row goes again.
            try {
                zdb::Database db = zdb::Database::open(r.dataFolder, QLatin1String(PhotoRecords::DatabaseFile));
                db.exec(
                    QStringLiteral("DELETE FROM Photos WHERE Photo = ? AND ThumbNail = ?"),
                    {PhotoPaths::storedPath(r.dataFolder, t.photo), PhotoPaths::storedPath(r.dataFolder, t.thumbnail)});
            } catch (const std::exception &) {
                // The next start takes the row's files back into place from
                // what is set aside, or the row stays without them.
                continue;
            }
            s.note.folder().removeEntry(t.picture.copy);
            s.note.folder().removeEntry(t.picture.thumbnailAside);
            s.fail(t.picture.chosen, error == EEXIST ? SameNameRoutine : SavePictureRoutine,
                   error == EEXIST ? QStringLiteral("\"%1\" is there already").arg(QDir::toNativeSeparators(t.photo))
                                   : fileCause(t.photo, error, r.dataFolder));
            continue;
        }
        s.progress(2 * int(r.files.size()) + 2 * t.picture.chosen + 1);
        stored << t.photo;
    }
    ::fsync(photos.fd());
    ::fsync(thumbnails.fd());
    return stored;
}

QStringList Batch::Store(const QString &patientId)
{
    const QStringList stored = storeKeepingNote(patientId);
    d->note.end();
    return stored;
}

QStringList Batch::StoreForPatient(const QString &patientId)
{
    const QString dataFolder = d->request.dataFolder;
    // The note stays until the patient has been looked at again: a kill
    // before that, a look that could not be made (the main database held
    // elsewhere) or photo rows that could not go with a patient deleted
    // meanwhile leave the next start to look (FinishInterruptedSaves).
    bool lookedAgain = true;
    bool rowsLeft = false;
    const auto noteDone = qScopeGuard([&] {
        if (!lookedAgain || rowsLeft)
            d->note.leave();
        else
            d->note.end();
    });
    // A patient deleted at another workstation while the photos were stored
    // takes them along: the deletion may have removed the patient's files
    // before these were placed, or read the rows before these were written.
    return zshared::WritePatientFiles(
        dataFolder, patientId, [&] { return storeKeepingNote(patientId); },
        [&] {
            rowsLeft = !zshared::PatientRecords::RemoveRemains(dataFolder, {patientId, {}, {}, {}});
        },
        &lookedAgain);
}

QStringList StorePhotos(const PhotoSaveRequest &request)
{
    Batch batch(request);
    batch.Prepare();
    const QStringList stored = batch.Store(request.patientId);
    if (!batch.notStored().isEmpty()) {
        QString text = batch.FailureText();
        if (!stored.isEmpty())
            text += QStringLiteral("\n\nThe other pictures were stored.");
        zui::messageBox(text);
    }
    return stored;
}

void WhenReached(std::function<void(PhotoSaveMoment)> told)
{
    momentHook() = std::move(told);
}

// ---- what a crash left

void FinishInterruptedSaves(const QString &dataFolder)
{
    using Outcome = zshared::WorkNote::Outcome;
    QSet<QString> rowFiles;
    bool rowsRead = false;
    const auto finish = [&](const zos::NoFollowFolder &saving, const QString &token, const QByteArray &written) {
        try {
            if (!rowsRead) {
                // Every file a row names, as this workstation finds it.
                zdb::Database db = zdb::Database::open(dataFolder, QLatin1String(PhotoRecords::DatabaseFile));
                zdb::Recordset rs = db.query(QStringLiteral("SELECT Photo, ThumbNail FROM Photos"));
                for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
                    for (int column : {0, 1}) {
                        const QString text = rs.text(column);
                        if (text.isEmpty())
                            continue;
                        rowFiles.insert(text);
                        rowFiles.insert(placeOf(dataFolder, PhotoPaths::usedPath(dataFolder, text)));
                    }
                }
                rowsRead = true;
            }
        } catch (const std::exception &) {
            return Outcome::StopAll; // the rows cannot be read now: the next start
        }
        QString patientId;
        const QList<NoteLine> lines = readNote(written, &patientId);
        if (!patientId.isEmpty()) {
            // Photos stored for a patient deleted meanwhile go with the
            // patient, rows and files, whatever moment the save was cut at.
            try {
                zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
                bool held = false;
                if (!zshared::PatientExists(db, patientId)) {
                    if (zshared::PatientRecords::RemoveRemains(dataFolder, {patientId, {}, {}, {}}, &held))
                        return Outcome::Done;
                    return held ? Outcome::StopAll : Outcome::Later;
                }
            } catch (const std::exception &) {
                return Outcome::StopAll;
            }
        }
        bool leftForLater = false;
        for (const NoteLine &line : lines) {
            zos::NoFollowFolder::Entry aside;
            if (!line.aside.startsWith(token + QLatin1Char('.')) || line.aside.contains(QLatin1Char('/'))
                || !saving.entry(line.aside, &aside))
                continue;
            QString folder, name;
            const bool rowThere = rowFiles.contains(line.place) || (!line.row.isEmpty() && rowFiles.contains(line.row));
            const zos::NoFollowFolder to = splitPlace(line.place, &folder, &name)
                                               ? zos::NoFollowFolder::open(dataFolder, folder,
                                                                           rowThere
                                                                               ? zos::NoFollowFolder::Missing::Create
                                                                               : zos::NoFollowFolder::Missing::Fail)
                                               : zos::NoFollowFolder();
            zos::NoFollowFolder::Entry there;
            const bool placed = to.isOpen() && to.entry(name, &there);
            if (rowThere && !placed) {
                // The row's file under its own name.
                if (to.isOpen() && saving.moveEntry(line.aside, to, name)) {
                    ::fsync(to.fd());
                    continue;
                }
                leftForLater = true; // the next start tries again
                continue;
            }
            // A file of no row goes, under both its names.
            if (!rowThere && placed && sameFile(saving, line.aside, to, name))
                to.removeEntry(name);
            saving.removeEntry(line.aside);
        }
        return leftForLater ? Outcome::Later : Outcome::Done;
    };
    zshared::WorkNote::FinishCut(dataFolder, NoteEnding, finish);
    // A patient's deletion cut on its way takes the patient's photos, rows
    // and other files with it (or leaves the patient whole).
    zshared::PatientRecords::FinishInterruptedDeletes(dataFolder);
}

// ---- a photo's deletion

bool DeletePhoto(const QString &dataFolder, const PhotoRow &row)
{
    // The files the row names in the data folder's "Images" (no other is the
    // suite's to delete) get a second name beside a note before the row
    // goes: a kill then leaves them to the next start, which keeps them
    // while the row is there and removes them once it is gone.
    Note note;
    int error = 0;
    QList<NoteLine> lines;
    if (note.begin(dataFolder, &error)) {
        int n = 0;
        QList<NoteLine> named;
        std::vector<std::pair<zos::NoFollowFolder, QString>> places;
        for (const QString &path : {row.photo, row.thumbnail}) {
            const QString used = PhotoPaths::usedPath(dataFolder, path);
            const QString place = placeOf(dataFolder, used);
            QString folder, name;
            if (used.isEmpty() || !splitPlace(place, &folder, &name))
                continue;
            zos::NoFollowFolder held = zos::NoFollowFolder::open(dataFolder, folder);
            zos::NoFollowFolder::Entry there;
            if (!held.isOpen() || !held.entry(name, &there) || there.kind != zos::NoFollowFolder::Entry::File)
                continue;
            named.append({note.aside(n++, "deleted"), place, path});
            places.emplace_back(std::move(held), name);
        }
        if (!named.isEmpty() && note.write(QString(), named) == 0) {
            reach(PhotoSaveMoment::Noted);
            for (qsizetype k = 0; k < named.size(); ++k)
                if (::linkat(places.at(k).first.fd(), QFile::encodeName(places.at(k).second).constData(),
                             note.folder().fd(), QFile::encodeName(named.at(k).aside).constData(), 0)
                    == 0)
                    lines << named.at(k);
            ::fsync(note.folder().fd());
        }
    }
    reach(PhotoSaveMoment::RowsStored);
    // Told, and thrown on, by the routine; the second names go with the note.
    PhotoRecords::DeletePhotoRecord(dataFolder, row);
    reach(PhotoSaveMoment::RowDeleted);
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
