#pragma once

#include "main/office/CRecordGridForm.h"

#include "platform/ui/EventTable.h"

// The employee screen: the office's staff (table Employees) in one grid.
// The scheduler's colour of each staff member is never read or written here.
class CFormPersonal : public CRecordGridForm
{
    Q_OBJECT

public:
    enum { IDD = 139, IDC_GRID = 1064, TitleColumn = 1 };

    CFormPersonal();
    ~CFormPersonal() override;

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormPersonal> Events;
};
