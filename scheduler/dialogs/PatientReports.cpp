#include "scheduler/dialogs/PatientReports.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/text/AnsiText.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/profile/ProfileFile.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/profile/ProfileFileBuilder.h"
#include "shared/profile/ReportProfile.h"
#include "shared/suite/OutsideProgram.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <limits>

using zshared::ProfileFile;

namespace PatientReports {

namespace {

constexpr int ProfileListSize = 93;
constexpr int PatientColumns = 30;
constexpr int DoctorElement = 25;
constexpr int PrimaryElements = 30;
constexpr int SecondaryElements = 60;
constexpr int DateElement = 90;
constexpr int ProcedureElement = 91;
constexpr int CommentsElement = 92;
const QString Unhandled = QStringLiteral("Unhandle exceptions");

bool readProfileText(const QString &dataFolder, QString *text)
{
    const QString path = QDir(dataFolder).filePath(QStringLiteral("ProfileText.txt"));
    zos::ExclusiveFile file;
    bool ok = file.open(path) == zos::ExclusiveFile::Status::Ok;
    QByteArray bytes;
    if (ok) {
        bytes = file.read(int(qMin<qint64>(file.size(), std::numeric_limits<int>::max())), &ok);
        file.close();
    }
    if (!ok) {
        zui::messageBox(QStringLiteral("ProfileText.txt file was not found."));
        return false;
    }
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    *text = bytes.isValidUtf8() ? QString::fromUtf8(bytes) : ztext::fromAnsi(bytes);
    return true;
}

} // namespace

namespace {

QString writeProfileFiles(const QString &dataFolder, const QString &patientId, const ProfileSheet &sheet,
                          zshared::ReportRequestBlock *block, const QFont &editFont, QStringList *written)
{
    ProfileFile record;
    record.setTypeText(ProfileFile::typeTextFull());
    QStringList list(ProfileListSize);
    CDlgProgress progress;
    progress.Open(QStringLiteral("Reading Patient database"));
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset patient = db.query(
            QStringLiteral("SELECT * FROM \"PatientInformation\" WHERE \"ID\" = ? ORDER BY \"ID\" ASC"), {patientId});
        // A profile without its patient's row would be a blank one.
        if (patient.isEOF())
            throw zshared::PatientRemovedError(patientId);
        for (int j = 0; j < PatientColumns && j < patient.columnCount(); ++j)
            list[j] = patient.text(j);
        zshared::ProfileFileBuilder::setPatient(record, patient);
        progress.DrawProgress(2, 1);
        zdb::Recordset companies = db.query(
            QStringLiteral("SELECT * FROM \"FinancialCompanies\" WHERE \"Patient ID\" = ? ORDER BY _rowid_"), {patientId});
        zshared::ProfileFileBuilder::applyInsuranceRows(record, list, companies, PrimaryElements, SecondaryElements);
        progress.DrawProgress(2, 2);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), Unhandled);
        return QString();
    }
    list[DateElement] = sheet.date.isEmpty() ? QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) : sheet.date;
    list[ProcedureElement] = sheet.procedure;
    list[CommentsElement] = sheet.comments;
    // The sheet names the staff member the appointment is with.
    list[DoctorElement] = sheet.staffName;

    const QString lastName = record.slot(ProfileFile::LastNameSlot);
    const QString firstName = record.slot(ProfileFile::FirstNameSlot);
    const QString recordPath = ProfileFile::filePath(dataFolder, lastName, firstName);
    // Untold until the export knows whether the PDF was made.
    QString recordNotSaved;
    const bool recordSaved = zshared::SaveReportProfile(record, dataFolder, recordPath, block, &recordNotSaved);
    *written << recordPath;

    QString freeText;
    if (readProfileText(dataFolder, &freeText))
        list << freeText;

    const QString pdfPath = ProfileFile::pdfPath(dataFolder, lastName, firstName);
    try {
        CPdfReport(dataFolder, CPdfReport::OnFailure::PassOn).WritePatientProfile(pdfPath, list, editFont);
    } catch (const std::exception &e) {
        // One box for the export that failed, the writer's words after its
        // line; a profile file that could not be written either (a full
        // disk stops both) is part of that one failure.
        zshared::ReportFailure(e, QString(), Unhandled);
        return QString();
    }
    // The PDF is made and handed on without the profile file.
    if (!recordSaved)
        zui::messageBox(zshared::ReportProfileNotSavedText(recordNotSaved));
    *written << pdfPath;
    return pdfPath;
}

} // namespace

QString writeProfile(const QString &dataFolder, const QString &patientId, const ProfileSheet &sheet,
                     zshared::ReportRequestBlock *block, const QFont &editFont)
{
    QString pdfPath;
    try {
        // Never a profile of a patient deleted at another workstation, nor
        // of none.
        zshared::WritePatientFiles(dataFolder, patientId, [&] {
            QStringList written;
            pdfPath = writeProfileFiles(dataFolder, patientId, sheet, block, editFont, &written);
            return written;
        });
    } catch (const std::exception &e) {
        // The writers told their own failures; the refusal is told here.
        if (dynamic_cast<const zshared::PatientRemovedError *>(&e) || zshared::IsDatabaseError(e))
            zshared::ReportFailure(e, QString(), Unhandled);
        return QString();
    }
    return pdfPath;
}

QStringList cardValues(const QString &staffName, const QString &date, const QString &time, const QString &type,
                       const QString &reason, const QString &patientName)
{
    QStringList values(22);
    values[0] = staffName;
    values[1] = date;
    values[2] = time;
    values[4] = type;
    values[5] = reason;
    values[6] = patientName;
    return values;
}

QString writeCard(const QString &dataFolder, const QString &patientId, const QStringList &values)
{
    const QString path = zpdf::reportFilePath(dataFolder, QStringLiteral("Appt"), QStringLiteral("_Profile.pdf"));
    try {
        // The card names its patient: none for nobody, nor for a patient
        // deleted at another workstation.
        zshared::WritePatientFiles(dataFolder, patientId, [&] {
            CPdfReport(dataFolder).WriteAppointmentCard(path, values);
            return QStringList{path};
        });
    } catch (const zdb::DbError &e) {
        // The card writer tells its own failures; these are the look-ups'.
        zshared::ReportFailure(e, QString(), Unhandled);
        throw;
    }
    return path;
}

void startReportProgram(const QString &dataFolder, const QString &pdfPath)
{
    // Without a report program the desktop's viewer shows the PDF.
    zshared::showReport(dataFolder, pdfPath, QStringLiteral("PDF Reader was not found to open the report."));
}

} // namespace PatientReports
