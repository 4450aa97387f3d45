/*
 * Builds the form for a screen number and runs the appointment history dialog for the host's
 * current patient. No state is kept between calls: a form is a new heap object handed to the
 * caller, while the dialog lives only as long as the call that shows it.
 */
#include "main/app/CMainProgramScreens.h"

#include "main/billing/CFormCharges.h"
#include "main/billing/CFormChargesCompany.h"
#include "main/billing/CFormFinance.h"
#include "main/billing/CFormHCFA.h"
#include "main/billing/CFormQuotes.h"
#include "main/office/CFormGeneral.h"
#include "main/office/CFormMIRCal.h"
#include "main/office/CFormMail.h"
#include "main/office/CFormMailAll.h"
#include "main/office/CFormPersonal.h"
#include "main/office/CFromContact.h"
#include "main/patients/CDlgAppointmentHistory.h"
#include "main/patients/CFormPatienInformation.h"
#include "main/patients/CFormProfile.h"
#include "main/patients/CFormVisitInfo.h"
#include "main/patients/CFormVisitInfoModule.h"
#include "main/shell/CHalvexView.h"

CHostedForm *CMainProgramScreens::CreateForm(int screen)
{
    // The plain number is cast to the enum unchecked. One that matches no case falls out of the
    // switch to the null return, so a caller must be ready to get no form. The forms are made
    // without a parent, so the caller also decides who owns them.
    switch (CHalvexView::Screen(screen)) {
    case CHalvexView::PatientInformation:
        return new CFormPatienInformation;
    case CHalvexView::VisitInfo:
        return new CFormVisitInfo;
    case CHalvexView::VisitInfoModule:
        return new CFormVisitInfoModule;
    case CHalvexView::Quotes:
        return new CFormQuotes;
    case CHalvexView::Charges:
        return new CFormCharges;
    case CHalvexView::ChargesCompany:
        return new CFormChargesCompany;
    case CHalvexView::Finance:
        return new CFormFinance;
    case CHalvexView::Profile:
        return new CFormProfile;
    case CHalvexView::Mail:
        return new CFormMail;
    case CHalvexView::MailAll:
        return new CFormMailAll;
    case CHalvexView::General:
        return new CFormGeneral;
    case CHalvexView::Personal:
        return new CFormPersonal;
    case CHalvexView::Contacts:
        return new CFromContact;
    case CHalvexView::HCFA:
        return new CFormHCFA;
    case CHalvexView::MIRCal:
        return new CFormMIRCal;
    }
    return nullptr;
}

void CMainProgramScreens::ShowAppointmentHistory(CFormHost *host, QWidget *parent)
{
    CDlgAppointmentHistory dialog(parent);
    // The dialog gets its folder and patient before DoModal, as nothing is handed to it
    // afterwards.
    dialog.m_strDataFolder = host->DataFolder();
    dialog.m_strPatientId = host->CurrentPatientId();
    dialog.m_strPatientName = host->PatientName(host->CurrentPatientId());
    dialog.DoModal();
}
