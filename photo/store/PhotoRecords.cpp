#include "photo/store/PhotoRecords.h"

#include "photo/store/PhotoPaths.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "shared/suite/ReportFailure.h"

#include <utility>

namespace PhotoRecords {

namespace {

const QString Table = QStringLiteral("Photos");
const QStringList Columns{QStringLiteral("ID"),        QStringLiteral("Date"),   QStringLiteral("Procedure"),
                          QStringLiteral("Photo"),     QStringLiteral("ThumbNail"), QStringLiteral("Doctor"),
                          QStringLiteral("Note")};

zdb::Database openDatabase(const QString &dataFolder)
{
    return zdb::Database::open(dataFolder, QLatin1String(DatabaseFile));
}

// Runs work, telling a failure in one box (the routine's message for its
// kind first, the cause after it) and passing it on.
template<typename Work>
auto reported(const QString &dbMessage, const QString &otherMessage, Work &&work)
{
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, dbMessage, otherMessage);
        throw;
    }
}

// A row's path names the file the program holds: as stored, or as it is
// found on this workstation.
bool samePath(const QString &dataFolder, const QString &stored, const QString &used)
{
    return stored == used || (!used.isEmpty() && PhotoPaths::usedPath(dataFolder, stored) == used);
}

// The row of the photo: by what a row of it now holds, by the path itself
// (rows stored before), else the first whose path names the same file here.
zdb::Recordset findPhotoRow(zdb::Database &db, const QString &dataFolder, const QString &photoPath)
{
    const QString stored = PhotoPaths::storedPath(dataFolder, photoPath);
    zdb::Recordset rs = db.findRows(Table, QStringLiteral("Photo"), stored);
    if (!rs.isEOF() || stored == photoPath)
        return rs;
    rs = db.findRows(Table, QStringLiteral("Photo"), photoPath);
    if (!rs.isEOF())
        return rs;
    zdb::Recordset all = db.openTable(Table);
    for (all.moveFirst(); !all.isEOF(); all.moveNext())
        if (PhotoPaths::usedPath(dataFolder, all.text(QStringLiteral("Photo"))) == photoPath)
            return db.findRows(Table, QStringLiteral("Photo"), all.text(QStringLiteral("Photo")));
    return rs;
}

QString trimmedRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace

void SavePhotoRecords(const QString &dataFolder, const PhotoRow &row)
{
    reported(QStringLiteral("Error in Save Photo routine"), QStringLiteral("Unhandle exceptions - in Save Photo routine -"),
             [&] {
                 zdb::Database db = openDatabase(dataFolder);
                 // Inside the data folder, relative to it: found wherever
                 // a workstation mounts the folder.
                 db.addRow(Table, Columns,
                           {row.id, row.date, row.procedure, PhotoPaths::storedPath(dataFolder, row.photo),
                            PhotoPaths::storedPath(dataFolder, row.thumbnail), row.doctor, row.note});
             });
}

void DeletePhotoRecord(const QString &dataFolder, const PhotoRow &row)
{
    reported(QStringLiteral("Error in Delete Photo routine"),
             QStringLiteral("Unhandle exceptions - in Delete Photo routine -"), [&] {
                 zdb::Database db = openDatabase(dataFolder);
                 zdb::Recordset rs = db.openTable(Table);
                 for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
                     if (rs.text(QStringLiteral("ID")) == row.id && rs.text(QStringLiteral("Date")) == row.date
                         && rs.text(QStringLiteral("Procedure")) == row.procedure
                         && samePath(dataFolder, rs.text(QStringLiteral("Photo")), row.photo)
                         && samePath(dataFolder, rs.text(QStringLiteral("ThumbNail")), row.thumbnail)) {
                         rs.deleteCurrent();
                         return;
                     }
                 }
             });
}

void DeletePhotoRecords(const QString &dataFolder, const QString &patientId)
{
    reported(QStringLiteral("Error in Delete Photo routine"),
             QStringLiteral("Unhandle exceptions - in Delete Photo routine -"), [&] {
                 zdb::Database db = openDatabase(dataFolder);
                 zdb::Transaction transaction(db);
                 zdb::Recordset rs = db.openTable(Table);
                 for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
                     if (rs.text(QStringLiteral("ID")) == patientId)
                         rs.deleteCurrent();
                 transaction.commit();
             });
}

QList<PhotoRow> Find(const QString &dataFolder, const PhotoSearch &search)
{
    return reported(
        QStringLiteral("Error in --BuildThumbnailList--"),
        QStringLiteral("Unhandle exceptions - Error in --BuildThumbnailList--"), [&] {
            // Letter case is ignored by the data layer's one rule (full case
            // folding: "ÅZ000002" is "åz000002", as every other look-up of the
            // suite compares), trailing blanks of the stored values and of the
            // doctor too.
            const QString doctor = trimmedRight(search.doctor);
            const bool allPatients = zdb::equalIgnoringCase(search.patientId, u"All Patients");
            const bool allProcedures = zdb::equalIgnoringCase(search.procedure, u"All Procedures");
            const bool allDoctors = zdb::equalIgnoringCase(doctor, u"All Doctors");
            // A patient's photos come from the index of the identifiers; the
            // names and the dates, stored as typed, are compared here.
            zdb::Database db = openDatabase(dataFolder);
            zdb::Recordset rs = allPatients
                                    ? db.openTable(Table)
                                    : db.findRowsIgnoringTrailingBlanks(Table, QStringLiteral("ID"), search.patientId);
            const int id = rs.columnIndex(QStringLiteral("ID"));
            const int dateColumn = rs.columnIndex(QStringLiteral("Date"));
            const int procedureColumn = rs.columnIndex(QStringLiteral("Procedure"));
            const int photoColumn = rs.columnIndex(QStringLiteral("Photo"));
            const int thumbnailColumn = rs.columnIndex(QStringLiteral("ThumbNail"));
            const int doctorColumn = rs.columnIndex(QStringLiteral("Doctor"));
            const int noteColumn = rs.columnIndex(QStringLiteral("Note"));

            QList<PhotoRow> found;
            for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
                PhotoRow row;
                row.date = rs.text(dateColumn);
                const QDate date = zdb::parseDateText(row.date).date();
                if (!date.isValid() || date < search.from || date > search.to)
                    continue;
                row.id = rs.text(id);
                row.procedure = rs.text(procedureColumn);
                if (!allProcedures && !zdb::equalIgnoringCase(trimmedRight(row.procedure), search.procedure))
                    continue;
                // A path that names no file of the folder's "Images" is
                // none: the row comes with its file empty, which the list
                // tells it cannot show.
                row.photo = PhotoPaths::usedPath(dataFolder, rs.text(photoColumn));
                row.thumbnail = PhotoPaths::usedPath(dataFolder, rs.text(thumbnailColumn));
                row.doctor = rs.text(doctorColumn);
                if (!allDoctors && !zdb::equalIgnoringCase(trimmedRight(row.doctor), doctor))
                    continue;
                row.note = rs.text(noteColumn);
                if (rs.text(photoColumn).isEmpty() || rs.text(thumbnailColumn).isEmpty())
                    continue;
                found.append(row);
            }
            return found;
        });
}

QString ReadNote(const QString &dataFolder, const QString &photoPath, bool *found)
{
    return reported(QStringLiteral("Error in --Profile--"), QStringLiteral("Unhandle exceptions - Error in --Profile--"),
                    [&] {
                        zdb::Database db = openDatabase(dataFolder);
                        zdb::Recordset rs = findPhotoRow(db, dataFolder, photoPath);
                        if (found)
                            *found = !rs.isEOF();
                        return rs.isEOF() ? QString() : rs.text(QStringLiteral("Note"));
                    });
}

bool WriteNote(const QString &dataFolder, const QString &photoPath, const QString &note,
               const zshared::RowAsRead &asRead, QList<zshared::FieldChangedElsewhere> *elsewhere)
{
    zdb::Database db = openDatabase(dataFolder);
    // One transaction from the look at the stored note to the write.
    zdb::Transaction transaction(db);
    zdb::Recordset rs = findPhotoRow(db, dataFolder, photoPath);
    if (rs.isEOF())
        return false;
    asRead.write(rs, {NoteColumn()}, {note}, elsewhere);
    transaction.commit();
    return true;
}

const QString &NoteColumn()
{
    static const QString column = QStringLiteral("Note");
    return column;
}

} // namespace PhotoRecords
