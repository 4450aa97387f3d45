#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "platform/ui/EventTable.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
namespace zui {
class DateEdit;
}

// A business-centre entry: day, start, length, notes and the three marks
// (marking Canceled clears the two others). Modal, made for each edit;
// DoModal() ends with IDOK, IDDELETE or IDCANCEL.
class CDlgBusinessAppointment : public CDlgBusinessAppointmentBase
{
    Q_OBJECT

public:
    enum { IDD = 163 };
    enum ControlId {
        IDC_DATE = 1001,
        IDC_START = 1002,
        IDC_DURATION = 1003,
        IDC_NOTES = 1004,
        IDC_CHECKEDIN = 1005,
        IDC_CONFIRMED = 1006,
        IDC_CANCELED = 1007,
        IDC_SAVE = 1,
        IDC_CANCEL = 2,
        IDC_DELETE = 1008,
    };

    CDlgBusinessAppointment();
    ~CDlgBusinessAppointment() override;

    int DoModal() override;

    void OnSave();
    void OnDelete();
    void OnCanceledMark();

private:
    static const zui::EventTable<CDlgBusinessAppointment> Events;

    zui::DateEdit *m_pDate = nullptr;
    QComboBox *m_pStart = nullptr;
    QComboBox *m_pDuration = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;
    QCheckBox *m_pCheckedIn = nullptr;
    QCheckBox *m_pConfirmed = nullptr;
    QCheckBox *m_pCanceled = nullptr;
};
