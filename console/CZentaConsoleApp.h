#pragma once

#include "shared/suite/ConsoleWorkstation.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QString>

#include <memory>

class CZentaConsoleDlg;

namespace zos {
class SingleInstance;
}

// The console program: one console per desktop user; it prepares the data
// folder (its current folder) for the modules, shows its main dialog until
// the user closes it, and cleans the report folder on the way out.
class CZentaConsoleApp
{
public:
    CZentaConsoleApp();
    ~CZentaConsoleApp();

    // Runs the console from start to end. False, as the console never keeps
    // running past its dialog.
    bool InitInstance();
    // The program's exit status: 0 after the dialog ran (or another console
    // took the start over), 1 when the console could not start (the dialog
    // without its picture among it).
    int ExitCode() const { return m_exitCode; }

    QString StationId;
    // The main window while it runs.
    CZentaConsoleDlg *m_pMainWnd = nullptr;
    zshared::ReportRequestBlock &block() { return m_block; }

private:
    // Steps that must all succeed before the dialog opens.
    bool PrepareDataFolder(const QString &dataFolder);
    // Whether the byte-range locks taken in the data folder reach the other
    // workstations (its mount, from the mount table); when not, says so and
    // the console ends before anything is written.
    bool LocksReachOtherWorkstations(const QString &dataFolder);
    // Why this start cannot go on where the console of this account runs
    // already, in another desktop session; empty when it runs in this one
    // (or that is not known), and the start brings it to the front.
    QString RunningInAnotherSession();
    // Shows why the start failed and what to do ("Zenta Console could not
    // start.\n" and what), and sets the exit status.
    void StartUpFailed(const QString &what);
    // The same for a block of the runtime folder (its name) that could not
    // be made: the system's cause (errorNumber, a full disk among them) with
    // what mends it, else the error's words.
    void BlockNotMade(const QString &name, const QString &error, int errorNumber);

    std::unique_ptr<zos::SingleInstance> m_instance;
    zshared::ReportRequestBlock m_block;
    // Tells the modules this workstation's identity while the console runs.
    zshared::ConsoleWorkstation m_workstation;
    int m_exitCode = 0;
};
