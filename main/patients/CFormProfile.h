#pragma once

#include "main/shell/CPlaceholderForm.h"

// The patient profile: never shown; the main view loads the current patient
// into it and has it write the mail-merge names file or print the profile
// or the patient's label.
class CFormProfile : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormProfile();
    ~CFormProfile() override;

    // The mail-merge names file of the loaded patient (Start Word).
    void WriteNamesFile();
    // The profile PDF, printed through the outside report program.
    void PrintWithTabrix();
    // The patient's address label.
    void PrintLabel();
};
