#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "platform/ui/EventTable.h"

class QComboBox;
class QLineEdit;

// The scheduler's setup: the working hours and slot length of the schedule
// and a staff member to add to the office's employees. OK stores them
// (Configuration and Employees of the main database) and ends with IDOK;
// Cancel stores nothing.
class CDlgSchedulerSetup : public CDlgModalBase
{
    Q_OBJECT

public:
    enum { IDD = 131 };
    enum ControlId {
        IDC_START = 1001,
        IDC_END = 1002,
        IDC_INTERVAL = 1003,
        IDC_TITLE = 1004,
        IDC_LASTNAME = 1005,
        IDC_FIRSTNAME = 1006,
        IDC_MI = 1007,
        IDC_OK = 1,
        IDC_CANCEL = 2,
    };

    CDlgSchedulerSetup();
    ~CDlgSchedulerSetup() override;

    int DoModal() override;
    void OnOk();

private:
    static const zui::EventTable<CDlgSchedulerSetup> Events;
    QString dataFolder() const;

    QComboBox *m_pStart = nullptr;
    QComboBox *m_pEnd = nullptr;
    QComboBox *m_pInterval = nullptr;
    QLineEdit *m_pTitle = nullptr;
    QLineEdit *m_pLastName = nullptr;
    QLineEdit *m_pFirstName = nullptr;
    QLineEdit *m_pMI = nullptr;
};
