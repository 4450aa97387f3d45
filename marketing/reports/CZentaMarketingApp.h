#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CZentaMarketingDlg;
namespace zos {
class SingleInstance;
}
namespace zshared {
class ModuleStart;
}

// The marketing program's start-up: one copy per desktop user (a second
// start brings the first one's window to the front and ends), started by
// the console only (its shared block names the data folder), a log-in,
// the report folder "PDFReport" made and emptied, two seconds of the
// start-up picture, then the main dialog, whose end is the program's end.
class CZentaMarketingApp : public QObject
{
    Q_OBJECT

public:
    static constexpr int SplashMs = 2000;
    static const QString ReportFolderError;

    CZentaMarketingApp();
    ~CZentaMarketingApp() override;

    // Runs the whole program; false when it ended before its main dialog
    // (a second copy, no console, no log-in).
    bool InitInstance();

    QString dataFolder() const { return m_dataFolder; }

    // "PDFReport" in folder made and emptied, as every program that writes
    // reports does at its start; a failure tells ReportFolderError and the
    // start goes on. The temporary files of names file writers that were
    // killed go too.
    static void PrepareReportFolder(const QString &folder);

private:
    void BringToFront();

    std::unique_ptr<zos::SingleInstance> m_instance;
    std::unique_ptr<zshared::ModuleStart> m_start;
    QString m_dataFolder;
    QPointer<CZentaMarketingDlg> m_dialog;
};
