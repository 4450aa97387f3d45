#include "shared/suite/ModuleStart.h"

#include "shared/suite/ReportFailure.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/DataFolderAccess.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/DataFolderPlace.h"

#include <QDir>

#include <cerrno>

#include <unistd.h>

namespace zshared {

ModuleStart::ModuleStart(const QString &moduleName)
    : m_moduleName(moduleName)
{
}

QString ModuleStart::notStartedByConsoleText(const QString &moduleName)
{
    return moduleName
           + QStringLiteral(" module cannot be started directly.\nPlease use ZentaConsole to start and stop this module.");
}

bool ModuleStart::lockMade(const zos::SingleInstance &instance, const QString &moduleName)
{
    const QString problem = instance.problem(QStringLiteral("start it again from the console"));
    if (problem.isEmpty())
        return true;
    zui::messageBox(QStringLiteral("%1 could not start.\nIts lock in %2 could not be made: %3")
                        .arg(moduleName, zos::runtimeFolder(), problem),
                    zui::MbOk | zui::MbIconStop);
    return false;
}

bool ModuleStart::open()
{
    switch (m_block.open()) {
    case ReportRequestBlock::Result::Ok:
        break;
    case ReportRequestBlock::Result::Missing:
        zui::messageBox(notStartedByConsoleText(m_moduleName));
        return false;
    case ReportRequestBlock::Result::Failed:
        // The cause its open answered, the block's file named.
        zui::messageBox(WithCause(QStringLiteral("Error in opening shared memory."), m_block.openCause()));
        return false;
    }
    m_dataFolder = m_block.dataFolder();
    if (m_dataFolder.isEmpty())
        m_dataFolder = QDir::currentPath();
    // Every database and file of the module is found by the folder's path
    // again: it counts only where nobody but root and this account may
    // change what the path names (the folder in its own place, the folders
    // above it, a link on the way), and is then the path as walked.
    const DataFolderPlace place = DataFolderPlace::of(m_dataFolder);
    if (!place.problem().isEmpty()) {
        zui::messageBox(DataFolderPath::refusal(m_dataFolder, place.problem()));
        return false;
    }
    m_dataFolder = place.path();
    // A folder whose databases cannot be opened, that is no data folder or
    // that others may read is told as the console tells it, before anything
    // is read or written there.
    const QString problem = DataFolderAccess::problem(m_dataFolder);
    if (!problem.isEmpty()) {
        zui::messageBox(DataFolderPath::refusal(m_dataFolder, problem));
        return false;
    }
    // Every database and data file of the module is then found by its name
    // in the current folder: the folder the walk holds, entered as it is.
    // The cause is what the walk's own look answered where it stopped
    // (the account's limit of open files, say), or the entering's.
    if (place.fd() < 0 || ::fchdir(place.fd()) != 0) {
        const int error = place.fd() < 0 ? (place.error() != 0 ? place.error() : ENOTDIR) : errno;
        zui::messageBox(DataFolderPath::refusal(
            m_dataFolder, QStringLiteral("it cannot be entered: %1.").arg(zos::systemErrorText(error))));
        return false;
    }
    return true;
}

} // namespace zshared
