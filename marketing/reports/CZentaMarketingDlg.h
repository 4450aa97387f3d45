#pragma once

#include "marketing/reports/MarketingLookups.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/ui/EventTable.h"
#include "shared/suite/ChangePoller.h"

#include <QDialog>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>

class CColorLabel;
class CDlgReportMail;
class QGroupBox;
class QPushButton;
namespace zshared {
class CImageButton;
class ReportRequestBlock;
}
namespace zui {
class DataTable;
class DateEdit;
}

// The marketing program's one window: a resizable dialog, shown maximised
// over the background picture "marketing_bkg.bmp" on which the report
// buttons are drawn. A report button sets the report type, prepares the
// search options where the report has them, lets the report's builder fill
// the report table, lays the tables out and shows them. Changing a date or
// a search option builds the current report again; Print writes the PDF of
// the two reports that have one, Mail opens the mail dialog on the report.
// The console's close request ends the dialog within a second.
class CZentaMarketingDlg : public QDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 102,
        IDOK = 1,
        IDC_CITY = 1000,
        IDC_STATE = 1001,
        IDC_ZIPCODE = 1002,
        IDC_REFERRAL = 1003,
        IDC_PROCEDURE = 1004,
        IDC_REPORT_TABLE = 1005,
        IDC_PATIENT_COUNT = 1006,
        IDC_SORT_GROUP = 1007,
        IDC_PERFORMANCE_GROUP = 1008,
        IDC_FINANCIAL = 1009,
        IDC_SCHEDULED = 1010,
        IDC_AGING_GROUP = 1011,
        IDC_CASH = 1012,
        IDC_INSURANCE = 1013,
        IDC_TRACKING = 1014,
        IDC_PATIENT_COUNT_CAPTION = 1015,
        IDC_PROCEDURE_LIST = 1016,
        IDC_PRINT = 1018,
        IDC_MAIL = 1019,
        IDC_TITLE = 1020,
        IDC_REMARK = 1021,
        IDC_CONSULTATION_VALUE = 1022,
        IDC_CONSULTATION_CAPTION = 1023,
        IDC_BOOKED_CAPTION = 1024,
        IDC_BOOKED_VALUE = 1025,
        IDC_UNDECIDED_CAPTION = 1026,
        IDC_UNDECIDED_VALUE = 1027,
        IDC_SCHEDULED_CAPTION = 1028,
        IDC_SCHEDULED_VALUE = 1029,
        IDC_EXIT = 1030,
        IDC_HELP = 1031,
        IDC_START_DATE = 1120,
        IDC_END_DATE = 1121,
        IDC_SEARCH_TABLE = 1281,
    };
    // The period of the close-request check.
    static constexpr int CloseCheckMs = 1000;
    static const QString BackgroundFile;

    // dataFolder: where the databases and the background picture are;
    // block: the console's shared block (its close request and report
    // parameters), none in a test without a console.
    CZentaMarketingDlg(const QString &dataFolder, zshared::ReportRequestBlock *block, QWidget *parent = nullptr);
    ~CZentaMarketingDlg() override;

    // Runs the dialog modally (after OnInitDialog).
    int DoModal();
    // The set-up that runs when the dialog opens.
    void OnInitDialog();

    int reportType() const { return m_nReportType; }
    int patientCount() const { return m_nPatientCount; }
    int officeType() const { return m_nOfficeType; }
    int reportAreaTop() const { return m_nTop; }
    // Why the report on show stopped before its end; empty when it ran to
    // its end (zshared::StopCause).
    QString reportStopped() const { return m_strStopped; }
    bool hasBackground() const { return m_bBackground; }
    const MarketingLookups &lookups() const { return m_lookups; }

    // The progress popup and the click that cancels, and the clock of the
    // ages (tests put their own in).
    void setProgress(ReportProgress *progress) { m_pProgress = progress ? progress : &m_popup; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Lays the tables out for the report type and refreshes them.
    void LayoutReportTable();

    // Exit, the console's close request or any other end of the dialog.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static const zui::EventTable<CZentaMarketingDlg> Events;

    // Report buttons.
    void OnZipCode() { RunReport(ReportZipCode, IDC_ZIPCODE); }
    void OnCity() { RunReport(ReportCity, IDC_CITY); }
    void OnState() { RunReport(ReportState, IDC_STATE); }
    void OnReferral() { RunReport(ReportReferral, IDC_REFERRAL); }
    void OnProcedure() { RunReport(ReportProcedures, IDC_PROCEDURE); }
    void OnFinancial() { RunReport(ReportFinancial, IDC_FINANCIAL); }
    void OnScheduled() { RunReport(ReportScheduled, IDC_SCHEDULED); }
    void OnCash() { RunReport(ReportCashAging, IDC_CASH); }
    void OnInsurance() { RunReport(ReportInsuranceTracking, IDC_INSURANCE); }
    void OnTracking() { RunReport(ReportPatientTracking, IDC_TRACKING); }
    void OnPrint();
    void OnMail();
    void OnExit();
    void OnHelp();
    void OnDateChanged();
    void OnSearchEditStarted();
    void OnSearchChanged();
    void OnRefreshReport();
    void OnRefreshSearch();

    void RunReport(int type, int buttonId);
    // The builder of the report type, with the dates and options as they
    // stand now; failures end the build (the builder has told them).
    void RunBuilder();
    void ShowBuildResult(const ReportContext &context);
    ReportContext MakeContext();
    void SetUpProviderPanel();
    void SetUpTrackingPanel();
    void SetUpVisitPanel();
    QStringList SearchTexts() const;
    void ShowSummaryPairs(bool show);
    void MarkButton(int buttonId);

    QString m_dataFolder;
    zshared::ReportRequestBlock *m_block = nullptr;
    int m_nReportType = ReportNone;
    int m_nPatientCount = 0;
    int m_nOfficeType = 1;
    MarketingLookups m_lookups;
    QStringList m_savedSearchTexts;
    QString m_strStopped;
    QColor m_remarkColor;
    QPixmap m_background;
    bool m_bBackground = false;
    // A file the start needs could not be read (told): the window is not shown.
    bool m_bStartFailed = false;
    int m_nTop = 200;
    QIcon m_hIcon;
    PopupProgress m_popup;
    ReportProgress *m_pProgress = &m_popup;
    std::function<QDateTime()> m_clock;
    zshared::ChangePoller m_closeWatch;
    // The mail dialog while it is open.
    QPointer<CDlgReportMail> m_pMailDialog;

    QPushButton *m_pOk = nullptr;
    QList<zshared::CImageButton *> m_reportButtons;
    zshared::CImageButton *m_pPrint = nullptr;
    zshared::CImageButton *m_pMail = nullptr;
    zshared::CImageButton *m_pExit = nullptr;
    zshared::CImageButton *m_pHelp = nullptr;
    zui::DataTable *m_pReport = nullptr;
    zui::DataTable *m_pSearch = nullptr;
    zui::DataTable *m_pProcedureList = nullptr;
    zui::DateEdit *m_pStartDate = nullptr;
    zui::DateEdit *m_pEndDate = nullptr;
    QList<QGroupBox *> m_groups;
    CColorLabel *m_pTitle = nullptr;
    CColorLabel *m_pRemark = nullptr;
    // Caption and value of each summary pair: patient count, initial
    // consultation, procedures booked, % scheduled, undecided.
    QList<CColorLabel *> m_captions;
    QList<CColorLabel *> m_values;
};
