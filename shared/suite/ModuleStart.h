#pragma once

#include "shared/suite/ReportRequestBlock.h"

#include <QString>

namespace zos {
class SingleInstance;
}

namespace zshared {

// The first step of every module program: join the shared block of the
// console that started it and take the data folder from it. A module is
// started by the console only; without one it tells the user so and ends
// before it touches any database.
class ModuleStart
{
public:
    // moduleName as the message names the module ("ZentaAppointment").
    explicit ModuleStart(const QString &moduleName);

    // Joins the block, takes its data folder (the module's own current
    // folder when the block holds none) and makes it the current folder.
    // Shows the module's message and returns false when no console runs,
    // the block cannot be mapped or the folder cannot be the data folder
    // (DataFolderPlace: another account could change what its path names;
    // DataFolderAccess::problem: its databases cannot be opened there, it
    // is closed to this user, it is no data folder, or others may read it).
    bool open();

    // The folder's path as DataFolderPlace walked it (links resolved).
    QString dataFolder() const { return m_dataFolder; }
    // Kept joined while the module runs.
    ReportRequestBlock &block() { return m_block; }

    // "<module> module cannot be started directly.\n..."
    static QString notStartedByConsoleText(const QString &moduleName);

    // Whether the module's single-instance lock stands; when it could not
    // be made in the runtime folder (a full disk, the account's limits),
    // shows why and what mends it, and the module ends: it could run twice.
    static bool lockMade(const zos::SingleInstance &instance, const QString &moduleName);

private:
    QString m_moduleName;
    QString m_dataFolder;
    ReportRequestBlock m_block;
};

} // namespace zshared
