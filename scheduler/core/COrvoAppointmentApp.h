#pragma once

#include "scheduler/core/SchedulerWindows.h"
#include "shared/suite/ChangeFlags.h"
#include "shared/suite/Logins.h"

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class COrvoAppointmentDoc;
class COrvoAppointmentView;

namespace zos {
class SingleInstance;
}
namespace zshared {
class ModuleStart;
class ReportRequestBlock;
}

// The scheduler's application object: one per desktop user, started by the
// console only. Its start-up joins the console's block (the data folder),
// logs the user in, empties the report folder, shows the start-up picture
// and opens the maximised main window, whose view loads the schedule. It
// keeps what the rest of the scheduler takes from it: the data folder, the
// console's block, the workstation's identity, the log-ins with the
// record-erase password, the change flags and the program's windows.
class COrvoAppointmentApp : public QObject
{
    Q_OBJECT

public:
    COrvoAppointmentApp();
    ~COrvoAppointmentApp() override;

    // The one application object of the process (nullptr before it is made).
    static COrvoAppointmentApp *instance();
    // The data folder of the running scheduler (the current folder without one).
    static QString CurrentDataFolder();

    // The windows the program makes for its view (before InitInstance).
    void SetWindows(const CSchedulerWindows &windows) { m_windows = windows; }
    const CSchedulerWindows &Windows() const { return m_windows; }

    // The start-up, up to the shown main window; false when the program is
    // to end at once.
    bool InitInstance();
    int ExitInstance();

    // The access level of a log-in ("Administrator", "User" or empty); keeps
    // the record-erase password. Failures are told and thrown on.
    QString CheckLogin(const QString &userName, const QString &password);
    zshared::Logins &logins() { return m_logins; }
    // The record-erase password kept since the last log-in check.
    const zshared::ErasePassword &ErasePassword() const { return m_logins.erasePassword(); }

    // The folder "PDFReport" of the data folder, made and emptied; a failure
    // is told and the start goes on.
    void EmptyReportFolder();

    // This workstation's identity in the flag file: the console's, which
    // stands for this account on this computer (zshared::ReadStationId).
    void ReadStationId();
    QString m_strStationId;

    // ---- the change flags of "NetworkMonitor.net"
    // "1" after a patient was added or changed in a dialog: every program
    // but this scheduler (on this workstation) hears of it; "0": this
    // scheduler has reloaded its patient lists.
    void SetPatientChangeFlags(const QString &value);
    // Staff, room and business-centre appointments: "1" for the other
    // workstations (ownSlotOnly false); "0" for this one (ownSlotOnly true).
    void SetStaffChangeFlag(const QString &value, bool ownSlotOnly);
    void SetRoomChangeFlag(const QString &value, bool ownSlotOnly);
    void SetBusinessCenterChangeFlag(const QString &value, bool ownSlotOnly);
    // This workstation's scheduler patient, staff, room and business-centre
    // flags; each text stays as it was when the file cannot be read or the
    // workstation has no slot.
    void ReadOwnChangeFlags(QString &patient, QString &staff, QString &room, QString &businessCenter);
    zshared::ChangeFlags changeFlags() const;

    QString dataFolder() const { return m_strDataFolder; }
    void SetDataFolder(const QString &folder);
    // The console's block (nullptr without one, as in a test of the view).
    zshared::ReportRequestBlock *RequestBlock() const;
    CMainFrame *mainFrame() const { return m_pMainWnd; }
    COrvoAppointmentView *mainView() const;

    // Help > About: the About box.
    void OnAppAbout();

private:
    void CreateMainWindow();
    void BringToFront();

    CSchedulerWindows m_windows;
    std::unique_ptr<zos::SingleInstance> m_instance;
    std::unique_ptr<zshared::ModuleStart> m_start;
    zshared::Logins m_logins;
    QString m_strDataFolder;
    COrvoAppointmentDoc *m_pDocument = nullptr;
    CMainFrame *m_pMainWnd = nullptr;
};
