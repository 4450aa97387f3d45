#include "main/patients/CDlgAppointmentHistory.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QPushButton>

using zui::ControlKind;

// Template 178; its caption is replaced when the dialog opens.
static const zui::DialogResource History178{
    178, QStringLiteral("Missed Appointments"), 460, 201,
    {
        {-1, ControlKind::Static, QStringLiteral("Office:"), 0, 1, 22, 8},
        {-1, ControlKind::Static, QStringLiteral("Performed Procedures"), 0, 96, 77, 8},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 391, 189, 65, 12},
    }};

CDlgAppointmentHistory::CDlgAppointmentHistory(QWidget *parent)
    : QDialog(parent)
{
    zui::DialogBuilder::build(this, History178);
    connect(zui::control<QPushButton>(this, 1), &QPushButton::clicked, this, &QDialog::accept);
}

CDlgAppointmentHistory::~CDlgAppointmentHistory() = default;

int CDlgAppointmentHistory::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? zui::IdOk : zui::IdCancel;
}

bool CDlgAppointmentHistory::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Appointment History for: ") + m_strPatientName);
    return true;
}
