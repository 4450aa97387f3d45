#include "scheduler/dialogs/CDlgErasePassword.h"

#include "scheduler/core/SchedulerWindows.h"

#include "shared/suite/ErasePassword.h"

CDlgErasePassword::CDlgErasePassword(const QString &dataFolder, QWidget *parent)
    : m_dataFolder(dataFolder), m_pParent(parent)
{
}

int CDlgErasePassword::DoModal()
{
    zshared::ErasePassword password;
    try {
        password = zshared::ErasePassword::Read(m_dataFolder);
    } catch (const std::exception &) {
        // Read told the failure; an unreadable password lets nobody erase.
        return IDCANCEL;
    }
    // The scheduler's dialog says that letter case counts.
    return zshared::AskErasePassword(m_pParent, m_strMessage, password, zshared::WrongErasePassword::AsksAgain,
                                     QStringLiteral("Enter password (case sensitive) "))
                   == zshared::EraseAnswer::Confirmed
               ? IDOK
               : IDCANCEL;
}
