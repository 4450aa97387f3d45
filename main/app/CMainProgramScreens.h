#pragma once

#include "main/shell/CScreenFactory.h"

// The main program's screens for the main view's slots, and the dialogs its
// commands open: the one place that knows both the shell and the screens.
// main.cpp hands it to the application at start; a test of the whole view
// does the same.
class CMainProgramScreens : public CScreenFactory
{
public:
    CHostedForm *CreateForm(int screen) override;
    void ShowAppointmentHistory(CFormHost *host, QWidget *parent) override;
};
