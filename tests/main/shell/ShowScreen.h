/*
 * Maps a Screen value to the view's own Show call, so that a test reaches a screen by the route
 * its button takes; the result tells only whether such a call was made.
 */
#pragma once

#include "main/shell/CHalvexView.h"

namespace ztest {

// Shows the view's screen as its button does (Group Mail for the category
// of all patients). False for the patient's profile, which no button shows.
inline bool showScreen(CHalvexView *view, CHalvexView::Screen screen)
{
    switch (screen) {
    case CHalvexView::PatientInformation:
        view->ShowPatientInformation();
        return true;
    case CHalvexView::VisitInfo:
        view->ShowVisitInfo();
        return true;
    case CHalvexView::VisitInfoModule:
        view->ShowVisitInfoModule();
        return true;
    case CHalvexView::Quotes:
        view->ShowQuotes();
        return true;
    case CHalvexView::Charges:
        view->ShowCharges();
        return true;
    case CHalvexView::ChargesCompany:
        view->ShowChargesCompany();
        return true;
    case CHalvexView::Finance:
        view->ShowFinance();
        return true;
    case CHalvexView::Mail:
        view->ShowMail();
        return true;
    case CHalvexView::MailAll:
        view->ShowMailAll(0);
        return true;
    case CHalvexView::General:
        view->ShowGeneral();
        return true;
    case CHalvexView::Personal:
        view->ShowPersonal();
        return true;
    case CHalvexView::Contacts:
        view->ShowContacts();
        return true;
    case CHalvexView::HCFA:
        view->ShowHCFA();
        return true;
    case CHalvexView::MIRCal:
        view->ShowMIRCal();
        return true;
    // Named although it calls nothing, and with no default label, so that a compiler that checks
    // enum switches can report a Screen value left out here.
    case CHalvexView::Profile:
        break;
    }
    // Also reached by a number cast to Screen that matches no case, as TwoStationOffice::show
    // could pass.
    return false;
}

} // namespace ztest
