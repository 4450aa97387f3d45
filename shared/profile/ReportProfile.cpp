#include "shared/profile/ReportProfile.h"

#include "shared/profile/ProfileFile.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QDir>

namespace zshared {

bool SaveReportProfile(const ProfileFile &record, const QString &dataFolder, const QString &path,
                       ReportRequestBlock *block, QString *cause)
{
    // The report program reads the path from the block: one that would not
    // fit its field would send it to another file.
    const QString blockPath = ReportRequestBlock::profilePathFor(dataFolder, path);
    bool saved = !blockPath.isEmpty();
    if (!saved && cause)
        *cause = QStringLiteral("the path \"%1\" is longer than the report program takes (%2 bytes)")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(ReportRequestBlock::ProfilePathWidth - 1);
    if (saved)
        saved = record.write(dataFolder, path, cause);
    if (block)
        block->setProfilePath(saved ? blockPath : QString());
    return saved;
}

QString ReportProfileNotSavedText(const QString &cause)
{
    return WithCause(QStringLiteral("Error in saving the patient profile for reporting"), cause);
}

} // namespace zshared
