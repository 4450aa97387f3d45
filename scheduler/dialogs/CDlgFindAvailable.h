#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "platform/ui/EventTable.h"

class QComboBox;
class QLabel;
class QPushButton;

// The first-available search of the shown staff member or room: a start
// time, Find (from today) and Next (from the day after the last result);
// the view searches and shows the day found.
class CDlgFindAvailable : public CDlgFindAvailableBase
{
    Q_OBJECT

public:
    enum { IDD = 138 };
    enum ControlId { IDC_TIME = 1001, IDC_FIND = 1002, IDC_NEXT = 1003, IDC_RESULT = 1004, IDC_CLOSE = 2 };

    CDlgFindAvailable();
    ~CDlgFindAvailable() override;

    void FillTimeList(const QString &caption) override;
    void OnFind();
    void OnNext();

private:
    static const zui::EventTable<CDlgFindAvailable> Events;
    void Search(const QDate &from);

    QDate m_dtSearchStart;
    QDate m_dtLastFound;
    QComboBox *m_pTime = nullptr;
    QPushButton *m_pNext = nullptr;
    QLabel *m_pResult = nullptr;
};
