/*
 * Lets the user pick one day: the date travels from m_dtDate into the date box when the dialog
 * opens, and back again only on accept.
 */
#include "scheduler/dialogs/CDlgPrintDate.h"

#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"

using zui::ControlKind;

static const zui::DialogResource PrintDate162{
    162, QStringLiteral("Select date of schedule to print"), 170, 62,
    {
        {-1, ControlKind::Static, QStringLiteral("Date :"), 10, 12, 30, 8},
        {1280, ControlKind::DateEdit, QString(), 44, 10, 80, 13},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 10, 40, 50, 14},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 110, 40, 50, 14},
    }};

CDlgPrintDate::CDlgPrintDate(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    BuildResource(PrintDate162);
    // Comes after BuildResource, since the control with this id exists only once the template is
    // built.
    zui::bindControl(this, IDC_DATE, m_pDate);
}

CDlgPrintDate::~CDlgPrintDate() = default;

bool CDlgPrintDate::OnInitDialog()
{
    CDataExchangeDialog::OnInitDialog();
    // Read once here, so m_dtDate must be set before the dialog opens.
    m_pDate->setValue(m_dtDate);
    m_pDate->setFocus();
    return true;
}

void CDlgPrintDate::accept()
{
    // Stored before the base class accepts, so code reacting to the acceptance already finds the
    // new date.
    m_dtDate = m_pDate->value();
    CDataExchangeDialog::accept();
}
