#include "shared/suite/ModuleStart.h"

#include "shared/suite/ReportFailure.h"

#include "platform/ui/MessageBox.h"
#include "shared/suite/DataFolderAccess.h"
#include "shared/suite/DataFolderPath.h"

#include <QDir>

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
    // A folder whose databases cannot be opened, that is no data folder or
    // that others may read is told as the console tells it, before anything
    // is read or written there.
    const QString problem = DataFolderAccess::problem(m_dataFolder);
    if (!problem.isEmpty()) {
        zui::messageBox(DataFolderPath::refusal(m_dataFolder, problem));
        return false;
    }
    // Every database and data file of the module is then found by its name
    // (the data folder itself, not a file of the data folder).
    QDir::setCurrent(m_dataFolder);
    return true;
}

} // namespace zshared
