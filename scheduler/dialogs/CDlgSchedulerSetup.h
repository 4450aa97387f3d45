#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"
#include "shared/patients/ChangedElsewhere.h"
#include "shared/patients/TableAsRead.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QComboBox;

namespace zdb {
class Database;
}
namespace zui {
class DataTable;
}

// The scheduler's setup: the hours and slot length of the schedule, the
// visit types with their colours, the operating rooms, the anesthesia types
// and the office's staff with their colours; the referral sources ride along
// in a hidden grid. Everything lives in ORVO_DataBase.mdb. Save writes it all
// in one transaction (nothing is kept of a save that fails) and ends with
// IDOK; Cancel writes nothing, asking first when what the dialog shows
// differs from what it read. When what it shows could not be read, Save
// writes nothing and says so.
class CDlgSchedulerSetup : public CDlgModalBase
{
    Q_OBJECT

public:
    enum { IDD = 131 };
    enum ControlId {
        IDC_STAGING = 1065,
        IDC_EMPLOYEES = 1064,
        IDC_ANESTHESIA = 1123,
        IDC_VISITTYPES = 1122,
        IDC_END = 1118,
        IDC_START = 1117,
        IDC_INTERVAL = 1119,
        IDC_ROOMS = 1121,
        IDC_REFERRALS = 1128,
        IDC_OK = 1,
        IDC_CANCEL = 2,
    };
    // Columns of the staff grid that the code names.
    enum StaffColumn { ColId = 0, ColTitle = 1, ColLastName = 2, ColFirstName = 4, ColColor = 22, StaffColumns = 23 };

    explicit CDlgSchedulerSetup(QWidget *parent = nullptr);
    ~CDlgSchedulerSetup() override;

    int DoModal() override;

    // The Employees columns the staff grid shows, in grid order.
    static const QStringList &EmployeeColumns();
    // The hour list's text of an hour of the day ("06:00  AM").
    static QString HourText(int hour);

    // Chooses the colour of a row; the tests put their own chooser here.
    using ColorChooser = std::function<QColor(QWidget *parent)>;
    static void SetColorChooser(ColorChooser chooser);

    void OnInitDialog();
    void OnOK();
    // Cancel: asks first when something was changed, as Escape does.
    void OnCancel();
    void OnSelectStartTime(int index);
    void OnSelectEndTime(int index);
    void OnSelectInterval(int index);
    void OnVisitTypeColorCell(int row, int column);
    void OnEmployeeColorCell(int row, int column);
    void OnEmployeeCellChanged(int row, int column);
    void OnEmployeeRowInserted(int row);
    void OnVisitTypeRowInserted(int row);
    void SetTitleChoices();

private:
    static const zui::EventTable<CDlgSchedulerSetup> Events;
    QString dataFolder() const;
    zdb::Database openDatabase() const;

    void LoadSettings();
    void LoadEmployees();
    void LoadReferralSources();
    // Every check of Save, before anything is written; false after a message.
    // Asked only once the settings and the staff were read.
    bool CheckBeforeSave();
    void SaveSettings(zdb::Database &db, QList<zshared::FieldChangedElsewhere> &elsewhere);
    void SaveReferralSources(zdb::Database &db, QList<zshared::FieldChangedElsewhere> &elsewhere);
    // What a staff save did, for the grid once it is stored.
    struct StaffSave
    {
        int count = 0;               // the staff count after the save
        QHash<int, QString> newIds;  // row -> identifier given
        QList<int> dropped;          // rows without names, not stored
    };
    void SaveEmployees(zdb::Database &db, StaffSave &save, QList<zshared::FieldChangedElsewhere> &elsewhere);
    // A staff row's new identifier: the initials and the first number from
    // the staff count on that no stored or shown row carries.
    QString MakeEmployeeID(int row, int &count, const QSet<QString> &taken) const;
    QVariantList EmployeeValues(int row) const;
    QColor chooseColor();

    QComboBox *m_pStart = nullptr;
    QComboBox *m_pEnd = nullptr;
    QComboBox *m_pInterval = nullptr;
    zui::DataTable *m_pStaging = nullptr;
    zui::DataTable *m_pEmployees = nullptr;
    zui::DataTable *m_pAnesthesia = nullptr;
    zui::DataTable *m_pVisitTypes = nullptr;
    zui::DataTable *m_pRooms = nullptr;
    zui::DataTable *m_pReferrals = nullptr;

    int m_nStartTime = 0;
    int m_nEndTime = 0;
    int m_nInterval = 0;
    int m_nStaffCount = 0;
    // What the dialog shows against what it read or stored: the whole of
    // it (the lists, the staff, the colours chosen), and the staff alone,
    // which is written only when it changed.
    zui::ShownState m_shown{this};
    zui::ShownState m_staffShown{this};
    // What was read whole: a part whose load failed is never rewritten from
    // its incomplete grid.
    bool m_bSettingsLoaded = false;
    bool m_bEmployeesLoaded = false;
    bool m_bReferralsLoaded = false;
    // What was read, for Save to write what was changed here over the
    // tables as they are stored then: what another workstation stored in
    // them meanwhile (a visit type added, a person's phone) stays, and a
    // field both changed is told after the Save.
    zshared::RowAsRead m_settingsAsRead;
    zshared::TableAsRead m_visitTypesAsRead;
    zshared::TableAsRead m_roomsAsRead;
    zshared::TableAsRead m_anesthesiaAsRead;
    zshared::TableAsRead m_referralsAsRead;
    zshared::TableAsRead m_employeesAsRead;
    // The rows a list grid shows, as a save writes them.
    static QList<QVariantList> ShownRows(const zui::DataTable *grid, bool visitTypes);
    QVariantList SettingsValues() const;
};
