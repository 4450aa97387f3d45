#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

class CEmployeeList;

namespace zui {
class PvComboBox;
}

// "Select doctor and surgery date", asked before a sheet of patient labels
// is printed: the doctor from the office's doctors and surgeons, and the
// date of surgery. The caller sets the staff list and the doctor to
// preselect; on OK m_strDoctor and m_strDate hold what the user chose.
class CDlgSurgeryDate : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 161, IDC_DATE = 1280, IDC_DOCTOR = 1314 };

    explicit CDlgSurgeryDate(QWidget *parent = nullptr);
    ~CDlgSurgeryDate() override;

    // The date of surgery as the date field shows it ("MM/DD/YYYY"), empty
    // when none was entered.
    QString m_strDate;
    // The main view's staff list (not owned; may be null).
    const CEmployeeList *m_pEmployeeList = nullptr;
    // The doctor to preselect; on OK the chosen one.
    QString m_strDoctor;

    // OK: refused while no doctor is chosen.
    void accept() override;

protected:
    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    zui::PvComboBox *m_pDoctors = nullptr;
};
