#pragma once

#include "main/shell/CPlaceholderForm.h"

// The patient information screen: a patient's demographic record, new or
// loaded, with its save, delete and referral sources.
class CFormPatienInformation : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormPatienInformation();
    ~CFormPatienInformation() override;
};
