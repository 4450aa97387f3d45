#pragma once

#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <memory>

namespace ztest {

// The scheduler's set-up over a data folder of its own whose lists hold two
// rooms, a visit type, an anaesthesia type and a doctor: what the key tests
// of the set-up type into.
class SetupUnderKeys
{
public:
    explicit SetupUnderKeys(const QString &anesthesia = QStringLiteral("General"))
    {
        m_app.SetDataFolder(m_data.path());
        sqlite(database(), QStringLiteral("INSERT INTO Rooms (Type, Color) VALUES ('OR 1', 255), ('OR 2', NULL);"
                                          "INSERT INTO VisitType (Type, Color) VALUES ('New Patient', 50);"
                                          "INSERT INTO AnesthesiaType (Type) VALUES ('%1');"
                                          "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                          "('BA000001', 'Doctor', 'Brown', 'Ann');")
                               .arg(anesthesia));
    }

    QString database() const { return m_data.filePath(QStringLiteral("ORVO_DataBase.mdb")); }

    // A new set-up dialog, shown; null when it did not become the active window.
    CDlgSchedulerSetup *open()
    {
        m_previous = std::move(m_dialog);
        m_dialog = std::make_unique<CDlgSchedulerSetup>();
        m_dialog->OnInitDialog();
        m_dialog->show();
        m_dialog->activateWindow();
        return waitForActive(m_dialog.get()) ? m_dialog.get() : nullptr;
    }
    CDlgSchedulerSetup *dialog() const { return m_dialog.get(); }

    // A key walk's Save: OK, and the set-up opened again. A save refused
    // with a word keeps the dialog and what was typed.
    QWidget *saveAndReload(bool &refused)
    {
        m_dialog->OnOK();
        refused = m_dialog->isVisible();
        return refused ? m_dialog.get() : open();
    }

private:
    TestDataFolder m_data;
    COrvoAppointmentApp m_app;
    // The dialog closed last lives on until the next is closed: the walk
    // may still hold what it showed.
    std::unique_ptr<CDlgSchedulerSetup> m_previous;
    std::unique_ptr<CDlgSchedulerSetup> m_dialog;
};

} // namespace ztest
