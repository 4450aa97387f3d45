#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
namespace zui {
class DateEdit;
}

// A business-centre entry: day, start, length, notes and the three marks
// (Canceled never stays with the two others). Modal, made for each edit;
// DoModal() ends with IDOK, IDDELETE or IDCANCEL. The start and length
// lists step by the view's interval over the schedule's day; a start or
// length off that grid selects no entry and is kept as it was.
class CDlgBusinessAppointment : public CDlgBusinessAppointmentBase
{
    Q_OBJECT

public:
    enum { IDD = 163 };
    enum ControlId {
        IDC_DATE = 1010,
        IDC_CHECKEDIN = 1012,
        IDC_CONFIRMED = 1013,
        IDC_CANCELED = 1014,
        IDC_SAVE = 1052,
        IDC_PRINT = 1053,   // hidden, no action
        IDC_DELETE = 1066,
        IDC_NOTES = 1108,
        IDC_DURATION = 1116,
        IDC_START = 1117,
        IDC_TITLE = 1118,
        IDC_CANCEL = 2,
    };

    CDlgBusinessAppointment();
    ~CDlgBusinessAppointment() override;

    int DoModal() override;

    void OnSave();
    void OnDelete();
    // Cancel: asks first when the entry shown differs from the one opened,
    // as Escape and the close box do.
    void OnCancel();
    void OnChangeDate();
    void OnChangeStartTime();
    void OnChangeDuration();
    // Any of the three marks: Canceled clears the two others, silently.
    void OnStateClicked();

private:
    zui::ShownState m_shown{this};
    static const zui::EventTable<CDlgBusinessAppointment> Events;

    zui::DateEdit *m_pDate = nullptr;
    QComboBox *m_pStart = nullptr;
    QComboBox *m_pDuration = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;
    QCheckBox *m_pCheckedIn = nullptr;
    QCheckBox *m_pConfirmed = nullptr;
    QCheckBox *m_pCanceled = nullptr;
};
