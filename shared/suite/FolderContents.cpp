#include "shared/suite/FolderContents.h"

#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zshared {

static constexpr QFile::Permissions Writable = QFile::ReadOwner | QFile::WriteOwner;

// Returns false when a file could not be deleted (it goes on past it unless
// stopAtFailure).
static bool emptyFolder(const QString &folder, bool stopAtFailure)
{
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool allGone = true;
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isDir() && !entry.isSymLink()) {
            // A folder without write or search rights cannot give up its entries.
            QFile::setPermissions(path, entry.permissions() | Writable | QFile::ExeOwner);
            emptyFolder(path, stopAtFailure);
            dir.rmdir(entry.fileName());
            continue;
        }
        // A link goes itself; what it points to is left alone.
        if (!entry.isSymLink())
            QFile::setPermissions(path, entry.permissions() | Writable);
        if (!QFile::remove(path)) {
            allGone = false;
            if (stopAtFailure)
                return false;
        }
    }
    return allGone;
}

bool DeleteFolderContents(const QString &folder)
{
    emptyFolder(folder, false);
    return true;
}

bool ClearFolderTree(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return true;
    return emptyFolder(folder, true);
}

void EmptyReportFolder(const QString &dataFolder)
{
    QDir data(dataFolder);
    const QString folder = data.filePath(QStringLiteral("PDFReport"));
    if (!data.mkpath(QStringLiteral("PDFReport")) || !QFileInfo(folder).isDir()) {
        zui::messageBox(QStringLiteral("Error in creating or emptying the PDFReport folder"));
        return;
    }
    DeleteFolderContents(folder);
}

} // namespace zshared
