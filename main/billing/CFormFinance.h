#pragma once

#include "main/shell/CFormHost.h"

// The insurance and finance screen: the patient's insurance, finance and
// credit-card companies.
class CFormFinance : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormFinance();
    ~CFormFinance() override;
};
