/*
 * Asks for a doctor and a surgery date before labels are printed. The constructor builds the
 * controls from the template, and OnInitDialog then fills the doctor list from the caller's staff
 * list and preselects the caller's doctor. The date travels through DoDataExchange, while the
 * doctor is copied by hand in OnInitDialog and accept. The caller must therefore set
 * m_pEmployeeList and m_strDoctor before the dialog is initialised.
 */
#include "main/patients/CDlgSurgeryDate.h"

#include "main/shell/CFormHost.h"

#include "platform/text/PlainText.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PvComboBox.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

using zui::ControlKind;

static const zui::DialogResource SurgeryDate161{
    161, QStringLiteral("Select doctor and surgery date"), 186, 98,
    {
        {-1, ControlKind::Static,
         QStringLiteral("Place form \"Avery # 5160\" in the printer,\nand enter the date of surgery."), 10, 8, 166,
         20},
        {-1, ControlKind::Static, QStringLiteral("Doctor: "), 10, 36, 30, 8},
        {1314, ControlKind::PvComboBox, QString(), 44, 34, 132, 13, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("DOS:"), 10, 56, 30, 8},
        {1280, ControlKind::DateEdit, QString(), 44, 54, 70, 13},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 10, 77, 50, 14},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 126, 77, 50, 14},
    }};

namespace {
const QString DoctorListError = QStringLiteral("error in setting up doctor list");
} // namespace

CDlgSurgeryDate::CDlgSurgeryDate(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    BuildResource(SurgeryDate161);
    // The controls must already be built, since the doctor box is looked up by its id.
    zui::bindControl(this, IDC_DOCTOR, m_pDoctors);
}

CDlgSurgeryDate::~CDlgSurgeryDate() = default;

void CDlgSurgeryDate::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_DATE, m_strDate);
}

bool CDlgSurgeryDate::OnInitDialog()
{
    CDataExchangeDialog::OnInitDialog();
    zui::PvComboBox *doctors = m_pDoctors;
    doctors->clear();
    // A failure here is reported but does not end the dialog: names added before it stay in the
    // list.
    try {
        // Doctors and surgeons, as the staff list orders them.
        if (m_pEmployeeList)
            for (const QString &name : m_pEmployeeList->Names(CEmployeeList::Surgeons()))
                doctors->addItem(name);
    } catch (const std::exception &e) {
        // One box: the list's line, then what stopped it.
        zshared::ReportFailure(e, DoctorListError);
    }
    // While no staff member is titled Doctor or Surgeon the list says so.
    zshared::ShowStaffListHint(doctors, doctors->count() == 0, CEmployeeList::Surgeons());
    m_strDoctor = ztext::withoutTrailingBlanks(m_strDoctor);
    // An empty name is not searched for; -1 leaves the box without a selection.
    const int found = m_strDoctor.isEmpty() ? -1 : doctors->findItem(m_strDoctor);
    doctors->setCurrentIndex(found);
    // A name that is not in the list stays in m_strDoctor, without its trailing blanks, until
    // accept overwrites it.
    if (found >= 0)
        m_strDoctor = doctors->text();
    doctors->setFocus();
    return true;
}

void CDlgSurgeryDate::accept()
{
    // Overwritten before the check, so a refused OK leaves m_strDoctor empty.
    m_strDoctor = m_pDoctors->text();
    if (m_strDoctor.isEmpty()) {
        zui::messageBox(zshared::WithStaffListHint(QStringLiteral("Please select a doctor name"),
                                                   m_pDoctors->count() == 0, CEmployeeList::Surgeons()),
                        zui::MbOk, QString(), this);
        return;
    }
    CDataExchangeDialog::accept();
}
