#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

#include <QDate>

namespace zui {
class DateEdit;
}

// "Select date of schedule to print": the day whose schedule File > Print
// prints. The caller sets m_dtDate (the view's current date) and reads it
// back unless the dialog ended with Cancel, which leaves it as it was.
class CDlgPrintDate : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 162, IDC_DATE = 1280 };

    explicit CDlgPrintDate(QWidget *parent = nullptr);
    ~CDlgPrintDate() override;

    QDate m_dtDate;

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    zui::DateEdit *m_pDate = nullptr;
};
