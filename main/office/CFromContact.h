#pragma once

#include "main/office/CRecordGridForm.h"

#include "platform/ui/EventTable.h"

// The contacts screen: the office's address book of outside contacts
// (table Contacts) in one grid, edited as the staff list is.
class CFromContact : public CRecordGridForm
{
    Q_OBJECT

public:
    enum { IDD = 153, IDC_GRID = 1151 };

    CFromContact();
    ~CFromContact() override;

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFromContact> Events;
};
