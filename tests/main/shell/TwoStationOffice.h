#pragma once

// The office of this workstation with the main program's real window on a
// patient, and another workstation registered beside it: the office of the
// tests in which another workstation changes or deletes the patient shown.

#include "main/app/CMainProgramScreens.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"

#include "platform/db/Database.h"
#include "tests/main/shell/ShowScreen.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/TestDataFolder.h"

#include <QDir>

#include <functional>
#include <memory>

namespace ztest {

struct TwoStationOffice
{
    static inline const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

    TestDataFolder folder;
    CHalvexApp app;
    CHalvexDoc doc;
    std::unique_ptr<CMainFrame> frame;
    CHalvexView *view = nullptr;
    const QString patient;

    // fill writes the office's rows into its main database (the patient's,
    // of the identifier given, among them); the window then opens on the
    // patient.
    TwoStationOffice(const QString &patientId,
                     const std::function<void(zdb::Database &, const QString &patient)> &fill)
        : patient(patientId)
    {
        app.SetDataFolder(folder.path());
        app.ReadStationId();
        app.SetScreenFactory(std::make_unique<CMainProgramScreens>());
        QDir::setCurrent(folder.path());
        zdb::Database db = zdb::Database::open(folder.path(), MainDatabase);
        fill(db, patient);
        db.close();
        // Both workstations have started their consoles.
        zshared::NetworkMonitorFile::resetAndRegister(folder.path(), QStringLiteral("2007.1"), app.StationId);
        zshared::NetworkMonitorFile::resetAndRegister(folder.path(), QStringLiteral("2007.1"), otherStation());
        frame = std::make_unique<CMainFrame>(&doc);
        frame->InitialUpdateFrame();
        frame->resize(1024, 740);
        frame->show();
        view = frame->GetActiveView();
        view->FillPatientList(patient);
    }
    ~TwoStationOffice() { frame.reset(); }
    TwoStationOffice(const TwoStationOffice &) = delete;
    TwoStationOffice &operator=(const TwoStationOffice &) = delete;

    // The screen shown as its button shows it.
    CHostedForm *show(int screen) const
    {
        showScreen(view, CHalvexView::Screen(screen));
        return view->form(CHalvexView::Screen(screen));
    }
    // The reload of the refresh timer, as its tick runs it.
    void reload() const { view->OnTimer(CHalvexView::ID_TIMER_REFRESH); }
};

} // namespace ztest
