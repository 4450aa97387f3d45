#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "shared/controls/CColorLabel.h"

#include "platform/ui/EventTable.h"

#include <QDate>

class QComboBox;
class QPushButton;

// The first-available search of the shown staff member or room: a time of
// day, Find (from today) and Next (from the day after the last day found);
// the view searches and brings the schedule to the day found. Done only
// hides the window, which keeps its state for the next opening.
class CDlgFindAvailable : public CDlgFindAvailableBase
{
    Q_OBJECT

public:
    enum { IDD = 138 };
    enum ControlId { IDC_TIME = 1020, IDC_FIND = 1, IDC_NEXT = 1029, IDC_STATUS = 1030, IDC_DONE = 2 };

    CDlgFindAvailable();
    ~CDlgFindAvailable() override;

    void FillTimeList(const QString &caption) override;
    // Find (also Enter).
    void OnOK();
    void OnNext();
    // Another time: Next waits for a Find of it.
    void OnSelChangeTime();
    // Done (also Escape and the close box).
    void reject() override;

    QDate m_dtSearch;

private:
    static const zui::EventTable<CDlgFindAvailable> Events;
    QTime RequestedTime() const;
    void ShowFound();

    QComboBox *m_pTime = nullptr;
    QPushButton *m_pNext = nullptr;
    CColorLabel m_status;
};
