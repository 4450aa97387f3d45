#include "marketing/mail/MailRuns.h"

#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportProgress.h"

#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/EditControlWrap.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

#include <cerrno>
#include <sys/stat.h>

namespace MailRuns {

namespace {

enum class Way { Category, Procedure, Report, None };

Way wayOf(int type)
{
    if (isCategoryReport(type))
        return Way::Category;
    if (type == ReportProcedures)
        return Way::Procedure;
    if (patientIdColumn(type) >= 0)
        return Way::Report;
    return Way::None;
}

QString reportPath(const QString &dataFolder, const QString &name)
{
    return QDir(dataFolder).filePath(QLatin1String(zpdf::ReportFolderName) + QLatin1Char('/') + name);
}

// The selection of a run: the patients, or nothing after an empty box or a
// cancel (its message shown, if any). A failure goes on to the run, which
// tells it once with the failures of its file.
std::optional<MailSelection> selected(MailRecipients::Purpose purpose, const MailRecipients::Request &request)
{
    MailRecipients recipients;
    if (recipients.select(purpose, request) != MailRecipients::Outcome::Selected)
        return std::nullopt;
    return recipients.patients();
}

// The identifier of each patient of the selection, made when asked.
std::function<QString(int)> idOf(const MailSelection &patients)
{
    return [&patients](int i) { return patients.at(i).text(MailPatient::Id); };
}

// The nine texts of a patient's address a letter and a label print
// (LastName to HomeAddressCountry), NULL as empty.
QStringList addressTexts(const MailPatient &p)
{
    QStringList texts;
    texts.reserve(9);
    for (int f = MailPatient::LastName; f <= MailPatient::Country; ++f)
        texts << p.text(f);
    return texts;
}

// The names file names every patient it lists, and a patient's line goes
// with the patient. A patient deleted at another workstation while the
// list was made and written had the line taken out before this write put
// it in: it goes again now (a delete after this look takes it out itself),
// and the user is told once.
void TakeOutRemovedPatients(const QString &dataFolder, const MailSelection &patients)
{
    QStringList gone;
    try {
        gone = zshared::GonePatients(dataFolder, patients.size(), idOf(patients));
    } catch (const std::exception &) {
        // Unreadable now, the patients were there a moment ago: the lines stay.
        return;
    }
    for (const QString &id : std::as_const(gone))
        zshared::MailMergeNamesFile::removePatient(dataFolder, id);
    zshared::PatientWatch::PatientsGone(gone);
}

} // namespace

std::optional<EmailList> emailList(const MailRecipients::Request &request)
{
    // A failure while the patients are read or their addresses listed is
    // told here, once, and goes on.
    try {
        MailRecipients recipients;
        if (recipients.select(MailRecipients::Purpose::Email, request) != MailRecipients::Outcome::Selected)
            return std::nullopt;
        EmailList list;
        for (const MailPatient &p : recipients.patients()) {
            const QString address = p.text(MailPatient::Email);
            if (MailRecipients::isUsableAddress(address)) {
                list.addresses << address;
                list.patientIds << p.text(MailPatient::Id);
            } else {
                list.badAddress = true;
            }
        }
        return list;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
        throw;
    }
}

QStringList bodyLines(const QString &body)
{
    return zpdf::wrapLikeEditControl(body, zpdf::editControlFont(), 495);
}

QString printLetters(const MailRecipients::Request &request, const QString &body, const QDate &today)
{
    const Way way = wayOf(request.reportType);
    if (way == Way::None)
        return QString();
    if (request.category.isEmpty() && way != Way::Report) {
        zui::messageBox(QStringLiteral("Please select a category first."));
        return QString();
    }
    const QString name = way == Way::Category    ? QStringLiteral("Marketing_MaillZones.pdf")
                         : way == Way::Procedure ? QStringLiteral("Marketing_MaillProcedures.pdf")
                                                 : QStringLiteral("Marketing_MaillAll.pdf");
    const QString path = reportPath(request.dataFolder, name);
    // Every failure of the run in one box, wherever it came: reading the
    // patients (the database's error, or memory run out while they were
    // kept) or writing the file (the writer's words).
    try {
        const QStringList lines = bodyLines(body);
        ReportProgress &progress = *request.progress;
        ProgressScope popup(progress, QStringLiteral("Making mailing list... (press mouse to cancel)"));
        const std::optional<MailSelection> patients = selected(MailRecipients::Purpose::Letters, request);
        if (!patients)
            return QString();
        progress.clear();
        progress.setMessage(QStringLiteral("Making PDF Mails... \nThis may take a few minutes\nPlease wait..."));
        const QString date = today.toString(QStringLiteral("MM/dd/yy"));
        zshared::WritePatientsDocument(
            request.dataFolder, path, patients->size(), idOf(*patients), [&](const QList<int> &kept) {
                // Each letter's texts as the writer comes to it.
                const zpdf::PdfRecords letters(int(kept.size()), [&](int k) {
                    return QStringList{date} + addressTexts(patients->at(kept.at(k))) + QStringList{body};
                });
                CPdfReport(request.dataFolder, CPdfReport::OnFailure::PassOn).WriteLetters(path, letters, lines);
            });
    } catch (const std::exception &e) {
        CPdfReport::TellFailure(e);
        return QString();
    }
    return path;
}

QString printLabels(const MailRecipients::Request &request)
{
    const Way way = wayOf(request.reportType);
    if (way == Way::None)
        return QString();
    if (way == Way::Category && request.category.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a category first."));
        return QString();
    }
    const QString name = way == Way::Category    ? QStringLiteral("Marketing_Labels.pdf")
                         : way == Way::Procedure ? QStringLiteral("Marketing_LabelsProcedures.pdf")
                                                 : QStringLiteral("Marketing_LabelsAll.pdf");
    const QString path = reportPath(request.dataFolder, name);
    try {
        std::optional<MailSelection> patients;
        if (way == Way::Category) {
            ProgressScope popup(*request.progress, QStringLiteral("Making mailing list... (press mouse to cancel)"));
            patients = selected(MailRecipients::Purpose::Labels, request);
        } else {
            patients = selected(MailRecipients::Purpose::Labels, request);
        }
        if (!patients)
            return QString();
        zshared::WritePatientsDocument(
            request.dataFolder, path, patients->size(), idOf(*patients), [&](const QList<int> &kept) {
                // Each label's texts as the writer comes to it.
                const zpdf::PdfRecords labels(int(kept.size()), [&](int k) {
                    return QStringList{QString()} + addressTexts(patients->at(kept.at(k)));
                });
                CPdfReport(request.dataFolder, CPdfReport::OnFailure::PassOn).WriteAddressLabels(path, labels);
            });
    } catch (const std::exception &e) {
        // One box: by procedure the run's line first, then the failure's own
        // words (a list without patients is told as nothing to print alone).
        CPdfReport::TellFailure(e, way == Way::Procedure ? QStringLiteral("Unhandle exceptions") : QString());
        return QString();
    }
    return path;
}

QStringList namesFileValues(const MailPatient &patient)
{
    using F = MailPatient;
    QStringList values;
    for (int f : {F::LastName, F::FirstName, F::MI, F::HomeAddress, F::City, F::State, F::ZipCode, F::Id,
                  F::DateofBirth, F::Age, F::Sex})
        values << (patient.isNull(f) ? QStringLiteral(" ") : patient.text(f));
    return values;
}

bool writeNamesFile(const MailRecipients::Request &request)
{
    using zshared::MailMergeNamesFile;
    const Way way = wayOf(request.reportType);
    if (way == Way::None)
        return false;
    if (request.category.isEmpty() && way != Way::Report) {
        zui::messageBox(QStringLiteral("Please select a category first."));
        return false;
    }
    const QString path = MailMergeNamesFile::filePath(request.dataFolder);
    // Said before the list is made: the office puts the file in place once.
    struct stat there
    {};
    const bool looked = zos::folderEntry(request.dataFolder, path, &there);
    const int lookError = errno;
    if (!looked && lookError != ENOENT) {
        // Not known to be missing: the look itself failed (the account's
        // limit of open files), and that is the cause told.
        MailMergeNamesFile::WriteOutcome outcome;
        outcome.status = MailMergeNamesFile::WriteStatus::WriteFailed;
        outcome.cause = zos::fileWriteCause(path, lookError, request.dataFolder);
        zui::messageBox(MailMergeNamesFile::failureText(outcome), zui::MbOk | zui::MbIconExclamation);
        return false;
    }
    if (!looked || S_ISDIR(there.st_mode)) {
        zui::messageBox(MailMergeNamesFile::failureText(MailMergeNamesFile::WriteStatus::CannotOpen,
                                                        MailMergeNamesFile::missingCause(request.dataFolder)));
        return false;
    }
    std::optional<MailSelection> patients;
    try {
        if (way == Way::Report) {
            patients = selected(MailRecipients::Purpose::NamesFile, request);
        } else {
            ProgressScope popup(*request.progress, QStringLiteral("Making list... (press mouse to cancel)"));
            patients = selected(MailRecipients::Purpose::NamesFile, request);
        }
    } catch (const std::exception &e) {
        // The file was not touched: a database error as the data layer's,
        // anything else (memory run out while the patients were kept) as a
        // list not written, the old one whole.
        if (zshared::IsDatabaseError(e)) {
            zshared::ReportFailure(e, QString(), QString());
        } else {
            MailMergeNamesFile::WriteOutcome outcome;
            outcome.status = MailMergeNamesFile::WriteStatus::WriteFailed;
            outcome.cause = zshared::FailureReason(e);
            zui::messageBox(MailMergeNamesFile::failureText(outcome), zui::MbOk | zui::MbIconExclamation);
        }
        return false;
    }
    if (!patients)
        return false;
    // Each line made as it is written: the list is never held whole.
    const MailMergeNamesFile::WriteOutcome outcome = MailMergeNamesFile::write(
        request.dataFolder, patients->size(), [&](int i) { return namesFileValues(patients->at(i)); });
    if (outcome.status == MailMergeNamesFile::WriteStatus::Ok) {
        TakeOutRemovedPatients(request.dataFolder, *patients);
        return true;
    }
    zui::messageBox(MailMergeNamesFile::failureText(outcome),
                    outcome.status == MailMergeNamesFile::WriteStatus::CannotOpen ? zui::MbOk
                                                                                  : zui::MbOk | zui::MbIconExclamation);
    return false;
}

} // namespace MailRuns
