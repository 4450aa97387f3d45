#pragma once

#include "main/shell/CFormHost.h"

// The general setup screen: the office's data and its lookup tables.
class CFormGeneral : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormGeneral();
    ~CFormGeneral() override;

    // Loads the lookup tables and the office's settings into the screen.
    void LoadSettings();

    void OnScreenCommand(ScreenCommand command, int argument = 0) override;
};
