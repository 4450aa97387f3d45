#include "shared/suite/FolderContents.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/ReplaceFile.h"
#include "platform/ui/MessageBox.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/ReportFailure.h"

#include <QDir>
#include <QFileInfo>

namespace zshared {

namespace {

bool everything(const zos::NoFollowFolder::Entry &)
{
    return true;
}

// The folder of the path, its last part opened without following a link:
// the folders above it are the caller's.
zos::NoFollowFolder openLast(const QString &folder)
{
    const QFileInfo info(folder);
    return zos::NoFollowFolder::open(info.absolutePath(), info.fileName());
}

} // namespace

bool DeleteFolderContents(const QString &folder)
{
    const zos::NoFollowFolder top = openLast(folder);
    if (top.isOpen())
        top.empty(everything, false);
    return true;
}

bool ClearFolderTree(const QString &folder, QString *problem, int *error)
{
    const zos::NoFollowFolder top = openLast(folder);
    // Nothing there to empty: a missing folder, or a link in its place,
    // which is gone now.
    if (!top.isOpen() && top.problem().isEmpty())
        return true;
    if (!top.isOpen()) {
        if (problem)
            *problem = top.problem();
        if (error)
            *error = top.error();
        return false;
    }
    return top.empty(everything, true);
}

void EmptyReportFolder(const QString &dataFolder, const QDateTime &now)
{
    const zos::NoFollowFolder reports = zos::NoFollowFolder::open(dataFolder, QLatin1String(zpdf::ReportFolderName),
                                                                  zos::NoFollowFolder::Missing::Create);
    if (!reports.isOpen()) {
        zui::messageBox(
            WithCause(QStringLiteral("Error in creating or emptying the PDFReport folder"),
                      zos::folderWriteCause(QDir(dataFolder).filePath(QLatin1String(zpdf::ReportFolderName)),
                                            reports.error(), dataFolder)));
        return;
    }
    // What a writer killed half-way left (no writer will ever finish it)
    // goes whatever its age; a file being written now, here or at another
    // workstation, stays.
    zos::removeCutTemporaryFiles(reports);
    const qint64 before = now.toSecsSinceEpoch() - ReportKeepSeconds;
    reports.empty([before](const zos::NoFollowFolder::Entry &entry) { return entry.changed <= before; }, false);
}

} // namespace zshared
