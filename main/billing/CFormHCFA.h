#pragma once

#include "main/shell/CFormHost.h"

// The HCFA 1500 claim screen: the patient's claim on the form's picture.
class CFormHCFA : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormHCFA();
    ~CFormHCFA() override;
};
