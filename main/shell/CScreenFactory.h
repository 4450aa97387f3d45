#pragma once

class CFormHost;
class CHostedForm;
class QWidget;

// How the main view comes by the program's screens without knowing them:
// the program's start-up code (main/app) hands the application a factory
// that makes each screen of a slot and opens the dialogs the view's
// commands show. The shell includes no screen's header.
class CScreenFactory
{
public:
    virtual ~CScreenFactory() = default;

    // The screen of a slot (CHalvexView::Screen); nullptr for none.
    virtual CHostedForm *CreateForm(int screen) = 0;
    // Patient > Appointment History, for the host's current patient.
    virtual void ShowAppointmentHistory(CFormHost *host, QWidget *parent) = 0;
};
