#include "shared/patients/PatientFiles.h"

#include "platform/os/NoFollowFolder.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/profile/ProfileFile.h"
#include "shared/suite/PhotoFolders.h"
#include "shared/suite/WorkNote.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zshared {

namespace {

constexpr char ElectronicFormsFolder[] = "ElectronicForms";

using zos::NoFollowFolder;

// Removes a file (or a link in its place), never a folder of that name.
bool removeFile(const NoFollowFolder &folder, const QString &name)
{
    NoFollowFolder::Entry entry;
    if (!folder.entry(name, &entry) || entry.kind == NoFollowFolder::Entry::Folder)
        return true;
    return folder.removeEntry(name);
}

// Removes the files of the folder whose whole name the pattern matches.
void removeMatching(const QString &dataFolder, const QString &folderName, const QRegularExpression &pattern)
{
    const NoFollowFolder folder = NoFollowFolder::open(dataFolder, folderName);
    for (const NoFollowFolder::Entry &entry : folder.entries())
        if (entry.kind != NoFollowFolder::Entry::Folder && pattern.match(entry.name).hasMatch())
            folder.removeEntry(entry.name);
}

// The printed profile's record and PDF, unless the record is another
// patient's.
void removeProfile(const QString &dataFolder, const PatientFileSet &patient)
{
    if (patient.lastName.isEmpty() && patient.firstName.isEmpty())
        return;
    const QStringList files = ProfileFile::reportFiles(dataFolder, patient.lastName, patient.firstName);
    if (files.size() != 2 || files.at(0).isEmpty())
        return;
    ProfileFile record;
    const bool read = ProfileFile::readFile(files.at(0), &record, dataFolder) == ProfileFile::ReadStatus::Ok;
    if (read && record.slot(ProfileFile::IdSlot) != patient.patientId)
        return;
    // Names a note gave may be any patient's: without a record that names
    // this one, the files are not known to be its own.
    if (patient.namesFromNote && !read)
        return;
    const NoFollowFolder reports = NoFollowFolder::open(dataFolder, QLatin1String(zpdf::ReportFolderName));
    for (const QString &file : files)
        if (!file.isEmpty())
            removeFile(reports, QFileInfo(file).fileName());
}

} // namespace

const QStringList &patientReportSuffixes()
{
    static const QStringList suffixes{
        QStringLiteral("_Visit.pdf"),       QStringLiteral("_Label.pdf"),      QStringLiteral("_InsuranceInvoice.pdf"),
        QStringLiteral("_cashInvoice.pdf"), QStringLiteral("_PriceGuote.pdf"), QStringLiteral("_HCFA1500.pdf"),
        QStringLiteral("_Mail.pdf")};
    return suffixes;
}

QString patientReportFile(const QString &dataFolder, const QString &patientId, const QString &suffix)
{
    return zpdf::reportFilePath(dataFolder, patientFileName(patientId), suffix);
}

QString electronicClaimFile(const QString &dataFolder, const QString &patientId, const QDateTime &writtenAt)
{
    return QDir(dataFolder)
        .filePath(QLatin1String(ElectronicFormsFolder) + QLatin1Char('/') + patientFileName(patientId)
                  + QLatin1Char('_') + writtenAt.toString(QStringLiteral("MM-dd-yy-HHmm"))
                  + QStringLiteral("_HCFAImage.txt"));
}

bool RemovePhotoFile(const QString &dataFolder, const QString &path)
{
    const QDir data(dataFolder);
    const QString relative = QDir::cleanPath(data.relativeFilePath(data.filePath(path)));
    const QString images = QLatin1String(PhotoFolderName) + QLatin1Char('/');
    if (!relative.startsWith(images) || relative.contains(QLatin1String("/../"))
        || relative.startsWith(WorkNote::Folder + QLatin1Char('/')))
        return true;
    const QFileInfo file(relative);
    return removeFile(NoFollowFolder::open(dataFolder, file.path()), file.fileName());
}

void RemovePatientFiles(const QString &dataFolder, const PatientFileSet &patient)
{
    if (patient.patientId.isEmpty())
        return;
    const QString name = patientFileName(patient.patientId);
    const QString quoted = QRegularExpression::escape(name);

    // The photos the rows name, wherever in "Images" they lie, then the
    // patient's folder with all in it, and the thumbnails.
    for (const QString &photo : patient.photoFiles)
        RemovePhotoFile(dataFolder, photo);
    NoFollowFolder::open(dataFolder, QLatin1String(PhotoFolderName)).removeEntry(name);
    removeMatching(dataFolder, QLatin1String(ThumbnailFolderName),
                   QRegularExpression(QStringLiteral("\\A") + quoted + QStringLiteral("-[0-9]+\\.bmp\\z")));

    // The documents named after the identifier, and the printed profile.
    const NoFollowFolder reports = NoFollowFolder::open(dataFolder, QLatin1String(zpdf::ReportFolderName));
    for (const QString &suffix : patientReportSuffixes())
        removeFile(reports, QFileInfo(patientReportFile(dataFolder, patient.patientId, suffix)).fileName());
    removeProfile(dataFolder, patient);

    removeMatching(dataFolder, QLatin1String(ElectronicFormsFolder),
                   QRegularExpression(QStringLiteral("\\A") + quoted
                                      + QStringLiteral("_[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{4}_HCFAImage\\.txt\\z")));

    // The mail-merge names file names and addresses the patients of the last
    // export: the patient's line goes, the others and the file stay for the
    // office's templates.
    MailMergeNamesFile::removePatient(dataFolder, patient.patientId);
}

} // namespace zshared
